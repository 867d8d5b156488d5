/*
 * Turns bars and indicator series into pixel geometry and paints the candles and overlays of a
 * main chart. The value axis is worked out from the bars, the overlays and 0, while the draw
 * methods take a ready mapping from bar index and value to pixels. Candles, lines and SAR dots
 * share one pattern: build a key from the data version, the source list's address and the mapping,
 * fetch or build the geometry in the cache of the shared canvas state, then paint it. Colours stay
 * out of those keys and are applied at paint time, so a colour change needs no new geometry.
 */
#include "界面模块/指标分析/画布/趋势K线主图绘制Mixin.h"

#include "界面模块/指标分析/画布/趋势K线显示范围Mixin.h"

#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Empty entries, where an indicator has no value yet or a gap, are skipped so they cannot pull on
// the axis range.
void 收集(std::vector<double>& out, const 指标序列& values) {
  for (const auto& value : values) {
    if (value) out.push_back(*value);
  }
}

// The two overloads let 折线几何 read both kinds of series the same way. A plain double always comes
// back as a present value, so a dense series such as the EMA is never broken into runs. The index
// must be below the size; it is not checked.
std::optional<double> 取值(const 指标序列& values, std::size_t i) { return values[i]; }
std::optional<double> 取值(const std::vector<double>& values, std::size_t i) { return values[i]; }

// Split by direction so that wicks and bodies of one colour go to the painter in a single call per
// group.
struct 蜡烛几何 {
  std::vector<QLineF> 阳影线, 阴影线;
  std::vector<QRectF> 阳实体, 阴实体;
};

// Columns of one pixel: bars closer than that merge into one candle.
long long 像素列(double x) { return static_cast<long long>(std::floor(x)); }

}  // namespace

// Needs points ordered by x, because a column is collected from neighbouring points. A line of 5
// points from x = 0 to x = 4 spans 4 columns, which is not less than n - 1, and comes back as it
// is; 1000 points from x = 0 to x = 99 are reduced to at most 400.
QPolygonF 按像素列精简折线(const QPolygonF& line) {
  const qsizetype n = line.size();
  if (n < 3 || 像素列(line.last().x()) - 像素列(line.first().x()) >= n - 1) return line;
  QPolygonF out;
  out.reserve(std::min<qsizetype>(n, 4 * (像素列(line.last().x()) - 像素列(line.first().x()) + 1)));
  qsizetype begin = 0;
  while (begin < n) {
    const long long column = 像素列(line[begin].x());
    qsizetype end = begin + 1, top = begin, bottom = begin;
    for (; end < n && 像素列(line[end].x()) == column; ++end) {
      // Screen y grows downward, so the smallest y is the highest point of the column.
      if (line[end].y() < line[top].y()) top = end;
      if (line[end].y() > line[bottom].y()) bottom = end;
    }
    out.append(line[begin]);
    // Sorting the two extremes by index keeps the path in its original order. Column values 5, 2,
    // 9, 7 keep all four points; 5, 9 keeps two, because the checks below drop an extreme that is
    // also the first or last point.
    const auto [first, second] = std::minmax(top, bottom);
    if (first != begin) out.append(line[first]);
    if (second != first && second != begin) out.append(line[second]);
    if (end - 1 != second && end - 1 != begin) out.append(line[end - 1]);
    begin = end;
  }
  return out;
}

// Covers every field the mapping reads, so geometry built for one cell size, bar count or value
// range is not reused for another.
void 加映射键(缓存键& key, const 绘图映射& 映射点) {
  key.加三位(映射点.图区.left())
      .加三位(映射点.图区.top())
      .加三位(映射点.图区.width())
      .加三位(映射点.图区.height())
      .加(映射点.数量)
      .加六位(映射点.低)
      .加六位(映射点.高);
}

