#include "数据模块/betting_platforms/graphql_orders.h"

#include "数据模块/betting_platforms/graphql_protocol.h"
#include "数据模块/号码位置.h"

#include <QRegularExpression>

#include <algorithm>

namespace graphql_orders {

// Rule id -> digits per number.
int position_single_digits(const QString& rule) {
  if (rule == u"79") return 2;
  if (rule == u"85") return 3;
  if (rule == u"94") return 4;
  return 0;
}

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
  return ok && ((id >= 66 && id <= 73) || (id >= 169 && id <= 173));
}

bool all_digits(const QString& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
  });
}

PlatformJson digit_array(const QString& text) {
  PlatformJson out = PlatformJson::array();
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      out.push_back(std::string(1, char(c.unicode())));
    }
  }
  return out;
}

QStringList split_numbers(const QString& text, bool with_bar) {
  static const QRegularExpression plain(QStringLiteral("[\\s,，;；]+"));
  static const QRegularExpression barred(QStringLiteral("[\\s,，;；|]+"));
  return text.trimmed().split(with_bar ? barred : plain, Qt::SkipEmptyParts);
}

bool pieces_of_length(const QStringList& pieces, int digits) {
  return !pieces.isEmpty() && std::all_of(pieces.begin(), pieces.end(), [&](const QString& p) {
    return p.size() == digits && all_digits(p);
  });
}

GraphqlBetInfoResult ok(const PlatformJson& value) { return {compact_graphql_json(value), {}}; }
GraphqlBetInfoResult ok(const QString& text) { return {text, {}}; }
GraphqlBetInfoResult fail(const QString& warning) { return {{}, warning}; }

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
  if (bar < 0 || selected.size() != digits || positions != selected) {
    return fail(QStringLiteral("平台玩法 %1 必须准确选择 %2 个不重复位置。").arg(rule).arg(digits));
  }
  const QStringList pieces = split_numbers(text.mid(bar + 1), false);
  if (!pieces_of_length(pieces, digits)) {
    return fail(QStringLiteral("平台玩法 %1 的任选直选单式号码格式不正确。").arg(rule));
  }
  PlatformJson numbers = PlatformJson::array();
  for (const QString& piece : pieces) {
    numbers.push_back(digit_array(piece));
  }
  return ok(PlatformJson::array({flags, numbers}));
}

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
    std::sort(digits.begin(), digits.end());
    if (digits != u"0123456789") {
      return false;
    }
  }
  return true;
}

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

QString compress_betarr(const QStringList& numbers) {
  // A small trie first (each node's keys in the order first seen), turned
  // into JSON once: far cheaper than growing the JSON tree key by key.
  struct Entry {
    QChar key;
    int child = -1;  // -1: a leaf holding `count`
    qint64 count = 0;
  };
  std::vector<std::vector<Entry>> nodes(1);
  const auto find = [&](int node, QChar key) -> Entry* {
    for (Entry& entry : nodes[std::size_t(node)]) {
      if (entry.key == key) {
        return &entry;
      }
    }
    return nullptr;
  };
  for (const QString& number : numbers) {
    if (number.isEmpty()) {
      continue;
    }
    int node = 0;
    for (qsizetype i = 0; i + 1 < number.size(); ++i) {
      Entry* entry = find(node, number[i]);
      if (entry == nullptr) {
        nodes[std::size_t(node)].push_back({number[i], -1, 0});
        entry = &nodes[std::size_t(node)].back();
      }
      if (entry->child < 0) {
        entry->child = int(nodes.size());
        entry->count = 0;
        nodes.emplace_back();  // may move the vectors, not the entry's node
      }
      node = entry->child;
    }
    Entry* leaf = find(node, number.back());
    if (leaf == nullptr) {
      nodes[std::size_t(node)].push_back({number.back(), -1, 1});
    } else if (leaf->child < 0) {
      ++leaf->count;
    } else {
      *leaf = {number.back(), -1, 1};
    }
  }
  // Written out directly, each key escaped by the JSON library: the same
  // compact text as dumping the tree, without building 20,000 objects.
  std::string out = "betarr:";
  out.reserve(std::size_t(numbers.size()) * 12);
  const auto write = [&](const auto& self, int node) -> void {
    out += '{';
    bool first = true;
    for (const Entry& entry : nodes[std::size_t(node)]) {
      if (!first) {
        out += ',';
      }
      first = false;
      const char16_t c = entry.key.unicode();
      if (c >= u'0' && c <= u'9') {
        // Digits, nearly every key, need no escaping.
        out += '"';
        out += char(c);
        out += '"';
      } else {
        out += PlatformJson(QString(entry.key).toStdString()).dump(-1, ' ', false);
      }
      out += ':';
      if (entry.child < 0) {
        out += std::to_string(entry.count);
      } else {
        self(self, entry.child);
      }
    }
    out += '}';
  };
  write(write, 0);
  return QString::fromStdString(out);
}

