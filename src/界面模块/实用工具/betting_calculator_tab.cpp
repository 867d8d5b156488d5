#include "界面模块/实用工具/betting_calculator_tab.h"

#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/通用组件/form_widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

BettingCalculatorTab::BettingCalculatorTab(UtilityBettingCommonMixin& common, QObject* parent)
    : QObject(parent), m_common(common) {}

BettingCalculatorTab::~BettingCalculatorTab() = default;

QWidget* BettingCalculatorTab::build_tab(const TabShape& shape) {
  QWidget* input = build_input_panel();
  QWidget* result = build_result_panel();
  const auto frame = m_common._create_calculator_tab(shape.title, shape.help_key, input, result,
                                                     shape.input_width, shape.result_width);
  prepare();
  connect_inputs();
  recalculate();
  return frame.page;
}

BettingCalculatorTab::InputPanel BettingCalculatorTab::begin_input_panel(int minimum_width) {
  auto [panel, layout] = calculator_widgets::calculator_panel(7);
  panel->setMinimumWidth(minimum_width);
  form_widgets::add_section_title(layout, QStringLiteral("方案参数"));
  auto* params = new QGridLayout();
  m_block = betting_parameters::add_parameter_block(params, 0, panel);
  layout->addLayout(params);
  return {panel, layout, params};
}

QWidget* BettingCalculatorTab::build_result(const ResultShape& shape) {
  auto [panel, layout] = calculator_widgets::calculator_panel(8);
  form_widgets::add_section_title(layout, shape.title);
  m_cards = calculator_widgets::add_summary_cards(layout, shape.cards, panel);
  m_model = new BettingTableModel(shape.headers, this);
  m_table = calculator_widgets::result_table(m_model, shape.widths, shape.minimum_height, panel);
  layout->addWidget(m_table, 1);
  m_status_label = calculator_widgets::status_label(shape.status_text, panel);
  layout->addWidget(m_status_label);
  return panel;
}

void BettingCalculatorTab::show_status(const QString& text) {
  m_status_label->setText(text);
  m_common.update_status(text);
}
