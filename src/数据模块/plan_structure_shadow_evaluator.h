/*
 * Defines an input, a report and the evaluator that turns one into the other. The evaluator has no
 * data members and evaluate is const, so one instance can serve many plays. Its steps are public
 * static functions on plain values: RiskInputs yields a score, and StatusInputs carries both on to
 * _status. A new report field needs a place in the result struct, in evaluate and in to_dict.
 */
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <vector>

// Whether a plan structure (output count and plan cycle) tends to produce
// long runs of missed cycles, judged from a play's per-draw hit series. It
// writes report fields only and never changes a plan.
struct PlanStructureShadowInput {
  QString template_id;
  QString candidate_type;
  int star = 1;
  std::vector<int> positions;
  int output_count = 1;
  int plan_cycle = 1;
  // A fraction, not a percentage; evaluate limits it to 0 through 0.98.
  double coverage = 0.0;
  std::vector<bool> period_hits;  // one per validation draw, oldest first
  int reference_window = 0;
  // Leave at 0 to have the report use the length of period_hits.
  int validation_points = 0;
  int training_min = 0;
  QString analysis_strategy;
  QString risk_mode;
  QString strategy_name = QStringLiteral("现有AI推荐");
};

struct PlanStructureShadowResult {
  static constexpr char16_t NOT_PROFILE_REASON[] =
      u"计划结构影子体检只用于开发复验，不写入页面可读取的正式退火画像。";

  QString template_id;
  QString candidate_type;
  int star = 1;
  std::vector<int> positions;
  int output_count = 1;
  int recommended_output_count = 1;
  int plan_cycle = 1;
  int recommended_plan_cycle = 1;
  double coverage = 0.0;
  int reference_window = 0;
  int validation_points = 0;
  int training_min = 0;
  QString analysis_strategy;
  QString risk_mode;
  // Measured over whole cycles; the per-draw counterpart is period_hit_rate.
  double hit_rate = 0.0;
  double baseline_rate = 0.0;
  double wilson_lower_bound = 0.0;
  double excess_rate = 0.0;
  int max_miss_streak = 0;
  double recent_hit_rate = 0.0;
  QString status;
  QString strategy_name;
  // evaluate leaves this at false, so the report keeps declaring itself off limits to the page.
  bool usable_by_page = false;
  double period_hit_rate = 0.0;
  double period_baseline_rate = 0.0;
  double period_wilson_lower_bound = 0.0;
  double period_excess_rate = 0.0;
  // Counted in draws up to the newest one; 0 when that draw hit or the series is empty.
  int current_miss_streak = 0;
  int max_cycle_miss_streak = 0;
  int current_cycle_miss_streak = 0;
  int completed_cycle_count = 0;
  int hit_cycle_count = 0;
  int theory_waiting_cycle = 1;
  int cycle_cost_units = 0;
  double big_miss_risk = 0.0;
  QString pause_recommendation;

  nlohmann::ordered_json to_dict() const;
};

class PlanStructureShadowEvaluator {
 public:
  PlanStructureShadowResult evaluate(const PlanStructureShadowInput& input) const;

  static std::vector<bool> _build_cycle_hits(const std::vector<bool>& hits, int plan_cycle);
  static double _cycle_baseline_rate(double coverage, int plan_cycle);
  static int _theory_waiting_cycle(double coverage);
  static int _miss_limit(int theory_waiting_cycle);
  struct RiskInputs {
    int longest_draw_miss = 0;
    int final_draw_miss = 0;
    // These starting limits equal the floors applied by the evaluator, and they keep the divisions
    // in the risk formula above zero.
    int miss_limit = 6;
    int current_limit = 3;
    double cycle_baseline = 0.0;
    double cycle_hit_rate = 0.0;
    int longest_cycle_miss = 0;
  };
  static double _big_miss_risk(const RiskInputs& r);
  struct StatusInputs {
    int draws = 0;
    int completed_cycles = 0;
    // Held by value, so fill the risk inputs completely before assigning them here.
    RiskInputs risk;
    double risk_score = 0.0;
    double cycle_lower_bound = 0.0;
  };
  static QString _status(const StatusInputs& s);
  static QString _pause_recommendation(const QString& status, double risk);
};
