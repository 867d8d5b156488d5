/*
 * Shows a frameless modal message box and reports which button ended it. A type word is parsed
 * into a kind, which picks the icon, its colour and the default buttons. The constructor builds
 * title bar, message and button row from top to bottom, then corrects the height once all content
 * is in place. A button click stores its flag before closing the dialog, and the show functions
 * read that flag after the modal loop returns.
 */
#include "界面模块/通用组件/消息弹窗.h"

#include "界面模块/主题配置.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What a kind decides about the box: the icon's letter and colour, and the buttons used when the
// caller names none.
struct 类型外观 {
  QString 字母;
  QString 颜色;
  QMessageBox::StandardButtons 默认按钮;
};

// Information leaves the switch and shares the last return, which also covers a value outside the
// enum. With no default case, compilers can warn when a new kind is not handled.
类型外观 外观of(消息类型 kind) {
  switch (kind) {
    case 消息类型::警告:
      return {QStringLiteral("!"), 主题配置::警告色, QMessageBox::Ok};
    case 消息类型::错误:
      return {QStringLiteral("X"), 主题配置::错误色, QMessageBox::Ok};
    case 消息类型::询问:
      return {QStringLiteral("?"), 主题配置::强调色, QMessageBox::Yes | QMessageBox::No};
    case 消息类型::信息:
      break;
  }
  return {QStringLiteral("i"), 主题配置::主色, QMessageBox::Ok};
}

}  // namespace

// These words are also what the parser compares against, so changing one changes which type words
// callers can pass.
QString 消息类型文本(消息类型 kind) {
  switch (kind) {
    case 消息类型::警告:
      return QStringLiteral("warning");
    case 消息类型::错误:
      return QStringLiteral("critical");
    case 消息类型::询问:
      return QStringLiteral("question");
    case 消息类型::信息:
      break;
  }
  return QStringLiteral("information");
}

// The comparison is exact and case-sensitive: "Warning" gives information. Information is left out
// of the loop because it is the fallback; a new kind has to be added to this list or its word will
// never be recognised.
消息类型 解析消息类型(const QString& msg_type) {
  for (消息类型 kind : {消息类型::警告, 消息类型::错误, 消息类型::询问}) {
    if (msg_type == 消息类型文本(kind)) {
      return kind;
    }
  }
  return 消息类型::信息;
}

// Every full 24 characters add 18 px to a base of 176, kept within 210 to 320. For 100 characters,
// 100 / 24 is 4, so 176 + 72 = 248. Up to 47 characters the lower limit holds, and from 192 on the
// upper one.
int StyledMessageBox::计算高度(qsizetype 字符数) {
  const qsizetype grown = 176 + (字符数 / 24) * 18;
  return static_cast<int>(std::min<qsizetype>(320, std::max<qsizetype>(210, grown)));
}

// The colours are put into the style sheet as given, for the normal, hover and pressed states in
// that order. Without a parent, the caller owns the button.
QPushButton* StyledMessageBox::_创建按钮(const QString& 文本, const QString& 背景色,
                                         const QString& 悬停色, const QString& 按下色,
                                         QWidget* parent) {
  auto* button = new QPushButton(文本, parent);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      QStringLiteral("QPushButton { background-color: %1; color: white; border: none; "
                     "border-radius: 5px; padding: 8px 16px; font-size: 13px; "
                     "font-weight: bold; min-width: 80px; }\n"
                     "QPushButton:hover { background-color: %2; }\n"
                     "QPushButton:pressed { background-color: %3; }\n")
          .arg(背景色, 悬停色, 按下色));
  return button;
}

