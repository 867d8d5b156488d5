/*
 * Drives the period bar through its own fields and buttons and checks what it tells the page and
 * the canvas. Two values are followed: the number of draws merged into one bar, which goes to the
 * canvas, and the roll-back, which needs a recomputation by the page. A roll-back is first current
 * and becomes applied later, when its result is confirmed, or at once if no chart is selected. The
 * fake page counts the calls and keeps the last status, so a test can tell a real change from a
 * mere re-sync.
 */
#include "界面模块/指标分析/页面/趋势K线周期工具条.h"

#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/页面/趋势工具条测试操作.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Holds a real canvas, so the tests can read the merged period from the canvas state; the other
// calls are only counted or stored.
class 假周期页面 : public 趋势K线周期工具条页面接口 {
 public:
  NumberKLineGridChart* 画布() const override { return 画布部件.get(); }
  bool _有活动选择() const override { return 有选择; }
  void _刷新K线周期信息栏() override { ++信息栏刷新次数; }
  void _刷新趋势图() override { ++刷新次数; }
  void 更新状态文本(const QString& text) override { 状态 = text; }
  void _处理K线聚合期数变化(int old, int now) override { 周期变化.emplace_back(old, now); }

  std::unique_ptr<NumberKLineGridChart> 画布部件 = std::make_unique<NumberKLineGridChart>();
  bool 有选择 = true;
  int 信息栏刷新次数 = 0;
  int 刷新次数 = 0;
  QString 状态;
  std::vector<std::pair<int, int>> 周期变化;
};

class 周期工具条 : public ::testing::Test {
 protected:
  void SetUp() override {
    frame.reset(bar._创建K线周期工具条());
    frame->show();
  }
  template <class W = QPushButton>
  W* 控件(const char* name) const {
    return 周期条控件<W>(*frame, name);
  }
  QPushButton* 预设(int period) const { return 周期预设按钮(*frame, period); }
  // Lists the checked presets in rising order; an empty list means that a custom period such as 7
  // is active.
  std::vector<int> 选中的预设() const {
    std::vector<int> out;
    for (const int period : {1, 3, 5}) {
      if (预设(period)->isChecked()) out.push_back(period);
    }
    return out;
  }
  // A roll-back typed into the field and located.
  void 退期(const QString& text) {
    控件<QLineEdit>("退期输入")->setText(text);
    QTest::mouseClick(控件("退期定位按钮"), Qt::LeftButton);
  }
  void 自定义(const QString& text) {
    控件<QLineEdit>("自定义周期输入")->setText(text);
    QTest::mouseClick(控件("自定义周期应用按钮"), Qt::LeftButton);
  }
  // The bar refers to the page and the frame belongs to the bar's controls, so this order matters:
  // members are destroyed in reverse, the frame first and the page last.
  假周期页面 page;
  趋势K线周期工具条 bar{page};
  std::unique_ptr<QFrame> frame;
};

TEST_F(周期工具条, 预设周期重按也报状态并调用页面钩子) {
  EXPECT_EQ(选中的预设(), std::vector<int>{1});
  QTest::mouseClick(预设(3), Qt::LeftButton);
  QTest::mouseClick(预设(3), Qt::LeftButton);
  EXPECT_EQ(page.状态, QStringLiteral("已切换到3期"));
  // The second click changes nothing, yet the hook still runs, with 3 as both the old and the new
  // period.
  EXPECT_EQ(page.周期变化, (std::vector<std::pair<int, int>>{{1, 3}, {3, 3}}));
  EXPECT_EQ(page.画布部件->状态().K线聚合期数, 3);
  EXPECT_EQ(选中的预设(), std::vector<int>{3});
  EXPECT_EQ(page.刷新次数, 0);  // the canvas re-aggregates; nothing is recomputed
  EXPECT_EQ(page.信息栏刷新次数, 2);
}

