/*
 * Turns one play's draw-by-draw hit series into a verdict on its plan cycle: rates, miss runs, a
 * risk figure from 0 to 100, a status and an advice text. evaluate drives the work: it clamps the
 * inputs, measures the series once per draw and once per whole cycle, and combines both views. The
 * risk must be known before the status, and the status before the advice. Rates and risk stay
 * unrounded through those decisions and are rounded only as the result is filled.
 */
#include "数据模块/plan_structure_shadow_evaluator.h"

#include "common/py_math.h"
#include "common/utf8.h"
#include "数据模块/plan_candidate_scoring.h"
#include "数据模块/plan_runtime_annealing_arbiter.h"

#include <algorithm>
#include <cmath>

namespace plan_structure_shadow_evaluator_cpp {

double r6(double value) { return py_math::round_half_even(value, 6); }
// Under the default rounding mode ties go to the even neighbour: 6.5 becomes 6 and 7.5 becomes 8.
int round_int(double value) { return static_cast<int>(std::nearbyint(value)); }
int count_true(const std::vector<bool>& values) {
  return static_cast<int>(std::count(values.begin(), values.end(), true));
}

}  // namespace plan_structure_shadow_evaluator_cpp

namespace structure_cpp = plan_structure_shadow_evaluator_cpp;

// ordered_json keeps insertion order, so the order of these assignments is the order of keys in
// the report. A field that is not assigned here never reaches it.
nlohmann::ordered_json PlanStructureShadowResult::to_dict() const {
  const auto s = [](const QString& text) { return utf8::from_qstring(text); };
  nlohmann::ordered_json d;
  d["template_id"] = s(template_id);
  d["candidate_type"] = s(candidate_type);
  d["star"] = star;
  d["positions"] = positions;
  d["output_count"] = output_count;
  d["recommended_output_count"] = recommended_output_count;
  d["plan_cycle"] = plan_cycle;
  d["recommended_plan_cycle"] = recommended_plan_cycle;
  d["coverage"] = coverage;
  d["reference_window"] = reference_window;
  d["validation_points"] = validation_points;
  d["training_min"] = training_min;
  d["analysis_strategy"] = s(analysis_strategy);
  d["risk_mode"] = s(risk_mode);
  d["hit_rate"] = hit_rate;
  d["baseline_rate"] = baseline_rate;
  d["wilson_lower_bound"] = wilson_lower_bound;
  d["excess_rate"] = excess_rate;
  d["max_miss_streak"] = max_miss_streak;
  d["recent_hit_rate"] = recent_hit_rate;
  d["status"] = s(status);
  d["strategy_name"] = s(strategy_name);
  d["usable_by_page"] = usable_by_page;
  d["period_hit_rate"] = period_hit_rate;
  d["period_baseline_rate"] = period_baseline_rate;
  d["period_wilson_lower_bound"] = period_wilson_lower_bound;
  d["period_excess_rate"] = period_excess_rate;
  d["current_miss_streak"] = current_miss_streak;
  d["max_cycle_miss_streak"] = max_cycle_miss_streak;
  d["current_cycle_miss_streak"] = current_cycle_miss_streak;
  d["completed_cycle_count"] = completed_cycle_count;
  d["hit_cycle_count"] = hit_cycle_count;
  d["theory_waiting_cycle"] = theory_waiting_cycle;
  d["cycle_cost_units"] = cycle_cost_units;
  d["big_miss_risk"] = big_miss_risk;
  d["pause_recommendation"] = s(pause_recommendation);
  d["not_profile_reason"] = s(QString::fromUtf16(NOT_PROFILE_REASON));
  return d;
}

// Cuts the series into blocks that do not overlap, starting at the oldest draw, and marks a block
// as hit when any draw in it hit. With a cycle of 3, the series 0,0,1,0,0,0,1 gives hit, miss; the
// seventh draw is left out because its cycle is incomplete. Removing draws from the front can
// shift every block.
std::vector<bool> PlanStructureShadowEvaluator::_build_cycle_hits(const std::vector<bool>& hits,
                                                                  int plan_cycle) {
  // A step of 0 would keep the loop below from ever advancing.
  const std::size_t p = static_cast<std::size_t>(std::max(1, plan_cycle));
  std::vector<bool> cycles;
  for (std::size_t start = 0; start + p <= hits.size(); start += p) {
    cycles.push_back(std::any_of(hits.begin() + static_cast<std::ptrdiff_t>(start),
                                 hits.begin() + static_cast<std::ptrdiff_t>(start + p),
                                 [](bool hit) { return hit; }));
  }
  return cycles;
}

