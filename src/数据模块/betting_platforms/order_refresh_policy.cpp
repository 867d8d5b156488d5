/*
 * Turns the open orders into a single waiting time and a reason text. Each record is put in a
 * group by its status, and the group together with the record's age or the issue countdown gives a
 * candidate delay. The shortest candidate wins, so the most urgent order sets the pace for the
 * whole list. No state is kept between calls, and the clock is read once at most, so the records
 * of one call are judged against the same moment.
 */
#include "数据模块/betting_platforms/order_refresh_policy.h"

#include <QStringList>

#include <algorithm>

namespace order_refresh_policy {

enum class Group { ReceiptRecovery, SettlementSync, Accepted, None };

// The first matching group wins, so a record that matches both Failed and Submitted is handled as
// receipt recovery, the group with the quickest first step.
Group group_of(const BettingExecutionLedgerRecord& record) {
  using S = LedgerStatus;
  auto any = [&](std::initializer_list<S> statuses) {
    return std::any_of(statuses.begin(), statuses.end(),
                       [&](S status) { return record.status_or_query_is(status); });
  };
  if (any({S::Failed, S::Unknown, S::Prechecked, S::SubmitInFlight, S::ReceiptAmbiguous})) {
    return Group::ReceiptRecovery;
  }
  if (any({S::SettlementPending})) return Group::SettlementSync;
  if (any({S::Submitted, S::Confirmed})) return Group::Accepted;
  return Group::None;
}

// Works in qint64 and narrows only after the bounds are applied, so a long countdown cannot
// overflow the int.
int clamp_delay(qint64 delay) {
  return int(std::clamp<qint64>(delay, MIN_REFRESH_DELAY_MS, MAX_REFRESH_DELAY_MS));
}

std::optional<QDateTime> parse_time(const QString& text) {
  QString iso = text.trimmed();
  if (iso.isEmpty()) return std::nullopt;
  // Index 10 is the separator after a yyyy-MM-dd date; "2024-05-01 12:30:05" becomes the T form
  // before parsing.
  if (iso.size() > 10 && iso[10] == u' ') iso[10] = u'T';
  QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
  if (!time.isValid()) time = QDateTime::fromString(iso, Qt::ISODate);
  if (!time.isValid()) return std::nullopt;
  return time;
}

// A text with Z or an offset parses to a non-local time spec, one without comes out as local time.
bool has_zone(const QDateTime& time) { return time.timeSpec() != Qt::LocalTime; }

// The age limits are exclusive: in receipt recovery 59 s still gives 3000 ms and 60 s gives 6000.
// An unreadable creation time has age 0 and so lands in the first step.
OrderRefreshDecision decide(const BettingExecutionLedgerRecord& record,
                            const OrderRefreshContext& context, const QDateTime& now,
                            int fallback) {
  const qint64 age = record_age_seconds(record.created_at, now);
  const QString issue = context.current_issue_no.trimmed();
  const QString game = context.current_game_id.trimmed();
  switch (group_of(record)) {
    case Group::ReceiptRecovery:
      if (age < 15) return {1500, QStringLiteral("写请求回执恢复快速确认")};
      if (age < 60) return {3000, QStringLiteral("写请求回执恢复短时复核")};
      if (age < 300) return {6000, QStringLiteral("写请求回执恢复温和退避")};
      if (age < 1800) return {12000, QStringLiteral("写请求回执恢复常规兜底")};
      if (age < 3600) return {20000, QStringLiteral("长期回执异常降频复核")};
      return {30000, QStringLiteral("超长期回执异常低频审计")};
    case Group::SettlementSync:
      if (age < 120) return {4000, QStringLiteral("开奖后平台结算同步")};
      if (age < 600) return {8000, QStringLiteral("平台结算延迟温和退避")};
      if (age < 1800) return {12000, QStringLiteral("旧期结算常规兜底")};
      return {30000, QStringLiteral("长期未结订单降频复核")};
    case Group::Accepted: {
      const QString record_issue = record.issue_no.trimmed();
      const QString record_game = record.game_id.trimmed();
      // A blank game on either side counts as the same game, which leaves the issue number to
      // decide.
      const bool same_game = game.isEmpty() || record_game.isEmpty() || game == record_game;
      const bool current = same_game && !record_issue.isEmpty() && record_issue == issue &&
                           context.current_issue_remain_seconds.has_value();
      if (current && *context.current_issue_remain_seconds > 0) {
        // Two seconds past the close: 30 s left gives 32000 ms, 1 s is raised from 3000 to 4000,
        // and 90 s is cut from 92000 to 60000, so a long countdown is checked again on the way.
        const qint64 delay =
            std::max<qint64>(4000, *context.current_issue_remain_seconds * 1000 + 2000);
        return {clamp_delay(delay), QStringLiteral("平台已受理，本期销售中，等待封盘后看门狗")};
      }
      if (current) return {4000, QStringLiteral("本期已封盘，启动结算看门狗")};
      // A change of issue can be told only when both numbers are known; otherwise the age steps
      // below decide.
      if (!issue.isEmpty() && !record_issue.isEmpty() && record_issue != issue) {
        return {4000, QStringLiteral("平台已切到下一期，等待旧期结算")};
      }
      if (age >= 1800) return {30000, QStringLiteral("长期已受理订单降频复核")};
      if (age >= 600) return {20000, QStringLiteral("旧期已受理订单温和退避")};
      return {fallback, QStringLiteral("平台已受理，缺少可靠封盘读秒")};
    }
    case Group::None:
      break;
  }
  return {fallback, QStringLiteral("未知开放状态使用常规兜底")};
}

}  // namespace order_refresh_policy

qint64 record_age_seconds(const QString& created_at, const QDateTime& now) {
  namespace orp = order_refresh_policy;
  const std::optional<QDateTime> created = orp::parse_time(created_at);
  if (!created) return 0;
  QDateTime from = *created;
  QDateTime to = now;
  // Exactly one zone: the clock values are compared as they stand.
  if (orp::has_zone(from) != orp::has_zone(to)) {
    // Rebuilding from date and time drops the zone: "12:00:00Z" against a local 12:00:30 is 30 s
    // old whatever the local offset.
    from = QDateTime(from.date(), from.time());
    to = QDateTime(to.date(), to.time());
  }
  return std::max<qint64>(0, from.secsTo(to));
}

OrderRefreshDecision choose_order_refresh_delay(
    const std::vector<BettingExecutionLedgerRecord>& records, const OrderRefreshContext& context) {
  namespace orp = order_refresh_policy;
  const int fallback = orp::clamp_delay(context.default_delay_ms);
  if (records.empty()) return {fallback, QStringLiteral("没有开放订单，保留常规兜底")};
  const QDateTime now = context.now ? *context.now : QDateTime::currentDateTime();
  std::optional<OrderRefreshDecision> best;
  for (const BettingExecutionLedgerRecord& record : records) {
    const OrderRefreshDecision decision = orp::decide(record, context, now, fallback);
    // The strict comparison keeps the earlier record on a tie, and its reason with it.
    if (!best || decision.delay_ms < best->delay_ms) best = decision;
  }
  return *best;
}
