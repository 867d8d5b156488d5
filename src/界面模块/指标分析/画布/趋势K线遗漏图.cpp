/*
 * Draws one chart cell that plots the close values of the latest bars as a line with moving
 * averages, numbered dots, a grid, a left scale and draw labels along the bottom. The bar list is
 * first cut to a statistics window, then to the visible range, and the same cut is applied to the
 * bars and their closes, so one index means the same bar in both. The scale range is worked out
 * from the visible closes before anything is painted, because ticks, reference lines and curve
 * must share it. Derived lists and texts go through caches whose keys start from the state's data
 * version, so the keys must name whatever else the result depends on.
 */
#include "界面模块/指标分析/画布/趋势K线遗漏图.h"

#include "common/py_math.h"
#include "界面模块/主题配置.h"
#include "界面模块/指标分析/画布/趋势K线刻度绘制Mixin.h"

#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace 趋势K线遗漏图_文件 {

// Six significant digits without trailing zeros: 12.0 gives "12" and 2.5 gives "2.5".
QString 通用数字(double value) { return QString::number(value, 'g', 6); }

// The empty case returns 0 so that there is no division by zero.
double 平均(const std::vector<double>& values) {
  if (values.empty()) return 0.0;
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The address of the underlying list, not of the window: two windows over one list get the same
// identity, so a cache key needs the bounds or a window signature next to it.
const void* 身份(const K线窗口& window) {
  return window.原始 ? static_cast<const void*>(window.原始.get()) : nullptr;
}

}  // namespace 趋势K线遗漏图_文件

// Keeps the newest bars only. With 500 bars and a limit of 300 the window is [200, 500); with
// fewer bars than the limit it starts at 0. A null or empty list gives the window 0 to 0, and a
// configured limit below 1 counts as 1.
K线窗口 趋势K线遗漏图::_截取遗漏图统计K线列表(const 图表标签& label,
                                              const K线列表指针& k线列表) const {
  K线窗口 window{k线列表, label, 0, 0};
  if (!k线列表 || k线列表->empty()) return window;
  const int length = static_cast<int>(k线列表->size());
  const int limit = std::max(1, m_state.配置().K线图.最大统计期数);
  window.起点 = std::max(0, length - limit);
  window.终点 = length;
  return window;
}

// The bounds count from the start of the statistics window, while the result's bounds count from
// the start of the full list. For a window [200, 500), bounds 250 and 300 give [450, 500).
// Out-of-range bounds are clamped and the end never falls before the start, so the worst case is
// an empty window.
K线窗口 截取遗漏图绘图K线列表(const K线窗口& 统计列表, int 起点, int 终点) {
  const int length = 统计列表.size();
  const int start = std::clamp(起点, 0, length);
  const int end = std::clamp(终点, start, length);
  K线窗口 window = 统计列表;
  window.起点 = 统计列表.起点 + start;
  window.终点 = 统计列表.起点 + end;
  return window;
}

// Collects the closes of the window in bar order. The list's identity and both bounds form the
// key, since a moved window over the same list holds other values.
数值列表指针 趋势K线遗漏图::_生成遗漏图显示值(const K线窗口& 统计列表) {
  缓存键 key("遗漏图统计值", m_state._数据版本);
  key.加(趋势K线遗漏图_文件::身份(统计列表)).加(统计列表.起点).加(统计列表.终点);
  return m_indicators._获取指标缓存<std::vector<double>>(
      key,
      [&] {
        std::vector<double> values;
        values.reserve(static_cast<std::size_t>(统计列表.size()));
        for (const auto& line : 统计列表.片段()) values.push_back(line.close);
        return values;
      },
      统计列表.原始);
}

