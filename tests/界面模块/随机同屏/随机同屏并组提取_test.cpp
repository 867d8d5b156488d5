/*
 * Checks the extraction of numbers by how many packages contain them, first as a plain calculation
 * and then through its two panels. Count buttons change the wanted set; the drop-down and the
 * chart button extract at once, while automatic display waits for a debounce timer and computes in
 * the background. Clearing or switching off during such a run must keep its result out of the box.
 * A recording page supplies packages, star level and position and keeps what is sent back.
 */
#include "界面模块/随机同屏/随机同屏并组提取.h"

#include "界面模块/通用组件/外部号码文本框.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace 随机同屏并组提取_test {

TEST(并组提取计算, 按出现组数提取整个号码空间) {
  struct Case {
    const char* name;
    std::vector<QStringList> packages;
    std::vector<int> counts;
    int star;
    QString mode;
    QStringList expected;
    qsizetype size = -1;  // checked instead of the list when set
  };
  // Of the 100 two-digit numbers, 12, 34 and 56 occur in a package, which leaves 97 for count 0.
  // Star level 9 is taken as 5, so the whole space is 10^5 numbers. In 组选 mode 12 and 21 both
  // become 12 and 30 becomes 03; they stay in order of first appearance and are not sorted again.
  const std::vector<Case> cases{
      {"两包都有", {{"12", "34"}, {"12", "56"}}, {2}, 2, "直选", {"12"}},
      {"只在一包", {{"12", "34"}, {"12", "56"}}, {1}, 2, "直选", {"34", "56"}},
      {"零次是其余号码", {{"12", "34"}, {"12", "56"}}, {0}, 2, "直选", {}, 97},
      {"包内重复只算一次", {{"3", "3"}, {"4"}}, {2}, 1, "直选", {}},
      {"别的长度从不匹配", {{"012", "1", "x1"}}, {1}, 1, "直选", {"1"}},
      {"零次且十个数字都有",
       {{"0", "1", "2", "3", "4"}, {"5", "6", "7", "8", "9"}},
       {0},
       1,
       "直选",
       {}},
      {"星级钳到五以内", {}, {0}, 9, "直选", {}, 100000},
      {"组选排序去重", {{"12", "21", "30"}}, {1}, 2, "组选", {"12", "03"}},
  };
  for (const Case& c : cases) {
    const QStringList got = calculate_group_extracted_numbers(c.packages, c.counts, c.star, c.mode);
    if (c.size >= 0) {
      EXPECT_EQ(got.size(), c.size) << c.name;
    } else {
      EXPECT_EQ(got, c.expected) << c.name;
    }
  }
  // Every count 0..10 gives the whole space in ascending order.
  const QStringList all =
      calculate_group_extracted_numbers({{"00001"}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5);
  ASSERT_EQ(all.size(), 100000);
  EXPECT_EQ(all.front(), "00000");
  // This is the one number with count 1. It stands in its place among those with count 0, so the
  // result is not grouped by count.
  EXPECT_EQ(all[1], "00001");
  EXPECT_EQ(all.back(), "99999");
}

TEST(并组提取计算, 每行二十个号码) {
  QStringList numbers;
  for (int i = 0; i < 41; ++i) numbers << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
  const QStringList lines = 格式化并组号码文本(numbers).split('\n');
  // 41 numbers fill rows of 20, 20 and 1.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].split(' ').size(), 20);
  EXPECT_TRUE(lines[0].startsWith("00 01 02"));
  EXPECT_EQ(lines[2], "40");
  EXPECT_EQ(格式化并组号码文本({}), "");
}

// The page side as a note: its current packages, positions and statuses.
class 记录页面 final : public 随机同屏并组页面接口 {
 public:
  int 并组星级() const override { return 星级; }
  const 随机号码包映射& 当前随机号码包() const override { return 当前; }
  std::optional<同屏位置项> 并组出图位置() override { return 位置; }
  void 绘制并组图(const 同屏位置项& p, const QStringList& 号码列表) override {
    出图.emplace_back(p, 号码列表);
  }
  void 更新状态文本(const QString& 文本) override { 状态 << 文本; }
  QWidget* 页面() override { return &widget; }

  // The tests set these three fields before acting. An empty 位置 means that no chart position is
  // chosen.
  int 星级 = 1;
  随机号码包映射 当前;
  std::optional<同屏位置项> 位置;
  // Charts asked for and status texts, in the order they came.
  std::vector<std::pair<同屏位置项, QStringList>> 出图;
  QStringList 状态;
  QWidget widget;
};

class 并组提取 : public ::testing::Test {
 protected:
  void SetUp() override {
    extraction_panel.reset(merge._创建并组提取面板());
    display_panel.reset(merge._创建并组显示面板());
    // Wraps the real calculation, so a test can tell how often it ran.
    merge.设置提取函数([this](const std::vector<QStringList>& p, const std::vector<int>& c, int s,
                              const QString& m) {
      ++computations;
      return calculate_group_extracted_numbers(p, c, s, m);
    });
  }
  QString box() const { return merge.号码显示框()->toPlainText(); }
  // Toggles: a second click on the same count takes it out of the set.
  void 点计数(int c) { merge.计数按钮(c)->click(); }
  // The drop-down's "直选提取": extracts, shows and copies.
  void 直选提取() {
    // Emptied first, so text from an earlier copy can't pass for this one.
    QApplication::clipboard()->clear();
    merge.提取框()->setCurrentIndex(1);
  }
  // Runs the debounce now and waits for the background result.
  void 等待自动显示() {
    ASSERT_TRUE(merge.防抖定时器()->isActive());
    // Starting by hand skips the delay, and stopping the timer first keeps it from starting a
    // second run.
    merge.防抖定时器()->stop();
    merge.start_group_extract_worker();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !merge.线程运行中(); }, 10000));
  }

  记录页面 page;
  随机同屏并组提取 merge{page};
  // Declared after merge, so both panels are destroyed before it; page is declared earlier and
  // outlasts them all.
  std::unique_ptr<QFrame> extraction_panel;
  std::unique_ptr<QFrame> display_panel;
  // Atomic, because automatic display runs the calculation in the background.
  std::atomic<int> computations{0};
};

