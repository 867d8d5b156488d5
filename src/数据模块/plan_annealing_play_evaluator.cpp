/*
 * Scores one plan parameter state by replaying past draws: for each tested draw it selects
 * candidates from the window before it and checks them against that draw. build_evaluate_function
 * wraps this as the callback of a search, with caches for whole evaluations, selection inputs and
 * rankings. _build_walk_forward_samples yields hits, baselines and strategy names of equal length,
 * oldest first, and _build_evaluation turns them into rates, status, risk and score. Rows arrive
 * latest first, are reversed for the walk, and each history slice is turned back before selection.
 * The structure shadow reuses the same sampling without caches.
 */
#include "数据模块/plan_annealing_play_evaluator.h"

#include "common/py_math.h"
#include "数据模块/plan_formula_weight_profiles.h"

#include <QCryptographicHash>
#include <QStringBuilder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace plan_annealing_play_evaluator {

constexpr double 永不过期 = std::numeric_limits<double>::max();

const QString& 默认策略() {
  static const QString name = QStringLiteral("多窗均衡");
  return name;
}

// Accepts ASCII digits alone; full-width digits, a placeholder word or an empty text count as no
// result.
bool 含数字(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

// Filtering comes before any counting, so the windows measure draws with a result, not rows.
std::vector<桌面开奖记录行> 有效行(const std::vector<桌面开奖记录行>& rows) {
  std::vector<桌面开奖记录行> kept;
  kept.reserve(rows.size());
  for (const 桌面开奖记录行& row : rows) {
    if (含数字(row.开奖号码)) kept.push_back(row);
  }
  return kept;
}

// The rows signature as a digest: the key stays short however long the
// history is, and two histories share entries only when every row agrees.
QString 行签名(const std::vector<桌面开奖记录行>& valid_rows) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const 桌面开奖记录行& row : valid_rows) {
    // The separators mark the field borders: without them "1" then "23" would hash like "12" then
    // "3". If selection comes to depend on another field of the row, that field must be hashed
    // here as well.
    hash.addData(row.期号.toUtf8());
    hash.addData(QByteArrayView("\x1f", 1));
    hash.addData(row.开奖号码.toUtf8());
    hash.addData(QByteArrayView("\x1e", 1));
  }
  return QString::fromLatin1(hash.result().toHex());
}

QString 策略(const PlanAnnealingState& state, const PlanAnnealingPlayContext& context) {
  if (!state.analysis_strategy.isEmpty()) return state.analysis_strategy;
  if (!context.analysis_strategy.isEmpty()) return context.analysis_strategy;
  return 默认策略();
}

// Equals the window w that _build_walk_forward_samples cuts, so selection asks for exactly as many
// draws as its history holds.
int 参考数量(const PlanAnnealingState& state) {
  return std::max({1, state.reference_window, state.training_min});
}

// A zero in the state defers to the play's count, and a negative count ends as 1.
int 输出数量(const PlanAnnealingState& state, const PlanAnnealingPlayContext& context) {
  return std::max(1, state.output_count != 0 ? state.output_count : context.output_count);
}

QString 位置文本(const std::vector<int>& positions) {
  QStringList parts;
  for (int position : positions) parts.append(QString::number(position));
  return parts.join(u',');
}

// Holds what build_selection_input reads, so equal keys can share its result. The weight profile,
// validation points and formula limit are left out because that method does not read them, and
// states differing in nothing else reuse one input. A new dependency there must be added here, or
// a cached input built for other settings is returned.
QString 选号键(const QString& signature, int index, int window, const 计划玩法模板& plan_template,
               const PlanAnnealingPlayContext& context, const PlanAnnealingState& state) {
  const QChar sep(0x1f);
  return signature % sep % QString::number(index) % sep % QString::number(window) % sep %
         plan_template.模板编号 % sep % plan_template.候选类型 % sep % context.template_id % sep %
         context.candidate_type % sep % QString::number(context.star != 0 ? context.star : 1) %
         sep % 位置文本(context.positions) % sep % QString::number(输出数量(state, context)) % sep %
         QString::number(参考数量(state)) % sep % QString::number(context.frequency_seconds) % sep %
         策略(state, context) % sep % QString::number(context.use_direct_packages ? 1 : 0) % sep %
         QString::number(context.direct_package_size) % sep %
         QString::number(context.direct_package_count);
}

