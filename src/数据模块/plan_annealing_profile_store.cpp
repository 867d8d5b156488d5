/*
 * Turns a saved JSON calibration report into a profile that a caller may use, provided it fits the
 * play the caller asks about. A load reads the file anew, compares lottery codes, fills the
 * profile from the report's best entry and its context, then tests the match and last the
 * usability. The small readers at the top tolerate missing or mistyped values by giving fallbacks,
 * so a bad field rarely stops a load by itself; the closing tests decide. A rejected or unreadable
 * report comes back as an empty optional, and exceptions derived from std::exception do not leave
 * the load.
 */
#include "数据模块/plan_annealing_profile_store.h"

#include "common/json_file.h"
#include "数据模块/plan_formula_weight_profiles.h"
#include "数据模块/project_paths.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace plan_annealing_profile_store {

using json = nlohmann::ordered_json;

// Serves twice: as the play assumed when a report names none, and as the one play a report without
// a profile context may be matched to.
const QString 旧画像玩法 = QStringLiteral("不定位胆胆码");

// Python truthiness: null, false, 0, "", [] and {} fall through to the next
// choice.
bool 有值(const json* value) {
  if (value == nullptr || value->is_null()) {
    return false;
  }
  if (value->is_boolean()) {
    return value->get<bool>();
  }
  if (value->is_number()) {
    return value->get<double>() != 0.0;
  }
  if (value->is_string() || value->is_array() || value->is_object()) {
    return !value->empty();
  }
  return true;
}

