/*
 * Translates lottery codes and play descriptions into the game ids and rule ids of five betting
 * platforms, from tables built into the code. A game row from resolve_platform_game is meant to be
 * handed on to resolve_platform_rule, which takes the rule family from it and looks the play up by
 * family, star level and rule key. Two platforms share the rest tables and three the graphql
 * tables, so a change to one table reaches each platform that shares it. The rows are built on
 * first use, live as long as the program and are not changed afterwards. What cannot be resolved
 * comes back as no value, an empty text or a warning.
 */
#include "数据模块/betting_platforms/game_rule_mapping.h"

#include "数据模块/betting_platforms/mapping.h"
#include "数据模块/betting_platforms/platform_lottery_scope.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace game_rule_mapping {

// One row of the game table shared by blueprint and huizhong. The pointers refer to string
// literals, which live as long as the program; rest_games turns them into QString.
struct RestGameFact {
  const char* lottery_code;
  const char* game_id;
  const char* game_name;
  const char* game_code;
  // This is the category that is_target_lottery_category tests. The platform's own wording stands
  // beside it and may differ, as 分分彩 does from 分分分彩.
  const char* category;
  const char* platform_category;
  // Lists rule family 2 as a fallback beside family 1. It is set for the rows of category 分分彩 and
  // for no others.
  bool fallback_family_2;
  int seconds;
};

// Lottery codes and game ids must each stay unique in this table: lookups in both directions take
// the first match, so a later duplicate would never be found.
const std::vector<RestGameFact>& rest_game_facts() {
  static const std::vector<RestGameFact> facts = {
      {"tw_5fc", "100", "台湾5分彩", "Taiwan5", "时时彩", "时时彩", false, 300},
      {"ca_3_5fc", "101", "加拿大3.5分彩", "Canada3.5", "时时彩", "时时彩", false, 210},
      {"georgia_3_5fc", "102", "佐治亚3.5分彩", "Georgia3.5", "时时彩", "时时彩", false, 210},
      {"greece_5fc", "103", "希腊5分彩", "Greece5", "时时彩", "时时彩", false, 300},
      {"trx_30s", "210", "波场极速30秒", "Tron-Fast", "极速彩", "极速彩", false, 30},
      {"trx_ffc", "203", "波场分分彩", "TRON1", "分分彩", "分分分彩", true, 60},
      {"trx_3fc", "204", "波场3分彩", "TRON3", "分分彩", "分分分彩", true, 180},
      {"trx_5fc", "205", "波场5分彩", "TRON5", "分分彩", "分分分彩", true, 300},
      {"bnb_ffc", "206", "币安分分彩", "Binance1", "分分彩", "分分分彩", true, 60},
      {"bnb_3fc", "207", "币安3分彩", "Binance3", "分分彩", "分分分彩", true, 180},
      {"bnb_5fc", "208", "币安5分彩", "Binance5", "分分彩", "分分分彩", true, 300},
      {"hash_ffc", "218", "哈希分分彩", "TRON1-Hash", "分分彩", "分分分彩", true, 60},
  };
  return facts;
}

// A platform's game as the mapping names it.
PlatformGameMapping game_row(const QString& platform_id, const char* lottery_code,
                             const char* game_id, const char* game_name, const char* game_code) {
  // Fills in the identity alone; category, rule family, period and note are left to the caller,
  // since the two table shapes supply them differently. The literals hold Chinese text and are
  // read as UTF-8.
  PlatformGameMapping row;
  row.platform_id = platform_id;
  row.lottery_code = QString::fromUtf8(lottery_code);
  row.platform_game_id = QString::fromUtf8(game_id);
  row.platform_game_name = QString::fromUtf8(game_name);
  row.platform_game_code = QString::fromUtf8(game_code);
  return row;
}

std::vector<PlatformGameMapping> rest_games(const QString& platform_id, const QString& note) {
  std::vector<PlatformGameMapping> rows;
  for (const RestGameFact& f : rest_game_facts()) {
    PlatformGameMapping row =
        game_row(platform_id, f.lottery_code, f.game_id, f.game_name, f.game_code);
    row.category_name = QString::fromUtf8(f.category);
    row.platform_category_name = QString::fromUtf8(f.platform_category);
    // The family that resolve_platform_rule searches; it does not turn to the fallback list by
    // itself.
    row.rule_family_id = 1;
    if (f.fallback_family_2) {
      row.fallback_rule_family_ids = {2};
    }
    row.session_second = f.seconds;
    row.source_note = note;
    rows.push_back(std::move(row));
  }
  return rows;
}

