/*
 * Searches plan parameters by simulated annealing and derives the reference windows such a search
 * can choose from. optimize first cleans the choice lists so that none is empty and snaps the
 * start state onto them, which the neighbour and warm-up helpers rely on. Optional warm-up passes
 * may move the starting point; after that each round varies at most one field, scores the result
 * through the caller's function and accepts or rejects it at a falling temperature. Random draws
 * share one generator member, so their number and order decide whether a run repeats. The window
 * builders at the end use no randomness.
 */
#include "数据模块/plan_annealing_optimizer.h"

#include "common/py_math.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <unordered_set>

namespace plan_annealing_optimizer {

const QString& 默认策略() {
  static const QString name = QStringLiteral("多窗均衡");
  return name;
}

const QString& 正式评分() {
  static const QString name = QStringLiteral("正式评分");
  return name;
}

int 整数取整(double value) { return static_cast<int>(py_math::round_half_even(value)); }

// Ties go to the even ten: 245 gives 24.5, then 24, so 240, while 255 gives 260.
int 十位取整(double value) { return 整数取整(value / 10.0) * 10; }

}  // namespace plan_annealing_optimizer

namespace pao = plan_annealing_optimizer;

// Mixes the same seven fields that the defaulted operator== compares, so equal states hash alike.
// A field added to the state belongs here too, or states differing only in it will collide.
std::size_t PlanAnnealingStateHash::operator()(const PlanAnnealingState& state) const {
  std::size_t seed = 0;
  const auto mix = [&seed](std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  };
  mix(std::hash<int>{}(state.reference_window));
  mix(std::hash<int>{}(state.validation_points));
  mix(std::hash<int>{}(state.training_min));
  mix(qHash(state.analysis_strategy));
  mix(std::hash<int>{}(state.output_count));
  mix(qHash(state.formula_weight_profile));
  mix(std::hash<int>{}(state.formula_validation_limit));
  return seed;
}

PlanAnnealingOptimizer::PlanAnnealingOptimizer(std::uint32_t random_seed)
    : m_generator(random_seed) {}

// The set sorts and drops duplicates, so {300, 0, 120, 300} becomes {120, 300}. The result holds
// at least one value, which _nearest_int needs because it reads front() before its loop.
std::vector<int> PlanAnnealingOptimizer::_clean_int_choices(const std::vector<int>& values) {
  std::set<int> kept;
  for (int value : values) {
    if (value > 0) kept.insert(value);
  }
  if (kept.empty()) return {1};
  return {kept.begin(), kept.end()};
}

// Unlike the integer lists, order and duplicates are kept: normalize_state falls back to the first
// entry, and neighbor draws a repeated entry more often.
QStringList PlanAnnealingOptimizer::_clean_text_choices(const QStringList& values,
                                                        const QString& fallback) {
  QStringList kept;
  for (const QString& value : values) {
    if (!value.isEmpty()) kept.append(value);
  }
  if (kept.isEmpty()) kept.append(fallback);
  return kept;
}

int PlanAnnealingOptimizer::_nearest_int(int value, const std::vector<int>& choices) {
  // Ascending choices: the first of equal distances is the smaller value.
  int best = choices.front();
  long long best_distance = std::llabs(static_cast<long long>(value) - best);
  for (int choice : choices) {
    const long long distance = std::llabs(static_cast<long long>(value) - choice);
    if (distance < best_distance) {
      best = choice;
      best_distance = distance;
    }
  }
  return best;
}

// Puts a state onto the grid: 250 against {100, 200, 400} becomes 200, and a text missing from its
// list becomes the first entry. formula_validation_limit has no choice list, so it is kept from
// going negative and then stays fixed for the whole search.
PlanAnnealingState PlanAnnealingOptimizer::normalize_state(const PlanAnnealingState& state,
                                                           const Choices& choices) {
  const auto nearest_text = [](const QString& value, const QStringList& list) {
    return list.contains(value) ? value : list.front();
  };
  PlanAnnealingState out;
  out.reference_window = _nearest_int(state.reference_window, choices.reference_windows);
  out.validation_points = _nearest_int(state.validation_points, choices.validation_points);
  out.training_min = _nearest_int(state.training_min, choices.training_mins);
  out.analysis_strategy = nearest_text(state.analysis_strategy, choices.strategies);
  out.output_count = _nearest_int(state.output_count, choices.output_counts);
  out.formula_weight_profile = nearest_text(state.formula_weight_profile, choices.profiles);
  out.formula_validation_limit = std::max(0, state.formula_validation_limit);
  return out;
}

