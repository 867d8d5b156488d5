/*
 * Matches the orders a platform query lists to ledger records and writes what the platform says
 * into those records. An order is tied to a record by the digest of its platform order id, or,
 * when the record has no usable digest, by issue, game and rule among the orders no other record
 * owns. The path runs from selecting the orders, through folding several child orders into one, to
 * setting status, amounts and review marks on the record passed in. When a match is not certain
 * the selection gives nothing, and the record waits or goes to a person instead of being settled.
 * A separate audit at the end marks stored settlements that contradict each other or their own
 * arithmetic.
 */
#include "数据模块/betting_platforms/ledger_order_query.h"

#include "common/时钟工具.h"
#include "数据模块/betting_platforms/ledger_amounts.h"
#include "数据模块/betting_platforms/ledger_record_changes.h"
#include "数据模块/betting_platforms/order_status_parsing.h"

#include <QSet>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace ledger_order_query {

using Record = BettingExecutionLedgerRecord;
using Order = PlatformOrderRecordSnapshot;

std::string utf8(const QString& text) { return text.toStdString(); }
QString lowered(const QString& text) { return text.trimmed().toLower(); }

// An empty side counts as agreement, so an order listed without a game or rule is still a
// candidate. Two filled texts must be equal to the letter; nothing is trimmed here.
bool agrees(const QString& a, const QString& b) { return a.isEmpty() || b.isEmpty() || a == b; }

// The digests a match may ask about: the record's own and the listed orders'.
std::set<QString> asked_digests(const Record& record, const PlatformOrderQuerySnapshot& query) {
  const QStringList own = record.order_digests();
  std::set<QString> asked(own.begin(), own.end());
  for (const PlatformOrderRecordSnapshot& order : query.records) {
    const QString digest = platform_order_id_digest(order.platform_order_id);
    // An order without a digest cannot be looked up as owned, so it is left out here and the
    // callers count it as nobody's.
    if (!digest.isEmpty()) asked.insert(digest);
  }
  return asked;
}

// Those of `asked` another record owns.
std::set<QString> claimed_of(const std::set<QString>& asked, const LedgerDigestClaimed& claimed) {
  std::set<QString> out;
  for (const QString& digest : asked) {
    // An unset predicate claims nothing, so every order then counts as free.
    if (claimed && claimed(digest)) out.insert(digest);
  }
  return out;
}

// A member of a merged write: its in-flight mark counted the batch.
bool merged_member(const Record& record) {
  const PlatformJson& summary = record.redacted_platform_summary;
  if (!summary.is_object() || !summary.contains("submit_in_flight")) return false;
  const PlatformJson& mark = summary["submit_in_flight"];
  if (!mark.is_object() || !mark.contains("batch_member_count")) return false;
  const std::optional<Decimal> count = decimal_number(mark["batch_member_count"]);
  return count && *count > Decimal(1);
}

// Compared as numbers, not as texts. A text that does not parse equals nothing, not even the same
// text, so two empty amounts never pair a record with an order.
bool same_amount(const QString& a, const QString& b) {
  const std::optional<Decimal> x = Decimal::try_parse(a.trimmed());
  const std::optional<Decimal> y = Decimal::try_parse(b.trimmed());
  return x && y && *x == *y;
}

// The listed orders of the record's issue, game and rule nobody else owns.
int unowned_orders_of(const Record& record, const PlatformOrderQuerySnapshot& query,
                      const LedgerDigestClaimed& owned) {
  const std::set<QString> claimed = claimed_of(asked_digests(record, query), owned);
  int count = 0;
  for (const Order& order : query.records) {
    if (!agrees(order.issue_no, record.issue_no) || !agrees(order.game_id, record.game_id) ||
        !agrees(order.rule_id, record.rule_id)) {
      continue;
    }
    const QString digest = platform_order_id_digest(order.platform_order_id);
    // An order without a digest cannot be shown to be another record's, so it counts as unowned.
    if (digest.isEmpty() || claimed.count(digest) == 0) ++count;
  }
  return count;
}

// Whether the platform lists this digest under an issue or game that contradicts the record's.
// With the record on issue 101 and the digest listed under 102 this is true; with the order's
// issue empty it is not. The rule is not compared, so a different rule alone does not make a hint
// unusable.
bool listed_elsewhere(const QString& digest, const Record& record,
                      const PlatformOrderQuerySnapshot& query) {
  return std::any_of(query.records.begin(), query.records.end(), [&](const Order& order) {
    return platform_order_id_digest(order.platform_order_id) == digest &&
           !(agrees(order.issue_no, record.issue_no) && agrees(order.game_id, record.game_id));
  });
}

// The record's order hint that another record holds too.
bool claims_anothers_order(const Record& record, const LedgerDigestClaimed& claimed) {
  const QStringList digests = record.order_digests();
  return claimed && std::any_of(digests.begin(), digests.end(), claimed);
}

