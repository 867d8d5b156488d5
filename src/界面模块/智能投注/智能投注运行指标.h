#pragma once

#include "数据模块/betting_platforms/execution_facts.h"
#include "界面模块/智能投注/智能投注外围接口.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

class QDoubleSpinBox;
class QLabel;
class SchemeListPanel;
class SmartBettingAutoBettingPanel;
class SmartBettingPageContext;
class SmartBettingRecordTable;
class SmartBettingReturnSettings;
class SmartBettingRunState;

// What the run is worth and what it does: the money grid's simulation row,
// the run line, the "投注状态" value, the whole-run profit/loss stop after
// every metrics update, the scheme list's runtime cells and the return
// labels. Engine updates are merged: a burst within 80 ms repaints once.
class SmartBettingRuntimeMetrics final : public SmartBettingRuntimeView {
 public:
  static constexpr int 合并延迟毫秒 = 80;

  SmartBettingRuntimeMetrics(SmartBettingPageContext& page, SmartBettingAutoBettingPanel& panel,
                             QDoubleSpinBox* profit_stop, QDoubleSpinBox* loss_stop,
                             SmartBettingRecordTable& records, SmartBettingReturnSettings& returns,
                             std::function<SchemeListPanel*()> scheme_list);

  void set_run_state(const SmartBettingRunState* run) { m_run = run; }
  // After the metric labels took new metrics (the run concern watches them).
  void set_metrics_listener(std::function<void(const betting_engine_records::EngineMetrics&)> l) {
    m_listener = std::move(l);
  }
  void set_disposing() { m_disposing = true; }

  // SmartBettingRuntimeView: each joins the merged update.
  void 更新指标(const betting_engine_records::EngineMetrics& metrics) override;
  void 更新方案运行态(const QString& scheme_id) override;
  void 应用回头运行态(const betting_return_rules::RuntimeView& runtime) override;
  void 记住停止原因(const QString& reason) override;
  void 更新真实执行指标(const BettingExecutionLedgerSummary& summary) override;

  // A new run: no stop reason, no platform progress.
  void 开始新运行();
  // A real order's ledger record moves the run line's platform progress.
  void 跟踪平台进度(const BettingExecutionLedgerRecord& record);
  // Writes one money value: sign, colour trend, tooltip; only what changed.
  void update_money(const QString& title, const QString& amount_text, const QString& tooltip,
                    bool signed_value);
  // The whole-run stop; true when it stopped the run.
  bool enforce_profit_loss_stop(const QString& source,
                                const betting_engine_records::EngineMetrics& metrics);
  void refresh_status(const std::optional<betting_engine_records::EngineMetrics>& metrics = {});
  // Short text, tooltip, colour.
  struct StatusContent {
    QString text;
    QString tooltip;
    QString color;
  };
  StatusContent status_content(const betting_engine_records::EngineMetrics& metrics) const;
  // None stands for a platform word outside the ledger's vocabulary.
  static bool status_can_replace(std::optional<LedgerStatus> current,
                                 std::optional<LedgerStatus> incoming);
  static QString peak_tooltip(const QString& title, const Decimal& value, const QString& issue);
  // A scheme's list cells from its simulated profit (none: no runtime state)
  // and its real orders.
  struct SchemeCellText {
    QString profit;
    QString profit_tooltip;
    QString status;
    QString status_tooltip;
  };
  static SchemeCellText scheme_cell_text(
      const std::optional<Decimal>& simulated_profit, bool active, bool running,
      const std::optional<BettingExecutionLedgerSchemeSummary>& real);

 private:
  void schedule(int delay_ms = 合并延迟毫秒);
  void flush();
  void apply_metrics(const betting_engine_records::EngineMetrics& metrics);
  void refresh_scheme_cells(const std::set<QString>& ids);
  bool run_active() const;
  bool real_run() const;

  SmartBettingPageContext& m_page;
  SmartBettingAutoBettingPanel& m_panel;
  QDoubleSpinBox* m_profit_stop;
  QDoubleSpinBox* m_loss_stop;
  SmartBettingRecordTable& m_records;
  SmartBettingReturnSettings& m_returns;
  std::function<SchemeListPanel*()> m_scheme_list;
  const SmartBettingRunState* m_run = nullptr;
  std::function<void(const betting_engine_records::EngineMetrics&)> m_listener;

  std::optional<betting_engine_records::EngineMetrics> m_pending_metrics;
  std::set<QString> m_pending_ids;
  std::optional<betting_return_rules::RuntimeView> m_pending_runtime;
  bool m_queued = false;
  bool m_disposing = false;
  QString m_stop_reason;
  Decimal m_real_profit = Decimal(0);  // of the last real summary
  std::optional<BettingExecutionLedgerSummary> m_real_summary;
  // Progress key → (issue, latest status) of the run's real orders.
  std::map<QString, std::pair<QString, std::optional<LedgerStatus>>> m_progress;
};
using 智能投注运行指标 = SmartBettingRuntimeMetrics;
