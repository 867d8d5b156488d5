/*
 * Mirrors the panel's return rules, restart options and multiplier correction in plain fields,
 * keeps options that exclude one another apart, and hands the results to the betting engine. The
 * constructor copies the rule and restart amounts from the widgets; after that, signal handlers
 * update the fields first and then recompute enabled states, tooltips and labels from them. Rule
 * changes go on to the engine while a run is going, and the runtime view it returns comes back
 * through the page's run view. Label texts for both fresh settings and live runtime come from one
 * formatter, so the two look alike.
 */
#include "界面模块/智能投注/智能投注回头设置.h"

#include "界面模块/智能投注/智能投注帮助文本.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QSpinBox>

namespace 智能投注回头设置_文件 {

namespace rules = betting_return_rules;

// A spin box's value through its three-decimal text, never as a double.
Decimal spin_amount(const QDoubleSpinBox* spin) {
  // Going through text keeps binary rounding out of the amounts: a spin value of 0.1 becomes
  // "0.100" and parses as exactly that. A missing spin box counts as zero, which next_text later
  // shows as "--".
  if (spin == nullptr) return Decimal(0);
  return Decimal::parse(QString::number(spin->value(), 'f', 3));
}

// These two rules fire on an event, not on reaching an amount, so next_text has no next amount to
// give for them.
bool is_event_rule(const QString& name) {
  return name == rules::BURST || name == rules::SCHEME_HIT_COUNT;
}

}  // namespace 智能投注回头设置_文件

// The fields must be filled before the sync and refresh calls, which read m_rules and m_clear
// rather than the widgets.
SmartBettingReturnSettings::SmartBettingReturnSettings(SmartBettingPageContext& page,
                                                       SmartBettingAutoBettingPanel& panel)
    : m_page(page), m_panel(panel) {
  using namespace 智能投注回头设置_文件;
  for (const auto& [name, controls] : m_panel.return_controls()) {
    Rule entry;
    entry.name = name;
    entry.enabled = controls.enable != nullptr && controls.enable->isChecked();
    entry.threshold = spin_amount(controls.threshold);
    // A rule without a count box gets 1, the same floor that rule_configs applies.
    entry.count = controls.count == nullptr ? 1 : controls.count->value();
    m_rules.push_back(entry);
  }
  m_clear.profit = spin_amount(m_panel.close_restart_profit_spin());
  m_clear.loss = spin_amount(m_panel.close_restart_loss_spin());
  bind();
  sync_enabled_inputs();
  sync_conflicts();
  refresh_summary();
  refresh_static_labels();
}

