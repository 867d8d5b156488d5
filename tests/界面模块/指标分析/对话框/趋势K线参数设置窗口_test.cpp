/*
 * Exercises the trend parameter dialog from configuration to widgets and back. A configuration
 * passed to the constructor fills the controls, the tests change check boxes or values, and the
 * result is read from the controls, or from the settings file after a save. Much of it concerns
 * the linkage between display switches, which lets one average and one technical pane be shown at
 * a time. The colour swatch and the size of the step buttons are checked too. Saving goes to a
 * path taken from an environment variable, which the fixture sets for each test.
 */
#include "界面模块/指标分析/对话框/趋势K线参数设置窗口.h"

#include "support/test_runtime.h"
#include "界面模块/指标分析/对话框/趋势参数窗口测试操作.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Points the settings variable at a file in a fresh directory before each test, so that saves
// don't touch real settings or other tests. The variable object is a member because it has to
// outlive the test body.
class 参数窗口 : public ::testing::Test {
 protected:
  void SetUp() override {
    path = test_runtime::fresh_dir(QStringLiteral("trend_dialog")) +
           QStringLiteral("/trend_kline_settings.json");
    env = std::make_unique<ScopedEnv>("VELQUA_TREND_KLINE_CONFIG_FILE", path);
  }
  QString path;
  std::unique_ptr<ScopedEnv> env;
};

bool 勾选(QCheckBox* box) { return box->isChecked(); }

TEST_F(参数窗口, ThirteenTabsInOrder) {
  趋势K线参数设置窗口 dialog(获取默认趋势K线参数配置());
  QStringList names;
  for (int i = 0; i < dialog.页签()->count(); ++i) names << dialog.页签()->tabText(i);
  EXPECT_EQ(names, (QStringList{"K线图", "MA", "EMA", "BBI", "BOLL", "MACD", "CCI", "SAR", "ADX",
                                "KDJ", "RSI", "BIAS", "遗漏图"}));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("趋势参数设置"));
  EXPECT_EQ(dialog.控件().MA控件列表.size(), 8U);
  EXPECT_EQ(dialog.控件().遗漏图控件列表.size(), 4U);
  EXPECT_EQ(dialog.控件().K线图.最大统计期数->width(), 108);
  EXPECT_EQ(dialog.控件().BBI.周期[0]->width(), 82);
}

// Saving an untouched default does not give the default back. The visible choice is written as the
// pane indicator, ADX, and the four oscillators that are not shown are stored as disabled. The
// file and the dialog must agree on that adjusted configuration.
TEST_F(参数窗口, TheDefaultShowsItsSwitchesAndSavesWithTheDisplayChoices) {
  const auto defaults = 获取默认趋势K线参数配置();
  趋势K线参数设置窗口 dialog(defaults);
  auto& w = dialog.控件();
  EXPECT_TRUE(勾选(w.BBI.显示));
  EXPECT_FALSE(勾选(w.显示MA));
  EXPECT_FALSE(勾选(w.显示EMA));
  // Row switches are independent of the display switch: the first six MA rows are ticked although
  // MA itself is not displayed.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(勾选(w.MA控件列表[static_cast<std::size_t>(i)].启用), i < 6) << i;
    EXPECT_FALSE(勾选(w.EMA控件列表[static_cast<std::size_t>(i)].启用)) << i;
  }
  EXPECT_TRUE(勾选(w.ADX.显示));
  for (auto* box : {w.CCI.显示, w.KDJ.显示, w.RSI.显示, w.BIAS.显示, w.SAR.显示})
    EXPECT_FALSE(勾选(box));
  EXPECT_TRUE(勾选(w.MACD.显示));
  EXPECT_TRUE(勾选(w.BOLL.显示));

  ASSERT_TRUE(点击保存设置(dialog));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  auto expected = defaults;
  expected.副图指标 = QStringLiteral("ADX");
  expected.CCI.启用 = expected.KDJ.启用 = expected.RSI.启用 = expected.BIAS.启用 = false;
  EXPECT_EQ(加载趋势K线参数配置(), expected);
  EXPECT_EQ(dialog.获取配置(), expected);
  EXPECT_EQ(dialog.生成配置摘要(), QStringLiteral("BBI + BOLL + MACD + ADX"));
}

