/*
 * Turns platform JSON answers with varying key names and nesting into order records, and pulls
 * order ids out of submit answers. A query answer is stripped of its envelopes, its order list is
 * found, and each row's keys are folded once so that fields can be looked up through the name
 * lists below. The status text goes through an ordered rule table, and the resulting status then
 * steers the cancel permission and the message. Submit answers take a separate path, a
 * depth-limited walk that gathers ids. The lookups hand out pointers into the caller's JSON, which
 * must stay alive and unchanged while they are used.
 */
#include "数据模块/betting_platforms/order_status_parsing.h"

#include "common/decimal.h"
#include "common/金额文本.h"
#include "数据模块/betting_platforms/platform_payload_fields.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace order_status_parsing {

using Keys = std::initializer_list<const char*>;

// Tried in this order, and matched exactly: unlike the field names below, these are not folded for
// case or dashes.
const Keys kOrderLists = {"list", "rows", "record", "records", "items", "bets", "orders"};
// In a row lookup an earlier name beats a later one, so the general "id" stands behind "bet_id"
// and "order_id". Folding changes case and dashes but does not drop underscores, which is why both
// "order_no" and "orderNo" are listed.
const Keys kOrderId = {"bet_id", "order_id", "order_no", "orderNo", "id", "bill_no", "billNo"};
const Keys kIssue = {"bet_no", "issue_no", "issue", "period", "expect", "game_cycle_value"};
const Keys kGame = {"game_id", "gameId", "game"};
const Keys kRule = {"rule_id", "ruleId", "rules_id", "rulesId", "rule"};
const Keys kStatus = {"status",     "state",      "order_status", "status_text",
                      "statusText", "state_text", "stateText"};
const Keys kAmount = {"money",    "amount",   "allbetmoney", "bet_money",
                      "betMoney", "sumMoney", "bet_balance", "bet_balance_display"};
const Keys kPayout = {"payout",         "payout_money",
                      "payoutMoney",    "prize",
                      "prize_money",    "prizeMoney",
                      "bonus",          "bonus_money",
                      "bonusMoney",     "award",
                      "award_money",    "awardMoney",
                      "win_money",      "winMoney",
                      "winning_money",  "winningMoney",
                      "return_money",   "returnMoney",
                      "back_money",     "backMoney",
                      "result_balance", "result_balance_display"};
const Keys kProfit = {"profit",      "profit_loss", "profitLoss", "win_loss",
                      "winLoss",     "net_profit",  "netProfit",  "result_money",
                      "resultMoney", "yingkui",     "ying_kui"};
const Keys kCancel = {"can_cancel", "canCancel",    "can_reback",
                      "canReback",  "allow_cancel", "allowCancel"};
// Used only by the id walk: a bare string or number under one of these names is itself an id.
const Keys kIdLists = {"ids", "bet_ids", "bill_ids", "orderids", "order_ids", "record_ids"};

QString normal_key(const QString& key) {
  QString out = key;
  out.replace(QLatin1Char('-'), QLatin1Char('_'));
  return out.toLower();
}

// How a key is compared with the names: "-" read as "_", lower case. An ASCII
// key is folded byte by byte, with no text made; any other goes through
// normal_key, whose Unicode lower case may turn it into an ASCII name (the
// Kelvin sign is a "k").
char folded(char c) {
  if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
  return c == '-' ? '_' : c;
}

// The cast matters where char is signed: a byte above 0x7F would be negative there and pass as
// ASCII.
bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string normal_key(std::string_view key) {
  if (!is_ascii(key)) {
    return normal_key(QString::fromUtf8(key.data(), qsizetype(key.size()))).toStdString();
  }
  std::string out(key);
  for (char& c : out) c = folded(c);
  return out;
}

// A listed name against a key already folded; the sizes are compared first,
// which tells most pairs apart.
bool same_name(std::string_view name, std::string_view normalised) {
  if (name.size() != normalised.size()) return false;
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (folded(name[at]) != normalised[at]) return false;
  }
  return true;
}