// The full range hands back the same pointer without a copy; otherwise the slice is copied once
// and cached. `values` must not be null.
数值列表指针 趋势K线遗漏图::_截取遗漏图显示值列表(const 数值列表指针& values, int 起点, int 终点) {
  const int length = static_cast<int>(values->size());
  const int start = std::clamp(起点, 0, length);
  const int end = std::clamp(终点, start, length);
  if (start == 0 && end == length) return values;
  缓存键 key("遗漏图显示值列表", m_state._数据版本);
  // An address identifies a vector only while that vector exists, so the length and the slice's
  // end values join the key, and the source is passed along as the anchor.
  key.加(static_cast<const void*>(values.get())).加(length).加(start).加(end);
  if (end > start) key.加六位((*values)[start]).加六位((*values)[end - 1]);
  return m_indicators._获取指标缓存<std::vector<double>>(
      key, [&] { return std::vector<double>(values->begin() + start, values->begin() + end); },
      values);
}

// Only the settings that change the averages' values enter the key. Colours are left out because
// they do not affect the scale; a new setting that does must be added here.
void 趋势K线遗漏图::_均线配置签名(缓存键& key) const {
  for (const auto& line : m_state.配置().遗漏图.均线列表) key.加(line.启用).加(line.周期);
}

// Keyed by length and digests of the values rather than by their address. The range also covers
// the enabled averages, so their settings have to be part of the key.
std::pair<double, double> 趋势K线遗漏图::_计算遗漏图刻度范围(const 数值列表指针& 显示值) {
  const auto signature = m_indicators._数值签名(显示值);
  缓存键 key("遗漏图刻度范围", m_state._数据版本);
  key.加(static_cast<long long>(signature.长度))
      .加(static_cast<long long>(signature.摘要1))
      .加(static_cast<long long>(signature.摘要2));
  _均线配置签名(key);
  return *m_indicators._获取指标缓存<std::pair<double, double>>(
      key, [&] { return _计算遗漏图刻度范围内容(显示值); });
}

// Both bounds start at 0, so the zero line is inside the range whatever the values are. Extremes
// of 0 and 20 give a margin of 1 and the range -1 to 21.
std::pair<double, double> 趋势K线遗漏图::_计算遗漏图刻度范围内容(const 数值列表指针& 显示值) {
  double low = 0.0;
  double high = 0.0;
  for (double value : *显示值) {
    low = std::min(low, value);
    high = std::max(high, value);
  }
  for (const auto& line : m_state.配置().遗漏图.均线列表) {
    if (!line.启用) continue;
    for (const auto& value : *m_indicators._移动平均(显示值, line.周期)) {
      // Positions without an average are skipped, so they do not pull the range.
      if (!value) continue;
      low = std::min(low, *value);
      high = std::max(high, *value);
    }
  }
  // Since both bounds start at 0, they are equal only when everything is 0. The range then becomes
  // -1 to 1, and with the minimum margin of 0.2 ends as -1.2 to 1.2, which keeps the height above
  // zero for the mapping.
  if (low == high) {
    low -= 1;
    high += 1;
  }
  const double margin = std::max(0.2, (high - low) * 0.05);
  return {low - margin, high + margin};
}

// A step of zero or less returns nothing, as the loop would otherwise never end. The small
// tolerance keeps the last line when repeated addition lands just past the end.
std::vector<double> 趋势K线遗漏图::_生成遗漏图网格坐标序列(double 起点, double 终点, double 步长) {
  std::vector<double> list;
  if (步长 <= 0) return list;
  for (double x = 起点; x <= 终点 + 1e-9; x += 步长) list.push_back(x);
  return list;
}

// Bold lines use five times the thin spacing from the same origin, so they fall on every fifth
// thin line. A plot 600 wide has thin verticals every 12 and bold ones every 60.
趋势K线遗漏图::网格线 趋势K线遗漏图::_计算遗漏图网格线坐标列表(const QRectF& 图区) {
  网格线 lines;
  const double cellWidth = 图区.width() >= 520 ? 12 : 20;
  const double cellHeight = 图区.height() >= 160 ? 18 : 24;
  for (int bold = 0; bold < 2; ++bold) {
    auto& out = bold ? lines.粗线 : lines.细线;
    const double scale = bold ? 5 : 1;
    for (double x : _生成遗漏图网格坐标序列(图区.left(), 图区.right(), cellWidth * scale)) {
      out.emplace_back(x, 图区.top(), x, 图区.bottom());
    }
    for (double y : _生成遗漏图网格坐标序列(图区.top(), 图区.bottom(), cellHeight * scale)) {
      out.emplace_back(图区.left(), y, 图区.right(), y);
    }
  }
  return lines;
}