// SAR is not part of this signature; _主图刻度范围 adds it separately. Line colours are left out because
// they change neither values nor axis.
void 加主图均线配置签名(缓存键& key, const 趋势K线画布状态& state) {
  const auto& config = state.配置();
  key.加(state.主图均线指标);
  for (const auto* lines : {&config.MA均线列表, &config.EMA均线列表}) {
    for (const auto& line : *lines) key.加(line.启用).加(line.周期);
    // The -1 closes each list so that entries cannot slide from one to the other: a single MA line
    // of 5 gives on, 5, -1, -1, while a single EMA line of 5 gives -1, on, 5, -1.
    key.加(-1);
  }
  key.加(config.BBI.启用).加(config.BBI.周期1).加(config.BBI.周期2).加(config.BBI.周期3);
  key.加(config.BBI.周期4).加(config.BOLL.启用).加(config.BOLL.周期).加六位(config.BOLL.宽度);
}

// MA, EMA and BBI exclude one another through 主图均线指标, while BOLL and SAR are added on their own
// switches whatever the main overlay is.
std::vector<double> 趋势K线主图绘制Mixin::_收集主图指标值(const 数值列表指针& closes,
                                                          const K线列表指针& k线列表) {
  const auto& config = m_state.配置();
  std::vector<double> values;
  if (m_state.主图均线指标 == u"MA") {
    for (const auto& line : config.MA均线列表) {
      if (line.启用) 收集(values, *m_indicators._移动平均(closes, line.周期));
    }
  } else if (m_state.主图均线指标 == u"EMA") {
    for (const auto& line : config.EMA均线列表) {
      if (!line.启用) continue;
      const auto ema = m_indicators._ema(closes, line.周期);
      values.insert(values.end(), ema->begin(), ema->end());
    }
  } else if (m_state.主图均线指标 == u"BBI" && config.BBI.启用) {
    收集(values, *m_indicators._计算BBI(closes));
  }
  if (config.BOLL.启用) {
    const auto boll = m_indicators._计算BOLL(closes, config.BOLL.周期, config.BOLL.宽度);
    收集(values, std::get<0>(*boll));
    收集(values, std::get<1>(*boll));
    收集(values, std::get<2>(*boll));
  }
  if (config.SAR.启用 && k线列表 && !k线列表->empty()) {
    收集(values, *m_indicators._计算SAR(k线列表));
  }
  return values;
}

std::pair<double, double> 扩展主图刻度范围(std::optional<double> 理论周期, double 最小值,
                                           double 最大值) {
  // Checked before the comparisons with 0, since the result of min and max with NaN depends on the
  // argument order and the bad value could vanish.
  if (!std::isfinite(最小值) || !std::isfinite(最大值)) return {-1.0, 1.0};
  double low = std::min(最小值, 0.0);
  double high = std::max(最大值, 0.0);
  // The range already includes 0, so equal ends mean that both are 0. A cycle of 25 gives -10 to
  // 10, and no cycle gives -2 to 2.
  if (low == high) {
    const double cycle = 理论周期.value_or(2.0);
    // NaN would pass through the clamp, as each comparison with it is false, so it is replaced by
    // a radius of 1.
    const double radius = std::isnan(cycle) ? 1.0 : std::clamp(cycle, 1.0, 10.0);
    return {-radius, radius};
  }
  // Values from 2 to 12 become 0 to 12, whose 8 percent is 0.96, so the margin is 1 and the axis
  // runs from -1 to 13. For -50 to 100 the margin is 12, giving -62 to 112.
  const double margin = std::max(1.0, (high - low) * 0.08);
  return {low - margin, high + margin};
}

std::pair<double, double> 趋势K线主图绘制Mixin::_扩展主图刻度范围(const 图表标签& label,
                                                                  double 最小值,
                                                                  double 最大值) const {
  return 扩展主图刻度范围(m_state.理论周期(label), 最小值, 最大值);
}

