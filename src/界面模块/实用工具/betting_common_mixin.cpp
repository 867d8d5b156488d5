/*
 * Supplies what the calculator tabs share: the page frame, the memory of prizes per star, the
 * message boxes and the help dialog. A tab is made in two steps: the first gives the page with its
 * header and an empty splitter, the caller then builds its panels, and the second puts them into
 * the splitter and the splitter into the page. Message boxes and the help dialog go through one
 * replaceable presenter, with the host widget as their parent.
 */
#include "界面模块/实用工具/betting_common_mixin.h"

#include "common/用户提示转换器.h"
#include "数据模块/betting_core.h"
#include "界面模块/主题配置.h"
#include "界面模块/实用工具/betting_help_content.h"
#include "界面模块/通用组件/calculator_format.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace betting_common_mixin {
namespace {

// Input and result side by side while the tab is wide enough for both; in
// a narrower window the result goes below the inputs and has the full width.
class SplitterOrientationFit : public QObject {
 public:
  // The filter is a child of the splitter, so it lives as long as the splitter it turns and needs
  // no other owner.
  SplitterOrientationFit(QWidget* watched, QSplitter* splitter, QWidget* input)
      : QObject(splitter), m_splitter(splitter), m_input(input) {
    watched->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      const int width = static_cast<QWidget*>(watched)->width();
      // With an input panel of minimum width 400 the panels stand side by side from 940 pixels on,
      // and at 939 the result moves below.
      const Qt::Orientation wanted =
          width >= m_input->minimumWidth() + kResultMinimumWidth ? Qt::Horizontal : Qt::Vertical;
      if (wanted != m_splitter->orientation()) {
        m_splitter->setOrientation(wanted);
      }
    }
    // The resize is only observed: the base class returns false, so the watched widget still
    // handles it.
    return QObject::eventFilter(watched, event);
  }

 private:
  static constexpr int kResultMinimumWidth = 540;
  QSplitter* m_splitter;
  QWidget* m_input;
};

QString help_dialog_style() {
  using T = 主题配置;
  // The values go in with one call, by number: %2 colours both the heading and the close button,
  // %5 both the border and the scroll handle. %7 is the background colour again, used as the
  // button's text colour. A new value has to keep these numbers in step.
  return QStringLiteral(
             "QDialog#bettingHelpDialog { background-color: %1; }"
             "QLabel#bettingHelpTitle { color: %2; font-size: 16px; font-weight: bold; }"
             "QPlainTextEdit#bettingHelpText { color: %3; background-color: %4;"
             " border: 1px solid %5; border-radius: %6px; padding: 10px; font-size: 13px; }"
             "QScrollBar:vertical { width: 12px; background: transparent; }"
             "QScrollBar::handle:vertical { background: %5; border-radius: 6px; min-height: 24px; }"
             "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
             "QPushButton#bettingHelpClose { color: %7; background-color: %2; border: none;"
             " border-radius: %6px; padding: 6px 16px; font-weight: bold; }"
             "QPushButton#bettingHelpClose:hover { background-color: %8; }")
      .arg(T::背景色, T::主色浅, T::文本色, T::输入框色, T::边框色, QString::number(T::圆角小),
           T::背景色, T::主色);
}

}  // namespace
}  // namespace betting_common_mixin

using namespace betting_common_mixin;

UtilityBettingCommonMixin::UtilityBettingCommonMixin(QWidget* host, StatusSink status,
                                                     std::optional<QString> strategy_root)
    : m_host(host),
      m_status(std::move(status)),
      m_store(strategy_root),
      m_dialogs(std::make_unique<BettingDialogPresenter>()) {}

UtilityBettingCommonMixin::~UtilityBettingCommonMixin() = default;

void UtilityBettingCommonMixin::update_status(const QString& text) const {
  // Calling an empty std::function would throw, so a host without a status sink is simply not
  // told.
  if (m_status) {
    m_status(text);
  }
}

void UtilityBettingCommonMixin::set_strategy_store_root(const QString& root) {
  m_store = betting_strategy_store::BettingStrategyStore(root);
}

void UtilityBettingCommonMixin::set_dialog_presenter(
    std::unique_ptr<BettingDialogPresenter> presenter) {
  // Null brings back the standard presenter, because the message and help methods use m_dialogs
  // without a check.
  m_dialogs = presenter ? std::move(presenter) : std::make_unique<BettingDialogPresenter>();
}

UtilityBettingCommonMixin::CalculatorTabFrame UtilityBettingCommonMixin::_begin_calculator_tab(
    const QString& title, const QString& help_key, QWidget* parent) {
  const BettingTabFrame frame = calculator_widgets::tool_scroll_page(parent);
  _add_betting_page_header(frame.layout, title, help_key);
  // Made inside the page but not yet in its layout; _finish_calculator_tab adds it there, so each
  // begun tab needs that second call.
  auto* splitter = new QSplitter(Qt::Horizontal, frame.layout->parentWidget());
  splitter->setChildrenCollapsible(false);
  return {frame.page, frame.layout, splitter};
}

