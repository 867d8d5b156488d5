/*
 * Drives the page from a lottery switch to a finished plan, with a fake draw source in place of
 * stored data and either the flow's own generator or one supplied by the test. Generation runs in
 * the background, so page tests poll with a wait that keeps the event loop turning until the tab
 * or a status message changes. A tab is created before the lottery is switched, so that the switch
 * has something to generate for. Two plain tests call the flow's static helpers directly, and a
 * parameterised one compares the finished plan with the page's controls.
 */
#include "界面模块/计划追号/计划后台生成流程.h"
#include "界面模块/计划追号/计划视图探针.h"

#include "数据模块/开奖记录读取源假件.h"
#include "界面模块/计划追号/计划页签测试操作.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace 计划后台生成流程_test {

using namespace Qt::StringLiterals;

// The page is not made in a set-up step: each test first fills the source and then calls 创建. The
// counter is atomic because the generator raises it away from the test's thread.
struct 页面环境 : ::testing::Test {
  QTemporaryDir dir;
  std::shared_ptr<假开奖记录读取源> source = std::make_shared<假开奖记录读取源>();
  计划追号模块* page = nullptr;
  QStringList statuses;
  std::atomic<int> generated{0};

  // An empty function leaves generation to the flow itself. The status signal is connected before
  // the services are set, so messages sent while they are installed are recorded as well.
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
  // Passing the same lottery again makes the page read the source anew, which is how a test
  // delivers later draws.
  void 切换彩种() {
    page->update_data(
        {.lottery_type = QStringLiteral("cqssc"), .lottery_name = QStringLiteral("重庆时时彩")});
  }
  // Fetched afresh at each use; the waits test the pointer before they ask for a plan.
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
  // Records are held newest first, so the front one is the draw the plan must be based on.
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
  // The tab's own refresh finds nothing to work from and says what to do.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return PlanTrackingViewProbe(page->视图()).plan_empty_state_text()->text() ==
               u"当前彩种暂无本地开奖数据，同步开奖后即可生成计划。";
      },
      60000));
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
      [&] { return statuses.contains(QStringLiteral("计划生成失败：模拟失败")); }, 60000));
  EXPECT_FALSE(首个页签()->有计划());
  // One failure leads to one call: the tab waits for the next draw and does not retry at once.
  EXPECT_EQ(generated, 1);
  // The tab no longer claims to be generating.
  EXPECT_EQ(首个页签()->方案状态, 页签方案状态::生成失败等待重试);
  EXPECT_EQ(PlanTrackingViewProbe(page->视图()).方案状态标签()->text(), u"生成失败，等待重试");
}

TEST_F(页面环境, 新开奖判定当前计划并在周期结束后换新计划) {
  source->生成(QStringLiteral("cqssc"), 300);
  创建();
  计划页签测试操作::新建页签(*page, QStringLiteral("不定位胆胆码"), 3);
  切换彩种();
  ASSERT_TRUE(QTest::qWaitFor([&] { return 首个页签() && 首个页签()->有计划(); }, 120000));
  ASSERT_FALSE(首个页签()->追号轮次列表.empty());
  // Copied, because the plan it comes from is replaced once the cycle ends.
  const QString plan_id = 首个页签()->当前计划单->计划编号;

  // The draws of every round of the plan arrive, each a miss-or-hit; the
  // cycle ends at the latest on its last round.
  auto records = source->读取最新开奖记录(QStringLiteral("cqssc"), 10000);
  for (const 追号轮次& round : 首个页签()->追号轮次列表) {
    标准开奖记录 record;
    record.彩种代码 = QStringLiteral("cqssc");
    record.期号 = round.计划期号;
    record.开奖号码 = QStringLiteral("1,2,3,4,5");
    // Inserting at the front keeps the newest-first order: after the loop the last round's issue
    // leads the list.
    records.insert(records.begin(), record);
  }
  source->设置(QStringLiteral("cqssc"), records);
  切换彩种();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // All three conditions are needed: the finished cycle may be in the history before its
        // successor exists, and the old plan alone would already satisfy 有计划.
        return !首个页签()->计划周期统计历史列表.empty() && 首个页签()->有计划() &&
               首个页签()->当前计划单->计划编号 != plan_id;
      },
      120000));
  ASSERT_EQ(首个页签()->计划周期统计历史列表.size(), 1U);
  EXPECT_EQ(首个页签()->计划周期统计历史列表.front().计划编号, plan_id);
}

