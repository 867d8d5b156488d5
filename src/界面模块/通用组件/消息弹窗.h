#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;

// The kinds of styled message box.
enum class 消息类型 { 信息, 警告, 错误, 询问 };
// "information", "warning", "critical", "question".
QString 消息类型文本(消息类型 kind);
// The kind for a type word: "warning", "critical", "question"; "info",
// "information" and any other word (e.g. "success") are information.
消息类型 解析消息类型(const QString& msg_type);

// The themed message box every page and dialog uses instead of the stock one.
// Frameless and modal; Ok, Yes and No are the only buttons it honours, laid
// out in that order on the right.
// moc only reads ASCII class names, hence the English class name.
class StyledMessageBox : public QDialog {
  Q_OBJECT

 public:
  // msg_type: "info"/"information", "warning", "critical", "question"; any
  // other text shows as information. No buttons: the kind's default (Yes/No
  // for "question", else Ok).
  StyledMessageBox(QWidget* parent, const QString& title, const QString& message,
                   const QString& msg_type = QStringLiteral("info"),
                   std::optional<QMessageBox::StandardButtons> buttons = std::nullopt);

  // Ok, Yes or No when a button was clicked; Cancel when the box was closed
  // by its close button or Escape (or is still open).
  QMessageBox::StandardButton 结果() const;

  // The box's height for a message of that many characters.
  static int 计算高度(qsizetype 字符数);

  // One button of the box in the shared style with the three given colours.
  static QPushButton* _创建按钮(const QString& 文本, const QString& 背景色, const QString& 悬停色,
                                const QString& 按下色, QWidget* parent = nullptr);

 private:
  void 记录并关闭(QMessageBox::StandardButton button);

  QMessageBox::StandardButton m_result = QMessageBox::NoButton;
};

// Shows the box modally and waits for it (nested event loop). GUI thread only.
QMessageBox::StandardButton show_styled_message(
    QWidget* parent, const QString& title, const QString& message,
    const QString& msg_type = QStringLiteral("info"),
    std::optional<QMessageBox::StandardButtons> buttons = std::nullopt);
QMessageBox::StandardButton show_styled_message(
    QWidget* parent, const QString& title, const QString& message, 消息类型 kind,
    std::optional<QMessageBox::StandardButtons> buttons = std::nullopt);

using 样式消息框 = StyledMessageBox;