// The pointer points into the object passed in, so it is valid only while that object lives and
// stays unchanged.
const json* 取键(const json& object, const char* key) {
  if (!object.is_object()) {
    return nullptr;
  }
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// The first non-empty of the profile context's and the top level's value.
const json* 取上下文值(const json& context, const json& payload, const char* key) {
  // Emptiness counts as absence here: a star of 0 or an empty positions list in the context lets
  // the top-level value through.
  const json* inner = 取键(context, key);
  if (有值(inner)) {
    return inner;
  }
  const json* outer = 取键(payload, key);
  return 有值(outer) ? outer : nullptr;
}

QString 转文本(const json* value) {
  if (value == nullptr || value->is_null()) {
    return {};
  }
  if (value->is_string()) {
    return QString::fromStdString(value->get<std::string>());
  }
  // Numbers become their JSON text, so a lottery code stored as 12 still compares equal to the
  // text "12".
  return QString::fromStdString(value->dump());
}

// The whole trimmed text must be an integer: " 12 " gives 12, while "12.5" and "" give nothing.
std::optional<qint64> 读取整数文本(const QString& text) {
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

int 安全整数(const json* value, int fallback) {
  if (value == nullptr) {
    return fallback;
  }
  std::optional<qint64> read;
  if (value->is_boolean()) {
    read = value->get<bool>() ? 1 : 0;
  } else if (value->is_number()) {
    read = json_file::integer(*value);
  } else if (value->is_string()) {
    read = 读取整数文本(转文本(value));
  }
  // The range test must come before the cast, which would otherwise silently change a value too
  // large for int. Null, arrays and objects set no value above and also end in the fallback.
  if (!read || *read > std::numeric_limits<int>::max() || *read < std::numeric_limits<int>::min()) {
    return fallback;
  }
  return static_cast<int>(*read);
}

double 安全实数(const json* value, double fallback) {
  if (value == nullptr) {
    return fallback;
  }
  if (value->is_boolean()) {
    return value->get<bool>() ? 1.0 : 0.0;
  }
  if (value->is_number()) {
    return value->get<double>();
  }
  if (value->is_string()) {
    bool ok = false;
    const double read = 转文本(value).trimmed().toDouble(&ok);
    return ok ? read : fallback;
  }
  return fallback;
}

bool 位置已给出(const std::optional<json>& positions) {
  return positions.has_value() && 有值(&*positions);
}

double 限定(double value, double low, double high) { return std::max(low, std::min(high, value)); }

// An empty object is refused like a missing file, so callers that get a value can rely on a JSON
// object with at least one key.
std::optional<json> 读取报告(const QString& path) {
  QFile file(path);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  // A byte-order mark is not JSON; the report is written without one.
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    return std::nullopt;
  }
  std::optional<json> payload = json_file::parse(bytes);
  if (!payload || !payload->is_object() || payload->empty()) {
    return std::nullopt;
  }
  return payload;
}

// Returns the kind of match, or nothing when the profile must not be used. A caller without a
// context is not a mismatch: it gets its own status and skips the comparisons.
std::optional<画像匹配状态> 匹配上下文(const std::optional<PlanAnnealingProfileContext>& caller,
                                       const PlanAnnealingProfile& profile, bool old_style) {
  if (!caller) {
    return 画像匹配状态::未提供上下文;
  }
  const PlanAnnealingProfileContext& c = *caller;
  if (old_style) {
    // Either name is enough to identify the old play. Star, positions, coverage and risk mode are
    // not compared on this path.
    if (c.candidate_type != 旧画像玩法 && c.template_id != 旧画像玩法) {
      return std::nullopt;
    }
    if (c.output_count != 0 && c.output_count != profile.output_count) {
      return std::nullopt;
    }
    if (!c.analysis_strategy.isEmpty() && c.analysis_strategy != profile.analysis_strategy) {
      return std::nullopt;
    }
    return 画像匹配状态::兼容旧不定位胆画像;
  }
  // An empty or zero caller field matches anything. For star, positions and risk mode a blank on
  // the profile's side is accepted too, but a profile's template, candidate type, output count and
  // strategy must equal what the caller gave. Positions compare as vectors, which works because
  // both sides were sorted and stripped of duplicates.
  const bool same =
      (c.template_id.isEmpty() || c.template_id == profile.template_id) &&
      (c.candidate_type.isEmpty() || c.candidate_type == profile.candidate_type) &&
      (c.star == 0 || profile.star == 0 || c.star == profile.star) &&
      (c.positions.empty() || profile.positions.empty() || c.positions == profile.positions) &&
      (c.output_count == 0 || c.output_count == profile.output_count) &&
      (c.analysis_strategy.isEmpty() || c.analysis_strategy == profile.analysis_strategy) &&
      (c.risk_mode.isEmpty() || profile.risk_mode.isEmpty() || c.risk_mode == profile.risk_mode);
  if (!same) {
    return std::nullopt;
  }
  if (c.target_coverage > 0.0 && profile.target_coverage > 0.0) {
    // The tolerance is 5% of the caller's coverage but at least 0.005. For 0.5 it is 0.025, so a
    // profile at 0.52 passes and one at 0.53 fails; below 0.1 the floor applies.
    const double tolerance = std::max(0.005, c.target_coverage * 0.05);
    if (std::abs(c.target_coverage - profile.target_coverage) > tolerance) {
      return std::nullopt;
    }
  }
  return 画像匹配状态::严格匹配;
}

std::optional<PlanAnnealingProfileContext> 构造调用上下文(const QString& lottery_code,
                                                          const 画像查询& query) {
  // The lottery code alone does not count as a context. Zero or negative numbers and blank texts
  // count as not given, so a query made only of those is treated as having no context.
  const bool given = !query.template_id.trimmed().isEmpty() ||
                     !query.candidate_type.trimmed().isEmpty() || query.star > 0 ||
                     位置已给出(query.positions) || query.output_count > 0 ||
                     query.target_coverage > 0.0 || !query.analysis_strategy.trimmed().isEmpty() ||
                     !query.risk_mode.trimmed().isEmpty();
  if (!given) {
    return std::nullopt;
  }
  PlanAnnealingProfileContext context;
  context.lottery_code = lottery_code.trimmed();
  context.template_id = query.template_id.trimmed();
  context.candidate_type = query.candidate_type.trimmed();
  context.star = std::max(0, query.star);
  context.positions = PlanAnnealingProfileStore::normalize_positions(query.positions);
  context.output_count = std::max(0, query.output_count);
  context.target_coverage = 限定(query.target_coverage, 0.0, 1.0);
  context.analysis_strategy = query.analysis_strategy.trimmed();
  context.risk_mode = query.risk_mode.trimmed();
  return context;
}

}  // namespace plan_annealing_profile_store

using namespace plan_annealing_profile_store;

