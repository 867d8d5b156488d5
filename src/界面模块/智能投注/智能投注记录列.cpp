/*
 * Works out, from one constant table of headers, how wide each column of the bet table may be and
 * how its cells read and look. The width functions look a header up by its trimmed text, and an
 * unknown header falls back to a default sizing instead of failing. Widths travel as a plain
 * vector parallel to the header list: default_widths or parse_widths produces it, expand_widths
 * and shrink_widths change it in place, serialize_widths turns it back into text. The remaining
 * functions map stored options, contents, statuses and profits to display values. Nothing here
 * keeps state between calls except constants built on first use.
 */
#include "界面模块/智能投注/智能投注记录列.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace smart_betting_record_columns {

namespace 智能投注记录列_文件 {

struct Entry {
  const char* header;
  ColumnSizing sizing;
  int maximum;  // 0: three times the default, at least the minimum
};

// The order of the entries is the column order that headers() returns. The sizing triples are
// default, minimum, weight; a weight of 0 keeps a column out of expand_widths while another
// visible column has a weight.
const Entry kColumns[] = {
    {"序号", {58, 52, 0}, 0},         {"时间", {86, 78, 0}, 0},
    {"期数", {132, 126, 1}, 260},     {"方案", {142, 120, 2}, 420},
    {"玩法", {138, 118, 2}, 420},     {"注数", {60, 54, 0}, 0},
    {"倍数", {60, 54, 0}, 0},         {"轮次", {60, 54, 0}, 0},
    {"投注金额", {108, 96, 1}, 0},    {"盈亏", {96, 84, 1}, 0},
    {"方案盈亏", {112, 98, 1}, 0},    {"连挂", {72, 64, 0}, 0},
    {"连中", {72, 64, 0}, 0},         {"投注内容", {210, 170, 2}, 640},
    {"开奖号码", {128, 112, 1}, 260}, {"开奖状态", {108, 96, 1}, 0},
    {"备注", {260, 180, 5}, 720},
};

const Entry* find(const QString& header) {
  const QString key = header.trimmed();
  for (const Entry& entry : kColumns) {
    if (key == QString::fromUtf8(entry.header)) return &entry;
  }
  return nullptr;
}

// round(a / b) with ties to even, for a >= 0 and b > 0.
long long divide_half_even(long long a, long long b) {
  long long q = a / b;
  const long long r = a % b;
  // An exact half moves to the even quotient: 5 / 2 stays 2, while 7 / 2 goes from 3 to 4.
  if (r * 2 > b || (r * 2 == b && q % 2 != 0)) ++q;
  return q;
}

}  // namespace 智能投注记录列_文件

const QStringList& headers() {
  static const QStringList list = [] {
    QStringList out;
    for (const auto& entry : 智能投注记录列_文件::kColumns) out << QString::fromUtf8(entry.header);
    return out;
  }();
  return list;
}

ColumnSizing sizing_of(const QString& header) {
  const auto* entry = 智能投注记录列_文件::find(header);
  return entry == nullptr ? ColumnSizing{88, 56, 1} : entry->sizing;
}

int maximum_width_of(const QString& header) {
  const auto* entry = 智能投注记录列_文件::find(header);
  // A fixed maximum wins; 0 falls through to the derived one, so 序号 with default 58 may grow to
  // 174.
  if (entry != nullptr && entry->maximum > 0) return entry->maximum;
  const ColumnSizing sizing = sizing_of(header);
  return std::max(sizing.default_width * 3, sizing.minimum_width);
}

int normalize_width(const QString& header, int width) {
  // std::clamp needs minimum <= maximum. The table's fixed maximums and the std::max in
  // maximum_width_of keep that true.
  return std::clamp(width, sizing_of(header).minimum_width, maximum_width_of(header));
}

std::vector<int> default_widths(const QStringList& list) {
  std::vector<int> widths;
  for (const QString& header : list) widths.push_back(sizing_of(header).default_width);
  return widths;
}

QString serialize_widths(const QStringList& list, const std::vector<int>& widths) {
  QStringList items;
  for (int i = 0; i < list.size(); ++i) {
    // A width vector shorter than the header list is filled up with defaults, so the text still
    // names every header.
    const int width =
        i < static_cast<int>(widths.size()) ? widths[i] : sizing_of(list[i]).default_width;
    items << QStringLiteral("%1=%2").arg(list[i]).arg(width);
  }
  return items.join(QLatin1Char('|'));
}

std::optional<std::vector<int>> parse_widths(const QStringList& list, const QString& text) {
  std::map<QString, int> found;
  for (const QString& item : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
    // Splitting at the last '=' leaves any earlier '=' in the header part.
    const qsizetype at = item.lastIndexOf(QLatin1Char('='));
    if (at < 0) continue;
    bool ok = false;
    const int width = item.mid(at + 1).trimmed().toInt(&ok);
    if (!ok) continue;
    // A header that appears twice keeps its last width.
    found[item.left(at).trimmed()] = width;
  }
  if (found.empty()) return std::nullopt;
  std::vector<int> widths;
  for (const QString& header : list) {
    const auto it = found.find(header);
    widths.push_back(
        normalize_width(header, it == found.end() ? sizing_of(header).default_width : it->second));
  }
  return widths;
}

