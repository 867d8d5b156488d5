/*
 * Feeds the preparation dialog hand-made state records and reads back its labels, buttons,
 * progress bar and modality, with no download running behind it. Each record goes in through
 * update_state and the dialog keeps showing the last one, so the order of updates inside a test
 * matters. Showing, closing and button clicks are then checked against the state last given.
 */
#include "界面模块/主窗口/数据准备对话框.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(DataPreparationDialog, StateTable) {
  struct Case {
    历史准备阶段 state;
    QString badge, button;
    bool enabled;
    Qt::WindowModality modality;
    QString detail_start;
  };
  // The confirm button is enabled only in the finished and failed rows, and failure alone is
  // non-modal. The failed row must stay last because the title check after the loop reads what it
  // leaves behind.
  const QList<Case> cases = {
      {历史准备阶段::准备中, QStringLiteral("准备中"), QStringLiteral("等待补齐"), false,
       Qt::WindowModal, QStringLiteral("系统正在自动加载历史开奖样本")},
      {历史准备阶段::部分可用, QStringLiteral("样本部分可用"), QStringLiteral("等待补齐"), false,
       Qt::WindowModal, QStringLiteral("波场分分彩当前先加载本地已有30期，目标最近10000期")},
      {历史准备阶段::不足, QStringLiteral("等待样本"), QStringLiteral("等待补齐"), false,
       Qt::WindowModal, QStringLiteral("波场分分彩本地还没有可用开奖记录")},
      {历史准备阶段::已完成, QStringLiteral("引擎已就绪"), QStringLiteral("确认进入"), true,
       Qt::WindowModal, QStringLiteral("波场分分彩历史开奖样本已准备完成")},
      {历史准备阶段::失败, QStringLiteral("准备异常"), QStringLiteral("关闭提示"), true,
       Qt::NonModal, QStringLiteral("波场分分彩历史样本准备未完成")},
  };
  // One dialog serves all rows, so a text left over from the previous state also fails the test.
  DataPreparationDialog dialog;
  for (const Case& c : cases) {
    dialog.update_state(
        {QStringLiteral("波场分分彩"), 30, 10000, 40, QString(), 样本目标口径::固定期数, c.state});
    EXPECT_EQ(dialog.badge_label()->text(), c.badge) << 历史准备阶段文本(c.state).toStdString();
    EXPECT_EQ(dialog.confirm_button()->text(), c.button);
    EXPECT_EQ(dialog.confirm_button()->isEnabled(), c.enabled);
    EXPECT_EQ(dialog.windowModality(), c.modality);
    EXPECT_TRUE(dialog.detail_text()->text().startsWith(c.detail_start))
        << dialog.detail_text()->text().toStdString();
  }
  EXPECT_EQ(dialog.title_label()->text(), QStringLiteral("Velqua AI 分析引擎准备异常"));
  // A non-empty detail replaces the text generated for the state, with its outer spaces trimmed.
  dialog.update_state({QStringLiteral("波场分分彩"), 30, 10000, 40, QStringLiteral("  自定义  "),
                       样本目标口径::固定期数, 历史准备阶段::准备中});
  EXPECT_EQ(dialog.detail_text()->text(), QStringLiteral("自定义"));
}

TEST(DataPreparationDialog, NormalisesInputs) {
  DataPreparationDialog dialog;
  // Out-of-range input is corrected for display: -5 local draws become 0, a target of 0 becomes
  // 10000, 150 percent becomes 100, and an empty name becomes a general label.
  dialog.update_state(
      {QString(), -5, 0, 150, QString(), 样本目标口径::固定期数, 历史准备阶段::准备中});
  EXPECT_EQ(dialog.progress_bar()->value(), 100);
  EXPECT_EQ(dialog.progress_text()->text(), QStringLiteral("历史样本同步进度：100%"));
  EXPECT_EQ(dialog.sample_count_text()->text(), QStringLiteral("本地已有 0 期 / 目标 10000 期"));
  EXPECT_EQ(dialog.lottery_text()->text(), QStringLiteral("当前彩种"));
  EXPECT_EQ(dialog.badge_label()->text(), QStringLiteral("准备中"));
  // With the target left to the server, the 10000 passed here must not appear in the count text.
  dialog.update_state({QStringLiteral("福彩3D"), 800, 10000, 35, QString(),
                       样本目标口径::按服务器提供, 历史准备阶段::部分可用});
  EXPECT_EQ(dialog.sample_count_text()->text(),
            QStringLiteral("本地已有 800 期 / 目标：按服务器实际提供"));
  EXPECT_EQ(dialog.progress_bar()->value(), 35);
}

