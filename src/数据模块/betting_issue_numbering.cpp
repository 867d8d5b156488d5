/*
 * Works out the next issue, repairs issues whose daily period overflowed, and records such repairs
 * in the remark. Only the yearly rollover is decided here; counting and overflow rules come from
 * issue_sequence. A repair takes two steps: pending_issue_correction computes it without changing
 * anything, and apply_issue_correction writes it to the record and state. Remark notes are joined
 * by one separator, which extract_issue_correction_note relies on to split them again.
 */
#include "数据模块/betting_issue_numbering.h"

#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/默认彩种配置.h"

namespace betting_issue_numbering {

namespace betting_issue_numbering_detail {

constexpr int kSecondsPerDay = 86'400;

// The draw interval of a lottery from the lottery table; a day when unknown,
// as every yearly-numbered game draws daily.
int draw_interval_seconds(const QString& lottery_code) {
  const QString code = lottery_code.trimmed();
  for (const auto& entry : 正式彩种配置列表()) {
    // An entry without a positive interval is passed over, which ends in the one-day default.
    if (entry.彩种代码 == code && entry.开奖频率秒 > 0) return entry.开奖频率秒;
  }
  return kSecondsPerDay;
}

// The year the next draw falls in, when the schedule tells.
std::optional<int> next_draw_year(const QString& lottery_code, const IssueScheduleHint& hint) {
  if (hint.current_issue_draw_time && hint.current_issue_draw_time->isValid()) {
    // Adding the interval finds the year of the next draw, not of the last: a daily game drawn on
    // 31 December already points to the new year.
    return hint.current_issue_draw_time->addSecs(draw_interval_seconds(lottery_code)).date().year();
  }
  // Today is consulted only when the draw time is absent or invalid.
  if (hint.today && hint.today->isValid()) return hint.today->year();
  return std::nullopt;
}

}  // namespace betting_issue_numbering_detail

using namespace betting_issue_numbering_detail;

QString next_issue_number(const QString& current_issue, const QString& lottery_code,
                          const IssueScheduleHint& hint) {
  const QString trimmed = current_issue.trimmed();
  if (trimmed.isEmpty()) return {};
  if (const auto yearly = issue_sequence::parse_yearly_period_issue(lottery_code, trimmed)) {
    const auto year = next_draw_year(lottery_code, hint);
    // Only a strictly later year restarts the count: issue 2025358 with a next draw in 2026 gives
    // 2026001, padded to the period width of the current issue. Without a hint, or within the same
    // year, the plain increment below applies.
    if (year && *year > yearly->year) {
      return QStringLiteral("%1%2").arg(*year).arg(1, yearly->period_width, 10, QLatin1Char('0'));
    }
  }
  return issue_sequence::increment_issue_number(lottery_code, trimmed, 1);
}

QString next_daily_period_issue(const QString& lottery_code, const QString& current_issue) {
  return issue_sequence::increment_daily_period_issue(lottery_code, current_issue, 1);
}

QString normalize_overflow_daily_period_issue(const QString& lottery_code,
                                              const QString& issue_number) {
  return issue_sequence::normalize_overflow_daily_period_issue(lottery_code, issue_number);
}

// Takes the first row whose issue is not blank, so it relies on the caller's newest-first order.
std::optional<桌面开奖记录行> latest_draw(const std::vector<桌面开奖记录行>& rows) {
  for (const auto& row : rows) {
    if (!row.期号.trimmed().isEmpty()) return row;
  }
  return std::nullopt;
}

QString latest_draw_issue(const std::vector<桌面开奖记录行>& rows) {
  const auto row = latest_draw(rows);
  return row ? row->期号.trimmed() : QString();
}

QString append_remark_note(const QString& remark, const QString& note) {
  const QString base = remark.trimmed();
  const QString added = note.trimmed();
  if (added.isEmpty()) return base;
  if (base.isEmpty()) return added;
  // Makes adding the same note twice harmless. The test looks for the text anywhere in the remark,
  // not for a whole note between separators.
  if (base.contains(added)) return base;
  return base + QStringLiteral("；") + added;
}

QString append_issue_correction_note(const QString& remark, const QString& old_issue,
                                     const QString& corrected_issue) {
  return append_remark_note(
      remark, ISSUE_CORRECTION_NOTE_PREFIX + old_issue + QStringLiteral("→") + corrected_issue);
}

QString extract_issue_correction_note(const QString& remark) {
  // When the remark holds several corrections, the first one is returned.
  for (const QString& part : remark.split(QStringLiteral("；"))) {
    const QString note = part.trimmed();
    if (note.startsWith(ISSUE_CORRECTION_NOTE_PREFIX)) return note;
  }
  return {};
}

QString IssueCorrection::message() const {
  return QStringLiteral("投注期号已从 ") + old_issue + QStringLiteral(" 自动修正为 ") + new_issue;
}

std::optional<IssueCorrection> pending_issue_correction(const BetRecord& record,
                                                        const QString& running_lottery_code) {
  // A judged record keeps its issue, since its result belongs to that draw.
  if (!record.is_pending()) return std::nullopt;
  const QString code =
      running_lottery_code.trimmed().isEmpty() ? record.lottery_code : running_lottery_code;
  const QString repaired = normalize_overflow_daily_period_issue(code, record.issue_number);
  // Both an empty answer and an unchanged issue mean that there is nothing to repair.
  if (repaired.isEmpty() || repaired == record.issue_number) return std::nullopt;
  return IssueCorrection{record.issue_number, repaired};
}

void apply_issue_correction(BetRecord& record, SchemeRuntimeState* state,
                            const IssueCorrection& correction) {
  record.issue_number = correction.new_issue;
  // The note takes the old issue from the correction, as the record's own field has just been
  // overwritten.
  record.remark =
      append_issue_correction_note(record.remark, correction.old_issue, correction.new_issue);
  // The state follows only if it still points at the old issue; a later bet's issue must not be
  // moved back. A null state is allowed.
  if (state && state->last_bet_issue == correction.old_issue) {
    state->last_bet_issue = correction.new_issue;
  }
}

}  // namespace betting_issue_numbering
