/*
 * Lays out and paints the indicator panes below a chart's main plot. The area is cut into stacked
 * rectangles, each pane's name selects a drawing routine, and that routine fetches its series,
 * settles a value range and paints scale, guide lines, curves and readout in that order, so later
 * items lie on top. Within a pane the same range has to reach the scale, the guides and the
 * curves, or they no longer line up. Extremes and bar rectangles are kept in the state's geometry
 * cache, keyed by data version and series address, so a repaint with unchanged data can reuse
 * them.
 */
#include "界面模块/指标分析/画布/趋势K线副图绘制Mixin.h"

#include "界面模块/主题配置.h"
#include "界面模块/指标分析/画布/趋势K线读数显示Mixin.h"

#include <QFontMetricsF>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using 序列指针 = std::shared_ptr<const 指标序列>;
using 数组指针 = std::shared_ptr<const std::vector<double>>;

// Aliases into a cached tuple: each line keeps the whole tuple alive.
template <std::size_t I, class Tuple>
auto 分量(const std::shared_ptr<const Tuple>& tuple) {
  using Line = std::tuple_element_t<I, Tuple>;
  // The tuple must not be null, since it is dereferenced to take the member's address.
  return std::shared_ptr<const Line>(tuple, &std::get<I>(*tuple));
}

// The two overloads give both kinds of series one notion of a gap: an optional without a value
// here, a non-finite number in the plain list below.
std::optional<double> 副图取值(const 指标序列& values, std::size_t i) { return values[i]; }
std::optional<double> 副图取值(const std::vector<double>& values, std::size_t i) {
  // An infinite value let through would push the pane's range to infinity and flatten the other
  // points.
  if (!std::isfinite(values[i])) return std::nullopt;
  return values[i];
}

// Stops at the first point that has a value. A null line and a line made up of gaps both count as
// having none, which is how callers decide to leave a pane without curves.
template <class Line>
bool 有值(const std::shared_ptr<const Line>& line) {
  if (!line) return false;
  for (std::size_t i = 0; i < line->size(); ++i)
    if (副图取值(*line, i)) return true;
  return false;
}

// Widens the three running extremes in place, so calling it for several lines in turn yields their
// joint range. Gaps are skipped. Unlike 有值 it does not test the pointer, so the line must not be
// null.
template <class Line>
void 扩展范围(const std::shared_ptr<const Line>& line, double& low, double& high,
              double& absolute) {
  for (std::size_t i = 0; i < line->size(); ++i) {
    if (const auto value = 副图取值(*line, i)) {
      low = std::min(low, *value);
      high = std::max(high, *value);
      absolute = std::max(absolute, std::fabs(*value));
    }
  }
}

// Starts inside out, low at +infinity and high at -infinity, so the first value replaces both.
// Without any value these two stay infinite while 绝对 stays 0.
struct 线范围 {
  double 低 = std::numeric_limits<double>::infinity();
  double 高 = -std::numeric_limits<double>::infinity();
  double 绝对 = 0.0;
};

// Dereferences the line, so it has to be non-null even when it holds no values.
template <class Line>
QString 读数(const std::shared_ptr<const Line>& line, int index) {
  return 趋势K线读数显示Mixin::_格式化列表值(*line, index);
}

QColor 颜色(const QString& text) { return QColor(text); }

// Five labels need about 12 px each; a grid cell's pane gets three.
int 刻度数(const QRectF& rect) { return rect.height() < 60 ? 3 : 5; }

}  // namespace

QStringList 趋势K线副图绘制Mixin::_当前副图指标列表() const {
  return 当前副图指标列表(m_state.配置(), m_state.技术副图指标);
}

double 副图内部间距(int 副图数量) {
  return 副图数量 <= 1 ? 0.0 : 趋势K线画布状态::_副图内部固定间距;
}

// Weights are relative, not pixels: 18 and 18 simply mean two panes of equal height.
std::vector<double> 当前副图高度权重列表(int 副图数量) {
  if (副图数量 <= 1) return {1.0};
  std::vector<double> weights{18.0, 18.0};
  weights.resize(static_cast<std::size_t>(std::min(副图数量, 2)));
  return weights;
}

std::vector<QRectF> 趋势K线副图绘制Mixin::_副图绘图区列表(const QRectF& rect, int 副图数量) const {
  return 副图绘图区列表(rect, 副图数量, m_state.是单图视图());
}