// One of the three signs is enough. The answer decides which engine builds the input and, through
// the stored package result, how current_hit_set judges a draw.
bool 使用直选包(const 计划玩法模板& plan_template, const PlanAnnealingPlayContext& context) {
  return context.use_direct_packages ||
         context.candidate_type == QStringView(DirectCandidatePackageEngine::CANDIDATE_TYPE) ||
         (plan_template.候选种类() == 计划候选类型::直选 && context.direct_package_size > 0);
}

struct 连挂 {
  int 最长 = 0;
  int 末尾 = 0;
};

// Hits must come oldest first for the trailing run to be the current one. Hit, miss, miss, hit,
// miss gives a longest run of 2 and a trailing run of 1.
连挂 统计连挂(const std::vector<bool>& hits) {
  连挂 out;
  int run = 0;
  for (bool hit : hits) {
    run = hit ? 0 : run + 1;
    out.最长 = std::max(out.最长, run);
  }
  out.末尾 = run;
  return out;
}

double 六位(double value) { return py_math::round_half_even(value, 6); }

}  // namespace plan_annealing_play_evaluator

namespace pape = plan_annealing_play_evaluator;

PlanAnnealingEvaluatorCaches::PlanAnnealingEvaluatorCaches()
    : evaluations(EVALUATION_LIMIT, pape::永不过期),
      selection_inputs(SELECTION_INPUT_LIMIT, pape::永不过期),
      ranking_caches(RANKING_CACHE_LIMIT, pape::永不过期) {}

// A null engine is replaced by a default one. The default package engine is built from m_scoring,
// so m_scoring must stay declared before m_packages: members initialise in declaration order, not
// in the order written here.
PlanAnnealingPlayEvaluator::PlanAnnealingPlayEvaluator(
    std::shared_ptr<PlanCandidateScoringEngine> scoring_engine,
    std::shared_ptr<PlanPlayAdapter> play_adapter,
    std::shared_ptr<DirectCandidatePackageEngine> direct_package_engine)
    : m_scoring(scoring_engine ? std::move(scoring_engine)
                               : std::make_shared<PlanCandidateScoringEngine>()),
      m_adapter(play_adapter ? std::move(play_adapter) : std::make_shared<PlanPlayAdapter>()),
      m_packages(direct_package_engine
                     ? std::move(direct_package_engine)
                     : std::make_shared<DirectCandidatePackageEngine>(m_scoring)) {}

// The returned function holds a raw this, so the evaluator must outlive it. Rows and caches sit
// behind shared pointers, so copies of the function share them.
PlanAnnealingEvaluateFunction PlanAnnealingPlayEvaluator::build_evaluate_function(
    std::vector<桌面开奖记录行> data_rows_latest_first, const 计划玩法模板& plan_template,
    const PlanAnnealingPlayContext& context) {
  auto rows =
      std::make_shared<const std::vector<桌面开奖记录行>>(std::move(data_rows_latest_first));
  auto caches = std::make_shared<PlanAnnealingEvaluatorCaches>();
  return [this, rows, plan_template, context, caches](const PlanAnnealingState& state) {
    // The state alone is a sufficient key because rows, template and context are fixed for this
    // function. A state the search revisits then costs one lookup while its entry is held.
    if (auto cached = caches->evaluations.get(state)) return *cached;
    PlanAnnealingEvaluation evaluation =
        evaluate_records(*rows, plan_template, context, state, caches.get());
    caches->evaluations.put(state, evaluation);
    return evaluation;
  };
}

PlanAnnealingEvaluation PlanAnnealingPlayEvaluator::evaluate_records(
    const std::vector<桌面开奖记录行>& data_rows_latest_first, const 计划玩法模板& plan_template,
    const PlanAnnealingPlayContext& context, const PlanAnnealingState& state,
    PlanAnnealingEvaluatorCaches* caches) {
  return _build_evaluation(state, _build_walk_forward_samples(data_rows_latest_first, plan_template,
                                                              context, state, caches));
}

