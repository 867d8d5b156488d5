/*
 * Turns a platform-neutral draft into GraphQL order objects and answers one paging question about
 * the order history. build_graphql_orders walks the draft items, reads ids and the stake mode, and
 * hands each rule and number text to encode_graphql_bet_info. The rule id alone picks the number
 * format there, and the helpers in graphql_orders do the parsing and encoding. Failures travel
 * back as warning text instead of exceptions: an item that cannot be encoded is left out and the
 * others go on. No state is kept between calls.
 */
#include "数据模块/betting_platforms/graphql_orders.h"

#include "数据模块/betting_platforms/graphql_protocol.h"
#include "数据模块/号码位置.h"

#include <algorithm>
#include <array>
#include <vector>

namespace graphql_orders {

// Rule id -> digits per number.
int position_single_digits(const QString& rule) {
  if (rule == u"79") return 2;
  if (rule == u"85") return 3;
  if (rule == u"94") return 4;
  // Zero means the rule is of another kind, so the encoder goes on to its next test.
  return 0;
}

// Rules whose text is plain numbers of one fixed length with no position prefix; they are sent as
// a betarr tree. The ids here, in position_single_digits and in is_button_play do not overlap, so
// the order of the encoder's tests does not matter. Keep that so when adding an id.
int direct_single_digits(const QString& rule) {
  if (rule == u"2") return 5;
  if (rule == u"15") return 4;
  if (rule == u"22" || rule == u"36" || rule == u"107") return 3;
  if (rule == u"50" || rule == u"58") return 2;
  return 0;
}

bool is_button_play(const QString& rule) {
  bool ok = false;
  const int id = rule.toInt(&ok);
  // A rule that is not a number fails through `ok`; the ranges include both ends.
  return ok && ((id >= 66 && id <= 73) || (id >= 169 && id <= 173));
}

// ASCII digits only, so full-width digits fail, and so does empty text.
bool all_digits(QStringView text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
  });
}

// Each digit becomes a one-character JSON string, not a number; anything else is dropped, while
// order and repeats stay. "1, 3" gives ["1","3"].
PlatformJson digit_array(QStringView text) {
  PlatformJson out = PlatformJson::array();
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      out.push_back(std::string(1, char(c.unicode())));
    }
  }
  return out;
}

// The numbers between runs of blanks (ASCII \t to \r and the space), commas,
// semicolons (half- or full-width) and, `with_bar`, bars; views into `text`.
std::vector<QStringView> split_numbers(QStringView text, bool with_bar) {
  // With `with_bar` false a bar stays inside its piece, which then fails the digit check of
  // pieces_of_length.
  const auto separates = [with_bar](QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r') || u == u',' || u == u';' || u == u'，' ||
           u == u'；' || (with_bar && u == u'|');
  };
  std::vector<QStringView> pieces;
  // The pieces point into the caller's text, so that text must outlive the returned vector.
  const QStringView trimmed = text.trimmed();
  for (qsizetype i = 0; i < trimmed.size();) {
    while (i < trimmed.size() && separates(trimmed[i])) ++i;
    const qsizetype start = i;
    while (i < trimmed.size() && !separates(trimmed[i])) ++i;
    if (i > start) pieces.push_back(trimmed.mid(start, i - start));
  }
  return pieces;
}

// No pieces at all counts as a failure, so empty input never reaches an encoder as an empty list.
bool pieces_of_length(const std::vector<QStringView>& pieces, int digits) {
  return !pieces.empty() && std::all_of(pieces.begin(), pieces.end(), [&](QStringView p) {
    return p.size() == digits && all_digits(p);
  });
}

