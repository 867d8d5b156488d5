#include "数据模块/plan_annealing_optimizer.h"

#include <gtest/gtest.h>

#include <map>

namespace plan_annealing_optimizer_test {

using Args = PlanAnnealingOptimizer::ReferenceWindowArgs;

struct 窗口用例 {
  int frequency;
  int star;
  int dan;
  int available;
  std::vector<int> candidates;
  int chosen;
};

TEST(退火参考窗口, 候选与中位选择) {
  const std::vector<窗口用例> cases{
      {60, 5, 1, 10000, {180, 210, 250, 290, 340, 410, 720}, 290},
      {0, 5, 1, 10000, {180, 280, 340, 390, 460, 550, 900}, 390},
      {300, 5, 1, 10000, {150, 190, 220, 260, 310, 360, 540}, 260},
      {60, 5, 1, 200, {180, 200}, 200},
      {60, 1, 1, 10000, {180, 440, 520, 610, 720}, 520},
  };
  for (const auto& c : cases) {
    Args args{c.frequency, c.star, c.dan, c.available, 10000};
    EXPECT_EQ(PlanAnnealingOptimizer::build_scientific_reference_windows(args), c.candidates)
        << c.frequency << "s star " << c.star << " rows " << c.available;
    EXPECT_EQ(PlanAnnealingOptimizer::choose_scientific_reference_window(args), c.chosen);
  }
  EXPECT_EQ(PlanAnnealingOptimizer::build_frequency_reference_windows(60),
            (std::vector<int>{180, 210, 250, 290, 340, 410, 720}));
}

TEST(退火选择列表, 清理与最近值) {
  EXPECT_EQ(PlanAnnealingOptimizer::_clean_int_choices({}), std::vector<int>{1});
  EXPECT_EQ(PlanAnnealingOptimizer::_clean_int_choices({0, -3}), std::vector<int>{1});
  EXPECT_EQ(PlanAnnealingOptimizer::_clean_int_choices({200, 100, 200, 0}),
            (std::vector<int>{100, 200}));
  EXPECT_EQ(PlanAnnealingOptimizer::_clean_text_choices({"", ""}, "多窗均衡"),
            QStringList{"多窗均衡"});
  EXPECT_EQ(PlanAnnealingOptimizer::_nearest_int(150, {100, 200}), 100);
  EXPECT_EQ(PlanAnnealingOptimizer::_nearest_int(151, {100, 200}), 200);
}

// Scores chosen per state so that the walk is fully determined by the seed.
double 评分(const PlanAnnealingState& s) {
  return -std::abs(s.reference_window - 300) / 100.0 - std::abs(s.output_count - 3) * 0.5 +
         (s.analysis_strategy == u"长期稳态" ? 0.2 : 0.0) +
         (s.formula_weight_profile == u"稳态控挂" ? 0.1 : 0.0);
}

PlanAnnealingOptimizer::OptimizeArgs 参数(int* calls = nullptr) {
  PlanAnnealingOptimizer::OptimizeArgs args;
  args.initial_state = {150, 120, 60, "多窗均衡", 1, "正式评分", 0};
  args.reference_windows = {100, 200, 300, 400};
  args.validation_points = {120};
  args.training_mins = {60};
  args.analysis_strategies = {"多窗均衡", "长期稳态"};
  args.output_counts = {1, 2, 3, 4};
  args.evaluate = [calls](const PlanAnnealingState& state) {
    if (calls) ++*calls;
    PlanAnnealingEvaluation e;
    e.state = state;
    e.score = 评分(state);
    return e;
  };
  return args;
}

std::vector<PlanAnnealingState> 轨迹(const PlanAnnealingResult& result) {
  std::vector<PlanAnnealingState> states;
  for (const auto& e : result.history) states.push_back(e.state);
  return states;
}

TEST(退火优化, 同一种子重复同一轨迹) {
  const auto first = PlanAnnealingOptimizer(7).optimize(参数());
  const auto again = PlanAnnealingOptimizer(7).optimize(参数());
  EXPECT_EQ(轨迹(first), 轨迹(again));
  EXPECT_EQ(first.accepted_count, again.accepted_count);
  EXPECT_EQ(first.history.size(), 41U);
  EXPECT_EQ(first.iteration_count, 40);
  // The start is normalised: 150 lies between 100 and 200 and takes the smaller.
  EXPECT_EQ(first.history.front().state.reference_window, 100);
  // A second run on the same optimiser continues the generator.
  PlanAnnealingOptimizer optimizer(7);
  optimizer.optimize(参数());
  EXPECT_NE(轨迹(optimizer.optimize(参数())), 轨迹(first));
  // The search finds the peak of this landscape.
  EXPECT_EQ(first.best.state.reference_window, 300);
  EXPECT_EQ(first.best.state.output_count, 3);
}

TEST(退火优化, 零轮也跑一轮且邻居只走相邻选择) {
  auto args = 参数();
  args.iterations = 0;
  const auto result = PlanAnnealingOptimizer().optimize(args);
  EXPECT_EQ(result.iteration_count, 1);
  ASSERT_EQ(result.history.size(), 2U);
  const auto& start = result.history[0].state;
  const auto& next = result.history[1].state;
  // Exactly one field moved; an integer field at its first choice can only
  // move to the second.
  int moved = 0;
  moved += start.reference_window != next.reference_window;
  moved += start.output_count != next.output_count;
  moved += start.analysis_strategy != next.analysis_strategy;
  EXPECT_LE(moved, 1);
  if (start.reference_window != next.reference_window) {
    EXPECT_EQ(next.reference_window, 200);
  }
  if (start.output_count != next.output_count) {
    EXPECT_EQ(next.output_count, 2);
  }
}

TEST(退火优化, 同分总被接受但不替换更早的最佳) {
  auto args = 参数();
  args.evaluate = [](const PlanAnnealingState& state) {
    PlanAnnealingEvaluation e;
    e.state = state;
    e.score = 1.0;
    return e;
  };
  args.iterations = 25;
  const auto result = PlanAnnealingOptimizer(3).optimize(args);
  EXPECT_EQ(result.accepted_count, 25);
  EXPECT_EQ(result.best.state, result.history.front().state);
}

TEST(退火优化, 权重方案预热) {
  int calls = 0;
  auto args = 参数(&calls);
  args.warmup_formula_profiles = true;
  args.formula_weight_profiles = {"正式评分"};
  args.iterations = 1;
  PlanAnnealingOptimizer().optimize(args);
  EXPECT_EQ(calls, 2);  // one profile: nothing to warm up, and it never moves

  calls = 0;
  args.formula_weight_profiles = {"正式评分", "稳态控挂", "反热控尾"};
  const auto result = PlanAnnealingOptimizer().optimize(args);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(result.history[1].state.formula_weight_profile, u"稳态控挂");
  EXPECT_EQ(result.history[2].state.formula_weight_profile, u"反热控尾");
}

TEST(退火优化, 网格预热按距离取最近的状态) {
  auto args = 参数();
  args.initial_state.reference_window = 200;
  args.initial_state.output_count = 3;
  args.warmup_grid_limit = 3;
  args.iterations = 1;
  const auto result = PlanAnnealingOptimizer().optimize(args);
  ASSERT_GE(result.history.size(), 4U);
  // Same window first: the other strategy, then the other output counts
  // ascending.
  EXPECT_EQ(result.history[1].state.reference_window, 200);
  EXPECT_EQ(result.history[1].state.analysis_strategy, u"多窗均衡");
  EXPECT_EQ(result.history[1].state.output_count, 1);
  EXPECT_EQ(result.history[2].state.output_count, 2);
  EXPECT_EQ(result.history[3].state.output_count, 4);
}

TEST(退火优化, 温度与降温率的界限) {
  // From the peak every move is worse or equal. With the temperature floored
  // at 0.0001 only the equal ones (a field with one choice, the same
  // strategy drawn again) are accepted.
  auto args = 参数();
  args.initial_state = {300, 120, 60, "长期稳态", 3, "正式评分", 0};
  const auto equal_moves = [](const PlanAnnealingResult& result) {
    int count = 0;
    for (std::size_t i = 1; i < result.history.size(); ++i) {
      count += result.history[i].score >= result.history.front().score;
    }
    return count;
  };
  args.start_temperature = 0.0;
  args.cooling_rate = 0.3;
  const auto cold = PlanAnnealingOptimizer(5).optimize(args);
  EXPECT_EQ(cold.accepted_count, equal_moves(cold));
  // A hot start that barely cools (1.2 acts as 0.99) also takes worse moves.
  args.start_temperature = 50.0;
  args.cooling_rate = 1.2;
  const auto hot = PlanAnnealingOptimizer(5).optimize(args);
  EXPECT_GT(hot.accepted_count, equal_moves(hot));
}

}  // namespace plan_annealing_optimizer_test