// Each index in visible must be valid in widths, which is written without a bounds check.
void expand_widths(std::vector<int>& widths, const QStringList& list,
                   const std::vector<int>& visible, int extra) {
  using namespace 智能投注记录列_文件;
  if (extra <= 0 || visible.empty()) return;
  std::vector<std::pair<int, int>> weighted;  // column, weight
  for (int column : visible) {
    const int weight = sizing_of(list.value(column)).weight;
    if (weight > 0) weighted.emplace_back(column, weight);
  }
  // When no visible column has a weight, the last visible one takes the whole extra width.
  if (weighted.empty()) weighted.emplace_back(visible.back(), 1);
  long long total = 0;
  for (const auto& [column, weight] : weighted) total += weight;
  long long left = extra;
  for (std::size_t i = 0; i + 1 < weighted.size(); ++i) {
    // Rounding up can use the extra width before the loop ends, so the share is capped at what is
    // left. With extra 3 and five weights of 1, each share rounds from 0.6 to 1: the columns get
    // 1, 1, 1, 0, 0. Without the cap the last one would get -1.
    const long long share =
        std::min(left, divide_half_even(static_cast<long long>(extra) * weighted[i].second, total));
    widths[weighted[i].first] += static_cast<int>(share);
    left -= share;
  }
  widths[weighted.back().first] += static_cast<int>(left);
}

void shrink_widths(std::vector<int>& widths, const QStringList& list,
                   const std::vector<int>& visible, int overflow) {
  std::vector<int> order = visible;
  const auto slack = [&](int column) {
    return widths[column] - sizing_of(list.value(column)).minimum_width;
  };
  // The order is fixed before any width changes, so slack is compared on the original widths; full
  // ties keep the order of visible.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int wa = sizing_of(list.value(a)).weight;
    const int wb = sizing_of(list.value(b)).weight;
    if (wa != wb) return wa > wb;
    return slack(a) > slack(b);
  });
  int left = overflow;
  for (int column : order) {
    if (left <= 0) break;
    // A column already below its minimum gives nothing rather than growing. Overflow beyond the
    // total slack stays untaken, so the columns may still be too wide afterwards.
    const int give = std::min(std::max(0, slack(column)), left);
    widths[column] -= give;
    left -= give;
  }
}

int normalize_display_count(const QVariant& stored) {
  bool ok = false;
  const int value = stored.toInt(&ok);
  // 0 has to be caught before the clamp, which would turn it into 10; negative numbers do end up
  // at 10.
  if (!ok || value == 0) return 100;
  return std::clamp(value, 10, 10000);
}

QString normalize_status_filter(const QString& stored) {
  const QString text = stored.trimmed();
  return status_filters().contains(text) ? text : status_filters().front();
}

QString content_display_text(const QString& content) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QString collapsed = QString(content).replace(blanks, QStringLiteral(" ")).trimmed();
  if (collapsed.isEmpty() || collapsed == QStringLiteral("--")) return QStringLiteral("--");
  // Code points are counted, so a character stored as a surrogate pair counts once. Either limit
  // is enough: "1 2 3 4 5 6 7" has just 13 characters but 7 groups, so it is replaced.
  const auto points = collapsed.toUcs4().size();
  if (points > 22 || collapsed.count(QLatin1Char(' ')) + 1 > 6) {
    return QStringLiteral("点击查看详情");
  }
  return collapsed;
}

RowColors status_colors(const QString& status) {
  const QString s = status.trimmed();
  if (s == QStringLiteral("中")) return {QColor("#0b2d27"), QColor("#e8fff5"), QColor("#34e89a")};
  if (s == QStringLiteral("挂")) return {QColor("#301924"), QColor("#ffe4ea"), QColor("#ff8095")};
  if (s == QStringLiteral("未开奖")) {
    return {QColor("#092338"), QColor("#d7ecff"), QColor("#7fd6ff")};
  }
  if (s == QStringLiteral("平台已结算") || s == kSettledAfterStop) {
    return {QColor("#10223f"), QColor("#e5f2ff"), QColor("#7cb7ff")};
  }
  // Any other status, an empty one included, takes these colours.
  return {QColor("#251f12"), QColor("#ffe9bd"), QColor("#ffb020")};
}

std::optional<QColor> profit_color(const QString& text) {
  const QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('+'))) return QColor("#34e89a");
  // "--" stands for no value and must not be coloured as a loss.
  if (t.startsWith(QLatin1Char('-')) && t != QStringLiteral("--")) return QColor("#ff8095");
  return std::nullopt;
}

}  // namespace smart_betting_record_columns