// The key must already be folded, since same_name folds only the listed name; a raw "Bet_ID" would
// match nothing.
bool key_in(std::string_view normalised, Keys keys) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](std::string_view key) { return same_name(key, normalised); });
}

// An order row's members with their keys folded once: a row is looked up by
// some seventy names, each against every key.
class RowKeys {
 public:
  // Stores pointers into the row, so the row must outlive this object. Anything but an object
  // leaves the table empty, and the lookups then find nothing.
  explicit RowKeys(const PlatformJson& item) {
    if (!item.is_object()) return;
    members_.reserve(item.size());
    for (auto it = item.begin(); it != item.end(); ++it) {
      // A null is no answer: "status": null before "state_text": "已撤单"
      // must not hide the status the platform did give.
      if (!it->is_null()) members_.emplace_back(normal_key(std::string_view(it.key())), &*it);
    }
  }

  // The value of the first listed name present in the row, even when empty.
  const PlatformJson* first_present(Keys keys) const {
    // The names form the outer loop, so the list's order decides and not the row's: {"id": 7,
    // "bet_id": 9} looked up by kOrderId gives 9. If two keys of a row fold to the same name, the
    // one met first in the row wins.
    for (const std::string_view key : keys) {
      for (const auto& [normalised, value] : members_) {
        if (same_name(key, normalised)) return value;
      }
    }
    return nullptr;
  }

  // A blank value under the first name present ends the search: {"bet_id": "", "id": "7"} gives
  // "". The result does not tell a blank field from an absent one.
  QString first_text(Keys keys) const {
    const PlatformJson* value = first_present(keys);
    return value != nullptr ? json_value_text(*value).trimmed() : QString();
  }

 private:
  std::vector<std::pair<std::string, const PlatformJson*>> members_;
};

// The search is case-sensitive, so callers with English words pass lowered text.
bool contains_any(const QString& text, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (text.contains(QString::fromUtf8(word))) {
      return true;
    }
  }
  return false;
}

// Both kinds count as no amount at all, which lets profit_text go on to derive a profit when the
// platform's own one is such a text.
bool is_placeholder(const QString& text) { return text.isEmpty() || 是脱敏金额文本(text); }

// Commas go before parsing, so "1,234.5" is read as 1234.5. Text that is no number gives nullopt.
std::optional<Decimal> decimal_of(const QString& text) {
  QString plain = text;
  plain.remove(QLatin1Char(','));
  return Decimal::try_parse(plain.trimmed());
}

// "12.5" becomes "12.500". A DecimalError may come out of here, so callers wrap the call.
QString three_decimals(const Decimal& value) {
  return value.quantize(Decimal::parse("0.001")).to_qstring();
}

// Gives "" for an absent or placeholder value and three decimals for a number. Other text is
// passed on, so a result that is not empty need not be numeric.
QString amount_text(const PlatformJson* value) {
  if (value == nullptr) {
    return QString();
  }
  const QString text = json_value_text(*value).trimmed();
  if (is_placeholder(text)) {
    return QString();
  }
  try {
    if (std::optional<Decimal> number = decimal_of(text)) {
      return three_decimals(*number);
    }
  } catch (const DecimalError&) {
  }
  // Reached by text that is no number and by a number that could not be brought to three decimals;
  // the cut bounds what is stored.
  return text.left(32);
}

// The platform's own figure comes first. Otherwise profit is payout minus stake: "19.500" and
// "10.000" give "9.500". Both texts come from amount_text and may hold words, in which case the
// profit stays blank.
QString profit_text(const PlatformJson* profit, const QString& amount, const QString& payout) {
  if (QString own = amount_text(profit); !own.isEmpty()) {
    return own;
  }
  if (payout.isEmpty()) {
    return QString();
  }
  const std::optional<Decimal> paid = decimal_of(payout);
  const std::optional<Decimal> staked = amount.isEmpty() ? Decimal(0) : decimal_of(amount);
  if (!paid || !staked) {
    return QString();
  }
  try {
    return three_decimals(*paid - *staked);
  } catch (const DecimalError&) {
    return QString();
  }
}