TEST_F(参数窗口, AllDisplaysOffGiveNoIndicator) {
  趋势K线参数设置窗口 dialog(获取默认趋势K线参数配置());
  auto& w = dialog.控件();
  for (auto* box : {w.BBI.显示, w.BOLL.显示, w.MACD.显示, w.ADX.显示}) box->setChecked(false);
  const auto read = dialog.显示的配置();
  EXPECT_TRUE(read.主图均线指标.isEmpty());
  EXPECT_TRUE(read.技术副图指标.isEmpty());
  EXPECT_TRUE(read.副图指标.isEmpty());
  EXPECT_EQ(趋势参数配置读写Mixin::生成配置摘要(read), QStringLiteral("无指标"));
}

// A stored choice is kept only if it can be drawn. MA without an enabled line and KDJ while
// disabled are both dropped, and the pane indicator falls to MACD, which the default still
// displays. The custom line name and the unsupported alignment return to fixed values.
TEST_F(参数窗口, ShownChoicesThatCannotHoldAreDropped) {
  auto config = 获取默认趋势K线参数配置();
  config.主图均线指标 = QStringLiteral("MA");
  for (auto& line : config.MA均线列表) line.启用 = false;
  config.技术副图指标 = QStringLiteral("KDJ");
  config.KDJ.启用 = false;
  config.MA均线列表[0].名称 = QStringLiteral("自定义");
  config.K线图.多周期对齐方式 = QStringLiteral("居中");
  趋势K线参数设置窗口 dialog(config);
  EXPECT_FALSE(勾选(dialog.控件().显示MA));
  EXPECT_FALSE(勾选(dialog.控件().KDJ.显示));
  const auto read = dialog.显示的配置();
  EXPECT_TRUE(read.主图均线指标.isEmpty());
  EXPECT_TRUE(read.技术副图指标.isEmpty());
  EXPECT_EQ(read.副图指标, QStringLiteral("MACD"));
  EXPECT_EQ(read.MA均线列表[0].名称, QStringLiteral("均线一"));
  EXPECT_EQ(read.K线图.多周期对齐方式, QStringLiteral("后对齐"));
}

TEST_F(参数窗口, TheDisplayLinkageKeepsOneAverageAndOnePane) {
  {
    auto config = 获取默认趋势K线参数配置();
    for (auto& line : config.MA均线列表) line.启用 = false;
    趋势K线参数设置窗口 dialog(config);
    auto& w = dialog.控件();
    // Showing MA with every row off would draw nothing, so the first row is ticked along with it,
    // and BBI gives way.
    w.显示MA->setChecked(true);
    EXPECT_TRUE(勾选(w.MA控件列表[0].启用));
    EXPECT_FALSE(勾选(w.BBI.显示));
    // This was the only ticked row, so the MA display goes off with it. BBI is not brought back,
    // which leaves no average at all.
    w.MA控件列表[0].启用->setChecked(false);
    EXPECT_FALSE(勾选(w.显示MA));
    EXPECT_TRUE(dialog.显示的配置().主图均线指标.isEmpty());
  }
  {
    趋势K线参数设置窗口 dialog(获取默认趋势K线参数配置());
    auto& w = dialog.控件();
    // Linkage also runs from row to display: ticking an EMA row selects EMA and removes BBI.
    w.EMA控件列表[2].启用->setChecked(true);
    EXPECT_TRUE(勾选(w.显示EMA));
    EXPECT_FALSE(勾选(w.BBI.显示));
    EXPECT_FALSE(勾选(w.显示MA));
    EXPECT_EQ(dialog.显示的配置().主图均线指标, QStringLiteral("EMA"));
  }
  {
    趋势K线参数设置窗口 dialog(获取默认趋势K线参数配置());
    auto& w = dialog.控件();
    // Unticking counts as touching the rows as well. Five MA rows remain ticked, so MA becomes the
    // displayed average.
    w.MA控件列表[5].启用->setChecked(false);
    EXPECT_TRUE(勾选(w.显示MA));
    EXPECT_FALSE(勾选(w.BBI.显示));
    w.BBI.显示->setChecked(true);
    EXPECT_FALSE(勾选(w.显示MA));
    EXPECT_TRUE(勾选(w.MA控件列表[0].启用));  // rows keep their states
    // RSI and ADX compete for the same pane, so choosing one clears the other, while the average
    // chosen above is unaffected.
    w.RSI.显示->setChecked(true);
    EXPECT_FALSE(勾选(w.ADX.显示));
    const auto read = dialog.显示的配置();
    EXPECT_EQ(read.技术副图指标, QStringLiteral("RSI"));
    EXPECT_EQ(read.副图指标, QStringLiteral("RSI"));
    EXPECT_EQ(read.主图均线指标, QStringLiteral("BBI"));
  }
}

