#pragma once

#include "common/decimal.h"
#include "common/金额文本.h"
#include "数据模块/betting_strategy_store.h"
#include "界面模块/实用工具/betting_calculator_kind.h"
#include "界面模块/通用组件/消息弹窗.h"

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class BettingTableModel;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QVBoxLayout;
class QWidget;

// The modal questions of the calculators, replaceable so that tests answer
// them without a nested event loop.
class BettingDialogPresenter {
 public:
  virtual ~BettingDialogPresenter() = default;
  // The styled message box; the button pressed (Cancel when it was closed).
  virtual QMessageBox::StandardButton message(QWidget* parent, const QString& title,
                                              const QString& text, 消息类型 kind,
                                              std::optional<QMessageBox::StandardButtons> buttons);
  // A one-line text question; nothing when it was cancelled.
  virtual std::optional<QString> text_input(QWidget* parent, const QString& title,
                                            const QString& prompt, const QString& text);
  // Runs a finished dialog (the help dialog) modally.
  virtual void run_dialog(QDialog& dialog);
};

// The look of a risk or funding label (`fundingRiskLabel`), its `state` property.
enum class BettingRiskState { neutral, safe, warning, danger };
// "neutral", "safe", "warning", "danger".
QString betting_risk_state_text(BettingRiskState state);

// What the next-execution summary reads of a state-driven calculator's row.
struct NextExecutionRow {
  QString state;  // "中", "挂", "等开" (the pending period), …
  QString stake_name;
  std::int64_t integer_multiplier = 0;
  Decimal current_stake;
};

// The three outputs under 执行档位 / 实际倍数 / 本期投入.
struct NextExecutionGrid {
  QGridLayout* grid = nullptr;
  QLineEdit* stake_output = nullptr;
  QLineEdit* multiplier_output = nullptr;
  QLineEdit* invest_output = nullptr;
};

// 单倍投入, 命中返奖 and 单倍盈利 of the common parameter block.
struct BettingUnitAmounts {
  Decimal base_cost;      // tier unit stake × bets, 0.001
  Decimal single_bonus;   // one-multiple payout at the tier, 0.001
  Decimal single_profit;  // single_bonus − base_cost, may be negative
};

// The first four controls of every calculator's parameter block.
struct BettingParameterBlock {
  QComboBox* star_combo = nullptr;
  QSpinBox* bet_count_input = nullptr;
  QComboBox* stake_combo = nullptr;
  QDoubleSpinBox* bonus_input = nullptr;
};

// 命中返奖（元）, 单倍投入（元）, 单倍盈利（元） in one row.
struct BettingAmountOutputs {
  QLineEdit* single_bonus = nullptr;
  QLineEdit* base_cost = nullptr;
  QLineEdit* single_profit = nullptr;
};

// Three read-only outputs side by side under their titles (命中返奖 …).
struct BettingOutputRow {
  QGridLayout* grid = nullptr;
  std::vector<QLineEdit*> outputs;
};

// A calculator tab's scroll page with its header and the input/result splitter.
struct BettingTabFrame {
  QWidget* page = nullptr;
  QVBoxLayout* layout = nullptr;
};

// What the calculator group asks of the part that builds some of its tabs.
class BettingTabBuilder {
 public:
  virtual ~BettingTabBuilder() = default;
  // The tab of that calculator, nullptr for the ones another builder makes.
  virtual QWidget* create_tab(BettingCalculatorKind kind) = 0;
};

// The frame every betting calculator tab shares: the control factories, the
// derived amounts, the per-star prize memory, decimal formatting and
// ceilings, risk labels, message boxes, help, the next-execution summary
// and the page's one saved-strategy store. The calculators hold a reference
// to it; it lives as long as the page.
class UtilityBettingCommonMixin : public QObject {
  Q_OBJECT

 public:
  using StatusSink = std::function<void(const QString&)>;

  // `host` parents the dialogs; `status` is the page's status line.
  UtilityBettingCommonMixin(QWidget* host, StatusSink status,
                            std::optional<QString> strategy_root = std::nullopt);
  ~UtilityBettingCommonMixin() override;