void UtilityBettingCommonMixin::_finish_calculator_tab(const CalculatorTabFrame& tab,
                                                       QWidget* input_panel,
                                                       QWidget* result_panel) {
  QSplitter* splitter = tab.splitter;
  // The order matters: it gives the input index 0 and the result index 1, which the stretch
  // factors below refer to. Extra width then goes to the result while the input keeps its own.
  splitter->addWidget(input_panel);
  splitter->addWidget(result_panel);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  // The cast is unchecked, so tab must be a frame from _begin_calculator_tab, whose page is a
  // scroll area. The viewport is watched because its width is what the user sees, whatever width
  // the content asks for.
  new SplitterOrientationFit(static_cast<QScrollArea*>(tab.page)->viewport(), splitter,
                             input_panel);
  tab.layout->addWidget(splitter, 1);
  tab.layout->addStretch(1);
}

// ---- prize memory ----

void UtilityBettingCommonMixin::_sync_bonus_input_for_star(QComboBox* star_combo,
                                                           QDoubleSpinBox* bonus_input) {
  // Call this after the combo has moved to another star, while the box still shows the old star's
  // prize. For example, with last_star 1 and 9.8 typed in, moving to star 2 files 9.8 under 1 and
  // shows the prize of 2; moving back shows 9.8 again.
  if (star_combo == nullptr || bonus_input == nullptr) {
    return;
  }
  auto [entry, created] = m_bonus_memory.try_emplace(star_combo);
  // Connecting only for a new entry keeps repeated calls from piling up connections. The erase is
  // harmless if a reset has already dropped the entry.
  if (created) {
    // A combo that goes away must not hand its memory to a later one at the same address.
    connect(star_combo, &QObject::destroyed, this,
            [this, star_combo] { m_bonus_memory.erase(star_combo); });
  }
  BonusMemory& memory = entry->second;
  // Has to run before setValue below: afterwards the box holds the new star's prize, which would
  // be filed under the old star. When the star has not changed, the lookup finds the value just
  // stored and the box stays as it is.
  memory.prizes[memory.last_star] = calculator_widgets::decimal_from_spin(bonus_input);
  const int star = betting_parameters::star_value(star_combo);
  const auto remembered = memory.prizes.find(star);
  const Decimal prize = remembered != memory.prizes.end()
                            ? remembered->second
                            : betting_core::default_odds_prize_for_star(star);
  {
    // Holds back valueChanged, so the caller has to refresh whatever depends on the prize.
    const QSignalBlocker blocker(bonus_input);
    // The box rounds to its decimals and keeps to its range, and the next call stores what the box
    // then holds, not this exact prize.
    bonus_input->setValue(prize.to_double());
  }
  memory.last_star = star;
}

void UtilityBettingCommonMixin::_reset_bonus_input_for_star(QComboBox* star_combo,
                                                            QDoubleSpinBox* bonus_input) {
  // Forgets the prizes of every star of this combo, not just the current one. A null combo finds
  // no entry.
  m_bonus_memory.erase(star_combo);
  if (star_combo != nullptr) {
    // Without the blocker, a handler of the index change that syncs the prize would run while the
    // box still shows the old one, and store it again.
    const QSignalBlocker blocker(star_combo);
    star_combo->setCurrentIndex(0);
  }
  if (bonus_input != nullptr) {
    const QSignalBlocker blocker(bonus_input);
    // Star 1 goes with index 0 above, so the combo's first entry has to stay star 1.
    bonus_input->setValue(betting_core::default_odds_prize_for_star(1).to_double());
  }
}

bool UtilityBettingCommonMixin::has_bonus_memory(const QComboBox* star_combo) const {
  return m_bonus_memory.contains(star_combo);
}

// ---- messages ----

bool UtilityBettingCommonMixin::_confirm_betting_reset(const QString& calculator_name) {
  const auto answer = _styled_message(
      QStringLiteral("确认重置"),
      calculator_name + QStringLiteral("已有开奖记录，重置后无法恢复。确定清空当前计划吗？"),
      消息类型::询问, QMessageBox::Yes | QMessageBox::No);
  // Any answer other than Yes counts as a refusal.
  return answer == QMessageBox::Yes;
}

QMessageBox::StandardButton UtilityBettingCommonMixin::_show_chinese_message(
    const QString& title, const QString& message, 消息类型 kind,
    std::optional<QMessageBox::StandardButtons> buttons) {
  // Plain messages are made fit for the user here and exceptions in the overload below;
  // _styled_message passes its text on untouched, so raw text should come in through one of these
  // two.
  return _styled_message(title, calculator_format::safe_user_message(message), kind, buttons);
}