// Stacks the panes from the top down and shares out the height that is left after the gaps. With a
// height of 200, two panes and a gap of, say, 4, the usable height is 196; each weight of 18 out
// of 36 gives 98, and the second pane starts 102 below the first one's top.
std::vector<QRectF> 副图绘图区列表(const QRectF& rect, int 副图数量, bool 是否单图) {
  std::vector<QRectF> plots;
  if (副图数量 <= 0) return plots;
  const double gap = 副图内部间距(副图数量);
  const int scale = 趋势K线刻度绘制Mixin::_刻度栏宽度(是否单图);
  const auto weights = 当前副图高度权重列表(副图数量);
  // The floor of 1 keeps the heights positive when the area is thinner than the gaps.
  const double usable = std::max(1.0, rect.height() - gap * (副图数量 - 1));
  double total = 0.0;
  for (double weight : weights) total += weight;
  total = std::max(1.0, total);
  double top = rect.top();
  for (int i = 0; i < 副图数量; ++i) {
    const double weight = i < static_cast<int>(weights.size())
                              ? weights[static_cast<std::size_t>(i)]
                              : weights.back();
    const double height = usable * weight / total;
    // The scale column is taken off the left side. The minimum width of 10 keeps the rectangle
    // from going negative when the area is narrower than that column.
    plots.emplace_back(rect.left() + scale, top, std::max(10.0, rect.width() - scale), height);
    top += height + gap;
  }
  return plots;
}

void 趋势K线副图绘制Mixin::_绘制副图指标(QPainter& painter, const QRectF& rect,
                                         const K线列表指针& k线列表, std::optional<int> 读数索引,
                                         数值列表指针 closes) {
  const QStringList panes = _当前副图指标列表();
  if (panes.isEmpty()) {
    if (rect.height() > 10) _绘制副图文字(painter, rect, QStringLiteral("无指标"));
    return;
  }
  // Resolved once before the loop, so the panes share one list and caches keyed by its address can
  // hit. An empty list handed in is replaced just like a null one; the parameter is a copy, so the
  // caller's pointer stays as it was.
  if (!closes || closes->empty()) closes = m_indicators._获取收盘价列表(k线列表);
  // Yields one rectangle per pane in the same order, which is what lets the loop use a single
  // index for both.
  const auto plots = _副图绘图区列表(rect, static_cast<int>(panes.size()));
  for (qsizetype i = 0; i < panes.size(); ++i) {
    _绘制单个副图指标(painter, plots[static_cast<std::size_t>(i)], k线列表, panes[i], 读数索引,
                      closes);
  }
}

// Chooses the routine by exact name. KDJ, CCI and ADX work on the full K lines, while RSI, BIAS
// and MACD need nothing but the closes.
void 趋势K线副图绘制Mixin::_绘制单个副图指标(QPainter& painter, const QRectF& rect,
                                             const K线列表指针& k线列表, const QString& 指标,
                                             std::optional<int> 读数索引,
                                             const 数值列表指针& closes) {
  if (!k线列表) return;
  // Calls itself again with a fetched list. This ends after one step as long as the fetch returns
  // a non-null pointer.
  if (!closes) {
    return _绘制单个副图指标(painter, rect, k线列表, 指标, 读数索引,
                             m_indicators._获取收盘价列表(k线列表));
  }
  if (指标 == u"KDJ") return _绘制KDJ(painter, rect, k线列表, 读数索引);
  if (指标 == u"RSI") return _绘制RSI(painter, rect, closes, 读数索引);
  if (指标 == u"CCI") return _绘制CCI(painter, rect, k线列表, 读数索引);
  if (指标 == u"ADX") return _绘制ADX(painter, rect, k线列表, 读数索引);
  if (指标 == u"BIAS") return _绘制BIAS(painter, rect, closes, 读数索引);
  // The fallback: a name that matches none of the tests above is drawn as MACD too.
  _绘制MACD(painter, rect, closes, 读数索引);
}

