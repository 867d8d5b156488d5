/*
 * Produces the texts laid over a chart: the fixed readouts, the crosshair and the data box. A bar
 * index comes from the pointer, or is the newest bar when no pointer applies, and is turned into
 * text by free functions that read only the state and the series they are given. The members
 * around them keep those texts in the readout cache, so whatever a text function reads has to be
 * reflected in the key its member builds. Painting comes after, with the text cut to the room the
 * plot has.
 */
#include "界面模块/指标分析/画布/趋势K线读数显示Mixin.h"

#include "common/py_math.h"
#include "界面模块/主题配置.h"
#include "界面模块/指标分析/画布/趋势K线主图绘制Mixin.h"

#include <QFontMetricsF>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace 趋势K线读数显示Mixin_文件 {

// Elements may be plain numbers or possibly missing ones; both fit the optional that _格式化数值 takes.
// A missing value and an index outside the series therefore both read "--".
template <class Values>
QString 列表值(const Values& values, long long 索引) {
  if (索引 < 0 || 索引 >= static_cast<long long>(values.size())) return QStringLiteral("--");
  return 趋势K线读数显示Mixin::_格式化数值(values[static_cast<std::size_t>(索引)]);
}

// The address of the window's first bar, not of the list, so windows with different starts in one
// list differ. It says nothing of the end, which is why the callers add the size as well.
const void* 身份(const K线窗口& window) {
  return window.原始 ? static_cast<const void*>(window.原始->data() + window.起点) : nullptr;
}

}  // namespace 趋势K线读数显示Mixin_文件

using namespace 趋势K线读数显示Mixin_文件;

QString 趋势K线读数显示Mixin::_格式化数值(std::optional<double> value) {
  if (!value) return QStringLiteral("--");
  return py_math::format_fixed(*value, 2);
}

QString 趋势K线读数显示Mixin::_格式化列表值(const 指标序列& values, long long 索引) {
  return 列表值(values, 索引);
}

QString 趋势K线读数显示Mixin::_格式化列表值(const std::vector<double>& values, long long 索引) {
  return 列表值(values, 索引);
}

int 趋势K线读数显示Mixin::_限制读数索引(std::optional<int> 读数索引, int 数据长度) {
  // An empty series also yields 0, which is no valid index there. With 5 values, no index gives 4,
  // an index of 9 gives 4 and -3 gives 0.
  if (数据长度 <= 0) return 0;
  if (!读数索引) return 数据长度 - 1;
  return std::clamp(*读数索引, 0, 数据长度 - 1);
}

std::optional<int> 趋势K线读数显示Mixin::_当前读数索引(const QRectF& rect, const QRectF& 图区,
                                                       int 绘图数量) const {
  if (绘图数量 <= 0) return std::nullopt;
  // The whole cell is tested, not just the plot, so a pointer over the title or the panes still
  // picks a bar.
  if (m_state._十字光标启用 && m_state._鼠标位置 && rect.contains(*m_state._鼠标位置)) {
    return 鼠标所在K线索引(*m_state._鼠标位置, 图区, 绘图数量);
  }
  return 绘图数量 - 1;
}

std::optional<int> 鼠标所在K线索引(const QPointF& 鼠标点, const QRectF& 图区, int 绘图数量) {
  if (绘图数量 <= 0 || 图区.width() <= 0) return std::nullopt;
  // A pointer beside the plot counts as being on its edge and so picks the first or last bar. For
  // a plot from 100 to 300 with 5 bars, x = 225 gives the ratio 0.625 and the position 2.5, which
  // rounds to bar 2.
  const double x = std::clamp(鼠标点.x(), 图区.left(), 图区.right());
  const double ratio = (x - 图区.left()) / std::max(1.0, 图区.width());
  // Halves go to the even bar, as the readouts were defined.
  const double index = std::nearbyint(ratio * (绘图数量 - 1));
  return std::clamp(static_cast<int>(index), 0, 绘图数量 - 1);
}

QFont 趋势K线读数显示Mixin::读数字体() const {
  QFont font(主题配置::字体族);
  font.setPointSize(m_state.是单图视图() ? 8 : 7);
  return font;
}

