#include "数据模块/advanced_betting.h"

#include "数据模块/betting_core.h"

#include <algorithm>
#include <unordered_map>

namespace advanced_betting {

namespace advanced_betting_detail {

// Digits of the whole part of |value|, at least 1.
std::int64_t integer_digits(const Decimal& value) {
  if (value.is_zero()) return 1;
  return std::max<std::int64_t>(1, value.adjusted() + 1);
}

std::int64_t decimal_digits(std::int64_t value) {
  std::int64_t digits = 1;
  for (value = std::max<std::int64_t>(value, 0); value >= 10; value /= 10) ++digits;
  return digits;
}

AdvancedRules build_rules(int count, int exponent_divisor, bool step_back) {
  const int n = std::max(1, count);
  AdvancedRules rules;
  rules.reserve(static_cast<std::size_t>(n));
  // The multiples are 2^k with k rising: each doubles the one before, exact
  // (a context wide enough for its digits), instead of every 2^k anew. The
  // sum is made straight into the new rule, so a long multiple's digits are
  // allocated once, where they stay. Two contexts: the default precision for
  // the short multiples (their sums stay on the native road) and one that
  // fits the longest.
  int exponent = 0;
  DecimalContext narrow;
  DecimalContext wide(std::max<std::int64_t>(DecimalContext::kDefaultPrecision,
                                             (n - 1) / exponent_divisor / 3 + 10));
  for (int i = 1; i <= n; ++i) {
    const int wanted = (i - 1) / exponent_divisor;
    AdvancedBettingRule& rule = rules.emplace_back();
    rule.round_no = i;
    rule.hit_jump = step_back ? std::max(1, i - 1) : 1;
    rule.miss_jump = i == n ? 1 : i + 1;
    if (i == 1) {
      rule.multiplier = Decimal(1);
    } else if (exponent == wanted) {
      rule.multiplier = rules[static_cast<std::size_t>(i - 2)].multiplier;
    } else {
      // the exponent rises by one at most from rule to rule; the rules are
      // reserved, so the one before stays where it is
      const Decimal& before = rules[static_cast<std::size_t>(i - 2)].multiplier;
      ++exponent;
      (exponent / 3 + 10 <= DecimalContext::kDefaultPrecision ? narrow : wide)
          .add(rule.multiplier, before, before);
    }
  }
  return rules;
}

bool amounts_usable(const Decimal& base_cost, const Decimal& bonus) {
  return base_cost > Decimal(0) && bonus > Decimal(0);
}

const AdvancedBettingRule& rule_of(const AdvancedRules& rules, int round_no) {
  return rules[static_cast<std::size_t>(round_no - 1)];
}

// One state of the graph walk: a rule, the worst loss (minus the profit)
// that reaches it and the last node of the outcomes that led there. A miss
// after a loss adds the stake to it, which is the capital the round ties
// up, so the two are one sum.
struct State {
  int round_no = 1;
  Decimal loss;
  std::int64_t path_node = -1;
};

// The outcomes of every kept state share their prefixes: a node holds one
// outcome and its parent.
struct PathNode {
  std::int64_t parent = -1;
  bool hit = false;
};

QStringList path_of(const std::vector<PathNode>& nodes, std::int64_t node) {
  // walked from the end, written from the start
  std::vector<bool> hits;
  for (; node >= 0; node = nodes[static_cast<std::size_t>(node)].parent) {
    hits.push_back(nodes[static_cast<std::size_t>(node)].hit);
  }
  QStringList path;
  path.reserve(static_cast<qsizetype>(hits.size()));
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) path.append(*it ? HIT_MARK : MISS_MARK);
  return path;
}

bool find_cycle(const AdvancedRules& rules, int round_no, std::vector<int>& marks, int& found) {
  const auto index = static_cast<std::size_t>(round_no - 1);
  if (marks[index] == 1) {
    found = round_no;
    return true;
  }
  if (marks[index] == 2) return false;
  marks[index] = 1;
  const auto& rule = rules[index];
  const auto in_table = [&](int jump) {
    return jump >= 1 && jump <= static_cast<int>(rules.size());
  };
  if (in_table(rule.miss_jump) && find_cycle(rules, rule.miss_jump, marks, found)) return true;
  if (rule.hit_jump > 1 && in_table(rule.hit_jump) &&
      find_cycle(rules, rule.hit_jump, marks, found)) {
    return true;
  }
  marks[index] = 2;
  return false;
}

}  // namespace advanced_betting_detail

