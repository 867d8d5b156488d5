/*
 * Decides whether the platform's open issue may replace the locally computed one. The checks run
 * in a fixed order, form, then order, then distance, then already drawn, because the text
 * comparison means something only between issues of the same form. The decision starts out holding
 * the local issue, and only passing every check swaps in the platform's; each refusal keeps the
 * local one and fills pause_reason.
 */
#include "数据模块/betting_issue_acceptance.h"

namespace betting_issue_acceptance {

namespace betting_issue_acceptance_detail {

bool is_digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString reason(const QString& local, const QString& platform, const QString& why) {
  return QStringLiteral("平台期号 %1 %2，本地期号 %3 保留，真实提交已暂停")
      .arg(platform, why, local.isEmpty() ? QStringLiteral("未推算") : local);
}

}  // namespace betting_issue_acceptance_detail

namespace detail = betting_issue_acceptance_detail;

// An empty local issue matches nothing, so a platform issue is not accepted without a local one to
// measure it by. 123-045 and 124-001 share a form; 123045 and 123-045 do not.
bool same_issue_form(const QString& local_issue, const QString& platform_issue) {
  if (local_issue.isEmpty() || local_issue.size() != platform_issue.size()) {
    return false;
  }
  for (qsizetype i = 0; i < local_issue.size(); ++i) {
    const QChar a = local_issue[i];
    const QChar b = platform_issue[i];
    if (detail::is_digit(a) ? !detail::is_digit(b) : a != b) {
      return false;
    }
  }
  return true;
}

PlatformIssueDecision decide_platform_issue(
    const QString& local_issue, const QString& platform_issue,
    const std::function<QString(const QString&)>& next_issue,
    const std::function<bool(const QString&)>& drawn) {
  const QString local = local_issue.trimmed();
  const QString platform = platform_issue.trimmed();
  PlatformIssueDecision decision;
  decision.issue = local;
  if (platform.isEmpty() || platform == local) {
    return decision;
  }
  // Leaves decision.issue alone, so a refused answer still returns the local issue.
  auto refuse = [&](PlatformIssueVerdict verdict, const QString& why) {
    decision.verdict = verdict;
    decision.pause_reason = detail::reason(local, platform, why);
    return decision;
  };
  if (!same_issue_form(local, platform)) {
    return refuse(PlatformIssueVerdict::WrongForm, QStringLiteral("不是本彩种的期号格式"));
  }
  // Equal-width issues of one lottery compare as text.
  if (platform < local) {
    return refuse(PlatformIssueVerdict::BeforeLocal, QStringLiteral("早于本地下一期"));
  }
  // From local 100, issues 101 and 102 pass and 103 is refused. If no successor can be formed both
  // candidates may be empty, and the platform issue, not empty here, matches neither and is
  // refused.
  const QString one_ahead = next_issue ? next_issue(local) : QString();
  const QString two_ahead = one_ahead.isEmpty() ? QString() : next_issue(one_ahead);
  if (platform != one_ahead && platform != two_ahead) {
    return refuse(PlatformIssueVerdict::TooFarAhead, QStringLiteral("超前本地下一期两期以上"));
  }
  // Without a drawn callback this check is skipped.
  if (drawn && drawn(platform)) {
    return refuse(PlatformIssueVerdict::AlreadyDrawn, QStringLiteral("已经开奖"));
  }
  decision.issue = platform;
  decision.verdict = PlatformIssueVerdict::Accepted;
  return decision;
}

}  // namespace betting_issue_acceptance