// The ledger status a platform order status leads to.
LedgerStatus ledger_status_from_order(PlatformOrderStatus order_status) {
  if (order_status == PlatformOrderStatus::Submitted) return LedgerStatus::AcceptedWaitDraw;
  // An unknown order status is no final answer, so the record keeps waiting for settlement and can
  // be queried again.
  if (order_status == PlatformOrderStatus::Unknown) return LedgerStatus::SettlementPending;
  return ledger_status_of(order_status);
}

// Looks only for text, so a payout of "0" counts as an amount: a lost bet with a reported zero
// payout can still settle.
bool has_amounts(const Order& order) {
  return !order.payout_text.trimmed().isEmpty() || !order.profit_text.trimmed().isEmpty();
}

// An order the platform shows drawn is settled only with its payout or
// profit; until then it still stands.
PlatformOrderStatus status_with_amounts(PlatformOrderStatus status, bool amounts) {
  return status == PlatformOrderStatus::Settled && !amounts ? PlatformOrderStatus::Confirmed
                                                            : status;
}

// A settled payout above the tolerance is a hit, anything else a miss.
PlatformOutcome outcome_by_payout(const Decimal& payout) {
  // The comparison is strict: a payout of exactly 0.001 is still a miss, as is zero.
  return payout > Decimal::parse("0.001") ? PlatformOutcome::Hit : PlatformOutcome::Miss;
}

// The child orders together: settled only when every one is, cancelled when
// every one is, unknown when any failed or is unknown, else still standing.
PlatformOrderStatus batch_status(const std::vector<Order>& orders) {
  using S = PlatformOrderStatus;
  const auto all = [&](S status) {
    return std::all_of(orders.begin(), orders.end(),
                       [&](const Order& o) { return o.status == status; });
  };
  const auto any = [&](S status) {
    return std::any_of(orders.begin(), orders.end(),
                       [&](const Order& o) { return o.status == status; });
  };
  // all_of also holds for an empty list, which would read as settled here, so the list must have
  // at least one order; aggregate_query_orders returns before this for an empty one. When every
  // child is settled but one has neither payout nor profit, the batch is only confirmed.
  if (all(S::Settled)) {
    return status_with_amounts(S::Settled, std::all_of(orders.begin(), orders.end(), has_amounts));
  }
  if (all(S::Cancelled)) return S::Cancelled;
  // Tested before the standing states, so one failed child among confirmed ones makes the batch
  // unknown rather than confirmed.
  if (any(S::Failed) || any(S::Unknown)) return S::Unknown;
  if (any(S::Confirmed) || any(S::Submitted)) return S::Confirmed;
  // Reached by a mix such as one settled and one cancelled child, where no single status is true
  // of the batch.
  return S::Unknown;
}

// A settled batch won when any child order won or the payouts add up to a
// win; else it missed.
PlatformOutcome batch_outcome(const std::vector<Order>& orders) {
  // The payouts are added before the tolerance is applied: two children paying 0.0006 each give
  // 0.0012 and a hit, though neither would be one alone.
  Decimal payouts(0);
  bool hit = false;
  for (const Order& order : orders) {
    payouts += decimal_value(order.payout_text);
    hit = hit || order.settlement_outcome == PlatformOutcome::Hit;
  }
  return hit ? PlatformOutcome::Hit : outcome_by_payout(payouts);
}

// Takes the first thing there is to tell, in this order: settled status, payout, profit, the
// platform's message, its raw status text, and last the status word.
QString review_reason(const Order& order) {
  QString reason;
  if (order.status == PlatformOrderStatus::Settled) {
    reason = QStringLiteral("平台订单已结算。");
  } else if (!order.payout_text.trimmed().isEmpty()) {
    reason = QStringLiteral("返奖 ") + order.payout_text;
  } else if (!order.profit_text.trimmed().isEmpty()) {
    reason = QStringLiteral("盈亏 ") + order.profit_text;
  } else if (!order.message.trimmed().isEmpty()) {
    reason = order.message;
  } else if (!order.raw_status_text.trimmed().isEmpty()) {
    reason = order.raw_status_text;
  } else {
    reason = QStringLiteral("平台状态 ") + platform_order_status_word(order.status);
  }
  // Whitespace is collapsed before the cut, so runs of blanks do not use up the 160 characters.
  reason = ledger_collapse_whitespace(reason).left(160);
  return reason.isEmpty() ? QStringLiteral("平台订单状态已返回，但需要继续确认最终状态。") : reason;
}