QString stop_code_text(AdvancedStop stop) {
  return stop == AdvancedStop::max_capital ? QStringLiteral("max_capital") : QString();
}

AdvancedRules build_classic_rules(int count) {
  return advanced_betting_detail::build_rules(count, 1, false);
}

AdvancedRules build_step_back_rules(int count) {
  return advanced_betting_detail::build_rules(count, 1, true);
}

AdvancedRules build_flat_step_rules(int count) {
  return advanced_betting_detail::build_rules(count, 2, false);
}

QStringList validate_rules(const AdvancedRules& rules) {
  if (rules.empty()) return {QStringLiteral("至少需要保留 1 局规则。")};
  QStringList errors;
  const int n = static_cast<int>(rules.size());
  for (int i = 0; i < n; ++i) {
    if (rules[static_cast<std::size_t>(i)].round_no != i + 1) {
      errors << QStringLiteral("局号必须从 1 开始连续排列。");
      break;
    }
  }
  for (const auto& rule : rules) {
    if (rule.multiplier.is_negative() && !rule.multiplier.is_zero()) {
      errors << QStringLiteral("第 %1 局倍数不能小于 0；0 表示观望不下注。").arg(rule.round_no);
    }
    if (rule.hit_jump < 1 || rule.hit_jump > n) {
      errors << QStringLiteral("第 %1 局中后跳转超出规则范围。").arg(rule.round_no);
    }
    if (rule.miss_jump < 1 || rule.miss_jump > n) {
      errors << QStringLiteral("第 %1 局挂后跳转超出规则范围。").arg(rule.round_no);
    }
  }
  return errors;
}

std::int64_t working_precision(const AdvancedRules& rules, const Decimal& base_cost,
                               const Decimal& single_bonus, int max_steps) {
  using namespace advanced_betting_detail;
  // The digits grow with the size: those of the largest multiple alone,
  // counted once (a negative one, refused elsewhere, is copied to compare).
  const Decimal* largest = nullptr;
  std::optional<Decimal> largest_magnitude;
  for (const auto& rule : rules) {
    const Decimal& m = rule.multiplier;
    if (m.is_negative()) {
      if (!largest_magnitude || m.abs() > *largest_magnitude) largest_magnitude = m.abs();
    } else if (largest == nullptr || m > *largest) {
      largest = &m;
    }
  }
  std::int64_t multiple_digits = 1;
  if (largest != nullptr) multiple_digits = integer_digits(*largest);
  if (largest_magnitude) {
    multiple_digits = std::max(multiple_digits, integer_digits(*largest_magnitude));
  }
  std::int64_t input_digits = 1;
  for (const Decimal* value : {&base_cost, &single_bonus}) {
    input_digits = std::max({input_digits, value->digits(), integer_digits(*value)});
  }
  return std::max<std::int64_t>(
      28, multiple_digits + input_digits + decimal_digits(std::max(1, max_steps)) + 12);
}