void 趋势K线读数显示Mixin::_绘制主图固定指标读数(QPainter& painter, const QRectF& 图区,
                                                 const K线列表指针& 绘图k线列表,
                                                 std::optional<int> 读数索引, 数值列表指针 closes) {
  if (!读数索引) return;
  // The caller may pass closes it already holds; null means they are fetched here from the same
  // bars.
  if (!closes) closes = m_indicators._获取收盘价列表(绘图k线列表);
  const QString text = _生成主图指标摘要(closes, *读数索引);
  if (text.isEmpty()) return;
  绘制读数行(painter, 图区.adjusted(2, 2, -4, -2), text, 读数字体(),
             QColor(m_state.配置().K线图.底色));
}

void 绘制读数行(QPainter& painter, const QRectF& box, const QString& 文本, const QFont& font,
                const QColor& 底色) {
  if (box.width() <= 0 || box.height() <= 0) return;
  const QFontMetricsF metrics(font);
  // A narrow grid chart keeps the readout's start and marks the cut.
  const QString shown = metrics.elidedText(文本, Qt::ElideRight, box.width());
  // Measured from the cut text with the alignment used for drawing, so the backing lies exactly
  // behind what is shown.
  const QRectF text = metrics.boundingRect(box, Qt::AlignTop | Qt::AlignLeft, shown);
  QColor backing = 底色;
  backing.setAlpha(235);
  // Widened by 1 on both sides, then limited to the box widened alike, so the backing never
  // spreads over the plot beyond the text's room.
  painter.fillRect(text.adjusted(-1, 0, 1, 0).intersected(box.adjusted(-1, 0, 1, 0)), backing);
  painter.setFont(font);
  painter.setPen(QColor(QStringLiteral("#d8d8d8")));
  painter.drawText(box, Qt::AlignTop | Qt::AlignLeft, shown);
}

void 趋势K线读数显示Mixin::_绘制十字光标和浮窗(QPainter& painter, const QRectF& rect,
                                               const QRectF& 图区, const K线窗口& 原始k线列表,
                                               const K线窗口& 绘图k线列表) {
  if (!m_state._十字光标启用 || !m_state._鼠标位置 || 绘图k线列表.size() < 2) return;
  const QPointF pointer = *m_state._鼠标位置;
  if (!rect.contains(pointer)) return;
  const int count = 绘图k线列表.size();
  const auto index = 鼠标所在K线索引(pointer, 图区, count);
  // No index means a plot without width, where no bar can be pointed at.
  if (!index) return;
  // The vertical line snaps to the bar, using the inverse of the index calculation: bar 2 of 5 in
  // a plot 200 wide lies 100 from its left. The horizontal line follows the pointer freely, held
  // inside the plot.
  const double x = 图区.left() + *index * 图区.width() / std::max(1, count - 1);
  const double y = std::clamp(pointer.y(), 图区.top(), 图区.bottom());
  painter.setPen(QPen(QColor(QStringLiteral("#8d8d8d")), 1, Qt::SolidLine));
  // Runs down the whole cell rather than the plot, so it marks the same bar in the panes below.
  painter.drawLine(QPointF(x, rect.top() + 22), QPointF(x, rect.bottom() - 2));
  painter.drawLine(QPointF(图区.left(), y), QPointF(图区.right(), y));
  _绘制数据浮窗(painter, rect, *index, 原始k线列表, 绘图k线列表);
}