// Caps the nested validation at 120, the validation points and half the window, then applies a
// floor that wins over those caps. Window 300 with 100 points gives 100; window 50 has a half of
// 25 and gives 40; an explicit limit of 3 gives 8.
int PlanAnnealingPlayEvaluator::_nested_validation_limit(const PlanAnnealingState& state) {
  const int r = std::max(1, state.reference_window);
  const int v = std::max(1, state.validation_points);
  const int f = std::max(0, state.formula_validation_limit);
  const int h = r / 2 == 0 ? 1 : r / 2;
  if (f > 0) return std::max(8, std::min({120, f, v, h}));
  return std::max(40, std::min({120, v, h}));
}

QString PlanAnnealingPlayEvaluator::_most_frequent(const QStringList& names,
                                                   const QString& fallback) {
  QString best = fallback;
  int best_count = 0;
  QHash<QString, int> counts;
  for (const QString& name : names) ++counts[name];
  // The first name met wins a tie: scan in order, replace only on more.
  for (const QString& name : names) {
    if (counts.value(name) > best_count) {
      best = name;
      best_count = counts.value(name);
    }
  }
  return best;
}

// Either the package engine or the play adapter builds the input. Both routes fill the same
// scoring fields, so the later steps stay common, and a set direct_package_result marks the
// package route for current_hit_set.
PlanAnnealingSelectionInput PlanAnnealingPlayEvaluator::build_selection_input(
    const std::vector<桌面开奖记录行>& history, const 计划玩法模板& plan_template,
    const PlanAnnealingPlayContext& context, const PlanAnnealingState& state) {
  PlanAnnealingSelectionInput input;
  const int reference_count = pape::参考数量(state);
  const QString strategy = pape::策略(state, context);
  if (pape::使用直选包(plan_template, context)) {
    DirectCandidatePackageEngine::BuildArgs args;
    args.star = std::max(2, context.star != 0 ? context.star : 2);
    args.position_indices = context.positions;
    int size = 1;
    // The first non-zero size wins, the play's own before the state's. With a package size of 0
    // and a play output of 50 the size is 50, whatever output count the state carries.
    for (int choice : {context.direct_package_size, context.output_count, state.output_count}) {
      if (choice != 0) {
        size = choice;
        break;
      }
    }
    args.package_size = std::max(1, size);
    args.package_count =
        std::max(1, context.direct_package_count != 0 ? context.direct_package_count : 12);
    args.reference_count = reference_count;
    args.analysis_strategy = strategy;
    DirectCandidatePackageResult result = m_packages->build(history, args);
    input.candidates = result.candidates;
    input.period_hit_sets = result.period_hit_sets;
    input.theoretical_probabilities = result.theoretical_probabilities;
    input.candidate_type = result.candidate_type;
    input.direct_values = result.direct_values;
    // The candidates are whole packages here, so one selected label already covers a set of
    // numbers.
    input.scoring_output_count = 1;
    input.direct_package_result = std::move(result);
    return input;
  }
  PlanPlayAdapter::BuildArgs args;
  args.plan_template = plan_template;
  args.star = std::max(1, context.star);
  args.position_indices = context.positions;
  args.output_count = pape::输出数量(state, context);
  args.reference_count = reference_count;
  args.frequency_seconds = context.frequency_seconds;
  args.analysis_strategy = strategy;
  PlanPlayAdapterResult result = m_adapter->build(history, args);
  input.candidates = std::move(result.candidates);
  input.period_hit_sets = std::move(result.period_hit_sets);
  input.theoretical_probabilities = std::move(result.theoretical_probabilities);
  input.candidate_type = result.scoring_candidate_type;
  input.scoring_output_count = result.scoring_output_count;
  input.direct_values = std::move(result.direct_values);
  return input;
}

