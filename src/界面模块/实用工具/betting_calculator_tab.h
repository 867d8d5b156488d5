#pragma once

#include "界面模块/实用工具/betting_common_mixin.h"
#include "界面模块/实用工具/calculator_result_panel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QGridLayout;
class QVBoxLayout;
class QWidget;

// What every calculator tab shares, whichever way its table comes about:
// the tab's description (title, help entry, start widths), the 方案参数
// prelude with the common parameter block, the order in which the tab is
// built, and the result panel (`CalculatorResultPanel`). The fixed tables
// (`FixedTableBettingCalculator`) and the record-driven tabs
// (`StateBettingCalculator`) add their own sections.
class BettingCalculatorTab : public QObject {
  Q_OBJECT

 public:
  ~BettingCalculatorTab() override;

  // The common parameter block and the result half of the tab.
  const BettingParameterBlock& parameters() const { return m_block; }
  const CalculatorResultPanel& result_panel() const { return m_result_panel; }

 protected:
  // The page header's title and help entry, the splitter's start widths.
  struct TabShape {
    QString title;
    QString help_key;
    int input_width = 0;
    int result_width = 0;
  };
  // A started input panel: its layout and the 方案参数 grid (already in
  // the layout) that holds the common parameter block in rows 0 … 3.
  struct InputPanel {
    QWidget* panel = nullptr;
    QVBoxLayout* layout = nullptr;
    QGridLayout* params = nullptr;
  };
  using ResultShape = CalculatorResultPanel::Shape;

  BettingCalculatorTab(UtilityBettingCommonMixin& common, QObject* parent);

  // Builds both panels inside the shared frame (made inside `parent`), wires
  // the inputs, runs `prepare` and shows the first result; the tab's page.
  QWidget* build_tab(const TabShape& shape, QWidget* parent);

  virtual QWidget* build_input_panel() = 0;
  virtual QWidget* build_result_panel() = 0;
  virtual void connect_inputs() = 0;
  virtual void recalculate() = 0;
  // Runs before the inputs are wired (the rules a table starts with).
  virtual void prepare() {}

  // A calculator panel of that minimum width, opened by 方案参数.
  InputPanel begin_input_panel(int minimum_width);
  // The cards two by two, the result table and the status line under a title.
  QWidget* build_result(const ResultShape& shape,
                        const CalculatorResultPanel::OwnTable& own_table = {});
  // The status line under the table and the page's status.
  void show_status(const QString& text);

  UtilityBettingCommonMixin& m_common;
  // Where the panels are made while the tab is built.
  QWidget* m_panel_parent = nullptr;
  BettingParameterBlock m_block;
  CalculatorResultPanel m_result_panel;

 private:
  // Shows the panels one a turn, in their order, and runs `then` in the
  // turn of the last.
  void show_in_later_turns(std::vector<QPointer<QWidget>> panels, std::function<void()> then);
};
