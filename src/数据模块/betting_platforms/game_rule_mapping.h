#pragma once

#include "common/decimal.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The system's vocabulary in each platform's words: a standard lottery as the
// platform's game, a scheme's play as the platform's rule, a stake tier as a
// unit stake; and back from a platform game id to the standard lottery. The
// tables are built in; a platform with a lottery scope resolves only the
// lotteries inside it, whatever its table holds.

struct PlatformGameMapping {
  QString platform_id;
  QString lottery_code;
  QString platform_game_id;
  QString platform_game_name;
  QString platform_game_code;
  QString category_name;           // the system's category
  QString platform_category_name;  // the platform's own
  int rule_family_id = 1;
  std::vector<int> fallback_rule_family_ids;  // noted for review; resolution ignores them
  int session_second = 0;
  QString source_note;
  bool operator==(const PlatformGameMapping&) const = default;
};

struct PlatformRuleMapping {
  QString platform_id;
  int rule_family_id = 1;
  int star_level = 1;
  QString bet_format;  // "position_fixed", "single", "position_single", ...
  QString rule_id;
  QString rule_name;
  QString full_name;
  QString function_name;  // the play key of the release gates
  bool operator==(const PlatformRuleMapping&) const = default;
};

struct PlatformRuleResolveResult {
  std::optional<PlatformRuleMapping> rule;
  QString warning;
  bool operator==(const PlatformRuleResolveResult&) const = default;
};

// The three platform fields are reserved for the draft; no built-in tier sets them.
struct MoneyUnitMapping {
  QString label;
  Decimal unit_stake = Decimal(0);
  QString platform_money_unit;
  QString platform_mode;
  QString platform_unit_num;
  QString source_note = QStringLiteral("平台金额数字码待登录态复核");
  bool operator==(const MoneyUnitMapping&) const = default;
};

// "分分彩", "时时彩", "极速彩".
const QStringList& TARGET_CATEGORIES();

// Whole tables, scope not applied.
std::vector<PlatformGameMapping> get_supported_blueprint_game_mappings();
std::vector<PlatformGameMapping> get_supported_huizhong_game_mappings();
std::vector<PlatformGameMapping> get_supported_ruifeng_game_mappings();
std::vector<PlatformGameMapping> get_supported_yida_game_mappings();
std::vector<PlatformGameMapping> get_supported_teda_game_mappings();

std::optional<PlatformGameMapping> resolve_platform_game(const QString& platform_id,
                                                         const QString& lottery_code);
// The standard lottery code of a platform game id, or "". Game ids are unique
// per platform only ("218" is a different lottery on different platforms).
QString resolve_lottery_by_platform_game(const QString& platform_id,
                                         const QString& platform_game_id);
bool is_target_lottery_category(const std::optional<PlatformGameMapping>& mapping);

struct PlatformRuleQuery {
  QString play_name{};
  int star_level = 0;
  QString execution_numbers{};
  QString template_id{};
  std::vector<int> position_indexes{};
  QString position_name{};
};
// Only the game's own rule family is consulted.
PlatformRuleResolveResult resolve_platform_rule(const QString& platform_id,
                                                const std::optional<PlatformGameMapping>& game,
                                                const PlatformRuleQuery& query);

// A named tier ("2元" … "1厘"), else the label (or "自定义") at the custom amount.
MoneyUnitMapping resolve_money_unit(const QString& label,
                                    const std::optional<Decimal>& custom_amount = std::nullopt);