// Adds one text member over the orders, skipping blank ones. The result stays empty when no order
// had the member, which keeps "not reported" apart from a real zero: "", "5" and "7.5" give 12.5,
// while three blanks give an empty text.
QString sum_text(const std::vector<Order>& orders, QString Order::*field) {
  bool any = false;
  Decimal total(0);
  for (const Order& order : orders) {
    const QString text = order.*field;
    if (text.trimmed().isEmpty()) continue;
    any = true;
    total += decimal_value(text);
  }
  return any ? decimal_text(total) : QString();
}

}  // namespace ledger_order_query

namespace loq = ledger_order_query;

// Gathers the digests of all records but the one being matched, told apart by execution_id, so the
// ledger's stored copy of that record does not claim its orders from it. The set is held by a
// shared pointer inside the returned function: it outlives this call, and copies of the function
// share it. Later changes to the ledger do not show in it.
LedgerDigestClaimed digests_claimed_in(const std::vector<BettingExecutionLedgerRecord>& ledger,
                                       const QString& execution_id) {
  auto owned = std::make_shared<QSet<QString>>();
  for (const loq::Record& other : ledger) {
    if (other.execution_id == execution_id) continue;
    for (const QString& digest : other.order_digests()) owned->insert(digest);
  }
  return [owned](const QString& digest) { return owned->contains(digest); };
}

// Walks the whole ledger on each call to build the set of owned digests, then selects with it.
std::vector<PlatformOrderRecordSnapshot> select_orders_for_ledger_record(
    const BettingExecutionLedgerRecord& record, const PlatformOrderQuerySnapshot& query,
    const std::vector<BettingExecutionLedgerRecord>& ledger) {
  return select_orders_for_ledger_record(record, query,
                                         digests_claimed_in(ledger, record.execution_id));
}

// Selects in strict order: usable digests of the record decide alone; failing those, a digest
// claimed by another record ends the search with nothing; only then may issue, game and rule
// choose among the free orders. An empty result means no certain match, not that the platform has
// no such order.
std::vector<PlatformOrderRecordSnapshot> select_orders_for_ledger_record(
    const BettingExecutionLedgerRecord& record, const PlatformOrderQuerySnapshot& query,
    const LedgerDigestClaimed& owned) {
  const QStringList expected = record.order_digests();
  std::vector<const loq::Order*> candidates;
  for (const loq::Order& order : query.records) {
    if (loq::agrees(order.issue_no, record.issue_no) &&
        loq::agrees(order.game_id, record.game_id) && loq::agrees(order.rule_id, record.rule_id)) {
      candidates.push_back(&order);
    }
  }
  // The pointers here and in the candidates refer into query.records, so orders are copied only
  // once chosen. If two candidates share a digest, the later one stands for it.
  std::map<QString, const loq::Order*> by_digest;
  for (const loq::Order* order : candidates) {
    if (!order->platform_order_id.trimmed().isEmpty()) {
      by_digest[platform_order_id_digest(order->platform_order_id)] = order;
    }
  }
  std::vector<loq::Order> out;
  const std::set<QString> claimed = loq::claimed_of(loq::asked_digests(record, query), owned);
  // One platform order belongs to one record at most: a hint another record
  // also holds, or one the platform lists under another issue or game, is
  // no hint.
  QStringList own;
  for (const QString& digest : expected) {
    // A dropped hint matters later: one claimed by another record stops the search below, while
    // one merely listed under another issue or game lets it go on to the fall-back.
    if (claimed.count(digest) == 0 && !loq::listed_elsewhere(digest, record, query)) own << digest;
  }
  if (!own.isEmpty()) {
    // A record that knows its orders accepts only those orders.
    for (const QString& digest : own) {
      const auto found = by_digest.find(digest);
      if (found != by_digest.end()) out.push_back(*found->second);
    }
    // This may hold fewer orders than the record knows, or none. It is not topped up from the
    // other candidates; apply_order_query_to_record notices the shortfall by the count.
    return out;
  }
  // Two records claim one order: neither settles on it, nor on another.
  if (std::any_of(expected.begin(), expected.end(),
                  [&](const QString& digest) { return claimed.count(digest) != 0; })) {
    return out;
  }
  // No usable digest: an order another record owns is never this one's.
  std::vector<const loq::Order*> free;
  for (const loq::Order* order : candidates) {
    const QString digest = platform_order_id_digest(order->platform_order_id);
    if (digest.isEmpty() || claimed.count(digest) == 0) free.push_back(order);
  }
  // A batch takes all free orders as long as they are not more than it placed. With 3 expected, 2
  // free orders are returned and the caller sees an incomplete batch; with 4 free, at least one is
  // not this record's and nothing tells which, so none is returned.
  const qint64 expected_count = record.platform_order_count;
  if (expected_count > 1) {
    if (!free.empty() && static_cast<qint64>(free.size()) <= expected_count) {
      for (const loq::Order* order : free) out.push_back(*order);
    }
    return out;
  }
  // Amounts are consulted only when several orders are free; a single free order goes to the
  // general case below without comparing them.
  if (free.size() > 1 && loq::merged_member(record)) {
    // One member of a merged write that lost its receipt: the one order whose
    // amount is its own, when only one is.
    std::vector<const loq::Order*> same;
    for (const loq::Order* order : free) {
      if (loq::same_amount(order->amount_text, record.amount_text)) same.push_back(order);
    }
    // Two free orders of the same amount are as undecidable as none, so both cases return nothing.
    if (same.size() == 1) out.push_back(*same.front());
    return out;
  }
  // Without a digest, only a lone free order is accepted. With two or more, picking one could
  // settle the record on somebody else's bet.
  if (free.size() == 1) out.push_back(*free.front());
  return out;
}