// Accepts lines of mixed element types and returns their joint largest magnitude. The lines must
// be non-null, because the scan dereferences them, and if they hold no values the result is 0;
// callers therefore raise it to a minimum before using it as a range.
template <class... Series>
double 趋势K线副图绘制Mixin::最大绝对值(const Series&... lines) {
  // The key holds addresses rather than contents. An address identifies a series only while that
  // series lives, so the entry has to keep the lines alive; otherwise a new series placed at a
  // freed address could be given the old maximum.
  缓存键 key("副图最大绝对值", m_state._数据版本);
  (key.加(static_cast<const void*>(lines.get())), ...);
  // The entry holds every line its key names.
  auto 锚点 = std::make_shared<const std::vector<std::shared_ptr<const void>>>(
      std::vector<std::shared_ptr<const void>>{lines...});
  return *m_state._几何缓存.获取<double>(
      key,
      [&] {
        线范围 range;
        (扩展范围(lines, range.低, range.高, range.绝对), ...);
        return range.绝对;
      },
      锚点);
}

// Turns the values into rectangles on a cache miss, then paints them in two batches, one per sign,
// so that each colour needs a single drawRects call. 范围 is a divisor and must be above zero; the
// caller passes at least 0.1.
void 趋势K线副图绘制Mixin::_绘制MACD柱(QPainter& painter, const QRectF& rect, const 数组指针& bars,
                                       double 范围) {
  const int n = static_cast<int>(bars->size());
  缓存键 key("MACD柱几何", m_state._数据版本);
  // The rectangles depend on the pane's position and size and on the range as well as on the data,
  // so all of these belong in the key. The colours are left out because they are applied at
  // painting time, and a colour change needs no rebuild.
  key.加(static_cast<const void*>(bars.get()))
      .加三位(rect.left())
      .加三位(rect.top())
      .加三位(rect.width())
      .加三位(rect.height())
      .加六位(范围);
  const auto shapes = m_state._几何缓存.获取<std::pair<std::vector<QRectF>, std::vector<QRectF>>>(
      key,
      [&] {
        std::pair<std::vector<QRectF>, std::vector<QRectF>> made;
        const double zero = rect.center().y();
        // Half the height less 4 px stands for 范围, so the largest bar ends 4 px inside the pane.
        // At a height of 100 and a range of 0.5 the scale is 46 / 0.5 = 92 px per unit, and a
        // value of 0.25 gives a bar of 23 px.
        const double scale = (rect.height() / 2 - 4) / 范围;
        // Bars fill 55% of their slot but never less than 1 px: 400 bars over 200 px would give
        // 0.275 and are drawn 1 px wide.
        const double width = std::max(1.0, rect.width() / std::max(1, n) * 0.55);
        // Within one pixel column only the tallest bar of each sign shows.
        long long column = std::numeric_limits<long long>::min();
        std::size_t tallest[2] = {0, 0};  // one past the column's bar, 0 for none
        for (int i = 0; i < n; ++i) {
          const auto value = 副图取值(*bars, static_cast<std::size_t>(i));
          if (!value) continue;
          // Centres run from the left edge to the right edge in n - 1 steps, so 101 bars over 200
          // px stand 2 px apart. A lone bar sits on the left edge, the divisor being held at 1.
          const double x = rect.left() + i * rect.width() / std::max(1, n - 1);
          const double y = zero - *value * scale;
          // The upper of the two ends is the top, so bars below the zero line also get a positive
          // height.
          const QRectF shape(x - width / 2, std::min(y, zero), width, std::fabs(zero - y));
          const long long here = static_cast<long long>(std::floor(x));
          // x grows with i, so a new column number means the previous column is complete and both
          // signs start afresh.
          if (here != column) {
            column = here;
            tallest[0] = tallest[1] = 0;
          }
          // Zero counts as positive and goes to the first list.
          const int sign = *value >= 0 ? 0 : 1;
          auto& list = sign == 0 ? made.first : made.second;
          // Bars of heights 5, 9 and 7 falling in one column add one rectangle: 5 is stored, 9
          // replaces it and 7 is dropped. The number of rectangles thus stays bound to the pane's
          // width, not to the length of the data.
          if (tallest[sign] == 0) {
            list.push_back(shape);
            tallest[sign] = list.size();
          } else if (shape.height() > list[tallest[sign] - 1].height()) {
            list[tallest[sign] - 1] = shape;
          }
        }
        return made;
      },
      bars);
  const auto& macd = m_state.配置().MACD;
  // Without this the rectangles would be outlined with whatever pen was set before.
  painter.setPen(Qt::NoPen);
  painter.setBrush(颜色(macd.阳柱颜色));
  painter.drawRects(shapes->first.data(), static_cast<int>(shapes->first.size()));
  painter.setBrush(颜色(macd.阴柱颜色));
  painter.drawRects(shapes->second.data(), static_cast<int>(shapes->second.size()));
  // Clears the fill so that shapes drawn later with this painter do not take on the bar colour.
  painter.setBrush(Qt::NoBrush);
}

