/*
 * Clicks the buttons of the indicator bar and checks the settings record behind them, and does the
 * same for the chart mode buttons. The bar and the canvas share one record: a switch edits it in
 * place and saves it, while restoring the defaults puts a new record in its place. Button states,
 * the lower pane's indicator and the saved file must agree after a click. Switches need no page
 * refresh; a parameter dialog that was accepted does, if a chart is selected.
 */
#include "界面模块/指标分析/页面/趋势指标工具条.h"

#include "界面模块/指标分析/对话框/趋势K线参数设置窗口.h"
#include "界面模块/指标分析/对话框/趋势参数窗口测试操作.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/页面/趋势图形模式控制.h"
#include "界面模块/指标分析/页面/趋势工具条测试操作.h"

#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class 假指标页面 : public 趋势指标工具条页面接口, public 趋势图形模式页面接口 {
 public:
  NumberKLineGridChart* 画布() const override { return 画布部件.get(); }
  bool _有活动选择() const override { return 有选择; }
  void _刷新趋势图() override { ++刷新次数; }
  void 更新状态文本(const QString& text) override { 状态 = text; }
  QWidget* 页面() override { return nullptr; }

  std::unique_ptr<NumberKLineGridChart> 画布部件 = std::make_unique<NumberKLineGridChart>();
  bool 有选择 = true;
  int 刷新次数 = 0;
  QString 状态;
};

class 指标工具条 : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings file outlives a test, so it is removed before and after each one. The bar is a
    // member and already exists when SetUp runs, which makes the removal in TearDown matter for
    // the next test too.
    QFile::remove(获取趋势K线参数配置路径());
    frame.reset(bar._创建副图指标栏());
    frame->show();
  }
  void TearDown() override { QFile::remove(获取趋势K线参数配置路径()); }
  QPushButton* 按钮(const char* name) const { return 指标条按钮(*frame, name); }
  void 点击(const char* name) { QTest::mouseClick(按钮(name), Qt::LeftButton); }
  bool 选中(const char* name) const { return 按钮(name)->isChecked(); }
  // Refers to the record in use now. Restoring the defaults replaces that record, so call this
  // again afterwards and do not keep the reference.
  趋势K线参数配置& 配置() { return *bar.K线参数配置(); }

  假指标页面 page;
  趋势指标工具条 bar{page};
  std::unique_ptr<QFrame> frame;
};

TEST_F(指标工具条, 默认记录的按钮状态与十四个按钮) {
  EXPECT_EQ(指标条按钮列表(*frame).size(), 14);
  EXPECT_TRUE(选中("BBI"));
  EXPECT_TRUE(选中("BOLL"));
  EXPECT_TRUE(选中("MACD"));
  EXPECT_TRUE(选中("ADX"));
  EXPECT_FALSE(选中("SAR"));
  EXPECT_FALSE(选中("无指标"));
  EXPECT_FALSE(按钮("恢复默认")->isCheckable());
}

TEST_F(指标工具条, 技术副图互斥且取消后副图回到MACD) {
  点击("KDJ");
  EXPECT_TRUE(选中("KDJ"));
  EXPECT_FALSE(选中("ADX"));
  EXPECT_EQ(配置().副图指标, QStringLiteral("KDJ"));
  EXPECT_FALSE(配置().ADX.启用);
  EXPECT_EQ(page.状态, QStringLiteral("指标已切换：KDJ"));
  点击("KDJ");
  EXPECT_EQ(配置().副图指标, QStringLiteral("MACD"));
  EXPECT_TRUE(配置().技术副图指标.isEmpty());
  // Saved at once, whole.
  EXPECT_EQ(加载趋势K线参数配置(), 配置());
  EXPECT_EQ(page.刷新次数, 0);
  // Compares the record's identity, not its contents: the canvas has to see later edits without
  // being handed the record again.
  EXPECT_EQ(page.画布部件->状态().K线参数配置, bar.K线参数配置());
}

// Starts with both MACD and ADX on. MACD fills the pane only when no technical indicator is set,
// so the pane goes ADX, ADX, MACD, empty, MACD over the five clicks.
TEST_F(指标工具条, MACD开关不抢技术副图) {
  点击("MACD");  // off: the pane falls back to ADX
  EXPECT_EQ(配置().副图指标, QStringLiteral("ADX"));
  点击("MACD");  // on with ADX set
  EXPECT_EQ(配置().副图指标, QStringLiteral("ADX"));
  点击("ADX");  // ADX off: MACD takes the pane
  EXPECT_EQ(配置().副图指标, QStringLiteral("MACD"));
  点击("MACD");  // off
  EXPECT_TRUE(配置().副图指标.isEmpty());
  点击("MACD");  // on with no technical indicator
  EXPECT_EQ(配置().副图指标, QStringLiteral("MACD"));
}