// For callers that need exactly one order: no match and several matches both give no value, so a
// batch with several children found is never represented by its first.
std::optional<PlatformOrderRecordSnapshot> select_order_for_ledger_record(
    const BettingExecutionLedgerRecord& record, const PlatformOrderQuerySnapshot& query,
    const std::vector<BettingExecutionLedgerRecord>& ledger) {
  std::vector<loq::Order> orders = select_orders_for_ledger_record(record, query, ledger);
  if (orders.size() != 1) return std::nullopt;
  return orders.front();
}

// True only when an answered query lists nothing that could be an order of these records. An
// answered but empty list gives true; an unanswered query gives false, as silence proves nothing.
// The rule is not compared, so an order differing only by rule still prevents a true.
bool order_query_shows_no_order_of(const std::vector<BettingExecutionLedgerRecord>& records,
                                   const PlatformOrderQuerySnapshot& query,
                                   const std::vector<BettingExecutionLedgerRecord>& ledger) {
  if (!query.answered || records.empty()) return false;
  std::set<QString> members;
  for (const loq::Record& record : records) members.insert(record.execution_id);
  std::set<QString> listed;
  for (const loq::Order& order : query.records) {
    const QString digest = platform_order_id_digest(order.platform_order_id);
    if (!digest.isEmpty()) listed.insert(digest);
  }
  // Only the listed orders are asked about.
  std::set<QString> owned;
  for (const loq::Record& other : ledger) {
    // The given records are checked as one group. An order held by one of them is not another's,
    // so it does not get explained away and the answer becomes false.
    if (members.count(other.execution_id) != 0) continue;
    for (const QString& digest : other.order_digests()) {
      if (listed.count(digest) != 0) owned.insert(digest);
    }
  }
  for (const loq::Order& order : query.records) {
    const bool ours = std::any_of(records.begin(), records.end(), [&](const loq::Record& r) {
      return loq::agrees(order.issue_no, r.issue_no) && loq::agrees(order.game_id, r.game_id);
    });
    if (!ours) continue;
    const QString digest = platform_order_id_digest(order.platform_order_id);
    // Any order of the same issue and game that cannot be pinned on a record outside the group may
    // be ours, including one without an id.
    if (digest.isEmpty() || owned.count(digest) == 0) return false;
  }
  return true;
}

// Turns the selected orders into the one order the record is updated from. A single order passes
// through, apart from a settled status without amounts, which is lowered to confirmed and gets its
// own message.
std::optional<PlatformOrderRecordSnapshot> aggregate_query_orders(
    const std::vector<PlatformOrderRecordSnapshot>& orders) {
  if (orders.empty()) return std::nullopt;
  if (orders.size() == 1) {
    loq::Order order = orders.front();
    const PlatformOrderStatus status =
        loq::status_with_amounts(order.status, loq::has_amounts(order));
    if (status != order.status) {
      order.status = status;
      order.message = QStringLiteral("平台已显示开奖，但返奖和盈亏资料尚未齐全。");
    }
    return order;
  }
  const PlatformOrderStatus status = loq::batch_status(orders);
  loq::Order combined;
  const loq::Order& first = orders.front();
  // The batch carries the identity of its first child, so the digest later put in the record's
  // platform_order_digest is that child's alone, while amounts and status speak for all children.
  combined.platform_id = first.platform_id;
  combined.platform_order_id = first.platform_order_id;
  combined.platform_order_hint = first.platform_order_hint;
  combined.game_id = first.game_id;
  combined.rule_id = first.rule_id;
  combined.issue_no = first.issue_no;
  combined.status = status;
  combined.raw_status_text = QStringLiteral("batch:%1").arg(orders.size());
  if (status == PlatformOrderStatus::Settled) {
    combined.settlement_outcome = loq::batch_outcome(orders);
  }
  combined.amount_text = loq::sum_text(orders, &loq::Order::amount_text);
  combined.payout_text = loq::sum_text(orders, &loq::Order::payout_text);
  combined.profit_text = loq::sum_text(orders, &loq::Order::profit_text);
  // A batch can be cancelled only when each child can.
  combined.can_cancel =
      std::all_of(orders.begin(), orders.end(), [](const loq::Order& o) { return o.can_cancel; });
  combined.message =
      status == PlatformOrderStatus::Settled
          ? QStringLiteral("已按平台实际返回汇总 %1 个子订单。").arg(orders.size())
          : QStringLiteral("平台已返回 %1 个子订单，但返奖或中挂资料尚未齐全。").arg(orders.size());
  combined.redacted_data = PlatformJson{{"batch_order_count", orders.size()}};
  return combined;
}

