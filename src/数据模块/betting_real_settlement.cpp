/*
 * Turns a platform's answer about a real order into a settlement and tests that settlement against
 * the local judgement. A JSON answer becomes a SettlementReport, normalize_settlement completes
 * its amounts and decides whether the result is ready, and conflict_reason then compares amounts,
 * reported outcome and local hit. The steps share no mutable state, so the caller carries each
 * result to the next one. Separately, stored bet times are turned into the number of draws a
 * history read has to request.
 */
#include "数据模块/betting_real_settlement.h"

#include "common/敏感信息脱敏.h"
#include "common/金额文本.h"
#include "数据模块/betting_values.h"

#include <algorithm>

namespace betting_real_settlement {

namespace betting_real_settlement_detail {

// Parsed on the first call, so it does not depend on the order in which static objects are
// initialised. The comparisons accept a difference of exactly 0.001.
const Decimal& tolerance() {
  static const Decimal value = Decimal::parse("0.001");
  return value;
}

// Masking comes last, so read_settlement_report compares status words that have already passed it.
QString platform_text(const json& object, const char* key) {
  return 脱敏文本(betting_values::to_text(betting_values::member(object, key)).trimmed());
}

}  // namespace betting_real_settlement_detail

namespace detail = betting_real_settlement_detail;

RealSettlement simulation_settlement() {
  RealSettlement settlement;
  settlement.ready = true;
  settlement.status = SettlementStatus::Simulation;
  settlement.status_text = QStringLiteral("simulation");
  return settlement;
}

// `ready` stays false and `status` stays Pending from the struct's defaults; failed_settlement
// relies on this and replaces the message alone.
RealSettlement no_provider_settlement() {
  RealSettlement settlement;
  settlement.status_text = QStringLiteral("pending");
  settlement.message = WAITING_MESSAGE;
  return settlement;
}

RealSettlement failed_settlement() {
  RealSettlement settlement = no_provider_settlement();
  settlement.message = READ_FAILED_MESSAGE;
  return settlement;
}

std::optional<Decimal> settlement_decimal(const json& value) {
  QString text = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                   : betting_values::to_text(value);
  text = text.trimmed();
  // A comma is taken as a thousands separator wherever it stands: "1,234.50" reads as 1234.50, and
  // "1,5" as 15.
  text.remove(QLatin1Char(','));
  // None is kept distinct from zero: a zero payout is a real losing result, while none lets
  // normalize_settlement derive the amount or hold the record back. Booleans are refused so that
  // they cannot pass as amounts.
  if (text.isEmpty() || 是脱敏金额文本(text) || value.is_boolean()) {
    return std::nullopt;
  }
  return Decimal::try_parse(text);
}

SettlementReport read_settlement_report(const json& answer) {
  // A non-object is replaced by an empty object, so the lookups below need no separate case.
  const json object = answer.is_object() ? answer : json::object();
  SettlementReport report;
  const QString status = detail::platform_text(object, "status").toLower();
  report.provider_status = status;
  if (status == QStringLiteral("cancelled")) {
    report.state = ReportedState::Cancelled;
  } else if (status == QStringLiteral("settled")) {
    report.state = ReportedState::Settled;
  }
  report.message = detail::platform_text(object, "message");
  report.bet_amount = settlement_decimal(betting_values::member(object, "bet_amount"));
  report.payout = settlement_decimal(betting_values::member(object, "payout"));
  report.profit = settlement_decimal(betting_values::member(object, "profit"));
  report.platform_id = detail::platform_text(object, "platform_id");
  report.payout_validation_mode = detail::platform_text(object, "payout_validation_mode");
  report.outcome = parse_platform_outcome(detail::platform_text(object, "outcome"));
  return report;
}

// Cancelled is handled first because it needs no amounts, then anything unsettled, then the
// amounts. With a bet of 10 and a profit of 9.6 but no payout, the payout becomes 19.6 and the
// result is ready.
RealSettlement normalize_settlement(const SettlementReport& report, const Decimal& record_amount) {
  RealSettlement settlement;
  if (report.state == ReportedState::Cancelled) {
    settlement.ready = true;
    settlement.status = SettlementStatus::Cancelled;
    settlement.status_text = QStringLiteral("cancelled");
    settlement.message = QStringLiteral("平台已确认撤单。");
    return settlement;
  }
  if (report.state != ReportedState::Settled) {
    // Masked here as well, since a report can be filled in without going through
    // read_settlement_report.
    const QString message = 脱敏文本(report.message.trimmed());
    const QString word = report.provider_status.trimmed().toLower();
    settlement.status_text = word.isEmpty() ? QStringLiteral("pending") : 脱敏文本(word);
    settlement.message = message.isEmpty() ? WAITING_MESSAGE : message;
    return settlement;
  }
  // The record's amount is used when the platform gave none; a reported 0 is kept.
  const Decimal bet_amount = report.bet_amount.value_or(record_amount);
  std::optional<Decimal> payout = report.payout;
  std::optional<Decimal> profit = report.profit;
  // When both amounts were reported, neither is recalculated, so a contradiction between them
  // survives for conflict_reason to find.
  if (!payout && profit) {
    payout = *profit + bet_amount;
  }
  if (!profit && payout) {
    profit = *payout - bet_amount;
  }
  // Each amount can be derived from the other, so this is reached when both are missing.
  if (!payout || !profit) {
    settlement.status = SettlementStatus::SettledAmountPending;
    settlement.status_text = QStringLiteral("settled_amount_pending");
    settlement.message = QStringLiteral("平台已结算但实际金额尚未读取完整，真实倍投暂不推进。");
    return settlement;
  }
  settlement.ready = true;
  settlement.status = SettlementStatus::Settled;
  settlement.status_text = QStringLiteral("settled");
  settlement.bet_amount = bet_amount;
  settlement.payout = *payout;
  settlement.profit = *profit;
  settlement.platform_id = 脱敏文本(report.platform_id.trimmed()).toLower();
  settlement.payout_validation_mode = 脱敏文本(report.payout_validation_mode.trimmed()).toLower();
  if (settlement.payout_validation_mode.isEmpty()) {
    settlement.payout_validation_mode = QStringLiteral("platform_actual");
  }
  settlement.outcome = report.outcome;
  settlement.message = QStringLiteral("已按平台实际结算推进真实倍投。");
  return settlement;
}

// The checks build on each other: the amounts must agree before an outcome is read from them, and
// that outcome must agree with the platform's before it is compared with the local hit.
QString conflict_reason(bool local_is_hit, const Decimal& bet_amount, const Decimal& payout,
                        const Decimal& profit, PlatformOutcome platform_outcome) {
  const Decimal& tol = detail::tolerance();
  if ((profit - (payout - bet_amount)).abs() > tol) {
    return QStringLiteral("平台返奖与盈亏金额不能互相校验，已停止倍投并等待人工复核。");
  }
  PlatformOutcome by_amount = PlatformOutcome::None;
  // A payout above the tolerance is a hit even when it is below the stake: bet 10, payout 5,
  // profit -5. A miss needs a payout near zero and the whole stake lost. A payout of -5 fits
  // neither and leaves the amounts without a verdict.
  if (payout > tol) {
    by_amount = PlatformOutcome::Hit;
  } else if (payout.abs() <= tol && profit <= -bet_amount + tol) {
    by_amount = PlatformOutcome::Miss;
  }
  if (platform_outcome != PlatformOutcome::None && by_amount != PlatformOutcome::None &&
      platform_outcome != by_amount) {
    return QStringLiteral("平台中挂状态与返奖金额不一致，已停止倍投并等待人工复核。");
  }
  // Either source is enough by itself; if both are present they already agree here.
  const PlatformOutcome resolved =
      platform_outcome != PlatformOutcome::None ? platform_outcome : by_amount;
  if (resolved == PlatformOutcome::None) {
    return QStringLiteral("平台已结算但缺少可确认的中挂依据，已停止倍投并等待人工复核。");
  }
  if ((resolved == PlatformOutcome::Hit) != local_is_hit) {
    return QStringLiteral("下注号码、开奖号与平台返奖的中挂结果不一致，已停止倍投并等待人工复核。");
  }
  return {};
}

std::optional<QDateTime> parse_record_bet_time(const QString& text) {
  QString value = text.trimmed();
  if (value.isEmpty()) {
    return std::nullopt;
  }
  // Both replacements bring the accepted spellings to one form, so two layouts cover them; the ISO
  // parse afterwards picks up fractions of a second and zone suffixes.
  value.replace(QLatin1Char('/'), QLatin1Char('-'));
  value.replace(QLatin1Char(' '), QLatin1Char('T'));
  for (const QString& layout :
       {QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm")}) {
    QDateTime parsed = QDateTime::fromString(value, layout);
    if (parsed.isValid()) {
      return parsed;
    }
  }
  QDateTime iso = QDateTime::fromString(value, Qt::ISODateWithMs);
  if (iso.isValid()) {
    return iso;
  }
  return std::nullopt;
}

// The record needing the most draws decides. A bet placed 36000 seconds ago with a 300-second
// interval needs 36000 / 300 + 120 = 240. The starting 60 remains the answer just for an empty
// list, as a readable record needs at least 120.
int stale_recovery_draw_limit(const std::vector<StaleRecordAge>& records, const QDateTime& now) {
  std::int64_t need = 60;
  for (const StaleRecordAge& record : records) {
    const std::optional<QDateTime> bet_time = parse_record_bet_time(record.bet_time);
    if (!bet_time) {
      need = STALE_REAL_MAX_DRAW_LIMIT;
      continue;
    }
    // A bet time later than `now` counts as zero seconds, not as a negative number of draws.
    const std::int64_t seconds = std::max<std::int64_t>(0, bet_time->secsTo(now));
    const std::int64_t frequency = record.draw_frequency_seconds <= 0
                                       ? 60
                                       : std::max<std::int64_t>(1, record.draw_frequency_seconds);
    need = std::max(need, seconds / frequency + 120);
  }
  // Capped before the cast, so a very old bet cannot overflow int.
  return static_cast<int>(std::min<std::int64_t>(need, STALE_REAL_MAX_DRAW_LIMIT));
}

}  // namespace betting_real_settlement
