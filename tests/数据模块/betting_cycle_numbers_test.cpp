/*
 * Exercises the step that gives a scheme its next numbers: deciding whether a settled result calls
 * for new ones, selecting them from draw history, and turning them into execution text with a bet
 * count. History arrives through a callback over prepared rows, so each case fixes what the
 * selection can see. A scheme with a source plan id gets fresh numbers or an empty string, while
 * one without can fall back on its own. The generator keeps a cache between calls, so it matters
 * which cases share an instance.
 */
#include "数据模块/betting_cycle_numbers.h"

#include "开奖行工具.h"

#include <gtest/gtest.h>

namespace betting_cycle_numbers_test {

using namespace betting_cycle_numbers;
using betting_scheme::BettingScheme;

// The source plan id is what makes this a plan scheme; tests clear it to get a manual one. The
// recommended numbers act as a marker, since seeing 00 11 in a result means the old numbers were
// kept.
BettingScheme plan_scheme() {
  BettingScheme scheme;
  scheme.scheme_name = QStringLiteral("计划甲");
  scheme.source_plan_id = QStringLiteral("plan-1");
  scheme.template_id = QStringLiteral("直选大底");
  scheme.star_level = 2;
  scheme.position_index_list = {0, 1};
  scheme.output_count = 5;
  scheme.reference_period_count = 20;
  scheme.recommended_numbers = QStringLiteral("00 11");
  return scheme;
}

RegenerationInput with_rows(const DrawRows& rows, int* reads = nullptr) {
  RegenerationInput input;
  input.engine_lottery = QStringLiteral("cqssc");
  input.realtime = true;
  // Holds its own copy of the rows, so the callback stays valid after the caller's list is gone,
  // and returns at most limit rows from the front.
  input.draws = [rows, reads](const QString&, int limit) {
    if (reads) ++*reads;
    return DrawRows(rows.begin(), rows.begin() + std::min<std::size_t>(rows.size(), limit));
  };
  return input;
}

TEST(betting_cycle_numbers, 换号规则) {
  struct Case {
    const char* rule;
    NumberChangeProgress progress;
    bool hit;
    bool refresh;
  };
  // Progress is written as consecutive misses, consecutive hits, misses in the cycle, hits in the
  // cycle. The values differ on purpose: 2 in a row with 3 in total must not satisfy the
  // consecutive rule, while 1 in a row with 3 in total satisfies the cumulative one.
  const std::vector<Case> cases = {
      {"每期换号", {}, false, true},
      {"挂后换号", {}, false, true},
      {"挂后换号", {}, true, false},
      {"中后换号", {}, true, true},
      {"连挂N期换号", {2, 0, 3, 0}, false, false},
      {"连挂N期换号", {3, 0, 3, 0}, false, true},
      {"累计挂N期换号", {1, 0, 3, 2}, false, true},
      {"累计挂N期换号", {1, 0, 2, 2}, false, false},
      {"连中N期换号", {0, 3, 0, 3}, true, true},
      {"累计中N期换号", {0, 1, 0, 3}, true, true},
      {"中后或挂N期换号", {0, 1, 0, 1}, true, true},
      {"中后或挂N期换号", {2, 0, 2, 0}, false, false},
      {"挂后或中N期换号", {0, 2, 0, 2}, true, false},
      {"挂后或中N期换号", {1, 0, 1, 0}, false, true},
      {"看心情换号", {3, 0, 3, 0}, false, true},
  };
  for (const Case& c : cases) {
    BettingScheme scheme;
    scheme.number_change_rule = QString::fromUtf8(c.rule);
    // One threshold serves all the N rules. In the mixed rules it applies to one side only: with
    // 中后或挂N期换号 a single hit refreshes at once, while two misses are still too few.
    scheme.number_change_periods = 3;
    EXPECT_EQ(should_refresh_numbers_after_result(scheme, c.progress, c.hit), c.refresh)
        << c.rule << " " << c.progress.consecutive_miss << "/" << c.progress.cycle_miss_count;
  }
}

TEST(betting_cycle_numbers, 计划方案只用新号码) {
  CycleNumberGenerator generator;
  // Nine draws are not enough: no numbers, never the imported ones.
  EXPECT_EQ(generator.regenerate(plan_scheme(), with_rows(测试开奖行::随机五位历史(9, 7))),
            QString());
  BettingScheme unknown = plan_scheme();
  unknown.template_id = QStringLiteral("没有这个玩法");
  EXPECT_EQ(generator.regenerate(unknown, with_rows(测试开奖行::随机五位历史(60, 7))), QString());
  RegenerationInput no_draws = with_rows({});
  // Removes the callback altogether, which is different from one that returns no rows; the result
  // must still be empty and not an exception from calling an empty function.
  no_draws.draws = nullptr;
  EXPECT_EQ(generator.regenerate(plan_scheme(), no_draws), QString());

  const QString fresh =
      generator.regenerate(plan_scheme(), with_rows(测试开奖行::随机五位历史(60, 7)));
  // Five numbers come from output_count, which also tells this result apart from the two imported
  // ones.
  EXPECT_EQ(fresh.split(QLatin1Char(' ')).size(), 5) << fresh.toStdString();
}

TEST(betting_cycle_numbers, 手工方案保留原号码) {
  CycleNumberGenerator generator;
  BettingScheme scheme = plan_scheme();
  // Only the plan id changes here; the same nine rows that gave a plan scheme nothing now give
  // back the scheme's own numbers.
  scheme.source_plan_id.clear();
  EXPECT_EQ(generator.regenerate(scheme, with_rows(测试开奖行::随机五位历史(9, 7))),
            QStringLiteral("00 11"));
  scheme.template_id = QStringLiteral("没有这个玩法");
  EXPECT_EQ(generator.regenerate(scheme, with_rows(测试开奖行::随机五位历史(60, 7))),
            QStringLiteral("00 11"));
}

TEST(betting_cycle_numbers, 手工方案在统一出号无结果时本地选号) {
  // Position 7 lies beyond every five-digit draw: the fusion service finds no
  // usable row, the scheme's own selection still ranks the pool.
  BettingScheme scheme = plan_scheme();
  scheme.source_plan_id.clear();
  scheme.position_index_list = {0, 7};
  const DrawRows rows = 测试开奖行::随机五位历史(60, 5);
  for (const bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "fast" : "full");
    // A new generator for each mode keeps the first mode's cached result from answering for the
    // second.
    CycleNumberGenerator generator;
    RegenerationInput input = with_rows(rows);
    input.fast_selection = fast;
    const QString local = generator.regenerate(scheme, input);
    EXPECT_FALSE(local.isEmpty());
    // Rules out the weaker fallback: the numbers were really selected and are not the recommended
    // ones handed back.
    EXPECT_NE(local, scheme.recommended_numbers);
    EXPECT_EQ(local.split(QLatin1Char(' ')).size(), 5) << local.toStdString();
    EXPECT_EQ(generator.regenerate(scheme, input), local);  // the same window: from the cache
    // A plan scheme never takes this path: no numbers at all.
    BettingScheme plan = scheme;
    plan.source_plan_id = QStringLiteral("plan-1");
    // The generator has already cached a local selection for the same recipe and rows, and that
    // result must not leak into a plan scheme.
    EXPECT_EQ(generator.regenerate(plan, input), QString());
  }
}