// The request carries what the tab's controls show: the count the page
// resolved, its candidate count, window and period, the runtime shadow,
// and the light mode only for the plan that follows a judged draw.
TEST(计划生成请求, 按页签控件的数量周期窗口候选和影子组成) {
  计划页签 tab;
  tab.页签编号 = QStringLiteral("TAB1");
  tab.参数.模板编号 = QStringLiteral("不定位胆胆码");
  tab.参数.星级 = 3;
  tab.参数.位置索引列表 = {2, 3, 4};
  tab.参数.出号数量模式 = 出号数量方式::AI推荐数量;
  tab.参数.出号数量 = 2;
  tab.参数.计划周期 = 4;
  tab.参数.参考期数 = 240;
  tab.参数.展示候选数 = 14;
  tab.开奖频率秒 = 60;
  tab.是否高频彩 = true;
  // The period mode must make no difference to the request: both modes send the period the tab
  // holds, here 4.
  for (const 计划周期方式 period : {计划周期方式::AI推荐周期, 计划周期方式::手动设置}) {
    tab.参数.周期方式 = period;
    const 模板计划生成参数 first = 计划后台生成流程::生成参数(u"cqssc"_s, u"重庆时时彩"_s, tab);
    // The tab is in the recommended-count mode, yet the request is manual with "2": the page has
    // already settled the count, so the generator must not choose another.
    EXPECT_EQ(first.出号数量模式, 出号数量方式::手动设置);
    EXPECT_EQ(first.手动出号数量, u"2");
    EXPECT_EQ(first.手动计划周期, u"4");
    EXPECT_EQ(first.推荐计划周期, 4);
    EXPECT_EQ(first.参考期数, 240);
    EXPECT_EQ(first.周期候选数量, 14);
    EXPECT_EQ(first.运行态退火模式, u"影子");
    EXPECT_FALSE(first.实时轻量) << "a tab's first plan runs the full analysis";
    EXPECT_TRUE(计划后台生成流程::生成参数(u"cqssc"_s, u"重庆时时彩"_s, tab, true).实时轻量);
  }
}

// Rows run from 104 down to 101. Cutting at 102 leaves 102 and 101, so later draws cannot
// influence the plan; an empty or unknown issue leaves the window whole.
TEST(计划生成请求, 数据窗口截至判定期号) {
  std::vector<桌面开奖记录行> rows(4);
  for (int i = 0; i < 4; ++i) rows[static_cast<std::size_t>(i)].期号 = QString::number(104 - i);
  const auto issues = [](const std::vector<桌面开奖记录行>& window) {
    QStringList out;
    for (const auto& row : window) out << row.期号;
    return out.join(u',');
  };
  EXPECT_EQ(issues(计划后台生成流程::截至期号的开奖记录(rows, u"102"_s)), u"102,101");
  EXPECT_EQ(issues(计划后台生成流程::截至期号的开奖记录(rows, {})), u"104,103,102,101");
  EXPECT_EQ(issues(计划后台生成流程::截至期号的开奖记录(rows, u"999"_s)), u"104,103,102,101");
}

// With the real generator: the plan the page shows has the count, period,
// window and candidate sheets its controls show, the runtime shadow ran,
// and the result panel's coverage equals the AI line's.
struct 真实生成用例 {
  const char* 模板;
  int 星级;
  出号数量方式 数量方式;
  计划周期方式 周期方式;
};

class 真实生成 : public 页面环境, public ::testing::WithParamInterface<真实生成用例> {};