TEST_F(指标工具条, 无指标后再选MA显示原来的均线) {
  点击("MA");
  EXPECT_TRUE(选中("MA"));
  EXPECT_FALSE(选中("BBI"));
  EXPECT_FALSE(配置().BBI.启用);
  for (auto& line : 配置().MA均线列表) line.启用 = false;
  // Leaves just the second line on, a pattern set by hand, so the check after "无指标" shows that the
  // user's lines came back.
  配置().MA均线列表.at(1).启用 = true;
  点击("无指标");
  EXPECT_TRUE(选中("无指标"));
  EXPECT_FALSE(选中("MA"));
  EXPECT_FALSE(配置().MACD.启用);
  点击("MA");
  EXPECT_TRUE(配置().MA均线列表.at(1).启用);
  EXPECT_FALSE(配置().MA均线列表.at(0).启用);
  点击("MA");  // a checked MA unchecks
  EXPECT_TRUE(配置().主图均线指标.isEmpty());
  EXPECT_TRUE(选中("无指标"));
}

TEST_F(指标工具条, EMA全关时按默认记录打开均线) {
  for (auto& line : 配置().EMA均线列表) line.启用 = false;
  点击("EMA");
  const auto defaults = 获取默认趋势K线参数配置().EMA均线列表;
  ASSERT_EQ(配置().EMA均线列表.size(), defaults.size());
  bool any_default = false;
  for (std::size_t i = 0; i < defaults.size(); ++i) {
    any_default = any_default || defaults[i].启用;
  }
  // The expectation follows the default record: its own flags if it turns some line on, otherwise
  // just the first line, because a chosen EMA with every line off would draw nothing.
  if (any_default) {
    for (std::size_t i = 0; i < defaults.size(); ++i) {
      EXPECT_EQ(配置().EMA均线列表[i].启用, defaults[i].启用) << i;
    }
  } else if (!defaults.empty()) {
    EXPECT_TRUE(配置().EMA均线列表.front().启用);
  }
  EXPECT_TRUE(选中("EMA"));
}

TEST_F(指标工具条, 恢复默认换成新记录并保存) {
  点击("无指标");
  const auto before = bar.K线参数配置();
  点击("恢复默认");
  EXPECT_NE(bar.K线参数配置(), before);  // a new record, so a new scorer
  EXPECT_EQ(配置(), 获取默认趋势K线参数配置());
  EXPECT_EQ(加载趋势K线参数配置(), 获取默认趋势K线参数配置());
  EXPECT_EQ(page.状态, QStringLiteral("指标已切换：恢复默认"));
  const auto kept = bar.K线参数配置();
  点击("SAR");
  EXPECT_EQ(bar.K线参数配置(), kept);  // switches edit in place
}

TEST_F(指标工具条, 参数对话框保存后刷新而未写入时报失败) {
  // The runner takes the place of the modal dialog, which would otherwise block the test while it
  // waits for the user.
  bar.设置参数对话框运行器(点击保存设置);
  点击("参数设置");
  EXPECT_EQ(page.刷新次数, 1);
  EXPECT_TRUE(page.状态.startsWith(QStringLiteral("K线参数已保存并刷新趋势图：")));

  // Accepted, but the file holds something else: never reported as saved.
  配置().SAR.启用 = true;
  // This runner accepts without writing, so the file lacks the SAR switch made in memory. The
  // refresh still happens and the switch is kept, but the status must not claim a save.
  bar.设置参数对话框运行器([](TrendParameterDialog&) { return true; });
  点击("参数设置");
  EXPECT_EQ(page.刷新次数, 2);
  EXPECT_FALSE(page.状态.contains(QStringLiteral("已保存")));
  EXPECT_TRUE(配置().SAR.启用);

  page.有选择 = false;
  bar.设置参数对话框运行器(点击保存设置);
  点击("参数设置");
  EXPECT_EQ(page.刷新次数, 2);
  EXPECT_TRUE(page.状态.endsWith(QStringLiteral("，下次出图自动生效")));

  // A cancelled dialog must leave the very same record in use.
  bar.设置参数对话框运行器([](TrendParameterDialog&) { return false; });
  const auto before = bar.K线参数配置();
  点击("参数设置");
  EXPECT_EQ(bar.K线参数配置(), before);
}

TEST(图形模式, 切换模式时才重置缩放) {
  假指标页面 page;
  趋势图形模式控制 modes{page};
  std::unique_ptr<QWidget> strip(modes._创建图形模式按钮栏());
  strip->show();
  // Sets a zoom and an offset that differ from the defaults. Clicking the mode already active
  // keeps the 50 bars; the change to the other mode drops the override and sets the offset from 7
  // back to 0.
  page.画布部件->设置显示数量(50);
  page.画布部件->设置显示结束偏移(7);
  QTest::mouseClick(modes.K线图按钮(), Qt::LeftButton);
  EXPECT_EQ(page.画布部件->状态()._显示数量覆盖, 50);
  EXPECT_EQ(page.状态, QStringLiteral("已切换到K线图"));
  QTest::mouseClick(modes.遗漏图按钮(), Qt::LeftButton);
  EXPECT_EQ(趋势图形模式文字(page.画布部件->状态().显示模式), QStringLiteral("遗漏图"));
  EXPECT_FALSE(page.画布部件->状态()._显示数量覆盖);
  EXPECT_EQ(page.画布部件->状态()._显示结束偏移, 0);
  EXPECT_TRUE(modes.遗漏图按钮()->isChecked());
  EXPECT_FALSE(modes.K线图按钮()->isChecked());
  EXPECT_EQ(趋势图形模式文字(modes.当前图形模式()), QStringLiteral("遗漏图"));
}

}  // namespace