TEST_F(并组提取, 面板控件和外接取号框) {
  EXPECT_EQ(extraction_panel->objectName(), "随机同屏并组提取面板");
  EXPECT_EQ(extraction_panel->size(), QSize(154, 126));
  EXPECT_EQ(display_panel->size(), QSize(152, 126));
  for (int c = 0; c <= 10; ++c) {
    ASSERT_NE(merge.计数按钮(c), nullptr);
    EXPECT_TRUE(merge.计数按钮(c)->isCheckable());
  }
  EXPECT_EQ(merge.计数按钮(10)->width(), 24);
  // Index 0 is the title, 1 is 直选 and 2 is 组选.
  EXPECT_EQ(merge.提取框()->count(), 3);
  EXPECT_EQ(merge.号码显示框()->objectName(), "externalNumberHandleBox");
  EXPECT_EQ(merge.号码显示框()->accessibleName(), "随机同屏并组外接取号号码区");
  EXPECT_EQ(merge.号码显示框()->placeholderText(), "并组号码");
  EXPECT_TRUE(merge.号码显示框()->isReadOnly());
  EXPECT_FALSE(merge.自动显示复选框()->isChecked());
}

TEST_F(并组提取, 同步提取的拒绝与完成文本) {
  直选提取();
  // The whole list is searched, because the copy step adds its own text after the refusal.
  EXPECT_TRUE(page.状态.contains("请先点击随机生成号码组，再做并组号码提取"))
      << page.状态.join('\n').toStdString();
  EXPECT_EQ(box(), "");
  page.当前 = {{"随机1", {"1", "2"}}, {"随机2", {"2", "3"}}};
  page.状态.clear();
  直选提取();
  EXPECT_TRUE(page.状态.contains("请先选择 0-10 中的出几组条件"))
      << page.状态.join('\n').toStdString();
  EXPECT_EQ(box(), "");
  // Clicked as 2 and then 0, but reported in ascending order.
  点计数(2);
  点计数(0);
  直选提取();
  EXPECT_TRUE(page.状态.contains("并组号码提取完成：出 0,2 组，共 8 注"))
      << page.状态.join('\n').toStdString();
  // 2 is in both packages, and 0 and 4 to 9 are in neither; 1 and 3 are in just one and drop out.
  EXPECT_EQ(box(), "0 2 4 5 6 7 8 9");
  EXPECT_EQ(QApplication::clipboard()->text(), "0 2 4 5 6 7 8 9");
  // The source group, once set, wins over the charts on screen.
  merge.设置来源号码包({{"随机1", {"7"}}});
  // Turns 0 and 2 off and 1 on. With the page's own packages the result would be 1 and 3.
  点计数(0);
  点计数(2);
  点计数(1);
  直选提取();
  EXPECT_EQ(box(), "7");
}