QString 画像匹配状态文本(画像匹配状态 status) {
  switch (status) {
    case 画像匹配状态::严格匹配:
      return QStringLiteral("严格匹配");
    case 画像匹配状态::兼容旧不定位胆画像:
      return QStringLiteral("兼容旧不定位胆画像");
    case 画像匹配状态::未提供上下文:
      break;
  }
  return QStringLiteral("未提供上下文");
}

// Both 观察 and 达标 can be loaded. The score bound also turns away a report with no readable score,
// since the loader then fills in -999.
bool PlanAnnealingProfile::is_usable() const {
  return reference_window > 0 && output_count > 0 &&
         (status == QStringLiteral("观察") || status == QStringLiteral("达标")) && score > -100.0;
}

// Stricter than being usable: a profile at 观察 can be loaded, but its formula weights are not to be
// applied. The name must also be a known one other than the off profile.
bool PlanAnnealingProfile::can_use_formula_weight_profile() const {
  return status == QStringLiteral("达标") &&
         formula_weight_profile != QString::fromUtf16(FORMULA_FUSION_OFF_PROFILE) &&
         is_formula_weight_profile_name(formula_weight_profile);
}

PlanAnnealingProfileStore::PlanAnnealingProfileStore(QString report_path)
    : m_path(report_path.isEmpty() ? default_report_path() : std::move(report_path)) {}

QString PlanAnnealingProfileStore::default_report_path() {
  return QDir(project_paths::get_project_root())
      .filePath(QStringLiteral("开发工具/复盘报告/plan_tracking_annealing_report.json"));
}

// Accepts a comma-separated text or an array; other kinds, a bare number included, give an empty
// list. The text "3，1,1,x" becomes {1, 3}: the full-width comma is converted, the duplicate merges
// and the unreadable piece is dropped.
std::vector<int> PlanAnnealingProfileStore::normalize_positions(
    const std::optional<画像位置输入>& positions) {
  std::vector<json> items;
  if (!positions || positions->is_null()) {
    return {};
  }
  if (positions->is_string()) {
    QString text = 转文本(&*positions);
    text.replace(QStringLiteral("，"), QStringLiteral(","));
    for (const QString& piece : text.split(u',')) {
      if (!piece.trimmed().isEmpty()) {
        items.emplace_back(piece.trimmed().toStdString());
      }
    }
  } else if (positions->is_array()) {
    items.assign(positions->begin(), positions->end());
  } else {
    return {};
  }
  std::set<int> unique;
  for (const json& item : items) {
    // The fallback of -1 makes unreadable items and negative positions fail the same test below.
    const int value = 安全整数(&item, -1);
    if (value >= 0) {
      unique.insert(value);
    }
  }
  return {unique.begin(), unique.end()};
}

// Joins nine fields with "|" in a fixed order, with "-" for blanks so that no field disappears.
// For example, code a, no template, type t, star 1, positions 0 and 2, count 5, coverage 0.5,
// strategy s and no risk mode give "a|-|t|1|0,2|5|0.500000|s|-". Positions are written in the
// order given, so pass normalized ones to get equal keys for equal sets.
QString PlanAnnealingProfileStore::build_profile_key(
    const QString& lottery_code, const QString& template_id, const QString& candidate_type,
    int star, const std::vector<int>& positions, int output_count, double target_coverage,
    const QString& analysis_strategy, const QString& risk_mode) {
  auto text = [](const QString& value) {
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
  };
  QStringList position_texts;
  for (int position : positions) {
    position_texts.append(QString::number(position));
  }
  return QStringList{text(lottery_code),
                     text(template_id),
                     text(candidate_type),
                     QString::number(std::max(0, star)),
                     position_texts.isEmpty() ? QStringLiteral("-") : position_texts.join(u','),
                     QString::number(std::max(0, output_count)),
                     QString::number(限定(target_coverage, 0.0, 1.0), 'f', 6),
                     text(analysis_strategy),
                     text(risk_mode)}
      .join(u'|');
}