// "betarr:" and the prefix tree. The trie lives in one pool: each node is a
// list of entries (keys in the order first seen) linked through `next`, with
// the digits, nearly every key, also found by value; 10,000 numbers cost no
// allocation per node and no search along the lists.
QString betarr(const std::vector<QStringView>& numbers) {
  // One key of a node. `value` has two meanings, told apart by `leaf`, so the two must change
  // together.
  struct Entry {
    char16_t key;
    bool leaf = true;
    int next = -1;     // the node's next entry
    qint64 value = 0;  // a leaf's count, a branch's child node
  };
  struct Node {
    int first = -1;
    int last = -1;
    // Index into `entries` for each digit, -1 while the digit is absent.
    std::array<int, 10> digit{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  };
  std::size_t characters = 0;
  for (const QStringView number : numbers) characters += std::size_t(number.size());
  std::vector<Entry> entries;
  std::vector<Node> nodes(1);
  // Each character adds at most one entry and at most one node, so these sizes are upper bounds
  // and the pools never reallocate while filling. The references entry_of returns rely on
  // `entries` staying in place.
  entries.reserve(characters);  // bounds, not touched until used
  nodes.reserve(characters + 1);
  // The entry for `key` in `node`, added at the end when missing.
  const auto entry_of = [&](std::size_t node, char16_t key, bool& added) -> Entry& {
    const bool digit = key >= u'0' && key <= u'9';
    added = false;
    if (digit) {
      if (const int at = nodes[node].digit[std::size_t(key - u'0')]; at >= 0) {
        return entries[std::size_t(at)];
      }
    } else {
      for (int at = nodes[node].first; at >= 0; at = entries[std::size_t(at)].next) {
        if (entries[std::size_t(at)].key == key) return entries[std::size_t(at)];
      }
    }
    const int at = int(entries.size());
    entries.push_back({key, true, -1, 0});
    Node& owner = nodes[node];
    // Appending at the tail keeps the keys in the order first seen, which is the order they are
    // written in.
    if (owner.last >= 0) {
      entries[std::size_t(owner.last)].next = at;
    } else {
      owner.first = at;
    }
    owner.last = at;
    if (digit) owner.digit[std::size_t(key - u'0')] = at;
    added = true;
    return entries.back();
  };
  // Every character but the last walks or creates branches; the last one lands on a leaf that
  // counts. "12", "13", "12" give betarr:{"1":{"2":2,"3":1}}.
  for (const QStringView number : numbers) {
    if (number.isEmpty()) {
      continue;
    }
    std::size_t node = 0;
    bool added = false;
    for (qsizetype i = 0; i + 1 < number.size(); ++i) {
      Entry& entry = entry_of(node, number[i].unicode(), added);
      if (entry.leaf) {
        // A leaf on the way to a longer number becomes a branch.
        entry.leaf = false;
        // The size before emplace_back is the index the new node will get, so this line has to
        // come first.
        entry.value = qint64(nodes.size());
        nodes.emplace_back();
      }
      node = std::size_t(entry.value);
    }
    Entry& last = entry_of(node, number.back().unicode(), added);
    // An existing leaf means the same number came again, so only its count grows.
    if (!added && last.leaf) {
      ++last.value;
    } else {
      // New, or a branch cut back to a leaf by this shorter number.
      last.leaf = true;
      last.value = 1;
    }
  }
  // Written out directly, each key escaped by the JSON library: the same
  // compact text as dumping the tree, without building 20,000 objects.
  std::string out = "betarr:";
  out.reserve(std::size_t(numbers.size()) * 12);
  // The lambda receives itself as `self` because it cannot name itself; the recursion goes as deep
  // as the longest number. No numbers at all gives "betarr:{}".
  const auto write = [&](const auto& self, std::size_t node) -> void {
    out += '{';
    for (int at = nodes[node].first; at >= 0; at = entries[std::size_t(at)].next) {
      const Entry& entry = entries[std::size_t(at)];
      if (at != nodes[node].first) {
        out += ',';
      }
      if (entry.key >= u'0' && entry.key <= u'9') {
        // Digits, nearly every key, need no escaping.
        const char quoted[] = {'"', char(entry.key), '"', ':'};
        // Appended by size, since the array has no terminating zero.
        out.append(quoted, sizeof quoted);
      } else {
        out += PlatformJson(QString(QChar(entry.key)).toStdString()).dump(-1, ' ', false);
        out += ':';
      }
      if (entry.leaf) {
        out += std::to_string(entry.value);
      } else {
        self(self, std::size_t(entry.value));
      }
    }
    out += '}';
  };
  write(write, 0);
  return QString::fromStdString(out);
}

// JSON is dumped to text here, while the QString overload passes a finished betarr string through
// unchanged.
GraphqlBetInfoResult ok(const PlatformJson& value) { return {compact_graphql_json(value), {}}; }
GraphqlBetInfoResult ok(const QString& text) { return {text, {}}; }
// The warning must not be empty, because GraphqlBetInfoResult::ok() looks at nothing else.
GraphqlBetInfoResult fail(const QString& warning) { return {{}, warning}; }

// Expects position labels, a bar, then the numbers. The result is a pair: one "1" or "0" flag per
// known position, and one digit array per number. With 万 and 千 chosen, "万千|12,34" ends in
// [["1","2"],["3","4"]].
GraphqlBetInfoResult position_single(const QString& rule, int digits, const QString& bet_number) {
  const QString text = bet_number.trimmed();
  const qsizetype bar = text.indexOf(QLatin1Char('|'));
  const QString positions = bar < 0 ? QString() : text.left(bar);
  PlatformJson flags = PlatformJson::array();
  QString selected;
  for (const QString& label : 位置简称列表()) {
    const bool on = positions.contains(label);
    flags.push_back(on ? "1" : "0");
    if (on) {
      selected += label;
    }
  }
  // `selected` is rebuilt in list order, so comparing it with the typed prefix rejects repeats,
  // unknown characters, blanks and labels out of order in one test.
  if (bar < 0 || selected.size() != digits || positions != selected) {
    return fail(QStringLiteral("平台玩法 %1 必须准确选择 %2 个不重复位置。").arg(rule).arg(digits));
  }
  // The first bar already ended the positions; a second one is not a separator and makes its piece
  // invalid.
  const std::vector<QStringView> pieces = split_numbers(QStringView(text).mid(bar + 1), false);
  if (!pieces_of_length(pieces, digits)) {
    return fail(QStringLiteral("平台玩法 %1 的任选直选单式号码格式不正确。").arg(rule));
  }
  PlatformJson numbers = PlatformJson::array();
  for (const QStringView piece : pieces) {
    numbers.push_back(digit_array(piece));
  }
  return ok(PlatformJson::array({flags, numbers}));
}

// One digit array per slot in slot order. An unused slot stays as an empty array so the later ones
// keep their place: "1,,23,," gives [["1"],[],["2","3"],[],[]].
GraphqlBetInfoResult position_bet(const QString& bet_number) {
  const QStringList slots = bet_number.split(QLatin1Char(','));
  if (slots.size() != 5) {
    return fail(QStringLiteral("平台定位胆必须保留万、千、百、十、个五个位置。"));
  }
  PlatformJson out = PlatformJson::array();
  bool any = false;
  for (const QString& slot : slots) {
    PlatformJson digits = digit_array(slot);
    any = any || !digits.empty();
    out.push_back(std::move(digits));
  }
  // Single slots may be empty, but not all five.
  if (!any) {
    return fail(QStringLiteral("平台定位胆没有可提交的号码。"));
  }
  return ok(out);
}

// Exactly five slots, each holding every digit 0 to 9 once.
bool is_full_position_pack(const QString& bet_number) {
  const QStringList slots = bet_number.split(QLatin1Char(','));
  if (slots.size() != 5) {
    return false;
  }
  for (const QString& slot : slots) {
    QString digits;
    for (const QChar c : slot) {
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        digits += c;
      }
    }
    // Sorting makes the order of digits irrelevant; a missing or repeated digit still breaks the
    // equality.
    std::sort(digits.begin(), digits.end());
    if (digits != u"0123456789") {
      return false;
    }
  }
  return true;
}