  QWidget* host() const { return m_host; }
  void update_status(const QString& text) const;
  betting_strategy_store::BettingStrategyStore& betting_strategy_store() { return m_store; }
  void set_strategy_store_root(const QString& root);
  void set_dialog_presenter(std::unique_ptr<BettingDialogPresenter> presenter);
  BettingDialogPresenter& dialogs() { return *m_dialogs; }

  // Control factories. None connects a signal unless it says so.
  static QComboBox* _star_combo(QWidget* parent = nullptr);
  static QComboBox* _stake_combo(QWidget* parent = nullptr);
  // 1 … 5: item data, else the text (一星 … / "N星" / "N"), else 1.
  static int _star_combo_value(const QComboBox* combo);
  // The tier's unit stake; 2 for a name that is no tier.
  static Decimal _stake_amount_from_combo(const QComboBox* combo);
  static QSpinBox* _wide_spin(int minimum, int maximum, int value, QWidget* parent = nullptr);
  static QDoubleSpinBox* _money_spin(double minimum, double maximum, double value,
                                     QWidget* parent = nullptr);
  static QDoubleSpinBox* _percent_spin(double value, QWidget* parent = nullptr);
  static QLineEdit* _readonly_calculator_output(QWidget* parent = nullptr);
  static BettingTabFrame _tool_scroll_page();
  static QHBoxLayout* _create_form_row(const QString& label, QWidget* editor,
                                       const QString& suffix = {});
  static void _add_hit_rate_form_field(QGridLayout* grid, int row, const QString& label,
                                       QWidget* editor, const QString& suffix = {});
  static void _add_hit_rate_checkbox_field(QGridLayout* grid, int row, QCheckBox* checkbox,
                                           QWidget* editor, const QString& suffix = {});
  static QHBoxLayout* _create_target_mode_row(QRadioButton* auto_radio, QRadioButton* custom_radio);
  static NextExecutionGrid _create_next_execution_grid();
  // A light tool button (`lightToolButton`) with the pointing-hand cursor.
  static QPushButton* _light_button(const QString& text, QWidget* parent = nullptr);
  // 中 (#ff9f78) or 挂 (#31d66b) with bold #101820 text over the light style.
  static QPushButton* _result_mark_button(const QString& state, QWidget* parent = nullptr);
  // 星级, 投注注数 (1–100000, 5), 金额档位 and 平台赔率奖金 (19.8) in rows
  // first_row … first_row + 3 of the grid.
  static BettingParameterBlock _add_parameter_block(QGridLayout* grid, int first_row,
                                                    QWidget* parent);
  // The three derived-amount outputs (105 wide) added to the layout.
  static BettingAmountOutputs _add_amount_outputs(QBoxLayout* layout, QWidget* parent);
  // Shows the amounts; `clamp_profit` shows a negative single profit as 0.
  static void _show_unit_amounts(const BettingAmountOutputs& outputs,
                                 const BettingUnitAmounts& amounts, bool clamp_profit);
  // Read-only outputs of the given width under the titles.
  static BettingOutputRow _create_output_row(const QStringList& titles, int width, QWidget* parent);
  // Compact summary cards two by two; their value labels in the order given.
  static std::vector<QLabel*> _add_summary_cards(QBoxLayout* layout, const QStringList& titles,
                                                 QWidget* parent);
  // The word-wrapped status line under a result table (`riskLabel`).
  static QLabel* _create_status_label(const QString& text, QWidget* parent = nullptr);
  // A word-wrapped `fundingRiskLabel` in the neutral state.
  static QLabel* _create_risk_label(const QString& text, QWidget* parent = nullptr);
  // A compact summary card (`compactSummaryCard`, at least 78 high) and its value label.
  static std::pair<QFrame*, QLabel*> _compact_summary_card(const QString& title,
                                                           QWidget* parent = nullptr);
  // A calculator panel (`calculatorPanel`) with a vertical layout.
  static std::pair<QFrame*, QVBoxLayout*> _calculator_panel(int spacing, QWidget* parent = nullptr);
  // The result table of a calculator (`calculatorResultTable`): no row
  // numbers, read-only, no word wrap, resizable columns of at least 64,
  // header and rows 38 high, per-pixel horizontal scrolling, whole rows.
  static QTableView* _create_result_table(BettingTableModel* model, const std::vector<int>& widths,
                                          int minimum_height, QWidget* parent = nullptr);
  // The shape every builder shares: scroll page, page header, splitter with
  // the input panel (stretch 0) and the result panel (stretch 1) at the
  // given start widths, then a stretch.
  BettingTabFrame _create_calculator_tab(const QString& title, const QString& help_key,
                                         QWidget* input_panel, QWidget* result_panel,
                                         int input_width, int result_width);