// Returns the chosen labels with the name of the method that chose them, or nothing when no usable
// label results, which makes the walk skip that draw.
std::optional<std::pair<QStringList, QString>> PlanAnnealingPlayEvaluator::select_for_state(
    const PlanAnnealingSelectionInput& input, const 计划玩法模板& plan_template,
    const PlanAnnealingPlayContext& context, const PlanAnnealingState& state, int output_count,
    FormulaRankingCache* ranking_cache) {
  const QString strategy = pape::策略(state, context);
  const QString profile = state.formula_weight_profile.isEmpty()
                              ? QString::fromUtf16(FORMULA_FUSION_OFF_PROFILE)
                              : state.formula_weight_profile;
  int star = context.star;
  if (star == 0 && !plan_template.允许星级列表.empty()) star = plan_template.允许星级列表.front();

  PlanCandidateSelectArgs args;
  args.period_hit_sets = input.period_hit_sets;
  args.candidates = input.candidates;
  args.output_count = output_count;
  args.theoretical_probabilities = input.theoretical_probabilities;
  args.candidate_type = input.candidate_type;
  args.star = star;
  args.frequency_seconds = context.frequency_seconds;
  args.analysis_strategy = strategy;
  args.validation_limit_override = _nested_validation_limit(state);

  // The fusion route needs the play's switch, a profile other than off and a known profile name,
  // checked before the profile is looked up. If it gives no labels, control falls through to the
  // ordinary scoring, and the returned strategy name tells which route was taken.
  if (context.enable_formula_fusion_shadow && profile != QStringView(FORMULA_FUSION_OFF_PROFILE) &&
      is_formula_weight_profile_name(profile)) {
    const auto shadow = m_scoring->evaluate_formula_fusion_shadow(
        args, get_formula_weight_profile(profile), ranking_cache);
    if (shadow && !shadow->fused.selected_labels.isEmpty()) {
      return std::make_pair(shadow->fused.selected_labels,
                            QStringLiteral("公式融合影子:") + profile);
    }
  }
  if (!input.direct_values.isEmpty()) args.direct_values = input.direct_values;
  const PlanCandidateSelection selection = m_scoring->select(args);
  QStringList selected;
  for (const QString& label : selection.selected_labels) {
    if (!label.isEmpty()) selected.append(label);
  }
  if (selected.isEmpty()) return std::nullopt;
  return std::make_pair(selected, selection.strategy_name.isEmpty() ? QStringLiteral("多证据评分")
                                                                    : selection.strategy_name);
}

// An empty set means the draw was read but hit no candidate; nullopt means it gave nothing to
// judge. The walk records both as a miss.
std::optional<QSet<QString>> PlanAnnealingPlayEvaluator::current_hit_set(
    const 桌面开奖记录行& draw, const PlanAnnealingSelectionInput& input,
    const 计划玩法模板& plan_template, const PlanAnnealingPlayContext& context) {
  if (input.direct_package_result) {
    const QString value =
        DirectCandidatePackageEngine::_extract_direct_value(draw, context.positions);
    if (value.isEmpty()) return std::nullopt;
    QSet<QString> labels;
    for (const DirectCandidatePackage& package : input.direct_package_result->packages) {
      if (package.numbers.contains(value)) labels.insert(package.label);
    }
    return labels;
  }
  // Passes the draw as a one-row history together with the candidates of the input, so the
  // returned labels can be compared with the selected ones.
  const auto [hit_sets, values] = m_adapter->_build_period_inputs(
      {draw}, plan_template, context.positions, input.candidates, 1);
  if (hit_sets.empty()) return std::nullopt;
  return hit_sets.front();
}

