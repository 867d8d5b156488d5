#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Which lotteries the system knows (the draw store's official list, read on
// every call) and what each betting platform can do with each: simulate only,
// build an order preview, or run for real. Pure lookups; callers that ask
// often keep their own cache.

enum class CapabilityLevel { Simulation, Real };
QString capability_level_word(CapabilityLevel level);  // "simulation", "real"
// "可模拟", "可真实"; "未开放" without a level.
QString capability_level_label(std::optional<CapabilityLevel> level);
// "real_enabled" reads as real; any other unknown text as no level.
std::optional<CapabilityLevel> parse_capability_level(const QString& word);
// False when either has no level.
bool capability_at_least(std::optional<CapabilityLevel> level,
                         std::optional<CapabilityLevel> minimum);
bool capability_at_least(const QString& level, const QString& minimum);

// A scheme may move only between lotteries of one known family.
enum class PlayFamily { Ssc5d, Daily5d, Daily3d, Fast5d, Unknown };
QString play_family_word(PlayFamily family);  // "ssc_5d", "daily_5d", ...
std::optional<PlayFamily> parse_play_family(const QString& word);
PlayFamily infer_play_family(const QString& category_name, int digit_count, int frequency_seconds);

struct StandardLotteryDefinition {
  QString lottery_code;
  QString display_name;
  QString category_name;
  int digit_count = 0;
  int frequency_seconds = 0;
  QString default_source_name;
  PlayFamily play_family = PlayFamily::Unknown;
  QString description;
  bool operator==(const StandardLotteryDefinition&) const = default;
};

// One per official lottery, in the official order, rebuilt on each call.
std::vector<StandardLotteryDefinition> list_standard_lotteries();
std::optional<StandardLotteryDefinition> get_standard_lottery(const QString& lottery_code);

struct PlatformCapabilityRecord {
  QString platform_id;
  QString lottery_code;
  QString display_name;  // the code itself for an unknown lottery
  QString category_name;
  std::optional<CapabilityLevel> capability_level;
  QString capability_label = QStringLiteral("未开放");
  QString platform_game_id;
  QString platform_game_name;
  QString platform_game_code;
  bool in_platform_scope = false;
  QString scope_display_name;
  std::optional<PlayFamily> play_family;
  QStringList supported_rule_keys;  // informative; no gate reads it
  bool can_preview_order = false;
  bool can_simulate = false;
  bool can_real_submit = false;
  bool needs_review = true;
  QString review_note;  // the reason the interface shows
  QStringList source_notes;
  bool operator==(const PlatformCapabilityRecord&) const = default;
};

PlatformCapabilityRecord get_platform_capability(const QString& platform_id,
                                                 const QString& lottery_code);
// One record per standard lottery; `include_unrecognized`, when given,
// replaces `include_unavailable`, and a false flag drops records without a level.
std::vector<PlatformCapabilityRecord> list_platform_capabilities(
    const QString& platform_id, bool include_unavailable = true,
    std::optional<bool> include_unrecognized = std::nullopt);