// Builds the full product of the six lists before cutting it to limit, so time and memory grow
// with that product however small limit is.
std::vector<PlanAnnealingState> PlanAnnealingOptimizer::grid_warmup_states(
    const PlanAnnealingState& current, const Choices& choices, int limit) {
  std::vector<PlanAnnealingState> grid;
  for (int window : choices.reference_windows) {
    for (int points : choices.validation_points) {
      for (int training : choices.training_mins) {
        for (const QString& strategy : choices.strategies) {
          for (int count : choices.output_counts) {
            for (const QString& profile : choices.profiles) {
              grid.push_back({window, points, training, strategy, count, profile,
                              current.formula_validation_limit});
            }
          }
        }
      }
    }
  }
  // Tuples compare left to right and false sorts before true. The first picks therefore differ
  // from current in output count alone, then in profile, then in strategy, and a state with
  // another window comes after all those that keep the current one.
  const auto key = [&current](const PlanAnnealingState& state) {
    return std::make_tuple(
        std::llabs(static_cast<long long>(state.reference_window) - current.reference_window),
        std::llabs(static_cast<long long>(state.validation_points) - current.validation_points),
        std::llabs(static_cast<long long>(state.training_min) - current.training_min),
        state.analysis_strategy != current.analysis_strategy,
        state.formula_weight_profile != current.formula_weight_profile,
        state.output_count != current.output_count, state.reference_window, state.validation_points,
        state.training_min);
  };
  // Output count enters the key only as equal or different, so other counts tie; the stable sort
  // keeps them in the ascending order of the grid.
  std::stable_sort(
      grid.begin(), grid.end(), [&key](const PlanAnnealingState& a, const PlanAnnealingState& b) {
        const auto ka = key(a);
        const auto kb = key(b);
        if (ka != kb) return ka < kb;
        if (const int c = QString::compare(a.analysis_strategy, b.analysis_strategy); c != 0) {
          return c < 0;
        }
        return QString::compare(a.formula_weight_profile, b.formula_weight_profile) < 0;
      });
  std::vector<PlanAnnealingState> chosen;
  std::unordered_set<PlanAnnealingState, PlanAnnealingStateHash> taken;
  for (const PlanAnnealingState& state : grid) {
    if (static_cast<int>(chosen.size()) >= limit) break;
    if (state == current || !taken.insert(state).second) continue;
    chosen.push_back(state);
  }
  return chosen;
}

double PlanAnnealingOptimizer::uniform() {
  return std::uniform_real_distribution<double>(0.0, 1.0)(m_generator);
}

std::size_t PlanAnnealingOptimizer::uniform_index(std::size_t count) {
  // count must be at least 1: with 0 the unsigned count - 1 wraps to the largest index.
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_generator);
}

int PlanAnnealingOptimizer::nearby_choice(int value, const std::vector<int>& choices) {
  const int nearest = _nearest_int(value, choices);
  const auto index =
      static_cast<long long>(std::find(choices.begin(), choices.end(), nearest) - choices.begin());
  if (choices.size() == 1) return choices.front();
  const long long step = uniform_index(2) == 0 ? -1 : 1;
  const long long last = static_cast<long long>(choices.size()) - 1;
  long long moved = std::clamp(index + step, 0LL, last);
  // At an end of the list the step is turned round: from 100 in {100, 200, 300} a step of -1 is
  // clamped back to index 0, so the move goes to 200. With two or more choices the result thus
  // differs from the nearest one.
  if (moved == index) moved = std::clamp(index - step, 0LL, last);
  return choices[static_cast<std::size_t>(moved)];
}

