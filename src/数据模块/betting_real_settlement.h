#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platform_outcome.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// How the betting engine reads the platform's settlement of a real order and
// checks it against its own judgement. Nothing advances a real chase until
// the platform reports complete amounts that agree with each other, with the
// reported outcome and with the local hit; every platform text passes the
// redaction step before it is kept.
namespace betting_real_settlement {

using json = nlohmann::ordered_json;

enum class SettlementStatus {
  Simulation,            // a simulated record: judged locally
  Pending,               // not settled yet (also any unknown status)
  Cancelled,             // the platform cancelled the order
  Settled,               // settled with complete amounts
  SettledAmountPending,  // settled, but neither payout nor profit readable
};

using PlatformOutcome = ::PlatformOutcome;

struct RealSettlement {
  bool ready = false;
  SettlementStatus status = SettlementStatus::Pending;
  QString status_text;  // "simulation", "pending", "cancelled", "settled", "settled_amount_pending"
  QString message;
  // Settled only.
  QString platform_id;
  QString payout_validation_mode;
  Decimal bet_amount;
  Decimal payout;
  Decimal profit;
  PlatformOutcome outcome = PlatformOutcome::None;
};

inline const QString WAITING_MESSAGE = QStringLiteral("等待平台实际结算，真实倍投暂不推进。");
inline const QString READ_FAILED_MESSAGE =
    QStringLiteral("平台实际结算读取失败，已暂停本期倍投推进。");

RealSettlement simulation_settlement();
// A real record without a settlement provider.
RealSettlement no_provider_settlement();
// The provider failed (its error is logged by type only by the caller).
RealSettlement failed_settlement();

// What the platform side reports about a real order. Its texts come from the
// platform and are redacted and lower-cased when read.
enum class ReportedState { Pending, Cancelled, Settled };
struct SettlementReport {
  ReportedState state = ReportedState::Pending;
  // The provider's own status word, lower-cased ("manual_review"); empty:
  // "pending". Kept in the settlement's text, never decided on.
  QString provider_status;
  QString message;  // while pending; empty: the engine's own waiting text
  // Settled: none when the platform did not give the amount readably.
  std::optional<Decimal> bet_amount;
  std::optional<Decimal> payout;
  std::optional<Decimal> profit;
  QString platform_id;
  QString payout_validation_mode;  // empty: "platform_actual"
  PlatformOutcome outcome = PlatformOutcome::None;
};

// An amount from the platform: "," thousands separators removed; empty,
// masked ("脱敏", "***") or non-numeric text gives none.
std::optional<Decimal> settlement_decimal(const json& value);

// A platform answer in its JSON form (status, message, amounts, platform_id,
// payout_validation_mode, outcome); anything but an object, a missing or an
// unknown status reads as pending.
SettlementReport read_settlement_report(const json& answer);

// `record_amount` stands in for a missing bet amount; a settled report
// without a readable payout or profit stays pending.
RealSettlement normalize_settlement(const SettlementReport& report, const Decimal& record_amount);

// Empty when the settlement is consistent with the local judgement, else the
// reason shown to the user (tolerance 0.001).
QString conflict_reason(bool local_is_hit, const Decimal& bet_amount, const Decimal& payout,
                        const Decimal& profit, PlatformOutcome platform_outcome);

// A record's bet time ("/" for "-", blank for "T", ISO date-time or
// minutes only); none when unreadable.
std::optional<QDateTime> parse_record_bet_time(const QString& text);

struct StaleRecordAge {
  QString bet_time;
  std::int64_t draw_frequency_seconds = 0;  // 0: 60
};
// How many draws a history read must ask for so that every record's draw is
// inside: one draw per interval since its bet plus 120, at least 60, an
// unreadable bet time 10000, never above 10000.
int stale_recovery_draw_limit(const std::vector<StaleRecordAge>& records, const QDateTime& now);

inline constexpr int STALE_REAL_MAX_DRAW_LIMIT = 10000;

}  // namespace betting_real_settlement