QMessageBox::StandardButton UtilityBettingCommonMixin::_show_chinese_message(
    const QString& title, const std::exception& error, 消息类型 kind,
    std::optional<QMessageBox::StandardButtons> buttons) {
  return _styled_message(
      title, 转为用户提示(error, QStringLiteral("当前操作没有完成，请检查输入内容后重试。")), kind,
      buttons);
}

QMessageBox::StandardButton UtilityBettingCommonMixin::_styled_message(
    const QString& title, const QString& text, 消息类型 kind,
    std::optional<QMessageBox::StandardButtons> buttons) {
  return m_dialogs->message(m_host, title, text, kind, buttons);
}

// ---- help ----

QPushButton* UtilityBettingCommonMixin::_create_help_button(const QString& help_key,
                                                            const QString& tooltip,
                                                            QWidget* parent) {
  auto* button = new QPushButton(QStringLiteral("?"), parent);
  button->setObjectName(QStringLiteral("helpIconButton"));
  button->setFixedSize(32, 32);
  button->setToolTip(tooltip);
  button->setCursor(Qt::PointingHandCursor);
  // The key is captured by value because the click comes long after this call, when a reference
  // would no longer be valid.
  connect(button, &QPushButton::clicked, this, [this, help_key] { _show_betting_help(help_key); });
  return button;
}

void UtilityBettingCommonMixin::_add_betting_page_header(QBoxLayout* layout, const QString& title,
                                                         const QString& help_key) {
  auto* row = new QHBoxLayout();
  auto* label = new QLabel(title);
  label->setObjectName(QStringLiteral("resultTitle"));
  // Keeps a title that contains markup characters from being shown as rich text.
  label->setTextFormat(Qt::PlainText);
  row->addWidget(label);
  row->addWidget(
      _create_help_button(help_key, QStringLiteral("查看") + title + QStringLiteral("功能介绍")));
  row->addStretch(1);
  // The label and the button were made without a parent; adding the row to the page's layout gives
  // them one, and with it an owner.
  layout->addLayout(row);
}

QFrame* UtilityBettingCommonMixin::_create_tool_header(const QString& title, const QString& context,
                                                       const std::optional<QString>& help_key) {
  auto [panel, layout] = calculator_widgets::calculator_panel(6);
  auto* row = new QHBoxLayout();
  auto* title_label = new QLabel(title, panel);
  title_label->setObjectName(QStringLiteral("toolTitle"));
  title_label->setTextFormat(Qt::PlainText);
  row->addWidget(title_label);
  // Without a key the header has just its title and context, and no button leads to the help.
  if (help_key) {
    row->addWidget(_create_help_button(
        *help_key, QStringLiteral("查看") + title + QStringLiteral("功能介绍"), panel));
  }
  row->addStretch(1);
  layout->addLayout(row);
  auto* context_label = new QLabel(context, panel);
  context_label->setObjectName(QStringLiteral("toolContext"));
  context_label->setTextFormat(Qt::PlainText);
  context_label->setWordWrap(true);
  layout->addWidget(context_label);
  return panel;
}

void UtilityBettingCommonMixin::_show_betting_help(const QString& help_key) {
  // The dialog lives on the stack and takes its child widgets with it when this method returns, so
  // run_dialog has to keep control until the dialog is finished.
  QDialog dialog(m_host);
  dialog.setObjectName(QStringLiteral("bettingHelpDialog"));
  const QString title = betting_help_content::help_title(help_key);
  dialog.setWindowTitle(title);
  dialog.resize(760, 620);
  // The rules select by object name: the names set here must match those in help_dialog_style, or
  // the widget loses its look without any error.
  dialog.setStyleSheet(help_dialog_style());
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(18, 18, 18, 18);
  layout->setSpacing(12);
  auto* heading = new QLabel(title, &dialog);
  heading->setObjectName(QStringLiteral("bettingHelpTitle"));
  layout->addWidget(heading);
  auto* viewer = new QPlainTextEdit(&dialog);
  viewer->setObjectName(QStringLiteral("bettingHelpText"));
  viewer->setReadOnly(true);
  viewer->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  viewer->setMinimumSize(680, 480);
  viewer->setPlainText(betting_help_content::help_text(help_key));
  layout->addWidget(viewer, 1);
  auto* close = new QPushButton(QStringLiteral("关闭"), &dialog);
  close->setObjectName(QStringLiteral("bettingHelpClose"));
  close->setMinimumWidth(96);
  close->setCursor(Qt::PointingHandCursor);
  connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  m_dialogs->run_dialog(dialog);
}