// Evidence is weighed from strongest to weakest: a terminal status forbids cancelling whatever the
// row says, then an explicit permission field decides, then the raw code, and last any wording in
// the row. Without evidence the answer is no.
bool can_cancel(const PlatformJson& item, const RowKeys& keys, PlatformOrderStatus status,
                const QString& raw_status) {
  if (is_terminal_order_status(status)) {
    return false;
  }
  // A value in neither word list settles nothing and falls through to the checks below.
  if (const PlatformJson* field = keys.first_present(kCancel)) {
    if (field->is_boolean()) {
      return field->get<bool>();
    }
    const QString text = json_value_text(*field).trimmed().toLower();
    static const QStringList yes = {QStringLiteral("允许"), "1", "y", "yes", "true",
                                    QStringLiteral("可撤")};
    static const QStringList no = {QStringLiteral("禁止"),  "0", "n", "no", "false",
                                   QStringLiteral("不可撤")};
    if (yes.contains(text)) return true;
    if (no.contains(text)) return false;
  }
  // The raw text is compared because many texts map to Confirmed, "unpaid" for example, and only
  // the bare "0" grants permission here.
  if (status == PlatformOrderStatus::Confirmed && raw_status == QLatin1String("0")) {
    return true;
  }
  QStringList texts;
  for (const PlatformJson& value : item) {
    texts << json_value_text(value);
  }
  // Joined with blanks so that the words of neighbouring fields do not run together into a phrase.
  const QString all = texts.join(QLatin1Char(' ')).toLower();
  // The refusals must be tested first, because "不可撤" contains "可撤".
  if (contains_any(all, {"不可撤", "不能撤"})) return false;
  return contains_any(all, {"可撤", "can cancel"});
}

// One pass over the names in fixed order, so {"data": {"result": [...]}} opens down to the array,
// while in {"result": {"data": [...]}} only "result" is opened, as "data" has had its turn. The
// reference returned points into the payload, or is the payload itself when there is no envelope.
const PlatformJson& unwrapped(const PlatformJson& payload) {
  const PlatformJson* current = &payload;
  for (const char* key : {"data", "result", "info", "body"}) {
    if (!current->is_object()) {
      break;
    }
    // A null envelope is no envelope: the orders may stand beside it.
    if (const auto it = current->find(key); it != current->end() && !it->is_null()) {
      current = &*it;
    }
  }
  return *current;
}

// Depth-first search for a list under a name not foreseen. An empty list is passed over: under an
// unknown key it does not show that the platform holds no orders. The depth limit bounds the
// recursion on deeply nested answers.
const PlatformJson* first_list(const PlatformJson& value, int depth = 0) {
  if (value.is_array()) {
    return value.empty() ? nullptr : &value;
  }
  if (!value.is_object() || depth > platform_payload_fields::MAX_WALK_DEPTH) {
    return nullptr;
  }
  for (const PlatformJson& member : value) {
    if (const PlatformJson* found = first_list(member, depth + 1)) {
      return found;
    }
  }
  return nullptr;
}

// A null pointer means the answer holds no order list, an empty array means a list without orders;
// the snapshot's answered flag rests on this difference.
const PlatformJson* order_records(const PlatformJson& payload) {
  const PlatformJson& current = unwrapped(payload);
  if (current.is_array()) {
    return &current;
  }
  if (!current.is_object()) {
    return nullptr;
  }
  // An empty array under a known name is accepted here, so the deeper search does not go on to
  // take some unrelated list for the orders.
  for (const char* key : kOrderLists) {
    if (const auto it = current.find(key); it != current.end() && it->is_array()) {
      return &*it;
    }
  }
  return first_list(current);
}