void 趋势K线读数显示Mixin::_绘制数据浮窗(QPainter& painter, const QRectF& rect, int 索引,
                                         const K线窗口& 原始k线列表, const K线窗口& 绘图k线列表) {
  const QStringList lines = _生成数据浮窗文本(索引, 原始k线列表, 绘图k线列表);
  if (lines.isEmpty()) return;
  const bool single = m_state.是单图视图();
  const double lineHeight = single ? 16 : 13;
  const double width = single ? 132 : 118;
  // The extra 10 is room above and below the lines. Six lines need 10 + 16 * 6 = 106 in a single
  // view and 10 + 13 * 6 = 88 in the grid.
  const QRectF box = 数据浮窗矩形(rect, width, 10 + lineHeight * lines.size());
  painter.save();
  // Intersects with the clip already set instead of replacing it, so the box cannot paint beyond
  // what the caller allowed.
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.setPen(QPen(QColor(QStringLiteral("#ffaa00")), 1));
  painter.setBrush(QColor(0, 0, 0, 220));
  painter.drawRect(box);
  painter.setFont(读数字体());
  const QColor first(QStringLiteral("#f2f2f2"));
  const QColor other(QStringLiteral("#ffcc00"));
  for (int i = 0; i < lines.size(); ++i) {
    painter.setPen(i == 0 ? first : other);
    painter.drawText(box.adjusted(7, 5 + i * lineHeight, -7, -4), Qt::AlignTop | Qt::AlignLeft,
                     lines[i]);
  }
  painter.restore();
}

// Places the box at the top right, 34 below the cell's top and 6 from its side. A 132 by 106 box
// in a cell of 300 by 200 starts at x = 162 and y = 34. In a cell of 100 by 100, a 118 by 88 box
// shrinks to 88 by 60 and starts at x = 6.
QRectF 数据浮窗矩形(const QRectF& rect, double 宽度, double 高度) {
  const double width = std::min(宽度, std::max(1.0, rect.width() - 12));
  // The 40 is the 34 kept above the box plus the 6 below it; the floor of 1 keeps the size
  // positive in a tiny cell.
  const double height = std::min(高度, std::max(1.0, rect.height() - 40));
  double left = rect.right() - width - 6;
  if (left < rect.left() + 6) left = rect.left() + 6;
  if (left + width > rect.right() - 6) left = std::max(rect.left() + 6, rect.right() - width - 6);
  double top = rect.top() + 34;
  if (top + height > rect.bottom() - 6) top = rect.bottom() - height - 6;
  // Applied last, so in a cell too low for both margins the top margin wins and the box runs over
  // the bottom.
  top = std::max(rect.top() + 6, top);
  return {left, top, width, height};
}

QStringList 趋势K线读数显示Mixin::_生成数据浮窗文本(int 索引, const K线窗口& 原始k线列表,
                                                    const K线窗口& 绘图k线列表) {
  // The lines are cached as one joined text, because the readout cache is asked for a single
  // string per key. The drawn list is handed over as the anchor, since its address is part of the
  // key.
  缓存键 key("数据浮窗文本", m_state._数据版本);
  key.加(身份(原始k线列表)).加(身份(绘图k线列表));
  key.加(原始k线列表.size()).加(绘图k线列表.size()).加(索引);
  const QString joined = _获取读数文本缓存(
      key, [&] { return 生成数据浮窗文本(索引, 绘图k线列表).join(QChar(u'\n')); },
      绘图k线列表.原始);
  // Splitting an empty text would give a list with one empty line, and the caller would then draw
  // an empty box instead of none.
  return joined.isEmpty() ? QStringList() : joined.split(QChar(u'\n'));
}

QStringList 生成数据浮窗文本(int 索引, const K线窗口& 绘图k线列表) {
  if (索引 < 0 || 索引 >= 绘图k线列表.size()) return {};
  const auto& bar = 绘图k线列表.片段()[static_cast<std::size_t>(索引)];
  return {QStringLiteral("期号：") + bar.issue,
          QStringLiteral("开奖号：") + (bar.numbers.isEmpty() ? QStringLiteral("--") : bar.numbers),
          QStringLiteral("开：") + py_math::format_fixed(bar.open, 2),
          QStringLiteral("收：") + py_math::format_fixed(bar.close, 2),
          QStringLiteral("高：") + py_math::format_fixed(bar.high, 2),
          QStringLiteral("低：") + py_math::format_fixed(bar.low, 2)};
}

void 趋势K线读数显示Mixin::_主图指标摘要配置签名(缓存键& key) const {
  加主图均线配置签名(key, m_state);
}