// The boxes clamp to their own limits: 500 becomes 300, 1 becomes 2 and 100 becomes 99. The width
// 2.345 is rounded to two decimals. Reading the dialog returns the value in the box, not the one
// passed in.
TEST_F(参数窗口, OutOfRangeValuesShowAtTheBoxBounds) {
  auto config = 获取默认趋势K线参数配置();
  config.MA均线列表[0].周期 = 500;
  config.BOLL.周期 = 1;
  config.RSI.超卖线 = 100;
  config.BOLL.宽度 = 2.345;
  趋势K线参数设置窗口 dialog(config);
  EXPECT_EQ(dialog.控件().MA控件列表[0].周期->value(), 300);
  EXPECT_EQ(dialog.控件().BOLL.周期->value(), 2);
  EXPECT_EQ(dialog.控件().RSI.超卖线->value(), 99);
  EXPECT_DOUBLE_EQ(dialog.控件().BOLL.宽度->value(), 2.35);
  EXPECT_EQ(dialog.显示的配置().MA均线列表[0].周期, 300);
}

// Restoring defaults changes the widgets only. Escape then rejects the dialog, so no file appears,
// and the configuration passed in still equals the copy taken before.
TEST_F(参数窗口, RestoringDefaultsAndClosingWritesNothingAndLeavesTheCallerAlone) {
  auto config = 获取默认趋势K线参数配置();
  config.主图均线指标 = QStringLiteral("EMA");
  config.EMA均线列表[0].启用 = true;
  const auto before = config;
  趋势K线参数设置窗口 dialog(config);
  点击参数窗口按钮(dialog, QStringLiteral("恢复默认"));
  EXPECT_TRUE(勾选(dialog.控件().BBI.显示));
  EXPECT_FALSE(勾选(dialog.控件().EMA控件列表[0].启用));
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(config, before);
}

TEST_F(参数窗口, AFailedSaveWarnsAndKeepsTheDialogOpen) {
  // The settings path lies below a plain file: it cannot be written.
  const QString blocker = test_runtime::fresh_dir(QStringLiteral("trend_blocked")) + "/file";
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // Takes over from the fixture's variable for the rest of this test.
  ScopedEnv blocked("VELQUA_TREND_KLINE_CONFIG_FILE", blocker + "/trend_kline_settings.json");
  趋势K线参数设置窗口 dialog(获取默认趋势K线参数配置());
  dialog.show();
  QString warning;
  // Must be queued before the click. The warning box runs its own event loop inside the click, so
  // only a timer firing in that loop can read the text and close the box; without it the click
  // would not return.
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box, &dialog);
    for (auto* label : box->findChildren<QLabel*>()) warning += label->text();
    box->close();
  });
  EXPECT_FALSE(点击保存设置(dialog));
  EXPECT_TRUE(warning.contains(QStringLiteral("未能写入设置文件"))) << warning.toStdString();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// A valid colour is stored in lower case. Anything else is refused, and neither the current colour