void 趋势K线副图绘制Mixin::_绘制MACD(QPainter& painter, const QRectF& rect,
                                     const 数值列表指针& closes, std::optional<int> 读数索引) {
  const auto& macd = m_state.配置().MACD;
  // A disabled MACD leaves its pane blank, whereas the other indicators write a notice.
  if (!macd.启用) return;
  const auto lines = m_indicators._计算MACD(closes, macd.快线周期, macd.慢线周期, macd.信号周期);
  const auto dif = 分量<0>(lines), dea = 分量<1>(lines), bar = 分量<2>(lines);
  if (!有值(dif) && !有值(dea) && !有值(bar)) return;
  // The range is symmetric, which puts zero at mid-height. The minimum of 0.1 keeps it usable as a
  // divisor when all values are zero.
  const double range = std::max(最大绝对值(dif, dea, bar), 0.1);
  m_scales._绘制左侧刻度(painter, rect, -range, range, QColor(QStringLiteral("#ff00ff")),
                         刻度数(rect));
  painter.setPen(QPen(QColor(QStringLiteral("#27313d")), 1));
  painter.drawLine(QPointF(rect.left(), rect.center().y()),
                   QPointF(rect.right(), rect.center().y()));
  // Bars come before the two curves, so the curves stay visible across them.
  _绘制MACD柱(painter, rect, bar, range);
  // ±range sits 4 px inside the pane: the same mapping over a rectangle 4 px
  // shorter at either end.
  const 绘图映射 map{rect.adjusted(0, 4, 0, -4), static_cast<int>(closes->size()), -range, range};
  m_main._绘制线(painter, dif, map, 颜色(macd.DIF颜色));
  m_main._绘制线(painter, dea, map, 颜色(macd.DEA颜色));
  if (dif->empty() || dea->empty() || bar->empty()) return;
  const int index = 趋势K线读数显示Mixin::_限制读数索引(读数索引, static_cast<int>(closes->size()));
  _绘制副图文字(painter, rect,
                QStringLiteral("MACD(%1,%2,%3) DIF:%4 DEA:%5 BAR:%6")
                    .arg(macd.快线周期)
                    .arg(macd.慢线周期)
                    .arg(macd.信号周期)
                    .arg(读数(dif, index), 读数(dea, index), 读数(bar, index)));
}

void 趋势K线副图绘制Mixin::_绘制KDJ(QPainter& painter, const QRectF& rect,
                                    const K线列表指针& k线列表, std::optional<int> 读数索引) {
  const auto& kdj = m_state.配置().KDJ;
  if (!kdj.启用) return _绘制副图关闭提示(painter, rect, QStringLiteral("KDJ"));
  const auto lines = m_indicators._计算KDJ(k线列表);
  const auto k = 分量<0>(lines), d = 分量<1>(lines), j = 分量<2>(lines);
  if (!有值(k) && !有值(d) && !有值(j)) return;
  缓存键 key("KDJ范围", m_state._数据版本);
  // One address is enough here, as the three lines are members of the same tuple.
  key.加(static_cast<const void*>(lines.get()));
  const auto range = *m_state._几何缓存.获取<线范围>(
      key,
      [&] {
        线范围 made;
        扩展范围(k, made.低, made.高, made.绝对);
        扩展范围(d, made.低, made.高, made.绝对);
        扩展范围(j, made.低, made.高, made.绝对);
        return made;
      },
      lines);
  // The pane covers at least 0 to 100 and grows when a line leaves that band: values from -12 to
  // 95 give a pane from -12 to 100. The guides at 20 and 80 are therefore inside it in every case.
  const double low = std::min(0.0, range.低), high = std::max(100.0, range.高);
  m_scales._绘制左侧刻度(painter, rect, low, high, QColor(QStringLiteral("#ffcc00")), 刻度数(rect));
  const QColor reference(QStringLiteral("#333333"));
  _绘制副图水平线(painter, rect, 20, low, high, reference);
  _绘制副图水平线(painter, rect, 80, low, high, reference);
  _绘制三线(painter, 绘图映射{rect, static_cast<int>(k线列表->size()), low, high}, {k, d, j},
            {kdj.K颜色, kdj.D颜色, kdj.J颜色},
            QStringLiteral("KDJ(%1,%2,%3)").arg(kdj.RSV周期).arg(kdj.K周期).arg(kdj.D周期),
            {QStringLiteral("K"), QStringLiteral("D"), QStringLiteral("J")}, 读数索引);
}