// Writes settlement amounts in two moneys: the platform's figures stay as wallet amounts under
// "wallet_settlement", and the record's own settlement texts are converted back to pricing money.
// Other members of the summary are left as they were.
void apply_order_settlement_summary(BettingExecutionLedgerRecord& record,
                                    const PlatformOrderRecordSnapshot& order) {
  using loq::utf8;
  const QString wallet_payout = decimal_text(order.payout_text);
  const QString wallet_profit = decimal_text(order.profit_text);
  const bool settled = order.status == PlatformOrderStatus::Settled;
  // An unsettled order without amounts has nothing to add, so whatever settlement the record
  // already holds stays untouched.
  if (!settled && wallet_payout.isEmpty() && wallet_profit.isEmpty()) return;
  PlatformOutcome outcome = order.settlement_outcome;
  // The platform's own outcome goes first; the payout decides only when none was given. A settled
  // order with just a profit keeps no outcome, as nothing is derived from the profit.
  if (outcome == PlatformOutcome::None && settled && !wallet_payout.isEmpty()) {
    outcome = loq::outcome_by_payout(decimal_value(wallet_payout));
  }
  record.set_settlement_outcome(outcome);
  const PlatformJson& stored = record.redacted_platform_summary;
  // A copy, or an empty object when nothing was stored. The actual amount is added to it, and it
  // goes back into the summary below.
  PlatformJson context = stored.is_object() && stored.contains("submit_context") &&
                                 stored["submit_context"].is_object()
                             ? stored["submit_context"]
                             : PlatformJson::object();
  // A missing or unreadable factor counts as 1, which leaves the wallet texts unconverted.
  const Decimal factor = decimal_number(context.value("pricing_to_wallet_factor", PlatformJson()))
                             .value_or(Decimal(1));
  const Decimal actual = record_actual_pricing_amount(record, context);
  if (actual > Decimal(0)) context["actual_pricing_amount_text"] = utf8(decimal_text(actual));
  QString payout = wallet_payout;
  QString profit = wallet_profit;
  // With a factor of 2, an actual stake of 10 and a wallet payout of 39, the payout becomes 19.5
  // and the profit 19.5 - 10 = 9.5. The profit is worked out from the payout when the stake is
  // known, and only otherwise divided from the wallet's profit. A zero or negative factor converts
  // nothing, which also avoids dividing by zero.
  if (factor > Decimal(0) && factor != Decimal(1)) {
    if (!wallet_payout.isEmpty()) payout = decimal_text(decimal_value(wallet_payout) / factor);
    if (!wallet_payout.isEmpty() && actual > Decimal(0)) {
      profit = decimal_text(decimal_value(payout) - actual);
    } else if (!wallet_profit.isEmpty()) {
      profit = decimal_text(decimal_value(wallet_profit) / factor);
    }
  }
  record.settlement_payout_text = payout;
  record.settlement_profit_text = profit;
  QStringList parts;
  if (!payout.isEmpty()) parts << QStringLiteral("返奖 ") + payout;
  if (!profit.isEmpty()) parts << QStringLiteral("盈亏 ") + profit;
  record.settlement_message =
      (parts.isEmpty() ? QStringLiteral("平台已结算，未返回返奖金额摘要") : parts.join("，"))
          .left(160);
  PlatformJson& summary = record.redacted_platform_summary.edit();
  summary["wallet_settlement"] = PlatformJson{
      {"currency_label",
       utf8(json_value_text(context.value("currency_label", PlatformJson())).left(32))},
      {"amount", utf8(record.amount_text.left(64))},
      {"payout", utf8(wallet_payout.left(64))},
      {"profit", utf8(wallet_profit.left(64))},
      {"source", "platform_order_query"}};
  summary["submit_context"] = context;
  summary["settlement"] = PlatformJson{{"outcome", utf8(platform_outcome_word(outcome))},
                                       {"bet_amount", utf8(decimal_text(actual))},
                                       {"payout", utf8(payout)},
                                       {"profit", utf8(profit)},
                                       {"message", utf8(record.settlement_message)},
                                       {"updated_at", utf8(时钟::本地时间戳文本())}};
}

