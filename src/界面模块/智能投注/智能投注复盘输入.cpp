/*
 * Answers the replay tab's questions from the live betting page, reading its state at the moment
 * of each call and keeping no copy. The lottery, strategy schemes, draw reader, return settings
 * and stop limits all come through m_page, and a missing settings object or platform panel becomes
 * a neutral default rather than an error. Only the period count and the status text are written
 * back to the page.
 */
#include "界面模块/智能投注/智能投注复盘输入.h"

#include "界面模块/智能投注/智能投注回头设置.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注方案绑定.h"
#include "界面模块/智能投注/智能投注方案设定.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注设置.h"

#include <QDoubleSpinBox>

#include <cmath>

namespace 智能投注复盘输入_文件 {

// Drops the fraction toward zero: 1234.9 becomes 1234 and -0.5 becomes 0. A null input counts as
// 0, so callers need no check of their own.
Decimal 整数值(const QDoubleSpinBox* input) {
  return input == nullptr ? Decimal(0)
                          : Decimal(static_cast<long long>(std::trunc(input->value())));
}

}  // namespace 智能投注复盘输入_文件

QString SmartBettingPageReplayInputs::lottery_code() const { return m_page.current_lottery_code(); }

QString SmartBettingPageReplayInputs::lottery_name() const { return m_page.current_lottery_name(); }

std::vector<betting_scheme::BettingScheme> SmartBettingPageReplayInputs::enabled_schemes() const {
  std::vector<betting_scheme::BettingScheme> out;
  for (auto& scheme : m_page.strategy_tab().store().list_schemes()) {
    // Both conditions must hold: the enabled flag alone does not admit a scheme whose status is
    // neither of these two texts. The order of the list is kept.
    if (scheme.enabled &&
        (scheme.status == QStringLiteral("已启用") || scheme.status == QStringLiteral("已保存"))) {
      out.push_back(std::move(scheme));
    }
  }
  return out;
}

SmartBettingReplayInputs::Binding SmartBettingPageReplayInputs::bind_schemes(
    std::vector<betting_scheme::BettingScheme> schemes, const QString& lottery_code) const {
  // The replay purpose is passed so that the binding can tell this call from its other uses. The
  // bound copies and the error text are handed on together, and the tab drops the schemes when the
  // error is not blank.
  SchemeBindingResult bound =
      bind_schemes_to_runtime_lottery(schemes, lottery_code, SchemeBindingPurpose::复盘验证);
  return {std::move(bound.copies), bound.error};
}

SmartBettingReplayInputs::DrawReader SmartBettingPageReplayInputs::draw_reader() const {
  return m_page.draw_data_callback();
}

betting_return_rules::RuleConfigs SmartBettingPageReplayInputs::return_strategy_configs() const {
  const SmartBettingReturnSettings* settings = m_page.return_settings();
  // Without a settings object the replay gets an empty rule set, that is, no return rules.
  return settings != nullptr ? settings->rule_configs() : betting_return_rules::RuleConfigs{};
}

betting_engine_settings::MultiplierCorrection SmartBettingPageReplayInputs::global_multiplier()
    const {
  const SmartBettingReturnSettings* settings = m_page.return_settings();
  return settings != nullptr ? settings->correction()
                             : betting_engine_settings::MultiplierCorrection{};
}

Decimal SmartBettingPageReplayInputs::account_profit_stop() const {
  const auto* panel = m_page.platform_panel();
  // A missing panel and a missing input both arrive as null and so give a limit of 0.
  return 智能投注复盘输入_文件::整数值(panel != nullptr ? panel->profit_stop_input() : nullptr);
}

Decimal SmartBettingPageReplayInputs::account_loss_stop() const {
  const auto* panel = m_page.platform_panel();
  return 智能投注复盘输入_文件::整数值(panel != nullptr ? panel->loss_stop_input() : nullptr);
}

QVariant SmartBettingPageReplayInputs::stored_periods() const {
  // The stored value goes out as it is; the tab turns it into a period count when it fills its
  // spin box.
  return m_page.settings().复盘验证期数();
}

void SmartBettingPageReplayInputs::store_periods(int periods) {
  m_page.settings().保存复盘验证期数(periods);
}

void SmartBettingPageReplayInputs::write_status(const QString& text) { m_page.写状态(text); }
