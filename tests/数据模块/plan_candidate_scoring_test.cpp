/*
 * Pins down how candidate labels are scored against draw history, from statistics on a single hit
 * series up to a full select call. The early tests feed 0/1 series to PlanSeriesScoring and to the
 * caching SequenceScorer; later ones fill PlanCandidateSelectArgs and read back labels, scores,
 * sample counts and wording. Between them, the engine's underscore-named steps are called directly
 * with hand-made input. Histories run from oldest to newest, so the last set is the latest draw.
 * Random inputs use fixed seeds, so a failing case can be run again.
 */
#include "数据模块/plan_candidate_scoring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

using Engine = PlanCandidateScoringEngine;

// Any character other than '1' becomes a miss, so a typo in a literal silently turns into 0. The
// first character is the oldest draw.
HitSeries 序列(const char* bits) {
  HitSeries out;
  for (const char* c = bits; *c; ++c) out.push_back(*c == '1' ? 1 : 0);
  return out;
}

// Draws where each label of the pool is hit with its own period.
PeriodHitSets 周期开奖(int total, const QStringList& labels) {
  // With label index 0 the test is 7d % 3 == 0, which hits draws 0, 3, 6; with index 1 it is (7d +
  // 3) % 4 == 0, which hits 3, 7, 11. Nothing here is random, so the sample counts and rankings
  // built on it stay fixed. A negative total would wrap in the cast to size_t.
  PeriodHitSets sets(static_cast<std::size_t>(total));
  for (int d = 0; d < total; ++d) {
    for (qsizetype i = 0; i < labels.size(); ++i) {
      if ((d * 7 + static_cast<int>(i) * 3) % (3 + static_cast<int>(i)) == 0) {
        sets[static_cast<std::size_t>(d)].insert(labels[i]);
      }
    }
  }
  return sets;
}

// The probabilities need not sum to 1: five labels at 0.1 are used below, and so are 21.
TheoreticalProbabilities 均匀概率(const QStringList& labels, double p) {
  TheoreticalProbabilities out;
  for (const auto& label : labels) out.insert(label, p);
  return out;
}

// With no draws to measure, recent_rate falls back to the baseline passed in, here 0.1, and the
// score is still a definite number instead of zero or NaN.
TEST(候选证据评分, 空序列得分) {
  Engine::SequenceScorer scorer;
  const auto score = scorer.score("A", {}, 0.1);
  EXPECT_DOUBLE_EQ(score.score, 58.244);
  EXPECT_DOUBLE_EQ(score.recent_rate, 0.1);
  EXPECT_EQ(score.current_omission, 0);
  EXPECT_EQ(score.interval_stability, 0.0);
}

// The cache key is made of the series, the baseline and the strategy, but not the label. A cached
// result must therefore have its label replaced on the way out, or B would come back named A.
TEST(候选证据评分, 相同序列共用缓存条目) {
  Engine::SequenceScorer scorer;
  const auto series = 序列("0010010001001");
  const auto a = scorer.score("A", series, 0.25, "均衡跟踪");
  const auto b = scorer.score("B", series, 0.25, "多窗均衡");
  // One entry for two strategy names shows that the name is normalized before it enters the key:
  // 均衡跟踪 is scored as 多窗均衡.
  EXPECT_EQ(scorer.cache_size(), 1U);
  EXPECT_EQ(a.label, "A");
  EXPECT_EQ(b.label, "B");
  EXPECT_EQ(a.score, b.score);
  // 长期稳态 is a different strategy after normalization, so the same series needs a second entry.
  scorer.score("C", series, 0.25, "长期稳态");
  EXPECT_EQ(scorer.cache_size(), 2U);
}

// The limit is checked before an insert and only a cache already above it is emptied, so the size
// may stand one over the limit until the next new series arrives.
TEST(候选证据评分, 缓存超限整体清空) {
  Engine::SequenceScorer scorer;
  HitSeries series(14, 0);
  for (int i = 0; i <= Engine::BINARY_SEQUENCE_CACHE_LIMIT; ++i) {
    // Writes i in binary across the series so that each pass is a new key. The last value, 8192,
    // is 2 to the 13th and needs the fourteenth bit; with 13 places it would look like 0 and hit
    // the cache.
    for (int bit = 0; bit < 14; ++bit) series[static_cast<std::size_t>(bit)] = (i >> bit) & 1;
    scorer.score("x", series, 0.1);
  }
  // The loop includes its upper bound, so a limit of 8192 leaves 8193 entries.
  EXPECT_EQ(scorer.cache_size(), 8193U);
  // A fifteenth element makes a key that cannot be in the cache. Its insert finds 8193 entries,
  // drops them all and stores only itself.
  series.push_back(1);
  scorer.score("x", series, 0.1);
  EXPECT_EQ(scorer.cache_size(), 1U);
}

