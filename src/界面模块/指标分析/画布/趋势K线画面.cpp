/*
 * Paints the grid of charts from the canvas state alone, into whatever device the painter has. 绘制
 * lays out the cells and hands each to _绘制单图, which draws frame and title and then either the
 * omission lines or, through _绘制K线图内容, candles, overlays, panes and readouts. The helpers share
 * one state and fill its caches while they draw. 预备趋势K线画面 uses that: it paints a state copy into a
 * throwaway image and returns the filled caches.
 */
#include "界面模块/指标分析/画布/趋势K线画面.h"

#include "界面模块/主题配置.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPen>

#include <algorithm>

趋势K线画面键 生成画面键(const 趋势K线画布状态& state, const QSize& 尺寸) {
  趋势K线画面键 key;
  key.数据版本 = state._数据版本;
  key.尺寸 = 尺寸;
  key.显示模式 = state.显示模式;
  key.单图模式 = state.单图模式;
  key.聚焦图表标签 = state.聚焦图表标签;
  key.显示数量覆盖 = state._显示数量覆盖;
  key.显示结束偏移 = state._显示结束偏移;
  key.K线聚合期数 = state.K线聚合期数;
  key.最大同屏图数 = state._最大同屏图数;
  key.主图均线指标 = state.主图均线指标;
  key.技术副图指标 = state.技术副图指标;
  key.配置 = state.配置();
  key.理论周期映射 = state.理论周期映射;
  return key;
}

void 趋势K线画面::绘制(QPainter& painter, const QSize& 尺寸, const 画笔初值& 初值,
                       const 取消令牌& cancel) {
  const auto& config = m_state.配置();
  // A painter on an image does not start with the widget's pen, background and font, so they are
  // set here and both kinds of paint begin alike.
  painter.setPen(QPen(初值.前景));
  painter.setBackground(初值.背景);
  painter.setFont(初值.字体);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRect(QPoint(0, 0), 尺寸),
                   QColor(m_state.是K线图模式() ? config.K线图.底色 : 主题配置::背景色));
  m_state._图表矩形缓存 = m_range._生成图表矩形列表(尺寸);
  // The group is held for the whole paint, whatever a callback does to it.
  const auto group = m_state.k线组;
  for (const auto& [label, cell] : m_state._图表矩形缓存) {
    // Checked between cells only: a cell that has begun is finished before the exception leaves.
    if (cancel.已取消()) throw 任务已取消();
    _绘制单图(painter, cell, label, m_state.图表K线(label));
  }
}

long long 趋势K线画面::可见K线数(const QSize& 尺寸) const {
  long long total = 0;
  for (const auto& [label, cell] : m_range._生成图表矩形列表(尺寸)) {
    if (const auto* lines = m_state.k线组->查找(label)) {
      // Counts raw draws, before any merging by the aggregation period. The end is exclusive, so a
      // range from 100 to 500 adds 400.
      const auto [begin, end] = m_range._截取显示K线范围(static_cast<int>(lines->size()));
      total += end - begin;
    }
  }
  return total;
}

K线窗口 趋势K线画面::显示窗口(const 图表标签& label) {
  const auto lines = m_state.图表K线(label);
  // The omission chart cuts its own window, so the answer has to come from the same helper that
  // draws it.
  if (!m_state.是K线图模式()) return m_omission.截取单元数据(label, lines).绘图列表;
  return m_range._截取显示K线列表(label, lines);
}

K线列表指针 趋势K线画面::绘图K线(const 图表标签& label) {
  return m_range._获取绘图K线列表(m_range._截取显示K线列表(label, m_state.图表K线(label)));
}

QString 趋势K线画面::图表标题文本(const 图表标签& label) {
  const auto lines = m_state.图表K线(label);
  if (m_state.是K线图模式()) return m_titles._生成图表标题(label, lines);
  const auto data = m_omission.截取单元数据(label, lines);
  if (data.显示值->size() < 2) return {};
  return m_omission._生成遗漏图顶部标题文本(label, data.显示值, data.统计值, data.绘图列表);
}

趋势K线画面::缓存计数 趋势K线画面::缓存统计() const {
  // Filled by position, so the order must stay that of the fields in 缓存计数.
  return {m_state._指标缓存.计算次数(), m_state._读数文本缓存.计算次数(),
          m_state._几何缓存.计算次数(), m_state._指标缓存.size(), m_state._几何缓存.size()};
}

