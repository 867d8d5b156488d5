#pragma once

#include "common/decimal.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QBoxLayout;
class QCheckBox;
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

// The look of a risk or funding label (`fundingRiskLabel`), its `state` property.
enum class BettingRiskState { neutral, safe, warning, danger };
// "neutral", "safe", "warning", "danger".
QString betting_risk_state_text(BettingRiskState state);

// What the next-execution summary reads of a state-driven calculator's row.
struct NextExecutionRow {
  bool pending = false;  // the period still waits for its draw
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

// Read-only outputs side by side under their titles (命中返奖 …).
struct BettingOutputRow {
  QGridLayout* grid = nullptr;
  std::vector<QLineEdit*> outputs;
};

// A tool's scroll page and the layout its content goes into.
struct BettingTabFrame {
  QWidget* page = nullptr;
  QVBoxLayout* layout = nullptr;
};

// The controls, rows, panels, cards and tables the calculator forms are
// built from; the style sheets find them by object name. None connects a
// signal unless it says so.
namespace calculator_widgets {

// Centred, without arrows, 96 wide.
QSpinBox* wide_spin(int minimum, int maximum, int value, QWidget* parent = nullptr);
// Three decimals, step 0.1.
QDoubleSpinBox* money_spin(double minimum, double maximum, double value, QWidget* parent = nullptr);
// 0.01 … 100 with two decimals.
QDoubleSpinBox* percent_spin(double value, QWidget* parent = nullptr);
// The spin box's value as the money type, at 0.001, through the double's
// shortest text (19.8 is 19.8).
Decimal decimal_from_spin(const QDoubleSpinBox* spin);
// A centred read-only output showing "-".
QLineEdit* readonly_output(QWidget* parent = nullptr);
// A light tool button (`lightToolButton`) with the pointing-hand cursor.
QPushButton* light_button(const QString& text, QWidget* parent = nullptr);
// 中 (#ff9f78) or 挂 (#31d66b) with bold #101820 text over the light style.
// The 中 / 挂 marking buttons of the state calculators.
enum class ResultMark { Hit, Miss };
QPushButton* result_mark_button(ResultMark mark, QWidget* parent = nullptr);

// A scroll page (`toolScroll`) whose content grows to its minimum size.
BettingTabFrame tool_scroll_page(QWidget* parent = nullptr);
// Label (78 wide, right), editor and unit in a row.
QHBoxLayout* form_row(const QString& label, QWidget* editor, const QString& suffix = {});
// Label (108), editor (174) and unit (32) in a row of a form grid.
void add_form_field(QGridLayout* grid, int row, const QString& label, QWidget* editor,
                    const QString& suffix = {});
// The same with a check box (right to left) in the label's place.
void add_checkbox_field(QGridLayout* grid, int row, QCheckBox* checkbox, QWidget* editor,
                        const QString& suffix = {});
// 目标方式 and its two radios.
QHBoxLayout* target_mode_row(QRadioButton* auto_radio, QRadioButton* custom_radio);
// Read-only outputs of the given width under the titles.
BettingOutputRow output_row(const QStringList& titles, int width, QWidget* parent);
// 执行档位 / 实际倍数 / 本期投入.
NextExecutionGrid next_execution_grid();
// The pending ("等开") row of the latest ones into the grid's outputs, "-" without one.
void show_next_execution(const NextExecutionGrid& grid, const std::vector<NextExecutionRow>& rows);

// A calculator panel (`calculatorPanel`) with a vertical layout.
std::pair<QFrame*, QVBoxLayout*> calculator_panel(int spacing, QWidget* parent = nullptr);
// A compact summary card (`compactSummaryCard`, at least 78 high) and its
// value label, which keeps its text on one line.
std::pair<QFrame*, QLabel*> compact_summary_card(const QString& title, QWidget* parent = nullptr);
// Compact summary cards two by two; their value labels in the order given.
std::vector<QLabel*> add_summary_cards(QBoxLayout* layout, const QStringList& titles,
                                       QWidget* parent);
// A word-wrapped hint line (`hintLabel`).
QLabel* hint_label(const QString& text, QWidget* parent);
// The word-wrapped status line under a result table (`riskLabel`).
QLabel* status_label(const QString& text, QWidget* parent = nullptr);
// A word-wrapped `fundingRiskLabel` in the neutral state.
QLabel* risk_label(const QString& text, QWidget* parent = nullptr);
// Sets the text and the look of a risk or funding label.
void set_label_state(QLabel* label, const QString& message, BettingRiskState state);
// The result table of a calculator (`calculatorResultTable`): no row
// numbers, read-only, no word wrap, rows 38 high, per-pixel horizontal
// scrolling, whole rows. The columns start at `widths` and are fitted into
// the table's width as far as their cells and titles allow (a title wraps
// onto two lines, the header then grows from 38); the user may resize them.
QTableView* result_table(QAbstractItemModel* model, const std::vector<int>& widths,
                         int minimum_height, QWidget* parent = nullptr);

}  // namespace calculator_widgets