GraphqlBetInfoResult encode_graphql_bet_info(const QString& rule_id, const QString& bet_number) {
  const QString rule = rule_id.trimmed();
  if (const int digits = go::position_single_digits(rule); digits > 0) {
    return go::position_single(rule, digits, bet_number);
  }
  if (const int digits = go::direct_single_digits(rule); digits > 0) {
    const QStringList pieces = go::split_numbers(bet_number, true);
    if (!go::pieces_of_length(pieces, digits)) {
      return go::fail(QStringLiteral("平台玩法 %1 的直选单式号码格式不正确。").arg(rule));
    }
    return go::ok(compress_betarr(pieces));
  }
  if (rule == u"65") {
    return go::position_bet(bet_number);
  }
  if (go::is_button_play(rule)) {
    const PlatformJson digits = go::digit_array(bet_number);
    if (digits.empty()) {
      return go::fail(QStringLiteral("平台玩法 %1 没有可提交的号码。").arg(rule));
    }
    return go::ok(PlatformJson::array({digits}));
  }
  return go::fail(QStringLiteral("平台玩法 %1 的 bet_info 编码尚未验收。")
                      .arg(rule.isEmpty() ? QStringLiteral("未识别") : rule));
}

GraphqlOrderBuild build_graphql_orders(const QString& platform_id, const PlatformOrderDraft& draft,
                                       const QString& cycle_id) {
  GraphqlOrderBuild build;
  QStringList warnings;
  const std::optional<qint64> game = graphql_to_int(PlatformJson(draft.game_id.toStdString()));
  if (!game) {
    warnings << QStringLiteral("平台彩种 ID 不是有效数字，不能生成 GraphQL 订单。");
  }
  const PlatformJson game_id = game ? PlatformJson(*game) : PlatformJson();
  const std::optional<qint64> cycle =
      cycle_id.trimmed().isEmpty() ? std::nullopt
                                   : graphql_to_int(PlatformJson(cycle_id.trimmed().toStdString()));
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
  if (build.orders.empty() && warnings.isEmpty()) {
    warnings << QStringLiteral("订单草稿没有可转换的 GraphQL 投注明细。");
  }
  build.warnings = graphql_dedupe_text(warnings);
  return build;
}

bool graphql_page_may_hold_issue(const QString& target, const QStringList& issues) {
  const QString wanted = target.trimmed();
  if (wanted.isEmpty() || issues.isEmpty()) {
    return true;
  }
  const bool numeric = go::all_digits(wanted) &&
                       std::all_of(issues.begin(), issues.end(),
                                   [](const QString& issue) { return go::all_digits(issue); });
  if (numeric) {
    const auto as_number = [](const QString& text) {
      QString digits = text;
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
    return !less(smallest, wanted);
  }
  const QString smallest = *std::min_element(issues.begin(), issues.end());
  return !(smallest < wanted);
}