// The chance of at least one hit in a cycle, taking draws as independent: coverage 0.3 over 3
// draws gives 1 - 0.7^3 = 0.657. The clamps repeat those in evaluate so that a direct call gets
// the same limits.
double PlanStructureShadowEvaluator::_cycle_baseline_rate(double coverage, int plan_cycle) {
  return 1.0 - std::pow(1.0 - std::clamp(coverage, 0.0, 0.98), std::clamp(plan_cycle, 1, 30));
}

// The floor of 0.0001 matters because evaluate lets coverage be 0, and theory_cycle should receive
// a positive rate.
int PlanStructureShadowEvaluator::_theory_waiting_cycle(double coverage) {
  return PlanSeriesScoring::theory_cycle(std::clamp(coverage, 0.0001, 0.98));
}

// A waiting cycle of 4 gives 12.8, rounded to 13; a waiting cycle of 1 gives 3, which the floor
// lifts to 6.
int PlanStructureShadowEvaluator::_miss_limit(int theory_waiting_cycle) {
  return std::max(6, structure_cpp::round_int(theory_waiting_cycle * 3.2));
}

// Adds four parts: the longest draw run, the open draw run, the shortfall in cycle rate and the
// longest cycle run. A draw run exactly at its limit scores 34 or 18; the caps of 42 and 22 apply
// only beyond it. With runs 13 of 13 and 4 of 8, a rate 0.1 under baseline and 2 missed cycles,
// the sum is 34 + 9 + 6.5 + 16 = 65.5. A rate above baseline earns no credit. The parts can exceed
// 100 together, hence the final clamp.
double PlanStructureShadowEvaluator::_big_miss_risk(const RiskInputs& r) {
  const double risk =
      std::min(42.0, static_cast<double>(r.longest_draw_miss) / std::max(1, r.miss_limit) * 34.0) +
      std::min(22.0, static_cast<double>(r.final_draw_miss) / std::max(1, r.current_limit) * 18.0) +
      std::max(0.0, r.cycle_baseline - r.cycle_hit_rate) * 65.0 +
      std::min(24.0, r.longest_cycle_miss * 8.0);
  return std::clamp(risk, 0.0, 100.0);
}

// The first matching rule wins, so the order carries meaning: sample size, then hard failures,
// then the pass, then the watch band.
QString PlanStructureShadowEvaluator::_status(const StatusInputs& s) {
  const RiskInputs& r = s.risk;
  // Cycles up to 8 draws long are held back by the 40 draws, longer ones by the five whole cycles:
  // a cycle of 10 needs 50 draws.
  if (s.draws < 40 || s.completed_cycles < 5) return QStringLiteral("样本不足");
  // A draw run equal to its limit still passes, while three missed cycles in a row fail whatever
  // the rates say.
  if (r.longest_draw_miss > r.miss_limit || r.final_draw_miss > r.current_limit ||
      r.longest_cycle_miss >= 3)
    return QStringLiteral("未达标");
  // The tolerance is relative: with a baseline of 0.657, a cycle rate under 0.5913 fails.
  if (r.cycle_baseline > 0 && r.cycle_hit_rate < 0.9 * r.cycle_baseline)
    return QStringLiteral("未达标");
  if (s.risk_score >= 72) return QStringLiteral("未达标");
  // Both margins are absolute. For a baseline of 0.657 the lower bound must reach 0.667 and the
  // rate itself 0.677, so a good rate from few cycles is not enough.
  if (s.cycle_lower_bound >= r.cycle_baseline + 0.01 && r.cycle_hit_rate >= r.cycle_baseline + 0.02)
    return QStringLiteral("达标");
  // A risk from 65 up to 72 rules out this status but not the pass above. Rates between 0.9 and
  // 0.95 of the baseline fall through to the last return.
  if (r.cycle_hit_rate >= 0.95 * r.cycle_baseline && s.risk_score < 65)
    return QStringLiteral("观察");
  return QStringLiteral("未达标");
}

// Matches the exact texts returned by _status, so change both together. Risk counts only for the
// remaining status, and it arrives unrounded: 71.9996 is still below 72 although the report shows
// 72.
QString PlanStructureShadowEvaluator::_pause_recommendation(const QString& status, double risk) {
  if (status == u"样本不足") return QStringLiteral("继续影子取样");
  if (status == u"达标") return QStringLiteral("跨窗口复验");
  if (status == u"观察") return QStringLiteral("重点影子观察");
  return risk >= 72 ? QStringLiteral("暂停观察") : QStringLiteral("降级观察");
}