// Names are trimmed before the lookup, unknown ones fall back to 多窗均衡, and a name that is already
// normalized maps to itself, so normalizing twice does no harm.
TEST(候选证据评分, 策略名称) {
  const std::pair<const char*, const char*> cases[] = {
      {"稳健观察", "长期稳态"}, {" 进取试探 ", "近期响应"}, {"自定义", "多窗均衡"},
      {"", "多窗均衡"},         {"别的", "多窗均衡"},       {"长期稳态", "长期稳态"}};
  for (const auto& [in, out] : cases)
    EXPECT_EQ(PlanSeriesScoring::normalize_strategy(in), out) << in;
}

TEST(候选证据评分, 统计量) {
  EXPECT_EQ(PlanSeriesScoring::wilson_lower_bound(0, 0), 0.0);
  // For one hit in one try the Wilson bound reduces to 1 / (1 + z²), so 0.379 fixes z at about
  // 1.28. Another z would shift the bounds and explanations checked further down.
  EXPECT_NEAR(PlanSeriesScoring::wilson_lower_bound(1, 1), 0.379, 0.001);
  // Stability needs at least two intervals between hits. Two hits give only one interval, hence 0
  // and not a perfect 1.
  EXPECT_EQ(PlanSeriesScoring::interval_stability(序列("1001")), 0.0);
  EXPECT_EQ(PlanSeriesScoring::interval_stability(序列("100100100")), 1.0);
  // Hits at 0, 1 and 3 give intervals 1 and 2, with mean 1.5 and population deviation 0.5. Half of
  // their ratio is taken off 1, which leaves about 0.833.
  EXPECT_NEAR(PlanSeriesScoring::interval_stability(序列("1101")), 1.0 - (0.5 / 1.5) / 2.0, 1e-12);
  // A run exactly the cycle long counts, and so does the open run at the end.
  EXPECT_EQ(PlanSeriesScoring::over_cycle_miss_count(序列("10001000"), 3), 2);
  // The only run of misses is two long, shorter than the cycle of three, so it does not count.
  EXPECT_EQ(PlanSeriesScoring::over_cycle_miss_count(序列("1001"), 3), 0);
  EXPECT_EQ(PlanSeriesScoring::theory_cycle(0.1), 10);
  // A probability of zero has no finite waiting time; the fixed answer of 500 keeps the result
  // usable as an integer.
  EXPECT_EQ(PlanSeriesScoring::theory_cycle(0.0), 500);
  EXPECT_EQ(PlanSeriesScoring::miss_streak_limit(0.5), 6);
  EXPECT_EQ(PlanSeriesScoring::miss_streak_limit(0.1), 32);
  // The miss runs are 1, 3 and 1 long, and the longest is wanted even though it is not the latest.
  EXPECT_EQ(PlanSeriesScoring::max_miss_streak(序列("0100010")), 3);
  EXPECT_EQ(PlanSeriesScoring::current_omission(序列("0100")), 2);
  // Without any hit the omission is the whole length of the series.
  EXPECT_EQ(PlanSeriesScoring::current_omission(序列("000")), 3);
  // A baseline of 0.25 gives a cycle of 4, and a window of that length slides over the ten draws
  // in 7 places. The hit at index 3 lies in the windows starting at 0, 1, 2 and 3, hence 4/7.
  const auto profile = PlanSeriesScoring::cycle_hit_profile(序列("0001000000"), 0.25);
  EXPECT_EQ(profile.theory_cycle, 4);
  EXPECT_DOUBLE_EQ(profile.cycle_hit_rate, 4.0 / 7.0);
  // The chance of at least one hit in four independent draws, 1 - 0.75⁴ or about 0.684, to compare
  // with the measured window rate.
  EXPECT_DOUBLE_EQ(profile.cycle_baseline_rate, 1.0 - std::pow(0.75, 4));
  // The miss runs are 3 and 6 long, and only the second reaches the cycle of 4.
  EXPECT_EQ(profile.over_cycle_miss_count, 1);
  EXPECT_EQ(PlanSeriesScoring::cycle_hit_profile({}, 0.25).theory_cycle, 0);
}