// Returns a pointer into m_rules, or null for an unknown name. Callers change the entry through
// it, so it must not be kept across anything that adds to m_rules.
SmartBettingReturnSettings::Rule* SmartBettingReturnSettings::rule(const QString& name) {
  for (Rule& entry : m_rules) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

const SmartBettingReturnSettings::Rule* SmartBettingReturnSettings::rule(
    const QString& name) const {
  for (const Rule& entry : m_rules) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// The lambdas hold this object, while each connection ends with its context widget, so the widgets
// must not emit once this object is gone. Option boxes use clicked, which setChecked does not
// raise, so boxes changed by code do not re-enter the handlers.
void SmartBettingReturnSettings::bind() {
  using namespace 智能投注回头设置_文件;
  QCheckBox* multiplier = m_panel.multiplier_box();
  QObject::connect(multiplier, &QCheckBox::clicked, multiplier, [this](bool enabled) {
    m_multiplier_enabled = enabled;
    sync_enabled_inputs();
    const auto c = correction();
    m_page.写状态(enabled
                      ? QStringLiteral("已启用全局倍数修正：%1%2").arg(c.mode_text()).arg(c.factor)
                      : QStringLiteral("已关闭全局倍数修正。"));
  });
  QObject::connect(m_panel.multiplier_mode_combo(), &QComboBox::currentTextChanged, multiplier,
                   [this](const QString& text) {
                     const QString t = text.trimmed();
                     // Three spellings mean division; any other text, an empty one included, falls
                     // back to multiplication. The field therefore holds only one of the two
                     // signs.
                     m_multiplier_mode = (t == QStringLiteral("除") || t == QStringLiteral("/") ||
                                          t == QStringLiteral("÷"))
                                             ? QStringLiteral("÷")
                                             : QStringLiteral("×");
                   });
  QObject::connect(m_panel.multiplier_factor_spin(), &QDoubleSpinBox::valueChanged, multiplier,
                   [this](double value) { m_multiplier_value = value; });
  QCheckBox* restart = m_panel.close_restart_box();
  QObject::connect(restart, &QCheckBox::clicked, restart,
                   [this](bool enabled) { on_close_restart(enabled); });
  QObject::connect(m_panel.close_restart_profit_spin(), &QDoubleSpinBox::valueChanged, restart,
                   [this] { m_clear.profit = spin_amount(m_panel.close_restart_profit_spin()); });
  QObject::connect(m_panel.close_restart_loss_spin(), &QDoubleSpinBox::valueChanged, restart,
                   [this] { m_clear.loss = spin_amount(m_panel.close_restart_loss_spin()); });
  QCheckBox* burst = m_panel.burst_restart_box();
  QObject::connect(burst, &QCheckBox::clicked, burst,
                   [this](bool enabled) { on_burst_restart(enabled); });
  // Uses toggled, not clicked, so a change of mode made by code is handled as well as one made by
  // the user.
  QObject::connect(m_panel.simulate_box(), &QCheckBox::toggled, restart,
                   [this](bool simulate) { on_simulate_changed(simulate); });
  for (const auto& [name, controls] : m_panel.return_controls()) {
    // The lambdas outlive the loop, so each needs its own copy of the name.
    const QString key = name;
    QObject::connect(controls.enable, &QCheckBox::clicked, controls.enable,
                     [this, key](bool enabled) { on_rule_enabled(key, enabled); });
    // Threshold and count are optional: a rule has the boxes that suit it, and both lead to the
    // same handler, which rereads whichever exist.
    if (controls.threshold != nullptr) {
      QObject::connect(controls.threshold, &QDoubleSpinBox::valueChanged, controls.enable,
                       [this, key] { on_rule_value(key); });
    }
    if (controls.count != nullptr) {
      QObject::connect(controls.count, &QSpinBox::valueChanged, controls.enable,
                       [this, key] { on_rule_value(key); });
    }
  }
}

// The factor is raised to at least 1 and then cut to a whole number: 0.4 gives 1 and 2.7 gives 2.
// The result carries the enabled flag too, so a disabled correction is passed on as such.
betting_engine_settings::MultiplierCorrection SmartBettingReturnSettings::correction() const {
  return betting_engine_settings::MultiplierCorrection::from_values(
      m_multiplier_enabled, m_multiplier_mode,
      static_cast<std::int64_t>(std::max(1.0, m_multiplier_value)));
}

// Disabled rules are included with their flag, in the order of m_rules. A count below 1 is raised
// to 1.
betting_return_rules::RuleConfigs SmartBettingReturnSettings::rule_configs() const {
  betting_return_rules::RuleConfigs configs;
  for (const Rule& entry : m_rules) {
    betting_return_rules::RuleConfig config;
    config.enabled = entry.enabled;
    config.threshold = entry.threshold;
    config.count = std::max(1, entry.count);
    configs.push_back({entry.name, config});
  }
  return configs;
}

QStringList SmartBettingReturnSettings::enabled_names() const {
  QStringList names;
  for (const Rule& entry : m_rules) {
    if (entry.enabled) names << entry.name;
  }
  return names;
}

void SmartBettingReturnSettings::apply_multiplier_to_engine() {
  const auto c = correction();
  // The correction is captured by value, so the closure reads no field of this object when the
  // engine host runs it.
  m_page.引擎().在引擎线程执行(
      [c](BettingEngine& engine) { engine.configure_global_multiplier_adjustment(c); });
}

// Configures and reads back within one closure, so the returned view already reflects the new
// rules.
void SmartBettingReturnSettings::apply_returns_to_engine() {
  const auto configs = rule_configs();
  QPointer<QWidget> page(m_page.页面());
  m_page.引擎().读取<betting_return_rules::RuntimeView>(
      m_page.页面(),
      [configs](BettingEngine& engine) {
        engine.configure_return_strategies(configs);
        return engine.get_return_strategy_runtime();
      },
      [this, page](betting_return_rules::RuntimeView runtime) {
        // The answer may arrive after the page is destroyed. QPointer is null by then, and the
        // check must come before m_page is touched.
        if (page != nullptr) m_page.运行视图().应用回头运行态(runtime);
      });
}

// Enabling a rule switches off the restart option that acts on the same condition: overall profit
// or loss against the close restart, burst against the burst restart. Disabling a rule does not
// bring the restart back.
void SmartBettingReturnSettings::on_rule_enabled(const QString& name, bool enabled) {
  Rule* entry = rule(name);
  if (entry == nullptr) return;
  entry->enabled = enabled;
  if (enabled && (name == betting_return_rules::OVERALL_PROFIT ||
                  name == betting_return_rules::OVERALL_LOSS)) {
    m_clear.enabled = false;
    // The blocker silences the box's signals, so m_clear has to be set by hand beside it.
    const QSignalBlocker blocker(m_panel.close_restart_box());
    m_panel.close_restart_box()->setChecked(false);
  }
  if (enabled && name == betting_return_rules::BURST) {
    m_clear.burst_enabled = false;
    const QSignalBlocker blocker(m_panel.burst_restart_box());
    m_panel.burst_restart_box()->setChecked(false);
  }
  sync_enabled_inputs();
  sync_conflicts();
  refresh_summary();
  refresh_static_labels();
  // Counted after the change, so the message includes a rule just enabled and leaves out one just
  // disabled.
  const auto count = enabled_names().size();
  m_page.写状态((enabled ? QStringLiteral("已启用%1；当前启用 %2 条回头规则。")
                         : QStringLiteral("已关闭%1；当前启用 %2 条回头规则。"))
                    .arg(name)
                    .arg(count));
  // Must follow refresh_static_labels, which writes zero counts; during a run the engine's answer
  // then replaces them with the real ones. Without a run the change simply stays in m_rules.
  if (m_page.引擎().运行中()) apply_returns_to_engine();
}

// Values are stored even while the rule is off, so enabling it later uses what the boxes show.
void SmartBettingReturnSettings::on_rule_value(const QString& name) {
  using namespace 智能投注回头设置_文件;
  Rule* entry = rule(name);
  const auto* controls = m_panel.return_control(name);
  if (entry == nullptr || controls == nullptr) return;
  if (controls->threshold != nullptr) entry->threshold = spin_amount(controls->threshold);
  if (controls->count != nullptr) entry->count = controls->count->value();
  refresh_static_labels();
  if (m_page.引擎().运行中()) apply_returns_to_engine();
}

// The reverse of the exclusion in on_rule_enabled: turning this on clears both overall rules.
// Turning it off leaves them off.
void SmartBettingReturnSettings::on_close_restart(bool enabled) {
  m_clear.enabled = enabled;
  if (enabled) {
    for (const QString& name :
         {betting_return_rules::OVERALL_PROFIT, betting_return_rules::OVERALL_LOSS}) {
      // set_box is silent, so the stored flag and the box are changed separately; doing only one
      // would let them disagree.
      if (Rule* entry = rule(name)) entry->enabled = false;
      set_box(name, false);
    }
    m_page.写状态(QStringLiteral("已启用清空重开，并自动关闭同口径的整体盈利/亏损回头。"));
  }
  sync_enabled_inputs();
  sync_conflicts();
  refresh_summary();
}

void SmartBettingReturnSettings::on_burst_restart(bool enabled) {
  m_clear.burst_enabled = enabled;
  if (enabled) {
    if (Rule* entry = rule(betting_return_rules::BURST)) entry->enabled = false;
    set_box(betting_return_rules::BURST, false);
    m_page.写状态(QStringLiteral("已启用爆底清空重开，并自动关闭普通爆底回头。"));
  }
  sync_conflicts();
  refresh_summary();
}

// Only a switch to a real run with a restart enabled changes settings; going back to simulation
// does not re-enable what was switched off. The sync calls run either way, because availability
// and tooltips depend on the mode.
void SmartBettingReturnSettings::on_simulate_changed(bool simulate) {
  if (!simulate && (m_clear.enabled || m_clear.burst_enabled)) {
    // Real orders and their money cannot be cleared: the restarts are off.
    for (QCheckBox* box : {m_panel.close_restart_box(), m_panel.burst_restart_box()}) {
      const QSignalBlocker blocker(box);
      box->setChecked(false);
    }
    m_clear.enabled = false;
    m_clear.burst_enabled = false;
    m_page.写状态(QStringLiteral(
        "真实投注不支持清空重开，已关闭清空重开；整体盈亏回头与爆底回头请按需重新启用。"));
  }
  sync_enabled_inputs();
  sync_conflicts();
  refresh_summary();
}

// Changes only the box, with its signals blocked; the caller updates the rule's flag.
void SmartBettingReturnSettings::set_box(const QString& name, bool checked) {
  const auto* controls = m_panel.return_control(name);
  if (controls == nullptr || controls->enable == nullptr) return;
  const QSignalBlocker blocker(controls->enable);
  controls->enable->setChecked(checked);
}

void SmartBettingReturnSettings::sync_enabled_inputs() {
  m_panel.multiplier_mode_combo()->setEnabled(m_multiplier_enabled);
  m_panel.multiplier_factor_spin()->setEnabled(m_multiplier_enabled);
  m_panel.close_restart_profit_spin()->setEnabled(m_clear.enabled);
  m_panel.close_restart_loss_spin()->setEnabled(m_clear.enabled);
}

// Makes the restart boxes unavailable while a conflicting rule is on or the run is real. With
// overall profit enabled in simulation, for example, the close restart is greyed out while the
// burst restart stays available.
void SmartBettingReturnSettings::sync_conflicts() {
  const auto on = [this](const QString& name) {
    const Rule* entry = rule(name);
    return entry != nullptr && entry->enabled;
  };
  const bool overall =
      on(betting_return_rules::OVERALL_PROFIT) || on(betting_return_rules::OVERALL_LOSS);
  // A real run's orders and money cannot be cleared and started again.
  const bool real = !m_panel.simulate_box()->isChecked();
  const QString real_reason = QStringLiteral(
      "真实投注不支持清空重开：平台上的订单与盈亏无法清空；请使用整轮止盈止损或回头规则。");
  QCheckBox* restart = m_panel.close_restart_box();
  restart->setEnabled(!overall && !real);
  // The real-run reason wins when both apply, since turning the rule off would not make the box
  // available then.
  restart->setToolTip(
      real      ? real_reason
      : overall ? QStringLiteral("与整体盈利/亏损回头动作冲突；请先关闭整体盈亏两项后再启用。")
                : smart_betting_help(QStringLiteral("关闭清空重开")));
  const bool burst = on(betting_return_rules::BURST);
  QCheckBox* burst_box = m_panel.burst_restart_box();
  burst_box->setEnabled(!burst && !real);
  burst_box->setToolTip(real ? real_reason
                        : burst
                            ? QStringLiteral("与普通爆底回头动作冲突；请先关闭爆底回头后再启用。")
                            : smart_betting_help(QStringLiteral("爆底清空重开")));
}

void SmartBettingReturnSettings::refresh_summary() {
  QLabel* summary = m_panel.return_summary_label();
  if (summary == nullptr) return;
  const QStringList names = enabled_names();
  if (names.isEmpty()) {
    summary->setText(QStringLiteral("未启用"));
    summary->setToolTip(QStringLiteral("当前没有启用回头规则，倍投节奏不会因回头条件自动重置。"));
    return;
  }
  summary->setText(QStringLiteral("已选 %1 项").arg(names.size()));
  summary->setToolTip(QStringLiteral("当前启用：") + names.join(QStringLiteral("、")) +
                      QStringLiteral("。同一期多条全体规则达标时分别计数和记录原因，但只执行一次全"
                                     "体回头；全体回头优先于单方案回头。"));
}

QString SmartBettingReturnSettings::format_number_short(const Decimal& value) {
  return betting_return_rules::format_decimal_short(value);
}

// Gives the threshold as the next amount for a rule that has not fired yet. Event rules give an
// empty text; an unknown rule or a threshold of zero or less gives "--".
QString SmartBettingReturnSettings::next_text(const QString& name) const {
  if (智能投注回头设置_文件::is_event_rule(name)) return {};
  const Rule* entry = rule(name);
  if (entry == nullptr || !(entry->threshold > Decimal(0))) return QStringLiteral("--");
  return format_number_short(entry->threshold);
}

// Builds one of three texts by rule name and fills the tooltip if one is asked for. An empty next
// amount becomes "--", so an amount rule with count 0 reads "次数 0 / 下次 --".
QString SmartBettingReturnSettings::runtime_text(const QString& name, int count,
                                                 const QString& next, std::optional<int> current,
                                                 std::optional<int> target, QString* tooltip) {
  const QString shown_next = next.trimmed().isEmpty() ? QStringLiteral("--") : next.trimmed();
  if (name == betting_return_rules::SCHEME_HIT_COUNT) {
    // A missing target counts as 1 and a missing current as 0. With count 2, current 3 and target
    // 5 the label reads "次数 2 / 本期 3/5".
    const int t = std::max(1, target.value_or(1));
    const int c = current.value_or(0);
    if (tooltip != nullptr) {
      *tooltip = QStringLiteral("%1：已回头 %2 次；本期命中 %3/%4 个方案。")
                     .arg(name)
                     .arg(count)
                     .arg(c)
                     .arg(t);
    }
    return QStringLiteral("次数 %1 / 本期 %2/%3").arg(count).arg(c).arg(t);
  }
  if (name == betting_return_rules::BURST) {
    if (tooltip != nullptr) *tooltip = QStringLiteral("%1：已触发 %2 次。").arg(name).arg(count);
    return QStringLiteral("次数 %1").arg(count);
  }
  if (tooltip != nullptr) {
    *tooltip = shown_next == QStringLiteral("--")
                   ? QStringLiteral("%1：已触发 %2 次。").arg(name).arg(count)
                   : QStringLiteral("%1：已回头 %2 次；下一次回头金额 %3。")
                         .arg(name)
                         .arg(count)
                         .arg(shown_next);
  }
  return QStringLiteral("次数 %1 / 下次 %2").arg(count).arg(shown_next);
}

// Walks the panel's controls rather than the runtime, so a rule absent from the view is shown with
// zero counts instead of keeping an old text.
void SmartBettingReturnSettings::apply_runtime(const betting_return_rules::RuntimeView& runtime) {
  for (const auto& [name, controls] : m_panel.return_controls()) {
    const betting_return_rules::RuleRuntimeView* entry = nullptr;
    for (const auto& view : runtime) {
      if (view.name == name) entry = &view;
    }
    QString tooltip;
    const QString text = entry == nullptr
                             ? runtime_text(name, 0, {}, std::nullopt, std::nullopt, &tooltip)
                             : runtime_text(name, entry->count, entry->next, entry->current,
                                            entry->target, &tooltip);
    if (controls.runtime == nullptr) continue;
    // Runtime updates can repeat the same values; writing only differences spares the label
    // needless updates.
    if (controls.runtime->text() != text) controls.runtime->setText(text);
    if (controls.runtime->toolTip() != tooltip) controls.runtime->setToolTip(tooltip);
  }
}

// Shows every rule as not yet fired: count 0, and the next amount or target taken from the stored
// settings. It discards live counts on the labels, so during a run apply_runtime has to follow.
void SmartBettingReturnSettings::refresh_static_labels() {
  for (const auto& [name, controls] : m_panel.return_controls()) {
    const Rule* entry = rule(name);
    QString tooltip;
    const QString text = runtime_text(name, 0, next_text(name), 0,
                                      entry == nullptr ? 1 : std::max(1, entry->count), &tooltip);
    if (controls.runtime == nullptr) continue;
    controls.runtime->setText(text);
    controls.runtime->setToolTip(tooltip);
  }
}