// Fractions are cut toward zero, 12.9 to 12. A text must be a plain integer: "12" is read, "12.0"
// is not.
std::optional<qint64> whole_number(const PlatformJson& value) {
  if (value.is_number_integer() || value.is_number_unsigned()) return value.get<qint64>();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // Converting a double outside the qint64 range is undefined; 9.0e18 stays just below the limit
    // of about 9.22e18.
    if (!std::isfinite(number) || std::fabs(number) > 9.0e18) return std::nullopt;
    return qint64(std::trunc(number));
  }
  if (value.is_string()) {
    bool ok = false;
    const qint64 number =
        QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
    if (ok) return number;
  }
  return std::nullopt;
}

// The platform's own count is preferred because an answer may hold one page only. A bare list has
// no place for a count and gives the fallback.
qint64 total_of(const PlatformJson& payload, qint64 fallback) {
  const PlatformJson& current = unwrapped(payload);
  if (!current.is_object()) {
    return fallback;
  }
  for (const char* key : {"total", "count", "recordsTotal"}) {
    if (const auto it = current.find(key); it != current.end()) {
      // An unreadable value moves on to the next name, while a readable 0 is taken as the answer
      // and a negative number becomes 0.
      if (std::optional<qint64> number = whole_number(*it)) {
        return std::max<qint64>(0, *number);
      }
    }
  }
  if (const auto page = current.find("page_data"); page != current.end() && page->is_object()) {
    if (const auto it = page->find("total"); it != page->end()) {
      // Here a 0 is not believed, unlike above: the number of rows read is used instead.
      if (std::optional<qint64> number = whole_number(*it); number && *number != 0) {
        return std::max<qint64>(0, *number);
      }
    }
  }
  return fallback;
}

// Capped at 30 names so that a wide object cannot swell the stored summary.
PlatformJson first_keys(const PlatformJson& object) {
  PlatformJson keys = PlatformJson::array();
  for (auto it = object.begin(); it != object.end() && keys.size() < 30; ++it) {
    keys.push_back(it.key());
  }
  return keys;
}

// Describes an answer by type, key names and counts, without its values. When no envelope was
// opened, data_keys repeats keys.
PlatformJson payload_shape(const PlatformJson& payload) {
  if (payload.is_object()) {
    PlatformJson shape{{"type", "dict"}, {"keys", first_keys(payload)}};
    const PlatformJson& inner = unwrapped(payload);
    if (inner.is_object()) {
      shape["data_keys"] = first_keys(inner);
    } else if (inner.is_array()) {
      shape["data_count"] = inner.size();
    }
    return shape;
  }
  if (payload.is_array()) {
    return {{"type", "list"}, {"count", payload.size()}};
  }
  // Null and the empty string count as absent; a 0 or false is present.
  const bool present =
      !payload.is_null() && !(payload.is_string() && payload.get_ref<const std::string&>().empty());
  return {{"type", payload.type_name()}, {"present", present}};
}

