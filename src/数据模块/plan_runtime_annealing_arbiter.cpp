/*
 * Compares reviewed alternative selections with the formula's selection and reports the strongest
 * one as a shadow result. build_state_context turns the draw history, oldest first, into one hit
 * or miss per period and derives a single state from it. choose takes that context as an optional
 * argument, ranks the reviews with a key that includes a bias for the state, and puts the winner
 * through a non-inferiority gate. The gate sets only the status and reason texts. The methods keep
 * nothing between calls, so all data passes through arguments and results.
 */
#include "数据模块/plan_runtime_annealing_arbiter.h"

#include "common/py_math.h"
#include "common/utf8.h"

#include <algorithm>
#include <cmath>

namespace plan_runtime_annealing_arbiter_cpp {

using json = nlohmann::ordered_json;

std::string s(const QString& text) { return utf8::from_qstring(text); }

json list(const QStringList& labels) {
  json out = json::array();
  for (const QString& label : labels) out.push_back(s(label));
  return out;
}

double r6(double value) { return py_math::round_half_even(value, 6); }
// Ties go to the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int round_int(double value) { return static_cast<int>(std::nearbyint(value)); }
double clamp(double x, double a, double b) { return std::min(b, std::max(a, x)); }

// Drops empty labels but keeps order and duplicates; both matter later, when selections are
// compared as whole lists.
QStringList texts(const QStringList& labels) {
  QStringList out;
  for (const QString& label : labels) {
    if (!label.isEmpty()) out.append(label);
  }
  return out;
}

struct StateText {
  const char16_t* code;
  const char16_t* name;
};

// The switch has no default, so a compiler can warn when a new state lacks its texts. The pointers
// refer to string literals and stay valid for the whole run.
StateText state_text(RuntimeAnnealingState state) {
  switch (state) {
    case RuntimeAnnealingState::Cooldown:
      return {u"cooldown", u"恢复冷却期"};
    case RuntimeAnnealingState::MissPressure:
      return {u"miss_pressure", u"连挂压力期"};
    case RuntimeAnnealingState::Overheat:
      return {u"overheat", u"过热防追期"};
    case RuntimeAnnealingState::Drift:
      return {u"drift", u"方向漂移观察期"};
    case RuntimeAnnealingState::WeakSignal:
      return {u"weak_signal", u"弱信号保守期"};
    case RuntimeAnnealingState::Normal:
      return {u"normal", u"正常期"};
    case RuntimeAnnealingState::Unknown:
      break;
  }
  return {u"unknown", u"未识别"};
}

}  // namespace plan_runtime_annealing_arbiter_cpp

namespace arbiter_cpp = plan_runtime_annealing_arbiter_cpp;

// The order is a contract: build_state_context picks profiles by index and _state_profile_bias
// uses the index as a table column. Reordering the names means changing both.
const QStringList& runtime_annealing_profiles() {
  static const QStringList names = {QStringLiteral("稳态控挂"), QStringLiteral("反热控尾"),
                                    QStringLiteral("近期轻响应")};
  return names;
}

QString runtime_annealing_state_code(RuntimeAnnealingState state) {
  return QString::fromUtf16(arbiter_cpp::state_text(state).code);
}

nlohmann::ordered_json RuntimeAnnealingProfileReview::to_dict() const {
  using arbiter_cpp::s;
  // ordered_json keeps insertion order, so the order of these assignments is the order of the keys
  // in the output.
  nlohmann::ordered_json d;
  d["profile_name"] = s(profile_name);
  d["selected_labels"] = arbiter_cpp::list(selected_labels);
  d["ranked_labels"] = arbiter_cpp::list(ranked_labels);
  d["samples"] = samples;
  d["hit_rate"] = hit_rate;
  d["baseline_rate"] = baseline_rate;
  d["wilson_lower_bound"] = wilson_lower_bound;
  d["excess_rate"] = excess_rate;
  d["max_miss_streak"] = max_miss_streak;
  d["recent_hit_rate"] = recent_hit_rate;
  d["theory_cycle"] = theory_cycle;
  d["cycle_hit_rate"] = cycle_hit_rate;
  d["cycle_baseline_rate"] = cycle_baseline_rate;
  d["cycle_excess_rate"] = cycle_excess_rate;
  d["over_cycle_miss_count"] = over_cycle_miss_count;
  d["selection_score"] = selection_score;
  return d;
}

