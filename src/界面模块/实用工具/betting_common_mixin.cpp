#include "界面模块/实用工具/betting_common_mixin.h"

#include "common/utf8.h"
#include "common/用户提示转换器.h"
#include "数据模块/betting_core.h"
#include "界面模块/主题配置.h"
#include "界面模块/实用工具/betting_help_content.h"
#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/实用工具/utility_tool_vocabulary.h"
#include "界面模块/通用组件/form_widgets.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "界面模块/通用组件/wrapped_height_label.h"
#include "界面模块/通用组件/数字分析组件.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace betting_common_mixin {
namespace {

// A summary card's value: always one line. When the card is narrower than
// the text, the font steps down until it fits, so an amount never leaves its
// unit on a line of its own; the layout only asks for a short width.
class OneLineValueLabel : public QLabel {
 public:
  using QLabel::QLabel;

  QSize minimumSizeHint() const override {
    const QSize size = QLabel::minimumSizeHint();
    return {std::min(size.width(), fontMetrics().horizontalAdvance(QStringLiteral("0000.0 元"))),
            size.height()};
  }

  // The font the text is drawn in at the current width.
  QFont fitted_font() const {
    QFont fitted = font();
    const int available = contentsRect().width();
    for (int step = 0; step < 12 && QFontMetrics(fitted).horizontalAdvance(text()) > available;
         ++step) {
      if (fitted.pixelSize() > 0) {
        fitted.setPixelSize(fitted.pixelSize() - 1);
      } else {
        fitted.setPointSizeF(fitted.pointSizeF() * 0.92);
      }
    }
    return fitted;
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    const QFont fitted = fitted_font();
    painter.setFont(fitted);
    const QRect area = contentsRect();
    const QString shown = QFontMetrics(fitted).elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(),
                          shown, foregroundRole());
  }
};

const Decimal& grid_quantum() {
  static const Decimal value = Decimal::parse("0.001");
  return value;
}

// Enough digits for `value` quantised to `places` decimals, never below the
// default 28.
DecimalContext wide_context(const Decimal& value, int places, DecimalRounding rounding) {
  const std::int64_t needed = std::max<std::int64_t>(value.adjusted(), 0) + places + 2;
  return DecimalContext(std::max<std::int64_t>(28, needed), rounding);
}

Decimal quantize_places(const Decimal& value, int places, DecimalRounding rounding) {
  DecimalContext context = wide_context(value, places, rounding);
  const Decimal quantum =
      Decimal::parse(places == 0 ? std::string("1") : "1E-" + std::to_string(places));
  return context.quantize(value, quantum, rounding);
}