TEST_F(周期工具条, 自定义周期的各种输入) {
  struct 用例 {
    const char* 输入;
    int 期数;
    std::vector<int> 预设;
    bool 应用已选;
    const char* 应用文本;
    const char* 状态;
  };
  // The rows run in order on one bar, so each starts from the period left by the row before. "0"
  // is raised to 1, blanks around 12 are ignored, and "abc" is refused, which leaves period,
  // button text and check mark at 12. The apply button is checked just for periods that are no
  // preset.
  const std::vector<用例> cases = {
      {"5", 5, {5}, false, "应用", "已切换到5期"},
      {"7", 7, {}, true, "7期⌄", "已切换到7期"},
      {"0", 1, {1}, false, "应用", "已切换到单期"},
      {" 12 ", 12, {}, true, "12期⌄", "已切换到12期"},
      {"abc", 12, {}, true, "12期⌄", "自定义周期请输入正整数"},
  };
  for (const auto& c : cases) {
    自定义(QString::fromUtf8(c.输入));
    EXPECT_EQ(bar.K线聚合期数(), c.期数) << c.输入;
    EXPECT_EQ(选中的预设(), c.预设) << c.输入;
    EXPECT_EQ(控件("自定义周期应用按钮")->isChecked(), c.应用已选) << c.输入;
    EXPECT_EQ(控件("自定义周期应用按钮")->text(), QString::fromUtf8(c.应用文本)) << c.输入;
    EXPECT_EQ(page.状态, QString::fromUtf8(c.状态)) << c.输入;
  }
  // An empty field only undoes the toggle of the apply button.
  page.状态.clear();
  const auto hooks = page.周期变化.size();
  自定义(QString());
  EXPECT_TRUE(page.状态.isEmpty());
  EXPECT_EQ(page.周期变化.size(), hooks);
  EXPECT_TRUE(控件("自定义周期应用按钮")->isChecked());
}

TEST_F(周期工具条, 退期步进夹在零到九千九百九十九并按需重算) {
  EXPECT_FALSE(控件("退期前进按钮")->isEnabled());
  EXPECT_FALSE(控件("退期归零按钮")->isEnabled());
  QTest::mouseClick(控件("退期后退按钮"), Qt::LeftButton);
  EXPECT_EQ(bar.当前退期期数(), 1);
  EXPECT_EQ(bar.已应用退期期数(), 0);  // left to the result
  EXPECT_EQ(page.刷新次数, 1);
  EXPECT_EQ(page.状态, QStringLiteral("正在按退期 1 期重新计算历史复盘..."));
  EXPECT_EQ(控件<QLineEdit>("退期输入")->text(), QStringLiteral("1"));
  EXPECT_TRUE(控件("退期前进按钮")->isEnabled());

  退期(QStringLiteral("20000"));
  EXPECT_EQ(bar.当前退期期数(), 9999);
  EXPECT_EQ(page.刷新次数, 2);
  // At the upper limit the back button stays enabled, but a click moves nothing and so must not
  // cost another recomputation.
  QTest::mouseClick(控件("退期后退按钮"), Qt::LeftButton);
  EXPECT_TRUE(控件("退期后退按钮")->isEnabled());
  EXPECT_EQ(bar.当前退期期数(), 9999);
  EXPECT_EQ(page.刷新次数, 2);

  // The same value typed again only re-syncs.
  控件<QLineEdit>("退期输入")->setText(QStringLiteral("9999"));
  QTest::keyClick(控件<QLineEdit>("退期输入"), Qt::Key_Return);
  EXPECT_EQ(page.刷新次数, 2);
  控件<QLineEdit>("退期输入")->setText(QStringLiteral("x"));
  QTest::mouseClick(控件("退期定位按钮"), Qt::LeftButton);
  EXPECT_EQ(page.状态, QStringLiteral("退期期数请输入 0 到 9999 之间的整数"));
  EXPECT_EQ(控件<QLineEdit>("退期输入")->text(), QStringLiteral("9999"));

  QTest::mouseClick(控件("退期归零按钮"), Qt::LeftButton);
  EXPECT_EQ(bar.当前退期期数(), 0);
  EXPECT_EQ(page.刷新次数, 3);
}

TEST_F(周期工具条, 出错的结果退回上次已应用的退期) {
  退期(QStringLiteral("5"));
  // Confirming makes 5 the applied value. The later 4000 is never confirmed, so the fallback goes
  // to 5 and not to 0.
  bar._确认退期结果(5);
  退期(QStringLiteral("4000"));
  bar._退回已应用退期();
  EXPECT_EQ(bar.当前退期期数(), 5);
  EXPECT_EQ(控件<QLineEdit>("退期输入")->text(), QStringLiteral("5"));
}

TEST_F(周期工具条, 未选择时只记录退期) {
  page.有选择 = false;
  退期(QStringLiteral("12"));
  EXPECT_EQ(page.刷新次数, 0);
  // Without a selection there is no result to wait for, so the value counts as applied at once.
  EXPECT_EQ(bar.已应用退期期数(), 12);
  EXPECT_EQ(page.状态, QStringLiteral("已记录退期期数，选择走势后将按该历史节点出图"));
  bar._重置();
  EXPECT_EQ(bar.当前退期期数(), 0);
  EXPECT_EQ(bar.K线聚合期数(), 1);
  EXPECT_EQ(选中的预设(), std::vector<int>{1});
}

}  // namespace