nlohmann::ordered_json RuntimeAnnealingStateContext::to_dict() const {
  using arbiter_cpp::s;
  nlohmann::ordered_json d;
  d["state_code"] = s(runtime_annealing_state_code(state));
  d["state_name"] = s(state_name);
  d["reason"] = s(reason);
  d["selected_tail_miss_streak"] = selected_tail_miss_streak;
  d["selected_max_miss_streak"] = selected_max_miss_streak;
  d["selected_recent_hit_rate"] = selected_recent_hit_rate;
  d["selected_baseline_rate"] = selected_baseline_rate;
  d["miss_limit"] = miss_limit;
  d["latest_hit"] = latest_hit;
  d["overheat_pressure"] = overheat_pressure;
  d["drift_candidate_label"] = s(drift_candidate_label);
  d["drift_candidate_recent_hit_rate"] = drift_candidate_recent_hit_rate;
  d["switch_cooldown_periods"] = switch_cooldown_periods;
  d["preferred_profiles"] = arbiter_cpp::list(preferred_profiles);
  return d;
}

nlohmann::ordered_json PlanRuntimeAnnealingShadowResult::to_dict() const {
  using arbiter_cpp::s;
  nlohmann::ordered_json d;
  d["report_type"] = REPORT_TYPE;
  d["mode"] = s(mode);
  d["usable_by_page"] = usable_by_page;
  d["not_profile_reason"] = s(QString::fromUtf16(NOT_PROFILE_REASON));
  d["accepted_for_formal"] = accepted_for_formal;
  d["formula_selected_labels"] = arbiter_cpp::list(formula_selected_labels);
  d["annealed_selected_labels"] = arbiter_cpp::list(annealed_selected_labels);
  d["annealed_ranked_labels"] = arbiter_cpp::list(annealed_ranked_labels);
  d["changed"] = changed;
  d["candidate_count"] = candidate_count;
  d["output_count"] = output_count;
  d["time_budget_ms"] = time_budget_ms;
  // Elapsed time is rounded to three decimals only here; the field itself keeps full precision.
  d["elapsed_ms"] = py_math::round_half_even(elapsed_ms, 3);
  d["timed_out"] = timed_out;
  d["profile_name"] = s(profile_name);
  d["noninferiority_status"] = s(noninferiority_status);
  d["reason"] = s(reason);
  d["current_samples"] = current_samples;
  d["current_hit_rate"] = current_hit_rate;
  d["current_baseline_rate"] = current_baseline_rate;
  d["current_wilson_lower_bound"] = current_wilson_lower_bound;
  d["tried_profiles"] = arbiter_cpp::list(tried_profiles);
  // Both nested objects are optional, and their keys are absent rather than null when there is no
  // value. After a choose without reviews there is a state_context but no best_review.
  if (state_context) d["state_context"] = state_context->to_dict();
  if (best_review) d["best_review"] = best_review->to_dict();
  return d;
}

// ---- state context ---------------------------------------------------------

int PlanRuntimeAnnealingArbiter::_reasonable_miss_limit(double baseline_rate) {
  // The clamp prevents a division by zero and caps the limit at 320. A baseline of 0.5 gives 2 *
  // 3.2 = 6.4, so 6 misses; 0.25 gives 12.8, so 13; 0.98 gives 3.27, so the minimum of 3.
  const double b = arbiter_cpp::clamp(baseline_rate, 0.01, 0.98);
  return std::max(3, arbiter_cpp::round_int((1.0 / b) * 3.2));
}

