/*
 * Checks the dialog that asks whether closing the window should hide the program in the tray or
 * end it. Some tests build the dialog directly and look at its cards, while the answer test goes
 * through ask_close_action, which blocks in a modal loop. A timer queued before that call reaches
 * the dialog from inside the loop, and the act it runs has to close the dialog so that the call
 * can return its result.
 */
#include "界面模块/通用组件/close_confirmation_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Matches the whole caption and returns null when no button has it. The cases below click the
// result directly, so their captions must equal the dialog's texts exactly.
QPushButton* button(QWidget* dialog, const QString& caption) {
  for (QPushButton* candidate : dialog->findChildren<QPushButton*>()) {
    if (candidate->text() == caption) {
      return candidate;
    }
  }
  return nullptr;
}

// Runs ask_close_action and acts on the dialog once it is up.
CloseConfirmationResult askAndAct(bool tray,
                                  const std::function<void(CloseConfirmationDialog*)>& act) {
  // The timer must be queued before ask_close_action, because that call returns only once the
  // dialog is closed. The zero delay lets the act run as soon as the modal loop handles events.
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<CloseConfirmationDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    act(dialog);
  });
  return ask_close_action(nullptr, tray);
}

}  // namespace

TEST(CloseConfirmationDialog, TrayAvailablePreselectsHidingWithItsBadge) {
  CloseConfirmationDialog dialog(nullptr, true);
  EXPECT_TRUE(dialog.tray_card()->radio()->isChecked());
  EXPECT_TRUE(dialog.tray_card()->isEnabled());
  EXPECT_EQ(dialog.tray_card()->badge_label()->text(), QStringLiteral("推荐"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("关闭确认"));
  EXPECT_GE(dialog.width(), 560);
  EXPECT_GE(dialog.height(), 410);
  // A fixed minimum alone could still cut off text under a larger font, so the height is also
  // compared with what the layout asks for.
  EXPECT_GE(dialog.height(), dialog.sizeHint().height());
  EXPECT_FALSE(dialog.do_not_prompt_checkbox()->isChecked());
}

TEST(CloseConfirmationDialog, WithoutTrayTheCardIsGreyedAndCannotBeChosen) {
  CloseConfirmationDialog dialog(nullptr, false);
  dialog.show();
  EXPECT_FALSE(dialog.tray_card()->isEnabled());
  EXPECT_EQ(dialog.tray_card()->badge_label()->text(), QStringLiteral("不可用"));
  EXPECT_EQ(dialog.tray_card()->description_label()->text(),
            QStringLiteral("当前系统通知栏不可用，本次无法选择后台运行。"));
  EXPECT_EQ(dialog.tray_card()->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_TRUE(dialog.exit_card()->radio()->isChecked());
  // The exit card is already chosen, so a click on the greyed card must leave the choice as it
  // was.
  QTest::mouseClick(dialog.tray_card(), Qt::LeftButton);
  EXPECT_TRUE(dialog.exit_card()->radio()->isChecked());
}

TEST(CloseConfirmationDialog, ClickOnTheCardTextSelectsItsRadio) {
  CloseConfirmationDialog dialog(nullptr, true);
  dialog.show();
  // The click is sent to the label inside the card, not to the card itself, so the text must not
  // swallow it.
  QTest::mouseClick(dialog.exit_card()->description_label(), Qt::LeftButton);
  EXPECT_TRUE(dialog.exit_card()->radio()->isChecked());
  EXPECT_FALSE(dialog.tray_card()->radio()->isChecked());
  QTest::mouseClick(dialog.tray_card(), Qt::LeftButton);
  EXPECT_TRUE(dialog.tray_card()->radio()->isChecked());
}

TEST(CloseConfirmationDialog, AnswersForEachWayOfLeaving) {
  struct Case {
    const char* name;
    bool tray;
    std::function<void(CloseConfirmationDialog*)> act;
    std::optional<QString> action;
    bool do_not_prompt;
  };
  // The cancelling cases tick the box too. Their expected false shows that the wish not to be
  // asked again counts only together with a confirmed action.
  const auto tick = [](CloseConfirmationDialog* d) {
    d->do_not_prompt_checkbox()->setChecked(true);
  };
  const Case cases[] = {
      {"confirm tray", true, [](CloseConfirmationDialog* d) { button(d, "确认")->click(); },
       CLOSE_ACTION_TRAY, false},
      {"exit, not again", true,
       [&](CloseConfirmationDialog* d) {
         // The card and the box come first, since the confirm click ends the dialog and fixes the
         // answer.
         QTest::mouseClick(d->exit_card(), Qt::LeftButton);
         tick(d);
         button(d, "确认")->click();
       },
       CLOSE_ACTION_EXIT, true},
      {"no tray confirms exit", false,
       [](CloseConfirmationDialog* d) { button(d, "确认")->click(); }, CLOSE_ACTION_EXIT, false},
      {"cancel", true,
       [&](CloseConfirmationDialog* d) {
         tick(d);
         button(d, "取消")->click();
       },
       std::nullopt, false},
      {"close button", true,
       [&](CloseConfirmationDialog* d) {
         tick(d);
         button(d, "×")->click();
       },
       std::nullopt, false},
      {"escape", true,
       [&](CloseConfirmationDialog* d) {
         tick(d);
         QTest::keyClick(d, Qt::Key_Escape);
       },
       std::nullopt, false},
  };
  for (const Case& c : cases) {
    const CloseConfirmationResult result = askAndAct(c.tray, c.act);
    EXPECT_EQ(result.action, c.action) << c.name;
    EXPECT_EQ(result.do_not_prompt, c.do_not_prompt) << c.name;
  }
}

TEST(CloseConfirmationDialog, CheckMarkIsACompiledResource) {
  EXPECT_TRUE(QFile::exists(CHECK_MARK_PATH));
  // A leading colon marks a path in Qt's resource system. The existence check alone would also
  // accept an ordinary file on disk.
  EXPECT_TRUE(CHECK_MARK_PATH.startsWith(QLatin1Char(':')));
}