PlanAnnealingState PlanAnnealingOptimizer::neighbor(const PlanAnnealingState& state,
                                                    const Choices& choices) {
  enum class 字段 { 参考窗口, 验证点数, 训练下限, 分析策略, 输出数量, 权重方案 };
  std::vector<字段> fields{字段::参考窗口, 字段::验证点数, 字段::训练下限, 字段::分析策略,
                           字段::输出数量};
  if (choices.profiles.size() >= 2) fields.push_back(字段::权重方案);
  PlanAnnealingState out = state;
  switch (fields[uniform_index(fields.size())]) {
    case 字段::参考窗口:
      out.reference_window = nearby_choice(state.reference_window, choices.reference_windows);
      break;
    case 字段::验证点数:
      out.validation_points = nearby_choice(state.validation_points, choices.validation_points);
      break;
    case 字段::训练下限:
      out.training_min = nearby_choice(state.training_min, choices.training_mins);
      break;
    case 字段::分析策略:
      // A plain draw over the list, so it can return the present strategy and leave the candidate
      // equal to state.
      out.analysis_strategy =
          choices.strategies[static_cast<qsizetype>(uniform_index(choices.strategies.size()))];
      break;
    case 字段::输出数量:
      out.output_count = nearby_choice(state.output_count, choices.output_counts);
      break;
    case 字段::权重方案:
      out.formula_weight_profile =
          choices.profiles[static_cast<qsizetype>(uniform_index(choices.profiles.size()))];
      break;
  }
  return out;
}

PlanAnnealingResult PlanAnnealingOptimizer::optimize(const OptimizeArgs& args) {
  Choices choices;
  choices.reference_windows = _clean_int_choices(args.reference_windows);
  choices.validation_points = _clean_int_choices(args.validation_points);
  choices.training_mins = _clean_int_choices(args.training_mins);
  choices.strategies = _clean_text_choices(args.analysis_strategies, pao::默认策略());
  choices.output_counts = _clean_int_choices(args.output_counts);
  const QString own_profile = args.initial_state.formula_weight_profile.isEmpty()
                                  ? pao::正式评分()
                                  : args.initial_state.formula_weight_profile;
  choices.profiles = _clean_text_choices(args.formula_weight_profiles, own_profile);

  PlanAnnealingResult result;
  PlanAnnealingState current_state = normalize_state(args.initial_state, choices);
  PlanAnnealingEvaluation current = args.evaluate(current_state);
  result.best = current;
  result.history.push_back(current);
  double temperature = std::max(0.0001, args.start_temperature);
  // Keeps the warm-up passes from scoring a state twice; the annealing rounds do not consult it
  // and may revisit one.
  std::unordered_set<PlanAnnealingState, PlanAnnealingStateHash> seen{current_state};

  // Moves on strict improvement alone, draws no random number and leaves accepted_count untouched.
  const auto warm = [&](const std::vector<PlanAnnealingState>& states) {
    for (const PlanAnnealingState& state : states) {
      if (!seen.insert(state).second) continue;
      PlanAnnealingEvaluation evaluation = args.evaluate(state);
      result.history.push_back(evaluation);
      if (evaluation.score > result.best.score) result.best = evaluation;
      if (evaluation.score > current.score) {
        current = evaluation;
        current_state = state;
      }
    }
  };
  if (args.warmup_formula_profiles && choices.profiles.size() >= 2) {
    std::vector<PlanAnnealingState> states;
    for (const QString& profile : choices.profiles) {
      if (profile == current_state.formula_weight_profile) continue;
      PlanAnnealingState state = current_state;
      state.formula_weight_profile = profile;
      states.push_back(state);
    }
    warm(states);
  }
  if (args.warmup_grid_limit > 0) {
    // Runs after the profile pass so that the grid is ordered around the state that pass settled
    // on.
    warm(grid_warmup_states(current_state, choices, args.warmup_grid_limit));
  }

  const int rounds = std::max(1, args.iterations);
  const double cooling = std::clamp(args.cooling_rate, 0.5, 0.99);
  for (int round = 0; round < rounds; ++round) {
    const PlanAnnealingState candidate = neighbor(current_state, choices);
    PlanAnnealingEvaluation evaluation = args.evaluate(candidate);
    const double delta = evaluation.score - current.score;
    // A worse candidate passes with probability exp(delta / temperature). With the default
    // settings a loss of 0.1 passes about 63 times in 100 in the first round and practically not
    // at all in round 40, at about 0.0085. uniform() is not called for an equal or better score,
    // so the scores influence the later random sequence.
    const bool accepted =
        delta >= 0.0 || uniform() < std::exp(delta / std::max(temperature, 0.0001));
    if (evaluation.score > result.best.score) result.best = evaluation;
    if (accepted) {
      current = evaluation;
      current_state = candidate;
      ++result.accepted_count;
    }
    // Moved last, because best and current are copied from evaluation above.
    result.history.push_back(std::move(evaluation));
    temperature *= cooling;
  }
  result.iteration_count = rounds;
  return result;
}

