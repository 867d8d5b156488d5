#pragma once

#include "数据模块/betting_platforms/platform_market_records.h"

#include <QString>

#include <functional>

class PlatformAdapter;

// The read-only look at the platform's current issue right before a real
// write. At the switch of issues a platform briefly answers with the previous
// issue or with none, so those answers are read again a few times; any
// other issue, a closed sale or the closing safety window refuses the submit.

// Waits between reads; tests give one that only counts.
using SubmitRecheckSleeper = std::function<void(double seconds)>;

struct SubmitIssueRecheckRequest {
  QString expected_issue_no;  // the record's, else the draft's
  QString game_id;
  QString game_name;
  QString line_id;
  double timeout_seconds = 8.0;  // 0: 8; held between 1 and 8
  qint64 min_remaining_seconds = 5;
};

// Why the re-check refused a submit.
enum class SubmitIssueRefusal {
  None,     // the submit may go on
  Unread,   // no current issue could be read: the line is suspect
  Moved,    // the platform is on another issue
  Closed,   // the issue's sale is closed
  Closing,  // inside the closing safety window
};

struct SubmitIssueCheck {
  QString reason;  // "" when the submit may go on
  SubmitIssueRefusal refusal = SubmitIssueRefusal::None;
};

SubmitIssueCheck verify_submit_issue(const PlatformAdapter& adapter,
                                     const SubmitIssueRecheckRequest& request,
                                     const SubmitRecheckSleeper& sleep);

// Both all digits, of one length, and `expected` − `current` = 1.
bool is_immediately_previous_numeric_issue(const QString& expected, const QString& current);
