#pragma once

#include "common/decimal.h"
#include "common/后台任务.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/实用工具/shrinkage_workbench_handlers.h"
#include "界面模块/实用工具/ssc_shrinkage.h"
#include "界面模块/实用工具/utility_tool_vocabulary.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QTimer;
class UtilityShrinkageUiMixin;

// The working side of the shrinkage workbench: the pending state, the run,
// the direct/group display with counts, reduction and amount, copying, the
// resets, the A/B big-set operations and the prize check. A run goes to a
// background task with copies of the conditions; every change marks the
// result pending and drops a run still going.
class UtilityShrinkageLogicMixin : public QObject, public ShrinkageWorkbenchHandlers {
  Q_OBJECT

 public:
  using StatusSink = std::function<void(const QString&)>;
  // What a run computes, on the worker thread; the shrinkage engine unless
  // a test puts one there that fails.
  using ShrinkageEngine =
      std::function<ssc_shrinkage::SscShrinkageResult(const ssc_shrinkage::SscShrinkageCriteria&)>;

  explicit UtilityShrinkageLogicMixin(StatusSink status, QObject* parent = nullptr,
                                      ShrinkageEngine engine = {});
  ~UtilityShrinkageLogicMixin() override;

  // The layout whose widgets this fills; set once, before the tool page is built.
  void attach(UtilityShrinkageUiMixin* ui);

  // The main window's lottery context: the result on show is discarded.
  void update_data(const 页面刷新上下文& context);

  void schedule_calculation() override;
  void calculate_now() override;
  void reset_all_conditions() override;
  void reset_current_tab_conditions() override;
  void handle_stake_mode_changed() override;
  void set_result_mode(ShrinkageResultMode mode, bool checked) override;
  void copy_result() override;
  void export_result() { copy_result(); }
  void check_prize() override { check_prize(false); }
  void check_prize(bool silent);
  void update_stake_label() override;
  void stop_calculation_timer() override;
  void mark_result_pending(const QString& message) override {
    _mark_shrinkage_result_pending(message);
  }
  void toggle_match_count(QPushButton* button) override;
  void clear_match_edits(const QList<QLineEdit*>& edits) override;
  void paste_big_set_input(QPlainTextEdit* editor) override;
  void copy_big_set_input(QPlainTextEdit* editor) override;
  void process_big_set() override { process_big_set(std::nullopt); }
  void process_big_set(std::optional<实用工具词汇::BigSetOperation> operation);

  void _mark_shrinkage_result_pending(const QString& message = {});
  void _show_error(const QString& message);
  bool _is_group_result_mode() const;
  QString _current_result_mode_text() const;
  static QStringList _to_group_numbers(const QStringList& numbers);

  // Money is the decimal type: the unit stake of the tier and the amount of a
  // count quantized to 0.001 (shown through 千分位金额文本).
  Decimal _current_unit_stake() const;
  Decimal _calculate_amount(long long count) const;

  bool has_result() const { return m_current.has_value(); }
  bool is_running() const { return m_running; }
  const QStringList& current_display_numbers() const { return m_display_numbers; }
  const QStringList& current_active_names() const { return m_active_names; }
  const QString& current_lottery_name() const { return m_lottery_name; }
  QTimer* calculate_timer() const { return m_calculate_timer; }

 private:
  // A result with its texts, rendered once (off the GUI thread for a run).
  struct ShownResult {
    ssc_shrinkage::SscShrinkageResult result;
    QStringList direct;
    QStringList group;
  };
  static ShownResult render(ssc_shrinkage::SscShrinkageResult result);

  void _show_result();
  void fill_table(const QStringList& numbers);
  void clear_basic_tab();
  void clear_match_rows();
  void clear_match_tab_rows();
  void clear_join_panels(bool two_d);
  void clear_big_conditions();
  void clear_big_sets();
  void _reset_big_set_operation();
  实用工具词汇::BigSetOperation _selected_big_set_operation() const;
  void status(const QString& text) const;

  StatusSink m_status;
  ShrinkageEngine m_engine;
  QPointer<UtilityShrinkageUiMixin> m_ui;
  QTimer* m_calculate_timer = nullptr;
  后台任务组 m_tasks{this};
  std::optional<ShownResult> m_current;
  QStringList m_display_numbers;
  QStringList m_active_names;
  QString m_lottery_name = QStringLiteral("时时彩");
  bool m_resetting = false;
  bool m_switching_result_mode = false;
  bool m_running = false;
};