AdvancedSimulationResult simulate_advanced_betting(const AdvancedRequest& request) {
  using namespace advanced_betting_detail;
  AdvancedSimulationResult result;
  result.errors = validate_rules(request.rules);
  if (!result.errors.isEmpty()) return result;
  if (request.base_cost <= Decimal(0)) {
    result.errors << QStringLiteral("单倍投入必须大于 0。");
    return result;
  }
  if (request.single_bonus <= Decimal(0)) {
    result.errors << QStringLiteral("命中返奖必须大于 0。");
    return result;
  }
  const int steps = std::max(1, request.max_steps);
  DecimalContext context(
      working_precision(request.rules, request.base_cost, request.single_bonus, steps));
  const bool hit_path = request.path_mode == PathMode::hit;
  std::vector<int> first_step(request.rules.size(), 0);
  Decimal profit(0);
  Decimal invest(0);
  int round_no = 1;
  for (int step = 1; step <= steps; ++step) {
    const auto& rule = rule_of(request.rules, round_no);
    int& first = first_step[static_cast<std::size_t>(round_no - 1)];
    if (first == 0) first = step;
    const Decimal stake = context.quantize(context.multiply(request.base_cost, rule.multiplier),
                                           betting_core::MILLI());
    const Decimal capital = context.add(std::max(Decimal(0), -profit), stake);
    if (request.max_capital && capital > *request.max_capital) {
      result.stop_code = AdvancedStop::max_capital;
      result.stop_round = round_no;
      result.stop_capital = capital;
      return result;
    }
    AdvancedSimulationRow row;
    row.step = step;
    row.round_no = round_no;
    row.multiplier = rule.multiplier;
    row.current_stake = stake;
    invest = context.add(invest, stake);
    row.cumulative_invest = invest;
    row.capital_needed = capital;
    row.payout = context.quantize(context.multiply(request.single_bonus, rule.multiplier),
                                  betting_core::MICRO());
    row.hit_profit = context.subtract(context.add(profit, row.payout), stake);
    row.miss_profit = context.subtract(profit, stake);
    row.hit_jump = rule.hit_jump;
    row.miss_jump = rule.miss_jump;
    row.note = hit_path ? HIT_PATH_NOTE : MISS_PATH_NOTE;
    result.peak_capital = std::max(result.peak_capital, capital);
    result.highest_multiplier = std::max(result.highest_multiplier, rule.multiplier);
    profit = hit_path ? row.hit_profit : row.miss_profit;
    const int next_round = hit_path ? rule.hit_jump : rule.miss_jump;
    result.rows.push_back(std::move(row));
    if (first_step[static_cast<std::size_t>(next_round - 1)] != 0 && !result.cycle_detected) {
      result.cycle_detected = true;
      result.cycle_round = next_round;
      result.warnings << QStringLiteral("路径在第 %1 步将回到第 %2 局，后续会循环。")
                             .arg(step + 1)
                             .arg(next_round);
    }
    round_no = next_round;
  }
  if (result.cycle_detected) result.warnings << QStringLiteral("已按当前规则局数截断循环路径。");
  return result;
}

