#pragma once

#include <QString>

// Full issue numbers (date prefix YYYYMMDD and the in-day number) shortened
// to the in-day number for the push message and the plan image card.
namespace plan_issue_display {

inline constexpr int DATE_PREFIX_LENGTH = 8;

// "202606240106期" -> "0106"; a text that is not a dated issue comes back
// trimmed and otherwise unchanged.
QString format_plan_issue_for_display(const QString& issue);
// "0106-0108期", one end alone "0108期", none "-".
QString format_plan_issue_range_for_display(const QString& start_issue, const QString& end_issue);

}  // namespace plan_issue_display