StyledMessageBox::StyledMessageBox(QWidget* parent, const QString& title, const QString& message,
                                   const QString& msg_type,
                                   std::optional<QMessageBox::StandardButtons> buttons)
    : QDialog(parent) {
  const 类型外观 look = 外观of(解析消息类型(msg_type));
  // Only an absent value selects the kind's default. A given set is taken literally: one without
  // Ok, Yes or No leaves the button row empty, and the box can then be closed only by its close
  // button, Escape or code.
  const QMessageBox::StandardButtons shown = buttons.value_or(look.默认按钮);

  setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
  setModal(true);
  setWindowTitle(title);
  setObjectName(QStringLiteral("styledMessageBox"));
  setAttribute(Qt::WA_StyledBackground, true);
  // Characters, not UTF-16 units, decide the height.
  const qsizetype chars = message.toUcs4().size();
  // The minimum height equals the lower limit of the height rule, so that rule never asks for less
  // than the dialog allows.
  setMinimumSize(420, 210);
  resize(460, 计算高度(chars));
  // The selector relies on the object name set above; it keeps the border and background on the
  // dialog and off its child widgets.
  setStyleSheet(QStringLiteral("QDialog#styledMessageBox { background-color: %1; "
                               "border: 1px solid %2; border-radius: %3px; "
                               "font-family: '%4'; }")
                    .arg(主题配置::面板色, 主题配置::边框亮色)
                    .arg(主题配置::圆角中)
                    .arg(主题配置::字体族));

  auto* main_layout = new QVBoxLayout(this);
  main_layout->setContentsMargins(18, 16, 18, 16);
  main_layout->setSpacing(14);

  // Title bar.
  auto* title_bar = new QFrame(this);
  title_bar->setObjectName(QStringLiteral("styledMessageTitleBar"));
  title_bar->setStyleSheet(QStringLiteral("QFrame#styledMessageTitleBar { background-color: %1; "
                                          "border: 1px solid %2; border-radius: %3px; }")
                               .arg(主题配置::背景色, 主题配置::边框色)
                               .arg(主题配置::圆角小));
  auto* title_layout = new QHBoxLayout(title_bar);
  title_layout->setContentsMargins(14, 10, 10, 10);
  title_layout->setSpacing(10);
  auto* title_label = new QLabel(title, title_bar);
  title_label->setObjectName(QStringLiteral("styledMessageTitle"));
  title_label->setTextFormat(Qt::PlainText);
  title_label->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 700; "
                                            "background: transparent; border: none;")
                                 .arg(主题配置::文本色));
  auto* close_button = new QPushButton(QStringLiteral("×"), title_bar);
  close_button->setObjectName(QStringLiteral("styledMessageClose"));
  close_button->setFixedSize(28, 28);
  close_button->setCursor(Qt::PointingHandCursor);
  close_button->setStyleSheet(
      QStringLiteral("QPushButton { background: transparent; border: none; color: %1; "
                     "font-size: 16px; font-weight: bold; border-radius: 6px; }\n"
                     "QPushButton:hover { background-color: %2; color: white; }\n"
                     "QPushButton:pressed { background-color: %3; }\n")
          .arg(主题配置::文本色, 主题配置::错误色, 主题配置::错误色深));
  // Closes without storing a button, as Escape does, so the result reads as Cancel.
  connect(close_button, &QPushButton::clicked, this, &QDialog::reject);
  title_layout->addWidget(title_label);
  title_layout->addStretch();
  title_layout->addWidget(close_button);
  main_layout->addWidget(title_bar);

  // Icon and message.
  auto* content = new QHBoxLayout();
  content->setContentsMargins(4, 0, 4, 0);
  content->setSpacing(14);
  auto* icon = new QLabel(look.字母, this);
  icon->setObjectName(QStringLiteral("styledMessageIcon"));
  icon->setFixedSize(34, 34);
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral("color: %1; background-color: %2; border: 1px solid %3; "
                                     "border-radius: 8px; font-size: 20px; font-weight: 800;")
                          .arg(look.颜色, 主题配置::输入框色, 主题配置::边框色));
  // Messages often carry server or worker text: never interpret it as markup.
  auto* text = new QLabel(message, this);
  text->setObjectName(QStringLiteral("styledMessageText"));
  text->setTextFormat(Qt::PlainText);
  // Wrapping makes the label's height depend on its width, which the height correction at the end
  // relies on.
  text->setWordWrap(true);
  text->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-family: '%2'; "
                                     "line-height: 20px; background: transparent;")
                          .arg(主题配置::文本色, 主题配置::字体族));
  content->addWidget(icon, 0, Qt::AlignTop);
  content->addWidget(text, 1);
  // The message row takes all spare height, which keeps the buttons at the bottom edge.
  main_layout->addLayout(content, 1);

  // Buttons, right-aligned, always Ok, Yes, No.
  auto* button_row = new QHBoxLayout();
  button_row->setContentsMargins(0, 0, 0, 0);
  button_row->setSpacing(10);
  button_row->addStretch();
  struct 按钮定义 {
    QMessageBox::StandardButton flag;
    QString caption;
    QString background;
    QString hover;
  };
  // The table fixes the order on screen, whatever order the caller combined the flags in.
  const 按钮定义 order[] = {
      {QMessageBox::Ok, QStringLiteral("确定"), 主题配置::成功色, 主题配置::成功色深},
      {QMessageBox::Yes, QStringLiteral("是"), 主题配置::成功色, 主题配置::成功色深},
      {QMessageBox::No, QStringLiteral("否"), 主题配置::主色深, 主题配置::主色},
  };
  for (const 按钮定义& def : order) {
    // Flags without an entry in the table are never looked up, so asking for Ok and Cancel shows
    // Ok alone.
    if (!shown.testFlag(def.flag)) {
      continue;
    }
    QPushButton* button = _创建按钮(def.caption, def.background, def.hover, 主题配置::面板色, this);
    // The click handler runs long after this local table is gone, so it captures its own copy of
    // the flag rather than the loop's reference.
    const QMessageBox::StandardButton flag = def.flag;
    connect(button, &QPushButton::clicked, this, [this, flag] { 记录并关闭(flag); });
    button_row->addWidget(button);
  }
  main_layout->addLayout(button_row);

  // The length rule cannot see line breaks: a message of several short lines
  // would be cut off, so the box is never lower than its content needs (within
  // the screen).
  ensurePolished();
  // A wrapped message needs more height the narrower it is, so the layout is asked for its height
  // at the current width; the plain minimum serves only when nothing in it wraps.
  int needed = main_layout->hasHeightForWidth() ? main_layout->totalHeightForWidth(width())
                                                : main_layout->totalMinimumSize().height();
  // Without a known screen the needed height is left uncapped.
  if (const QScreen* shown_on = screen()) {
    needed = std::min(needed, shown_on->availableGeometry().height());
  }
  // The box only ever grows here: with 210 px set, a need of 260 resizes it to 260, while a need
  // of 180 changes nothing.
  if (needed > height()) {
    resize(width(), needed);
  }
}