QString 趋势K线读数显示Mixin::_生成主图指标摘要(const 数值列表指针& closes, int 索引) {
  if (!closes) return {};
  缓存键 key("主图指标摘要文本", m_state._数据版本);
  // The series is also the entry's anchor, so its address cannot come to mean another series while
  // the entry lives.
  key.加(static_cast<const void*>(closes.get())).加(static_cast<long long>(closes->size()));
  if (!closes->empty()) key.加六位(closes->front()).加六位(closes->back());
  key.加(索引);
  _主图指标摘要配置签名(key);
  return _获取读数文本缓存(
      key, [&] { return 生成主图指标摘要内容(m_state, closes, 索引); }, closes);
}

QString 生成主图指标摘要内容(const 趋势K线画布状态& state, const 数值列表指针& closes, int 索引) {
  趋势K线指标备忘 indicators(state);
  const auto& config = state.配置();
  QStringList parts;
  // At most one overlay family is reported, the one named in the state; BOLL has its own switch
  // and may follow it.
  const QString& overlay = state.主图均线指标;
  if (overlay == u"BBI" && config.BBI.启用) {
    const auto& bbi = config.BBI;
    parts << QStringLiteral("BBI(%1,%2,%3,%4):%5")
                 .arg(bbi.周期1)
                 .arg(bbi.周期2)
                 .arg(bbi.周期3)
                 .arg(bbi.周期4)
                 .arg(列表值(*indicators.计算BBI(closes), 索引));
  } else if (overlay == u"MA" || overlay == u"EMA") {
    const bool ma = overlay == u"MA";
    for (const auto& line : ma ? config.MA均线列表 : config.EMA均线列表) {
      if (!line.启用) continue;
      // The branch not taken is not evaluated, so only the average that is shown gets requested.
      const QString value = ma ? 列表值(*indicators.移动平均(closes, line.周期), 索引)
                               : 列表值(*indicators.ema(closes, line.周期), 索引);
      parts << overlay + QString::number(line.周期) + QStringLiteral(":") + value;
      // Only the first enabled line is reported: with 5 switched off and 10 and 20 switched on,
      // the text names 10 alone.
      break;
    }
  }
  if (config.BOLL.启用) {
    // The tuple holds the middle band first, then the upper and the lower, and the labels below
    // depend on that order.
    const auto boll = indicators.计算BOLL(closes, config.BOLL.周期, config.BOLL.宽度);
    parts << QStringLiteral("BOLL中:") + 列表值(std::get<0>(*boll), 索引) + QStringLiteral(" 上:") +
                 列表值(std::get<1>(*boll), 索引) + QStringLiteral(" 下:") +
                 列表值(std::get<2>(*boll), 索引);
  }
  return parts.join(QStringLiteral("  "));
}

// Has to cover the settings the pane summary reads. One left out would keep an old text alive
// after that setting changed, while one too many only costs a recomputation.
void 趋势K线读数显示Mixin::_副图指标摘要配置签名(缓存键& key) const {
  const auto& c = m_state.配置();
  key.加(c.MACD.启用).加(c.MACD.快线周期).加(c.MACD.慢线周期).加(c.MACD.信号周期);
  key.加(m_state.技术副图指标).加(c.ADX.启用).加(c.ADX.周期);
  key.加(c.KDJ.启用).加(c.KDJ.RSV周期).加(c.KDJ.K周期).加(c.KDJ.D周期);
  key.加(c.RSI.启用).加(c.RSI.周期1).加(c.RSI.周期2).加(c.RSI.周期3);
  key.加(c.CCI.启用).加(c.CCI.周期);
  key.加(c.BIAS.启用).加(c.BIAS.短周期).加(c.BIAS.中周期).加(c.BIAS.长周期);
}

QString 趋势K线读数显示Mixin::_生成副图指标摘要(const K线列表指针& k线列表, int 索引) {
  if (!k线列表) return {};
  缓存键 key("副图指标摘要文本", m_state._数据版本);
  key.加(static_cast<const void*>(k线列表.get())).加(static_cast<long long>(k线列表->size()));
  if (!k线列表->empty()) {
    // The issues and closes at both ends join the address and size, so lists that differ at their
    // ends never share a text.
    key.加(k线列表->front().issue).加(k线列表->back().issue);
    key.加六位(k线列表->front().close).加六位(k线列表->back().close);
  }
  key.加(索引);
  _副图指标摘要配置签名(key);
  return _获取读数文本缓存(
      key, [&] { return 生成副图指标摘要内容(m_state, k线列表, 索引); }, k线列表);
}

