/*
 * Builds a scrollable page of calculators and fills their result labels with texts from
 * probability_calculator. Each panel is made by the same helper, which returns its layout so that
 * the result labels can be placed below the inputs. The signals are connected at the very end,
 * once every widget exists; from then on an input change or a button press runs
 * _calculate_probability, which reads all inputs and rewrites all results. No calculation runs
 * during the build, so the labels show a dash until the first change or click.
 */
#include "界面模块/实用工具/probability_tool_mixin.h"

#include "数据模块/probability_calculator.h"
#include "界面模块/实用工具/betting_common_mixin.h"
#include "界面模块/通用组件/form_widgets.h"
#include "界面模块/通用组件/数字分析组件.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace probability_tool_mixin {
namespace {

using Common = UtilityBettingCommonMixin;

// Plain text keeps Qt from guessing at rich text, so a character such as < in a result is shown as
// it is. The object name is what a style sheet can select the label by.
QLabel* probability_label(const QString& text, const QString& object_name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(object_name);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

// One field of a panel's input row. The editor is created by the caller, who keeps the pointer for
// reading the value later; the suffix is the unit shown with it.
struct PanelInput {
  QString label;
  QWidget* editor;
  QString suffix;
};

// A panel: title, description, one row of three fields and 计算.
QVBoxLayout* add_panel(QVBoxLayout* page, const QString& title, const QString& description,
                       const std::vector<PanelInput>& inputs, QWidget* calculate) {
  auto [panel, layout] = calculator_widgets::calculator_panel(10);
  form_widgets::add_section_title(layout, title);
  layout->addWidget(probability_label(description, QStringLiteral("hintLabel"), panel));
  auto* row = new QHBoxLayout();
  row->setSpacing(10);
  for (const auto& input : inputs) {
    row->addLayout(calculator_widgets::form_row(input.label, input.editor, input.suffix));
  }
  row->addWidget(calculate);
  // The stretch takes the spare width, so the fields and the button stay together on the left when
  // the window grows.
  row->addStretch(1);
  layout->addLayout(row);
  page->addWidget(panel);
  return layout;
}

}  // namespace
}  // namespace probability_tool_mixin

using namespace probability_tool_mixin;

UtilityProbabilityToolMixin::UtilityProbabilityToolMixin(UtilityBettingCommonMixin& common,
                                                         QObject* parent)
    : QObject(parent), m_common(common) {}

UtilityProbabilityToolMixin::~UtilityProbabilityToolMixin() = default;

