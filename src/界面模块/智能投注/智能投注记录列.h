#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

// The bet record table's columns and the texts its cells take, without
// widgets: the width rules by header, the remembered widths, the spare space
// given out or taken back, the view options as stored, and the content and
// colours of a row.
namespace smart_betting_record_columns {

inline constexpr int BET_RECORD_COLUMN_LAYOUT_VERSION = 6;
inline constexpr int 行高 = 42;

struct ColumnSizing {
  int default_width;
  int minimum_width;
  int weight;
};

// The 17 headers in column order.
const QStringList& headers();
// By header text; a header not in the table takes (88, 56, 1).
ColumnSizing sizing_of(const QString& header);
int maximum_width_of(const QString& header);
int normalize_width(const QString& header, int width);
std::vector<int> default_widths(const QStringList& headers);

// "序号=58|时间=86|…": every column, hidden ones too.
QString serialize_widths(const QStringList& headers, const std::vector<int>& widths);
// Nothing when the text yields no item; otherwise one width per header, a
// missing or broken item taking its default, every width clamped.
std::optional<std::vector<int>> parse_widths(const QStringList& headers, const QString& text);

// The spare width goes to the weighted visible columns (the last one takes
// what rounding leaves); an overflow is taken from the heaviest, then the
// slackest visible columns down to their minimums.
void expand_widths(std::vector<int>& widths, const QStringList& headers,
                   const std::vector<int>& visible, int extra);
void shrink_widths(std::vector<int>& widths, const QStringList& headers,
                   const std::vector<int>& visible, int overflow);

// The stored display count: 0 or unreadable reads as 100, then 10..10000.
int normalize_display_count(const QVariant& stored);
inline const QStringList& status_filters() {
  static const QStringList filters = {QStringLiteral("全部"), QStringLiteral("未开奖"),
                                      QStringLiteral("平台已结算"), QStringLiteral("中"),
                                      QStringLiteral("挂")};
  return filters;
}
// Any text outside the five filters reads as "全部".
QString normalize_status_filter(const QString& stored);

// "--" for an empty content, "点击查看详情" for a long one, else the content
// with its blanks collapsed.
QString content_display_text(const QString& content);

struct RowColors {
  QColor background;
  QColor text;
  QColor accent;
};
RowColors status_colors(const QString& status);
// The status of a row a stop left behind whose order the platform settled later.
inline const QString kSettledAfterStop = QStringLiteral("停止后已结算");
// Gains "+" green, losses "-" red, anything else none.
std::optional<QColor> profit_color(const QString& text);

}  // namespace smart_betting_record_columns