QString apply_order_query_to_record(BettingExecutionLedgerRecord& record,
                                    const PlatformOrderQuerySnapshot& query,
                                    const std::vector<BettingExecutionLedgerRecord>& ledger) {
  return apply_order_query_to_record(record, query,
                                     digests_claimed_in(ledger, record.execution_id));
}

// Brings one record up to date with one query answer, in three ways: no usable match leaves it
// waiting or sends it to a person, a match contradicting a confirmed end is only noted, and any
// other match is written through. The returned text is for display; it differs only in the
// contradicting case, so keeping a terminal status after no match also reports as written.
QString apply_order_query_to_record(BettingExecutionLedgerRecord& record,
                                    const PlatformOrderQuerySnapshot& query,
                                    const LedgerDigestClaimed& claimed) {
  const std::optional<LedgerStatus> terminal = record_confirmed_terminal_status(record);
  const LedgerStatus previous = record.status;
  // Taken before platform_order_digest is rewritten below, so the later check compares the matched
  // orders with the hints the record came in with.
  const QStringList known = record.order_digests();
  const std::vector<loq::Order> orders = select_orders_for_ledger_record(record, query, claimed);
  // The larger of the stored count and the number of digests. A count of 1 with 3 digests expects
  // 3 orders; if 2 are found, the batch is incomplete and is not aggregated, so part of a batch
  // never settles the whole.
  const qint64 expected_count =
      std::max(record.platform_order_count, qint64(record.platform_order_digests.size()));
  const bool incomplete = expected_count > 1 && qint64(orders.size()) != expected_count;
  const std::optional<loq::Order> combined =
      incomplete ? std::nullopt : aggregate_query_orders(orders);
  const QString defended = QStringLiteral("平台返回状态未覆盖原有确认终态。");
  const QString written = QStringLiteral("平台订单查询结果已回写执行账本。");

  if (!combined) {
    record.can_cancel = false;
    QString reason;
    if (incomplete) {
      reason = QStringLiteral("整批订单只匹配到 %1/%2 个子订单。")
                   .arg(orders.size())
                   .arg(expected_count);
      ledger_append_note(record, reason);
    } else {
      reason = query.message.trimmed().isEmpty() ? QStringLiteral("订单查询未匹配到平台记录。")
                                                 : query.message;
      ledger_append_note(record, QStringLiteral("订单查询未匹配到平台记录。"));
    }
    // Absence from the list is no evidence against a confirmed end, since a platform may list only
    // recent orders. The terminal status is set again, and a review already asked for is left
    // standing rather than cleared.
    if (terminal) {
      ledger_set_status(record, *terminal);
      const LedgerKeptText text(QStringLiteral("平台本次未返回可复核的历史订单，已保留原有%1终态。")
                                    .arg(ledger_status_word(*terminal)));
      ledger_append_note(record, text);
      if (!record.manual_review_required()) {
        ledger_set_manual_review(
            record, false, text, QStringLiteral("terminal_status_preserved"),
            QStringLiteral("平台历史窗口未返回旧订单，不影响已经确认的结算或撤单结果。"));
      }
      ledger_set_last_order_query(record, false, *terminal, false, text);
      return written;
    }
    // Comes after the terminal case, so a doubly claimed order id does not take a confirmed end
    // away from a record.
    if (loq::claims_anothers_order(record, claimed)) {
      // Two records claim one platform order: a person decides, never a settlement.
      reason = QStringLiteral("需要人工复核：平台订单号已属于另一条执行记录，期号 %1，金额 %2，%3")
                   .arg(record.issue_no, record.amount_text, reason);
      ledger_set_status(record, LedgerStatus::ReceiptAmbiguous);
      const LedgerKeptText kept(reason);
      ledger_set_manual_review(
          record, true, kept, QStringLiteral("order_id_claimed_twice"),
          QStringLiteral("请在订单详情中只读核对平台订单；核对前本记录不结算、不重复提交。"));
      ledger_set_last_order_query(record, false, record.status, false, kept);
      return written;
    }
    if (!record.has_order_reference() && loq::merged_member(record)) {
      // Needs more than one unowned order. With fewer there is nothing for a person to choose
      // between, and the record goes on to the ordinary waiting state below.
      if (const int listed = loq::unowned_orders_of(record, query, claimed); listed > 1) {
        // The platform lists the merged write's orders but none is this
        // member's alone: a person assigns them.
        reason = QStringLiteral(
                     "需要人工复核：合并订单的子订单无法唯一对应本方案，期号 %1，金额 %2，"
                     "平台列出本期 %3 条未归属订单。")
                     .arg(record.issue_no, record.amount_text)
                     .arg(listed);
        ledger_set_status(record, LedgerStatus::ReceiptAmbiguous);
        const LedgerKeptText kept(reason);
        ledger_set_manual_review(
            record, true, kept, QStringLiteral("merged_member_unmatched"),
            QStringLiteral("请在订单详情中只读核对平台订单；核对前本记录不结算、不重复提交。"));
        ledger_set_last_order_query(record, false, record.status, false, kept);
        return written;
      }
    }
    const bool reference = record.has_order_reference();
    LedgerStatus status = LedgerStatus::ReceiptAmbiguous;
    // With an order reference the bet is known to the platform: a record waiting for the draw
    // keeps doing so, any other waits for settlement. Without one it stays ambiguous. Neither case
    // asks for a person, as a later query may still find the order.
    if (reference) {
      status = previous == LedgerStatus::AcceptedWaitDraw ? LedgerStatus::AcceptedWaitDraw
                                                          : LedgerStatus::SettlementPending;
    }
    ledger_set_status(record, status);
    const LedgerKeptText kept(reason);
    ledger_set_manual_review(
        record, false, kept, QStringLiteral("order_query_pending"),
        reference ? QStringLiteral("平台订单信息可能仍在同步，系统会持续只读复核；"
                                   "普通同步延迟不会停止自动投注。")
                  : QStringLiteral("同一方案同一期继续保持防重锁，查清回执前绝不重复发送。"));
    ledger_set_last_order_query(record, false, record.status, false, kept);
    return written;
  }

  const PlatformJson& review =
      record.redacted_platform_summary->value("manual_review", PlatformJson::object());
  // Read before any review mark is rewritten. A review raised by settlement reconciliation
  // concerns the amounts, so a clear order status alone must not lift it further down.
  const bool settlement_review_pending = record.manual_review_required() && review.is_object() &&
                                         json_value_text(review.value("source", PlatformJson())) ==
                                             QLatin1String("settlement_reconciliation");
  const LedgerStatus next = loq::ledger_status_from_order(combined->status);
  // A status equal to the confirmed end passes on, so its amounts can still be filled in or
  // refreshed. A different one changes neither the status nor the stored settlement; it only
  // raises a review.
  if (terminal && next != terminal) {
    ledger_set_status(record, *terminal);
    record.can_cancel = false;
    const LedgerKeptText text(QStringLiteral("平台本次返回状态 %1，已保留原有%2终态。")
                                  .arg(ledger_status_word(next), ledger_status_word(*terminal)));
    ledger_append_note(record, text);
    ledger_set_manual_review(
        record, true, text, QStringLiteral("terminal_status_conflict"),
        QStringLiteral("平台返回与原终态冲突，请只读核对订单详情；核对前不改写原结算金额。"));
    ledger_set_last_order_query(record, true, *terminal, false, text);
    return defended;
  }
  record.query_status = platform_order_status_word(combined->status);
  record.set_status(next);
  record.can_cancel = combined->can_cancel;
  record.platform_order_hint = combined->platform_order_hint;
  record.platform_order_digest = platform_order_id_digest(combined->platform_order_id);
  const auto known_order = [&](const loq::Order& order) {
    return known.contains(platform_order_id_digest(order.platform_order_id));
  };
  // If the record knew digest A, listed under another issue, and the fall-back found B, the lists
  // become just B with a count of 1. When at least one found order was already known, or the
  // record knew none, the lists and the count are left alone.
  if (!known.isEmpty() && std::none_of(orders.begin(), orders.end(), known_order)) {
    // Matched by the fall-back: the orders found replace hints that were not
    // this record's, so the record owns what it was booked on.
    record.platform_order_digests.clear();
    record.platform_order_hints.clear();
    for (const loq::Order& order : orders) {
      record.platform_order_digests << platform_order_id_digest(order.platform_order_id);
      record.platform_order_hints << order.platform_order_hint;
    }
    record.platform_order_count = qint64(orders.size());
  }
  apply_order_settlement_summary(record, *combined);
  const LedgerKeptText reason(loq::review_reason(*combined));
  // Pending data needs no person, a failure does, and any clear status lifts the review unless
  // settlement reconciliation raised it.
  if (next == LedgerStatus::SettlementPending) {
    ledger_set_manual_review(record, false, reason, QStringLiteral("order_query_pending"),
                             QStringLiteral("平台订单状态或返奖资料仍在同步，系统会持续只读复核；"
                                            "普通同步延迟不会升级为人工复核。"));
  } else if (next == LedgerStatus::Failed) {
    ledger_set_manual_review(record, true, reason, QStringLiteral("order_query_status"),
                             QStringLiteral("请在订单详情中继续只读刷新状态；"
                                            "确认平台最终状态前不要重复提交同一方案同一期。"));
  } else if (!settlement_review_pending) {
    ledger_set_manual_review(record, false, reason, QStringLiteral("order_query_resolved"),
                             QStringLiteral("平台订单状态已明确，异常复核已解除；"
                                            "如需继续，请点击开启自动投注重新预审当前期。"));
  }
  // Stored last, so it repeats the status and cancel flag the record ends up with.
  ledger_set_last_order_query(record, true, record.status, record.can_cancel, reason);
  return written;
}

