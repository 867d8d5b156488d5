/*
 * Works out how far a lottery may be taken on a platform: not at all, simulation only, or real
 * submission. A lookup starts from the built-in lottery table, then consults the platform's
 * lottery scope, its game mapping and, once a mapping exists, the release gate, filling one
 * capability record on the way. Levels and play families also have text words with matching
 * parsers, and levels can be compared so that callers can demand a minimum. Records are built
 * afresh on each call and not kept here.
 */
#include "数据模块/betting_platforms/platform_catalog.h"

#include "数据模块/betting_platforms/game_rule_mapping.h"
#include "数据模块/betting_platforms/platform_lottery_scope.h"
#include "数据模块/betting_platforms/release_gates.h"
#include "网络数据平台/默认彩种配置.h"

namespace platform_catalog {

// Any level other than Real ranks 1, so a level added to the enum would count as simulation until
// it gets a rank here.
int order_of(CapabilityLevel level) { return level == CapabilityLevel::Real ? 2 : 1; }

const QStringList& supported_rule_keys() {
  static const QStringList keys = {
      QStringLiteral("yixing_dingweidan"),       QStringLiteral("qianer_zhixuan_danshi"),
      QStringLiteral("houer_zhixuan_danshi"),    QStringLiteral("qiansan_zhixuan_danshi"),
      QStringLiteral("zhongsan_zhixuan_danshi"), QStringLiteral("housan_zhixuan_danshi"),
      QStringLiteral("housi_zhixuan_danshi"),    QStringLiteral("budingwei_wuxing_yima"),
      QStringLiteral("budingwei_wuxing_erma"),   QStringLiteral("star5_direct_single"),
  };
  return keys;
}

// The play family is not configured but inferred, so editing a lottery's category, digit count or
// draw interval can move it to another family.
StandardLotteryDefinition definition_of(const 正式彩种配置项& item) {
  StandardLotteryDefinition out;
  out.lottery_code = item.彩种代码;
  out.display_name = item.彩种名称;
  out.category_name = item.分类名称;
  out.digit_count = item.号码位数;
  out.frequency_seconds = item.开奖频率秒;
  out.default_source_name = item.默认来源名称;
  out.play_family = infer_play_family(item.分类名称, item.号码位数, item.开奖频率秒);
  out.description = item.说明;
  return out;
}

// Sets level and label together so that they cannot disagree. The can_* flags are left to the
// caller.
void apply_level(PlatformCapabilityRecord& record, CapabilityLevel level) {
  record.capability_level = level;
  record.capability_label = capability_level_label(level);
}

}  // namespace platform_catalog

QString capability_level_word(CapabilityLevel level) {
  return level == CapabilityLevel::Real ? QStringLiteral("real") : QStringLiteral("simulation");
}

QString capability_level_label(std::optional<CapabilityLevel> level) {
  if (!level) {
    return QStringLiteral("未开放");
  }
  return *level == CapabilityLevel::Real ? QStringLiteral("可真实") : QStringLiteral("可模拟");
}

// Matches exactly, with no trimming or case folding: " real" gives none. "real_enabled" is
// accepted on input, but capability_level_word writes that level back as "real".
std::optional<CapabilityLevel> parse_capability_level(const QString& word) {
  if (word == u"real" || word == u"real_enabled") {
    return CapabilityLevel::Real;
  }
  if (word == u"simulation") {
    return CapabilityLevel::Simulation;
  }
  return std::nullopt;
}

// A missing level on either side fails, even none against none, so an absent minimum does not mean
// "no requirement". Real against Simulation compares 2 >= 1 and passes; Simulation against Real
// compares 1 >= 2 and fails.
bool capability_at_least(std::optional<CapabilityLevel> level,
                         std::optional<CapabilityLevel> minimum) {
  if (!level || !minimum) {
    return false;
  }
  return platform_catalog::order_of(*level) >= platform_catalog::order_of(*minimum);
}

// An unrecognised word parses to none and therefore refuses: a misspelt minimum lets nothing
// through.
bool capability_at_least(const QString& level, const QString& minimum) {
  return capability_at_least(parse_capability_level(level), parse_capability_level(minimum));
}

QString play_family_word(PlayFamily family) {
  switch (family) {
    case PlayFamily::Ssc5d:
      return QStringLiteral("ssc_5d");
    case PlayFamily::Daily5d:
      return QStringLiteral("daily_5d");
    case PlayFamily::Daily3d:
      return QStringLiteral("daily_3d");
    case PlayFamily::Fast5d:
      return QStringLiteral("fast_5d");
    case PlayFamily::Unknown:
      return QStringLiteral("unknown");
  }
  return QStringLiteral("unknown");
}

// Compares against play_family_word, so the spellings live in one place, but a new family must
// also join this list to be parsed. The word "unknown" yields PlayFamily::Unknown, while an
// unrecognised word yields none.
std::optional<PlayFamily> parse_play_family(const QString& word) {
  const QString wanted = word.trimmed();
  for (PlayFamily family : {PlayFamily::Ssc5d, PlayFamily::Daily5d, PlayFamily::Daily3d,
                            PlayFamily::Fast5d, PlayFamily::Unknown}) {
    if (play_family_word(family) == wanted) {
      return family;
    }
  }
  return std::nullopt;
}