// Has no category or fallback columns: graphql_games derives the categories from the lottery code
// and lists no fallback family.
struct GraphqlGameFact {
  const char* lottery_code;
  const char* game_id;
  const char* game_name;
  const char* game_code;
  int seconds;
};

// The facts are shared by all calls, while the rows are made anew for each platform, because every
// row carries its platform's id and a note with its name.
std::vector<PlatformGameMapping> graphql_games(const QString& platform_id,
                                               const QString& platform_name) {
  static const std::vector<GraphqlGameFact> facts = {
      {"trx_30s", "395", "波场极速彩", "tronbh30mc", 30},
      {"trx_ffc", "376", "波场分分彩", "tronbhffc", 60},
      {"trx_3fc", "377", "波场三分彩", "tronbh3fc", 180},
      {"trx_5fc", "378", "波场五分彩", "tronbh5fc", 300},
      {"hash_ffc", "370", "哈希分分彩", "trxbhffc", 60},
      {"hash_3fc", "371", "哈希三分彩", "trxbh3fc", 180},
      {"hash_5fc", "372", "哈希五分彩", "trxbh5fc", 300},
      {"qiqu_tx_ffc", "190", "奇趣腾讯分分彩", "cctxffc", 60},
      {"qiqu_tx_3fc", "237", "奇趣腾讯三分彩", "cctx3fc", 180},
      {"qiqu_tx_5fc", "191", "奇趣腾讯五分彩", "cctx5fc", 300},
      {"qiqu_qq_ffc", "218", "奇趣QQ分分彩", "ccqqffc", 60},
      {"hanoi_5fc", "271", "河内五分彩", "hn5fc2", 300},
  };
  const QString note = QStringLiteral(
                           "2026-07-12 通过%1公开 LotteryGamePageList "
                           "复核：该彩种当前启用，平台编号、名称和 API code 已确认。")
                           .arg(platform_name);
  std::vector<PlatformGameMapping> rows;
  for (const GraphqlGameFact& f : facts) {
    PlatformGameMapping row =
        game_row(platform_id, f.lottery_code, f.game_id, f.game_name, f.game_code);
    // The 30-second game is the one exception in this table. It is 极速彩 on both sides; the other
    // rows are 分分彩 here and 时时彩 in the platform's wording.
    const bool fast = row.lottery_code == u"trx_30s";
    row.category_name = fast ? QStringLiteral("极速彩") : QStringLiteral("分分彩");
    row.platform_category_name = fast ? QStringLiteral("极速彩") : QStringLiteral("时时彩");
    row.rule_family_id = 1;
    row.session_second = f.seconds;
    row.source_note = note;
    rows.push_back(std::move(row));
  }
  return rows;
}

// A function-local static is built once, on the first call, even when several threads arrive
// together. games_of hands out its address, so it must not become a local or a temporary.
const std::vector<PlatformGameMapping>& blueprint_games() {
  static const auto rows =
      rest_games(QStringLiteral("blueprint"),
                 QStringLiteral("蓝图平台游戏列表与开奖周期人工核对的内置映射。"));
  return rows;
}
const std::vector<PlatformGameMapping>& huizhong_games() {
  static const auto rows = rest_games(
      QStringLiteral("huizhong"), QStringLiteral("汇众平台游戏列表与开奖周期人工核对的内置映射。"));
  return rows;
}
const std::vector<PlatformGameMapping>& ruifeng_games() {
  static const auto rows = graphql_games(QStringLiteral("ruifeng"), QStringLiteral("瑞丰"));
  return rows;
}
const std::vector<PlatformGameMapping>& yida_games() {
  static const auto rows = graphql_games(QStringLiteral("yida"), QStringLiteral("益达"));
  return rows;
}
const std::vector<PlatformGameMapping>& teda_games() {
  static const auto rows = graphql_games(QStringLiteral("teda"), QStringLiteral("泰达"));
  return rows;
}

