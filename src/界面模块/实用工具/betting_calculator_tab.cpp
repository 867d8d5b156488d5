#include "界面模块/实用工具/betting_calculator_tab.h"

#include "界面模块/通用组件/form_widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

BettingCalculatorTab::BettingCalculatorTab(UtilityBettingCommonMixin& common, QObject* parent)
    : QObject(parent), m_common(common) {}

BettingCalculatorTab::~BettingCalculatorTab() = default;

QWidget* BettingCalculatorTab::build_tab(const TabShape& shape, QWidget* parent) {
  const auto tab = m_common._begin_calculator_tab(shape.title, shape.help_key, parent);
  m_panel_parent = tab.splitter;
  // The splitter measures every panel not hidden as another one joins it,
  // which styles the whole panel there and then. Hidden while the tab is
  // made, each panel is styled and laid out when it is shown, in a turn of
  // its own after this one, and the tab's making stays a short block.
  QWidget* input = build_input_panel();
  input->hide();
  QWidget* result = build_result_panel();
  result->hide();
  m_common._finish_calculator_tab(tab, input, result, shape.input_width, shape.result_width);
  prepare();
  connect_inputs();
  recalculate();
  show_in_later_turns({input, result});
  return tab.page;
}

void BettingCalculatorTab::show_in_later_turns(std::vector<QPointer<QWidget>> panels) {
  if (panels.empty()) {
    return;
  }
  // A timer of its own: a zero-time single shot is queued and would run in
  // this same pass of the event loop.
  auto* turn = new QTimer(this);
  turn->setSingleShot(true);
  connect(turn, &QTimer::timeout, this, [this, turn, panels = std::move(panels)]() mutable {
    turn->deleteLater();
    if (QWidget* panel = panels.front()) {
      panel->show();
    }
    panels.erase(panels.begin());
    show_in_later_turns(std::move(panels));
  });
  turn->start(0);
}

BettingCalculatorTab::InputPanel BettingCalculatorTab::begin_input_panel(int minimum_width) {
  auto [panel, layout] = calculator_widgets::calculator_panel(7, m_panel_parent);
  panel->setMinimumWidth(minimum_width);
  form_widgets::add_section_title(layout, QStringLiteral("方案参数"));
  auto* params = new QGridLayout();
  m_block = betting_parameters::add_parameter_block(params, 0, panel);
  layout->addLayout(params);
  return {panel, layout, params};
}

QWidget* BettingCalculatorTab::build_result(const ResultShape& shape,
                                            const CalculatorResultPanel::OwnTable& own_table) {
  return m_result_panel.build(shape, this, m_panel_parent, own_table);
}

void BettingCalculatorTab::show_status(const QString& text) {
  m_result_panel.status_label()->setText(text);
  m_common.update_status(text);
}
