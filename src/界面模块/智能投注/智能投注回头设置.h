#pragma once

#include "common/decimal.h"
#include "数据模块/betting_engine_settings.h"
#include "数据模块/betting_return_rules.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class SmartBettingAutoBettingPanel;
class SmartBettingPageContext;

// The run's extra settings and return strategies as the auto-betting panel
// sets them: the global multiple correction, the two clear-restart switches
// and the eight return strategies with their conflicts, the summary and the
// runtime labels. They live in the page only; the engine gets them at each
// start and, for the return strategies, on every change during a run.
class SmartBettingReturnSettings {
 public:
  // What "清空重开" and "爆底清空重开" ask of the run.
  struct ClearRestart {
    bool enabled = false;
    Decimal profit = Decimal(500);
    Decimal loss = Decimal(500);
    bool burst_enabled = false;
  };

  SmartBettingReturnSettings(SmartBettingPageContext& page, SmartBettingAutoBettingPanel& panel);

  betting_engine_settings::MultiplierCorrection correction() const;
  betting_return_rules::RuleConfigs rule_configs() const;
  const ClearRestart& clear_restart() const { return m_clear; }
  QStringList enabled_names() const;

  // Both go to the engine's thread (the start sends them first).
  void apply_multiplier_to_engine();
  void apply_returns_to_engine();

  // The engine's counts and next levels; an absent entry shows count 0.
  void apply_runtime(const betting_return_rules::RuntimeView& runtime);
  // Count 0 and the configured next levels, without the engine.
  void refresh_static_labels();

  // "0.01", "1000", "0.5": three decimals, trailing zeros dropped.
  static QString format_number_short(const Decimal& value);
  static QString runtime_text(const QString& name, int count, const QString& next,
                              std::optional<int> current, std::optional<int> target,
                              QString* tooltip);

 private:
  struct Rule {
    QString name;
    bool enabled = false;
    Decimal threshold;
    int count = 1;
  };
  Rule* rule(const QString& name);
  const Rule* rule(const QString& name) const;
  void bind();
  void on_rule_enabled(const QString& name, bool enabled);
  void on_rule_value(const QString& name);
  void on_close_restart(bool enabled);
  void on_simulate_changed(bool simulate);
  void on_burst_restart(bool enabled);
  void sync_enabled_inputs();
  void sync_conflicts();
  void refresh_summary();
  void set_box(const QString& name, bool checked);
  QString next_text(const QString& name) const;

  SmartBettingPageContext& m_page;
  SmartBettingAutoBettingPanel& m_panel;
  std::vector<Rule> m_rules;
  bool m_multiplier_enabled = false;
  QString m_multiplier_mode = QStringLiteral("×");
  double m_multiplier_value = 1;
  ClearRestart m_clear;
};
using 智能投注回头设置 = SmartBettingReturnSettings;