// Compares the id exactly, so callers trim it first; an unknown platform gives nullptr. A platform
// added here needs its entry in rules_of as well, otherwise its games resolve but each play ends
// in a warning.
const std::vector<PlatformGameMapping>* games_of(const QString& platform_id) {
  if (platform_id == u"blueprint") return &blueprint_games();
  if (platform_id == u"huizhong") return &huizhong_games();
  if (platform_id == u"ruifeng") return &ruifeng_games();
  if (platform_id == u"yida") return &yida_games();
  if (platform_id == u"teda") return &teda_games();
  return nullptr;
}

using RuleKey = std::tuple<int, int, QString>;  // family, star level, rule key
using RuleTable = std::map<RuleKey, PlatformRuleMapping>;

// Family, stars and key together form the lookup key. The bet format has no column because
// bet_format_of_key derives it from the key.
struct RuleFact {
  int family;
  int stars;
  const char* key;
  const char* rule_id;
  const char* rule_name;
  const char* full_name;
  const char* play_key;
};

// Keys beginning with "single_ren" are any-position singles, other "single…"
// keys fixed-position singles; any other key names its own format.
QString bet_format_of_key(const QString& key) {
  // The longer prefix has to be tested first: "single_ren2" also begins with "single" and would
  // otherwise come out as a fixed-position single.
  if (key.startsWith(u"single_ren")) return QStringLiteral("position_single");
  if (key.startsWith(u"single")) return QStringLiteral("single");
  return key;
}

// A fact that repeats family, stars and key silently replaces the earlier one, so each combination
// should appear once.
RuleTable rule_table(const QString& platform_id, const std::vector<RuleFact>& facts) {
  RuleTable table;
  for (const RuleFact& f : facts) {
    const QString key = QString::fromUtf8(f.key);
    // The values are matched to the fields of PlatformRuleMapping by position. Most are texts, so
    // two swapped ones would still compile and put an id where a name belongs.
    table[{f.family, f.stars, key}] = PlatformRuleMapping{platform_id,
                                                          f.family,
                                                          f.stars,
                                                          bet_format_of_key(key),
                                                          QString::fromUtf8(f.rule_id),
                                                          QString::fromUtf8(f.rule_name),
                                                          QString::fromUtf8(f.full_name),
                                                          QString::fromUtf8(f.play_key)};
  }
  return table;
}

// For example, family 1 with three stars and "single_housan" leads to rule id 1001. Family 2 holds
// the five-star single alone, so another play looked up under it ends in a warning.
const std::vector<RuleFact>& rest_rule_facts() {
  static const std::vector<RuleFact> facts = {
      {1, 1, "position_fixed", "1044", "定位胆", "一星定位胆", "yixing_dingweidan"},
      {1, 2, "single_qianer", "1029", "直选单式", "前二直选单式", "qianer_zhixuan_danshi"},
      {1, 2, "single_houer", "1033", "直选单式", "后二直选单式", "houer_zhixuan_danshi"},
      {1, 2, "single_ren2", "1050", "直选单式", "任二直选单式", "rener_zhixuan_danshi"},
      {1, 3, "single_qiansan", "1015", "直选单式", "前三直选单式", "qiansan_zhixuan_danshi"},
      {1, 3, "single_zhongsan", "1093", "直选单式", "中三直选单式", "zhongsan_zhixuan_danshi"},
      {1, 3, "single_housan", "1001", "直选单式", "后三直选单式", "housan_zhixuan_danshi"},
      {1, 3, "single_ren3", "1056", "直选单式", "任三直选单式", "rensan_zhixuan_danshi"},
      {1, 4, "single_housi", "1065", "直选单式", "四星直选单式", "housi_zhixuan_danshi"},
      {1, 4, "single_ren4", "1075", "直选单式", "任选四直选单式", "rensi_zhixuan_danshi"},
      {1, 5, "single", "1078", "五星直选单式", "五星直选单式", "wuxing_zhixuan_danshi"},
      {1, 5, "not_position_fixed_1", "1124", "五星一码不定位", "五星一码不定位",
       "budingwei_wuxing_yima"},
      {1, 5, "not_position_fixed_2", "1125", "五星二码不定位", "五星二码不定位",
       "budingwei_wuxing_erma"},
      {2, 5, "single", "2078", "五星直选单式", "五星直选单式", "wuxing_zhixuan_danshi"},
  };
  return facts;
}