// `bet_info` is stored as a string even when it holds JSON, so the encoded array is nested as text
// and not as a JSON value. The multiple is raised to at least 1.
PlatformJson order_object(const PlatformJson& game_id, qint64 rule_id, const PlatformJson& cycle_id,
                          const QString& bet_info, const QString& bet_mode, qint64 multiple) {
  PlatformJson order = PlatformJson::object();
  order["game_id"] = game_id;
  order["game_type_id"] = rule_id;
  order["game_cycle_id"] = cycle_id;
  order["bet_info"] = bet_info.toStdString();
  order["bet_mode"] = bet_mode.toStdString();
  order["bet_multiple"] = std::max<qint64>(1, multiple);
  order["bet_percent_type"] = "NoPercentType";
  order["bet_percent"] = 0;
  order["is_follow"] = false;
  order["follow_commission_percent"] = nullptr;
  return order;
}

}  // namespace graphql_orders

namespace go = graphql_orders;

// The label must match exactly; blanks around it are not trimmed.
std::optional<QString> graphql_bet_mode(const QString& money_unit_label) {
  static const std::pair<const char*, const char*> table[] = {
      {"2元", "TwoYuan"}, {"1元", "OneYuan"}, {"2角", "TwoJiao"}, {"1角", "OneJiao"},
      {"2分", "TwoFen"},  {"1分", "OneFen"},  {"2厘", "TwoLi"},   {"1厘", "OneLi"},
  };
  for (const auto& [label, mode] : table) {
    if (money_unit_label == QString::fromUtf8(label)) {
      return QString::fromLatin1(mode);
    }
  }
  return std::nullopt;
}

