#pragma once

#include "数据模块/betting_engine_records.h"
#include "数据模块/开奖数据行.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The issues the betting engine bets on: the issue after a given one, the
// newest drawn issue, the repair of undrawn records whose daily period ran
// past the day's last one, and the remark notes that record such changes.
namespace betting_issue_numbering {

using betting_engine_records::BetRecord;
using betting_engine_records::SchemeRuntimeState;

inline const QString ISSUE_CORRECTION_NOTE_PREFIX = QStringLiteral("跨天期号已自动修正：");

// What the draw schedule adds for a yearly-numbered game (YYYY + period):
// when the current issue was drawn, or else today (both Beijing time).
struct IssueScheduleHint {
  std::optional<QDateTime> current_issue_draw_time;
  std::optional<QDate> today;
};

// The issue after `current_issue`; empty when it cannot be derived. A daily
// period lottery moves to period 1 of the next day after its last period; a
// yearly game whose next draw falls in a later year starts at that year's
// 001 instead of counting on to an issue that never comes.
QString next_issue_number(const QString& current_issue, const QString& lottery_code = {},
                          const IssueScheduleHint& hint = {});
// Only the daily-period rule; empty without one or for an issue off it.
QString next_daily_period_issue(const QString& lottery_code, const QString& current_issue);
// The repaired issue of an overflowed daily period; empty when none is due.
QString normalize_overflow_daily_period_issue(const QString& lottery_code,
                                              const QString& issue_number);

// The newest row with an issue (rows come newest first), or none.
std::optional<桌面开奖记录行> latest_draw(const std::vector<桌面开奖记录行>& rows);
QString latest_draw_issue(const std::vector<桌面开奖记录行>& rows);

// Remarks are notes joined by "；"; a note the remark already contains is
// not added again.
QString append_remark_note(const QString& remark, const QString& note);
QString append_issue_correction_note(const QString& remark, const QString& old_issue,
                                     const QString& corrected_issue);
QString extract_issue_correction_note(const QString& remark);

struct IssueCorrection {
  QString old_issue;
  QString new_issue;
  // "投注期号已从 <old> 自动修正为 <new>"
  QString message() const;
};
// The repair an undrawn record's issue needs, under the running lottery code
// (else the record's own); none for a judged record or nothing to repair.
std::optional<IssueCorrection> pending_issue_correction(const BetRecord& record,
                                                        const QString& running_lottery_code);
// Moves the record (and the state's last bet issue, when it was the old one)
// to the new issue and notes it in the remark. The caller re-indexes the
// record, reports it and schedules the save.
void apply_issue_correction(BetRecord& record, SchemeRuntimeState* state,
                            const IssueCorrection& correction);

}  // namespace betting_issue_numbering
