/*
 * Builds and runs the modal question that decides whether closing the main window hides it to the
 * tray or ends the program. ask_close_action() constructs the dialog, blocks in exec() and then
 * reads result_data(). Two cards present the options, but the choice itself lives in their radio
 * buttons, which share one exclusive group. Confirming turns the checked radio button into a
 * stored action just before accept(), and result_data() hands that action out only for an accepted
 * dialog. Each card rebuilds its style sheet from the palette constants when its state changes.
 */
#include "界面模块/通用组件/close_confirmation_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace close_dialog_palette;

// The radio button holds the card's checked state. The clicked signal is forwarded to
// QRadioButton::click(), which respects the button group, and toggled restyles the card whether
// the change came from the mouse, the keyboard or setChecked().
CloseOptionCard::CloseOptionCard(const QString& title, const QString& description,
                                 const QString& badge, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("closeOptionCard"));
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(92);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 13, 16, 13);
  row->setSpacing(12);
  m_radio = new QRadioButton(this);
  row->addWidget(m_radio, 0, Qt::AlignVCenter);
  auto* column = new QVBoxLayout;
  column->setSpacing(5);
  auto* title_row = new QHBoxLayout;
  title_row->setSpacing(8);
  m_title_label = new QLabel(title, this);
  m_title_label->setObjectName(QStringLiteral("optionTitle"));
  m_title_label->setTextFormat(Qt::PlainText);
  m_badge_label = new QLabel(badge, this);
  m_badge_label->setObjectName(QStringLiteral("optionBadge"));
  m_badge_label->setAlignment(Qt::AlignCenter);
  m_badge_label->setMinimumSize(58, 22);
  title_row->addWidget(m_title_label);
  title_row->addWidget(m_badge_label);
  title_row->addStretch();
  m_description_label = new QLabel(description, this);
  m_description_label->setObjectName(QStringLiteral("optionDescription"));
  m_description_label->setWordWrap(true);
  column->addLayout(title_row);
  column->addWidget(m_description_label);
  row->addLayout(column, 1);
  connect(this, &CloseOptionCard::clicked, m_radio, &QRadioButton::click);
  connect(m_radio, &QRadioButton::toggled, this, [this] { _refresh_style(); });
  // Nothing has toggled yet, so the initial look has to be applied by hand.
  _refresh_style();
}

// Disabling the card also disables its radio button, since child widgets follow their parent. That
// emits no toggled signal, so the restyle has to be called here.
void CloseOptionCard::set_available(bool available) {
  setEnabled(available);
  setCursor(available ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
  _refresh_style();
}

// The labels let mouse events through to the card, so a click on the text ends up here, while the
// radio button handles its own clicks. Other mouse buttons go to the base class.
void CloseOptionCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled()) {
    Q_EMIT clicked();
    event->accept();
    return;
  }
  QFrame::mouseReleaseEvent(event);
}

// Disabled wins over checked: a disabled card keeps the plain border even if its radio button is
// checked. Only an enabled, checked card gets ACCENT_COLOR and CARD_SELECTED_COLOR.
void CloseOptionCard::_refresh_style() {
  QString border = BORDER_COLOR;
  QString background = CARD_COLOR;
  QString title = TEXT_COLOR;
  if (!isEnabled()) {
    background = CARD_DISABLED_COLOR;
    title = SECONDARY_TEXT_COLOR;
  } else if (m_radio != nullptr && m_radio->isChecked()) {
    border = ACCENT_COLOR;
    background = CARD_SELECTED_COLOR;
  }
  // The first arg() call takes nine strings and fills %1 to %9. Qt reads %10 and %11 as two-digit
  // markers and leaves them for the second call, so marker numbers and argument order must be
  // changed together.
  setStyleSheet(
      QStringLiteral(
          "QFrame#closeOptionCard { border: 1px solid %1; background: %2; border-radius: 9px; }"
          "QFrame#closeOptionCard:hover { border-color: %3; }"
          "QLabel#optionTitle { color: %4; font-size: 14px; font-weight: 700;"
          " background: transparent; border: none; }"
          "QLabel#optionDescription { color: %5; font-size: 12px; background: transparent;"
          " border: none; }"
          "QLabel#optionBadge { color: %3; background: %6; border: 1px solid %7;"
          " border-radius: 10px; padding: 0px 7px; font-size: 11px; font-weight: 700; }"
          "QRadioButton { background: transparent; }"
          "QRadioButton::indicator { width: 14px; height: 14px; border-radius: 8px;"
          " border: 1px solid %8; background: %9; }"
          "QRadioButton::indicator:checked { border: 2px solid #7fd6ff; background: %9;"
          " image: url(%10); }"
          "QRadioButton::indicator:disabled { border: 1px solid %7; background: %11; }")
          .arg(border, background, ACCENT_HOVER_COLOR, title, SECONDARY_TEXT_COLOR, BADGE_COLOR,
               BORDER_COLOR, BORDER_BRIGHT_COLOR, CARD_COLOR)
          .arg(CHECK_MARK_PATH, CARD_DISABLED_COLOR));
}