  // The derived amounts of the common parameter block.
  static BettingUnitAmounts _unit_amounts(const QComboBox* star_combo, const QSpinBox* bet_count,
                                          const QComboBox* stake_combo,
                                          const QDoubleSpinBox* prize_input);

  // Per-star prize memory, one entry per star combo.
  void _sync_bonus_input_for_star(QComboBox* star_combo, QDoubleSpinBox* bonus_input);
  void _reset_bonus_input_for_star(QComboBox* star_combo, QDoubleSpinBox* bonus_input);
  bool has_bonus_memory(const QComboBox* star_combo) const;

  static void _update_next_execution_outputs(QLineEdit* stake_output, QLineEdit* multiplier_output,
                                             QLineEdit* invest_output,
                                             const std::vector<NextExecutionRow>& rows);

  // Messages.
  bool _confirm_betting_reset(const QString& calculator_name);
  QMessageBox::StandardButton _show_chinese_message(
      const QString& title, const QString& message, 消息类型 kind = 消息类型::信息,
      std::optional<QMessageBox::StandardButtons> buttons = std::nullopt);
  QMessageBox::StandardButton _show_chinese_message(
      const QString& title, const std::exception& error, 消息类型 kind = 消息类型::错误,
      std::optional<QMessageBox::StandardButtons> buttons = std::nullopt);
  static QString _safe_user_message(const QString& message);
  QMessageBox::StandardButton _styled_message(
      const QString& title, const QString& text, 消息类型 kind,
      std::optional<QMessageBox::StandardButtons> buttons = std::nullopt);
  static void _set_push_wave_label_state(QLabel* label, const QString& message,
                                         BettingRiskState state);

  // Formatting and ceilings.
  static QString _mn_probability_text(double probability);
  // A whole number (a multiple) in full digits, never in exponent form.
  static QString _format_whole(const Decimal& value);
  // A percentage (already × 100) with two decimals and "%".
  static QString _format_percent(const Decimal& percent);
  static Decimal _decimal_from_spin(const QDoubleSpinBox* spin);
  static std::int64_t _ceil_decimal(const Decimal& value);
  static Decimal _ceil_decimal_places(const Decimal& value, int places = 3);
  static std::int64_t _remaining_periods_to_expected_rate(std::int64_t hit_count,
                                                          std::int64_t completed_count,
                                                          const Decimal& expected_rate);

  // Help.
  QPushButton* _create_help_button(const QString& help_key, const QString& tooltip,
                                   QWidget* parent = nullptr);
  void _add_betting_page_header(QBoxLayout* layout, const QString& title, const QString& help_key);
  QFrame* _create_tool_header(const QString& title, const QString& context,
                              const std::optional<QString>& help_key = std::nullopt);
  static QString _read_betting_help_text(const QString& help_key);
  static QString _betting_help_title(const QString& help_key);

 private:
  void _show_betting_help(const QString& help_key);
  struct BonusMemory {
    int last_star = 1;
    std::map<int, Decimal> prizes;
  };

  QWidget* m_host;
  StatusSink m_status;
  betting_strategy_store::BettingStrategyStore m_store;
  std::unique_ptr<BettingDialogPresenter> m_dialogs;
  std::map<const QComboBox*, BonusMemory> m_bonus_memory;
};