QString 生成副图指标摘要内容(const 趋势K线画布状态& state, const K线列表指针& k线列表, int 索引) {
  趋势K线指标备忘 indicators(state);
  const auto& c = state.配置();
  const auto closes = indicators.收盘价列表(k线列表);
  // For indicators that return their three lines together in one tuple; the labels are passed as
  // UTF-8 literals.
  const auto three = [索引](const auto& lines, const char* a, const char* b, const char* d) {
    return QString::fromUtf8(a) + 列表值(std::get<0>(lines), 索引) + QString::fromUtf8(b) +
           列表值(std::get<1>(lines), 索引) + QString::fromUtf8(d) +
           列表值(std::get<2>(lines), 索引);
  };
  // For RSI and BIAS, where the three values are separate series of one indicator over different
  // periods.
  const auto slash = [索引](const auto& x, const auto& y, const auto& z) {
    return 列表值(*x, 索引) + QStringLiteral("/") + 列表值(*y, 索引) + QStringLiteral("/") +
           列表值(*z, 索引);
  };
  QStringList parts;
  if (c.MACD.启用) {
    const auto macd =
        indicators.计算MACD(closes, c.MACD.快线周期, c.MACD.慢线周期, c.MACD.信号周期);
    parts << three(*macd, "MACD DIF:", " DEA:", " BAR:");
  }
  const QString& name = state.技术副图指标;
  // MACD stands on its own above, while this chain adds at most one more indicator. A name whose
  // switch is off adds nothing and does not fall back to another.
  if (name == u"ADX" && c.ADX.启用) {
    parts << three(*indicators.计算ADX(k线列表, c.ADX.周期), "ADX:", " Up:", " Dn:");
  } else if (name == u"KDJ" && c.KDJ.启用) {
    parts << three(*indicators.计算KDJ(k线列表), "KDJ K:", " D:", " J:");
  } else if (name == u"RSI" && c.RSI.启用) {
    parts << QStringLiteral("RSI ") + slash(indicators.计算RSI(closes, c.RSI.周期1),
                                            indicators.计算RSI(closes, c.RSI.周期2),
                                            indicators.计算RSI(closes, c.RSI.周期3));
  } else if (name == u"CCI" && c.CCI.启用) {
    parts << QStringLiteral("CCI:") + 列表值(*indicators.计算CCI(k线列表, c.CCI.周期), 索引);
  } else if (name == u"BIAS" && c.BIAS.启用) {
    parts << QStringLiteral("BIAS ") + slash(indicators.计算BIAS(closes, c.BIAS.短周期),
                                             indicators.计算BIAS(closes, c.BIAS.中周期),
                                             indicators.计算BIAS(closes, c.BIAS.长周期));
  }
  return parts.join(QStringLiteral("  "));
}

void 趋势K线读数显示Mixin::_绘制最新指标摘要(QPainter& painter, const QRectF& 图区,
                                             const K线窗口& 原始k线列表,
                                             const K线列表指针& 绘图k线列表, 趋势图形模式 模式) {
  const QString text = _生成最新指标摘要文本(原始k线列表, 绘图k线列表, 模式);
  if (text.isEmpty()) return;
  const QFont font = 读数字体();
  const double line = QFontMetricsF(font).height();
  // Starts one line height lower, because the fixed main chart readout occupies the first line of
  // the same plot.
  const QRectF box = 图区.adjusted(2, 2 + line, -4, -2);
  if (box.height() < line) return;
  绘制读数行(painter, box, text, font, QColor(m_state.配置().K线图.底色));
}

