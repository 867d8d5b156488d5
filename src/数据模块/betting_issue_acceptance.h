#pragma once

#include <QString>

#include <functional>

// Whether a real bet may move from the issue the engine computed to the issue
// the platform reports as open. A platform answer in another form, behind the
// local issue, more than two issues ahead or already drawn would place a real
// order on the wrong issue: the local issue stays and real submissions pause.
namespace betting_issue_acceptance {

enum class PlatformIssueVerdict {
  SameOrEmpty,  // nothing to correct
  Accepted,     // the platform issue replaces the local one
  WrongForm,
  BeforeLocal,
  TooFarAhead,
  AlreadyDrawn,
};

struct PlatformIssueDecision {
  QString issue;  // the issue to bet
  PlatformIssueVerdict verdict = PlatformIssueVerdict::SameOrEmpty;
  QString pause_reason;  // set when real submissions must pause
};

// `next_issue` gives the issue after one (empty when none can be formed);
// `drawn` whether an issue is among the latest draws.
PlatformIssueDecision decide_platform_issue(
    const QString& local_issue, const QString& platform_issue,
    const std::function<QString(const QString&)>& next_issue,
    const std::function<bool(const QString&)>& drawn);

// The same shape: equal length, digits where the local issue has digits and
// the same separators elsewhere.
bool same_issue_form(const QString& local_issue, const QString& platform_issue);

}  // namespace betting_issue_acceptance
