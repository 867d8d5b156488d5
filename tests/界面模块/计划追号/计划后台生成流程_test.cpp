#include "界面模块/计划追号/计划后台生成流程.h"

#include "数据模块/开奖记录读取源假件.h"
#include "界面模块/计划追号/计划页签测试操作.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace 计划后台生成流程_test {

struct 页面环境 : ::testing::Test {
  QTemporaryDir dir;
  std::shared_ptr<假开奖记录读取源> source = std::make_shared<假开奖记录读取源>();
  计划追号模块* page = nullptr;
  QStringList statuses;
  std::atomic<int> generated{0};

  void 创建(计划后台生成队列::生成函数 generate = {}) {
    page = BaseModule::create<计划追号模块>(nullptr, dir.filePath(QStringLiteral("report.json")));
    QObject::connect(page, &BaseModule::status_changed,
                     [this](const QString& text) { statuses << text; });
    page->设置开奖数据服务(std::make_shared<const 桌面开奖查询服务>(source));
    page->设置生成流程(std::make_unique<计划后台生成流程>(std::move(generate)));
  }
  void TearDown() override {
    if (page != nullptr) {
      page->cleanup();
      delete page;
    }
  }
  void 切换彩种() {
    page->update_data(
        {.lottery_type = QStringLiteral("cqssc"), .lottery_name = QStringLiteral("重庆时时彩")});
  }
  const 计划页签* 首个页签() const { return page->页签集合().按索引(0); }
};

TEST_F(页面环境, 读到开奖后在后台生成计划并应用到页签) {
  source->生成(QStringLiteral("cqssc"), 300);
  创建();
  计划页签测试操作::新建页签(*page, QStringLiteral("不定位胆胆码"), 3);
  切换彩种();
  ASSERT_TRUE(QTest::qWaitFor([&] { return 首个页签() && 首个页签()->有计划(); }, 120000));
  const 标准计划单& plan = *首个页签()->当前计划单;
  EXPECT_EQ(plan.彩种代码, u"cqssc");
  EXPECT_EQ(plan.模板编号, u"不定位胆胆码");
  EXPECT_EQ(plan.工作页签编号, 首个页签()->页签编号);
  EXPECT_EQ(plan.最新期号, page->开奖记录列表().front().期号);
  EXPECT_EQ(page->开奖记录列表().size(), 300U);
}

TEST_F(页面环境, 没有开奖时不生成) {
  创建([this](const 计划生成请求&) {
    ++generated;
    return std::vector<标准计划单>{};
  });
  计划页签测试操作::新建页签(*page, QStringLiteral("不定位胆胆码"), 3);
  切换彩种();
  ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.contains(u"暂无本地开奖数据"); }, 60000));
  EXPECT_EQ(generated, 0);
  EXPECT_FALSE(首个页签()->有计划());
}

TEST_F(页面环境, 生成失败时显示并等下一期重试) {
  source->生成(QStringLiteral("cqssc"), 100);
  创建([this](const 计划生成请求&) -> std::vector<标准计划单> {
    ++generated;
    throw std::runtime_error("模拟失败");
  });
  计划页签测试操作::新建页签(*page, QStringLiteral("不定位胆胆码"), 3);
  切换彩种();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return statuses.contains(计划后台生成队列::失败状态文本() + QStringLiteral("：模拟失败"));
      },
      60000));
  EXPECT_FALSE(首个页签()->有计划());
  EXPECT_EQ(generated, 1);
  // The tab no longer claims to be generating.
  EXPECT_EQ(首个页签()->方案状态, 页签方案状态::生成失败等待重试);
  EXPECT_EQ(page->视图().方案状态标签()->text(), u"生成失败，等待重试");
}

TEST_F(页面环境, 新开奖判定当前计划并在周期结束后换新计划) {
  source->生成(QStringLiteral("cqssc"), 300);
  创建();
  计划页签测试操作::新建页签(*page, QStringLiteral("不定位胆胆码"), 3);
  切换彩种();
  ASSERT_TRUE(QTest::qWaitFor([&] { return 首个页签() && 首个页签()->有计划(); }, 120000));
  ASSERT_FALSE(首个页签()->追号轮次列表.empty());
  const QString plan_id = 首个页签()->当前计划单->计划编号;

  // The draws of every round of the plan arrive, each a miss-or-hit; the
  // cycle ends at the latest on its last round.
  auto records = source->读取最新开奖记录(QStringLiteral("cqssc"), 10000);
  for (const 追号轮次& round : 首个页签()->追号轮次列表) {
    标准开奖记录 record;
    record.彩种代码 = QStringLiteral("cqssc");
    record.期号 = round.计划期号;
    record.开奖号码 = QStringLiteral("1,2,3,4,5");
    records.insert(records.begin(), record);
  }
  source->设置(QStringLiteral("cqssc"), records);
  切换彩种();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !首个页签()->计划周期统计历史列表.empty() && 首个页签()->有计划() &&
               首个页签()->当前计划单->计划编号 != plan_id;
      },
      120000));
  ASSERT_EQ(首个页签()->计划周期统计历史列表.size(), 1U);
  EXPECT_EQ(首个页签()->计划周期统计历史列表.front().计划编号, plan_id);
}

}  // namespace 计划后台生成流程_test