PlayFamily infer_play_family(const QString& category_name, int digit_count, int frequency_seconds) {
  static const QStringList fast_categories = {QStringLiteral("分分彩"), QStringLiteral("时时彩"),
                                              QStringLiteral("极速彩"), QStringLiteral("虚拟币彩")};
  const bool daily = category_name == u"福体彩";
  // The category is tested before the interval: a five-digit lottery in one of these categories is
  // Ssc5d even if it draws every 1200 seconds.
  if (fast_categories.contains(category_name) && digit_count == 5) return PlayFamily::Ssc5d;
  if (daily && digit_count == 5) return PlayFamily::Daily5d;
  if (daily && digit_count == 3) return PlayFamily::Daily3d;
  // Catches five-digit lotteries of the remaining categories: an interval of 300 seconds gives
  // Fast5d, 301 gives Unknown. An interval of 0 also passes.
  if (digit_count == 5 && frequency_seconds <= 300) return PlayFamily::Fast5d;
  return PlayFamily::Unknown;
}

// The built-in table: the mapping override changes only how the statistics
// site names a lottery, nothing a definition holds, so no lookup reads it.
std::vector<StandardLotteryDefinition> list_standard_lotteries() {
  std::vector<StandardLotteryDefinition> out;
  for (const 正式彩种配置项& item : 正式彩种配置列表()) {
    out.push_back(platform_catalog::definition_of(item));
  }
  return out;
}

// Only the argument is trimmed, not the configured code. The first match wins if a code appears
// twice.
std::optional<StandardLotteryDefinition> get_standard_lottery(const QString& lottery_code) {
  const QString code = lottery_code.trimmed();
  for (const 正式彩种配置项& item : 正式彩种配置列表()) {
    if (item.彩种代码 == code) {
      return platform_catalog::definition_of(item);
    }
  }
  return std::nullopt;
}

PlatformCapabilityRecord get_platform_capability(const QString& platform_id,
                                                 const QString& lottery_code) {
  PlatformCapabilityRecord record;
  record.platform_id = platform_id.trimmed();
  record.lottery_code = lottery_code.trimmed();
  const auto standard = get_standard_lottery(record.lottery_code);
  // Returns before any level is applied; a record without a level is what
  // list_platform_capabilities treats as unavailable.
  if (!standard) {
    record.display_name = record.lottery_code;
    record.review_note =
        QStringLiteral("Velqua标准彩种目录中不存在该彩种，不能进入智能投注执行链路。");
    return record;
  }
  record.display_name = standard->display_name;
  record.category_name = standard->category_name;
  record.play_family = standard->play_family;
  // Scope fills in descriptive fields and picks the note below; it does not decide the level.
  const auto scope = get_platform_lottery_scope_item(record.platform_id, record.lottery_code);
  record.in_platform_scope = scope.has_value();
  record.scope_display_name = scope ? scope->display_name : QString();
  const auto game = resolve_platform_game(record.platform_id, record.lottery_code);
  // Without a mapping there is no platform game to bet on, so the release gate is not asked and
  // the level stays at simulation.
  if (!game) {
    platform_catalog::apply_level(record, CapabilityLevel::Simulation);
    record.can_simulate = true;
    if (scope && !scope->source_note.isEmpty()) {
      record.source_notes << scope->source_note;
    }
    record.review_note =
        scope ? QStringLiteral(
                    "该彩种已纳入当前平台智能投注范围；平台彩种 ID 和玩法 ID "
                    "尚未完成只读核验，当前只能Velqua模拟，不能生成平台订单预览或真实执行。")
              : QStringLiteral(
                    "Velqua自带正式彩种可进行Velqua模拟；该平台尚未建立彩种映射，"
                    "不能生成平台订单预览或真实执行。");
    return record;
  }
  // This one answer drives the level, can_real_submit, needs_review and the note, which must keep
  // agreeing.
  const bool released = is_real_execution_release_enabled(record.platform_id, record.lottery_code);
  platform_catalog::apply_level(record,
                                released ? CapabilityLevel::Real : CapabilityLevel::Simulation);
  record.platform_game_id = game->platform_game_id;
  record.platform_game_name = game->platform_game_name;
  record.platform_game_code = game->platform_game_code;
  record.supported_rule_keys = platform_catalog::supported_rule_keys();
  record.can_preview_order = true;
  record.can_simulate = true;
  record.can_real_submit = released;
  record.needs_review = !released;
  record.review_note =
      released ? QStringLiteral(
                     "真实执行正式开关已开启；提交前仍必须经过登录态、期号、规则、金额、"
                     "用户确认和账本审计。")
               : QStringLiteral(
                     "已确认模拟执行映射，可用于订单预览、预审和模拟演练；真实执行仍需正式"
                     "产品开关、适配器总闸、提交查询和审计闭环验收。");
  if (!game->source_note.isEmpty()) {
    record.source_notes << game->source_note;
  }
  if (scope && !scope->source_note.isEmpty()) {
    record.source_notes << scope->source_note;
  }
  return record;
}

std::vector<PlatformCapabilityRecord> list_platform_capabilities(
    const QString& platform_id, bool include_unavailable,
    std::optional<bool> include_unrecognized) {
  // include_unrecognized, when given, overrides include_unavailable in both directions: true with
  // an explicit false still drops records that have no level.
  const bool keep_unavailable = include_unrecognized.value_or(include_unavailable);
  std::vector<PlatformCapabilityRecord> out;
  for (const StandardLotteryDefinition& lottery : list_standard_lotteries()) {
    PlatformCapabilityRecord record = get_platform_capability(platform_id, lottery.lottery_code);
    if (keep_unavailable || record.capability_level.has_value()) {
      out.push_back(std::move(record));
    }
  }
  return out;
}