void 趋势K线副图绘制Mixin::_绘制RSI(QPainter& painter, const QRectF& rect,
                                    const 数值列表指针& closes, std::optional<int> 读数索引) {
  const auto& rsi = m_state.配置().RSI;
  if (!rsi.启用) return _绘制副图关闭提示(painter, rect, QStringLiteral("RSI"));
  const auto r1 = m_indicators._计算RSI(closes, rsi.周期1);
  const auto r2 = m_indicators._计算RSI(closes, rsi.周期2);
  const auto r3 = m_indicators._计算RSI(closes, rsi.周期3);
  // The scale is fixed at 0 to 100 whatever the data, so no extremes are gathered; the two guide
  // levels come from the configuration.
  m_scales._绘制左侧刻度(painter, rect, 0, 100, QColor(QStringLiteral("#ffcc00")), 刻度数(rect));
  const QColor reference = 颜色(rsi.参考线颜色);
  _绘制副图水平线(painter, rect, rsi.超买线, 0, 100, reference);
  _绘制副图水平线(painter, rect, rsi.超卖线, 0, 100, reference);
  _绘制三线(painter, 绘图映射{rect, static_cast<int>(closes->size()), 0, 100}, {r1, r2, r3},
            {rsi.RSI1颜色, rsi.RSI2颜色, rsi.RSI3颜色},
            QStringLiteral("RSI(%1,%2,%3)").arg(rsi.周期1).arg(rsi.周期2).arg(rsi.周期3),
            {QStringLiteral("RSI1"), QStringLiteral("RSI2"), QStringLiteral("RSI3")}, 读数索引);
}

void 趋势K线副图绘制Mixin::_绘制CCI(QPainter& painter, const QRectF& rect,
                                    const K线列表指针& k线列表, std::optional<int> 读数索引) {
  const auto& cci = m_state.配置().CCI;
  if (!cci.启用) return _绘制副图关闭提示(painter, rect, QStringLiteral("CCI"));
  const auto line = m_indicators._计算CCI(k线列表, cci.周期);
  if (!有值(line)) return;
  // At least 100 either way, so the guides at 100 and -100 fall inside the pane even when the
  // values are small.
  const double range = std::max(最大绝对值(line), 100.0);
  m_scales._绘制左侧刻度(painter, rect, -range, range, QColor(QStringLiteral("#ffcc00")),
                         刻度数(rect));
  _绘制副图水平线(painter, rect, 0, -range, range, QColor(QStringLiteral("#27313d")));
  if (cci.买卖参考线) {
    const QColor reference = 颜色(cci.参考线颜色);
    _绘制副图水平线(painter, rect, 100, -range, range, reference);
    _绘制副图水平线(painter, rect, -100, -range, range, reference);
  }
  const int n = static_cast<int>(k线列表->size());
  m_main._绘制线(painter, line, 绘图映射{rect, n, -range, range}, 颜色(cci.CCI颜色));
  const int index = 趋势K线读数显示Mixin::_限制读数索引(读数索引, n);
  _绘制副图文字(painter, rect,
                QStringLiteral("CCI(%1) CCI:%2").arg(cci.周期).arg(读数(line, index)));
}

void 趋势K线副图绘制Mixin::_绘制ADX(QPainter& painter, const QRectF& rect,
                                    const K线列表指针& k线列表, std::optional<int> 读数索引) {
  const auto& adx = m_state.配置().ADX;
  if (!adx.启用) return _绘制副图关闭提示(painter, rect, QStringLiteral("ADX"));
  const auto lines = m_indicators._计算ADX(k线列表, adx.周期);
  const auto a = 分量<0>(lines), up = 分量<1>(lines), dn = 分量<2>(lines);
  // A fixed 0 to 100 scale as for RSI, but with guides at the constant levels 20 and 50.
  m_scales._绘制左侧刻度(painter, rect, 0, 100, QColor(QStringLiteral("#ffcc00")), 刻度数(rect));
  const QColor reference(QStringLiteral("#333333"));
  _绘制副图水平线(painter, rect, 20, 0, 100, reference);
  _绘制副图水平线(painter, rect, 50, 0, 100, reference);
  _绘制三线(painter, 绘图映射{rect, static_cast<int>(k线列表->size()), 0, 100}, {a, up, dn},
            {adx.ADX颜色, adx.Up颜色, adx.Dn颜色}, QStringLiteral("ADX(%1)").arg(adx.周期),
            {QStringLiteral("ADX"), QStringLiteral("Up"), QStringLiteral("Dn")}, 读数索引);
}