// id_list says that the value stands under a name from kIdLists, so bare values in it are ids.
// Without it only values under an order id name are taken, and a plain list such as ["7"] adds
// nothing.
void collect(const PlatformJson& value, bool id_list, QStringList& ids, int depth = 0) {
  if (depth > platform_payload_fields::MAX_WALK_DEPTH) {
    return;
  }
  const auto accept = [&](const PlatformJson& candidate) {
    // Booleans and nulls are no ids, so {"order_id": false} yields none.
    if (!(candidate.is_string() || candidate.is_number())) return;
    const QString text = json_value_text(candidate).trimmed();
    // Repeats are dropped and the first position kept, as an answer may name the same order at
    // several levels.
    if (!text.isEmpty() && !ids.contains(text)) ids << text;
  };
  if (id_list && !value.is_object() && !value.is_array()) {
    // "bill_ids": "X" is a list of one.
    accept(value);
    return;
  }
  if (value.is_object()) {
    // Other members wait until the whole level has been read, so its own ids come before nested
    // ones: {"data": {"id": 5}, "order_id": 9} gives 9, then 5. extract_platform_order_id relies
    // on this when it takes the first.
    std::vector<const PlatformJson*> others;
    for (auto it = value.begin(); it != value.end(); ++it) {
      const std::string key = normal_key(std::string_view(it.key()));
      if (key_in(key, kOrderId)) {
        accept(it.value());
      } else if (key_in(key, kIdLists)) {
        // An object inside such a list is still read by its names: {"ids": [{"id": 3, "x": 4}]}
        // gives only 3.
        collect(it.value(), true, ids, depth + 1);
      } else {
        others.push_back(&it.value());
      }
    }
    for (const PlatformJson* other : others) {
      collect(*other, false, ids, depth + 1);
    }
  } else if (value.is_array()) {
    for (const PlatformJson& item : value) {
      collect(item, id_list, ids, depth + 1);
    }
  }
}

// The words are looked for with "_" and "-" read as blanks, so that
// NOT_SETTLED and not-settled are the "not settled" they spell.
QString spaced_words(QString text) {
  return text.replace(QLatin1Char('_'), QLatin1Char(' '))
      .replace(QLatin1Char('-'), QLatin1Char(' '));
}

// Words are written in lower case because the text is lowered before matching. Exact words meet
// the text with its separators intact; the others meet it with "_" and "-" turned to blanks, so a
// partial word holding either sign could never match.
struct StatusRule {
  bool exact;  // the whole text, else any word inside it
  QStringList words;
  PlatformOrderStatus status;
};

// The first rule that applies decides. The platforms' codes and own
// enumerations come first; then the negated and pending forms, because they
// hold the very words the later rules look for: "unpaid" is not paid,
// "撤单中", "可撤" and "cancel_rejected" are not cancelled, "结算失败" is
// not settled. Such an order still stands and stays open.
const std::vector<StatusRule>& status_rules() {
  using S = PlatformOrderStatus;
  // Position matters as much as wording. "cancel_failed" is caught by "cancel fail" and stays
  // Confirmed before the bare "cancel" is reached, and "提交失败" becomes Failed because the failure
  // rule stands before the one with "提交". A new word must go above any rule whose words it
  // contains.
  static const std::vector<StatusRule> rules = {
      {true, {"0"}, S::Confirmed},
      {true, {"1", "3", "4"}, S::Settled},
      {true, {"2"}, S::Cancelled},
      {true,
       {"ordercancel", "orderrejected", "orderwaitreject", "orderwaitrejectqueue"},
       S::Cancelled},
      {true, {"orderfinishwin", "orderfinishnotwin", "orderchangedbalance"}, S::Settled},
      {true,
       {"orderwaitopen", "orderwaitapproval", "orderwaitchangebalance",
        "orderwaitchangebalancequeue"},
       S::Confirmed},
      {false,
       {"未结算", "待结算", "结算中", "结算失败", "not settled", "unsettled", "notsettled",
        "unfinished", "not finished", "unpaid", "not paid", "settle fail", "settlement fail"},
       S::Confirmed},
      {false,
       {"撤单失败",       "撤销失败",      "取消失败",     "撤单中",         "撤销中",
        "取消中",         "撤单审核",      "撤单申请",     "申请撤单",       "申请撤销",
        "申请取消",       "待撤单",        "撤单被拒",     "拒绝撤单",       "撤单拒绝",
        "可撤",           "不能撤",        "cancelable",   "cancellable",    "can cancel",
        "cancel fail",    "cancel reject", "cancel refus", "cancel deni",    "cancel pend",
        "pending cancel", "cancelling",    "canceling",    "cancel request", "cancel apply",
        "cancel review",  "cancel audit",  "reback fail",  "reback reject",  "reback pend"},
       S::Confirmed},
      {false, {"撤", "cancel", "reback", "取消"}, S::Cancelled},
      {false, {"结算", "已开", "中奖", "未中", "settled", "finished", "paid"}, S::Settled},
      {false, {"失败", "拒绝", "错误", "fail", "error", "reject"}, S::Failed},
      {false,
       {"待开奖", "未开奖", "已受理", "已确认", "pending", "waiting", "accepted"},
       S::Confirmed},
      {false, {"提交", "成功", "submitted", "success"}, S::Submitted},
  };
  return rules;
}

}  // namespace order_status_parsing