// The button is stored first because accept and reject emit the dialog's signals at once, and a
// handler may read the result. No rejects, so the dialog code is the same for No as for the close
// button; only the stored button tells them apart.
void StyledMessageBox::记录并关闭(QMessageBox::StandardButton button) {
  m_result = button;
  if (button == QMessageBox::No) {
    reject();
  } else {
    accept();
  }
}

// NoButton means that no button was clicked, and callers get Cancel for it.
QMessageBox::StandardButton StyledMessageBox::结果() const {
  return m_result == QMessageBox::NoButton ? QMessageBox::Cancel : m_result;
}

// The box lives on the stack, so its result is read before it is destroyed on return.
QMessageBox::StandardButton show_styled_message(
    QWidget* parent, const QString& title, const QString& message, const QString& msg_type,
    std::optional<QMessageBox::StandardButtons> buttons) {
  样式消息框 box(parent, title, message, msg_type, buttons);
  box.exec();
  return box.结果();
}

// The kind travels as its word and is parsed back by the constructor, so the two conversions must
// stay each other's inverse.
QMessageBox::StandardButton show_styled_message(
    QWidget* parent, const QString& title, const QString& message, 消息类型 kind,
    std::optional<QMessageBox::StandardButtons> buttons) {
  return show_styled_message(parent, title, message, 消息类型文本(kind), buttons);
}
