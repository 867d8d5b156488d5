// The plan page inside the running program: the window syncs draws from
// the loopback central service, and an open plan tab judges each new one.
#include "界面模块/主窗口/主窗口.h"
#include "界面模块/主窗口/实时开奖窗口.h"
#include "界面模块/主窗口/工作页签控制Mixin.h"
#include "界面模块/主窗口/开奖数据自动同步Mixin.h"
#include "界面模块/计划追号/计划周期判定.h"
#include "界面模块/计划追号/计划追号模块.h"
#include "网络数据平台/issue_sequence.h"

#include <QTest>
#include "界面模块/计划追号/计划页签测试操作.h"

#include <gtest/gtest.h>

namespace plan_draw_live_test {

const QString k彩种 = 实时开奖环境::k彩种;

TEST(计划追号实时开奖, 打开的计划页签逐期判定新开奖) {
  实时开奖环境 live(QStringLiteral("plan_live"));
  QString latest = live.历史期号().back();
  MainWindow window(nullptr, nullptr, 实时开奖环境::窗口部件());
  window.show();
  ASSERT_TRUE(实时开奖环境::准备彩种(window));
  window.工作页签控制().打开指定功能工作页签(QStringLiteral("计划追号"));
  计划追号模块* page = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (page = 实时开奖环境::页签页面<计划追号模块>(window)) != nullptr; }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->最新期号() == latest; }, 20000));

  // A plan whose numbers none of the next draws carry, so every round is judged.
  const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
  标准计划单 plan;
  plan.计划编号 = 生成计划编号();
  plan.彩种代码 = k彩种;
  plan.模板编号 = plan.玩法类型 = plan.玩法名称 = QStringLiteral("直选大底");
  plan.星级 = QStringLiteral("三星");
  plan.位置索引列表 = {2, 3, 4};
  plan.位置名称 = QStringLiteral("百十个");
  plan.计划周期 = 3;
  plan.最新期号 = latest;
  plan.推荐号码列表 = {issue_sequence::increment_issue_number(k彩种, latest, 9).right(3)};
  ASSERT_TRUE(page->应用生成结果(id, {plan}));

  const 计划页签* tab = page->页签集合().按编号(id);
  for (int round = 0; round < 2; ++round) {
    latest = issue_sequence::increment_issue_number(k彩种, latest, 1);
    live.发布(latest);
    window.开奖数据自动同步().快车道().启动彩种开奖最新同步(k彩种, {}, true);
    // The deferred pass waits 2400 ms so the window's own refresh comes first.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return tab->追号轮次列表.size() == 3 &&
                 tab->追号轮次列表[static_cast<std::size_t>(round)].命中结果 == 轮次命中结果::未中;
        },
        30000))
        << "round " << round + 1 << " of " << latest.toStdString();
    EXPECT_TRUE(tab->已判定期号列表.contains(latest));
  }
}

}  // namespace plan_draw_live_test