std::shared_ptr<const 趋势K线遗漏图::网格线> 趋势K线遗漏图::_遗漏图网格线坐标列表(
    const QRectF& 图区) {
  缓存键 key("遗漏图网格线坐标", m_state._数据版本);
  key.加三位(图区.left()).加三位(图区.top()).加三位(图区.width()).加三位(图区.height());
  // These thresholds repeat those of the line calculation; change them in both places, or the key
  // no longer describes the spacing that was used.
  key.加(图区.width() >= 520 ? 12 : 20).加(图区.height() >= 160 ? 18 : 24);
  return m_indicators._获取指标缓存<网格线>(key, [&] { return _计算遗漏图网格线坐标列表(图区); });
}

// The background fill covers whatever is in the plot, so this has to run before the other layers.
// Bold lines are painted after the thin ones they coincide with.
void 趋势K线遗漏图::_绘制遗漏图网格(QPainter& painter, const QRectF& 图区) {
  if (图区.width() <= 0 || 图区.height() <= 0) return;
  painter.fillRect(图区, QColor(QStringLiteral("#081827")));
  const auto lines = _遗漏图网格线坐标列表(图区);
  painter.setPen(QPen(QColor(QStringLiteral("#123047")), 1));
  painter.drawLines(lines->细线.data(), static_cast<int>(lines->细线.size()));
  painter.setPen(QPen(QColor(QStringLiteral("#1c4562")), 1));
  painter.drawLines(lines->粗线.data(), static_cast<int>(lines->粗线.size()));
  painter.setPen(QPen(QColor(主题配置::边框亮色), 1));
  painter.setBrush(Qt::NoBrush);
  // The half-pixel inset keeps the one-pixel border within the plot.
  painter.drawRect(图区.adjusted(0.5, 0.5, -0.5, -0.5));
}

// Eleven evenly spaced ticks from the top down, so the first carries the high bound and the last
// the low one. With -1 to 21, the sixth sits at half height and stands for 10.
std::vector<趋势K线遗漏图::刻度项> 趋势K线遗漏图::_计算遗漏图左侧刻度项列表(const QRectF& 图区,
                                                                            double 低, double 高) {
  std::vector<刻度项> items;
  for (int i = 0; i <= 10; ++i) {
    const double ratio = i / 10.0;
    items.push_back({图区.top() + 图区.height() * ratio, 格式化刻度值(高 - (高 - 低) * ratio)});
  }
  return items;
}

std::shared_ptr<const std::vector<趋势K线遗漏图::刻度项>> 趋势K线遗漏图::_遗漏图左侧刻度项列表(
    const QRectF& 图区, double 低, double 高) {
  缓存键 key("遗漏图左侧刻度项", m_state._数据版本);
  // The items hold only a y position and a text, so the plot's left edge and width are not needed
  // in the key.
  key.加三位(图区.top()).加三位(图区.height()).加六位(低).加六位(高);
  return m_indicators._获取指标缓存<std::vector<刻度项>>(
      key, [&] { return _计算遗漏图左侧刻度项列表(图区, 低, 高); });
}

void 趋势K线遗漏图::_绘制遗漏图左侧刻度(QPainter& painter, const QRectF& 图区, double 低,
                                        double 高) {
  if (图区.height() <= 12) return;
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(7);
  painter.setFont(font);
  const double left = 图区.left();
  painter.setPen(QPen(QColor(主题配置::边框亮色), 1));
  painter.drawLine(QPointF(left - 1, 图区.top()), QPointF(left - 1, 图区.bottom()));
  const QPen tick(QColor(主题配置::边框色), 1);
  const QColor text(主题配置::次要文本色);
  for (const auto& item : *_遗漏图左侧刻度项列表(图区, 低, 高)) {
    painter.setPen(tick);
    painter.drawLine(QPointF(left - 4, item.y), QPointF(left, item.y));
    painter.setPen(text);
    // The text box ends 6 left of the plot, clear of the tick that starts at 4, and is centred on
    // the tick's height.
    painter.drawText(QRectF(left - 42, item.y - 8, 36, 16), Qt::AlignRight | Qt::AlignVCenter,
                     item.文本);
  }
}