TEST_P(真实生成, 计划与控件和AI推荐行一致) {
  const 真实生成用例 c = GetParam();
  source->生成(QStringLiteral("cqssc"), 300);
  // Guards the request list, which the generator fills on its own thread while the test reads it
  // here.
  std::mutex lock;
  std::vector<模板计划生成参数> requests;
  创建([&](const 计划生成请求& request) {
    {
      // The lock covers only the append and is released before the slow generation starts.
      std::lock_guard guard(lock);
      requests.push_back(request.参数);
    }
    计划追号AI融合服务 service;
    return service.按模板生成AI计划(request.数据列表, request.参数);
  });
  计划页签测试操作::新建页签(*page, QString::fromUtf8(c.模板), c.星级);
  PlanTrackingViewProbe v(page->视图());
  // The controls are set before the lottery switch, so the first and only request already carries
  // the manual values.
  if (c.数量方式 == 出号数量方式::手动设置) {
    v.出号数量方式下拉()->setCurrentText(QStringLiteral("手动设置"));
    v.出号数量输入()->setValue(3);
  }
  if (c.周期方式 == 计划周期方式::手动设置) {
    v.周期方式下拉()->setCurrentText(QStringLiteral("手动设置"));
    v.预测周期输入()->setValue(4);
  }
  切换彩种();
  ASSERT_TRUE(QTest::qWaitFor([&] { return 首个页签() && 首个页签()->有计划(); }, 120000));
  const 计划页签& tab = *首个页签();
  const 标准计划单& plan = *tab.当前计划单;
  {
    std::lock_guard guard(lock);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_FALSE(requests.front().实时轻量);
  }
  EXPECT_EQ(plan.输出注数, v.出号数量输入()->value());
  EXPECT_EQ(plan.计划周期, v.预测周期输入()->value());
  EXPECT_EQ(plan.参考期数, v.参考期数输入()->value());
  // A manual period leaves nothing to choose between and gives one sheet; a recommended one gives
  // as many as the candidate control shows.
  const std::size_t sheets = c.周期方式 == 计划周期方式::手动设置
                                 ? 1U
                                 : static_cast<std::size_t>(v.展示候选输入()->value());
  EXPECT_EQ(tab.AI周期候选列表.size(), sheets);
  EXPECT_EQ(plan.运行态退火模式, u"影子");
  EXPECT_EQ(plan.运行态退火影子.value("mode", std::string()), "影子");
  if (c.数量方式 == 出号数量方式::手动设置) {
    EXPECT_EQ(plan.输出注数, 3);
  }
  if (c.数量方式 == 出号数量方式::AI推荐数量 && c.周期方式 == 计划周期方式::AI推荐周期) {
    // "AI推荐：目标50% -> 2胆=488/1000单式(48.8%，…) · 推荐3期" against "2胆 / 488/1000单式".
    QString line = v.出号范围标签()->text();
    ASSERT_TRUE(line.contains(u"-> ")) << line.toStdString();
    // Skips the three characters of the arrow. The next line cuts at the bracket or, when there is
    // none, at the dot separator, leaving for example "2胆=488/1000单式".
    line = line.mid(line.indexOf(u"-> ") + 3);
    line = line.left(line.indexOf(u'(') >= 0 ? line.indexOf(u'(') : line.indexOf(u" · "));
    QString panel = v.出号统计表()->item(2, 1)->text();
    EXPECT_EQ(v.出号统计表()->item(2, 0)->text(), u"输出/候选池");
    // Brings both notations to one form: "2胆=488/1000单式" and "2胆 / 488/1000单式" both become
    // "2胆/488/1000单式".
    line.replace(u'=', u'/').remove(u' ');
    panel.remove(u' ');
    EXPECT_EQ(panel, line) << v.出号范围标签()->text().toStdString();
  }
}

// The first three cases leave count and period to the recommendation and so reach the coverage
// comparison; the last two set one of them by hand.
INSTANTIATE_TEST_SUITE_P(
    各模板各模式, 真实生成,
    ::testing::Values(
        真实生成用例{"不定位胆胆码", 3, 出号数量方式::AI推荐数量, 计划周期方式::AI推荐周期},
        真实生成用例{"定位胆胆码", 1, 出号数量方式::AI推荐数量, 计划周期方式::AI推荐周期},
        真实生成用例{"大小形态", 4, 出号数量方式::AI推荐数量, 计划周期方式::AI推荐周期},
        真实生成用例{"不定位胆胆码", 3, 出号数量方式::手动设置, 计划周期方式::AI推荐周期},
        真实生成用例{"不定位胆胆码", 3, 出号数量方式::AI推荐数量, 计划周期方式::手动设置}));

}  // namespace 计划后台生成流程_test