CloseConfirmationDialog::CloseConfirmationDialog(QWidget* parent, bool tray_available_)
    : QDialog(parent), m_tray_available(tray_available_) {
  setWindowTitle(QStringLiteral("关闭确认"));
  // Without a system frame there is no title bar, so the dialog supplies its own × button. The
  // translucent background lets the area around the rounded corners and the shadow show what lies
  // behind.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setModal(true);
  // The widgets must exist before the sizes are set, because both size hints are computed from
  // them. A sizeHint() of 600 × 400, for example, gives an opening size of 600 × 410.
  _build_ui();
  // Wider fonts than the panel was drawn for must not squeeze the cards.
  setMinimumSize(QSize(540, 390).expandedTo(minimumSizeHint()));
  resize(QSize(560, 410).expandedTo(sizeHint()));
}

void CloseConfirmationDialog::_build_ui() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(18, 18, 18, 18);
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("closeDialogPanel"));
  auto* shadow = new QGraphicsDropShadowEffect(panel);
  shadow->setBlurRadius(32);
  shadow->setOffset(0, 10);
  shadow->setColor(Qt::black);
  panel->setGraphicsEffect(shadow);
  root->addWidget(panel);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(24, 20, 24, 22);
  layout->setSpacing(16);

  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  auto* badge = new QLabel(QStringLiteral("Velqua AI"), panel);
  badge->setObjectName(QStringLiteral("brandBadge"));
  badge->setFixedSize(76, 28);
  badge->setAlignment(Qt::AlignCenter);
  auto* close_button = new QPushButton(QStringLiteral("×"), panel);
  close_button->setObjectName(QStringLiteral("dialogCloseButton"));
  close_button->setFixedSize(30, 30);
  close_button->setToolTip(QStringLiteral("取消关闭"));
  connect(close_button, &QPushButton::clicked, this, &QDialog::reject);
  header->addWidget(badge);
  header->addStretch();
  header->addWidget(close_button);
  layout->addLayout(header);

  auto* title = new QLabel(QStringLiteral("关闭Velqua AI 数字分析系统？"), panel);
  title->setObjectName(QStringLiteral("dialogTitle"));
  auto* subtitle = new QLabel(
      QStringLiteral("请选择本次关闭方式。只有彻底退出时，软件才会停止后台任务。"), panel);
  subtitle->setObjectName(QStringLiteral("dialogSubtitle"));
  subtitle->setWordWrap(true);
  layout->addWidget(title);
  layout->addWidget(subtitle);

  m_tray_card = new CloseOptionCard(
      QStringLiteral("隐藏到系统托盘"),
      m_tray_available
          ? QStringLiteral("窗口会隐藏，开奖同步等后台任务继续运行；双击通知栏图标即可恢复。")
          : QStringLiteral("当前系统通知栏不可用，本次无法选择后台运行。"),
      m_tray_available ? QStringLiteral("推荐") : QStringLiteral("不可用"), panel);
  m_exit_card =
      new CloseOptionCard(QStringLiteral("退出程序"),
                          QStringLiteral("安全结束后台任务并完全退出软件，下次使用需要重新启动。"),
                          QStringLiteral("彻底退出"), panel);
  // Qt makes radio buttons exclusive by themselves only among siblings. These two have different
  // cards as parents, so without the group both could be checked at once.
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  group->addButton(m_tray_card->radio());
  group->addButton(m_exit_card->radio());
  m_tray_card->set_available(m_tray_available);
  (m_tray_available ? m_tray_card : m_exit_card)->radio()->setChecked(true);
  layout->addWidget(m_tray_card);
  layout->addWidget(m_exit_card);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 4, 0, 0);
  buttons->setSpacing(10);
  m_do_not_prompt_checkbox = new QCheckBox(QStringLiteral("不再提示"), panel);
  m_do_not_prompt_checkbox->setObjectName(QStringLiteral("doNotPromptCheckBox"));
  m_do_not_prompt_checkbox->setToolTip(
      QStringLiteral("勾选后，以后点击关闭按钮将直接执行本次选择。"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), panel);
  cancel->setObjectName(QStringLiteral("secondaryButton"));
  cancel->setMinimumSize(92, 36);
  auto* confirm = new QPushButton(QStringLiteral("确认"), panel);
  confirm->setObjectName(QStringLiteral("primaryButton"));
  confirm->setMinimumSize(104, 36);
  // Enter presses this button unless another auto-default push button has the focus.
  confirm->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(confirm, &QPushButton::clicked, this, [this] { _confirm(); });
  buttons->addWidget(m_do_not_prompt_checkbox);
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(confirm);
  layout->addLayout(buttons);
  panel->setStyleSheet(_dialog_style());
}

