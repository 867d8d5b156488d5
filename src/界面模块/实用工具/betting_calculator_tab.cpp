#include "界面模块/实用工具/betting_calculator_tab.h"

#include "界面模块/通用组件/form_widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

BettingCalculatorTab::BettingCalculatorTab(UtilityBettingCommonMixin& common, QObject* parent)
    : QObject(parent), m_common(common) {}

BettingCalculatorTab::~BettingCalculatorTab() = default;

QWidget* BettingCalculatorTab::build_tab(const TabShape& shape, QWidget* parent) {
  const auto tab = m_common._begin_calculator_tab(shape.title, shape.help_key, parent);
  m_panel_parent = tab.splitter;
  QWidget* input = build_input_panel();
  QWidget* result = build_result_panel();
  m_common._finish_calculator_tab(tab, input, result, shape.input_width, shape.result_width);
  prepare();
  connect_inputs();
  recalculate();
  return tab.page;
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