// Walk-forward scoring reads every prefix from statistics kept over the
// growing series; each must equal the prefix scored on its own, bit for bit.
TEST(候选证据评分, 增量窗口统计与重算逐位相等) {
  // The sweep mixes very small and very large baselines, lengths from 0 to 399 and densities from
  // 0 to 0.99, so empty, all-miss and dense series can all come up.
  std::mt19937 random(20260605);
  const double baselines[] = {0.000001, 0.01, 0.1, 0.2, 0.3, 0.5, 0.98};
  const char* strategies[] = {"长期稳态", "多窗均衡", "近期响应"};
  for (int round = 0; round < 60; ++round) {
    const double b = baselines[random() % std::size(baselines)];
    const int length = static_cast<int>(random() % 400);
    const double density = (random() % 100) / 100.0;
    HitSeries series;
    for (int i = 0; i < length; ++i) series.push_back((random() % 1000) < density * 1000 ? 1 : 0);
    // Taking the round modulo 3 gives each strategy 20 of the 60 rounds instead of leaving its
    // share to chance.
    const QString strategy = strategies[round % 3];
    const auto incremental = PlanSeriesScoring::prefix_evidence_scores(series, b, strategy);
    // Entry n scores the first n draws. Entry 0 belongs to the empty prefix, so there is one more
    // entry than there are draws.
    ASSERT_EQ(incremental.size(), series.size() + 1);
    for (int n = 0; n <= length; ++n) {
      const double fresh = PlanSeriesScoring::evidence_score_raw(
          std::span<const std::uint8_t>(series).first(static_cast<std::size_t>(n)), b, strategy);
      // Compares the bytes of the doubles, since == would let 0.0 pass for -0.0 and would reject
      // two equal NaNs. Reordering a floating-point sum in either path can break this even if the
      // formula stays the same.
      ASSERT_EQ(std::memcmp(&fresh, &incremental[static_cast<std::size_t>(n)], sizeof(double)), 0)
          << "round " << round << " prefix " << n << " " << fresh << " vs "
          << incremental[static_cast<std::size_t>(n)];
    }
  }
}

// Calls the last step alone with made-up rates, so the confidence level, quality and wording can
// be checked without running a validation.
TEST(候选评分引擎, 结果构建示例) {
  std::vector<CandidateScore> scores = {{"A", 60.0, 0.4, 0, 0, 0, 0, 0}};
  const auto s =
      Engine::_build_selection({"A"}, scores, 60, 0.5, 0.4, "逐期滚动验证", "多证据评分");
  EXPECT_EQ(s.confidence_level, "存在统计优势");
  // The measured and the baseline rate both appear in the text, and their difference, 50.0% less
  // 40.0%, is the excess of +10.0%.
  EXPECT_DOUBLE_EQ(s.quality_score, 61.0);
  EXPECT_EQ(
      s.explanation,
      "策略多证据评分，逐期滚动验证60点，实际命中50.0%，理论基线40.0%，下界41.8%，超额+10.0%，"
      "结论：存在统计优势。");
  // A rate of 0.5 over 60 points is 30 hits. The bound of 0.4185 is what the text prints as 41.8%,
  // and it lies above the baseline of 40.0%.
  EXPECT_NEAR(PlanSeriesScoring::wilson_lower_bound(30, 60), 0.4185, 0.0001);

  // With 39 points even a rate of 0.9 against 0.4 is reported as too small a sample: the size of
  // the excess does not make up for missing points.
  const auto few =
      Engine::_build_selection({"A"}, scores, 39, 0.9, 0.4, "逐期滚动验证", "多证据评分");
  EXPECT_EQ(few.confidence_level, "样本不足");
  EXPECT_TRUE(few.explanation.endsWith("结论：观察。"));

  // With no points at all the rates would mean nothing, so the text leaves them out and says that
  // validation is still building up.
  const auto none =
      Engine::_build_selection({"A"}, scores, 0, 0.0, 0.4, "逐期滚动验证", "多证据评分");
  EXPECT_EQ(none.explanation,
            "策略多证据评分，逐期滚动验证积累中，当前已按统一评分完成出号，结论：观察。");
  EXPECT_DOUBLE_EQ(none.quality_score, 54.3);  // 0.62·60 + 0.38·45, rounded to one decimal
}

TEST(候选评分引擎, 空池与输出数) {
  Engine engine;
  PlanCandidateSelectArgs args;
  args.candidates = {"", ""};
  args.candidate_type = "和值大小";
  // A pool with nothing to score must come back as an ordinary result with an explanation and no
  // labels, so callers can show it without a special case.
  const auto empty = engine.select(args);
  EXPECT_EQ(empty.explanation, "当前没有可评分候选。");
  EXPECT_TRUE(empty.selected_labels.isEmpty());

  args.candidates = {"大", "小"};
  args.theoretical_probabilities = 均匀概率(args.candidates, 0.5);
  args.period_hit_sets = 周期开奖(30, args.candidates);
  // An output count below one is raised to one, and the 5 asked for below is cut to the two labels
  // there are.
  args.output_count = 0;
  EXPECT_EQ(engine.select(args).selected_labels.size(), 1);
  args.output_count = 5;
  const auto all = engine.select(args);
  EXPECT_EQ(all.selected_labels.size(), 2);
  // Thirty draws are too few to start the walk-forward. Labels are still chosen, but the result
  // carries no validation points.
  EXPECT_EQ(all.validation_samples, 0);
  EXPECT_EQ(all.confidence_level, "样本不足");
  EXPECT_TRUE(all.explanation.contains("积累中"));
}

