#include "界面模块/指标分析/画布/趋势K线读数显示Mixin.h"

#include "common/py_math.h"
#include "界面模块/主题配置.h"
#include "界面模块/指标分析/画布/趋势K线主图绘制Mixin.h"

#include <QFontMetricsF>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

template <class Values>
QString 列表值(const Values& values, long long 索引) {
  if (索引 < 0 || 索引 >= static_cast<long long>(values.size())) return QStringLiteral("--");
  return 趋势K线读数显示Mixin::_格式化数值(values[static_cast<std::size_t>(索引)]);
}

const void* 身份(const K线窗口& window) {
  return window.原始 ? static_cast<const void*>(window.原始->data() + window.起点) : nullptr;
}

}  // namespace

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
  if (数据长度 <= 0) return 0;
  if (!读数索引) return 数据长度 - 1;
  return std::clamp(*读数索引, 0, 数据长度 - 1);
}

std::optional<int> 趋势K线读数显示Mixin::_当前读数索引(const QRectF& rect, const QRectF& 图区,
                                                       int 绘图数量) const {
  if (绘图数量 <= 0) return std::nullopt;
  if (m_state._十字光标启用 && m_state._鼠标位置 && rect.contains(*m_state._鼠标位置)) {
    return 鼠标所在K线索引(*m_state._鼠标位置, 图区, 绘图数量);
  }
  return 绘图数量 - 1;
}

std::optional<int> 鼠标所在K线索引(const QPointF& 鼠标点, const QRectF& 图区, int 绘图数量) {
  if (绘图数量 <= 0 || 图区.width() <= 0) return std::nullopt;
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
  if (!closes) closes = m_indicators._获取收盘价列表(绘图k线列表);
  const QString text = _生成主图指标摘要(closes, *读数索引);
  if (text.isEmpty()) return;
  const QFont font = 读数字体();
  painter.setFont(font);
  painter.setPen(QColor(QStringLiteral("#d8d8d8")));
  const QRectF box = 图区.adjusted(2, 2, -4, -2);
  // A narrow grid chart keeps the readout's start and marks the cut.
  painter.drawText(box, Qt::AlignTop | Qt::AlignLeft,
                   QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()));
}

void 趋势K线读数显示Mixin::_绘制十字光标和浮窗(QPainter& painter, const QRectF& rect,
                                               const QRectF& 图区, const K线窗口& 原始k线列表,
                                               const K线窗口& 绘图k线列表) {
  if (!m_state._十字光标启用 || !m_state._鼠标位置 || 绘图k线列表.size() < 2) return;
  const QPointF pointer = *m_state._鼠标位置;
  if (!rect.contains(pointer)) return;
  const int count = 绘图k线列表.size();
  const auto index = 鼠标所在K线索引(pointer, 图区, count);
  if (!index) return;
  const double x = 图区.left() + *index * 图区.width() / std::max(1, count - 1);
  const double y = std::clamp(pointer.y(), 图区.top(), 图区.bottom());
  painter.setPen(QPen(QColor(QStringLiteral("#8d8d8d")), 1, Qt::SolidLine));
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
  const QRectF box = 数据浮窗矩形(rect, width, 10 + lineHeight * lines.size());
  painter.save();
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

QRectF 数据浮窗矩形(const QRectF& rect, double 宽度, double 高度) {
  const double width = std::min(宽度, std::max(1.0, rect.width() - 12));
  const double height = std::min(高度, std::max(1.0, rect.height() - 40));
  double left = rect.right() - width - 6;
  if (left < rect.left() + 6) left = rect.left() + 6;
  if (left + width > rect.right() - 6) left = std::max(rect.left() + 6, rect.right() - width - 6);
  double top = rect.top() + 34;
  if (top + height > rect.bottom() - 6) top = rect.bottom() - height - 6;
  top = std::max(rect.top() + 6, top);
  return {left, top, width, height};
}

QStringList 趋势K线读数显示Mixin::_生成数据浮窗文本(int 索引, const K线窗口& 原始k线列表,
                                                    const K线窗口& 绘图k线列表) {
  缓存键 key("数据浮窗文本", m_state._数据版本);
  key.加(身份(原始k线列表)).加(身份(绘图k线列表));
  key.加(原始k线列表.size()).加(绘图k线列表.size()).加(索引);
  const QString joined = _获取读数文本缓存(
      key, [&] { return 生成数据浮窗文本(索引, 绘图k线列表).join(QChar(u'\n')); },
      绘图k线列表.原始);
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
  key.加(static_cast<const void*>(closes.get())).加(static_cast<long long>(closes->size()));
  if (!closes->empty()) key.加六位(closes->front()).加六位(closes->back());
  key.加(索引);
  _主图指标摘要配置签名(key);
  return _获取读数文本缓存(
      key, [&] { return 生成主图指标摘要内容(m_state, closes, 索引); }, closes);
}

QString 生成主图指标摘要内容(趋势K线画布状态& state, const 数值列表指针& closes, int 索引) {
  趋势K线指标备忘 indicators(state);
  const auto& config = state.配置();
  QStringList parts;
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
      const QString value = ma ? 列表值(*indicators.移动平均(closes, line.周期), 索引)
                               : 列表值(*indicators.ema(closes, line.周期), 索引);
      parts << overlay + QString::number(line.周期) + QStringLiteral(":") + value;
      break;
    }
  }
  if (config.BOLL.启用) {
    const auto boll = indicators.计算BOLL(closes, config.BOLL.周期, config.BOLL.宽度);
    parts << QStringLiteral("BOLL中:") + 列表值(std::get<0>(*boll), 索引) + QStringLiteral(" 上:") +
                 列表值(std::get<1>(*boll), 索引) + QStringLiteral(" 下:") +
                 列表值(std::get<2>(*boll), 索引);
  }
  return parts.join(QStringLiteral("  "));
}

bool K线列表包含片段(std::span<const 彩票K线> 完整列表, std::span<const 彩票K线> 片段列表) {
  if (片段列表.empty() || 片段列表.size() > 完整列表.size()) return false;
  for (std::size_t start = 0; start + 片段列表.size() <= 完整列表.size(); ++start) {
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
  const auto hits = std::count_if(part.begin(), part.end(), 判断趋势K线命中);
  return static_cast<double>(part.size()) / std::max<long>(1, hits);
}

double 图表理论周期(const 趋势K线画布状态& state, std::span<const 彩票K线> k线列表) {
  if (k线列表.empty()) return 1.0;
  for (const auto& [label, lines] : *state.k线组) {
    const std::span<const 彩票K线> whole(lines);
    // A run lying inside the list's storage is part of it; otherwise compare.
    const bool inside = !whole.empty() && k线列表.data() >= whole.data() &&
                        k线列表.data() + k线列表.size() <= whole.data() + whole.size();
    if (inside || K线列表包含片段(whole, k线列表)) {
      if (const auto known = state.理论周期(label)) return *known;
      break;
    }
  }
  const auto hits = std::count_if(k线列表.begin(), k线列表.end(), 判断趋势K线命中);
  return static_cast<double>(k线列表.size()) / std::max<long>(1, hits);
}