QLabel* fixed_label(const QString& text, int width, Qt::Alignment alignment, QWidget* parent) {
  auto* label = form_widgets::small_label(text, parent);
  label->setFixedWidth(width);
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

QString help_dialog_style() {
  using T = 主题配置;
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

QMessageBox::StandardButton BettingDialogPresenter::message(
    QWidget* parent, const QString& title, const QString& text, 消息类型 kind,
    std::optional<QMessageBox::StandardButtons> buttons) {
  return show_styled_message(parent, title, text, kind, buttons);
}

std::optional<QString> BettingDialogPresenter::text_input(QWidget* parent, const QString& title,
                                                          const QString& prompt,
                                                          const QString& text) {
  bool accepted = false;
  const QString answer =
      QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, text, &accepted);
  if (!accepted) {
    return std::nullopt;
  }
  return answer;
}

void BettingDialogPresenter::run_dialog(QDialog& dialog) { dialog.exec(); }

QString betting_risk_state_text(BettingRiskState state) {
  switch (state) {
    case BettingRiskState::safe:
      return QStringLiteral("safe");
    case BettingRiskState::warning:
      return QStringLiteral("warning");
    case BettingRiskState::danger:
      return QStringLiteral("danger");
    case BettingRiskState::neutral:
      break;
  }
  return QStringLiteral("neutral");
}

UtilityBettingCommonMixin::UtilityBettingCommonMixin(QWidget* host, StatusSink status,
                                                     std::optional<QString> strategy_root)
    : m_host(host),
      m_status(std::move(status)),
      m_store(strategy_root),
      m_dialogs(std::make_unique<BettingDialogPresenter>()) {}

UtilityBettingCommonMixin::~UtilityBettingCommonMixin() = default;

void UtilityBettingCommonMixin::update_status(const QString& text) const {
  if (m_status) {
    m_status(text);
  }
}

void UtilityBettingCommonMixin::set_strategy_store_root(const QString& root) {
  m_store = betting_strategy_store::BettingStrategyStore(root);
}

void UtilityBettingCommonMixin::set_dialog_presenter(
    std::unique_ptr<BettingDialogPresenter> presenter) {
  m_dialogs = presenter ? std::move(presenter) : std::make_unique<BettingDialogPresenter>();
}

// ---- control factories ----

QComboBox* UtilityBettingCommonMixin::_star_combo(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  for (const auto& option : 实用工具词汇::STAR_COMBO_OPTIONS) {
    combo->addItem(utf8::to_qstring(option.text), option.stars);
  }
  combo->setCurrentIndex(0);
  return combo;
}

QComboBox* UtilityBettingCommonMixin::_stake_combo(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  for (const auto& option : 实用工具词汇::STAKE_OPTIONS) {
    combo->addItem(utf8::to_qstring(option.text));
  }
  combo->setCurrentIndex(0);
  return combo;
}

int UtilityBettingCommonMixin::_star_combo_value(const QComboBox* combo) {
  if (combo == nullptr) {
    return 1;
  }
  bool ok = false;
  const int data = combo->currentData().toInt(&ok);
  if (ok) {
    return std::clamp(data, 1, 5);
  }
  const QString text = combo->currentText().trimmed();
  if (const auto value = 实用工具词汇::star_text_to_value(text.toStdString())) {
    return *value;
  }
  QString digits = text;
  digits.remove(QStringLiteral("星"));
  const int parsed = digits.trimmed().toInt(&ok);
  return ok ? std::clamp(parsed, 1, 5) : 1;
}

Decimal UtilityBettingCommonMixin::_stake_amount_from_combo(const QComboBox* combo) {
  const QString name = combo != nullptr ? combo->currentText() : QString();
  return Decimal::parse(std::string(实用工具词汇::unit_stake(name.trimmed().toStdString())));
}

QSpinBox* UtilityBettingCommonMixin::_wide_spin(int minimum, int maximum, int value,
                                                QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(minimum, maximum);
  spin->setValue(value);
  spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  spin->setAlignment(Qt::AlignCenter);
  spin->setFixedWidth(96);
  return spin;
}

QDoubleSpinBox* UtilityBettingCommonMixin::_money_spin(double minimum, double maximum, double value,
                                                       QWidget* parent) {
  auto* spin = new QDoubleSpinBox(parent);
  spin->setDecimals(3);
  spin->setRange(minimum, maximum);
  spin->setSingleStep(0.1);
  spin->setValue(value);
  spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  spin->setAlignment(Qt::AlignCenter);
  spin->setFixedWidth(96);
  return spin;
}

QDoubleSpinBox* UtilityBettingCommonMixin::_percent_spin(double value, QWidget* parent) {
  auto* spin = new QDoubleSpinBox(parent);
  spin->setDecimals(2);
  spin->setRange(0.01, 100.0);
  spin->setSingleStep(1.0);
  spin->setValue(value);
  spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  spin->setAlignment(Qt::AlignCenter);
  spin->setFixedWidth(96);
  return spin;
}

QLineEdit* UtilityBettingCommonMixin::_readonly_calculator_output(QWidget* parent) {
  auto* output = new QLineEdit(QStringLiteral("-"), parent);
  output->setReadOnly(true);
  output->setAlignment(Qt::AlignCenter);
  return output;
}

BettingTabFrame UtilityBettingCommonMixin::_tool_scroll_page() {
  auto* scroll = new QScrollArea();
  scroll->setObjectName(QStringLiteral("toolScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget(scroll);
  content->setObjectName(QStringLiteral("toolScrollContent"));
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(10);
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  scroll->setWidget(content);
  return {scroll, layout};
}

QHBoxLayout* UtilityBettingCommonMixin::_create_form_row(const QString& label, QWidget* editor,
                                                         const QString& suffix) {
  auto* row = new QHBoxLayout();
  auto* name = form_widgets::small_label(label);
  name->setMinimumWidth(78);
  name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(name);
  row->addWidget(editor);
  if (!suffix.isEmpty()) {
    auto* unit = form_widgets::small_label(suffix);
    unit->setMinimumWidth(24);
    unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(unit);
  }
  return row;
}

void UtilityBettingCommonMixin::_add_hit_rate_form_field(QGridLayout* grid, int row,
                                                         const QString& label, QWidget* editor,
                                                         const QString& suffix) {
  grid->addWidget(fixed_label(label, 108, Qt::AlignRight, nullptr), row, 0);
  editor->setFixedWidth(174);
  grid->addWidget(editor, row, 1, Qt::AlignLeft);
  grid->addWidget(fixed_label(suffix, 32, Qt::AlignLeft, nullptr), row, 2);
  grid->setColumnStretch(3, 1);
}

void UtilityBettingCommonMixin::_add_hit_rate_checkbox_field(QGridLayout* grid, int row,
                                                             QCheckBox* checkbox, QWidget* editor,
                                                             const QString& suffix) {
  checkbox->setFixedWidth(108);
  checkbox->setLayoutDirection(Qt::RightToLeft);
  grid->addWidget(checkbox, row, 0, Qt::AlignRight);
  editor->setFixedWidth(174);
  grid->addWidget(editor, row, 1, Qt::AlignLeft);
  grid->addWidget(fixed_label(suffix, 32, Qt::AlignLeft, nullptr), row, 2);
  grid->setColumnStretch(3, 1);
}

QHBoxLayout* UtilityBettingCommonMixin::_create_target_mode_row(QRadioButton* auto_radio,
                                                                QRadioButton* custom_radio) {
  auto* row = new QHBoxLayout();
  row->addWidget(fixed_label(QStringLiteral("目标方式"), 108, Qt::AlignRight, nullptr));
  row->addWidget(auto_radio);
  row->addWidget(custom_radio);
  row->addStretch(1);
  return row;
}

NextExecutionGrid UtilityBettingCommonMixin::_create_next_execution_grid() {
  const BettingOutputRow row = _create_output_row(
      {QStringLiteral("执行档位"), QStringLiteral("实际倍数"), QStringLiteral("本期投入")}, 108,
      nullptr);
  return {row.grid, row.outputs[0], row.outputs[1], row.outputs[2]};
}

QPushButton* UtilityBettingCommonMixin::_light_button(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("lightToolButton"));
  button->setStyleSheet(数字分析组件::轻量工具按钮样式());
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QPushButton* UtilityBettingCommonMixin::_result_mark_button(const QString& state, QWidget* parent) {
  auto* button = _light_button(state, parent);
  const QString background =
      state == QStringLiteral("中") ? QStringLiteral("#ff9f78") : QStringLiteral("#31d66b");
  button->setStyleSheet(数字分析组件::轻量工具按钮样式() +
                        QStringLiteral("QPushButton { background-color: %1; color: #101820;"
                                       " font-weight: bold; }")
                            .arg(background));
  return button;
}

BettingParameterBlock UtilityBettingCommonMixin::_add_parameter_block(QGridLayout* grid,
                                                                      int first_row,
                                                                      QWidget* parent) {
  BettingParameterBlock block;
  block.star_combo = _star_combo(parent);
  block.bet_count_input = _wide_spin(1, 100000, 5, parent);
  block.stake_combo = _stake_combo(parent);
  block.bonus_input = _money_spin(0.001, 1000000000, 19.8, parent);
  _add_hit_rate_form_field(grid, first_row, QStringLiteral("星级"), block.star_combo);
  _add_hit_rate_form_field(grid, first_row + 1, QStringLiteral("投注注数"), block.bet_count_input,
                           QStringLiteral("注"));
  _add_hit_rate_form_field(grid, first_row + 2, QStringLiteral("金额档位"), block.stake_combo);
  _add_hit_rate_form_field(grid, first_row + 3, QStringLiteral("平台赔率奖金"), block.bonus_input);
  return block;
}

BettingOutputRow UtilityBettingCommonMixin::_create_output_row(const QStringList& titles, int width,
                                                               QWidget* parent) {
  BettingOutputRow row;
  row.grid = new QGridLayout();
  for (int column = 0; column < titles.size(); ++column) {
    auto* title = form_widgets::small_label(titles[column], parent);
    title->setAlignment(Qt::AlignCenter);
    row.grid->addWidget(title, 0, column, Qt::AlignCenter);
    auto* output = _readonly_calculator_output(parent);
    output->setFixedWidth(width);
    row.grid->addWidget(output, 1, column, Qt::AlignCenter);
    row.outputs.push_back(output);
  }
  return row;
}

BettingAmountOutputs UtilityBettingCommonMixin::_add_amount_outputs(QBoxLayout* layout,
                                                                    QWidget* parent) {
  const auto row =
      _create_output_row({QStringLiteral("命中返奖（元）"), QStringLiteral("单倍投入（元）"),
                          QStringLiteral("单倍盈利（元）")},
                         105, parent);
  layout->addLayout(row.grid);
  return {row.outputs[0], row.outputs[1], row.outputs[2]};
}

void UtilityBettingCommonMixin::_show_unit_amounts(const BettingAmountOutputs& outputs,
                                                   const BettingUnitAmounts& amounts,
                                                   bool clamp_profit) {
  outputs.single_bonus->setText(金额文本(amounts.single_bonus));
  outputs.base_cost->setText(金额文本(amounts.base_cost));
  outputs.single_profit->setText(
      金额文本(clamp_profit ? std::max(amounts.single_profit, Decimal(0)) : amounts.single_profit));
}

std::vector<QLabel*> UtilityBettingCommonMixin::_add_summary_cards(QBoxLayout* layout,
                                                                   const QStringList& titles,
                                                                   QWidget* parent) {
  auto* grid = new QGridLayout();
  std::vector<QLabel*> values;
  for (int i = 0; i < titles.size(); ++i) {
    auto [card, value] = _compact_summary_card(titles[i], parent);
    grid->addWidget(card, i / 2, i % 2);
    values.push_back(value);
  }
  layout->addLayout(grid);
  return values;
}

QLabel* UtilityBettingCommonMixin::_create_status_label(const QString& text, QWidget* parent) {
  auto* label = new WrappedHeightLabel(text, parent);
  label->setObjectName(QStringLiteral("riskLabel"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

QLabel* UtilityBettingCommonMixin::_create_risk_label(const QString& text, QWidget* parent) {
  auto* label = new WrappedHeightLabel(parent);
  label->setObjectName(QStringLiteral("fundingRiskLabel"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  _set_push_wave_label_state(label, text, BettingRiskState::neutral);
  return label;
}

std::pair<QFrame*, QLabel*> UtilityBettingCommonMixin::_compact_summary_card(const QString& title,
                                                                             QWidget* parent) {
  auto [card, wrapped] = 数字分析组件::创建摘要卡片(parent, title);
  card->setObjectName(QStringLiteral("compactSummaryCard"));
  card->setMinimumHeight(78);
  auto* value = new OneLineValueLabel(wrapped->text(), card);
  value->setObjectName(wrapped->objectName());
  value->setTextFormat(Qt::PlainText);
  delete card->layout()->replaceWidget(wrapped, value);
  delete wrapped;
  return {card, value};
}

std::pair<QFrame*, QVBoxLayout*> UtilityBettingCommonMixin::_calculator_panel(int spacing,
                                                                              QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QStringLiteral("calculatorPanel"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(spacing);
  return {panel, layout};
}

QTableView* UtilityBettingCommonMixin::_create_result_table(BettingTableModel* model,
                                                            const std::vector<int>& widths,
                                                            int minimum_height, QWidget* parent) {
  auto* table = new QTableView(parent);
  table->setObjectName(QStringLiteral("calculatorResultTable"));
  table->setModel(model);
  table->verticalHeader()->setVisible(false);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setWordWrap(false);
  table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  auto* header = table->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setMinimumSectionSize(64);
  header->setFixedHeight(38);
  header->setDefaultAlignment(Qt::AlignCenter);
  table->verticalHeader()->setDefaultSectionSize(38);
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  for (std::size_t column = 0; column < widths.size(); ++column) {
    table->setColumnWidth(static_cast<int>(column), widths[column]);
  }
  table->setMinimumHeight(minimum_height);
  enable_whole_row_display(table, 38);
  return table;
}

BettingTabFrame UtilityBettingCommonMixin::_create_calculator_tab(
    const QString& title, const QString& help_key, QWidget* input_panel, QWidget* result_panel,
    int input_width, int result_width) {
  BettingTabFrame frame = _tool_scroll_page();
  _add_betting_page_header(frame.layout, title, help_key);
  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(input_panel);
  splitter->addWidget(result_panel);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({input_width, result_width});
  frame.layout->addWidget(splitter, 1);
  frame.layout->addStretch(1);
  return frame;
}

BettingUnitAmounts UtilityBettingCommonMixin::_unit_amounts(const QComboBox* star_combo,
                                                            const QSpinBox* bet_count,
                                                            const QComboBox* stake_combo,
                                                            const QDoubleSpinBox* prize_input) {
  const Decimal unit_stake = _stake_amount_from_combo(stake_combo);
  BettingUnitAmounts amounts;
  amounts.base_cost = (unit_stake * Decimal(bet_count->value())).quantize(grid_quantum());
  amounts.single_bonus =
      betting_core::payout_from_star_and_unit_stake(_decimal_from_spin(prize_input),
                                                    _star_combo_value(star_combo), unit_stake)
          .quantize(grid_quantum());
  amounts.single_profit = amounts.single_bonus - amounts.base_cost;
  return amounts;
}

// ---- prize memory ----

void UtilityBettingCommonMixin::_sync_bonus_input_for_star(QComboBox* star_combo,
                                                           QDoubleSpinBox* bonus_input) {
  if (star_combo == nullptr || bonus_input == nullptr) {
    return;
  }
  auto [entry, created] = m_bonus_memory.try_emplace(star_combo);
  if (created) {
    // A combo that goes away must not hand its memory to a later one at the same address.
    connect(star_combo, &QObject::destroyed, this,
            [this, star_combo] { m_bonus_memory.erase(star_combo); });
  }
  BonusMemory& memory = entry->second;
  memory.prizes[memory.last_star] = _decimal_from_spin(bonus_input);
  const int star = _star_combo_value(star_combo);
  const auto remembered = memory.prizes.find(star);
  const Decimal prize = remembered != memory.prizes.end()
                            ? remembered->second
                            : betting_core::default_odds_prize_for_star(star);
  {
    const QSignalBlocker blocker(bonus_input);
    bonus_input->setValue(prize.to_double());
  }
  memory.last_star = star;
}

void UtilityBettingCommonMixin::_reset_bonus_input_for_star(QComboBox* star_combo,
                                                            QDoubleSpinBox* bonus_input) {
  m_bonus_memory.erase(star_combo);
  if (star_combo != nullptr) {
    const QSignalBlocker blocker(star_combo);
    star_combo->setCurrentIndex(0);
  }
  if (bonus_input != nullptr) {
    const QSignalBlocker blocker(bonus_input);
    bonus_input->setValue(betting_core::default_odds_prize_for_star(1).to_double());
  }
}

bool UtilityBettingCommonMixin::has_bonus_memory(const QComboBox* star_combo) const {
  return m_bonus_memory.contains(star_combo);
}

void UtilityBettingCommonMixin::_update_next_execution_outputs(
    QLineEdit* stake_output, QLineEdit* multiplier_output, QLineEdit* invest_output,
    const std::vector<NextExecutionRow>& rows) {
  const auto pending = std::find_if(rows.rbegin(), rows.rend(), [](const NextExecutionRow& row) {
    return row.state == QStringLiteral("等开");
  });
  if (pending == rows.rend()) {
    stake_output->setText(QStringLiteral("-"));
    multiplier_output->setText(QStringLiteral("-"));
    invest_output->setText(QStringLiteral("-"));
    return;
  }
  stake_output->setText(pending->stake_name);
  multiplier_output->setText(QString::number(pending->integer_multiplier));
  invest_output->setText(金额文本(pending->current_stake) + QStringLiteral(" 元"));
}

// ---- messages ----

bool UtilityBettingCommonMixin::_confirm_betting_reset(const QString& calculator_name) {
  const auto answer = _styled_message(
      QStringLiteral("确认重置"),
      calculator_name + QStringLiteral("已有开奖记录，重置后无法恢复。确定清空当前计划吗？"),
      消息类型::询问, QMessageBox::Yes | QMessageBox::No);
  return answer == QMessageBox::Yes;
}

QString UtilityBettingCommonMixin::_safe_user_message(const QString& message) {
  return 转为用户提示(message, QStringLiteral("当前操作没有完成，请检查输入内容后重试。"));
}

QMessageBox::StandardButton UtilityBettingCommonMixin::_show_chinese_message(
    const QString& title, const QString& message, 消息类型 kind,
    std::optional<QMessageBox::StandardButtons> buttons) {
  return _styled_message(title, _safe_user_message(message), kind, buttons);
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

void UtilityBettingCommonMixin::_set_push_wave_label_state(QLabel* label, const QString& message,
                                                           BettingRiskState state) {
  if (label == nullptr) {
    return;
  }
  label->setText(message);
  label->setProperty("state", betting_risk_state_text(state));
  label->style()->unpolish(label);
  label->style()->polish(label);
  label->update();
}

// ---- formatting and ceilings ----

QString UtilityBettingCommonMixin::_mn_probability_text(double probability) {
  const double clamped = std::clamp(probability, 0.0, 1.0);
  return QString::number(clamped * 100.0, 'f', 2) + QStringLiteral("%");
}

QString UtilityBettingCommonMixin::_format_whole(const Decimal& value) {
  return QString::fromStdString(quantize_places(value, 0, DecimalRounding::HalfEven).to_string());
}

QString UtilityBettingCommonMixin::_format_percent(const Decimal& percent) {
  Decimal rounded = quantize_places(percent, 2, DecimalRounding::HalfEven);
  if (rounded.is_zero()) {
    rounded = rounded.abs();
  }
  return QString::fromStdString(rounded.to_string()) + QStringLiteral("%");
}

Decimal UtilityBettingCommonMixin::_decimal_from_spin(const QDoubleSpinBox* spin) {
  // Through the shortest text of the double: 19.8 is 19.8, not 19.800000000000000710…
  return Decimal::from_double(spin->value()).quantize(grid_quantum());
}

std::int64_t UtilityBettingCommonMixin::_ceil_decimal(const Decimal& value) {
  return betting_core::ceil_decimal(value);
}

Decimal UtilityBettingCommonMixin::_ceil_decimal_places(const Decimal& value, int places) {
  if (value <= Decimal(0)) {
    return Decimal(0);
  }
  return quantize_places(value, places, DecimalRounding::Ceiling);
}

std::int64_t UtilityBettingCommonMixin::_remaining_periods_to_expected_rate(
    std::int64_t hit_count, std::int64_t completed_count, const Decimal& expected_rate) {
  if (expected_rate <= Decimal(0)) {
    return 0;
  }
  if (completed_count <= 0) {
    return 1;
  }
  if (expected_rate >= Decimal(1)) {
    return std::max<std::int64_t>(0, completed_count - hit_count);
  }
  const Decimal needed = (expected_rate * Decimal(completed_count) - Decimal(hit_count)) /
                         (Decimal(1) - expected_rate);
  return needed > Decimal(0) ? _ceil_decimal(needed) : 0;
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
  connect(button, &QPushButton::clicked, this, [this, help_key] { _show_betting_help(help_key); });
  return button;
}

void UtilityBettingCommonMixin::_add_betting_page_header(QBoxLayout* layout, const QString& title,
                                                         const QString& help_key) {
  auto* row = new QHBoxLayout();
  auto* label = new QLabel(title);
  label->setObjectName(QStringLiteral("resultTitle"));
  label->setTextFormat(Qt::PlainText);
  row->addWidget(label);
  row->addWidget(
      _create_help_button(help_key, QStringLiteral("查看") + title + QStringLiteral("功能介绍")));
  row->addStretch(1);
  layout->addLayout(row);
}

QFrame* UtilityBettingCommonMixin::_create_tool_header(const QString& title, const QString& context,
                                                       const std::optional<QString>& help_key) {
  auto [panel, layout] = _calculator_panel(6);
  auto* row = new QHBoxLayout();
  auto* title_label = new QLabel(title, panel);
  title_label->setObjectName(QStringLiteral("toolTitle"));
  title_label->setTextFormat(Qt::PlainText);
  row->addWidget(title_label);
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

QString UtilityBettingCommonMixin::_betting_help_title(const QString& help_key) {
  const QString key = help_key.trimmed();
  return key == QStringLiteral("倍投计算器") ? QStringLiteral("倍投计算器功能介绍")
                                             : key + QStringLiteral("计算器功能介绍");
}

void UtilityBettingCommonMixin::_show_betting_help(const QString& help_key) {
  QDialog dialog(m_host);
  dialog.setObjectName(QStringLiteral("bettingHelpDialog"));
  const QString title = _betting_help_title(help_key);
  dialog.setWindowTitle(title);
  dialog.resize(760, 620);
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
  viewer->setPlainText(_read_betting_help_text(help_key));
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

QString UtilityBettingCommonMixin::_read_betting_help_text(const QString& help_key) {
  const QString key = help_key.trimmed();
  QString fallback = betting_help_content::DEFAULT_HELP_FALLBACK;
  for (const auto& entry : 实用工具词汇::BETTING_HELP_FALLBACKS) {
    if (utf8::to_qstring(entry.key) == key) {
      fallback = utf8::to_qstring(entry.text);
    }
  }
  return betting_help_content::get_betting_help_text(key, fallback);
}