// Needs a non-null bar list; an empty one leaves the range to the overlays and 0.
std::pair<double, double> 趋势K线主图绘制Mixin::_主图刻度范围(const 图表标签& label,
                                                              const 数值列表指针& closes,
                                                              const K线列表指针& k线列表) {
  const auto& config = m_state.配置();
  缓存键 key("主图刻度范围", m_state._数据版本);
  key.加(label.文本());
  // The bars enter the key by length and digests rather than by address, unlike the geometry keys
  // below.
  const auto bars = m_indicators.K线签名(k线列表);
  key.加(static_cast<long long>(bars.长度))
      .加(static_cast<long long>(bars.摘要1))
      .加(static_cast<long long>(bars.摘要2));
  // The cycle decides the width of a flat axis, so the cached range has to change with it.
  趋势K线显示范围Mixin::_理论周期缓存值(key, m_state.理论周期(label));
  加主图均线配置签名(key, m_state);
  key.加(config.SAR.启用).加(config.SAR.周期);
  return *m_state._几何缓存.获取<std::pair<double, double>>(key, [&] {
    double low = 0.0;
    double high = 0.0;
    for (const auto& bar : *k线列表) {
      low = std::min({low, bar.open, bar.high, bar.low, bar.close});
      high = std::max({high, bar.open, bar.high, bar.low, bar.close});
    }
    for (double value : _收集主图指标值(closes, k线列表)) {
      low = std::min(low, value);
      high = std::max(high, value);
      // std::min and std::max return their first argument when the second is NaN, which would hide
      // it. Setting both ends to NaN makes it stick through the remaining values, and the axis
      // falls back to -1 to 1.
      if (std::isnan(value)) low = high = std::numeric_limits<double>::quiet_NaN();
    }
    return _扩展主图刻度范围(label, low, high);
  });
}

// rect has to be the plot that 映射点 carries: the candle width is taken from rect, but only the
// mapping's plot goes into the key.
void 趋势K线主图绘制Mixin::_绘制蜡烛(QPainter& painter, const QRectF& rect,
                                     const K线列表指针& k线列表, const 绘图映射& 映射点) {
  if (!k线列表 || k线列表->empty()) return;
  const auto& chart = m_state.配置().K线图;
  缓存键 key("主图蜡烛几何", m_state._数据版本);
  // The key holds the list's address, so the list itself is handed to the cache along with the
  // geometry; otherwise a new list at a reused address could match an old entry.
  key.加(static_cast<const void*>(k线列表.get())).加(static_cast<long long>(k线列表->size()));
  加映射键(key, 映射点);
  key.加(chart.最大柱宽);
  const auto geometry = m_state._几何缓存.获取<蜡烛几何>(
      key,
      [&] {
        蜡烛几何 result;
        const auto& bars = *k线列表;
        const double n = static_cast<double>(bars.size());
        // A candle takes 72 percent of its share of the plot: 100 bars on 1000 pixels give 7.2,
        // cut to 最大柱宽 if that is smaller. The outer limit of one pixel keeps crowded candles
        // visible.
        const double width = std::max(
            1.0,
            std::min<double>(std::max(1, chart.最大柱宽), rect.width() / std::max(1.0, n) * 0.72));
        // Bars that fall into one pixel column draw as one candle of the
        // column: the first open, the last close, the extremes between.
        for (std::size_t i = 0; i < bars.size();) {
          // With 1000 bars on 500 pixels the spacing is about half a pixel, so roughly two bars
          // end up in each candle.
          const int index = static_cast<int>(i);
          const QPointF first = 映射点(index, bars[i].high);
          const long long column = 像素列(first.x());
          std::size_t last = i;
          double highY = first.y();
          double lowY = 映射点(index, bars[i].low).y();
          while (last + 1 < bars.size()) {
            const int next = static_cast<int>(last + 1);
            const QPointF high = 映射点(next, bars[last + 1].high);
            if (像素列(high.x()) != column) break;
            ++last;
            // The highest price has the smallest y, hence min for the high and max for the low.
            highY = std::min(highY, high.y());
            lowY = std::max(lowY, 映射点(next, bars[last].low).y());
          }
          const double open = bars[i].open;
          const double close = bars[last].close;
          // A close equal to the open counts as rising.
          const bool rising = close >= open;
          const double openY = 映射点(index, open).y();
          // The close belongs to the last merged bar, but mapping it with the first index is fine
          // because only y is used, and y does not depend on the index.
          const double closeY = 映射点(index, close).y();
          const double top = std::min(openY, closeY);
          // At least two pixels, so a bar that closes where it opened still shows a body.
          const double height = std::max(2.0, std::fabs(openY - closeY));
          (rising ? result.阳影线 : result.阴影线)
              .emplace_back(QPointF(first.x(), highY), QPointF(first.x(), lowY));
          (rising ? result.阳实体 : result.阴实体)
              .emplace_back(first.x() - width / 2, top, width, height);
          i = last + 1;
        }
        return result;
      },
      k线列表);
  const QColor rise(chart.阳柱颜色);
  const QColor fall(chart.阴柱颜色);
  painter.setPen(QPen(rise, 1));
  painter.drawLines(geometry->阳影线.data(), static_cast<int>(geometry->阳影线.size()));
  painter.setPen(QPen(fall, 1));
  painter.drawLines(geometry->阴影线.data(), static_cast<int>(geometry->阴影线.size()));
  // The hollow setting affects rising bodies only; falling ones are filled in both cases.
  if (chart.空心) {
    painter.setPen(QPen(rise, 1));
    painter.setBrush(Qt::NoBrush);
  } else {
    painter.setPen(Qt::NoPen);
    painter.setBrush(rise);
  }
  painter.drawRects(geometry->阳实体.data(), static_cast<int>(geometry->阳实体.size()));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fall);
  painter.drawRects(geometry->阴实体.data(), static_cast<int>(geometry->阴实体.size()));
  painter.setBrush(Qt::NoBrush);
}

