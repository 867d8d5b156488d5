#pragma once

#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_platforms/execution_service.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <set>
#include <vector>

enum class SmartBettingLineReason;

class SmartBettingPageContext;

// What a refused preparation, a failed or unclear submit or a troubled
// order query of a real run means for the run: stop and wait for the user,
// retry the bet on the same issue, withdraw it and bet the scheme again on
// the next issue, or keep going while the unclear order is checked
// read-only; network-like failures also move the login to a better line. A
// bet is withdrawn from the engine only when the ledger proves no platform
// order exists for it, and nothing is resent while an order's fate is unknown.

// A platform's words that read as a line fault.
bool is_network_like_failure_text(const QString& text);

// The ledger (of the submit result, else of the prepare result) proves that
// no platform order exists for the bet.
bool failure_confirms_no_platform_order(const BettingExecutionPrepareResult* prepared,
                                        const BettingExecutionSubmitResult* submitted);

// The class of a failure, the first that applies.
enum class ExecutionFailureClass {
  None,                  // no reason: nothing to do
  InsufficientBalance,   // stop
  TransientPreSubmit,    // retry or defer, when the deferral takes it
  UnrecoverableContext,  // stop
  PlatformRejection,     // play, amount, minimum, duplicate or login: stop
  OrderUncertain,        // unknown, in flight, ambiguous, manual review: isolate
  NetworkLike,           // isolate and fail over
  Other,                 // isolate
};
QString execution_failure_class_word(ExecutionFailureClass value);

// The failure's reason: the failed submit's, else the prepare's.
QString execution_failure_reason(const BettingExecutionPrepareResult* prepared,
                                 const BettingExecutionSubmitResult* submitted);
// The class before the deferral is tried (TransientPreSubmit only names a
// candidate; the deferral decides).
ExecutionFailureClass classify_execution_failure(const BettingExecutionPrepareResult* prepared,
                                                 const BettingExecutionSubmitResult* submitted);

class SmartBettingStopPolicy {
 public:
  static constexpr int TRANSIENT_RETRY_DELAY_MS = 650;
  static constexpr int ORDER_RECHECK_DELAY_MS = 1500;
  static constexpr int FAILOVER_RECHECK_DELAY_MS = 500;

  struct Hooks {
    std::function<bool()> 真实运行中;
    std::function<void()> 扫描过期;
    std::function<void(int delay_ms)> 安排订单复核;
  };

  SmartBettingStopPolicy(SmartBettingPageContext& page, Hooks hooks);

  bool 执行策略(const betting_engine_records::BetRecord& record,
                const BettingExecutionPrepareResult* prepared,
                const BettingExecutionSubmitResult* submitted);
  // Never stops a run.
  bool 订单复核策略(const BettingExecutionOrderRefreshResult& result);
  // `kind`: why its writer says the bet was not sent; a kind that is no
  // passing one leaves it to the platform's words.
  bool 延后短时问题(const betting_engine_records::BetRecord& record,
                    const BettingExecutionPrepareResult* prepared,
                    const BettingExecutionSubmitResult* submitted, const QString& reason,
                    RealSubmitReasonKind kind = RealSubmitReasonKind::None);
  // `proof_ids`: execution ids the ledger proves were never sent.
  bool 余额不足停止(const QString& reason,
                    const std::vector<betting_engine_records::BetRecord>& withdraw,
                    const std::set<QString>& proof_ids = {});
  bool 不可恢复停止(const QString& reason,
                    const std::vector<betting_engine_records::BetRecord>& withdraw,
                    const std::set<QString>& proof_ids = {});
  bool 隔离订单(const QString& reason);
  void 请求换线(const QString& execution_id, const QString& source);
  // The end of every line measurement.
  void 换线测速结束(SmartBettingLineReason reason, bool switched);
  // A new platform runtime generation: the failover state starts afresh.
  void 运行代次推进();

  bool 换线进行中() const { return m_failover_pending; }
  bool 换线已排队() const { return m_failover_queued; }

 private:
  bool real_run() const;
  void withdraw(const std::vector<betting_engine_records::BetRecord>& records,
                const QString& reason, const std::set<QString>& proof_ids);
  void resync_table();
  void stop_run(const QString& engine_reason);
  void recheck_soon();

  SmartBettingPageContext& m_page;
  Hooks m_hooks;
  bool m_failover_pending = false;
  // A failover that met another line measurement starts once that one ends.
  bool m_failover_queued = false;
  std::set<QString> m_failover_attempted;
};
using 智能投注停止策略 = SmartBettingStopPolicy;
