/*
 * Decides whether an issue number reported by the platform may replace the local one. Each case
 * passes both numbers to decide_platform_issue with two callbacks, one that forms the next issue
 * and one that tells whether an issue is already drawn. The decision carries a verdict, the issue
 * to go on with and a pause reason, and a refusal must leave the local issue in place.
 */
#include "数据模块/betting_issue_acceptance.h"

#include <gtest/gtest.h>

namespace betting_issue_acceptance_test {

using namespace betting_issue_acceptance;

// Daily issues 20260301-001 … -120.
QString next_daily(const QString& issue) {
  const int number = issue.right(3).toInt();
  // An empty string means that no next issue exists, which is how the decision learns that the day
  // has ended.
  if (number >= 120) return {};
  return issue.left(issue.size() - 3) +
         QStringLiteral("%1").arg(number + 1, 3, 10, QLatin1Char('0'));
}

TEST(betting_issue_acceptance, 平台期号校正规则) {
  struct Case {
    const char* platform;
    PlatformIssueVerdict verdict;
    const char* issue;
  };
  // From local issue 050 the platform may lead by at most two steps: 051 and 052 are accepted, 053
  // is not. Surrounding spaces are trimmed before the comparison.
  const std::vector<Case> cases = {
      {"", PlatformIssueVerdict::SameOrEmpty, "20260301-050"},
      {"20260301-050", PlatformIssueVerdict::SameOrEmpty, "20260301-050"},
      {"20260301-051", PlatformIssueVerdict::Accepted, "20260301-051"},
      {" 20260301-052 ", PlatformIssueVerdict::Accepted, "20260301-052"},
      {"20260301-053", PlatformIssueVerdict::TooFarAhead, "20260301-050"},
      {"20260301-049", PlatformIssueVerdict::BeforeLocal, "20260301-050"},
      {"2026030105", PlatformIssueVerdict::WrongForm, "20260301-050"},
      {"20260301_051", PlatformIssueVerdict::WrongForm, "20260301-050"},
      {"2026030A-051", PlatformIssueVerdict::WrongForm, "20260301-050"},
  };
  for (const Case& c : cases) {
    const PlatformIssueDecision decision = decide_platform_issue(
        "20260301-050", c.platform, next_daily, [](const QString&) { return false; });
    EXPECT_EQ(decision.verdict, c.verdict) << c.platform;
    EXPECT_EQ(decision.issue, QString::fromUtf8(c.issue)) << c.platform;
    const bool refused = c.verdict != PlatformIssueVerdict::SameOrEmpty &&
                         c.verdict != PlatformIssueVerdict::Accepted;
    // A pause reason must be present exactly when the platform's issue is refused, so callers can
    // rely on either sign.
    EXPECT_EQ(decision.pause_reason.isEmpty(), !refused) << c.platform;
  }
}

TEST(betting_issue_acceptance, 已开奖或无法推算下一期不校正) {
  const PlatformIssueDecision drawn = decide_platform_issue(
      "20260301-050", "20260301-051", next_daily,
      [](const QString& issue) { return issue == QStringLiteral("20260301-051"); });
  EXPECT_EQ(drawn.verdict, PlatformIssueVerdict::AlreadyDrawn);
  EXPECT_EQ(drawn.issue, QStringLiteral("20260301-050"));
  EXPECT_TRUE(drawn.pause_reason.contains(QStringLiteral("已经开奖")));
  // The last issue of the day: no next issue can be formed, so nothing ahead is accepted.
  const PlatformIssueDecision last = decide_platform_issue(
      "20260301-120", "20260301-121", next_daily, [](const QString&) { return false; });
  EXPECT_EQ(last.verdict, PlatformIssueVerdict::TooFarAhead);
  // Without a local issue there is nothing to measure against, so even a well-formed platform
  // issue is refused and the result stays empty.
  const PlatformIssueDecision no_local =
      decide_platform_issue("", "20260301-051", next_daily, [](const QString&) { return false; });
  EXPECT_EQ(no_local.verdict, PlatformIssueVerdict::WrongForm);
  EXPECT_TRUE(no_local.issue.isEmpty());
}

}  // namespace betting_issue_acceptance_test