QString compact_graphql_json(const PlatformJson& value) {
  return QString::fromStdString(value.dump(-1, ' ', false));
}

// Takes numbers of any characters and mixed lengths, unlike the encoder, which checks both first.
// The views borrow from `numbers` only for this call.
QString compress_betarr(const QStringList& numbers) {
  return go::betarr(std::vector<QStringView>(numbers.begin(), numbers.end()));
}

GraphqlBetInfoResult encode_graphql_bet_info(const QString& rule_id, const QString& bet_number) {
  const QString rule = rule_id.trimmed();
  if (const int digits = go::position_single_digits(rule); digits > 0) {
    return go::position_single(rule, digits, bet_number);
  }
  if (const int digits = go::direct_single_digits(rule); digits > 0) {
    // No positions precede these numbers, so a bar is just one more separator.
    const std::vector<QStringView> pieces = go::split_numbers(bet_number, true);
    if (!go::pieces_of_length(pieces, digits)) {
      return go::fail(QStringLiteral("平台玩法 %1 的直选单式号码格式不正确。").arg(rule));
    }
    return go::ok(go::betarr(pieces));
  }
  if (rule == u"65") {
    return go::position_bet(bet_number);
  }
  if (go::is_button_play(rule)) {
    // All digits go into a single inner array: "1,3" becomes [["1","3"]].
    const PlatformJson digits = go::digit_array(bet_number);
    if (digits.empty()) {
      return go::fail(QStringLiteral("平台玩法 %1 没有可提交的号码。").arg(rule));
    }
    return go::ok(PlatformJson::array({digits}));
  }
  return go::fail(QStringLiteral("平台玩法 %1 的 bet_info 编码尚未验收。")
                      .arg(rule.isEmpty() ? QStringLiteral("未识别") : rule));
}