// The mean is that of the values passed in, here the visible ones, whereas the title shows the
// mean of the whole statistics window. A line outside the range is left out rather than drawn
// beyond the plot.
void 趋势K线遗漏图::_绘制遗漏图参考线(QPainter& painter, const QRectF& 图区,
                                      const std::vector<double>& values, double 低, double 高) {
  const 绘图映射 map{图区, static_cast<int>(values.size()), 低, 高};
  const auto 横线 = [&](double value, const QPen& pen) {
    if (value < 低 || value > 高) return;
    const double y = map(0, value).y();
    painter.setPen(pen);
    painter.drawLine(QPointF(图区.left(), y), QPointF(图区.right(), y));
  };
  横线(0.0, QPen(QColor(QStringLiteral("#ff5c7a")), 1, Qt::DotLine));
  横线(趋势K线遗漏图_文件::平均(values), QPen(QColor(QStringLiteral("#6e8192")), 1, Qt::SolidLine));
}

// Later layers cover earlier ones: the value line, the averages, the dots, then the text. Fewer
// than two values draw nothing.
void 趋势K线遗漏图::_绘制遗漏图(QPainter& painter, const QRectF& 图区, const 数值列表指针& values,
                                const 绘图映射& 映射点) {
  if (values->size() < 2) return;
  // The line's points are the cached polyline of the values.
  m_main._绘制线(painter, values, 映射点, QColor(m_state.配置().遗漏图.折线颜色));
  for (const auto& line : m_state.配置().遗漏图.均线列表) {
    if (line.启用)
      m_main._绘制线(painter, m_indicators._移动平均(values, line.周期), 映射点, QColor(line.颜色));
  }
  _绘制遗漏图数字圆点(painter, 图区, values, 映射点);
  QFont font(主题配置::字体族);
  font.setPointSize(7);
  painter.setFont(font);
  painter.setPen(QColor(主题配置::主色));
  painter.drawText(图区.adjusted(4, 4, -4, -4), Qt::AlignTop | Qt::AlignLeft,
                   QStringLiteral("当前遗漏:") + 趋势K线遗漏图_文件::通用数字(values->back()) +
                       QStringLiteral("  最高:") + 趋势K线遗漏图_文件::通用数字(映射点.高) +
                       QStringLiteral("  最低:") + 趋势K线遗漏图_文件::通用数字(映射点.低));
}

// Picks the bars that get a numbered dot: the last one, the first of the highest, all zeros, and
// multiples of the step. For 3, 0, 1, 2, 5, 1, 2 and step 4 that is 0, 1, 4, 6. Indexes come out
// ascending and without repeats. The step must be at least 1 because it is a divisor.
std::vector<int> 计算遗漏图重要圆点索引列表(const std::vector<double>& values, int 步长) {
  std::vector<int> indexes;
  if (values.empty()) return indexes;
  const int count = static_cast<int>(values.size());
  const int maxIndex =
      static_cast<int>(std::max_element(values.begin(), values.end()) - values.begin());
  for (int i = 0; i < count; ++i) {
    if (i == count - 1 || i == maxIndex || values[static_cast<std::size_t>(i)] == 0 ||
        i % 步长 == 0) {
      indexes.push_back(i);
    }
  }
  return indexes;
}

std::shared_ptr<const std::vector<int>> 趋势K线遗漏图::_遗漏图重要圆点索引列表(
    const 数值列表指针& values, int 步长) {
  缓存键 key("遗漏图重要圆点索引", m_state._数据版本);
  key.加(static_cast<const void*>(values.get()))
      .加(static_cast<long long>(values->size()))
      .加(步长);
  if (!values->empty()) key.加六位(values->front()).加六位(values->back());
  return m_indicators._获取指标缓存<std::vector<int>>(
      key, [&] { return 计算遗漏图重要圆点索引列表(*values, 步长); }, values);
}