void 趋势K线副图绘制Mixin::_绘制BIAS(QPainter& painter, const QRectF& rect,
                                     const 数值列表指针& closes, std::optional<int> 读数索引) {
  const auto& bias = m_state.配置().BIAS;
  if (!bias.启用) return _绘制副图关闭提示(painter, rect, QStringLiteral("BIAS"));
  const auto b1 = m_indicators._计算BIAS(closes, bias.短周期);
  const auto b2 = m_indicators._计算BIAS(closes, bias.中周期);
  const auto b3 = m_indicators._计算BIAS(closes, bias.长周期);
  if (!有值(b1) && !有值(b2) && !有值(b3)) return;
  // Symmetric about zero like the MACD range, with the same minimum, so the zero guide runs
  // through the middle.
  const double range = std::max(最大绝对值(b1, b2, b3), 0.1);
  m_scales._绘制左侧刻度(painter, rect, -range, range, QColor(QStringLiteral("#ff00ff")),
                         刻度数(rect));
  _绘制副图水平线(painter, rect, 0, -range, range, QColor(QStringLiteral("#27313d")));
  _绘制三线(painter, 绘图映射{rect, static_cast<int>(closes->size()), -range, range}, {b1, b2, b3},
            {bias.短线颜色, bias.中线颜色, bias.长线颜色},
            QStringLiteral("BIAS(%1,%2,%3)").arg(bias.短周期).arg(bias.中周期).arg(bias.长周期),
            {QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")}, 读数索引);
}

// Slot i of lines, colours and names belongs to the same curve. The mapping supplies both the
// pane's rectangle and the point count that limits the readout index, so it has to be built for
// the very list the lines came from.
void 趋势K线副图绘制Mixin::_绘制三线(QPainter& painter, const 绘图映射& 映射,
                                     const std::array<序列指针, 3>& lines,
                                     const std::array<QString, 3>& colours, const QString& 标题,
                                     const std::array<QString, 3>& names,
                                     std::optional<int> 读数索引) {
  QString text = 标题;
  const int index = 趋势K线读数显示Mixin::_限制读数索引(读数索引, 映射.数量);
  for (std::size_t i = 0; i < 3; ++i) {
    m_main._绘制线(painter, lines[i], 映射, 颜色(colours[i]));
    text += QStringLiteral(" %1:%2").arg(names[i], 读数(lines[i], index));
  }
  _绘制副图文字(painter, 映射.图区, text);
}

// Maps a value to a height measured up from the bottom edge: in a pane 100 px tall with a range of
// 0 to 100, the value 20 lies 20 px above the bottom. The span is held at 0.1 or more to avoid
// dividing by zero. Nothing is clipped here, so a value outside the range lands outside the pane.
void 趋势K线副图绘制Mixin::_绘制副图水平线(QPainter& painter, const QRectF& rect, double value,
                                           double 最小值, double 最大值, const QColor& color) {
  const double y =
      rect.bottom() - (value - 最小值) * rect.height() / std::max(0.1, 最大值 - 最小值);
  painter.setPen(QPen(color, 1, Qt::DotLine));
  painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
}

void 趋势K线副图绘制Mixin::_绘制副图文字(QPainter& painter, const QRectF& rect,
                                         const QString& 文本) const {
  QFont font(主题配置::字体族);
  font.setPointSize(7);
  绘制读数行(painter, rect.adjusted(2, 1, -4, -2), 文本, font, QColor(m_state.配置().K线图.底色));
}

QString 副图关闭提示文本(const QString& 指标名称) {
  return 指标名称 + QStringLiteral(" 已在参数设置中关闭");
}

// Callers return right after this, so a pane that is switched off shows the centred text without
// scale or guides.
void 趋势K线副图绘制Mixin::_绘制副图关闭提示(QPainter& painter, const QRectF& rect,
                                             const QString& 指标名称) {
  QFont font(主题配置::字体族);
  font.setPointSize(8);
  painter.setFont(font);
  painter.setPen(QColor(QStringLiteral("#66717c")));
  painter.drawText(rect, Qt::AlignCenter, 副图关闭提示文本(指标名称));
}