TEST(DataPreparationDialog, CloseRefusedUntilFinalAndModalityFollowsState) {
  QMainWindow window;
  window.resize(1000, 700);
  window.show();
  DataPreparationDialog dialog(&window);
  dialog.update_state({QStringLiteral("波场分分彩"), 0, 10000, 10, QString(),
                       样本目标口径::固定期数, 历史准备阶段::准备中});
  dialog.show_over_parent();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
  EXPECT_FALSE(dialog.close());  // Alt+F4 during preparation does nothing
  EXPECT_TRUE(dialog.isVisible());
  // The state changes while the dialog is open, so modality has to switch on a visible window,
  // here releasing the parent.
  dialog.update_state({QStringLiteral("波场分分彩"), 0, 10000, 10, QString(),
                       样本目标口径::固定期数, 历史准备阶段::失败});
  EXPECT_TRUE(dialog.isVisible());  // still on screen, the window usable
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Going back to preparing must block the parent again without another show_over_parent.
  dialog.update_state({QStringLiteral("波场分分彩"), 0, 10000, 10, QString(),
                       样本目标口径::固定期数, 历史准备阶段::准备中});
  EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
  dialog.update_state({QStringLiteral("波场分分彩"), 10000, 10000, 100, QString(),
                       样本目标口径::固定期数, 历史准备阶段::已完成});
  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
  // The finished state survives the close, so the reopened dialog can be confirmed without a new
  // update.
  dialog.show_over_parent();
  dialog.confirm_button()->click();
  EXPECT_FALSE(dialog.isVisible());
}

TEST(DataPreparationDialog, ReturnToHallOnlyWhenOffered) {
  DataPreparationDialog dialog;
  int requests = 0;
  QObject::connect(&dialog, &DataPreparationDialog::return_to_hall_requested, [&] { ++requests; });
  dialog.update_state(
      {QStringLiteral("A"), 0, 10000, 0, QString(), 样本目标口径::固定期数, 历史准备阶段::准备中});
  // isHidden is used because isVisible is false for any child of a dialog not yet shown, which
  // would prove nothing.
  EXPECT_TRUE(dialog.return_button()->isHidden());
  dialog.update_state({QStringLiteral("A"), 0, 10000, 0, QString(), 样本目标口径::固定期数,
                       历史准备阶段::不足, 返回大厅选项::阻塞时提供});
  dialog.show_over_parent();
  EXPECT_FALSE(dialog.return_button()->isHidden());
  dialog.return_button()->click();
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(dialog.isVisible());
  // The option is still passed, but a finished preparation blocks nothing, so the button goes
  // away.
  dialog.update_state({QStringLiteral("A"), 0, 10000, 100, QString(), 样本目标口径::固定期数,
                       历史准备阶段::已完成, 返回大厅选项::阻塞时提供});
  EXPECT_TRUE(dialog.return_button()->isHidden());
}

// The 31 px title and a two-line detail do not fit the initial 390 px: the
// dialog grows so no row is squeezed and its text cut off.
TEST(DataPreparationDialog, EveryRowKeepsTheHeightItsTextNeeds) {
  DataPreparationDialog dialog;
  dialog.update_state({QStringLiteral("波场分分彩"), 0, 10000, 0, QString(), 样本目标口径::固定期数,
                       历史准备阶段::不足, 返回大厅选项::阻塞时提供});
  dialog.show();
  // Pending layout and resize events must run first, or the heights read below could be stale.
  QApplication::processEvents();
  for (const QLabel* label :
       {dialog.title_label(), dialog.detail_text(), dialog.sample_count_text()}) {
    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
        << label->objectName().toStdString();
  }
  EXPECT_GE(dialog.width(), 700);
}
