/*
 * Assembles the result side of a calculator tab from top to bottom and keeps pointers to the parts
 * that later computations write to. build() has to run before the writers, which use what it
 * stored.
 */
#include "界面模块/实用工具/calculator_result_panel.h"

#include "界面模块/实用工具/betting_table_model.h"
#include "界面模块/通用组件/calculator_widgets.h"
#include "界面模块/通用组件/form_widgets.h"

#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

QWidget* CalculatorResultPanel::build(const Shape& shape, QObject* owner, QWidget* parent,
                                      const OwnTable& own_table) {
  auto [panel, layout] = calculator_widgets::calculator_panel(8, parent);
  form_widgets::add_section_title(layout, shape.title);
  m_cards = calculator_widgets::add_summary_cards(layout, shape.cards, panel);
  // With a table of its own the calculator leaves m_model and m_table null, so set_rows() is not
  // for that case.
  if (own_table) {
    layout->addWidget(own_table(panel), 1);
  } else {
    m_model = new BettingTableModel(shape.headers, owner);
    m_table = calculator_widgets::result_table(m_model, shape.widths, shape.minimum_height, panel);
    layout->addWidget(m_table, 1);
  }
  // built() tests this pointer, which is set only after the cards and the table exist.
  m_status_label = shape.status_look == StatusLook::risk
                       ? calculator_widgets::risk_label(shape.status_text, panel)
                       : calculator_widgets::status_label(shape.status_text, panel);
  layout->addWidget(m_status_label);
  return panel;
}

void CalculatorResultPanel::set_all_cards(const QString& text) const {
  for (QLabel* card : m_cards) card->setText(text);
}

void CalculatorResultPanel::set_rows(std::vector<BettingTableRow> rows) const {
  m_model->set_rows(std::move(rows));
}