// Exit is the fallback for everything but a checked tray card with a tray present. The action is
// set before accept(), because accept() ends exec() and the caller reads the result next.
void CloseConfirmationDialog::_confirm() {
  m_selected_action =
      m_tray_card->radio()->isChecked() && m_tray_available ? CLOSE_ACTION_TRAY : CLOSE_ACTION_EXIT;
  accept();
}

// A cancelled dialog gives an empty action and do_not_prompt false, even if the box was ticked, so
// the caller gets no preference from a cancelled question.
CloseConfirmationResult CloseConfirmationDialog::result_data() const {
  if (result() != QDialog::Accepted || !m_selected_action) {
    return {};
  }
  return {m_selected_action, m_do_not_prompt_checkbox->isChecked()};
}

// Centres the dialog on the parent's top-level window, frame included. With that centre at (500,
// 400) and a dialog of 560 × 410, the top left corner goes to (220, 195). Without a parent the
// position is left alone.
void CloseConfirmationDialog::showEvent(QShowEvent* event) {
  if (QWidget* owner = parentWidget()) {
    const QRect frame = owner->window()->frameGeometry();
    move(frame.center() - QPoint(width() / 2, height() / 2));
  }
  QDialog::showEvent(event);
}

// The sheet is three templates, each filled before they are joined, so marker numbers start again
// at %1 in each and no arg() call needs more than nine strings. The selectors must match the
// object names set in _build_ui().
QString CloseConfirmationDialog::_dialog_style() {
  return QStringLiteral(
             "QFrame#closeDialogPanel { background: %1; border: 1px solid %2; border-radius: 14px;"
             " font-family: '%3'; }"
             "QLabel#brandBadge { color: %4; background: %5; border: 1px solid %6;"
             " border-radius: 7px; font-size: 12px; font-weight: 800; }"
             "QPushButton#dialogCloseButton { color: %7; background: transparent; border: none;"
             " border-radius: 7px; font-size: 18px; font-weight: 700; padding: 0px; }"
             "QPushButton#dialogCloseButton:hover { color: white; background: %8; }"
             "QLabel#dialogTitle { color: %4; font-size: 21px; font-weight: 800;"
             " background: transparent; }"
             "QLabel#dialogSubtitle { color: %7; font-size: 13px; background: transparent; }")
             .arg(PANEL_COLOR, BORDER_BRIGHT_COLOR, FONT_FAMILY, TEXT_COLOR, BADGE_COLOR,
                  BORDER_COLOR, SECONDARY_TEXT_COLOR, ERROR_COLOR) +
         QStringLiteral(
             "QCheckBox#doNotPromptCheckBox { color: %1; font-size: 12px; spacing: 5px;"
             " background: transparent; }"
             "QCheckBox#doNotPromptCheckBox:hover, QCheckBox#doNotPromptCheckBox:checked {"
             " color: %2; }"
             "QCheckBox#doNotPromptCheckBox::indicator { width: 14px; height: 14px;"
             " border-radius: 3px; border: 1px solid #3b789a; background: #0a1b2c; }"
             "QCheckBox#doNotPromptCheckBox::indicator:checked { border: 2px solid #7fd6ff;"
             " background: #16334d; image: url(%3); }")
             .arg(SECONDARY_TEXT_COLOR, TEXT_COLOR, CHECK_MARK_PATH) +
         QStringLiteral(
             "QPushButton#primaryButton { color: %1; background: %2; border: 1px solid %3;"
             " border-radius: 7px; font-size: 13px; font-weight: 800; padding: 7px 18px; }"
             "QPushButton#primaryButton:hover { color: white; background: %4;"
             " border-color: #858c96; }"
             "QPushButton#secondaryButton { color: %5; background: %6; border: 1px solid %7;"
             " border-radius: 7px; font-size: 13px; font-weight: 700; padding: 7px 18px; }"
             "QPushButton#secondaryButton:hover { color: %1; background: %8; border-color: %3; }")
             .arg(TEXT_COLOR, PRIMARY_BUTTON_COLOR, BORDER_BRIGHT_COLOR, PRIMARY_BUTTON_HOVER_COLOR,
                  SECONDARY_TEXT_COLOR, SECONDARY_BUTTON_COLOR, BORDER_COLOR,
                  SECONDARY_BUTTON_HOVER_COLOR);
}

// The dialog lives on the stack, so its result is returned by value before it is destroyed.
CloseConfirmationResult ask_close_action(QWidget* parent, bool tray_available) {
  CloseConfirmationDialog dialog(parent, tray_available);
  dialog.exec();
  return dialog.result_data();
}
