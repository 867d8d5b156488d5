/*
 * Times the issue number rules on runs of consecutive issues: the step to the next issue, the
 * order test between neighbours, and the segment search in a list with holes. The lists are grown
 * by increment_issue_number itself before the clock starts, so they follow the rule of the lottery
 * code passed in.
 */
#include "网络数据平台/issue_sequence.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kIssueCount = 10000;

// 10000 consecutive issues from period 1 of a day: crosses several midnights for the
// 3-minute rule and one for the 1-minute rule.
QStringList consecutive_issues(const QString& code, const QString& first) {
  QStringList issues{first};
  while (issues.size() < kIssueCount) {
    issues << issue_sequence::increment_issue_number(code, issues.back());
  }
  return issues;
}

void BM_IncrementIssueNumber(benchmark::State& state, const char* code, const char* first) {
  const QString lottery = QString::fromLatin1(code);
  const QStringList issues = consecutive_issues(lottery, QString::fromLatin1(first));
  for (auto _ : state) {
    for (const QString& issue : issues) {
      benchmark::DoNotOptimize(issue_sequence::increment_issue_number(lottery, issue));
    }
  }
  state.SetItemsProcessed(state.iterations() * issues.size());
}
// The second argument is only a label in the reported name; the two strings after it become code
// and first.
BENCHMARK_CAPTURE(BM_IncrementIssueNumber, daily_ffc, "trx_ffc", "202606180001");
BENCHMARK_CAPTURE(BM_IncrementIssueNumber, daily_3fc, "trx_3fc", "20260618001");
BENCHMARK_CAPTURE(BM_IncrementIssueNumber, plain, "tw_5fc", "0000100001");

void BM_IsIssueAtOrAfter(benchmark::State& state, const char* code, const char* first) {
  const QString lottery = QString::fromLatin1(code);
  const QStringList issues = consecutive_issues(lottery, QString::fromLatin1(first));
  for (auto _ : state) {
    // Starts at 1 because each issue is compared with the one before it: 9999 calls per pass,
    // hence size() - 1 in the item count.
    for (qsizetype i = 1; i < issues.size(); ++i) {
      benchmark::DoNotOptimize(
          issue_sequence::is_issue_at_or_after(lottery, issues[i], issues[i - 1]));
    }
  }
  state.SetItemsProcessed(state.iterations() * (issues.size() - 1));
}
BENCHMARK_CAPTURE(BM_IsIssueAtOrAfter, daily_ffc, "trx_ffc", "202606180001");
BENCHMARK_CAPTURE(BM_IsIssueAtOrAfter, plain, "tw_5fc", "0000100001");

void BM_DetectDailyGaps(benchmark::State& state) {
  const QString lottery = QStringLiteral("trx_ffc");
  QStringList issues = consecutive_issues(lottery, QStringLiteral("202606180001"));
  // Goes from the back so that a removal never shifts an index still to come: 9999, 9902, down to
  // 8. Of the 104 issues taken out, the first only shortens the list and the other 103 leave
  // single holes; 9896 remain.
  for (qsizetype i = issues.size() - 1; i > 0; i -= 97) {
    issues.removeAt(i);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(issue_sequence::detect_configured_issue_segments(lottery, issues));
  }
  state.SetItemsProcessed(state.iterations() * issues.size());
}
BENCHMARK(BM_DetectDailyGaps);

}  // namespace