bool 趋势K线画面::_是否推荐图表(const 图表标签& label) const {
  return 标签文本相同(m_state.推荐图表标签, label);
}

bool 趋势K线画面::_是否选中图表(const 图表标签& label) const {
  // With a focused chart or only one chart there is nothing to tell apart, so no mark is shown.
  return !m_state.聚焦图表标签 && m_state.k线组->size() > 1 &&
         标签文本相同(m_state.选中图表标签, label);
}

void 趋势K线画面::_绘制选中图表标记(QPainter& painter, const QRectF& rect) {
  painter.fillRect(rect, QColor(53, 214, 255, 22));
  painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 4),
                   QColor(QStringLiteral("#35d6ff")));
  painter.setPen(QPen(QColor(QStringLiteral("#35d6ff")), 2));
  painter.setBrush(Qt::NoBrush);
  // A pen 2 wide reaches 1 to each side of its path; inset by 1.5, the stroke covers 0.5 to 2.5
  // from the edge and stays inside the cell.
  painter.drawRect(rect.adjusted(1.5, 1.5, -1.5, -1.5));
}

// Leaves the reduced font set on the painter; the save and restore in _绘制单图 undo it. A 9 pt grid
// title can shrink by two steps at most.
void 趋势K线画面::_绘制图表标题(QPainter& painter, const QRectF& rect, const QString& 标题) {
  // A small cell first takes a smaller font, down to 7 pt; what still does
  // not fit is cut at the right with an ellipsis rather than on both sides.
  const QStringList lines = 标题.split(u'\n');
  QFont font = painter.font();
  // Captures the font by reference and builds new metrics on each call, so it measures the size
  // the loop has just set.
  const auto widest = [&] {
    const QFontMetricsF metrics(font);
    double width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    return width;
  };
  while (font.pointSize() > 7 && widest() > rect.width()) font.setPointSize(font.pointSize() - 1);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  QStringList fitted;
  // Each line is cut on its own, so a long second line does not shorten the first.
  for (const QString& line : lines)
    fitted << metrics.elidedText(line, Qt::ElideRight, rect.width());
  painter.drawText(rect, Qt::AlignTop | Qt::AlignHCenter, fitted.join(u'\n'));
}

void 趋势K线画面::_绘制单图(QPainter& painter, const QRectF& rect, const 图表标签& label,
                            const K线列表指针& k线列表) {
  const auto& config = m_state.配置();
  const bool kline = m_state.是K线图模式();
  const bool single = m_state.是单图视图();
  painter.save();
  painter.setClipRect(rect);
  const bool highlighted = _是否推荐图表(label) && m_state.k线组->size() > 1 && kline;
  // The half-pixel inset lets a pen 1 wide cover just the outermost pixels of a cell on whole
  // coordinates. The 2 wide recommendation frame reaches half a pixel further, where the clip cuts
  // it off.
  const QRectF frame = rect.adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setBrush(Qt::NoBrush);
  if (!kline) {
    painter.fillRect(rect, QColor(主题配置::背景色));
    painter.setPen(QPen(QColor(主题配置::边框色), 1));
    painter.drawRect(frame);
  } else {
    painter.fillRect(rect, QColor(config.K线图.底色));
    if (highlighted) {
      painter.fillRect(rect, QColor(255, 209, 102, 18));
      painter.fillRect(QRectF(rect.left(), rect.top(), 5, rect.height()),
                       QColor(QStringLiteral("#ffd166")));
      painter.setPen(QPen(QColor(QStringLiteral("#ffd166")), 2));
    } else {
      painter.setPen(QPen(QColor(config.K线图.虚线颜色), 1, Qt::DotLine));
    }
    painter.drawRect(frame);
  }
  // Drawn after the recommendation fill and before the title, so a chart that is both shows both
  // and its title stays on top.
  if (_是否选中图表(label)) _绘制选中图表标记(painter, rect);
  if (kline) {
    QFont font(主题配置::字体族);
    font.setBold(true);
    font.setPointSize(single ? 11 : 9);
    painter.setFont(font);
    painter.setPen(QColor(highlighted ? QStringLiteral("#ffd166") : QStringLiteral("#ff2b2b")));
    _绘制图表标题(painter,
                  QRectF(rect.left() + 8, rect.top() + 2, rect.width() - 16, single ? 44 : 42),
                  m_titles._生成图表标题(label, k线列表));
  }
  // Bars are spread over the gaps between them, so fewer than two give nothing to draw. The test
  // also covers a label without a list, and this early exit needs its own restore.
  if (!k线列表 || k线列表->size() < 2) {
    painter.setPen(QColor(QStringLiteral("#6f7f8f")));
    painter.drawText(rect, Qt::AlignCenter, QStringLiteral("暂无趋势数据"));
    painter.restore();
    return;
  }
  if (!kline) {
    const auto cell = m_omission._绘制遗漏图单元(painter, rect, label, k线列表);
    // No separate merged bars exist in this mode, so one window serves as both raw and drawn.
    m_readouts._绘制十字光标和浮窗(painter, rect, cell.图区, cell.绘图列表, cell.绘图列表);
    painter.restore();
    return;
  }
  _绘制K线图内容(painter, rect, label, m_range._截取显示K线列表(label, k线列表));
  painter.restore();
}