// With 500 valid rows, a window of 300 and 100 points this tests indexes 400 to 499, and index 400
// is selected from rows 100 to 399. The tested draw stays out of its own history, which keeps
// later results from leaking into the selection.
PlanAnnealingPlayEvaluator::WalkForwardSamples
PlanAnnealingPlayEvaluator::_build_walk_forward_samples(
    const std::vector<桌面开奖记录行>& data_rows_latest_first, const 计划玩法模板& plan_template,
    const PlanAnnealingPlayContext& context, const PlanAnnealingState& state,
    PlanAnnealingEvaluatorCaches* caches) {
  WalkForwardSamples samples;
  std::vector<桌面开奖记录行> chronological = pape::有效行(data_rows_latest_first);
  const QString signature = caches ? pape::行签名(chronological) : QString();
  std::reverse(chronological.begin(), chronological.end());
  const int total = static_cast<int>(chronological.size());
  const int r = std::max(1, state.reference_window);
  const int v = std::max(1, state.validation_points);
  const int t = std::max(1, state.training_min);
  const int w = std::max(r, t);
  // At least one draw must remain after a full window; otherwise the samples stay empty and
  // _build_evaluation reports too few samples.
  if (total <= w) return samples;

  // Bounding by total - w keeps index - w at 0 or above in the slice below: 500 rows, a window of
  // 300 and 400 points give 200 tests, starting at index 300.
  const int count = std::min(v, total - w);
  const int star = std::max(1, context.star);
  for (int index = total - count; index < total; ++index) {
    std::shared_ptr<const PlanAnnealingSelectionInput> input;
    std::shared_ptr<FormulaRankingCache> ranking;
    QString key;
    if (caches) {
      key = pape::选号键(signature, index, w, plan_template, context, state);
      if (auto cached = caches->selection_inputs.get(key)) input = *cached;
      if (auto cached = caches->ranking_caches.get(key)) ranking = *cached;
    }
    if (!input) {
      std::vector<桌面开奖记录行> history(chronological.begin() + (index - w),
                                          chronological.begin() + index);
      // The slice is oldest first, whereas selection is fed latest first.
      std::reverse(history.begin(), history.end());
      input = std::make_shared<const PlanAnnealingSelectionInput>(
          build_selection_input(history, plan_template, context, state));
      if (caches) caches->selection_inputs.put(key, input);
    }
    if (!ranking) {
      ranking = std::make_shared<FormulaRankingCache>();
      // Stored before it is used: select_for_state hands this shared object to the scoring engine,
      // and later states with the same key get the same object.
      if (caches) caches->ranking_caches.put(key, ranking);
    }
    // Must precede the clamp, whose upper bound would fall below its lower one with no candidates.
    // A skipped draw adds nothing, so there may be fewer samples than validation points.
    if (input->candidates.isEmpty() || input->period_hit_sets.empty()) continue;
    const int output_count =
        std::clamp(input->scoring_output_count != 0 ? input->scoring_output_count : 1, 1,
                   static_cast<int>(input->candidates.size()));
    const auto selection =
        select_for_state(*input, plan_template, context, state, output_count, ranking.get());
    if (!selection) continue;
    const auto hit_set = current_hit_set(chronological[static_cast<std::size_t>(index)], *input,
                                         plan_template, context);
    bool hit = false;
    if (hit_set) {
      hit = std::any_of(selection->first.begin(), selection->first.end(),
                        [&](const QString& label) { return hit_set->contains(label); });
    }
    samples.hits.push_back(hit);
    samples.baselines.push_back(PlanCandidateScoringEngine::_selection_baseline(
        selection->first, input->theoretical_probabilities, input->candidate_type, star));
    samples.strategy_names.append(selection->second);
  }
  return samples;
}