void 趋势K线遗漏图::_绘制遗漏图数字圆点(QPainter& painter, const QRectF& 图区,
                                        const 数值列表指针& values, const 绘图映射& 映射点) {
  const int count = static_cast<int>(values->size());
  const double spacing = 图区.width() / std::max(1, count - 1);
  // Thins the regular dots when points are closer than 10. A width of 400 with 101 values gives
  // spacing 4 and step 2; spacing below 1 counts as 1, so the step stays between 1 and 10.
  const int step = spacing >= 10 ? 1 : std::max(1, static_cast<int>(10 / std::max(1.0, spacing)));
  const auto& chart = m_state.配置().遗漏图;
  const double radius = std::clamp(chart.圆点半径, 6, 12);
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPointSize(std::max(7, static_cast<int>(radius * 1.15)));
  painter.setFont(font);
  const QPen outline(Qt::white, 1);
  const QBrush fill{QColor(chart.圆点颜色)};
  for (int index : *_遗漏图重要圆点索引列表(values, step)) {
    const double value = (*values)[static_cast<std::size_t>(index)];
    const QPointF centre = 映射点(index, value);
    painter.setPen(outline);
    painter.setBrush(fill);
    painter.drawEllipse(centre, radius, radius);
    // Whole values are printed without decimals and others with one, to fit the circle. The text
    // uses the white outline pen still set on the painter.
    const QString text = value == std::floor(value) ? QString::number(value, 'f', 0)
                                                    : py_math::format_fixed(value, 1);
    painter.drawText(QRectF(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2),
                     Qt::AlignCenter, text);
  }
  painter.setBrush(Qt::NoBrush);
}

std::vector<int> 计算遗漏图底部开奖索引列表(int 数量, int 槽数) {
  std::vector<int> indexes;
  if (数量 <= 0) return indexes;
  // Rounds up, so 100 bars in 8 slots give step 13: indexes 0, 13 and so on to 91. The last bar,
  // 99, is then appended because the newest draw must have a label.
  const int step = std::max(1, (数量 + 槽数 - 1) / std::max(1, 槽数));
  for (int i = 0; i < 数量; i += step) indexes.push_back(i);
  if (indexes.back() != 数量 - 1) indexes.push_back(数量 - 1);
  return indexes;
}

std::shared_ptr<const std::vector<int>> 趋势K线遗漏图::_遗漏图底部开奖索引列表(
    const K线窗口& 绘图列表, int 槽数, double 标签宽度) {
  缓存键 key("遗漏图底部开奖索引", m_state._数据版本);
  key.加(趋势K线遗漏图_文件::身份(绘图列表)).加(绘图列表.size()).加(槽数).加三位(标签宽度);
  趋势K线显示范围Mixin::K线窗口签名(key, 绘图列表.片段());
  return m_indicators._获取指标缓存<std::vector<int>>(
      key, [&] { return 计算遗漏图底部开奖索引列表(绘图列表.size(), 槽数); }, 绘图列表.原始);
}