AdvancedGraphAnalysis analyze_advanced_betting_graph(const AdvancedRequest& request) {
  using namespace advanced_betting_detail;
  AdvancedGraphAnalysis analysis;
  if (!validate_rules(request.rules).isEmpty() ||
      !amounts_usable(request.base_cost, request.single_bonus)) {
    return analysis;
  }
  const int steps = std::max(1, request.max_steps);
  DecimalContext context(
      working_precision(request.rules, request.base_cost, request.single_bonus, steps));
  // Hits back to rule 1 are not followed, so without a rule that hits
  // elsewhere every step keeps one state.
  const bool branching =
      std::any_of(request.rules.begin(), request.rules.end(),
                  [](const AdvancedBettingRule& rule) { return rule.hit_jump > 1; });
  // one node per kept state: at most one per rule and step, reserved up to a
  // bound so that the search does not grow it page by page
  std::vector<PathNode> nodes;
  nodes.reserve(static_cast<std::size_t>(
      branching
          ? std::min<std::int64_t>(static_cast<std::int64_t>(request.rules.size()) * steps, 1 << 20)
          : steps));
  std::int64_t worst_node = -1;
  Decimal peak(0);
  std::vector<State> states{State{1, Decimal(0), -1}};
  std::vector<State> next;
  // per rule its place in `next`, -1 while unreached in this step
  std::vector<int> slot(request.rules.size(), -1);
  std::vector<bool> seen(request.rules.size(), false);
  bool stopped = false;
  // the highest multiple so far, copied out once the search is done
  const Decimal* highest = &analysis.highest_multiplier;
  // What a round costs and what a hit in it adds depend on the rule alone;
  // the sums are exact at this precision, so they are made once per rule. A
  // hit back to rule 1 ends the cycle and is never followed, so its gain is
  // never read (the classic table's rules all jump there).
  std::vector<Decimal> stakes;
  std::vector<Decimal> hit_gains(branching ? request.rules.size() : 0);
  stakes.reserve(request.rules.size());
  for (std::size_t i = 0; i < request.rules.size(); ++i) {
    const auto& rule = request.rules[i];
    stakes.push_back(context.multiply(request.base_cost, rule.multiplier));
    if (rule.hit_jump > 1) {
      hit_gains[i] =
          context.subtract(context.multiply(request.single_bonus, rule.multiplier), stakes.back());
    }
  }
  // The states of a step and of the next keep their values' storage from
  // step to step, and the sums are made into scratch values: the search
  // allocates nothing once its numbers have their length.
  std::size_t state_count = 1;
  std::size_t next_count = 0;
  Decimal capital_scratch;
  Decimal candidate;
  for (int step = 1; step <= steps && state_count > 0; ++step) {
    next_count = 0;
    // `candidate` holds the loss that arrives at `target`
    const auto arrive = [&](int target, std::int64_t parent, bool hit) {
      int& place = slot[static_cast<std::size_t>(target - 1)];
      if (place >= 0 && !(next[static_cast<std::size_t>(place)].loss < candidate)) return;
      if (place < 0) {
        nodes.push_back({parent, hit});
        place = static_cast<int>(next_count);
        if (next_count == next.size()) next.emplace_back();
        State& added = next[next_count++];
        added.round_no = target;
        swap(added.loss, candidate);
        added.path_node = static_cast<std::int64_t>(nodes.size()) - 1;
      } else {
        // the larger loss replaces it, the order of first arrival stays; no
        // state has grown from the replaced node yet, so it is reused
        auto& kept = next[static_cast<std::size_t>(place)];
        swap(kept.loss, candidate);
        nodes[static_cast<std::size_t>(kept.path_node)] = {parent, hit};
      }
    };
    for (std::size_t i = 0; i < state_count; ++i) {
      const State& state = states[i];
      ++analysis.analyzed_states;
      const auto index = static_cast<std::size_t>(state.round_no - 1);
      const auto& rule = rule_of(request.rules, state.round_no);
      const Decimal& stake = stakes[index];
      const Decimal* capital = &stake;
      const bool in_loss = !state.loss.is_negative() && !state.loss.is_zero();
      if (in_loss) {
        context.add(capital_scratch, stake, state.loss);
        capital = &capital_scratch;
      }
      if (*capital > peak) {
        peak = *capital;
        worst_node = state.path_node;
      }
      // the highest only grows, so a rule seen before cannot raise it
      if (!seen[index]) {
        seen[index] = true;
        if (*highest < rule.multiplier) highest = &rule.multiplier;
      }
      if (request.max_capital && !stopped && *capital > *request.max_capital) {
        stopped = true;
        analysis.first_capital_stop_step = step;
        analysis.first_capital_stop_round = state.round_no;
        analysis.first_capital_stop = context.quantize(*capital, betting_core::MILLI());
      }
      if (rule.hit_jump > 1) {
        context.subtract(candidate, state.loss, hit_gains[index]);
        arrive(rule.hit_jump, state.path_node, true);
      }
      if (in_loss) {
        swap(candidate, capital_scratch);
      } else {
        context.add(candidate, stake, state.loss);
      }
      arrive(rule.miss_jump, state.path_node, false);
    }
    // only the rules reached in this step have a place to forget
    for (std::size_t i = 0; i < next_count; ++i) {
      slot[static_cast<std::size_t>(next[i].round_no - 1)] = -1;
    }
    std::swap(states, next);
    state_count = next_count;
  }
  analysis.highest_multiplier = *highest;
  analysis.peak_capital = context.quantize(peak, betting_core::MILLI());
  // never exceeded (or no cap): a zero at the same quantum, "0.000"
  if (!stopped) analysis.first_capital_stop = context.quantize(Decimal(0), betting_core::MILLI());
  analysis.worst_path = path_of(nodes, worst_node);
  const auto [found, round_no] = detect_reachable_advanced_cycle(request.rules);
  analysis.cycle_detected = found;
  analysis.cycle_round = round_no;
  return analysis;
}

std::pair<bool, int> detect_reachable_advanced_cycle(const AdvancedRules& rules) {
  if (rules.empty()) return {false, 0};
  std::vector<int> marks(rules.size(), 0);
  int found = 0;
  if (advanced_betting_detail::find_cycle(rules, 1, marks, found)) return {true, found};
  return {false, 0};
}

}  // namespace advanced_betting