// Decides on unrounded values and rounds on output, so a rate shown exactly at a threshold may
// have fallen just short of it.
PlanAnnealingEvaluation PlanAnnealingPlayEvaluator::_build_evaluation(
    const PlanAnnealingState& state, const WalkForwardSamples& samples) {
  PlanAnnealingEvaluation out;
  out.state = state;
  const int n = static_cast<int>(samples.hits.size());
  if (n == 0) {
    // Lower than a state with samples can score, so the search is not drawn to windows longer than
    // the history.
    out.score = -999.0;
    out.max_miss_streak = 999;
    out.status = QStringLiteral("样本不足");
    out.strategy_name = QStringLiteral("无");
    out.pause_recommendation = QStringLiteral("样本不足");
    return out;
  }
  HitSeries series;
  series.reserve(samples.hits.size());
  int hit_count = 0;
  for (bool hit : samples.hits) {
    series.push_back(hit ? 1 : 0);
    hit_count += hit ? 1 : 0;
  }
  const double h = static_cast<double>(hit_count) / n;
  double b = 0.0;
  for (double baseline : samples.baselines) b += baseline;
  b /= n;
  const double lower = PlanSeriesScoring::wilson_lower_bound(hit_count, n, 1.28);
  const double excess = h - b;
  const pape::连挂 misses = pape::统计连挂(samples.hits);
  // Hits are oldest first, so the last 50 are the most recent; with 50 samples or fewer the recent
  // rate equals the overall one.
  const int recent_count = std::min(50, n);
  int recent_hits = 0;
  for (int i = n - recent_count; i < n; ++i)
    recent_hits += samples.hits[static_cast<std::size_t>(i)];
  const double recent = static_cast<double>(recent_hits) / recent_count;

  const int limit = PlanSeriesScoring::miss_streak_limit(b);
  // The trailing run is held to about two thirds of the limit, but not to less than 3: a limit of
  // 10 gives 6.5 and, rounded half to even, 6, while 4 gives 3.
  const int current_limit =
      std::max(3, static_cast<int>(py_math::round_half_even(static_cast<double>(limit) * 0.65)));
  const PlanCandidateScoringEngine::CycleHitProfile cycle =
      PlanSeriesScoring::cycle_hit_profile(series, b);

  // A longest run of 12 against a limit of 10 adds 38.4, a trailing 3 against 6 adds 9, one
  // over-cycle miss 6 and a recent rate 0.05 under the baseline 3, together 56.4. The first three
  // terms are capped so that one extreme streak cannot fill the scale alone.
  const double risk = std::clamp(
      std::min(45.0, misses.最长 / static_cast<double>(std::max(1, limit)) * 32.0) +
          std::min(24.0, misses.末尾 / static_cast<double>(std::max(1, current_limit)) * 18.0) +
          std::min(18.0, cycle.over_cycle_miss_count * 6.0) + std::max(0.0, b - recent) * 60.0 +
          std::max(0.0, cycle.cycle_baseline_rate - cycle.cycle_hit_rate) * 55.0,
      0.0, 100.0);

  const bool streak_broken = misses.最长 > limit || misses.末尾 > current_limit;
  const bool cycle_short =
      cycle.cycle_baseline_rate > 0 && cycle.cycle_hit_rate < 0.9 * cycle.cycle_baseline_rate;
  QString status;
  // The order decides: too few samples outranks everything, then a broken streak or short cycle,
  // and the strict test precedes the weaker one, which its passers would also meet. With a
  // baseline of 0.40, 达标 needs a lower bound of 0.41, a rate of 0.42 and a recent rate of 0.38; 观察
  // needs 0.384, 0.40 and 0.352. Both also test the cycle rate.
  if (n < 80) {
    status = QStringLiteral("样本不足");
  } else if (streak_broken || cycle_short) {
    status = QStringLiteral("未达标");
  } else if (lower >= b + 0.01 && h >= b + 0.02 &&
             cycle.cycle_hit_rate >= cycle.cycle_baseline_rate && recent >= 0.95 * b) {
    status = QStringLiteral("达标");
  } else if (h >= b && lower >= 0.96 * b && recent >= 0.88 * b &&
             cycle.cycle_hit_rate >= 0.95 * cycle.cycle_baseline_rate) {
    status = QStringLiteral("观察");
  } else {
    status = QStringLiteral("未达标");
  }

  double bonus = -0.3;
  if (status == u"达标") {
    bonus = 1.4;
  } else if (status == u"观察") {
    bonus = 0.35;
  } else if (status == u"未达标") {
    bonus = -0.45;
  } else if (status == u"样本不足") {
    bonus = -1.2;
  }
  const double cycle_edge = cycle.cycle_hit_rate - cycle.cycle_baseline_rate;
  // A longest run of 12 over a limit of 10, with 3 trailing under a limit of 6, costs 0.54 + 0.225
  // + 1.1 = 1.865. Each miss past a limit costs far more than one below it.
  const double miss_penalty = std::min(8.5, misses.最长 * 0.045 + misses.末尾 * 0.075 +
                                                std::max(0, misses.最长 - limit) * 0.55 +
                                                std::max(0, misses.末尾 - current_limit) * 0.75);
  // A negative edge is charged here on top of its own term in the score: at -0.1 this adds 0.8 and
  // the score takes off another 1.6.
  const double cycle_penalty =
      std::min(4.0, std::max(0.0, -cycle_edge) * 8.0 + cycle.over_cycle_miss_count * 0.1);
  const int target_samples = std::max(1, state.validation_points);
  // Full credit needs at least 120 samples even if fewer points were asked for: 60 samples out of
  // 60 give 0.5.
  const double sample_factor =
      std::clamp(static_cast<double>(n) / std::max(120, target_samples), 0.0, 1.0);
  // A baseline of 0.40 with a lower bound of 0.42, a rate of 0.44, a recent rate of 0.42 and a
  // cycle edge of 0.02 contributes 2.8 + 3.8 + 0.48 + 0.32 = 7.4 before bonus, sample credit and
  // penalties. The lower bound has the largest factor, so a rate backed by few samples scores
  // below the same rate backed by many.
  const double score = (lower - b) * 140.0 + excess * 95.0 + (recent - b) * 24.0 +
                       cycle_edge * 16.0 + bonus + sample_factor * 0.35 - miss_penalty -
                       cycle_penalty - std::min(2.5, risk * 0.018);

  QString advice;
  // A good status does not settle the advice: a risk of 70 or more overrides 达标 and 观察, and a
  // broken streak is reported ahead of the risk.
  if (status == u"样本不足") {
    advice = QStringLiteral("样本不足");
  } else if (streak_broken || cycle_short) {
    advice = QStringLiteral("暂停观察");
  } else if (risk >= 70.0) {
    advice = QStringLiteral("降级观察");
  } else if (status == u"达标") {
    advice = QStringLiteral("跨窗口复验");
  } else if (status == u"观察") {
    advice = QStringLiteral("重点影子观察");
  } else {
    advice = QStringLiteral("继续影子观察");
  }

  out.score = pape::六位(score);
  out.hit_rate = pape::六位(h);
  out.baseline_rate = pape::六位(b);
  out.wilson_lower_bound = pape::六位(lower);
  out.excess_rate = pape::六位(excess);
  out.max_miss_streak = misses.最长;
  out.recent_hit_rate = pape::六位(recent);
  out.status = status;
  out.strategy_name = _most_frequent(samples.strategy_names, QStringLiteral("无"));
  out.theory_cycle = cycle.theory_cycle;
  out.cycle_hit_rate = pape::六位(cycle.cycle_hit_rate);
  out.cycle_baseline_rate = pape::六位(cycle.cycle_baseline_rate);
  out.cycle_excess_rate = pape::六位(cycle_edge);
  out.over_cycle_miss_count = cycle.over_cycle_miss_count;
  out.big_miss_risk = py_math::round_half_even(risk, 3);
  out.pause_recommendation = advice;
  return out;
}