// Splits a series into unbroken runs and maps them to pixels. Values 1, 2, empty, 4, empty, 6, 7
// give the runs 1-2 and 6-7; the lone 4 is dropped because a line needs two points. The index
// keeps counting over gaps, so later points stay under their bars. The series must not be null,
// which both _绘制线 overloads check first.
template <class Series>
std::shared_ptr<const std::vector<QPolygonF>> 趋势K线主图绘制Mixin::折线几何(
    const std::shared_ptr<const Series>& values, const 绘图映射& 映射点) {
  缓存键 key("折线几何", m_state._数据版本);
  key.加(static_cast<const void*>(values.get())).加(static_cast<long long>(values->size()));
  加映射键(key, 映射点);
  return m_state._几何缓存.获取<std::vector<QPolygonF>>(
      key,
      [&] {
        std::vector<QPolygonF> runs;
        QPolygonF run;
        for (std::size_t i = 0; i < values->size(); ++i) {
          const auto value = 取值(*values, i);
          if (!value) {
            if (run.size() >= 2) runs.push_back(run);
            run.clear();
            continue;
          }
          run.append(映射点(static_cast<int>(i), *value));
        }
        if (run.size() >= 2) runs.push_back(run);
        // Thinning works on one run at a time, so it cannot join points across a gap.
        for (auto& line : runs) line = 按像素列精简折线(line);
        return runs;
      },
      values);
}

void 趋势K线主图绘制Mixin::_绘制线(QPainter& painter, const std::shared_ptr<const 指标序列>& values,
                                   const 绘图映射& 映射点, const QColor& color) {
  if (!values || values->size() < 2) return;
  painter.setPen(QPen(color, 1));
  for (const auto& run : *折线几何(values, 映射点)) painter.drawPolyline(run);
}