// Whether a payout or profit is on file, in the record's own texts or in the summary. The
// summary's "settlement" object is required in either case, and an outcome or message alone is not
// evidence.
bool has_stored_settlement_evidence(const BettingExecutionLedgerRecord& record) {
  const PlatformJson& summary = record.redacted_platform_summary;
  if (!summary.is_object() || !summary.contains("settlement") ||
      !summary["settlement"].is_object()) {
    return false;
  }
  const PlatformJson& settlement = summary["settlement"];
  const auto filled = [&](const char* key) {
    return !json_value_text(settlement.value(key, PlatformJson())).trimmed().isEmpty();
  };
  return !record.settlement_payout_text.trimmed().isEmpty() ||
         !record.settlement_profit_text.trimmed().isEmpty() || filled("payout") || filled("profit");
}

// Audits all real records for two faults: one platform order booked with differing facts, and a
// profit that is not payout minus stake. Flagged records get a note, a required review and a new
// update time; their amounts and status are not corrected.
SettlementQuarantineCounts quarantine_inconsistent_settlements(
    std::vector<BettingExecutionLedgerRecord>& records) {
  using loq::lowered;
  SettlementQuarantineCounts counts;
  std::map<std::pair<QString, QString>, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const loq::Record& r = records[i];
    if (r.is_real() && !r.platform_order_digest.trimmed().isEmpty()) {
      // The platform is part of the key, so equal digests on two platforms are not taken for one
      // order. Indices are kept because the records are changed in place later.
      groups[{r.platform_id, r.platform_order_digest}].push_back(i);
    }
  }
  std::set<std::size_t> conflicts;
  for (const auto& [key, members] : groups) {
    if (members.size() < 2) continue;
    std::set<QStringList> shapes;
    for (const std::size_t i : members) {
      const loq::Record& r = records[i];
      // Members with the same facts share one shape and are no conflict. If two records say issue
      // 101 and a third says 102 for one digest, there are two shapes and all three are flagged,
      // since the data does not tell which is right.
      shapes.insert({r.issue_no, decimal_text(r.amount_text),
                     decimal_text(r.settlement_payout_text), decimal_text(r.settlement_profit_text),
                     ledger_status_word(r.status), lowered(r.query_status)});
    }
    if (shapes.size() > 1) {
      ++counts.digest_conflict_groups;
      conflicts.insert(members.begin(), members.end());
    }
  }
  std::set<std::size_t> mismatches;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const loq::Record& r = records[i];
    if (!r.is_real()) continue;
    if (!r.status_or_query_is(LedgerStatus::Settled)) {
      continue;
    }
    const auto payout = decimal_number(r.settlement_payout_text);
    const auto profit = decimal_number(r.settlement_profit_text);
    // A value that is missing or unreadable cannot break the equation, so such a record is passed
    // over rather than flagged.
    if (!payout || !profit || decimal_text(r.amount_text).isEmpty()) continue;
    // With a stake of 10 and a payout of 19.5 the profit must be 9.5; a stored 19.5 is off by 10
    // and is flagged. A difference of exactly 0.001 still passes, which leaves room for rounding.
    const Decimal stake = record_pricing_amount(r);
    if ((*profit - (*payout - stake)).abs() > Decimal::parse("0.001")) mismatches.insert(i);
  }
  counts.digest_conflict_records = static_cast<int>(conflicts.size());
  counts.amount_mismatch_records = static_cast<int>(mismatches.size());
  std::set<std::size_t> flagged = conflicts;
  flagged.insert(mismatches.begin(), mismatches.end());
  // A record failing both checks is counted once here: 3 conflicts and 2 mismatches sharing one
  // record give 4, not 5.
  counts.quarantined_records = static_cast<int>(flagged.size());
  for (const std::size_t i : flagged) {
    loq::Record& r = records[i];
    // A record in both sets is given the conflict reason only, as it holds one review mark.
    const bool conflict = conflicts.count(i) > 0;
    const QString reason =
        conflict ? QStringLiteral(
                       "历史账本中同一个脱敏平台订单指纹对应多套金额或期号事实，不能参与真实统计。")
                 : QStringLiteral("历史结算记录不满足“盈亏＝返奖－投入”，不能参与真实统计。");
    const LedgerKeptText kept(reason);
    ledger_append_note(r, kept);
    ledger_set_manual_review(
        r, true, kept,
        conflict ? QStringLiteral("historical_order_digest_conflict")
                 : QStringLiteral("historical_amount_equation_audit"),
        QStringLiteral("原始审计记录已保留；没有平台原始订单证据时禁止猜测金额改账。"));
    r.updated_at = 时钟::本地时间戳文本();
  }
  return counts;
}