// The number of points is what the history leaves after its first 40 draws, cut to a limit: 100
// draws give 60 and 40 draws give none.
TEST(候选评分引擎, 验证点数与上限) {
  Engine engine;
  PlanCandidateSelectArgs args;
  args.candidates = {
      "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10",
      "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};  // 21: no formula work
  args.theoretical_probabilities = 均匀概率(args.candidates, 0.1);
  args.candidate_type = "和尾";
  args.period_hit_sets = 周期开奖(100, args.candidates);
  EXPECT_EQ(engine.select(args).validation_samples, 60);
  args.period_hit_sets = 周期开奖(40, args.candidates);
  EXPECT_EQ(engine.select(args).validation_samples, 0);
  args.period_hit_sets = 周期开奖(200, args.candidates);
  // An override of 10 is raised to 40, and one of 500 still yields 120 although 200 - 40 = 160
  // points would be there. The override works only within bounds.
  args.validation_limit_override = 10;
  EXPECT_EQ(engine.select(args).validation_samples, 40);
  args.validation_limit_override = 500;
  EXPECT_EQ(engine.select(args).validation_samples, 120);

  struct Limit {
    bool direct;
    int seconds;
    const char* strategy;
    int expected;
  };
  // Each row is one branch of the limit table. The limit is not monotonic in the seconds: with
  // 多窗均衡 it is 120 at 0 and 150 at 120 seconds.
  const Limit limits[] = {{false, 0, "多窗均衡", 120},   {false, 60, "长期稳态", 210},
                          {false, 60, "近期响应", 160},  {false, 120, "多窗均衡", 150},
                          {false, 250, "近期响应", 110}, {false, 400, "长期稳态", 150},
                          {true, 0, "近期响应", 60},     {true, 60, "长期稳态", 170},
                          {true, 200, "多窗均衡", 120},  {true, 300, "多窗均衡", 100}};
  for (const auto& l : limits) {
    EXPECT_EQ(PlanValidationWindow::limit(l.direct, l.seconds, l.strategy), l.expected)
        << l.direct << " " << l.seconds << " " << l.strategy;
  }
  // With the last argument true the lowest override is 30, not the 40 seen through select above. A
  // missing override leaves the limit of 80 alone.
  EXPECT_EQ(PlanValidationWindow::apply_limit_override(80, 10, true), 30);
  EXPECT_EQ(PlanValidationWindow::apply_limit_override(80, std::nullopt, true), 80);
  EXPECT_EQ(PlanValidationWindow::name("逐期滚动验证", 60), "高频逐期滚动验证");
  EXPECT_EQ(PlanValidationWindow::name("逐期滚动验证", 301), "逐期滚动验证");
}

TEST(候选评分引擎, 最新命中保护) {
  const TheoreticalProbabilities p = {{"胆码1", 0.271}, {"胆码2", 0.271}, {"胆码3", 0.271}};
  // The last set is the latest draw and holds 胆码1 and 胆码3. If the first set were read instead, 胆码1
  // would not count as just hit and the order below would not change.
  PeriodHitSets history = {{"胆码3"}, {"胆码1", "胆码3"}};
  const QStringList ranked = {"胆码1", "胆码2", "胆码3"};
  // 胆码2, absent from the latest draw, moves ahead of the two that were in it, and those keep their
  // order. The calls after this one change the count, the candidate type or the probabilities, and
  // the ranking must come back untouched.
  EXPECT_EQ(Engine::_apply_latest_hit_guard(ranked, history, 2, 1, p, "不定位胆胆码"),
            (QStringList{"胆码2", "胆码1", "胆码3"}));
  EXPECT_EQ(Engine::_apply_latest_hit_guard(ranked, history, 2, 2, p, "不定位胆胆码"), ranked);
  EXPECT_EQ(Engine::_apply_latest_hit_guard(ranked, history, 2, 1, p, "和值大小"), ranked);
  EXPECT_EQ(Engine::_apply_latest_hit_guard(ranked, history, 1, 1, p, "定位胆组合"), ranked);
  const TheoreticalProbabilities low = {{"胆码1", 0.1}};
  EXPECT_EQ(Engine::_apply_latest_hit_guard(ranked, history, 2, 1, low, "不定位胆胆码"), ranked);

  // A label given twice counts once. Two distinct digits over three positions miss with
  // probability 0.8³ = 0.512, so the baseline is 0.488; adding the two values of 0.271 would give
  // 0.542, counting draws with both digits twice.
  EXPECT_NEAR(Engine::_selection_baseline({"胆码1", "胆码1", "胆码2"}, p, "不定位胆胆码", 3), 0.488,
              1e-12);
  // For this type the probabilities are added, and a label without one adds nothing.
  EXPECT_NEAR(Engine::_selection_baseline({"胆码1", "x"}, p, "和尾", 3), 0.271, 1e-12);
  // The distinct labels add up to 0.5 + 0.5 = 1.0, which is capped at 0.98 so the baseline never
  // reaches certainty.
  EXPECT_EQ(Engine::_selection_baseline({"胆码1", "胆码2", "胆码3", "胆码1"},
                                        {{"胆码1", 0.5}, {"胆码2", 0.5}}, "和尾", 1),
            0.98);
}

TEST(公式策略, 融合投票) {
  const QStringList pool = {"A", "B", "C"};
  // The ranking with weight 2 puts B first and outvotes the one with weight 1, which starts with
  // A.
  EXPECT_EQ(Engine::_fuse_formula_rankings(pool, {{1.0, {"A", "B", "C"}}, {2.0, {"B", "C", "A"}}}),
            (QStringList{"B", "A", "C"}));
  // Without votes the result is in label order, not in the order of the pool.
  EXPECT_EQ(Engine::_fuse_formula_rankings({"C", "B", "A"}, {}), (QStringList{"A", "B", "C"}));
  // Rankings with a zero or negative weight have no say. If the negative one counted, it would act
  // as a vote against its own order.
  EXPECT_EQ(Engine::_fuse_formula_rankings(pool, {{0.0, {"C", "B", "A"}}, {-1.0, {"C", "B", "A"}}}),
            pool);
}

TEST(公式策略, 权重方案与归一) {
  // The name is trimmed before the lookup. An unknown name gives no profile, which callers must
  // check before using the weights.
  const auto profile = get_formula_weight_profile(" 稳态控挂 ");
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->size(), 13U);
  EXPECT_EQ((*profile)[1], std::make_pair(QStringLiteral("稳态公式"), 1.8));
  for (const char* name : {"正式评分", "", "不存在"}) {
    EXPECT_FALSE(get_formula_weight_profile(name)) << name;
    EXPECT_FALSE(is_formula_weight_profile_name(name));
  }
  // The result is in the fixed order of the strategies, not in that of the input: 7.0 is cut to
  // 5.0, -1.0 is raised to 0, NaN falls back to 0.85, the strategy left out gets 1.1, and the
  // unknown name is dropped.
  const auto normalized = Engine::_normalize_formula_weights(FormulaWeights{
      {"稳态公式", 7.0}, {"趋势延续公式", -1.0}, {"别的", 3.0}, {"近期转强公式", std::nan("")}});
  EXPECT_EQ(normalized[1].second, 5.0);
  EXPECT_EQ(normalized[2].second, 0.0);
  EXPECT_EQ(normalized[3].second, 0.85);
  EXPECT_EQ(normalized[0].second, 1.1);
  // If every weight were zero no formula could vote, so the defaults take over, as they do when no
  // weights are given.
  FormulaWeights zeros;
  for (const auto& name : formula_strategies()) zeros.emplace_back(name, 0.0);
  EXPECT_EQ(Engine::_normalize_formula_weights(zeros), default_formula_weights());
  EXPECT_EQ(Engine::_normalize_formula_weights(std::nullopt), default_formula_weights());
}