std::optional<PlanAnnealingProfile> PlanAnnealingProfileStore::load_profile(
    const QString& lottery_code, const 画像查询& query) const {
  try {
    const std::optional<json> payload = 读取报告(m_path);
    if (!payload) {
      return std::nullopt;
    }
    const QString caller_code = lottery_code.trimmed();
    const QString report_code = 转文本(取键(*payload, "lottery_code")).trimmed();
    // A blank caller code is refused explicitly; otherwise it would equal the blank code of a
    // report that has none.
    if (caller_code.isEmpty() || caller_code != report_code) {
      return std::nullopt;
    }
    const std::optional<PlanAnnealingProfileContext> caller = 构造调用上下文(caller_code, query);
    const json* best = 取键(*payload, "best");
    if (best == nullptr || !best->is_object()) {
      return std::nullopt;
    }
    const json* state = 取键(*best, "state");
    if (state == nullptr || !state->is_object()) {
      return std::nullopt;
    }
    const json* context_value = 取键(*payload, "profile_context");
    const json context =
        context_value != nullptr && context_value->is_object() ? *context_value : json::object();
    // A context that is missing, not an object or empty marks the old report form, which selects
    // the narrower comparison in the match.
    const bool old_style = context.empty();

    PlanAnnealingProfile profile;
    profile.lottery_code = report_code;
    const QString name = 转文本(取键(*payload, "lottery_name"));
    profile.lottery_name = name.isEmpty() ? report_code : name;
    auto context_text = [&](const char* key, const QString& fallback) {
      const json* value = 取上下文值(context, *payload, key);
      return value == nullptr ? fallback : 转文本(value);
    };
    profile.template_id = context_text("template_id", 旧画像玩法);
    profile.candidate_type = context_text("candidate_type", 旧画像玩法);
    profile.star = 安全整数(取上下文值(context, *payload, "star"), 0);
    const json* positions = 取上下文值(context, *payload, "positions");
    profile.positions =
        normalize_positions(positions == nullptr ? std::nullopt : std::optional<json>(*positions));
    profile.target_coverage = 安全实数(取上下文值(context, *payload, "target_coverage"), 0.0);
    profile.risk_mode = context_text("risk_mode", QStringLiteral("均衡"));
    profile.generated_at = 转文本(取键(*payload, "generated_at"));
    profile.frequency_seconds = 安全整数(取键(*payload, "frequency_seconds"), 0);
    profile.reference_window = 安全整数(取键(*state, "reference_window"), 0);
    profile.validation_points = 安全整数(取键(*state, "validation_points"), 0);
    profile.training_min = 安全整数(取键(*state, "training_min"), 0);
    const QString strategy = 转文本(取键(*state, "analysis_strategy"));
    profile.analysis_strategy = strategy.isEmpty() ? QStringLiteral("多窗均衡") : strategy;
    // Output count and strategy come from the best state, not from the context, so the match
    // compares the caller with the values that were actually scored.
    profile.output_count = 安全整数(取键(*state, "output_count"), 0);
    const QString weights = 转文本(取键(*state, "formula_weight_profile")).trimmed();
    profile.formula_weight_profile =
        weights.isEmpty() ? QString::fromUtf16(FORMULA_FUSION_OFF_PROFILE) : weights;
    profile.score = 安全实数(取键(*best, "score"), -999.0);
    profile.status = 转文本(取键(*best, "status"));
    profile.strategy_name = 转文本(取键(*best, "strategy_name"));
    profile.source_path = m_path;
    const QString key = 转文本(取键(context, "profile_key")).trimmed();
    // A key stored in the report wins; it is rebuilt from the profile's fields only when blank, so
    // those fields must be filled before this point.
    profile.profile_key =
        !key.isEmpty() ? key
                       : build_profile_key(report_code, profile.template_id, profile.candidate_type,
                                           profile.star, profile.positions, profile.output_count,
                                           profile.target_coverage, profile.analysis_strategy,
                                           profile.risk_mode);

    // Matching reads the filled profile, fallbacks included: a profile context without a template
    // name is compared as 旧画像玩法.
    const std::optional<画像匹配状态> match = 匹配上下文(caller, profile, old_style);
    if (!match) {
      return std::nullopt;
    }
    profile.match_status = *match;
    if (!profile.is_usable()) {
      return std::nullopt;
    }
    // Reached only with a match status set and the usability test passed, so callers need not
    // repeat that test.
    return profile;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}