PlanStructureShadowResult PlanStructureShadowEvaluator::evaluate(
    const PlanStructureShadowInput& in) const {
  using structure_cpp::r6;
  const std::vector<bool>& hits = in.period_hits;
  const int n = static_cast<int>(hits.size());
  const double c = std::clamp(in.coverage, 0.0, 0.98);
  const int P = std::clamp(in.plan_cycle, 1, 30);
  const int output = std::max(1, in.output_count);

  const int draw_hits = structure_cpp::count_true(hits);
  const double draw_rate = n > 0 ? static_cast<double>(draw_hits) / n : 0.0;
  const double draw_lower = PlanSeriesScoring::wilson_lower_bound(draw_hits, n, 1.28);
  // The series runs oldest first, so the second value is the miss run still open at the newest
  // draw.
  const auto [longest_draw_miss, final_draw_miss] =
      PlanRuntimeAnnealingArbiter::_miss_streaks(hits);

  const std::vector<bool> cycles = _build_cycle_hits(hits, P);
  const int completed = static_cast<int>(cycles.size());
  const int hit_cycles = structure_cpp::count_true(cycles);
  const double cycle_rate = completed > 0 ? static_cast<double>(hit_cycles) / completed : 0.0;
  const double cycle_baseline = _cycle_baseline_rate(c, P);
  const double cycle_lower = PlanSeriesScoring::wilson_lower_bound(hit_cycles, completed, 1.28);
  const auto [longest_cycle_miss, final_cycle_miss] =
      PlanRuntimeAnnealingArbiter::_miss_streaks(cycles);
  // Covers the newest 20 whole cycles, or fewer when fewer exist. Limiting the count to the number
  // of cycles keeps the iterator below within the vector.
  const int recent_count = std::min(20, completed);
  const double recent_rate =
      recent_count > 0
          ? static_cast<double>(std::count(cycles.end() - recent_count, cycles.end(), true)) /
                recent_count
          : 0.0;

  const int waiting = _theory_waiting_cycle(c);
  RiskInputs risk;
  risk.longest_draw_miss = longest_draw_miss;
  risk.final_draw_miss = final_draw_miss;
  risk.miss_limit = _miss_limit(waiting);
  // An open run gets a tighter limit than a past one: 13 gives 8.45, rounded to 8.
  risk.current_limit = std::max(3, structure_cpp::round_int(risk.miss_limit * 0.65));
  risk.cycle_baseline = cycle_baseline;
  risk.cycle_hit_rate = cycle_rate;
  risk.longest_cycle_miss = longest_cycle_miss;
  const double risk_score = _big_miss_risk(risk);
  StatusInputs status_in;
  status_in.draws = n;
  status_in.completed_cycles = completed;
  status_in.risk = risk;
  status_in.risk_score = risk_score;
  status_in.cycle_lower_bound = cycle_lower;
  const QString status = _status(status_in);

  PlanStructureShadowResult out;
  out.template_id = in.template_id;
  out.candidate_type = in.candidate_type;
  out.star = std::max(1, in.star);
  out.positions = in.positions;
  out.output_count = output;
  out.recommended_output_count = output;
  out.plan_cycle = P;
  out.recommended_plan_cycle = P;
  out.coverage = r6(c);
  out.reference_window = std::max(0, in.reference_window);
  // Zero stands for not given and is replaced by the series length; any other value passes
  // through.
  out.validation_points = in.validation_points != 0 ? in.validation_points : n;
  out.training_min = std::max(0, in.training_min);
  out.analysis_strategy = in.analysis_strategy;
  out.risk_mode = in.risk_mode;
  // From here the names without a prefix hold per-cycle rates, and the period_ names further down
  // hold per-draw rates.
  out.hit_rate = r6(cycle_rate);
  out.baseline_rate = r6(cycle_baseline);
  out.wilson_lower_bound = r6(cycle_lower);
  // Taken from the unrounded rates, so the last digit can differ from the difference of the two
  // reported figures.
  out.excess_rate = r6(cycle_rate - cycle_baseline);
  // Counted in draws, unlike the cycle rates around it; the run in cycles is
  // max_cycle_miss_streak.
  out.max_miss_streak = longest_draw_miss;
  out.recent_hit_rate = r6(recent_rate);
  out.status = status;
  out.strategy_name = in.strategy_name.isEmpty() ? QStringLiteral("现有AI推荐") : in.strategy_name;
  out.period_hit_rate = r6(draw_rate);
  out.period_baseline_rate = r6(c);
  out.period_wilson_lower_bound = r6(draw_lower);
  out.period_excess_rate = r6(draw_rate - c);
  out.current_miss_streak = final_draw_miss;
  out.max_cycle_miss_streak = longest_cycle_miss;
  out.current_cycle_miss_streak = final_cycle_miss;
  out.completed_cycle_count = completed;
  out.hit_cycle_count = hit_cycles;
  out.theory_waiting_cycle = waiting;
  // Uses the clamped values: 5 outputs over a cycle of 3 cost 15 units.
  out.cycle_cost_units = output * P;
  out.big_miss_risk = py_math::round_half_even(risk_score, 3);
  out.pause_recommendation = _pause_recommendation(status, risk_score);
  return out;
}