TEST(公式策略, 反热均衡把最新未中放前) {
  const QStringList pool = {"A", "B", "C", "D"};
  PeriodHitSets history = 周期开奖(50, pool);
  // Appended last, this set becomes the latest draw, so B and D are the labels that missed it.
  history.push_back({"A", "C"});
  const auto ranked =
      rank_formula_candidates(history, pool, 均匀概率(pool, 0.25), "反热均衡公式", "多窗均衡");
  ASSERT_EQ(ranked.size(), 4);
  // Only membership is checked, since the order of B and D among themselves depends on the
  // generated history.
  EXPECT_FALSE(QStringList({"A", "C"}).contains(ranked[0]));
  EXPECT_FALSE(QStringList({"A", "C"}).contains(ranked[1]));
  // An unknown formula name gives label order instead of failing, even with no probabilities
  // supplied.
  EXPECT_EQ(rank_formula_candidates(history, {"C", "A"}, {}, "不存在", "多窗均衡"),
            (QStringList{"A", "C"}));
}

TEST(公式策略, 正式融合只在三到二十个候选时) {
  Engine engine;
  PlanCandidateSelectArgs args;
  args.candidate_type = "和尾";
  args.formal_formula_weights = get_formula_weight_profile("均衡融合");
  args.formal_formula_profile_name = "";
  args.candidates = {"0", "1", "2", "3", "4"};
  args.theoretical_probabilities = 均匀概率(args.candidates, 0.1);
  args.period_hit_sets = 周期开奖(200, args.candidates);
  const auto fused = engine.select(args);
  // Five candidates lie within the range, so the ranking comes from the formulas and the strategy
  // name says so.
  EXPECT_EQ(fused.strategy_name, "退火公式融合:正式画像");
  EXPECT_EQ(fused.validation_samples, 120);

  // Two candidates are one too few for fusion, and the select call falls back to the plain
  // scoring.
  args.candidates = {"0", "1"};
  EXPECT_EQ(engine.select(args).strategy_name, "多证据评分");
  // Adding 2 to 20 brings the pool to 21, one more than fusion takes; the portfolio switch is
  // turned off as well.
  for (int i = 2; i < 21; ++i) args.candidates.append(QString::number(i));
  args.enable_formula_portfolio = false;
  EXPECT_EQ(engine.select(args).strategy_name, "多证据评分");
}