// The page is created without a parent, so whoever receives it has to put it into a layout or
// container or delete it. Its child widgets go with it, after which the stored pointers may no
// longer be used.
QWidget* UtilityProbabilityToolMixin::_create_probability_tool_page() {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("calculatorPage"));
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(12);
  outer->addWidget(m_common._create_tool_header(
      QStringLiteral("概率计算器"),
      QStringLiteral("按总注数、投注注数和期数测算计划成功率、临界期数和理论极限。")));
  const BettingTabFrame scroll = calculator_widgets::tool_scroll_page();
  // Stretch factor 1 gives the remaining height to the scroll area, while the header keeps its own
  // height.
  outer->addWidget(scroll.page, 1);

  // Makes a new button on each call, because a widget can sit in just one layout and each panel
  // needs its own. They are all wired to the same calculation, so pressing one refreshes the other
  // panels as well.
  const auto button = [this, page] {
    // A push button: the light tool-button style is written for one.
    auto* calculate = new QPushButton(QStringLiteral("计算"), page);
    calculate->setObjectName(QStringLiteral("lightToolButton"));
    calculate->setStyleSheet(数字分析组件::轻量工具按钮样式());
    calculate->setCursor(Qt::PointingHandCursor);
    connect(calculate, &QPushButton::clicked, this, [this] { _calculate_probability(); });
    return calculate;
  };

  // The total starts at 1, so a hit rate worked out as bets over total never divides by zero. The
  // bet count may be 0, and nothing here stops it from exceeding the total; such a pair is passed
  // on as entered.
  m_plan_total = calculator_widgets::wide_spin(1, 100000000, 100, page);
  m_plan_bet = calculator_widgets::wide_spin(0, 100000000, 50, page);
  m_plan_period = calculator_widgets::wide_spin(1, 100000, 3, page);
  auto* plan = add_panel(scroll.layout, QStringLiteral("计划成功率"),
                         QStringLiteral("计算一定注数在计划期数内至少命中 1 次的理论概率。"),
                         {{QStringLiteral("总注数"), m_plan_total, QStringLiteral("注")},
                          {QStringLiteral("投注数"), m_plan_bet, QStringLiteral("注")},
                          {QStringLiteral("计划期数"), m_plan_period, QStringLiteral("期")}},
                         button());
  m_plan_result = probability_label(QStringLiteral("计划成功概率：-"),
                                    QStringLiteral("probabilityResult"), page);
  m_plan_note =
      probability_label(QStringLiteral("单期命中率：-"), QStringLiteral("hintLabel"), page);
  plan->addWidget(m_plan_result);
  plan->addWidget(m_plan_note);

  m_critical_total = calculator_widgets::wide_spin(1, 100000000, 100, page);
  m_critical_bet = calculator_widgets::wide_spin(0, 100000000, 50, page);
  // Holds a percentage, and the calculation receives it in that form: 50 means 50 %, not 0.5.
  m_critical_target = calculator_widgets::percent_spin(50, page);
  auto* critical = add_panel(scroll.layout, QStringLiteral("临界期数"),
                             QStringLiteral("计算一定注数达到目标成功率至少需要多少期。"),
                             {{QStringLiteral("总注数"), m_critical_total, QStringLiteral("注")},
                              {QStringLiteral("投注数"), m_critical_bet, QStringLiteral("注")},
                              {QStringLiteral("预期概率"), m_critical_target, QStringLiteral("%")}},
                             button());
  m_critical_result =
      probability_label(QStringLiteral("所需期数：-"), QStringLiteral("probabilityResult"), page);
  m_critical_note =
      probability_label(QStringLiteral("单期命中率：-"), QStringLiteral("hintLabel"), page);
  critical->addWidget(m_critical_result);
  critical->addWidget(m_critical_note);

  m_extreme_total = calculator_widgets::wide_spin(1, 100000000, 100, page);
  m_extreme_bet = calculator_widgets::wide_spin(0, 100000000, 30, page);
  // The lower bound is 2 here, where the plan panel accepts a single period.
  m_extreme_period = calculator_widgets::wide_spin(2, 1000000, 100, page);
  auto* extreme = add_panel(scroll.layout, QStringLiteral("极限理论概率"),
                            QStringLiteral("估算指定期数内的理论最大连中和最大连续不中。"),
                            {{QStringLiteral("总注数"), m_extreme_total, QStringLiteral("注")},
                             {QStringLiteral("投注数"), m_extreme_bet, QStringLiteral("注")},
                             {QStringLiteral("计划期数"), m_extreme_period, QStringLiteral("期")}},
                            button());
  auto* streaks = new QHBoxLayout();
  streaks->setSpacing(16);
  m_extreme_hits = probability_label(QStringLiteral("理论最大连中：-"),
                                     QStringLiteral("probabilityResult"), page);
  m_extreme_misses = probability_label(QStringLiteral("理论最大连续不中：-"),
                                       QStringLiteral("probabilityResult"), page);
  // Short figures on one line each: a wrapped "理论最大连续不中：12.91" reads badly.
  for (QLabel* streak : {m_extreme_hits, m_extreme_misses}) {
    // Turns off the wrapping that probability_label switches on.
    streak->setWordWrap(false);
    streaks->addWidget(streak);
  }
  streaks->addStretch(1);
  extreme->addLayout(streaks);
  m_extreme_note = probability_label(QStringLiteral("这是长期样本的理论估算，不是未来开奖保证。"),
                                     QStringLiteral("riskLabel"), page);
  extreme->addWidget(m_extreme_note);
  scroll.layout->addStretch(1);

  // Connected after all inputs have their start values, since a handler that ran earlier would
  // read pointers that are still null. A new input has to be added to this list, or its changes
  // will show up only at the next click or other change.
  for (QSpinBox* spin : {m_plan_total, m_plan_bet, m_plan_period, m_critical_total, m_critical_bet,
                         m_extreme_total, m_extreme_bet, m_extreme_period}) {
    connect(spin, &QSpinBox::valueChanged, this, [this] { _calculate_probability(); });
  }
  connect(m_critical_target, &QDoubleSpinBox::valueChanged, this,
          [this] { _calculate_probability(); });
  return page;
}

// Recomputes the panels together, whichever input changed. They share no values, so the order of
// the blocks does not matter.
void UtilityProbabilityToolMixin::_calculate_probability() {
  // Testing one pointer is enough, because the page builder sets them all in one go before it
  // connects the inputs.
  if (m_plan_total == nullptr) return;
  const auto plan = probability_calculator::plan_success_texts(
      m_plan_total->value(), m_plan_bet->value(), m_plan_period->value());
  m_plan_result->setText(plan.result);
  m_plan_note->setText(plan.note);
  // The target goes in as a double while the counts are integers, since a percentage may have
  // decimals.
  const auto critical = probability_calculator::critical_period_texts(
      m_critical_total->value(), m_critical_bet->value(), m_critical_target->value());
  m_critical_result->setText(critical.result);
  m_critical_note->setText(critical.note);
  const auto extreme = probability_calculator::extreme_streak_texts(
      m_extreme_total->value(), m_extreme_bet->value(), m_extreme_period->value());
  m_extreme_hits->setText(extreme.hits);
  m_extreme_misses->setText(extreme.misses);
  m_extreme_note->setText(extreme.note);
}