TEST_F(并组提取, 下拉框复制后回到标题) {
  page.星级 = 2;
  page.当前 = {{"随机1", {"12", "21", "30"}}};
  点计数(1);
  merge.提取框()->setCurrentIndex(2);
  EXPECT_EQ(QApplication::clipboard()->text(), "12 03");
  EXPECT_EQ(page.状态.last(), "并组号码已复制，共 2 注");
  // Back on the title, so choosing the same entry again is once more a change of index.
  EXPECT_EQ(merge.提取框()->currentIndex(), 0);
  EXPECT_EQ(box(), "12 03");
  // Nothing extracted: the copy step's text replaces the extraction's, box emptied.
  点计数(1);
  // One package gives a number a count of 1 at most, so count 2 finds nothing.
  点计数(2);
  merge.提取框()->setCurrentIndex(1);
  EXPECT_EQ(page.状态.last(), "当前没有可复制的并组号码");
  EXPECT_EQ(box(), "");
}

TEST_F(并组提取, 拷按钮先读框再用最近列表) {
  merge.复制按钮()->click();
  EXPECT_EQ(page.状态.last(), "当前没有可复制的并组号码");
  page.当前 = {{"随机1", {"1", "2", "3"}}};
  点计数(1);
  直选提取();
  QApplication::clipboard()->clear();
  merge.复制按钮()->click();
  EXPECT_EQ(QApplication::clipboard()->text(), "1 2 3");
  // With the box empty, the button falls back on the last extracted list.
  merge.号码显示框()->clear();
  merge.复制按钮()->click();
  EXPECT_EQ(page.状态.last(), "并组号码已复制，共 3 注");
}

TEST_F(并组提取, 自动显示防抖后只算一次且关掉作废) {
  page.当前 = {{"随机1", {"1", "2"}}, {"随机2", {"2", "3"}}};
  merge.自动显示复选框()->setChecked(true);
  EXPECT_EQ(page.状态.last(), "正在准备最新并组号码…");
  // An empty count set writes an empty box without computing.
  等待自动显示();
  EXPECT_EQ(computations, 0);
  // Three clicks leave only 2 in the set, and the digit 2 is the one number in both packages.
  点计数(1);
  点计数(2);
  点计数(1);
  ASSERT_TRUE(merge.防抖定时器()->isActive());
  EXPECT_EQ(merge.防抖定时器()->interval(), 随机同屏并组提取::防抖毫秒);
  等待自动显示();
  EXPECT_EQ(computations, 1);
  EXPECT_EQ(box(), "2");
  EXPECT_EQ(page.状态.last(), "并组号码提取完成：出 2 组，共 1 注");

  // Switched off while running: the result is dropped, the box keeps its text.
  点计数(1);
  merge.防抖定时器()->stop();
  merge.start_group_extract_worker();
  // No events are handled between the start and this line, so the result can only be shown after
  // the switch.
  merge.自动显示复选框()->setChecked(false);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !merge.线程运行中(); }, 10000));
  EXPECT_EQ(box(), "2");
  // The next request still computes.
  merge.自动显示复选框()->setChecked(true);
  等待自动显示();
  // Counts 1 and 2 are still chosen, so all three numbers appear.
  EXPECT_EQ(box(), "1 2 3");
}

TEST_F(并组提取, 清空会作废在途结果) {
  page.当前 = {{"随机1", {"1", "2"}}};
  merge.自动显示复选框()->setChecked(true);
  点计数(1);
  merge.防抖定时器()->stop();
  merge.start_group_extract_worker();
  // Clearing must raise this number, so that a result started under the old one can be told apart
  // and dropped.
  const long long before = merge.请求代次();
  merge.提取清空按钮()->click();
  EXPECT_GT(merge.请求代次(), before);
  EXPECT_EQ(page.状态.last(), "已清空并组提取条件");
  ASSERT_TRUE(QTest::qWaitFor([this] { return !merge.线程运行中(); }, 10000));
  // A result that slipped through would put 1 and 2 here after the clear.
  EXPECT_EQ(box(), "");
  EXPECT_TRUE(merge.计数集合().empty());
  EXPECT_FALSE(merge.计数按钮(1)->isChecked());
}

TEST_F(并组提取, 图先提取再按位置出图) {
  merge.出图按钮()->click();
  EXPECT_EQ(page.状态.last(), "请先点击随机生成号码组，再做并组号码提取");
  page.当前 = {{"随机1", {"1", "2"}}};
  点计数(1);
  merge.出图按钮()->click();
  EXPECT_EQ(page.状态.last(), "请先选择可用于并组出图的位置");
  // The extraction had already filled the box; only the drawing was refused.
  EXPECT_EQ(box(), "1 2");
  page.位置 = 同屏位置项{"万位", {0}};
  merge.出图按钮()->click();
  ASSERT_EQ(page.出图.size(), 1u);
  EXPECT_EQ(page.出图[0].first.位置名称, "万位");
  EXPECT_EQ(page.出图[0].second, (QStringList{"1", "2"}));
}

}  // namespace 随机同屏并组提取_test