void 趋势K线画面::_绘制K线图内容(QPainter& painter, const QRectF& rect, const 图表标签& label,
                                 const K线窗口& 原始窗口) {
  const auto& config = m_state.配置();
  const bool single = m_state.是单图视图();
  const auto bars = m_range._获取绘图K线列表(原始窗口);
  // This one series goes to the scale, the overlays and the readouts, which also key their cached
  // texts by its address.
  const auto closes = m_indicators._获取收盘价列表(bars);
  const int scaleWidth = 趋势K线刻度绘制Mixin::_刻度栏宽度(single);
  const auto [low, high] = m_main._主图刻度范围(label, closes, bars);
  const auto [plot, sub] = m_range._计算主副图区(rect, single, scaleWidth);
  m_scales._绘制左侧刻度(painter, plot, low, high, QColor(QStringLiteral("#ffcc00")), 5);
  // Candles and overlays share this mapping, so a bar and its indicator values land on the same x
  // and the same price scale.
  const 绘图映射 map{plot, static_cast<int>(bars->size()), low, high};
  m_main._绘制蜡烛(painter, plot, bars, map);
  if (config.BOLL.启用) m_main._绘制BOLL(painter, closes, map);
  if (m_state.主图均线指标 == u"MA") m_main._绘制MA(painter, closes, map);
  if (m_state.主图均线指标 == u"EMA") m_main._绘制EMA(painter, closes, map);
  if (m_state.主图均线指标 == u"BBI" && config.BBI.启用) m_main._绘制BBI(painter, closes, map);
  if (config.SAR.启用) m_main._绘制SAR(painter, bars, map);
  // Worked out once before the panes, so the pane and main chart readouts speak of the same bar.
  const auto index = m_readouts._当前读数索引(rect, plot, static_cast<int>(bars->size()));
  m_panes._绘制副图指标(painter, sub, bars, index, closes);
  m_readouts._绘制主图固定指标读数(painter, plot, bars, index, closes);
  m_readouts._绘制最新指标摘要(painter, plot, 原始窗口, bars, 趋势图形模式::K线图);
  // Wraps the merged bars as a window from 0 to their end, since the crosshair counts in drawn
  // bars. It is painted last to lie above everything else.
  const K线窗口 drawn{bars, label, 0, static_cast<int>(bars->size())};
  m_readouts._绘制十字光标和浮窗(painter, rect, plot, 原始窗口, drawn);
}

// The generations in the result stay 0 here; the caller fills in those it read before the paint
// started. A cancelled paint leaves by exception and hands back no caches.
趋势K线预备结果 预备趋势K线画面(趋势K线画布状态& 副本, 趋势K线画面键 键, const 画笔初值& 初值,
                                const 取消令牌& cancel) {
  {
    // The block ends the painter before its image goes, and ends the scene before the caches it
    // refers to are moved out.
    趋势K线画面 scene(副本);
    // What is drawn is thrown away; the paint is for the caches it fills.
    QImage image(键.尺寸, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.绘制(painter, 键.尺寸, 初值, cancel);
  }
  趋势K线预备结果 result;
  result.键 = std::move(键);
  result.指标缓存 = std::move(副本._指标缓存);
  result.读数文本缓存 = std::move(副本._读数文本缓存);
  result.几何缓存 = std::move(副本._几何缓存);
  return result;
}