void 趋势K线主图绘制Mixin::_绘制线(QPainter& painter,
                                   const std::shared_ptr<const std::vector<double>>& values,
                                   const 绘图映射& 映射点, const QColor& color) {
  if (!values || values->size() < 2) return;
  painter.setPen(QPen(color, 1));
  for (const auto& run : *折线几何(values, 映射点)) painter.drawPolyline(run);
}

// Draws without looking at the enabled switch, so the caller decides whether the bands appear.
void 趋势K线主图绘制Mixin::_绘制BOLL(QPainter& painter, const 数值列表指针& closes,
                                     const 绘图映射& 映射点) {
  const auto& boll = m_state.配置().BOLL;
  const auto bands = m_indicators._计算BOLL(closes, boll.周期, boll.宽度);
  // Aliases into the cached tuple keep it alive as long as the geometry.
  _绘制线(painter, std::shared_ptr<const 指标序列>(bands, &std::get<0>(*bands)), 映射点,
          QColor(boll.中轨颜色));
  // The aliased pointer yields the address of the tuple member, so the three bands get different
  // geometry keys although they share one owner.
  _绘制线(painter, std::shared_ptr<const 指标序列>(bands, &std::get<1>(*bands)), 映射点,
          QColor(boll.上轨颜色));
  _绘制线(painter, std::shared_ptr<const 指标序列>(bands, &std::get<2>(*bands)), 映射点,
          QColor(boll.下轨颜色));
}

// Only the switch of each line is checked here; whether MA is the chosen overlay is up to the
// caller.
void 趋势K线主图绘制Mixin::_绘制MA(QPainter& painter, const 数值列表指针& closes,
                                   const 绘图映射& 映射点) {
  for (const auto& line : m_state.配置().MA均线列表) {
    if (line.启用)
      _绘制线(painter, m_indicators._移动平均(closes, line.周期), 映射点, QColor(line.颜色));
  }
}

void 趋势K线主图绘制Mixin::_绘制EMA(QPainter& painter, const 数值列表指针& closes,
                                    const 绘图映射& 映射点) {
  for (const auto& line : m_state.配置().EMA均线列表) {
    if (line.启用)
      _绘制线(painter, m_indicators._ema(closes, line.周期), 映射点, QColor(line.颜色));
  }
}

void 趋势K线主图绘制Mixin::_绘制BBI(QPainter& painter, const 数值列表指针& closes,
                                    const 绘图映射& 映射点) {
  _绘制线(painter, m_indicators._计算BBI(closes), 映射点, QColor(m_state.配置().BBI.颜色));
}

void 趋势K线主图绘制Mixin::_绘制SAR(QPainter& painter, const K线列表指针& k线列表,
                                    const 绘图映射& 映射点) {
  if (!k线列表 || k线列表->empty()) return;
  const auto sar = m_indicators._计算SAR(k线列表);
  缓存键 key("SAR点位", m_state._数据版本);
  key.加(static_cast<const void*>(sar.get()));
  加映射键(key, 映射点);
  const auto points = m_state._几何缓存.获取<std::vector<QPointF>>(
      key,
      [&] {
        // A dot already drawn at the same pixel is not drawn again.
        std::vector<QPointF> list;
        // Holds the last dot kept, and a new dot is compared with that one alone, so the pass
        // stays linear in the number of bars.
        std::pair<long long, long long> previous{-1, -1};
        for (std::size_t i = 0; i < sar->size(); ++i) {
          if (!(*sar)[i]) continue;
          const QPointF point = 映射点(static_cast<int>(i), *(*sar)[i]);
          const std::pair<long long, long long> pixel{像素列(point.x()), 像素列(point.y())};
          if (pixel == previous) continue;
          previous = pixel;
          list.push_back(point);
        }
        return list;
      },
      sar);
  // The pen width of 3 is what gives the dots their size.
  painter.setPen(QPen(QColor(m_state.配置().SAR.颜色), 3));
  painter.drawPoints(points->data(), static_cast<int>(points->size()));
}