// Covers the same plays as family 1 of the rest table under different ids: "single_housan" is 22
// here and 1001 there. There is no family 2, in line with graphql_games, which puts each game in
// family 1.
const std::vector<RuleFact>& graphql_rule_facts() {
  static const std::vector<RuleFact> facts = {
      {1, 1, "position_fixed", "65", "定位胆", "一星定位胆", "yixing_dingweidan"},
      {1, 2, "single_qianer", "58", "前二直选单式", "前二直选单式", "qianer_zhixuan_danshi"},
      {1, 2, "single_houer", "50", "后二直选单式", "后二直选单式", "houer_zhixuan_danshi"},
      {1, 2, "single_ren2", "79", "任二直选单式", "任二直选单式", "rener_zhixuan_danshi"},
      {1, 3, "single_qiansan", "36", "前三直选单式", "前三直选单式", "qiansan_zhixuan_danshi"},
      {1, 3, "single_zhongsan", "107", "中三直选单式", "中三直选单式", "zhongsan_zhixuan_danshi"},
      {1, 3, "single_housan", "22", "后三直选单式", "后三直选单式", "housan_zhixuan_danshi"},
      {1, 3, "single_ren3", "85", "任三直选单式", "任三直选单式", "rensan_zhixuan_danshi"},
      {1, 4, "single_housi", "15", "后四直选单式", "四星直选单式", "housi_zhixuan_danshi"},
      {1, 4, "single_ren4", "94", "任四直选单式", "任四直选单式", "rensi_zhixuan_danshi"},
      {1, 5, "single", "2", "五星直选单式", "五星直选单式", "wuxing_zhixuan_danshi"},
      {1, 5, "not_position_fixed_1", "173", "全五中一", "五星一码不定位", "budingwei_wuxing_yima"},
      {1, 5, "not_position_fixed_2", "72", "五星二码不定位", "五星二码不定位",
       "budingwei_wuxing_erma"},
  };
  return facts;
}

// Each platform has a table of its own, even where the facts are shared, because the rows carry
// the platform id. The map is static and const, so the returned pointer stays valid; as in
// games_of, the id must be trimmed and may be unknown.
const RuleTable* rules_of(const QString& platform_id) {
  static const std::map<QString, RuleTable> tables = {
      {QStringLiteral("blueprint"), rule_table(QStringLiteral("blueprint"), rest_rule_facts())},
      {QStringLiteral("huizhong"), rule_table(QStringLiteral("huizhong"), rest_rule_facts())},
      {QStringLiteral("ruifeng"), rule_table(QStringLiteral("ruifeng"), graphql_rule_facts())},
      {QStringLiteral("yida"), rule_table(QStringLiteral("yida"), graphql_rule_facts())},
      {QStringLiteral("teda"), rule_table(QStringLiteral("teda"), graphql_rule_facts())},
  };
  const auto it = tables.find(platform_id);
  return it == tables.end() ? nullptr : &it->second;
}

// The result holds either a rule with an empty warning or no rule with the given text, so a caller
// can go by the presence of the rule.
PlatformRuleResolveResult rule_or_warning(const RuleTable& table, const RuleKey& key,
                                          const char* warning) {
  const auto it = table.find(key);
  if (it == table.end()) {
    return {std::nullopt, QString::fromUtf8(warning)};
  }
  return {it->second, QString()};
}

PlatformRuleResolveResult warning(const char* text) {
  return {std::nullopt, QString::fromUtf8(text)};
}

}  // namespace game_rule_mapping

// Compared with a row's category_name, not with the platform's wording, so 分分分彩 need not be
// listed.
const QStringList& TARGET_CATEGORIES() {
  static const QStringList categories = {QStringLiteral("分分彩"), QStringLiteral("时时彩"),
                                         QStringLiteral("极速彩")};
  return categories;
}