namespace osp = order_status_parsing;

PlatformOrderStatus normalize_platform_order_status(const PlatformJson& value) {
  const QString text = json_value_text(value).trimmed().toLower();
  if (text.isEmpty()) return PlatformOrderStatus::Unknown;
  const QString words = osp::spaced_words(text);
  for (const osp::StatusRule& rule : osp::status_rules()) {
    // "order-cancel" misses the exact "ordercancel" but still ends as Cancelled through the later
    // partial "cancel".
    const bool hit = rule.exact ? rule.words.contains(text)
                                : std::any_of(rule.words.begin(), rule.words.end(),
                                              [&](const QString& w) { return words.contains(w); });
    if (hit) return rule.status;
  }
  return PlatformOrderStatus::Unknown;
}

// Independent of the order status: a text such as "已结算" shows that the order is settled but not
// how it ended, and gives None.
PlatformOutcome normalize_platform_settlement_outcome(const PlatformJson& value) {
  const QString text = json_value_text(value).trimmed().toLower();
  if (text.isEmpty()) return PlatformOutcome::None;
  const QString words = osp::spaced_words(text);
  static const QStringList miss = {"lose",    "lost",    "miss",   "notwin",
                                   "not win", "not won", "no win", "orderfinishnotwin"};
  static const QStringList hit = {"hit", "win", "won", "orderfinishwin"};
  // English words must be the whole text, as "win" also sits inside "not win"; "NOT_WIN" is
  // lowered and spaced to "not win" and is a miss.
  if (miss.contains(words) || miss.contains(text)) return PlatformOutcome::Miss;
  if (hit.contains(words)) return PlatformOutcome::Hit;
  // Every negation before the words it holds: "不中奖" is no win.
  if (osp::contains_any(text, {"未中奖", "未中", "未命中", "未获奖", "不中", "没中", "不命中",
                               "没命中", "没有中奖", "没有命中", "没有获奖"}))
    return PlatformOutcome::Miss;
  if (osp::contains_any(text, {"已中奖", "中奖", "命中", "获奖"})) return PlatformOutcome::Hit;
  return PlatformOutcome::None;
}

namespace order_status_parsing {

// Unknown leaves the switch for the closing text, which asks for another query or a manual check.
QString status_message(PlatformOrderStatus status) {
  switch (status) {
    case PlatformOrderStatus::Submitted:
      return QStringLiteral("订单已提交，等待平台进一步确认。");
    case PlatformOrderStatus::Confirmed:
      return QStringLiteral("订单已被平台受理，等待开奖或结算。");
    case PlatformOrderStatus::Cancelled:
      return QStringLiteral("订单已撤销。");
    case PlatformOrderStatus::Settled:
      return QStringLiteral("订单已开奖或结算。");
    case PlatformOrderStatus::Failed:
      return QStringLiteral("订单失败或被平台拒绝。");
    case PlatformOrderStatus::Unknown:
      break;
  }
  return QStringLiteral("平台订单状态未识别，需要继续查询或人工复核。");
}

}  // namespace order_status_parsing