// Takes a centre between the frequency's anchor and one derived from the play, then spreads seven
// values around it. The default arguments give a coverage of 0.41, a theory anchor of 254 and a
// centre of 390, hence {180, 280, 340, 390, 460, 550, 900}.
std::vector<int> PlanAnnealingOptimizer::build_scientific_reference_windows(
    const ReferenceWindowArgs& args) {
  const int seconds = args.frequency_seconds;
  const int star = std::clamp(args.star > 0 ? args.star : 1, 1, 5);
  const int dan = std::clamp(args.output_count > 0 ? args.output_count : 1, 1, 10);
  const int target = args.target_recent_records > 0 ? args.target_recent_records : 10000;
  const int available =
      std::max(60, std::min({std::max(0, args.available_records), target, 10000}));

  int lower = 180;
  int upper = 900;
  int anchor = 520;
  if (seconds > 0 && seconds <= 75) {
    std::tie(lower, upper, anchor) = std::make_tuple(180, 720, 320);
  } else if (seconds >= 76 && seconds <= 210) {
    std::tie(lower, upper, anchor) = std::make_tuple(160, 640, 300);
  } else if (seconds >= 211 && seconds <= 360) {
    std::tie(lower, upper, anchor) = std::make_tuple(150, 540, 260);
  }
  // Chance that at least one of star independent digits equals one given digit; coverage is the
  // same for a set of dan digits. One star gives 0.1 and so an expected gap of 10 draws.
  const double single = 1.0 - std::pow(0.9, star);
  const double coverage = 1.0 - std::pow((10.0 - dan) / 10.0, star);
  const double expected_gap = 1.0 / std::max(0.0001, single);
  const double theory_anchor = expected_gap * (64.0 + star * 8.0);
  double adjustment = 0.0;
  // Low coverage lengthens the window and high coverage shortens it. The outer threshold of each
  // side is tested first, since a coverage of 0.75 also meets the 0.52 test.
  if (coverage <= 0.25) {
    adjustment = 90.0;
  } else if (coverage <= 0.4) {
    adjustment = 45.0;
  } else if (coverage >= 0.68) {
    adjustment = -45.0;
  } else if (coverage >= 0.52) {
    adjustment = -20.0;
  }
  const int centre =
      std::clamp(pao::十位取整((anchor + theory_anchor) / 2.0 + adjustment), lower, upper);
  const int raw[] = {lower,  pao::十位取整(centre * 0.72), pao::十位取整(centre * 0.86),
                     centre, pao::十位取整(centre * 1.18), pao::十位取整(centre * 1.4),
                     upper};
  std::set<int> candidates;
  for (int value : raw) {
    // available is applied after lower, so a short history wins over the lower bound: with 100
    // records all seven values become 100 and the set holds one candidate.
    if (value > 0)
      candidates.insert(std::max(60, std::min({available, upper, std::max(lower, value)})));
  }
  if (candidates.empty()) return {std::min(available, centre)};
  return {candidates.begin(), candidates.end()};
}

int PlanAnnealingOptimizer::choose_scientific_reference_window(const ReferenceWindowArgs& args) {
  const std::vector<int> candidates = build_scientific_reference_windows(args);
  // Merged duplicates can shift the middle away from the centre: for 60 seconds, one star and one
  // output the centre is 610, but the three largest values all end at 720, so {180, 440, 520, 610,
  // 720} yields 520.
  return candidates[candidates.size() / 2];
}

// Leaves the play at the argument defaults, five stars and one output, so the frequency alone
// shapes the list.
std::vector<int> PlanAnnealingOptimizer::build_frequency_reference_windows(int frequency_seconds) {
  ReferenceWindowArgs args;
  args.frequency_seconds = frequency_seconds;
  return build_scientific_reference_windows(args);
}