// Orders and warnings can both be present, so a caller must look at the warnings even when orders
// came back. A skipped item adds a warning and no order.
GraphqlOrderBuild build_graphql_orders(const QString& platform_id, const PlatformOrderDraft& draft,
                                       const QString& cycle_id) {
  GraphqlOrderBuild build;
  QStringList warnings;
  const std::optional<qint64> game = graphql_to_int(PlatformJson(draft.game_id.toStdString()));
  if (!game) {
    warnings << QStringLiteral("平台彩种 ID 不是有效数字，不能生成 GraphQL 订单。");
  }
  // An unreadable game id does not stop the build: the orders are still made with a null game id,
  // next to the warning above.
  const PlatformJson game_id = game ? PlatformJson(*game) : PlatformJson();
  const std::optional<qint64> cycle =
      cycle_id.trimmed().isEmpty() ? std::nullopt
                                   : graphql_to_int(PlatformJson(cycle_id.trimmed().toStdString()));
  // Null when no cycle id is given, as in a preview.
  const PlatformJson cycle_json = cycle ? PlatformJson(*cycle) : PlatformJson();
  for (const PlatformOrderItemDraft& item : draft.items) {
    const QString rule = item.rule_id.trimmed();
    const std::optional<qint64> rule_number = graphql_to_int(PlatformJson(rule.toStdString()));
    if (!rule_number) {
      warnings << QStringLiteral("平台玩法 ID 不是有效数字，不能生成 GraphQL 订单。");
      continue;
    }
    const std::optional<QString> mode = graphql_bet_mode(item.money_unit_label);
    if (!mode) {
      warnings << QStringLiteral("平台不支持金额档位“%1”。")
                      .arg(item.money_unit_label.isEmpty() ? QStringLiteral("未设置")
                                                           : item.money_unit_label);
      continue;
    }
    // Done before the full-pack case below, whose result does not use this text but still depends
    // on the check.
    const GraphqlBetInfoResult info = encode_graphql_bet_info(rule, item.bet_number);
    if (!info.ok()) {
      warnings << info.warning;
      continue;
    }
    const qint64 multiple = item.multiple <= 0 ? 1 : item.multiple;
    if (platform_id == u"yida" && rule == u"65" && go::is_full_position_pack(item.bet_number)) {
      // Yida takes a full pack only as one order per digit.
      for (int d = 0; d <= 9; ++d) {
        const QString slot = QString::number(d);
        // Digit 3 becomes "3,3,3,3,3", that digit in all five positions; the ten orders together
        // cover the pack, each with the item's own multiple.
        const GraphqlBetInfoResult child =
            encode_graphql_bet_info(rule, QStringList(5, slot).join(QLatin1Char(',')));
        if (!child.ok()) {
          warnings << child.warning;
          break;
        }
        build.orders.push_back(
            go::order_object(game_id, *rule_number, cycle_json, child.bet_info, *mode, multiple));
      }
      continue;
    }
    build.orders.push_back(
        go::order_object(game_id, *rule_number, cycle_json, info.bet_info, *mode, multiple));
  }
  // Every item leaves an order or a warning, so this is reached only by a draft without items.
  if (build.orders.empty() && warnings.isEmpty()) {
    warnings << QStringLiteral("订单草稿没有可转换的 GraphQL 投注明细。");
  }
  build.warnings = graphql_dedupe_text(warnings);
  return build;
}

// True means keep paging. The smallest issue on the page decides, because later pages hold only
// the same or older ones: with 1000 as the smallest, 0999 may still come, but 1005 may not.
bool graphql_page_may_hold_issue(const QString& target, const QStringList& issues) {
  const QString wanted = target.trimmed();
  // Nothing to compare gives true, so an empty page does not end the paging here; the caller needs
  // its own stop.
  if (wanted.isEmpty() || issues.isEmpty()) {
    return true;
  }
  // One issue that is not all digits sends the whole page to the text comparison, so both sides
  // are always measured the same way.
  const bool numeric = go::all_digits(wanted) &&
                       std::all_of(issues.begin(), issues.end(),
                                   [](const QString& issue) { return go::all_digits(issue); });
  if (numeric) {
    const auto as_number = [](const QString& text) {
      QString digits = text;
      // Leading zeros go so that length can stand for size; one digit is kept, so "000" becomes
      // "0".
      while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) {
        digits.remove(0, 1);
      }
      return digits;
    };
    // Compared as numbers of any length: fewer digits is smaller.
    const auto less = [&](const QString& a, const QString& b) {
      const QString x = as_number(a);
      const QString y = as_number(b);
      return x.size() != y.size() ? x.size() < y.size() : x < y;
    };
    const QString smallest = *std::min_element(issues.begin(), issues.end(), less);
    // An equal issue also gives true, since orders of the same issue can run on to the next page.
    return !less(smallest, wanted);
  }
  // Plain text order, which follows age only if the issue texts sort that way, as with a fixed
  // width.
  const QString smallest = *std::min_element(issues.begin(), issues.end());
  return !(smallest < wanted);
}
