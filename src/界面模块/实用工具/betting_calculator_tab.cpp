#include "界面模块/实用工具/betting_calculator_tab.h"

#include "界面模块/通用组件/form_widgets.h"
#include "界面模块/通用组件/下一轮执行.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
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
  m_common._finish_calculator_tab(tab, input, result);
  prepare();
  connect_inputs();
  recalculate();
  // The start widths come with the last panel: given now, the splitter
  // would measure, and so style, both hidden panels in this turn.
  show_in_later_turns({input, result},
                      [splitter = QPointer<QSplitter>(tab.splitter),
                       widths = QList<int>{shape.input_width, shape.result_width}] {
                        if (splitter != nullptr) {
                          splitter->setSizes(widths);
                        }
                      });
  return tab.page;
}

void BettingCalculatorTab::show_in_later_turns(std::vector<QPointer<QWidget>> panels,
                                               std::function<void()> then) {
  if (panels.empty()) {
    then();
    return;
  }
  下一轮执行(this, [this, panels = std::move(panels), then = std::move(then)]() mutable {
    if (QWidget* panel = panels.front()) {
      panel->show();
    }
    panels.erase(panels.begin());
    if (panels.empty()) {
      then();
    } else {
      show_in_later_turns(std::move(panels), std::move(then));
    }
  });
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