// Hands the raw hit series to the structure evaluator instead of scoring it, so the annealing
// score and status play no part here.
PlanStructureShadowResult PlanAnnealingPlayEvaluator::evaluate_plan_structure_shadow(
    const std::vector<桌面开奖记录行>& data_rows_latest_first, const 计划玩法模板& plan_template,
    const PlanAnnealingPlayContext& context, const PlanAnnealingState& state, int plan_cycle) {
  const WalkForwardSamples samples =
      _build_walk_forward_samples(data_rows_latest_first, plan_template, context, state, nullptr);
  PlanStructureShadowInput input;
  input.template_id = context.template_id.isEmpty() ? plan_template.模板编号 : context.template_id;
  input.candidate_type =
      context.candidate_type.isEmpty() ? plan_template.候选类型 : context.candidate_type;
  input.star = std::max(1, context.star);
  input.positions = context.positions;
  input.output_count = pape::输出数量(state, context);
  input.plan_cycle = std::max(1, plan_cycle);
  // Coverage is the mean baseline of the sampled draws; without samples the play's target coverage
  // is used, which also avoids dividing by zero.
  if (samples.baselines.empty()) {
    input.coverage = context.target_coverage;
  } else {
    double total = 0.0;
    for (double baseline : samples.baselines) total += baseline;
    input.coverage = total / static_cast<double>(samples.baselines.size());
  }
  input.period_hits = samples.hits;
  input.reference_window = std::max(0, state.reference_window);
  // The number of draws really sampled, which may be below what the state asked for.
  input.validation_points = static_cast<int>(samples.hits.size());
  input.training_min = std::max(0, state.training_min);
  input.analysis_strategy =
      !state.analysis_strategy.isEmpty() ? state.analysis_strategy : context.analysis_strategy;
  input.risk_mode = context.risk_mode;
  input.strategy_name = _most_frequent(samples.strategy_names, QStringLiteral("多证据评分"));
  return PlanStructureShadowEvaluator().evaluate(input);
}