// Each object in the order list becomes one record, in the list's order. An answer without a list
// still gives a snapshot, with answered false and no records, so the caller can tell it from an
// empty list.
PlatformOrderQuerySnapshot parse_order_query_snapshot(const PlatformJson& payload,
                                                      const QString& platform_id,
                                                      const QString& source_endpoint) {
  // The snapshot keeps keys, counts and the total only: redaction keeps keys
  // and shape and never touches the envelope or its counts, so they are read
  // off the answer itself rather than off a redacted copy of it.
  PlatformOrderQuerySnapshot snapshot;
  snapshot.platform_id = platform_id;
  snapshot.source_endpoint = source_endpoint;
  const PlatformJson* items = osp::order_records(payload);
  // Only an order list, even an empty one, says what the platform holds.
  snapshot.answered = items != nullptr;
  if (items != nullptr) {
    for (const PlatformJson& item : *items) {
      // Entries that are not objects are skipped and do not count in the fallback total either.
      if (!item.is_object()) {
        continue;
      }
      PlatformOrderRecordSnapshot order;
      order.platform_id = platform_id;
      const osp::RowKeys keys(item);
      order.platform_order_id = keys.first_text(osp::kOrderId);
      order.platform_order_hint = platform_order_id_hint(order.platform_order_id);
      order.game_id = keys.first_text(osp::kGame);
      order.rule_id = keys.first_text(osp::kRule);
      order.issue_no = keys.first_text(osp::kIssue);
      const QString raw = keys.first_text(osp::kStatus);
      // The status must be known before can_cancel and status_message below, which both build on
      // it.
      order.status = normalize_platform_order_status(raw.toStdString());
      order.raw_status_text = raw;
      order.settlement_outcome = normalize_platform_settlement_outcome(raw.toStdString());
      order.amount_text = osp::amount_text(keys.first_present(osp::kAmount));
      order.payout_text = osp::amount_text(keys.first_present(osp::kPayout));
      // Needs the stake and payout texts set just above, since a missing profit is derived from
      // them.
      order.profit_text =
          osp::profit_text(keys.first_present(osp::kProfit), order.amount_text, order.payout_text);
      order.can_cancel = osp::can_cancel(item, keys, order.status, raw);
      order.message = osp::status_message(order.status);
      // Holds key names and presence flags only; the id and the status text stay in the record's
      // own fields.
      order.redacted_data = {{"keys", osp::first_keys(item)},
                             {"status_present", !raw.isEmpty()},
                             {"order_id_present", !order.platform_order_id.isEmpty()},
                             {"issue_present", !order.issue_no.isEmpty()}};
      snapshot.records.push_back(std::move(order));
    }
  }
  snapshot.total = osp::total_of(payload, qint64(snapshot.records.size()));
  // Tests the rows read, not the total: an answer claiming 40 orders without a readable row still
  // reports that nothing was read.
  snapshot.message = snapshot.records.empty()
                         ? QStringLiteral("未读取到平台订单摘要。")
                         : QStringLiteral("已读取平台订单摘要，共 %1 条。").arg(snapshot.total);
  snapshot.redacted_data = osp::payload_shape(payload);
  return snapshot;
}

QStringList extract_platform_order_ids(const PlatformJson& value) {
  QStringList ids;
  osp::collect(value, false, ids);
  return ids;
}

QString extract_platform_order_id(const PlatformJson& value) {
  const QStringList ids = extract_platform_order_ids(value);
  return ids.isEmpty() ? QString() : ids.front();
}

// Equal ids give equal digests, so orders can be matched without keeping the id; trimming first
// makes a padded copy match too.
QString platform_order_id_digest(const QString& order_id) {
  const QString id = order_id.trimmed();
  if (id.isEmpty()) {
    return QString();
  }
  return QString::fromLatin1(
      QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

QString platform_order_id_hint(const QString& order_id) {
  const QString id = order_id.trimmed();
  if (id.isEmpty()) {
    return QString();
  }
  // With four characters or fewer the two ends would together show the whole id.
  if (id.size() <= 4) {
    return QStringLiteral("***");
  }
  return id.left(2) + QStringLiteral("***") + id.right(2);
}
