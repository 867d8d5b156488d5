#pragma once

#include "common/decimal.h"
#include "界面模块/实用工具/betting_calculator_tab.h"
#include "界面模块/实用工具/state_betting_widgets.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QDoubleSpinBox;
class QLineEdit;
class QVBoxLayout;
class QWidget;

// What a calculator that follows hits and misses recorded by hand shares
// with the others of its kind: the target, next-execution, stop and funding
// sections, and undoing or resetting the record. Each calculator adds only its own rules,
// settings and replay.
class StateBettingCalculator : public BettingCalculatorTab {
  Q_OBJECT

 public:
  ~StateBettingCalculator() override;

  // The sections every recording tab shows.
  const state_betting_widgets::TargetModeRadios& target_mode() const { return m_target_mode; }
  const NextExecutionGrid& next_execution() const { return m_next; }
  const state_betting_widgets::RecordButtons& record_buttons() const { return m_buttons; }
  const state_betting_widgets::StopLines& stop_lines() const { return m_stops; }
  const state_betting_widgets::FundingSection& funding() const { return m_funding; }

 protected:
  explicit StateBettingCalculator(UtilityBettingCommonMixin& common, QObject* parent);

  virtual bool has_records() const = 0;
  virtual void drop_last_record() = 0;
  virtual void clear_records() = 0;

  // 命中返奖 / 单倍投入 / 单倍盈利 outputs of that width.
  void add_unit_amounts(QVBoxLayout* layout, QWidget* panel, int width);
  // The section title and the 自动目标 / 自定义目标 radios.
  void add_target_mode(QVBoxLayout* layout, QWidget* panel, const QString& title);
  // 自动目标比例 (100 %), 自动目标金额 and 自定义金额 (custom_default) in a grid.
  void add_ratio_target(QVBoxLayout* layout, QWidget* panel, double custom_default);
  // 下一期执行: the next-execution grid and the record buttons.
  void add_next_execution(QVBoxLayout* layout, QWidget* panel,
                          const QString& hit_text = QStringLiteral("中"),
                          const QString& miss_text = QStringLiteral("挂"), bool coloured = true);
  void add_stop_lines(QVBoxLayout* layout, QWidget* panel,
                      const state_betting_widgets::StopLineOptions& options);
  // The 资金评估 outputs (label and unit each) and the funding label.
  void add_funding(QVBoxLayout* layout, QWidget* panel,
                   const std::vector<std::pair<QString, QString>>& outputs,
                   const QString& start_text);
  // The funding section of a calculator judged by its all-miss path alone:
  // the worst capital and the highest multiple.
  void add_worst_path_funding(QVBoxLayout* layout, QWidget* panel);

  // A change of a stop line recalculates; the record buttons mark, undo the
  // last record and reset.
  void connect_stops_and_records(const std::function<void(const QString&)>& mark,
                                 const std::function<void()>& reset);
  // The 方案参数 radios run `changed` when one becomes checked.
  void connect_target_mode(const std::function<void()>& changed);

  // A setting that shapes the plan changed: the record starts again.
  void restart();
  // A stop line changed: the record stays, the result is recalculated.
  void stop_condition_changed();
  // Drops the last record and says so in the status line.
  void undo_record();
  // Clears the record once the user agrees (asked only when there is one).
  void reset_records(const QString& calculator_name, const QString& done_text);

  // 最坏资金占用, 最高实际倍数 and the funding label.
  void show_funding(const betting_replay_common::FundingAssessment& assessment);
  // Shows the unit amounts, a negative single profit as 0.
  void show_unit_amounts(const Decimal& single_bonus, const Decimal& base_cost,
                         const Decimal& single_profit);
  // 中 and 挂 while the plan is open, 撤销 while there is a record.
  void refresh_record_buttons(bool open, bool recorded);
  // One target mode checked; its input (自动目标比例 or 自定义金额) enabled
  // only before the first record.
  void refresh_target_inputs(bool recorded);
  bool custom_target_mode() const;
  Decimal target_ratio() const;  // 自动目标比例 as a fraction
  Decimal custom_target() const;
  // The stop lines as the settings read them.
  std::optional<int> period_limit() const;
  bool period_limit_enabled() const;
  int period_limit_value() const;
  std::optional<Decimal> capital_limit() const;
  bool unreachable_stop() const;
  int stage_limit() const;

  // The fields the staged replays (layered, push wave) read alike.
  template <class Settings>
  void read_staged_settings(Settings& settings) const {
    using Mode = decltype(settings.target_mode);
    settings.basis = state_betting_widgets::basis_of(m_block);
    settings.target_mode = custom_target_mode() ? Mode::Custom : Mode::Auto;
    settings.ratio = target_ratio();
    settings.custom_target = custom_target();
    settings.max_stages = stage_limit();
    settings.max_periods_enabled = period_limit_enabled();
    settings.max_periods = period_limit_value();
    settings.max_capital = capital_limit();
    settings.unreachable_stop = unreachable_stop();
  }

  std::vector<QLineEdit*> m_amounts;
  state_betting_widgets::TargetModeRadios m_target_mode;
  QDoubleSpinBox* m_ratio_input = nullptr;
  QLineEdit* m_auto_target_output = nullptr;
  QDoubleSpinBox* m_custom_target_input = nullptr;
  NextExecutionGrid m_next;
  state_betting_widgets::RecordButtons m_buttons;
  state_betting_widgets::StopLines m_stops;
  state_betting_widgets::FundingSection m_funding;
};