// nor the style sheet takes up the text. A swatch constructed from such a string starts as
// #000000.
TEST_F(参数窗口, SwatchesTakeOnlyValidColours) {
  颜色选择按钮 swatch(QStringLiteral("#FF0000"));
  EXPECT_EQ(swatch.获取颜色(), QStringLiteral("#ff0000"));
  EXPECT_FALSE(swatch.设置颜色(QStringLiteral("red; image: url(/etc/passwd)")));
  EXPECT_EQ(swatch.获取颜色(), QStringLiteral("#ff0000"));
  EXPECT_FALSE(swatch.styleSheet().contains(QStringLiteral("passwd")));
  颜色选择按钮 bad(QStringLiteral("}QWidget{background:url(x)"));
  EXPECT_EQ(bad.获取颜色(), QStringLiteral("#000000"));
  EXPECT_FALSE(bad.styleSheet().contains(QStringLiteral("url")));
}

TEST_F(参数窗口, TheSwatchOpensThePickerOnlyOnAReleaseInside) {
  // The picker is a replaceable function shared by all swatches. The replacement refers to local
  // variables of this test, so the saved one has to be put back before they go out of scope.
  auto saved = 颜色选择按钮::颜色选择器();
  int opened = 0;
  // A default-constructed QColor is invalid, which stands for the user cancelling the picker.
  QColor answer;
  颜色选择按钮::颜色选择器() = [&](const QColor&, QWidget*) {
    ++opened;
    return answer;
  };
  颜色选择按钮 swatch(QStringLiteral("#112233"));
  const auto release = [&](QPointF at) {
    QMouseEvent event(QEvent::MouseButtonRelease, at, swatch.mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&swatch, &event);
  };
  // This point lies outside the swatch, so the release counts as dragged away and the picker stays
  // closed.
  release(QPointF(60, 10));
  EXPECT_EQ(opened, 0);
  release(QPointF(10, 10));  // cancelled
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(swatch.获取颜色(), QStringLiteral("#112233"));
  answer = QColor(QStringLiteral("#ABCDEF"));
  release(QPointF(10, 10));
  EXPECT_EQ(swatch.获取颜色(), QStringLiteral("#abcdef"));
  颜色选择按钮::颜色选择器() = saved;
}

// A style sheet with a missing image simply shows no mark, so the resource itself is checked as
// well as the reference to it.
TEST_F(参数窗口, TheCheckMarkComesFromAResource) {
  const QString sheet = 生成趋势参数窗口样式();
  EXPECT_TRUE(sheet.contains(QStringLiteral("image: url(:/icons/ui_check_mark.svg)")));
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/ui_check_mark.svg")));
}

}  // namespace
// The step buttons of every number box are wide enough to hit and to show
// their arrows, once the style sheet has given the boxes a border.
TEST_F(参数窗口, NumberBoxStepButtonsAreVisible) {
  趋势K线参数设置窗口 dialog(获取默认趋势K线参数配置());
  dialog.show();
  const auto boxes = dialog.findChildren<QAbstractSpinBox*>();
  // An empty list would let the loop below pass without measuring anything.
  ASSERT_FALSE(boxes.isEmpty());
  for (QAbstractSpinBox* box : boxes) {
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    // The frame takes space from the step buttons, so the option has to carry the box's real
    // setting for the rectangles to match what is drawn.
    option.frame = box->hasFrame();
    for (const auto control : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
      const QRect rect = box->style()->subControlRect(QStyle::CC_SpinBox, &option, control, box);
      EXPECT_GE(rect.width(), 16) << box->objectName().toStdString();
      EXPECT_GE(rect.height(), 10) << box->objectName().toStdString();
    }
  }
}