TEST(公式策略, 融合影子) {
  Engine engine;
  PlanCandidateSelectArgs args;
  args.candidate_type = "和尾";
  args.candidates = {"0", "1", "2", "3"};
  args.theoretical_probabilities = 均匀概率(args.candidates, 0.1);
  args.period_hit_sets = 周期开奖(160, args.candidates);
  args.output_count = 1;
  FormulaRankingCache cache;
  // No weights are passed, so the defaults are used. The caller owns the cache, and the call fills
  // it.
  const auto shadow = engine.evaluate_formula_fusion_shadow(args, std::nullopt, &cache);
  ASSERT_TRUE(shadow);
  EXPECT_EQ(shadow->strategy_reviews.size(), 13U);
  EXPECT_EQ(shadow->fused.strategy_name, "公式融合影子");
  EXPECT_EQ(shadow->fused.samples, 107);
  EXPECT_EQ(shadow->formula_weights, default_formula_weights());
  // Each of the 13 formulas is ranked once per validation point and once more, so 107 + 1 = 108
  // rankings each.
  EXPECT_EQ(cache.size(), 13U * 108U);
  // With 40 draws the shadow gives no value at all, not a review with zero samples.
  args.period_hit_sets.resize(40);
  EXPECT_FALSE(engine.evaluate_formula_fusion_shadow(args, std::nullopt));
}

// ---- direct path ----------------------------------------------------------

Engine::DirectLayers 随机层(std::mt19937& random, int star, int distinct_scores) {
  // Builds the layers a direct number is scored from: ten digit scores per position and a hundred
  // pair scores per neighbouring pair, so one star has no pair row. Scores are 40 plus multiples
  // of 0.007. distinct_scores sets how many values occur and must be positive; 1 makes everything
  // tie.
  Engine::DirectLayers layers;
  const auto pick = [&] {
    return 40.0 + static_cast<double>(random() % distinct_scores) * 0.001 * 7;
  };
  for (int p = 0; p < star; ++p) {
    std::array<CandidateScore, 10> row;
    for (int d = 0; d < 10; ++d)
      row[static_cast<std::size_t>(d)].score = std::round(pick() * 1000) / 1000;
    layers.positions.push_back(row);
  }
  for (int p = 0; p + 1 < star; ++p) {
    std::array<CandidateScore, 100> row;
    for (auto& s : row) s.score = std::round(pick() * 1000) / 1000;
    layers.pairs.push_back(row);
  }
  return layers;
}