QString 趋势K线读数显示Mixin::_生成最新指标摘要文本(const K线窗口& 原始k线列表,
                                                    const K线列表指针& 绘图k线列表,
                                                    趋势图形模式 模式) {
  if (原始k线列表.empty() || !绘图k线列表 || 绘图k线列表->empty()) return {};
  // Issue and numbers come from the newest raw draw, while the close and the indicators further
  // down come from the newest drawn bar, which may merge several draws.
  const auto& raw = 原始k线列表.片段().back();
  QStringList parts{
      QStringLiteral("期号:") + raw.issue,
      QStringLiteral("号码:") + (raw.numbers.isEmpty() ? QStringLiteral("--") : raw.numbers),
      QStringLiteral("原始:") + py_math::format_fixed(raw.close, 2)};
  if (模式 == 趋势图形模式::K线图) {
    const int newest = static_cast<int>(绘图k线列表->size()) - 1;
    const double cycle = _获取当前图表理论周期(原始k线列表);
    parts << QStringLiteral("收:") + py_math::format_fixed(绘图k线列表->back().close, 2);
    parts << QStringLiteral("周期:") + py_math::format_fixed(cycle, 3);
    // A hit is shown as worth the cycle less one and a miss as minus one: a cycle of 10 reads
    // "+9.000/-1". A cycle below 1 is shown as +0.000 instead of a negative gain.
    parts << QStringLiteral("动能:+") + py_math::format_fixed(std::max(0.0, cycle - 1), 3) +
                 QStringLiteral("/-1");
    // The window holds fewer draws than one expected cycle, as with a cycle of 1000 and 400 draws.
    if (cycle > 原始k线列表.size()) parts << QStringLiteral("样本不足");
    // Uses the newest bar whatever the pointer does, unlike the fixed readout, which follows the
    // crosshair.
    const QString main = _生成主图指标摘要(m_indicators._获取收盘价列表(绘图k线列表), newest);
    if (!main.isEmpty()) parts << main;
    const QString sub = _生成副图指标摘要(绘图k线列表, newest);
    if (!sub.isEmpty()) parts << sub;
  }
  return parts.join(QStringLiteral("  "));
}

bool K线列表包含片段(std::span<const 彩票K线> 完整列表, std::span<const 彩票K线> 片段列表) {
  // An empty run belongs to no list. The size test also guarantees that the loop below has at
  // least one start to try.
  if (片段列表.empty() || 片段列表.size() > 完整列表.size()) return false;
  for (std::size_t start = 0; start + 片段列表.size() <= 完整列表.size(); ++start) {
    // Compares bar by bar from each start, so the cost can grow with both lengths; callers do well
    // to try something cheaper first.
    if (std::equal(片段列表.begin(), 片段列表.end(), 完整列表.begin() + static_cast<long>(start))) {
      return true;
    }
  }
  return false;
}

double 趋势K线读数显示Mixin::_获取当前图表理论周期(const K线窗口& k线列表) const {
  if (k线列表.empty()) return 1.0;
  // The window knows its chart: no search through the group.
  if (const auto known = m_state.理论周期(k线列表.标签)) return *known;
  const auto part = k线列表.片段();
  // Without a configured cycle it is estimated as draws per hit: 400 draws with 40 hits give 10.
  // With no hit the divisor is 1 and the estimate is the number of draws.
  const auto hits = std::count_if(part.begin(), part.end(), 判断趋势K线命中);
  return static_cast<double>(part.size()) / std::max<long>(1, hits);
}

// Does the same for a bare run of bars that carries no label, so the chart has to be found by
// searching the group first.
double 图表理论周期(const 趋势K线画布状态& state, std::span<const 彩票K线> k线列表) {
  if (k线列表.empty()) return 1.0;
  for (const auto& [label, lines] : *state.k线组) {
    const std::span<const 彩票K线> whole(lines);
    // A run lying inside the list's storage is part of it; otherwise compare.
    const bool inside = !whole.empty() && k线列表.data() >= whole.data() &&
                        k线列表.data() + k线列表.size() <= whole.data() + whole.size();
    // The address test is cheap and settles runs cut straight from a held list; only copies need
    // the comparison by content.
    if (inside || K线列表包含片段(whole, k线列表)) {
      if (const auto known = state.理论周期(label)) return *known;
      // The first list that matches decides. If its label has no configured cycle, the estimate
      // from the hits below is used and no other list is tried.
      break;
    }
  }
  const auto hits = std::count_if(k线列表.begin(), k线列表.end(), 判断趋势K线命中);
  return static_cast<double>(k线列表.size()) / std::max<long>(1, hits);
}