void 趋势K线遗漏图::_绘制遗漏图底部开奖信息(QPainter& painter, const QRectF& 图区,
                                            const QRectF& 标签区, const K线窗口& 绘图列表) {
  const int count = 绘图列表.size();
  if (count < 2 || 图区.width() < 140 || 标签区.height() < 16) return;
  // The cell drawing passes an area 60 or 34 high. The first gives labels 58 wide and boxes 40
  // high with numbers and issue; the second gives labels 44 wide and boxes 30 high with numbers
  // only.
  const double labelWidth = 标签区.height() >= 42 ? 58 : 44;
  const int slots = std::max(2, static_cast<int>(图区.width() / labelWidth));
  painter.setPen(QPen(QColor(主题配置::边框色), 1));
  painter.drawLine(QPointF(图区.left(), 标签区.top() - 2), QPointF(图区.right(), 标签区.top() - 2));
  const auto part = 绘图列表.片段();
  const double boxHeight = std::min(标签区.height() - 4, 40.0);
  QFont numbersFont(QStringLiteral("Arial"));
  numbersFont.setBold(true);
  QFont issueFont(QStringLiteral("Arial"));
  issueFont.setPointSize(6);
  for (int index : *_遗漏图底部开奖索引列表(绘图列表, slots, labelWidth)) {
    const bool newest = index == count - 1;
    const double x = 图区.left() + index * 图区.width() / std::max(1, count - 1);
    painter.setPen(QPen(QColor(QStringLiteral("#2f6b8a")), 1));
    painter.drawLine(QPointF(x, 图区.bottom()), QPointF(x, 标签区.top() + 4));
    // Keeps the first and last labels inside the area. The area must be at least one label wide
    // for the clamp to be valid; the cell passes the plot's own width, which was checked above.
    const double left = std::clamp(x - labelWidth / 2, 标签区.left(), 标签区.right() - labelWidth);
    const QRectF box(left, 标签区.top() + 2, labelWidth, boxHeight);
    // The newest index comes last in the list, so its filled box is painted over a neighbour it
    // may touch.
    if (newest) {
      painter.setPen(QPen(QColor(主题配置::主色), 1));
      painter.setBrush(QColor(18, 72, 98, 220));
      painter.drawRoundedRect(box, 5, 5);
      painter.setBrush(Qt::NoBrush);
    }
    const auto& line = part[static_cast<std::size_t>(index)];
    QString numbers = line.numbers;
    numbers.remove(u' ');
    numbersFont.setPointSize(newest ? 8 : 7);
    painter.setFont(numbersFont);
    painter.setPen(newest ? QColor(Qt::white) : QColor(主题配置::文本色));
    const bool tall = boxHeight >= 32;
    painter.drawText(tall ? box.adjusted(2, 1, -2, -18) : box.adjusted(2, 1, -2, -1),
                     Qt::AlignCenter, numbers.isEmpty() ? QStringLiteral("--") : numbers);
    if (tall) {
      painter.setFont(issueFont);
      painter.setPen(newest ? QColor(主题配置::主色浅) : QColor(主题配置::次要文本色));
      painter.drawText(box.adjusted(2, 18, -2, -1), Qt::AlignCenter, line.issue.right(6));
    }
  }
}

// Both value lists must be non-empty, as their first and last values are read for the key; the
// title drawing checks this beforehand.
QString 趋势K线遗漏图::_生成遗漏图顶部标题文本(const 图表标签& label, const 数值列表指针& 显示值,
                                               const 数值列表指针& 统计值,
                                               const K线窗口& 绘图列表) {
  缓存键 key("遗漏图顶部标题文本", m_state._数据版本);
  key.加(label.文本()).加(m_state.指标名称);
  for (const auto* values : {&显示值, &统计值}) {
    key.加(static_cast<const void*>(values->get())).加(static_cast<long long>((*values)->size()));
    key.加六位((*values)->front()).加六位((*values)->back());
  }
  趋势K线显示范围Mixin::_理论周期缓存值(key, m_state.理论周期(label));
  趋势K线显示范围Mixin::K线窗口签名(key, 绘图列表.片段());
  // Both value lists are held by the indicator cache; the text is anchored
  // to the one that outlives the other.
  return m_readouts._获取读数文本缓存(
      key, [&] { return _生成遗漏图顶部标题文本内容(label, *显示值, *统计值, 绘图列表); }, 统计值);
}