// Returns the longest run of misses and the run still open at the newest period. Hit, miss, miss,
// hit, miss gives {2, 1}; an empty series gives {0, 0}.
std::pair<int, int> PlanRuntimeAnnealingArbiter::_miss_streaks(const std::vector<bool>& hits) {
  int longest = 0;
  int run = 0;
  for (const bool hit : hits) {
    run = hit ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return {longest, run};
}

// Gives 3 periods of cooldown when the newest period is a hit that ended a run of at least
// watch_line misses, otherwise 0. With a watch line of 4, four misses and then a hit give 3. One
// period later, hit or miss, this run no longer counts.
int PlanRuntimeAnnealingArbiter::_recovery_cooldown(const std::vector<bool>& hits, int watch_line) {
  if (hits.empty() || !hits.back()) return 0;
  int misses = 0;
  for (auto it = hits.rbegin() + 1; it != hits.rend() && !*it; ++it) ++misses;
  return misses >= std::max(2, watch_line) ? 3 : 0;
}

std::pair<QString, double> PlanRuntimeAnnealingArbiter::_best_recent_drift_label(
    const std::vector<QSet<QString>>& history, const QStringList& candidates,
    const QStringList& selected, int window) {
  const int n = static_cast<int>(history.size());
  // Has to come before the clamp below, whose bounds would be reversed for an empty history.
  if (n == 0 || candidates.isEmpty()) return {QString(), 0.0};
  const int w = std::clamp(window, 1, n);
  const QSet<QString> chosen(selected.begin(), selected.end());
  QString best;
  int best_hits = 0;
  for (const QString& label : candidates) {
    if (label.isEmpty() || chosen.contains(label)) continue;
    int hits = 0;
    for (int i = n - w; i < n; ++i) hits += history[static_cast<std::size_t>(i)].contains(label);
    // The strict comparison lets the earlier candidate win a tie, so the order of candidates
    // affects the result. A label without a single hit in the window is never chosen.
    if (hits > best_hits) {
      best = label;
      best_hits = hits;
    }
  }
  if (best_hits == 0) return {QString(), 0.0};
  return {best, static_cast<double>(best_hits) / w};
}

RuntimeAnnealingStateContext PlanRuntimeAnnealingArbiter::_default_state_context() { return {}; }

// Measures how the formula's selection did over the history, then tests the states in a fixed
// order and takes the first that fits. Thresholds grow with the baseline rate but have fixed
// minimums, so a low baseline does not make them trivially small.
RuntimeAnnealingStateContext PlanRuntimeAnnealingArbiter::build_state_context(
    const QStringList& formula_selected_labels, const std::vector<QSet<QString>>& history,
    const QStringList& candidates, double selected_baseline_rate, int current_samples,
    double current_wilson_lower_bound) const {
  using arbiter_cpp::r6;
  using arbiter_cpp::round_int;
  const QStringList selected = arbiter_cpp::texts(formula_selected_labels);
  std::vector<bool> series;
  series.reserve(history.size());
  // A period counts as a hit when at least one selected label was drawn. An empty selection
  // therefore makes every period a miss.
  for (const QSet<QString>& drawn : history) {
    series.push_back(std::any_of(selected.begin(), selected.end(),
                                 [&](const QString& label) { return drawn.contains(label); }));
  }
  const int n = static_cast<int>(series.size());
  const double baseline = arbiter_cpp::clamp(selected_baseline_rate, 0.01, 0.98);
  const int miss_limit = _reasonable_miss_limit(baseline);
  const auto [longest, tail] = _miss_streaks(series);
  // The window is four miss limits, held between 12 and 50 and never longer than the history. A
  // limit of 6 gives 24 periods; a limit of 13 or more gives 50.
  const int recent_window = std::min(n, std::max(12, std::min(50, 4 * miss_limit)));
  const int recent_hits =
      static_cast<int>(std::count(series.end() - recent_window, series.end(), true));
  const double recent_rate =
      recent_window > 0 ? static_cast<double>(recent_hits) / recent_window : 0.0;
  const bool latest_hit = n > 0 && series.back();
  const double overheat = std::max(0.0, recent_rate - baseline);
  // After the callee clamps the window to the history length, it covers the same periods as
  // recent_window, so the two rates can be subtracted. The drift rate belongs to one label, while
  // recent_rate belongs to the whole selection.
  const auto [drift_label, drift_rate] =
      _best_recent_drift_label(history, candidates, selected, std::max(10, recent_window));
  const double drift_gap = drift_rate - recent_rate;
  // About two thirds of the miss limit: 6 gives 3.9, so 4; 3 gives 1.95, so 2.
  const int watch_line = std::max(2, round_int(0.65 * miss_limit));
  const int cooldown = _recovery_cooldown(series, watch_line);

  RuntimeAnnealingStateContext context;
  context.selected_tail_miss_streak = tail;
  context.selected_max_miss_streak = longest;
  // Only the stored copies are rounded to six decimals; the state tests below use the unrounded
  // values.
  context.selected_recent_hit_rate = r6(recent_rate);
  context.selected_baseline_rate = r6(baseline);
  context.miss_limit = miss_limit;
  context.latest_hit = latest_hit;
  context.overheat_pressure = r6(overheat);
  context.drift_candidate_label = drift_label;
  context.drift_candidate_recent_hit_rate = r6(drift_rate);
  context.switch_cooldown_periods = cooldown > 0 ? cooldown : 0;
  const auto profile = [](int i) { return runtime_annealing_profiles()[i]; };
  // Tested before overheating because both need a hit in the newest period. A win that ends a long
  // losing run thus leads to a pause even when the recent rate is high.
  if (cooldown > 0) {
    context.state = RuntimeAnnealingState::Cooldown;
    context.preferred_profiles = {profile(0)};
    context.reason =
        QStringLiteral("刚从长连挂恢复，冷却%1期内只记录退火影子，避免来回切换。").arg(cooldown);
  } else if (tail >= watch_line) {
    // Reached only with an open run of misses, so it cannot coincide with a cooldown. It takes
    // precedence over drift, which also needs a miss in the newest period.
    context.state = RuntimeAnnealingState::MissPressure;
    context.preferred_profiles = {profile(0), profile(1)};
    context.reason = QStringLiteral("当前尾部连挂%1期，达到观察线%2期，优先观察控挂权重。")
                         .arg(tail)
                         .arg(watch_line);
  } else if (latest_hit && overheat >= std::max(0.1, 0.25 * baseline)) {
    // With a baseline of 0.5 the margin is max(0.1, 0.125), so the recent rate must reach 0.625.
    context.state = RuntimeAnnealingState::Overheat;
    context.preferred_profiles = {profile(1)};
    context.reason = QStringLiteral("正式候选刚命中且近段命中高出基线%1，优先观察反热控尾。")
                         .arg(py_math::format_percent(overheat, 1));
  } else if (!drift_label.isEmpty() && drift_gap >= std::max(0.14, 0.28 * baseline) && tail > 0) {
    // With a baseline of 0.5 the single label must lead the selection by about 0.14, and the
    // newest period must be a miss. The two-argument arg call fills both places in one pass, so a
    // percent sign in the label is not taken for a placeholder.
    context.state = RuntimeAnnealingState::Drift;
    context.preferred_profiles = {profile(2), profile(1)};
    context.reason = QStringLiteral("候选%1近段命中率高出当前候选%2，只做影子漂移观察。")
                         .arg(drift_label, py_math::format_percent(drift_gap, 1));
  } else if (current_samples < 40 ||
             baseline - current_wilson_lower_bound >= std::max(0.03, 0.1 * baseline) ||
             recent_rate + 0.08 < baseline) {
    // One weak sign is enough: fewer than 40 samples, a lower bound well under the baseline, or a
    // recent rate more than 0.08 under it. With a baseline of 0.5 that means a bound of about 0.45
    // or less, or a recent rate below 0.42.
    context.state = RuntimeAnnealingState::WeakSignal;
    context.preferred_profiles = {profile(0)};
    context.reason =
        QStringLiteral("当前证据下界或近段命中偏弱，退火只偏向稳态控挂，不允许激进解释。");
  } else {
    context.state = RuntimeAnnealingState::Normal;
    context.preferred_profiles = {profile(0)};
    context.reason = QStringLiteral("当前没有明显连挂、过热或漂移压力，退火影子保持轻量观察。");
  }
  context.state_name = QString::fromUtf16(arbiter_cpp::state_text(context.state).name);
  return context;
}

// ---- choice ----------------------------------------------------------------

double PlanRuntimeAnnealingArbiter::_state_profile_bias(RuntimeAnnealingState state,
                                                        const QString& profile_name, bool changed) {
  // A name outside the profile list gives -1; it then gets no profile bias but still the
  // adjustment for a changed selection.
  const int index = static_cast<int>(runtime_annealing_profiles().indexOf(profile_name));
  // Columns: 稳态控挂, 反热控尾, 近期轻响应; then the move of a changed selection.
  struct Row {
    double bias[3];
    double changed;
  };
  Row row{};
  switch (state) {
    case RuntimeAnnealingState::Normal:
      row = {{0.025, 0.005, -0.015}, -0.035};
      break;
    case RuntimeAnnealingState::Cooldown:
      row = {{0.045, 0.01, -0.03}, -0.035};
      break;
    case RuntimeAnnealingState::MissPressure:
      row = {{0.05, 0.025, -0.02}, 0.012};
      break;
    case RuntimeAnnealingState::Overheat:
      row = {{0.015, 0.05, -0.01}, 0.012};
      break;
    case RuntimeAnnealingState::Drift:
      row = {{0.01, 0.02, 0.045}, 0.012};
      break;
    case RuntimeAnnealingState::WeakSignal:
      row = {{0.045, 0.015, -0.025}, -0.035};
      break;
    case RuntimeAnnealingState::Unknown:
      return 0.0;
  }
  // Under miss pressure a changed selection of the first profile gets 0.05 + 0.012 = 0.062. In the
  // normal state it gets 0.025 - 0.035 = -0.01, so there a change has to earn its place through
  // the other terms.
  double bias = index >= 0 ? row.bias[index] : 0.0;
  if (changed) bias += row.changed;
  return bias;
}

// The greater key is the better review. Later fields count only when all earlier ones are exactly
// equal; the miss streak is negated so that a shorter one ranks higher.
bool PlanRuntimeAnnealingArbiter::SortKey::operator<(const SortKey& o) const {
  if (score != o.score) return score < o.score;
  if (lower_bound != o.lower_bound) return lower_bound < o.lower_bound;
  if (negated_miss_streak != o.negated_miss_streak)
    return negated_miss_streak < o.negated_miss_streak;
  return recent_hit_rate < o.recent_hit_rate;
}

PlanRuntimeAnnealingArbiter::SortKey PlanRuntimeAnnealingArbiter::_review_sort_key(
    const RuntimeAnnealingProfileReview& r, const RuntimeAnnealingStateContext& context,
    const QStringList& formula_selected) {
  const bool changed = r.selected_labels != formula_selected;
  SortKey key;
  // Example with baseline 0.5, lower bound 0.46, cycle excess 0.02, recent rate 0.45, longest
  // streak 8 against a limit of 6, one over-cycle miss and bias -0.01: the terms are -0.03 + 0.007
  // - 0.01 - 0.024 - 0.01 - 0.01, so the score falls by 0.077. The max calls make the recent,
  // streak and over-cycle terms pure penalties: doing better than the limit earns nothing.
  key.score = r.selection_score + 0.75 * (r.wilson_lower_bound - r.baseline_rate) +
              0.35 * r.cycle_excess_rate -
              0.2 * std::max(0.0, r.baseline_rate - r.recent_hit_rate) -
              0.012 * std::max(0, r.max_miss_streak - _reasonable_miss_limit(r.baseline_rate)) -
              0.01 * std::max(0, r.over_cycle_miss_count) +
              _state_profile_bias(context.state, r.profile_name, changed);
  key.lower_bound = r.wilson_lower_bound;
  key.negated_miss_streak = -r.max_miss_streak;
  key.recent_hit_rate = r.recent_hit_rate;
  return key;
}

std::pair<QString, QString> PlanRuntimeAnnealingArbiter::_noninferiority_status(
    const RuntimeAnnealingProfileReview& best, const ChooseArgs& args,
    const RuntimeAnnealingStateContext& context) {
  // Too few samples end the check here, before any floor is computed, however good the rates look.
  if (best.samples < 40) {
    return {QStringLiteral("样本不足"),
            QStringLiteral("运行态退火复核样本不足，正式出号保持公式原排序。")};
  }
  // With fewer than 40 formal samples the floors come from the candidate's own baseline: 0.5 gives
  // 0.44 for the lower bound and 0.47 for the hit rate. Otherwise they sit just under the formal
  // figures: a bound of 0.45 gives 0.435 and a hit rate of 0.52 gives 0.502.
  const bool formal_short = args.current_samples < 40;
  const double lower_floor = formal_short ? std::max(0.0, 0.88 * best.baseline_rate)
                                          : std::max(0.0, args.current_wilson_lower_bound - 0.015);
  const double hit_floor = formal_short ? std::max(0.0, best.baseline_rate - 0.03)
                                        : std::max(0.0, args.current_hit_rate - 0.018);
  // The small addition keeps a value equal to its floor from failing through floating-point error.
  const bool lower_ok = best.wilson_lower_bound + 0.000001 >= lower_floor;
  const bool hit_ok = best.hit_rate + 0.000001 >= hit_floor;
  const bool miss_ok = best.max_miss_streak <= _reasonable_miss_limit(best.baseline_rate);
  const bool recent_ok =
      best.recent_hit_rate + 0.000001 >= std::max(0.0, best.baseline_rate - 0.08);
  if (lower_ok && hit_ok && miss_ok && recent_ok) {
    // The state changes only the wording from here on; all four conditions have already been met.
    if (context.state == RuntimeAnnealingState::Normal) {
      return {QStringLiteral("健康观察"),
              QStringLiteral("当前处于正常期，运行态退火只记录影子证据，避免频繁切换。")};
    }
    if (context.state == RuntimeAnnealingState::MissPressure) {
      return {QStringLiteral("压力观察"),
              QStringLiteral(
                  "当前处于连挂压力期，退火影子候选未明显弱于公式结果，可继续观察控挂效果。")};
    }
    return {QStringLiteral("影子可观察"),
            QStringLiteral("运行态退火候选未明显弱于公式结果，后续可继续积累影子证据。")};
  }
  // Collects every failed condition, not just the first, so the reason names them all.
  QStringList failed;
  if (!lower_ok) failed.append(QStringLiteral("下界不足"));
  if (!hit_ok) failed.append(QStringLiteral("命中率不足"));
  if (!miss_ok) failed.append(QStringLiteral("连挂压力偏大"));
  if (!recent_ok) failed.append(QStringLiteral("近期转弱"));
  return {QStringLiteral("不建议接管"), QStringLiteral("运行态退火影子结果被非劣门槛拦截：") +
                                            failed.join(QStringLiteral("、")) + u'。'};
}

// Builds the answer for a run without reviews, in which the annealed lists simply repeat the
// formal selection. choose also uses it as the starting point for a full result, so a field added
// here reaches both paths. Negative counts and times become 0, and the time budget is at least 1.
PlanRuntimeAnnealingShadowResult PlanRuntimeAnnealingArbiter::_empty_result(
    const ChooseArgs& args, const QStringList& formal,
    const RuntimeAnnealingStateContext& context) {
  PlanRuntimeAnnealingShadowResult out;
  out.formula_selected_labels = formal;
  out.annealed_selected_labels = formal;
  out.annealed_ranked_labels = formal;
  out.candidate_count = std::max(0, args.candidate_count);
  out.output_count = std::max(0, args.output_count);
  out.time_budget_ms = std::max(1, args.time_budget_ms);
  out.elapsed_ms = std::max(0.0, args.elapsed_ms);
  out.timed_out = args.timed_out;
  out.noninferiority_status = QStringLiteral("未运行");
  out.reason = QStringLiteral("候选数量、验证样本或时间预算不足，运行态退火保持公式原排序。");
  out.current_samples = args.current_samples;
  out.current_hit_rate = arbiter_cpp::r6(args.current_hit_rate);
  out.current_baseline_rate = arbiter_cpp::r6(args.current_baseline_rate);
  out.current_wilson_lower_bound = arbiter_cpp::r6(args.current_wilson_lower_bound);
  out.state_context = context;
  out.tried_profiles = args.tried_profiles;
  return out;
}

// Without a supplied context the default one is used for the bias and the gate, and it is also
// what the result reports.
PlanRuntimeAnnealingShadowResult PlanRuntimeAnnealingArbiter::choose(const ChooseArgs& args) const {
  const QStringList formal = arbiter_cpp::texts(args.formula_selected_labels);
  const RuntimeAnnealingStateContext context =
      args.state_context ? *args.state_context : _default_state_context();
  PlanRuntimeAnnealingShadowResult out = _empty_result(args, formal, context);
  if (args.reviews.empty()) return out;
  std::size_t best_index = 0;
  SortKey best_key = _review_sort_key(args.reviews.front(), context, formal);
  for (std::size_t i = 1; i < args.reviews.size(); ++i) {
    const SortKey key = _review_sort_key(args.reviews[i], context, formal);
    // The strict comparison keeps the earlier review when keys are equal, so the order of reviews
    // decides ties.
    if (best_key < key) {
      best_key = key;
      best_index = i;
    }
  }
  const RuntimeAnnealingProfileReview& best = args.reviews[best_index];
  const auto [status, reason] = _noninferiority_status(best, args, context);
  // The winner's labels are filled in even when the gate turns it down, so callers must read
  // noninferiority_status as well. accepted_for_formal and usable_by_page are not touched here and
  // keep their defaults.
  out.annealed_selected_labels = best.selected_labels;
  out.annealed_ranked_labels = best.ranked_labels;
  // Lists are compared element by element, so the same labels in another order count as a change,
  // just as in the sort key.
  out.changed = best.selected_labels != formal;
  out.profile_name = best.profile_name;
  out.noninferiority_status = status;
  out.reason = reason;
  out.best_review = best;
  return out;
}