TEST(betting_cycle_numbers, 相同配方同一窗口只算一次) {
  CycleNumberGenerator generator;
  const DrawRows rows = 测试开奖行::随机五位历史(60, 11);
  // Differs from the first scheme only in name and plan id, which have no influence on the
  // selection, so both must share one computation.
  BettingScheme other = plan_scheme();
  other.scheme_name = QStringLiteral("计划乙");
  other.source_plan_id = QStringLiteral("plan-2");
  const QString first = generator.regenerate(plan_scheme(), with_rows(rows));
  const QString second = generator.regenerate(other, with_rows(rows));
  EXPECT_EQ(first, second);
  EXPECT_EQ(generator.computed_count(), 1);
  DrawRows moved = rows;
  // Dropping the first row shifts the window, so the cached result no longer applies and a second
  // computation is due.
  moved.erase(moved.begin());
  generator.regenerate(plan_scheme(), with_rows(moved));
  EXPECT_EQ(generator.computed_count(), 2);
}

TEST(betting_cycle_numbers, 执行号码与注数) {
  CycleNumberGenerator generator;
  BettingScheme fixed;
  fixed.template_id = QStringLiteral("定位胆胆码");
  fixed.star_level = 1;
  fixed.position_index_list = {7, 2, 2, 0};
  const auto [text, count] = generator.prepare_execution_numbers(fixed, "胆码37 胆码3 x胆码5 胆码");
  EXPECT_EQ(count, 4);
  EXPECT_FALSE(text.isEmpty());

  BettingScheme direct = plan_scheme();
  // Starts with outdated numbers and count, so the checks below show that syncing rewrites both
  // fields in the scheme besides returning the tidied text.
  direct.execution_numbers = QStringLiteral("99");
  direct.bet_count = 1;
  EXPECT_EQ(generator.sync_execution_numbers(direct, " 12  34 56 "), QStringLiteral("12 34 56"));
  EXPECT_EQ(direct.execution_numbers, QStringLiteral("12 34 56"));
  EXPECT_EQ(direct.bet_count, 3);

  // Not managed: neither execution numbers nor a template id.
  BettingScheme loose;
  loose.play_name = QStringLiteral("直选大底");
  loose.star_level = 2;
  loose.bet_count = 9;
  // The play name alone does not make a scheme managed: the count stays 9 where a managed one
  // would get 2 for these numbers.
  generator.sync_execution_numbers(loose, "12 34");
  EXPECT_EQ(loose.bet_count, 9);
  EXPECT_TRUE(loose.execution_numbers.isEmpty());
  // Blank input falls back to the execution numbers stored by the sync above, so this check has to
  // follow it.
  EXPECT_EQ(generator.build_execution_numbers(direct, "  "), QStringLiteral("12 34 56"));
}

