// Plan push inside the running program: the window syncs draws from the
// loopback central service, a hit ends the tab's cycle, the tab's next plan
// is generated and pushed automatically to the loopback SafeW Bot API, once.
#include "数据模块/plan_push_message.h"
#include "界面模块/主窗口/主窗口.h"
#include "界面模块/主窗口/实时开奖窗口.h"
#include "界面模块/主窗口/工作页签控制Mixin.h"
#include "界面模块/主窗口/开奖数据自动同步Mixin.h"
#include "界面模块/计划追号/plan_push_support.h"
#include "界面模块/计划追号/plan_push_test_support.h"
#include "界面模块/计划追号/计划视图探针.h"
#include "界面模块/计划追号/计划追号模块.h"
#include "界面模块/计划追号/计划页签测试操作.h"
#include "网络数据平台/issue_sequence.h"

#include <QLabel>
#include <QMetaObject>
#include <QTest>

#include <gtest/gtest.h>

namespace plan_push_live_test {

using namespace plan_push_test_support;

const QString k彩种 = 实时开奖环境::k彩种;

// A plan of 直选大底 三星 after `latest` whose numbers hit the next draw
// (each draw's digits are the last five of its issue).
标准计划单 下一计划(const QString& latest, const QString& id) {
  标准计划单 plan;
  plan.计划编号 = id;
  plan.彩种代码 = k彩种;
  plan.模板编号 = plan.玩法类型 = plan.玩法名称 = QStringLiteral("直选大底");
  plan.星级 = QStringLiteral("三星");
  plan.位置索引列表 = {2, 3, 4};
  plan.位置名称 = QStringLiteral("百十个");
  plan.计划周期 = 3;
  plan.最新期号 = latest;
  plan.起始期号 = issue_sequence::increment_issue_number(k彩种, latest, 1);
  plan.截止期号 = issue_sequence::increment_issue_number(k彩种, latest, 3);
  plan.推荐号码列表 = {plan.起始期号.right(3)};
  plan.推荐号码文本 = plan.起始期号.right(3);
  plan.输出注数 = 1;
  plan.计划状态 = QStringLiteral("正式候选");
  return plan;
}

// The tab's next plan after a judged issue, made at once.
class 即时生成流程 : public 计划生成流程 {
 public:
  int requests = 0;
  void 请求生成(PlanTrackingModule& page, const QString& 页签编号,
                const std::optional<QString>& 判定期号) override {
    if (!判定期号) return;
    ++requests;
    const 标准计划单 plan = 下一计划(*判定期号, QStringLiteral("JH-LIVE-2"));
    QPointer<PlanTrackingModule> target(&page);
    QMetaObject::invokeMethod(
        &page,
        [target, 页签编号, plan] {
          if (target) target->应用生成结果(页签编号, {plan});
        },
        Qt::QueuedConnection);
  }
  void 停止() override {}
};

TEST(计划群发实时, 新开奖后下一计划自动推送一次) {
  实时开奖环境 live(QStringLiteral("plan_push_live"));
  测试通道 channel;
  QString latest = live.历史期号().back();

  mass_send_records::SafeWChannelConfig config = channel.配置(true);
  config.image_enabled = true;
  config.publish_delay_sec = 0;
  config.interval_ms = 100;
  channel.保存(config);

  MainWindow window(nullptr, nullptr, 实时开奖环境::窗口部件());
  window.show();
  ASSERT_TRUE(实时开奖环境::准备彩种(window));
  window.工作页签控制().打开指定功能工作页签(QStringLiteral("计划追号"));
  计划追号模块* page = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (page = 实时开奖环境::页签页面<计划追号模块>(window)) != nullptr; }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->最新期号() == latest; }, 20000));
  auto dialogs = std::make_shared<应答对话框>();
  page->设置群发依赖(channel.依赖(dialogs));
  auto flow = std::make_unique<即时生成流程>();
  即时生成流程* generator = flow.get();
  page->设置生成流程(std::move(flow));

  const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
  计划页签* tab = page->页签集合().按编号(id);
  ASSERT_NE(tab, nullptr);
  tab->群发设置 = plan_push_support::tab_settings_from(config);
  page->交接().群发控制().set_session_confirmed(true);
  ASSERT_TRUE(page->应用生成结果(id, {下一计划(latest, QStringLiteral("JH-LIVE-1"))}));
  const QString first = plan_push_message::build_mass_send_preview(
                            &*tab->当前计划单, {}, plan_push_support::text_template(config),
                            PlanTrackingViewProbe(page->视图()).方案状态标签()->text().trimmed())
                            .trimmed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return channel.发送请求().size() == 2; }, 30000));

  const QString drawn = issue_sequence::increment_issue_number(k彩种, latest, 1);
  live.发布(drawn);
  window.开奖数据自动同步().快车道().启动彩种开奖最新同步(k彩种, {}, true);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return tab->当前计划单 && tab->当前计划单->计划编号 == QStringLiteral("JH-LIVE-2"); },
      30000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return channel.发送请求().size() >= 4; }, 30000));
  // Nothing more comes: the plan is pushed once. The push side is at rest
  // (no task, no send, no queue timer armed), so nothing else is on its way.
  PlanPushController& push = page->交接().群发控制();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !push.busy() && !push.auto_queue().timer_running(); }, 30000));
  const auto requests = channel.发送请求();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(generator->requests, 1);
  const QString status = PlanTrackingViewProbe(page->视图()).方案状态标签()->text().trimmed();
  const QString expected =
      plan_push_message::build_mass_send_preview(
          &*tab->当前计划单, plan_push_support::history_rows(tab->计划周期历史列表),
          plan_push_support::text_template(config), status)
          .trimmed();
  EXPECT_EQ(requests[0].接口方法, "sendMessage");
  EXPECT_EQ(文本字段(requests[0], "text"), first);
  EXPECT_EQ(requests[1].接口方法, "sendPhoto");
  EXPECT_EQ(文本字段(requests[1], "caption"), q("VelquaAI 图片计划卡片"));
  EXPECT_EQ(requests[2].接口方法, "sendMessage");
  EXPECT_EQ(文本字段(requests[2], "text"), expected);
  EXPECT_EQ(文本字段(requests[2], "chat_id"), QStringLiteral("-1001"));
  EXPECT_EQ(requests[3].接口方法, "sendPhoto");
  EXPECT_EQ(文本字段(requests[3], "caption"), q("VelquaAI 图片计划卡片"));
  for (const auto& request : requests) {
    EXPECT_EQ(request.令牌段, "bot123456:TEST-token");
  }
}

}  // namespace plan_push_live_test
