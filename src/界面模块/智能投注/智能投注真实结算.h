#pragma once

#include "common/decimal.h"
#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_platforms/execution_ledger.h"
#include "数据模块/betting_platforms/real_execution_summary.h"
#include "数据模块/betting_real_settlement.h"
#include "数据模块/betting_return_rules.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class BettingEngine;

// The bridge between the betting engine and the execution ledger: what the
// engine asks about a real bet (has the platform settled it, with which
// amounts; a conflict; a resolved conflict; the platform's real profit for
// a return rule) is answered from the ledger, and the same ledger figures,
// cut off at the current login session or the last clear, are the page's
// real metrics. The engine asks on its own thread: what it reads of the
// login and of the settlement windows is a copy kept under a lock.

// What the engine thread may read of the login.
struct SmartBettingSettlementLogin {
  QString platform_id;
  QString account_fingerprint;
  bool logged_in = false;                   // an account on a platform other than "mock"
  QString legacy_account_fingerprint;       // the older form the account's records may carry
  bool fingerprint_key_unreadable = false;  // the keyed form is unknown
  bool operator==(const SmartBettingSettlementLogin&) const = default;
};

enum class SettlementAnswerKind {
  Pending,               // no ledger record for the bet
  ManualReview,          // under a review other than a settlement reconciliation
  Cancelled,             // the platform cancelled it
  Waiting,               // any other status than settled
  SettledAmountPending,  // settled, neither payout nor profit known
  Settled,
};
// "pending", "manual_review", "cancelled", the record's status, "settled_amount_pending",
// "settled".
QString settlement_answer_kind_word(SettlementAnswerKind kind);

struct SmartBettingSettlementAnswer {
  SettlementAnswerKind kind = SettlementAnswerKind::Pending;
  QString status;  // the word sent to the engine
  QString message;
  // Settled only: the platform's texts.
  QString platform_id;
  QString payout_validation_mode;
  QString bet_amount;
  PlatformOutcome outcome = PlatformOutcome::None;  // as the ledger read it
  QString payout;
  QString profit;
};

// The engine's reading of the answer (masked or unreadable amounts count as missing).
betting_real_settlement::SettlementReport settlement_report_of(
    const SmartBettingSettlementAnswer& answer);

// A time text of a clear or a ledger ("/" for "-", blank for "T"); none when unreadable.
std::optional<QDateTime> parse_real_execution_clear_time(const QString& text);
// 0 for an empty, masked or unreadable amount; commas dropped.
Decimal platform_amount_decimal(const QString& text);
// The order's bet amount in the pricing unit, as the engine is told it.
QString settlement_bet_amount_text(const BettingExecutionLedgerRecord& record);

class SmartBettingRealSettlement : public std::enable_shared_from_this<SmartBettingRealSettlement> {
 public:
  static inline const QString WAIT_MESSAGE =
      QStringLiteral("等待平台确认实际返奖和盈亏，真实倍投暂不推进。");

  // `settings_file` empty: the native store of the page's settings.
  SmartBettingRealSettlement(std::shared_ptr<BettingExecutionLedger> ledger,
                             QString settings_file = {});

  BettingExecutionLedger& ledger() const { return *m_ledger; }
  const std::shared_ptr<BettingExecutionLedger>& ledger_ptr() const { return m_ledger; }

  // GUI thread: the login, the session start and the open windows.
  void 更新登录(const SmartBettingSettlementLogin& login);
  SmartBettingSettlementLogin 登录() const;
  // A successful login or a clear: the statistics start now, stored as the clear time.
  void 开始统计会话();
  // The clear button: the same, and the summary is rebuilt.
  void 标记统计已清空() { 开始统计会话(); }
  QString 清零时间() const;
  void 设置清零时间(const QString& text);
  std::optional<QDateTime> 会话截止() const;
  void 设置结算窗口(const std::map<QString, double>& started_monotonic);

  // Any thread.
  bool 记录在当前会话时段(const BettingExecutionLedgerRecord& record) const;
  bool 属于当前登录会话(const BettingExecutionLedgerRecord& record) const;
  std::vector<BettingExecutionLedgerRecord> 可见记录(
      const std::optional<std::vector<BettingExecutionLedgerRecord>>& records = std::nullopt) const;
  QString 等待说明(const QString& issue) const;

  // The engine's thread (the record is the engine's own).
  std::optional<BettingExecutionLedgerRecord> 执行记录(
      BettingEngine* engine, const betting_engine_records::BetRecord& bet);
  SmartBettingSettlementAnswer 结算答复(BettingEngine* engine,
                                        const betting_engine_records::BetRecord& bet);
  void 标记结算冲突(BettingEngine* engine, const betting_engine_records::BetRecord& bet,
                    const QString& reason);
  void 标记结算解除(BettingEngine* engine, const betting_engine_records::BetRecord& bet);
  std::optional<betting_return_rules::ProfitReading> 回头盈亏(
      betting_return_rules::ProfitScope scope, const QString& issue, const QString& scheme_id);
  // Gives the engine the four hooks; they keep this object (made by make_shared) alive.
  void 配置引擎(BettingEngine& engine);

  // The visible records' summary, cached until the next ledger change.
  BettingExecutionLedgerSummary 汇总();
  void 标记指标过期();

 private:
  struct Shared {
    SmartBettingSettlementLogin login;
    std::optional<QDateTime> session_started;
    QString cleared_at;
    std::map<QString, double> windows;
    std::optional<BettingExecutionLedgerSummary> summary;
  };
  Shared copy() const;
  std::optional<QDateTime> cutoff_of(const Shared& shared) const;
  // The cutoff is cutoff_of(shared), worked out once for a whole read.
  static bool in_period(const std::optional<QDateTime>& cutoff,
                        const BettingExecutionLedgerRecord& record);
  // A real record of the login's platform in its period.
  static bool visible(const Shared& shared, const std::optional<QDateTime>& cutoff,
                      const BettingExecutionLedgerRecord& record);
  // The visible records `also` takes (all when empty), read in place: only
  // they are copied.
  std::vector<BettingExecutionLedgerRecord> visible_where(
      const Shared& shared,
      const std::function<bool(const BettingExecutionLedgerRecord&)>& also) const;
  bool bind(BettingEngine* engine, const betting_engine_records::BetRecord& bet,
            const BettingExecutionLedgerRecord& record, const QString& fingerprint);

  std::shared_ptr<BettingExecutionLedger> m_ledger;
  QString m_settings_file;
  mutable std::mutex m_mutex;
  Shared m_shared;
};
using 智能投注真实结算 = SmartBettingRealSettlement;
