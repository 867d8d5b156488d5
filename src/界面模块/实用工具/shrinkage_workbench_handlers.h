#pragma once

#include <QList>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

enum class ShrinkageResultMode { direct, group };

// What the workbench's controls call: the run, results and resets of the
// page. The layout and the condition tabs own no logic; every change of a
// condition only reaches schedule_calculation. Defaults do nothing.
class ShrinkageWorkbenchHandlers {
 public:
  virtual ~ShrinkageWorkbenchHandlers() = default;

  // A condition may have changed: the shown result becomes pending.
  virtual void schedule_calculation() {}
  virtual void calculate_now() {}
  virtual void reset_all_conditions() {}
  virtual void reset_current_tab_conditions() {}
  virtual void handle_stake_mode_changed() {}
  virtual void set_result_mode(ShrinkageResultMode /*mode*/, bool /*checked*/) {}
  virtual void copy_result() {}
  virtual void check_prize() {}
  virtual void update_stake_label() {}
  // The star level is about to change: a pending calculation stops.
  virtual void stop_calculation_timer() {}
  virtual void mark_result_pending(const QString& /*message*/) {}
  virtual void toggle_match_count(QPushButton* /*button*/) {}
  virtual void clear_match_edits(const QList<QLineEdit*>& /*edits*/) {}
  virtual void paste_big_set_input(QPlainTextEdit* /*editor*/) {}
  virtual void copy_big_set_input(QPlainTextEdit* /*editor*/) {}
  virtual void process_big_set() {}
};
