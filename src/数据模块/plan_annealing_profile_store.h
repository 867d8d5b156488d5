#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// The offline calibration report read as one immutable profile for the plan
// page's automatic parameters. The report is advice only: it may pull the
// page's reference window a little and, with the verdict "达标", name the
// formula weight profile plan generation uses. It never chooses numbers and
// the program never writes it.

// Positions as a report or a caller may give them: a list of numbers or a
// text such as "0,1,2" (the full-width comma counts as a comma).
using 画像位置输入 = nlohmann::ordered_json;

// The caller's play; an empty text, 0 or no positions constrains nothing.
struct PlanAnnealingProfileContext {
  QString lottery_code;
  QString template_id;
  QString candidate_type;
  int star = 0;
  std::vector<int> positions;
  int output_count = 0;
  double target_coverage = 0.0;
  QString analysis_strategy;
  QString risk_mode;

  bool operator==(const PlanAnnealingProfileContext&) const = default;
};

enum class 画像匹配状态 { 严格匹配, 兼容旧不定位胆画像, 未提供上下文 };
QString 画像匹配状态文本(画像匹配状态 status);

struct PlanAnnealingProfile {
  QString lottery_code;
  QString lottery_name;
  QString template_id;
  QString candidate_type;
  int star = 0;
  std::vector<int> positions;
  double target_coverage = 0.0;
  QString risk_mode;
  QString profile_key;
  画像匹配状态 match_status = 画像匹配状态::未提供上下文;
  QString generated_at;
  int frequency_seconds = 0;
  int reference_window = 0;
  int validation_points = 0;
  int training_min = 0;
  QString analysis_strategy;
  int output_count = 0;
  QString formula_weight_profile;
  double score = -999.0;
  QString status;
  QString strategy_name;
  QString source_path;

  bool is_usable() const;
  bool can_use_formula_weight_profile() const;
  bool operator==(const PlanAnnealingProfile&) const = default;
};

// What the caller asks with; every field may be left out.
struct 画像查询 {
  QString template_id;
  QString candidate_type;
  int star = 0;
  std::optional<画像位置输入> positions;
  int output_count = 0;
  double target_coverage = 0.0;
  QString analysis_strategy;
  QString risk_mode;
};

class PlanAnnealingProfileStore {
 public:
  // Without a path: 开发工具/复盘报告/plan_tracking_annealing_report.json
  // under the program root. Nothing is read here.
  explicit PlanAnnealingProfileStore(QString report_path = {});

  const QString& report_path() const { return m_path; }
  static QString default_report_path();

  // Reads the report afresh every call; a usable matching profile or none.
  // Never throws.
  std::optional<PlanAnnealingProfile> load_profile(const QString& lottery_code,
                                                   const 画像查询& query = {}) const;

  static QString build_profile_key(const QString& lottery_code, const QString& template_id,
                                   const QString& candidate_type, int star,
                                   const std::vector<int>& positions, int output_count,
                                   double target_coverage, const QString& analysis_strategy,
                                   const QString& risk_mode);
  static std::vector<int> normalize_positions(const std::optional<画像位置输入>& positions);

 private:
  QString m_path;
};

using 退火校准画像库 = PlanAnnealingProfileStore;
