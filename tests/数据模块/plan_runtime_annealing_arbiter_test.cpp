/*
 * Exercises a shadow selection that runs beside the formal candidate choice and reports on it
 * without altering it. The first group of tests goes through the scoring engine with synthetic
 * draws and checks the candidate limits, the time budget and the unchanged formal result. The
 * second group calls the arbiter directly: it derives a state from the hit history, then judges
 * hand-made profile reviews against the current figures. Tests that depend on time install a test
 * clock, which has to be alive while the selection runs.
 */
#include "数据模块/plan_runtime_annealing_arbiter.h"

#include "common/时钟工具.h"
#include "数据模块/plan_candidate_scoring.h"

#include <gtest/gtest.h>

namespace plan_runtime_annealing_arbiter_test {

using Arbiter = PlanRuntimeAnnealingArbiter;

// Each label i is hit with its own period, so the profiles have something
// to rank.
PeriodHitSets 周期开奖(int total, const QStringList& labels) {
  // Entry d holds the labels hit in draw d. Label 0 has modulus 3 and is hit at d = 0, 3, 6; label
  // 1 has modulus 4 and is hit at d = 3, 7, 11, since 3 * 7 + 3 = 24 divides by 4. The result is
  // fixed, so two runs over the same arguments can be compared.
  PeriodHitSets sets(static_cast<std::size_t>(total));
  for (int d = 0; d < total; ++d) {
    for (qsizetype i = 0; i < labels.size(); ++i) {
      if ((d * 7 + static_cast<int>(i) * 3) % (3 + static_cast<int>(i)) == 0)
        sets[static_cast<std::size_t>(d)].insert(labels[i]);
    }
  }
  return sets;
}

PlanCandidateSelectArgs 参数(int candidates, int draws) {
  PlanCandidateSelectArgs args;
  for (int i = 0; i < candidates; ++i)
    args.candidates.append(QStringLiteral("L%1").arg(i, 2, 10, QChar(u'0')));
  // The draws are built from the candidate labels, so the list must be filled first.
  args.period_hit_sets = 周期开奖(draws, args.candidates);
  for (const QString& label : args.candidates) args.theoretical_probabilities.insert(label, 0.15);
  args.output_count = 1;
  args.candidate_type = QStringLiteral("和值");
  args.star = 2;
  return args;
}

// A review that is good by default: 0.3 lies above its baseline of 0.25, on 50 samples. Tests
// spoil single fields to reach one verdict at a time.
RuntimeAnnealingProfileReview 复核(const QString& name, const QStringList& selected) {
  RuntimeAnnealingProfileReview r;
  r.profile_name = name;
  r.selected_labels = selected;
  r.ranked_labels = selected;
  r.samples = 50;
  r.hit_rate = 0.3;
  r.baseline_rate = 0.25;
  r.wilson_lower_bound = 0.24;
  r.recent_hit_rate = 0.3;
  r.max_miss_streak = 5;
  return r;
}

// The shadow as the selection runs it beside the formal choice.
PlanCandidateSelection 带影子选号(PlanCandidateSelectArgs args, int time_budget_ms) {
  // The arguments arrive by value, so switching the shadow on here leaves the caller's copy as it
  // was and lets one set serve several runs.
  args.enable_runtime_annealing_shadow = true;
  args.runtime_annealing_time_budget_ms = time_budget_ms;
  return PlanCandidateScoringEngine().select(args);
}

TEST(运行态退火影子, 候选数不在三到二十时不运行) {
  // 2 and 21 sit just outside the accepted range. The formal selection still has to succeed, and
  // the shadow then repeats its labels, reports no change and carries no review.
  for (const int count : {2, 21}) {
    const auto selection = 带影子选号(参数(count, 300), 220);
    ASSERT_TRUE(selection.runtime_annealing_shadow) << count;
    const auto& shadow = *selection.runtime_annealing_shadow;
    ASSERT_FALSE(selection.selected_labels.isEmpty());
    EXPECT_EQ(shadow.noninferiority_status, u"未运行") << count;
    EXPECT_TRUE(shadow.tried_profiles.isEmpty());
    EXPECT_FALSE(shadow.timed_out);
    EXPECT_EQ(shadow.annealed_selected_labels, selection.selected_labels);
    EXPECT_FALSE(shadow.changed);
    EXPECT_FALSE(shadow.best_review);
    EXPECT_EQ(shadow.mode, u"影子");
  }
}

TEST(运行态退火影子, 预算夹在六十到三百毫秒) {
  const auto args = 参数(5, 60);
  // Zero is not clamped to the lower bound of 60 but gives 220. Other requests are clamped: 30
  // rises to 60, 1000 falls to 300, and 150 passes through.
  for (const auto& [asked, used] :
       std::vector<std::pair<int, int>>{{0, 220}, {30, 60}, {1000, 300}, {150, 150}}) {
    const auto selection = 带影子选号(args, asked);
    ASSERT_TRUE(selection.runtime_annealing_shadow) << asked;
    EXPECT_EQ(selection.runtime_annealing_shadow->time_budget_ms, used);
  }
}

// The clock is read before each profile: with 100 ms passing per read the
// third profile never starts under a 220 ms budget.
TEST(运行态退火影子, 时钟在每个画像前读取) {
  // The clock counts in seconds and moves only when read, so the outcome depends on the number of
  // reads and not on the speed of the machine.
  double now = 0.0;
  const 时钟::测试单调时钟 clock([&] { return now += 0.1; });
  const auto args = 参数(6, 300);
  const auto selection = 带影子选号(args, 220);
  ASSERT_TRUE(selection.runtime_annealing_shadow);
  const auto& shadow = *selection.runtime_annealing_shadow;
  // With the start read at 0.1 s, the checks before the profiles see 100, 200 and 300 ms. The
  // third exceeds 220, so two profiles have run; one closing read gives the 400 ms expected below.
  EXPECT_EQ(shadow.tried_profiles, (QStringList{"稳态控挂", "反热控尾"}));
  EXPECT_TRUE(shadow.timed_out);
  EXPECT_GE(shadow.elapsed_ms, 220.0);
  EXPECT_EQ(shadow.to_dict().value("elapsed_ms", 0.0), 400.0);

  // Both clocks share this counter, so it is reset before the second one takes over. At 300 ms per
  // read the check before the first profile is already past 220 ms, and nothing is tried.
  now = 0.0;
  const 时钟::测试单调时钟 slow([&] { return now += 0.3; });
  const auto slow_selection = 带影子选号(args, 220);
  ASSERT_TRUE(slow_selection.runtime_annealing_shadow);
  const auto& none = *slow_selection.runtime_annealing_shadow;
  EXPECT_TRUE(none.tried_profiles.isEmpty());
  EXPECT_TRUE(none.timed_out);
  EXPECT_EQ(none.noninferiority_status, u"未运行");
}

TEST(运行态退火影子, 正式选号保持不变) {
  // A clock that stands still keeps the elapsed time at zero, so the budget cannot run out and the
  // full profile list is tried on a slow machine too.
  const 时钟::测试单调时钟 frozen([] { return 5.0; });
  auto args = 参数(8, 300);
  PlanCandidateScoringEngine engine;
  // The shadow is still off for this run, which makes it the reference for the comparisons and
  // explains why it carries no shadow result.
  const auto formal = engine.select(args);
  args.enable_runtime_annealing_shadow = true;
  const auto with_shadow = PlanCandidateScoringEngine().select(args);
  EXPECT_EQ(with_shadow.selected_labels, formal.selected_labels);
  EXPECT_EQ(with_shadow.quality_score, formal.quality_score);
  EXPECT_EQ(with_shadow.explanation, formal.explanation);
  ASSERT_TRUE(with_shadow.runtime_annealing_shadow);
  const auto& shadow = *with_shadow.runtime_annealing_shadow;
  EXPECT_EQ(shadow.tried_profiles, runtime_annealing_profiles());
  EXPECT_FALSE(shadow.timed_out);
  EXPECT_EQ(shadow.formula_selected_labels, formal.selected_labels);
  ASSERT_TRUE(shadow.best_review);
  EXPECT_EQ(shadow.best_review->samples, 50);
  EXPECT_EQ(shadow.current_samples, formal.validation_samples);
  EXPECT_FALSE(formal.runtime_annealing_shadow);
  const auto dict = shadow.to_dict();
  // Key order is part of the expected output, so the keys are collected as they are iterated and
  // checked by position from both ends.
  std::vector<std::string> keys;
  for (const auto& item : dict.items()) keys.push_back(item.key());
  EXPECT_EQ(keys.front(), "report_type");
  EXPECT_EQ(keys[keys.size() - 3], "tried_profiles");
  EXPECT_EQ(keys[keys.size() - 2], "state_context");
  EXPECT_EQ(keys.back(), "best_review");
  EXPECT_EQ(dict["not_profile_reason"],
            "运行态轻量退火只做本次候选排序影子复核，不写正式画像，不供页面画像读取。");
}

TEST(运行态退火仲裁, 长连挂后恢复命中进入冷却期) {
  // Baseline 0.2: miss limit 16, watch line 10; 12 misses, then a hit.
  PeriodHitSets history;
  // A is hit at i = 0, 3, up to 27. Draws 28 and 29 already miss, so together with the 12 below
  // the streak is 14 draws: past the watch line of 10, still under the limit of 16.
  for (int i = 0; i < 30; ++i)
    history.push_back(i % 3 == 0 ? QSet<QString>{"A"} : QSet<QString>{"B"});
  for (int i = 0; i < 12; ++i) history.push_back({"B"});
  history.push_back({"A"});
  const Arbiter arbiter;
  const auto context = arbiter.build_state_context({"A"}, history, {"A", "B"}, 0.2, 60, 0.18);
  EXPECT_EQ(context.state, RuntimeAnnealingState::Cooldown);
  EXPECT_EQ(context.switch_cooldown_periods, 3);
  EXPECT_EQ(context.miss_limit, 16);
  EXPECT_EQ(context.preferred_profiles, QStringList{"稳态控挂"});
  EXPECT_EQ(context.reason, u"刚从长连挂恢复，冷却3期内只记录退火影子，避免来回切换。");
  EXPECT_EQ(context.to_dict()["state_code"], "cooldown");
  // Cooldown needs the latest draw to be the recovering hit. One further miss ends it and the
  // cooldown length drops to 0.
  history.push_back({"B"});
  const auto later = arbiter.build_state_context({"A"}, history, {"A", "B"}, 0.2, 60, 0.18);
  EXPECT_NE(later.state, RuntimeAnnealingState::Cooldown);
  EXPECT_EQ(later.switch_cooldown_periods, 0);
}

TEST(运行态退火仲裁, 状态判定) {
  const Arbiter arbiter;
  PeriodHitSets pressure;
  // A falls on odd i, so draw 19 is a hit and the ten misses appended next form a tail of exactly
  // 10, the lowest streak that meets the watch line.
  for (int i = 0; i < 20; ++i) pressure.push_back(i % 2 ? QSet<QString>{"A"} : QSet<QString>{"B"});
  for (int i = 0; i < 10; ++i) pressure.push_back({"B"});
  const auto miss = arbiter.build_state_context({"A"}, pressure, {"A", "B"}, 0.2, 60, 0.18);
  EXPECT_EQ(miss.state, RuntimeAnnealingState::MissPressure);
  EXPECT_EQ(miss.selected_tail_miss_streak, 10);
  EXPECT_EQ(miss.reason, u"当前尾部连挂10期，达到观察线10期，优先观察控挂权重。");

  PeriodHitSets hot;
  for (int i = 0; i < 30; ++i) hot.push_back(i % 2 ? QSet<QString>{"A"} : QSet<QString>{"B"});
  // Draw 29 is a hit as well, so the history ends on two hits in a row, with 16 hits in 31 draws,
  // about 0.52 against the 0.2 passed in.
  hot.push_back({"A"});
  const auto overheat = arbiter.build_state_context({"A"}, hot, {"A", "B"}, 0.2, 60, 0.18);
  EXPECT_EQ(overheat.state, RuntimeAnnealingState::Overheat);
  EXPECT_TRUE(overheat.latest_hit);

  // The same draws that counted as overheated become a weak signal once the last three arguments
  // change, so the state does not follow from the history alone.
  const auto weak = arbiter.build_state_context({"A"}, hot, {"A", "B"}, 0.5, 39, 0.45);
  EXPECT_EQ(weak.state, RuntimeAnnealingState::WeakSignal);

  // Choosing without reviews or a context still returns a usable context, marked unknown, so
  // callers can read its state and reason.
  EXPECT_EQ(arbiter.choose({}).state_context->state, RuntimeAnnealingState::Unknown);
  EXPECT_EQ(arbiter.choose({}).state_context->reason, u"未提供状态上下文。");
}

TEST(运行态退火仲裁, 画像偏置) {
  EXPECT_DOUBLE_EQ(Arbiter::_state_profile_bias(RuntimeAnnealingState::Drift, "近期轻响应", true),
                   0.045 + 0.012);
  // In the normal state the flag costs this profile 0.035, which turns its bias of 0.025 into
  // -0.010. In the unknown state below, the bias stays 0 even with the flag set.
  EXPECT_DOUBLE_EQ(Arbiter::_state_profile_bias(RuntimeAnnealingState::Normal, "稳态控挂", true),
                   0.025 - 0.035);
  EXPECT_DOUBLE_EQ(Arbiter::_state_profile_bias(RuntimeAnnealingState::Normal, "稳态控挂", false),
                   0.025);
  EXPECT_DOUBLE_EQ(Arbiter::_state_profile_bias(RuntimeAnnealingState::Unknown, "稳态控挂", true),
                   0.0);
  EXPECT_DOUBLE_EQ(Arbiter::_state_profile_bias(RuntimeAnnealingState::Overheat, "其他", false),
                   0.0);
}

TEST(运行态退火仲裁, 非劣检验) {
  RuntimeAnnealingStateContext normal;
  normal.state = RuntimeAnnealingState::Normal;
  Arbiter::ChooseArgs args;
  args.formula_selected_labels = {"A"};
  // These figures equal those of the default review, so a profile that merely ties with the
  // formula passes.
  args.current_samples = 50;
  args.current_hit_rate = 0.3;
  args.current_wilson_lower_bound = 0.24;
  args.state_context = normal;
  args.reviews = {复核("稳态控挂", {"B"})};
  const Arbiter arbiter;
  const auto healthy = arbiter.choose(args);
  EXPECT_EQ(healthy.noninferiority_status, u"健康观察");
  EXPECT_TRUE(healthy.changed);
  EXPECT_EQ(healthy.formula_selected_labels, QStringList{"A"});
  EXPECT_EQ(healthy.annealed_selected_labels, QStringList{"B"});
  // Even a healthy shadow with different labels is not accepted for the formal choice.
  EXPECT_FALSE(healthy.accepted_for_formal);

  auto weak = 复核("反热控尾", {"B"});
  // 0.2 is below both the current rate of 0.3 and the baseline, and the recent rate is lower
  // still. The reason text must list both failures in this order.
  weak.hit_rate = 0.2;
  weak.recent_hit_rate = 0.1;
  args.reviews = {weak};
  const auto blocked = arbiter.choose(args);
  EXPECT_EQ(blocked.noninferiority_status, u"不建议接管");
  EXPECT_EQ(blocked.reason, u"运行态退火影子结果被非劣门槛拦截：命中率不足、近期转弱。");

  auto few = 复核("稳态控挂", {"A"});
  // Only the sample count changes here, so 39 samples alone are enough to withhold a verdict
  // despite good rates.
  few.samples = 39;
  args.reviews = {few};
  EXPECT_EQ(arbiter.choose(args).noninferiority_status, u"样本不足");

  args.reviews = {复核("稳态控挂", {"A"})};
  // The review is the good one again in both remaining cases; only the state differs, and it alone
  // moves the status from pressure watch to observable.
  RuntimeAnnealingStateContext pressure;
  pressure.state = RuntimeAnnealingState::MissPressure;
  args.state_context = pressure;
  EXPECT_EQ(arbiter.choose(args).noninferiority_status, u"压力观察");
  pressure.state = RuntimeAnnealingState::Drift;
  args.state_context = pressure;
  EXPECT_EQ(arbiter.choose(args).noninferiority_status, u"影子可观察");
}

TEST(运行态退火仲裁, 同分取先试的画像) {
  Arbiter::ChooseArgs args;
  args.formula_selected_labels = {"A"};
  // The two reviews differ in name only, so list position decides. A selection score of 0.01 on
  // the second is then enough to overturn that order.
  args.reviews = {复核("甲", {"A"}), 复核("乙", {"A"})};
  EXPECT_EQ(Arbiter().choose(args).profile_name, u"甲");
  args.reviews[1].selection_score = 0.01;
  EXPECT_EQ(Arbiter().choose(args).profile_name, u"乙");
}

}  // namespace plan_runtime_annealing_arbiter_test
