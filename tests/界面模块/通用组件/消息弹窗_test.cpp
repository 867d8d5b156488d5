/*
 * Drives a styled message box in two ways: built directly, to read its icon, buttons, size and
 * text format, and run modally through show_styled_message, to check which standard button each
 * way of closing it returns. Widgets are found by object name or caption, so the box has to keep
 * those strings.
 */
#include "界面模块/通用组件/消息弹窗.h"
#include "界面模块/主题配置.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The close button is told apart by its object name and left out, so the list holds just the
// answers, in the order findChildren yields them.
QStringList buttonCaptions(const QDialog& box) {
  QStringList captions;
  for (QPushButton* button : box.findChildren<QPushButton*>()) {
    if (button->objectName() != QLatin1StringView("styledMessageClose")) {
      captions << button->text();
    }
  }
  return captions;
}

// Returns null when no button has the caption; the callers below click the result directly, so
// they must name one the box shows.
QPushButton* buttonNamed(QWidget* box, const QString& caption) {
  for (QPushButton* button : box->findChildren<QPushButton*>()) {
    if (button->text() == caption) {
      return button;
    }
  }
  return nullptr;
}

// Runs show_styled_message and acts on the box once it is up.
QMessageBox::StandardButton showAndAct(const QString& type,
                                       std::optional<QMessageBox::StandardButtons> buttons,
                                       const std::function<void(QWidget*)>& act) {
  // Queued before the call below, which blocks until the box closes; the timer fires inside the
  // box's own event loop, once it is the active modal widget. act has to close the box, or the
  // call does not return.
  QTimer::singleShot(0, [act] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    act(box);
  });
  return show_styled_message(nullptr, QStringLiteral("确认"), QStringLiteral("确定要退出吗？"),
                             type, buttons);
}

TEST(StyledMessage, QuestionAnswers) {
  EXPECT_EQ(showAndAct(QStringLiteral("question"), std::nullopt,
                       [](QWidget* box) { buttonNamed(box, QStringLiteral("否"))->click(); }),
            QMessageBox::No);
  EXPECT_EQ(showAndAct(QStringLiteral("question"), std::nullopt,
                       [](QWidget* box) { buttonNamed(box, QStringLiteral("是"))->click(); }),
            QMessageBox::Yes);
  EXPECT_EQ(showAndAct(QStringLiteral("question"), std::nullopt,
                       [](QWidget* box) {
                         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                         // sendEvent delivers at once and does not take ownership, so an event on
                         // the stack will do.
                         QApplication::sendEvent(box, &escape);
                       }),
            QMessageBox::Cancel);
  EXPECT_EQ(
      showAndAct(QStringLiteral("info"), std::nullopt,
                 [](QWidget* box) {
                   box->findChild<QPushButton*>(QStringLiteral("styledMessageClose"))->click();
                 }),
      QMessageBox::Cancel);
  EXPECT_EQ(showAndAct(QStringLiteral("critical"), std::nullopt,
                       [](QWidget* box) { buttonNamed(box, QStringLiteral("确定"))->click(); }),
            QMessageBox::Ok);
}

// nullopt in buttons asks for the defaults of the kind: 是 and 否 for a question, 确定 for the others.
struct KindCase {
  QString type;
  std::optional<QMessageBox::StandardButtons> buttons;
  QString letter;
  QString colour;
  QStringList captions;
};