// The cycle counts a 定位胆 bet as its order carries it, labels on the
// scheme's positions or numbers already in groups.
TEST(betting_cycle_numbers, 定位胆注数与订单一致) {
  struct Case {
    const char* execution;
    const char* labels;
    std::vector<int> positions;
    std::int64_t count;
  } const cases[] = {
      {"", "胆码3 胆码7", {0, 4}, 4},        {"", "胆码0", {0, 1, 2, 3, 4}, 5},
      {"0|0|0|0|0", "", {0, 1, 2, 3, 4}, 5}, {"01|2||3|", "", {0, 1, 3}, 4},
      {"0,0,0,0,0", "", {0, 1, 2, 3, 4}, 5},
  };
  CycleNumberGenerator generator;
  // Labels multiply by positions, so two labels on two positions make 4 bets. Numbers already in
  // groups are counted group by group and empty groups add nothing: 01|2||3| is 2 + 1 + 0 + 1 + 0
  // = 4. Commas separate groups just as bars do.
  for (const Case& c : cases) {
    BettingScheme fixed;
    fixed.template_id = QStringLiteral("定位胆胆码");
    fixed.star_level = 1;
    fixed.position_index_list = c.positions;
    fixed.execution_numbers = QString::fromUtf8(c.execution);
    const auto [text, count] = generator.prepare_execution_numbers(fixed, c.labels);
    EXPECT_EQ(count, c.count) << c.execution << c.labels;
  }
}

}  // namespace betting_cycle_numbers_test