// Speed is never bought with another answer: the exact top-N search gives
// the first N of the full ranking, ties and all.
TEST(直选评分, 快速排序等于完整排序) {
  std::mt19937 random(777);
  for (int round = 0; round < 40; ++round) {
    // Gives 1 to 4 stars in turn, with one more in each tenth round: round 9 has 1 + 1 + 1 = 3,
    // and round 19 reaches five stars with 1 + 3 + 1.
    const int star = 1 + round % 4 + (round % 10 == 9 ? 1 : 0);
    // Each third round draws from at most three scores. Ties are where a search that stops early
    // could pick other numbers than the full sort.
    const int distinct = round % 3 == 0 ? 1 + static_cast<int>(random() % 3)
                                        : 50 + static_cast<int>(random() % 3000);
    const auto layers = 随机层(random, star, distinct);
    const 计划号码::直选号码全集 space(star);
    const int output = 1 + static_cast<int>(random() % std::min<qsizetype>(2000, space.size()));
    // The full ranking takes a callback instead of a list, so the space is read number by number
    // and never written out.
    const auto full = Engine::_rank_direct_candidates_full([&](qsizetype i) { return space[i]; },
                                                           space.size(), star, layers);
    const auto fast = Engine::_rank_direct_candidates_fast(
        space.size(), space[0], space[space.size() - 1], output, star, layers);
    // The fast search returns no value when it declines a pool, so this must hold before the
    // result is dereferenced.
    ASSERT_TRUE(fast) << round;
    ASSERT_EQ(fast->size(), static_cast<std::size_t>(output));
    for (int i = 0; i < output; ++i) {
      ASSERT_EQ((*fast)[static_cast<std::size_t>(i)], full[static_cast<std::size_t>(i)])
          << "round " << round << " star " << star << " place " << i;
    }
  }
}

// The full ranking orders by score, then by number, whatever order the pool
// comes in; a repeated number keeps every copy and anything that is not a
// number of the star's digits is left out. Few distinct scores make many
// ties. A four-star pool is long enough to be sorted by its keys' digits.
TEST(直选评分, 完整排序与池的次序无关) {
  std::mt19937 random(4242);
  const std::pair<int, int> cases[] = {{3, 1}, {3, 3}, {3, 400}, {4, 2}, {4, 3000}};
  for (const auto& [star, distinct] : cases) {
    const auto layers = 随机层(random, star, distinct);
    QStringList pool = 计划号码::直选号码全集(star).全部();
    const QString seven = QString(star - 1, u'0') + u'7';
    // Adds three legal repeats and three strings to be dropped. For three stars these are 007, 999
    // and 007, then 11a with a letter, 11 too short and 0070 too long.
    pool << seven << QString(star, u'9') << seven << QString(star - 1, u'1') + u'a'
         << QString(star - 1, u'1') << seven + u'0';
    QStringList shuffled = pool;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const auto rank = [&](const QStringList& labels) {
      return Engine::_rank_direct_candidates_full([&](qsizetype i) { return labels[i]; },
                                                  labels.size(), star, layers);
    };
    const auto ordered = rank(pool);
    // The whole space plus the three legal repeats, for example 1003 for three stars.
    ASSERT_EQ(ordered.size(), static_cast<std::size_t>(计划号码::直选号码全集(star).size() + 3));
    EXPECT_EQ(rank(shuffled), ordered) << distinct;
    EXPECT_EQ(std::count_if(ordered.begin(), ordered.end(),
                            [&](const CandidateScore& s) { return s.label == seven; }),
              3);
    for (std::size_t i = 1; i < ordered.size(); ++i) {
      const auto& a = ordered[i - 1];
      const auto& b = ordered[i];
      // Equal labels may stand side by side because repeats are kept, hence <= and not <.
      ASSERT_TRUE(a.score > b.score || (a.score == b.score && a.label <= b.label))
          << distinct << " place " << i;
      // The rate comes from the size of the space, 1/1000 for three stars, and must not shrink
      // because the pool holds repeats.
      ASSERT_DOUBLE_EQ(b.baseline_rate,
                       1.0 / static_cast<double>(计划号码::直选号码全集(star).size()));
    }
  }
}

TEST(直选评分, 快速排序拒绝不完整的池) {
  std::mt19937 random(1);
  const auto layers = 随机层(random, 2, 100);
  // The fast path takes only the complete ordered space, judged by size, first and last number,
  // and at most 2000 results. Each call breaks one of these conditions; the last one asks for the
  // whole space and is accepted.
  EXPECT_FALSE(Engine::_rank_direct_candidates_fast(99, "00", "99", 5, 2, layers));
  EXPECT_FALSE(Engine::_rank_direct_candidates_fast(100, "01", "99", 5, 2, layers));
  EXPECT_FALSE(Engine::_rank_direct_candidates_fast(10000, "0000", "9999", 2001, 4, layers));
  EXPECT_TRUE(Engine::_rank_direct_candidates_fast(100, "00", "99", 100, 2, layers));
  // One position: 0.78 of the digit score plus 11.
  const auto one = 随机层(random, 1, 100);
  const auto fast = *Engine::_rank_direct_candidates_fast(10, "0", "9", 10, 1, one);
  const double digit = one.positions[0][std::stoul(fast[0].label.toStdString())].score;
  // A digit score of 50 gives 0.78 · 50 + 11 = 50. The tolerance leaves room for a score rounded
  // to three decimals, which can be off by 0.0005.
  EXPECT_NEAR(fast[0].score, 0.78 * digit + 11.0, 0.0006);
}