TEST(StyledMessage, KindsIconsAndButtons) {
  const KindCase cases[] = {
      {"info", std::nullopt, "i", 主题配置::主色, {"确定"}},
      {"information", std::nullopt, "i", 主题配置::主色, {"确定"}},
      {"success", std::nullopt, "i", 主题配置::主色, {"确定"}},
      {"warning", std::nullopt, "!", 主题配置::警告色, {"确定"}},
      {"critical", std::nullopt, "X", 主题配置::错误色, {"确定"}},
      {"question", std::nullopt, "?", 主题配置::强调色, {"是", "否"}},
      {"warning", QMessageBox::No | QMessageBox::Yes, "!", 主题配置::警告色, {"是", "否"}},
      {"info",
       QMessageBox::No | QMessageBox::Ok | QMessageBox::Yes | QMessageBox::Cancel,
       "i",
       主题配置::主色,
       {"确定", "是", "否"}},
      {"info", QMessageBox::Cancel | QMessageBox::Close, "i", 主题配置::主色, {}},
  };
  // Flags carry no order, so No | Yes still shows 是 before 否. Cancel and Close add no answer
  // button, and a box asked for just those two lists none.
  for (const KindCase& c : cases) {
    样式消息框 box(nullptr, QStringLiteral("t"), QStringLiteral("m"), c.type, c.buttons);
    auto* icon = box.findChild<QLabel*>(QStringLiteral("styledMessageIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->text(), c.letter) << c.type.toStdString();
    EXPECT_TRUE(icon->styleSheet().startsWith(QStringLiteral("color: ") + c.colour));
    EXPECT_EQ(buttonCaptions(box), c.captions) << c.type.toStdString();
  }
}

TEST(StyledMessage, HeightGrowsWithMessageLength) {
  // The values fit 176 plus 18 for each full 24 characters, held to 210..320: 48 gives 212, 71
  // still 212 and 191 gives 302, while 47 would give 194 and is raised to 210.
  EXPECT_EQ(样式消息框::计算高度(0), 210);
  EXPECT_EQ(样式消息框::计算高度(47), 210);
  EXPECT_EQ(样式消息框::计算高度(48), 212);
  EXPECT_EQ(样式消息框::计算高度(71), 212);
  EXPECT_EQ(样式消息框::计算高度(72), 230);
  EXPECT_EQ(样式消息框::计算高度(191), 302);
  EXPECT_EQ(样式消息框::计算高度(192), 320);
  EXPECT_EQ(样式消息框::计算高度(5000), 320);
  样式消息框 box(nullptr, QStringLiteral("t"), QString(48, QChar(0x4E2D)));
  EXPECT_EQ(box.height(), 212);
  EXPECT_EQ(box.width(), 460);
}

// A question of several short lines (the update offer) is shown whole: the
// length rule alone made such a box too low and cut off its last lines.
TEST(StyledMessage, ShortLinesAreNotCutOff) {
  const QString text = QStringLiteral(
      "当前版本：1.0.0\n最新版本：9.9.9\n升级类型：可选择升级\n\n"
      "本次升级用于提升软件稳定性和升级体验。\n\n点击“是”后，将打开官方下载页。");
  样式消息框 box(nullptr, QStringLiteral("发现新版本"), text, QStringLiteral("question"));
  box.show();
  // Lets the layout settle first, as the label's final width decides how many lines the text wraps
  // to.
  QApplication::processEvents();
  const QLabel* label = box.findChild<QLabel*>(QStringLiteral("styledMessageText"));
  ASSERT_NE(label, nullptr);
  EXPECT_GE(label->height(), label->heightForWidth(label->width()));
  EXPECT_EQ(box.width(), 460);
}

// A QLabel left to detect the format itself would read such tags as rich text; as plain text they
// appear literally.
TEST(StyledMessage, OutsideTextIsShownAsPlainText) {
  样式消息框 box(nullptr, QStringLiteral("<b>标题</b>"), QStringLiteral("<img src=x>服务器消息"));
  EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("styledMessageText"))->textFormat(),
            Qt::PlainText);
  EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("styledMessageTitle"))->textFormat(),
            Qt::PlainText);
}

// Parsing is many to one: info and success both give 信息. Only the trip from kind to word and back
// is exact.
TEST(StyledMessage, KindWordsAtTheEdge) {
  for (消息类型 kind : {消息类型::信息, 消息类型::警告, 消息类型::错误, 消息类型::询问}) {
    EXPECT_EQ(解析消息类型(消息类型文本(kind)), kind);
  }
  EXPECT_EQ(消息类型文本(消息类型::警告), QStringLiteral("warning"));
  EXPECT_EQ(解析消息类型(QStringLiteral("info")), 消息类型::信息);
  EXPECT_EQ(解析消息类型(QStringLiteral("success")), 消息类型::信息);
}

}  // namespace
