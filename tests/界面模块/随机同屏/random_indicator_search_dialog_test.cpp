/*
 * Works two search dialogs through their widgets and signals, with no search behind them. The
 * first turns ticked conditions and a confirm window into a start request; its owner then reports
 * back through set_running, update_progress and set_stopping, which move the dialog between idle,
 * running and stopping. The second hands out a typed pattern with a match rate and has its own
 * title bar, by which it can be dragged.
 */
#include "界面模块/随机同屏/random_indicator_search_dialog.h"

#include "界面模块/随机同屏/随机同屏图形搜索对话框.h"

#include "界面模块/主题配置.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace random_indicator_search_dialog_test {

// Looks a condition up by its label on screen, so the tests need no ids. An unknown label gives an
// empty id.
QString 条件ID(const QString& 名称) {
  for (const IndicatorConditionOption& option : 获取随机同屏指标条件列表()) {
    if (option.label == 名称) return option.id;
  }
  return {};
}

// Each test gets a fresh dialog, so no ticks or running state carry over.
class 指标搜索对话框 : public ::testing::Test {
 protected:
  QCheckBox* box(const QString& name) { return dialog.checkbox(条件ID(name)); }
  QString status() const { return dialog.status_label()->text(); }
  RandomIndicatorSearchDialog dialog;
};

TEST_F(指标搜索对话框, 冲突条件互相取消而取消勾选不动别的) {
  struct Case {
    const char* first;
    const char* then;
  };
  // The crossing pair is run both ways round, since the later tick must win whichever it is.
  const std::vector<Case> cases{
      {"K线阳线", "K线阴线"}, {"K线死叉中线", "K线在中线上面"}, {"K线在中线上面", "K线死叉中线"}};
  for (const Case& c : cases) {
    dialog.clear_selection();
    ASSERT_NE(box(c.first), nullptr) << c.first;
    ASSERT_NE(box(c.then), nullptr) << c.then;
    box(c.first)->setChecked(true);
    box(c.then)->setChecked(true);
    EXPECT_FALSE(box(c.first)->isChecked()) << c.first << " after " << c.then;
    EXPECT_TRUE(box(c.then)->isChecked());
  }
  // The last case left K线死叉中线 ticked, and a change to an unrelated condition must not touch it.
  box("RSI短线偏强")->setChecked(true);
  box("RSI短线偏强")->setChecked(false);
  EXPECT_TRUE(box("K线死叉中线")->isChecked());
}

TEST_F(指标搜索对话框, 单选模式与全选可组合) {
  dialog.single_mode_checkbox()->setChecked(true);
  box("K线阳线")->setChecked(true);
  // In single mode this tick replaces the first one.
  box("RSI短线偏强")->setChecked(true);
  EXPECT_EQ(dialog.selected_condition_ids(), QStringList{条件ID("RSI短线偏强")});

  // Single mode was switched on above, yet twelve ticks must stand together after this call.
  dialog.select_all_compatible();
  QStringList expected;
  for (const char* name :
       {"K线阳线", "K线在中线上面", "K线在MA主线上方", "K线在EMA主线上方", "K线在BOLL中轨上方",
        "MACD快线在慢线上面", "KDJ的K值在D值上方", "RSI短线偏强", "CCI在0轴上方", "+DI高于-DI",
        "BIAS正乖离", "SAR在K线下方"}) {
    // The order counts as well, because whole lists are compared.
    expected << 条件ID(name);
  }
  EXPECT_EQ(dialog.selected_condition_ids(), expected);
  EXPECT_EQ(status(), "已全选可组合条件；条件越多，搜索越严格。  已选 12 项，确认窗口 1 根");
  // 35 is cut to the upper limit of 20, and the new summary drops the message that stood in front
  // of it.
  dialog.period_count_spinbox()->setValue(35);
  EXPECT_EQ(dialog.period_count_spinbox()->value(), 20);
  EXPECT_EQ(status(), "已选 12 项，确认窗口 20 根");
  dialog.clear_selection();
  EXPECT_EQ(status(), "已清空指标条件  已选 0 项，确认窗口 20 根");
}