TEST(直选评分, 选号与验证) {
  Engine engine;
  PlanCandidateSelectArgs args;
  args.candidate_type = "直选组合";
  args.star = 2;
  QStringList values;
  for (int i = 0; i < 160; ++i)
    values.append(QStringLiteral("%1%2").arg((i * 3) % 10).arg((i * 7) % 10));
  values.append("1");   // wrong length: skipped
  values.append("a1");  // not digits: skipped
  args.direct_values = values;
  args.candidates = 计划号码::直选号码全集(2).全部();
  args.candidates.append("123");
  args.output_count = 10;
  const auto full = engine.select(args);
  EXPECT_EQ(full.selected_labels.size(), 10);
  EXPECT_EQ(full.candidate_scores.size(), 100U);  // "123" skipped
  EXPECT_EQ(full.validation_samples, 80);
  EXPECT_TRUE(full.explanation.contains("位置层滚动验证80点"));
  // The number layers are cached, and this one select leaves a single entry behind.
  EXPECT_EQ(engine.direct_layer_cache_size(), 1U);

  PlanCandidateSelectArgs fast = args;
  // The written pool has to go so that the lazy space is the only source of numbers.
  fast.candidates.clear();
  fast.direct_space = 计划号码::直选号码全集(2);
  fast.skip_validation_metrics = true;
  const auto quick = engine.select(fast);
  // Skipping the validation may change how much is reported, ten scores and no points, but not
  // which numbers are chosen.
  EXPECT_EQ(quick.selected_labels, full.selected_labels);
  EXPECT_EQ(quick.candidate_scores.size(), 10U);
  EXPECT_EQ(quick.validation_samples, 0);
  // Ten of the hundred numbers are chosen, so chance alone gives 0.1.
  EXPECT_DOUBLE_EQ(quick.baseline_hit_rate, 0.1);

  // No history: every score equal, number order.
  fast.direct_values = QStringList{"x"};
  const auto flat = engine.select(fast);
  EXPECT_EQ(flat.selected_labels.mid(0, 3), (QStringList{"00", "01", "02"}));
}

// The whole straight space given as the lazy space is scored as the same
// pool written out: labels, every score, the walk-forward and its words.
TEST(直选评分, 不落地的整个空间与写出的号码池同一结果) {
  std::mt19937 random(99);
  for (const int star : {2, 4}) {
    PlanCandidateScoringEngine engine;
    PlanCandidateSelectArgs written;
    written.candidate_type = "直选组合";
    written.star = star;
    QStringList values;
    for (int i = 0; i < 240; ++i) {
      QString value;
      for (int p = 0; p < star; ++p)
        value.append(QChar(u'0' + static_cast<char16_t>(random() % 10)));
      values.append(value);
    }
    written.direct_values = values;
    // 5000 is more than the 2000 results the fast search accepts, so the four-star case cannot be
    // served by it.
    written.output_count = star == 2 ? 30 : 5000;
    written.validation_limit_override = 50;
    written.candidates = 计划号码::直选号码全集(star).全部();
    // Copied before the pool is replaced, so both calls share the history, limit and output count.
    PlanCandidateSelectArgs lazy = written;
    lazy.candidates.clear();
    lazy.direct_space = 计划号码::直选号码全集(star);
    const auto expected = engine.select(written);
    const auto actual = engine.select(lazy);
    EXPECT_EQ(actual.selected_labels, expected.selected_labels) << star;
    // Scores are compared without tolerance: both forms must go through the same arithmetic.
    EXPECT_EQ(actual.candidate_scores, expected.candidate_scores) << star;
    EXPECT_EQ(actual.quality_score, expected.quality_score) << star;
    EXPECT_EQ(actual.confidence_level, expected.confidence_level) << star;
    EXPECT_EQ(actual.validation_samples, expected.validation_samples) << star;
    EXPECT_EQ(actual.validation_hit_rate, expected.validation_hit_rate) << star;
    EXPECT_EQ(actual.baseline_hit_rate, expected.baseline_hit_rate) << star;
    EXPECT_EQ(actual.explanation, expected.explanation) << star;
    // Guards the checks above, which would also agree if neither call had validated anything.
    EXPECT_GT(expected.validation_samples, 0) << star;
  }
}

}  // namespace
