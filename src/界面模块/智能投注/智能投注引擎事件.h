#pragma once

#include "界面模块/智能投注/智能投注延后刷新.h"

#include <QString>

#include <functional>
#include <map>

class QElapsedTimer;
class SmartBettingPageContext;

// A write-back that took longer than its threshold goes to the log as a
// warning, with its sizes, to find what still stalls after a draw.
void log_slow_step(const char* action, const QElapsedTimer& started, const QString& details,
                   double threshold_ms);

// What the run concern says of the run in progress: one is active from the
// moment its start is asked of the engine (bets arrive while it starts).
class SmartBettingRunState {
 public:
  virtual ~SmartBettingRunState() = default;
  virtual bool 运行进行中() const = 0;
  virtual bool 真实运行() const = 0;
};

// Turns the engine's reports into the page's reactions. Every handler runs
// inside the guard: an exception stops the run safely instead of ending the
// program. Behind the tab the handlers write no widget; what they would show
// goes to the deferred store and is written back once in front.
class SmartBettingEngineEvents final : public SmartBettingDeferredSink {
 public:
  explicit SmartBettingEngineEvents(SmartBettingPageContext& page);

  // Connects the engine host's eight signals through the guard.
  void 连接引擎();
  SmartBettingDeferredStore& 延后刷新() { return m_deferred; }
  // Without one, a run is what the engine host says.
  void 设置运行状态(const SmartBettingRunState* run) { m_run = run; }

  // Runs `handler`; an exception is logged and, with `stop_engine`, stops the
  // run and leaves the page in simulation with the switch off.
  void 守护执行(const QString& action, const std::function<void()>& handler,
                bool stop_engine = true);

  void 新增投注(betting_engine_records::BetRecord record);
  void 开奖判定(const betting_engine_records::BetRecord& record);
  void 记录修正(const betting_engine_records::BetRecord& record, const QString& message);
  void 方案暂停(const QString& scheme_id, const QString& reason);
  void 方案周期重算(const QString& scheme_id, const QString& reason);
  void 指标更新(const betting_engine_records::EngineMetrics& metrics);
  void 回头策略更新(const betting_return_rules::RuntimeView& runtime);
  void 引擎停止(const QString& reason);

  void 写回延后变化(const SmartBettingDeferredUpdates& updates) override;

 private:
  bool defer() const { return !m_deferred.在前台(); }
  QString scheme_name(const QString& scheme_id);
  void remember_name(const betting_engine_records::BetRecord& record);
  // A new or changed record: its row, its scheme's cells and the status, or
  // all three into the deferred store behind the tab.
  void show_record(const betting_engine_records::BetRecord& record, const QString& status,
                   bool added, const char* cost_action);

  bool run_active() const;
  bool real_run() const { return m_run != nullptr && m_run->真实运行(); }

  SmartBettingPageContext& m_page;
  const SmartBettingRunState* m_run = nullptr;
  SmartBettingDeferredStore m_deferred;
  // Scheme id → name, as the engine's records last gave it.
  std::map<QString, QString> m_names;
  // The guard's text, written again after the stop it caused is reported,
  // so that it is the last word.
  QString m_safe_stop_status;
};
using 智能投注引擎事件 = SmartBettingEngineEvents;