// Returns a copy of the whole table, which the caller may change freely. The platform's lottery
// scope is not applied here, so a row in this list can still be refused by resolve_platform_game.
std::vector<PlatformGameMapping> get_supported_blueprint_game_mappings() {
  return game_rule_mapping::blueprint_games();
}
std::vector<PlatformGameMapping> get_supported_huizhong_game_mappings() {
  return game_rule_mapping::huizhong_games();
}
std::vector<PlatformGameMapping> get_supported_ruifeng_game_mappings() {
  return game_rule_mapping::ruifeng_games();
}
std::vector<PlatformGameMapping> get_supported_yida_game_mappings() {
  return game_rule_mapping::yida_games();
}
std::vector<PlatformGameMapping> get_supported_teda_game_mappings() {
  return game_rule_mapping::teda_games();
}

// Gives no value for an unknown platform, a code outside the platform's scope or a code without a
// row. Outer blanks are ignored in both arguments; letter case is not.
std::optional<PlatformGameMapping> resolve_platform_game(const QString& platform_id,
                                                         const QString& lottery_code) {
  const QString platform = platform_id.trimmed();
  const QString code = lottery_code.trimmed();
  const auto* games = game_rule_mapping::games_of(platform);
  if (games == nullptr) {
    return std::nullopt;
  }
  // The scope narrows the table only for a platform that has one; without it each row counts. A
  // row alone is therefore not enough to make a game available.
  const bool scoped = has_platform_lottery_scope(platform);
  if (scoped && !is_platform_lottery_in_scope(platform, code)) {
    return std::nullopt;
  }
  const auto it = std::find_if(games->begin(), games->end(), [&](const PlatformGameMapping& row) {
    return row.lottery_code == code;
  });
  if (it == games->end()) {
    return std::nullopt;
  }
  return *it;
}

// The platform is needed because ids overlap between tables: "218" is hash_ffc on blueprint but
// qiqu_tx_ffc's neighbour qiqu_qq_ffc on ruifeng. A blank argument or an id without a match gives
// an empty text.
QString resolve_lottery_by_platform_game(const QString& platform_id,
                                         const QString& platform_game_id) {
  const QString platform = platform_id.trimmed();
  const QString game_id = platform_game_id.trimmed();
  if (platform.isEmpty() || game_id.isEmpty()) {
    return QString();
  }
  const auto* games = game_rule_mapping::games_of(platform);
  if (games == nullptr) {
    return QString();
  }
  const bool scoped = has_platform_lottery_scope(platform);
  for (const PlatformGameMapping& row : *games) {
    // Keeps both directions in step: an id leads back only to a code that resolve_platform_game
    // would accept for the same platform.
    if (scoped && !is_platform_lottery_in_scope(platform, row.lottery_code)) {
      continue;
    }
    if (row.platform_game_id == game_id) {
      return row.lottery_code;
    }
  }
  return QString();
}

// No mapping counts as not a target, so the result of resolve_platform_game can be passed in
// unchecked.
bool is_target_lottery_category(const std::optional<PlatformGameMapping>& mapping) {
  return mapping.has_value() && TARGET_CATEGORIES().contains(mapping->category_name);
}