QString 趋势K线遗漏图::_生成遗漏图顶部标题文本内容(const 图表标签& label,
                                                   const std::vector<double>& 显示值,
                                                   const std::vector<double>& 统计值,
                                                   const K线窗口& 绘图列表) const {
  // The state's cycle for the label wins, and the one derived from the drawn bars is the fallback.
  // The fallback is evaluated in either case, since it is an ordinary argument.
  const double cycle = m_state.理论周期(label).value_or(m_readouts._获取当前图表理论周期(绘图列表));
  return QStringLiteral("【") + m_state.指标名称 + label.文本() +
         QStringLiteral("】 遗漏图(统计:") + QString::number(统计值.size()) +
         QStringLiteral("  显示:") + QString::number(显示值.size()) + QStringLiteral("  平均:") +
         py_math::format_fixed(趋势K线遗漏图_文件::平均(统计值), 2) + QStringLiteral("  理论:") +
         py_math::format_fixed(cycle, 2) + QStringLiteral("  当前:") +
         趋势K线遗漏图_文件::通用数字(统计值.back()) + QStringLiteral("  历史最大:") +
         趋势K线遗漏图_文件::通用数字(*std::max_element(统计值.begin(), 统计值.end())) +
         QStringLiteral(")");
}

void 趋势K线遗漏图::_绘制遗漏图顶部标题(QPainter& painter, const QRectF& rect,
                                        const 图表标签& label, const 数值列表指针& 显示值,
                                        const 数值列表指针& 统计值, const K线窗口& 绘图列表) {
  if (显示值->empty() || 统计值->empty()) return;
  QFont font(主题配置::字体族);
  font.setBold(true);
  font.setPointSize(8);
  painter.setFont(font);
  painter.setPen(QColor(主题配置::主色));
  painter.drawText(rect.adjusted(4, 3, -4, -2), Qt::AlignTop | Qt::AlignHCenter,
                   _生成遗漏图顶部标题文本(label, 显示值, 统计值, 绘图列表));
}

// The visible range is asked for with the statistics window's size, so its bounds are relative to
// that window. Bars and closes must be cut with the same pair to stay aligned.
趋势K线遗漏图::单元数据 趋势K线遗漏图::截取单元数据(const 图表标签& label,
                                                    const K线列表指针& k线列表) {
  单元数据 data;
  data.统计列表 = _截取遗漏图统计K线列表(label, k线列表);
  const auto [start, end] = m_range._截取显示K线范围(data.统计列表.size());
  data.绘图列表 = 截取遗漏图绘图K线列表(data.统计列表, start, end);
  data.统计值 = _生成遗漏图显示值(data.统计列表);
  data.显示值 = _截取遗漏图显示值列表(data.统计值, start, end);
  return data;
}

趋势K线遗漏图::单元结果 趋势K线遗漏图::_绘制遗漏图单元(QPainter& painter, const QRectF& rect,
                                                       const 图表标签& label,
                                                       const K线列表指针& k线列表) {
  const 单元数据 data = 截取单元数据(label, k线列表);
  const K线窗口& drawn = data.绘图列表;
  const auto& values = data.统计值;
  const auto& window = data.显示值;
  const double bottomMargin = rect.height() >= 190 ? 66 : 40;
  const double topMargin = rect.height() >= 120 ? 30 : 20;
  const double scaleWidth = m_state.是单图视图() ? 42 : 34;
  // The left margin makes room for the scale texts, which reach 42 left of the plot: 8 plus 34
  // just fits them, and a single-chart view has 8 more to spare.
  const QRectF plot =
      rect.adjusted(8 + scaleWidth, topMargin, -(10 + m_range._图形向左缩进(rect)), -bottomMargin);
  // Too few values to form a line: nothing is painted, but the caller still gets the drawn window
  // and the plot area.
  if (window->size() < 2) return {drawn, plot};
  const auto [low, high] = _计算遗漏图刻度范围(window);
  const QRectF labels(plot.left(), plot.bottom() + 4, plot.width(),
                      std::max(18.0, rect.bottom() - plot.bottom() - 6));
  _绘制遗漏图网格(painter, plot);
  _绘制遗漏图左侧刻度(painter, plot, low, high);
  // Uses the same bounds as the left scale, so the curve and dots agree with the tick values.
  const 绘图映射 map{plot, static_cast<int>(window->size()), low, high};
  _绘制遗漏图参考线(painter, plot, *window, low, high);
  _绘制遗漏图(painter, plot, window, map);
  _绘制遗漏图底部开奖信息(painter, plot, labels, drawn);
  _绘制遗漏图顶部标题(painter, rect, label, window, values, drawn);
  return {drawn, plot};
}