TEST_F(指标搜索对话框, 开始停止与运行状态) {
  QSignalSpy start(&dialog, &RandomIndicatorSearchDialog::start_requested);
  QSignalSpy stop(&dialog, &RandomIndicatorSearchDialog::stop_requested);
  // With nothing ticked, the click must end in a message and send no request.
  dialog.start_button()->click();
  EXPECT_EQ(start.count(), 0);
  EXPECT_EQ(status(), "请至少勾选一个指标条件。");
  box("K线阳线")->setChecked(true);
  dialog.period_count_spinbox()->setValue(3);
  dialog.start_button()->click();
  ASSERT_EQ(start.count(), 1);
  // The request carries the condition ids first and the confirm window second.
  EXPECT_EQ(start[0][0].toStringList(), QStringList{条件ID("K线阳线")});
  EXPECT_EQ(start[0][1].toInt(), 3);

  dialog.set_running(true, "搜索中");
  EXPECT_FALSE(dialog.start_button()->isEnabled());
  EXPECT_FALSE(box("K线阳线")->isEnabled());
  EXPECT_FALSE(dialog.period_count_spinbox()->isEnabled());
  EXPECT_TRUE(dialog.stop_button()->isEnabled());
  EXPECT_TRUE(dialog.close_button()->isEnabled());
  // The dialog has not been shown yet, so isVisible would be false for its children in any case;
  // isHidden reports the frame's own state.
  EXPECT_FALSE(dialog.progress_frame()->isHidden());
  EXPECT_EQ(status(), "搜索中");

  // Close is refused while running.
  dialog.show();
  dialog.close_button()->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(status(), "指标搜索正在运行，如需退出请先停止搜索。");

  RandomIndicatorProgress progress;
  progress.已找到 = 3;
  progress.目标数量 = 10;
  progress.尝试次数 = 42;
  progress.当前位置 = "万位";
  // The detail text shows 72, because the score is rounded to a whole number.
  progress.最高强度评分 = 71.6;
  progress.连续满足期数 = 3;
  progress.K线聚合期数 = 5;
  progress.条件摘要 = "K线阳线";
  dialog.update_progress(progress);
  EXPECT_EQ(dialog.progress_detail()->text(),
            "已找到 3 / 10 组，已尝试 42 "
            "次，当前位置：万位，最高强度：72分，确认窗口：3根，K线：5期合成\n"
            "条件：K线阳线");
  EXPECT_EQ(status(), "正在按当前5期K线口径匹配：状态连续3根，事件在最近3根内出现。");
  // With only 已找到 set, the target, position, strength, confirm window and condition line are left
  // out, while 0 tries and 单期 still appear.
  RandomIndicatorProgress bare;
  bare.已找到 = 2;
  dialog.update_progress(bare);
  EXPECT_EQ(dialog.progress_detail()->text(), "已找到 2 组，已尝试 0 次，K线：单期");

  // The click sends the request; showing the stopping state is a separate call by the owner.
  dialog.stop_button()->click();
  EXPECT_EQ(stop.count(), 1);
  dialog.set_stopping();
  EXPECT_FALSE(dialog.stop_button()->isEnabled());
  EXPECT_EQ(dialog.stop_button()->text(), "停止中...");
  EXPECT_EQ(dialog.progress_title()->text(), "正在停止");
  // A report that arrives after the stop must not turn the title back.
  dialog.update_progress(progress);
  EXPECT_EQ(dialog.progress_title()->text(), "正在停止");

  dialog.set_running(false, "完成");
  EXPECT_TRUE(dialog.start_button()->isEnabled());
  EXPECT_FALSE(dialog.stop_button()->isEnabled());
  EXPECT_EQ(dialog.stop_button()->text(), "停止搜索");
  EXPECT_TRUE(dialog.progress_frame()->isHidden());
  // Once idle, the button that was refused above closes the dialog, and it must report this once.
  QSignalSpy finished(&dialog, &QDialog::finished);
  dialog.close_button()->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(finished.count(), 1);
}

TEST(图形搜索对话框, 快捷输入范围和原样返回) {
  RandomPatternSearchDialog dialog;
  EXPECT_EQ(dialog.pattern_edit()->toPlainText(), QString(20, '0'));
  dialog.quick_count_input()->setValue(120);
  dialog.fill_zero_pattern();
  EXPECT_EQ(dialog.pattern_edit()->toPlainText(), QString(120, '0'));
  // The rate is held between 50 and 100: 10 becomes 50, and the 130 set below comes back as 100.
  dialog.match_rate_input()->setValue(10);
  EXPECT_EQ(dialog.match_rate_input()->value(), 50);
  dialog.match_rate_input()->setValue(130);
  // The comma, the spaces and the stray x come back untouched, so whoever reads the settings has
  // to parse them.
  dialog.pattern_edit()->setPlainText("1, 1 0x");
  const 图形搜索设置 settings = dialog.get_settings();
  EXPECT_EQ(settings.pattern, "1, 1 0x");
  EXPECT_EQ(settings.match_rate, 100);
}

// Over a window styled as the main window, at both window sizes: the box has
// no window-manager frame (the program's own title line with "×" instead),
// lies inside the window, its "×" shows whole and closes it as 取消 does,
// and a drag on the box moves it.
TEST(图形搜索对话框, 自带标题栏而无窗口管理器边框) {
  for (const QSize size : {QSize(1000, 700), QSize(1280, 800)}) {
    SCOPED_TRACE(size.width());
    QWidget window;
    window.setStyleSheet(主题配置::全局样式());
    window.resize(size);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Declared after its parent, so it is destroyed first. In the other order the parent would try
    // to delete a child that lives on the stack.
    RandomPatternSearchDialog dialog(&window);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(dialog.windowType(), Qt::Dialog);
    QSignalSpy finished(&dialog, &QDialog::finished);
    // open returns at once, while exec would block here until the dialog closed.
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents();
    EXPECT_TRUE(dialog.title_label()->isVisible());
    EXPECT_EQ(dialog.title_label()->text(), "图形搜索");
    EXPECT_GE(dialog.width(), 430);
    EXPECT_LE(dialog.height(), size.height());
    QPushButton* close = dialog.close_button();
    EXPECT_TRUE(close->isVisible());
    // A content area narrower than the text would cut the sign off.
    EXPECT_GE(close->contentsRect().width(), close->fontMetrics().horizontalAdvance(close->text()));

    const QPoint before = dialog.pos();
    // A point just inside the title, given in the dialog's own coordinates because the mouse
    // events go to the dialog.
    const QPoint grip = dialog.title_label()->mapTo(&dialog, QPoint(4, 4));
    QTest::mousePress(&dialog, Qt::LeftButton, {}, grip);
    // As Qt reports a drag, no button changes during the move but the left one is held. The local
    // and the global position both shift by 30 and 20.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(30, 20)),
                     QPointF(dialog.mapToGlobal(grip + QPoint(30, 20))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, grip + QPoint(30, 20));
    EXPECT_EQ(dialog.pos(), before + QPoint(30, 20));

    close->click();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Rejected);
  }
}

}  // namespace random_indicator_search_dialog_test