// Tests run from the general to the particular: platform, game, bet format, then positions. Each
// failure returns its own warning and no rule, so an order draft never gets a guessed id.
PlatformRuleResolveResult resolve_platform_rule(const QString& platform_id,
                                                const std::optional<PlatformGameMapping>& game,
                                                const PlatformRuleQuery& query) {
  using game_rule_mapping::warning;
  const auto* table = game_rule_mapping::rules_of(platform_id.trimmed());
  if (table == nullptr) {
    return warning("当前平台玩法规则字段尚未复核，订单草稿暂不能生成平台规则 ID。");
  }
  if (!game.has_value()) {
    return warning("缺少平台彩种映射，无法解析平台玩法规则。");
  }
  // Star levels outside the tables are pulled to the nearest end: 0 becomes 1 and 7 becomes 5. The
  // clamped value serves the format detection as well as the lookup.
  const int stars = std::clamp(query.star_level, 1, 5);
  const int family = game->rule_family_id;
  // Name and template id are joined so that the format can be recognised from either; the blank
  // keeps the end of one from running into the start of the other.
  const QString play_text = query.play_name + QLatin1Char(' ') + query.template_id;
  const BetFormat format = detect_bet_format(play_text, query.execution_numbers, stars);
  switch (format) {
    case BetFormat::None:
      return warning("当前只支持一星定位胆、二星到五星直选单式和五星不定位生成平台订单草稿。");
    case BetFormat::Compound:
      return warning(
          "当前智能投注只接入二星到五星直选单式；复式计划尚未接入真实执行链路，已阻断平台订单草稿"
          "。");
    // The star level in the key is fixed at 1, whatever the query says, because the tables hold
    // this play there.
    case BetFormat::PositionFixed:
      return game_rule_mapping::rule_or_warning(*table,
                                                {family, 1, QStringLiteral("position_fixed")},
                                                "平台定位胆规则 ID 尚未确认，订单草稿暂不能提交。");
    // The word for the format serves directly as the rule key, so it has to match the tables'
    // "not_position_fixed_1" and "not_position_fixed_2"; a differing word would end in the
    // warning.
    case BetFormat::NotPositionFixed1:
    case BetFormat::NotPositionFixed2:
      return game_rule_mapping::rule_or_warning(
          *table, {family, 5, bet_format_word(format)},
          "平台不定位胆规则 ID 尚未确认，订单草稿暂不能提交。");
    // Both kinds of single go on below, where the positions decide the key.
    case BetFormat::Single:
    case BetFormat::PositionSingle:
      break;
  }
  // A one-star direct play on one position bets what the platforms' one-star
  // position-fixed play bets on that position.
  if (stars == 1) {
    // The tables have no one-star single, so the position-fixed row stands in. That holds for
    // exactly one position; none or several are refused. The check must come before the general
    // key lookup, which would find no one-star row.
    if (normalize_position_indexes(query.position_indexes).size() != 1) {
      return warning("当前直选单式位置尚未和平台规则确认，不能生成平台订单草稿。");
    }
    return game_rule_mapping::rule_or_warning(*table, {family, 1, QStringLiteral("position_fixed")},
                                              "平台定位胆规则 ID 尚未确认，订单草稿暂不能提交。");
  }
  // With three stars and the key "single_housan", a blueprint game of family 1 gets rule id 1001.
  // Positions that yield no key are refused here, while a key without a row gets the different
  // warning below.
  const std::optional<QString> key = resolve_direct_single_rule_key(
      stars, query.play_name, query.position_indexes, query.position_name);
  if (!key) {
    return warning("当前直选单式位置尚未和平台规则确认，不能生成平台订单草稿。");
  }
  return game_rule_mapping::rule_or_warning(*table, {family, stars, *key},
                                            "平台玩法规则 ID 尚未确认，订单草稿暂不能提交。");
}

// A known label decides the stake and the custom amount is then ignored: "2角" gives 0.2 even
// beside a custom amount of 5. The custom amount counts only for other labels.
MoneyUnitMapping resolve_money_unit(const QString& label,
                                    const std::optional<Decimal>& custom_amount) {
  // Stakes are written as text so that Decimal reads 0.002 as it stands, without passing through a
  // binary fraction.
  static const std::vector<std::pair<const char*, const char*>> tiers = {
      {"2元", "2"}, {"2角", "0.2"}, {"2分", "0.02"}, {"2厘", "0.002"},
      {"1元", "1"}, {"1角", "0.1"}, {"1分", "0.01"}, {"1厘", "0.001"},
  };
  const QString trimmed = label.trimmed();
  for (const auto& [name, stake] : tiers) {
    if (trimmed == QString::fromUtf8(name)) {
      MoneyUnitMapping tier;
      tier.label = trimmed;
      tier.unit_stake = Decimal::parse(stake);
      return tier;
    }
  }
  // A blank label with amount 3.5 becomes 自定义 with a stake of 3.5. Without an amount the stake is
  // 0, so a caller has to expect zero for a label it does not know.
  MoneyUnitMapping custom;
  custom.label = trimmed.isEmpty() ? QStringLiteral("自定义") : trimmed;
  custom.unit_stake = custom_amount.value_or(Decimal(0));
  return custom;
}
