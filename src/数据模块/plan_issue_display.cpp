/*
 * Shortens dated issue numbers to their in-day part and joins two of them into a range text. The
 * range function runs both ends through the single-issue one first, so it compares and prints the
 * short forms.
 */
#include "数据模块/plan_issue_display.h"

#include <algorithm>

namespace plan_issue_display_cpp {

bool all_digits(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace plan_issue_display_cpp

namespace plan_issue_display {

QString format_plan_issue_for_display(const QString& issue) {
  using plan_issue_display_cpp::all_digits;
  QString text = issue.trimmed();
  if (text.endsWith(QChar(u'期'))) text = text.chopped(1).trimmed();
  // The length must exceed the prefix: "20260624" alone has nothing after the date and stays
  // whole.
  if (text.size() > DATE_PREFIX_LENGTH && all_digits(text.left(DATE_PREFIX_LENGTH)) &&
      all_digits(text.mid(DATE_PREFIX_LENGTH))) {
    return text.mid(DATE_PREFIX_LENGTH);
  }
  return text;
}

QString format_plan_issue_range_for_display(const QString& start_issue, const QString& end_issue) {
  const QString start = format_plan_issue_for_display(start_issue);
  const QString end = format_plan_issue_for_display(end_issue);
  // Equal ends fall through to the single form, so "0106" twice gives "0106期". The comparison is
  // on the short forms, so two dates with the same in-day number also collapse.
  if (!start.isEmpty() && !end.isEmpty() && start != end) {
    return start + QLatin1Char('-') + end + QChar(u'期');
  }
  if (!start.isEmpty()) return start + QChar(u'期');
  if (!end.isEmpty()) return end + QChar(u'期');
  return QStringLiteral("-");
}

}  // namespace plan_issue_display
