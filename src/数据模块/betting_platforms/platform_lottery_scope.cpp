/*
 * Answers which lotteries a platform offers from two fixed tables, each shared by a group of
 * platforms. The public functions trim the platform id and pass it to scope_of, which picks a
 * table or gives null; the answers are then built from that table. The tables do not change after
 * they are built, so the lookups share no mutable state.
 */
#include "数据模块/betting_platforms/platform_lottery_scope.h"

#include <utility>

namespace platform_lottery_scope {

using Entry = std::pair<const char*, const char*>;  // lottery code, display name

// Built once on first use and returned by reference. The order of the entries is the order
// list_platform_lottery_scope returns.
const std::vector<Entry>& rest_scope() {
  static const std::vector<Entry> scope = {
      {"trx_30s", "波场极速彩"}, {"trx_ffc", "波场分分彩"},  {"trx_3fc", "波场三分彩"},
      {"trx_5fc", "波场五分彩"}, {"hash_ffc", "哈希分分彩"}, {"bnb_ffc", "币安分分彩"},
      {"bnb_3fc", "币安三分彩"}, {"bnb_5fc", "币安五分彩"},
  };
  return scope;
}

// Not an extension of rest_scope: it leaves out the three bnb codes and adds the longer hash
// codes, the qiqu codes and hanoi_5fc.
const std::vector<Entry>& graphql_scope() {
  static const std::vector<Entry> scope = {
      {"trx_30s", "波场极速彩"},         {"trx_ffc", "波场分分彩"},
      {"trx_3fc", "波场三分彩"},         {"trx_5fc", "波场五分彩"},
      {"hash_ffc", "哈希分分彩"},        {"hash_3fc", "哈希三分彩"},
      {"hash_5fc", "哈希五分彩"},        {"qiqu_tx_ffc", "奇趣腾讯分分彩"},
      {"qiqu_tx_3fc", "奇趣腾讯三分彩"}, {"qiqu_tx_5fc", "奇趣腾讯五分彩"},
      {"qiqu_qq_ffc", "奇趣QQ分分彩"},   {"hanoi_5fc", "河内五分彩"},
  };
  return scope;
}

// Ids match exactly and in lower case, so "Blueprint" has no scope. The pointer refers to a static
// table and stays valid; null means an unknown platform, and callers must test it.
const std::vector<Entry>* scope_of(const QString& platform_id) {
  if (platform_id == u"blueprint" || platform_id == u"huizhong") {
    return &rest_scope();
  }
  if (platform_id == u"ruifeng" || platform_id == u"yida" || platform_id == u"teda") {
    return &graphql_scope();
  }
  return nullptr;
}

}  // namespace platform_lottery_scope

QString PlatformLotteryScopeItem::default_scope_source_note() {
  return QStringLiteral(
      "2026-07-12 Tovren确认的智能投注平台彩种范围；新增波场极速彩，瑞丰、益达仍取消奇趣QQ "
      "3分和5分。");
}

std::vector<PlatformLotteryScopeItem> list_platform_lottery_scope(const QString& platform_id) {
  const QString id = platform_id.trimmed();
  std::vector<PlatformLotteryScopeItem> items;
  if (const auto* scope = platform_lottery_scope::scope_of(id)) {
    for (const auto& [code, name] : *scope) {
      // The initialiser leaves out source_note, so each item gets the default note from its member
      // initialiser.
      items.push_back({id, QString::fromUtf8(code), QString::fromUtf8(name)});
    }
  }
  return items;
}

// Looked up in the table itself: the gates ask it several times an order.
std::optional<PlatformLotteryScopeItem> get_platform_lottery_scope_item(
    const QString& platform_id, const QString& lottery_code) {
  const QString id = platform_id.trimmed();
  const QString code = lottery_code.trimmed();
  if (const auto* scope = platform_lottery_scope::scope_of(id)) {
    for (const auto& [entry_code, name] : *scope) {
      // Case counts here as well: "TRX_FFC" does not match "trx_ffc". The plain table text is
      // compared directly, without building a QString for each entry.
      if (code == QLatin1String(entry_code)) {  // the codes are ASCII
        return PlatformLotteryScopeItem{id, code, QString::fromUtf8(name)};
      }
    }
  }
  return std::nullopt;
}

bool has_platform_lottery_scope(const QString& platform_id) {
  const auto* scope = platform_lottery_scope::scope_of(platform_id.trimmed());
  return scope != nullptr && !scope->empty();
}

// Goes through the item lookup, so this answer and the item itself cannot disagree; an unknown
// platform gives false.
bool is_platform_lottery_in_scope(const QString& platform_id, const QString& lottery_code) {
  return get_platform_lottery_scope_item(platform_id, lottery_code).has_value();
}
