#include "界面模块/指标分析/画布/趋势K线画布.h"

#include "界面模块/主题配置.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include <algorithm>

namespace {

bool 同内容(const 画布K线组& a, const 画布K线组& b) {
  if (&a == &b) return true;
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

NumberKLineGridChart::NumberKLineGridChart(QWidget* parent, bool 单图模式,
                                           std::shared_ptr<趋势K线参数配置> 配置)
    : QWidget(parent) {
  m_state.单图模式 = 单图模式;
  if (配置) m_state.采用配置(std::move(配置));
  setMinimumSize(760, 560);
  setMouseTracking(true);
}

NumberKLineGridChart::~NumberKLineGridChart() = default;

void NumberKLineGridChart::清空缓存() {
  m_state._指标缓存.清空();
  m_state._读数文本缓存.清空();
  m_state._几何缓存.清空();
}

void NumberKLineGridChart::设置数据(std::shared_ptr<const 画布K线组> k线组, const QString& 彩种名称,
                                    const QString& 指标名称, int 期数) {
  if (!k线组) k线组 = std::make_shared<const 画布K线组>();
  // A refresh that brings the same draws keeps the held lists, so every
  // cached line, shape and text, keyed by them, is found again.
  const bool same = 同内容(*k线组, *m_state.k线组) && 彩种名称 == m_state.彩种名称 &&
                    指标名称 == m_state.指标名称 && 期数 == m_state.期数;
  if (!same) {
    // The old lists are freed on the pool: ten charts of 10000 bars take
    // tens of milliseconds to free.
    后台释放(std::exchange(m_state.k线组, std::move(k线组)));
    m_state.彩种名称 = 彩种名称;
    m_state.指标名称 = 指标名称;
    m_state.期数 = 期数;
    ++m_state._数据版本;
  }
  const auto 仍在 = [&](const std::optional<图表标签>& label) {
    return label && m_state.k线组->查找(*label) != nullptr;
  };
  if (!仍在(m_state.聚焦图表标签)) m_state.聚焦图表标签.reset();
  if (!仍在(m_state.选中图表标签)) m_state.选中图表标签.reset();
  m_state._鼠标位置.reset();
  m_state._十字光标启用 = false;
  m_state._显示结束偏移 = 0;
  if (!same) {
    清空缓存();
  } else {
    后台释放(std::move(k线组));  // an equal copy: as large, and not kept
  }
  update();
}

void NumberKLineGridChart::设置完整数据上下文(std::shared_ptr<const 画布K线组> k线组,
                                              const QString& 彩种名称, const QString& 指标名称,
                                              int 期数, const 图表映射<double>& 理论周期映射,
                                              const QString& 位置名称,
                                              const 图表映射<long long>& 单式注数映射,
                                              std::optional<图表标签> 推荐图表标签,
                                              const 图表映射<画布图表口径>& 图表口径映射) {
  m_state.理论周期映射 = 理论周期映射;
  m_state.单式注数映射 = 单式注数映射;
  m_state.图表口径映射 = 图表口径映射;
  m_state.位置名称 = 位置名称;
  // Title texts are keyed by everything but the recommendation.
  if (推荐图表标签 != m_state.推荐图表标签) m_state._读数文本缓存.清空();
  m_state.推荐图表标签 = std::move(推荐图表标签);
  设置数据(std::move(k线组), 彩种名称, 指标名称, 期数);
}

void NumberKLineGridChart::清除图表聚焦() {
  m_state.聚焦图表标签.reset();
  m_state._鼠标位置.reset();
  m_state._十字光标启用 = false;
  m_state._显示结束偏移 = 0;
  update();
}

void NumberKLineGridChart::设置选中图表标签(std::optional<图表标签> 图表标签值) {
  if (图表标签值 && m_state.k线组->查找(*图表标签值) == nullptr) return;
  m_state.选中图表标签 = std::move(图表标签值);
  update();
}

void NumberKLineGridChart::设置理论周期映射(const 图表映射<double>& 理论周期映射) {
  m_state.理论周期映射 = 理论周期映射;
  清空缓存();
  update();
}

void NumberKLineGridChart::设置标题上下文(const QString& 位置名称,
                                          const 图表映射<long long>& 单式注数映射,
                                          std::optional<图表标签> 推荐图表标签,
                                          const 图表映射<画布图表口径>& 图表口径映射) {
  m_state.位置名称 = 位置名称;
  m_state.单式注数映射 = 单式注数映射;
  m_state.推荐图表标签 = std::move(推荐图表标签);
  m_state.图表口径映射 = 图表口径映射;
  m_state._读数文本缓存.清空();
  update();
}

void NumberKLineGridChart::设置K线参数配置(std::shared_ptr<趋势K线参数配置> 配置) {
  if (!配置) return;
  m_state.采用配置(std::move(配置));
  m_state._显示数量覆盖.reset();
  m_state._显示结束偏移 = m_range._限制显示结束偏移(m_state._显示结束偏移);
  清空缓存();
  update();
}

void NumberKLineGridChart::设置K线聚合期数(int 聚合期数) {
  m_state.K线聚合期数 = std::max(1, 聚合期数);
  m_state._显示数量覆盖.reset();
  m_state._显示结束偏移 = m_range._限制显示结束偏移(m_state._显示结束偏移);
  清空缓存();
  update();
  Q_EMIT viewChanged();
}

void NumberKLineGridChart::设置副图指标(const QString& 指标名称) {
  const QString name = 指标名称.toUpper();
  auto& config = m_state.可改配置();
  if (name == u"MACD") {
    config.MACD.启用 = !config.MACD.启用;
  } else {
    bool* enabled = name == u"ADX"    ? &config.ADX.启用
                    : name == u"CCI"  ? &config.CCI.启用
                    : name == u"KDJ"  ? &config.KDJ.启用
                    : name == u"RSI"  ? &config.RSI.启用
                    : name == u"BIAS" ? &config.BIAS.启用
                                      : nullptr;
    if (enabled == nullptr) return;
    m_state.技术副图指标 = name;
    config.技术副图指标 = name;
    config.副图指标 = name;
    *enabled = true;
  }
  m_state._读数文本缓存.清空();
  update();
}

void NumberKLineGridChart::_确保均线可见(std::vector<均线配置项>& lines,
                                         const std::vector<均线配置项>& defaults) {
  const auto anyOn = [&] {
    return std::any_of(lines.begin(), lines.end(), [](const auto& line) { return line.启用; });
  };
  if (anyOn()) return;
  for (std::size_t i = 0; i < lines.size() && i < defaults.size(); ++i)
    lines[i].启用 = defaults[i].启用;
  if (!anyOn() && !lines.empty()) lines.front().启用 = true;
}

void NumberKLineGridChart::设置主图均线指标(const QString& 指标名称) {
  const QString name = 指标名称.toUpper();
  if (name != u"MA" && name != u"EMA" && name != u"BBI") return;
  auto& config = m_state.可改配置();
  m_state.主图均线指标 = name;
  config.主图均线指标 = name;
  config.BBI.启用 = name == u"BBI";
  if (name != u"BBI") {
    const auto defaults = 获取默认趋势K线参数配置();
    if (name == u"MA")
      _确保均线可见(config.MA均线列表, defaults.MA均线列表);
    else
      _确保均线可见(config.EMA均线列表, defaults.EMA均线列表);
  }
  m_state._读数文本缓存.清空();
  update();
}

void NumberKLineGridChart::设置显示模式(const QString& 显示模式) {
  m_state.显示模式 = 显示模式;
  m_state._显示数量覆盖.reset();
  m_state._显示结束偏移 = 0;
  update();
  Q_EMIT viewChanged();
}

void NumberKLineGridChart::清空画布() {
  设置数据(nullptr, m_state.彩种名称, m_state.指标名称, 0);
  设置理论周期映射({});
  设置标题上下文(QString(), {});
}

bool NumberKLineGridChart::_是否推荐图表(const 图表标签& label) const {
  return 标签文本相同(m_state.推荐图表标签, label);
}

bool NumberKLineGridChart::_是否选中图表(const 图表标签& label) const {
  return !m_state.聚焦图表标签 && m_state.k线组->size() > 1 &&
         标签文本相同(m_state.选中图表标签, label);
}

void NumberKLineGridChart::paintEvent(QPaintEvent* event) {
  (void)event;
  const auto& config = m_state.配置();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), QColor(m_state.是K线图模式() ? config.K线图.底色 : 主题配置::背景色));
  m_state._图表矩形缓存 = m_range._生成图表矩形列表(size());
  // The group is held for the whole paint, whatever a callback does to it.
  const auto group = m_state.k线组;
  for (const auto& [label, cell] : m_state._图表矩形缓存) {
    _绘制单图(painter, cell, label, m_state.图表K线(label));
  }
}

void NumberKLineGridChart::_绘制选中图表标记(QPainter& painter, const QRectF& rect) {
  painter.fillRect(rect, QColor(53, 214, 255, 22));
  painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 4),
                   QColor(QStringLiteral("#35d6ff")));
  painter.setPen(QPen(QColor(QStringLiteral("#35d6ff")), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect.adjusted(1.5, 1.5, -1.5, -1.5));
}

void NumberKLineGridChart::_绘制图表标题(QPainter& painter, const QRectF& rect,
                                         const QString& 标题) {
  // A small cell first takes a smaller font, down to 7 pt; what still does
  // not fit is cut at the right with an ellipsis rather than on both sides.
  const QStringList lines = 标题.split(u'\n');
  QFont font = painter.font();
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
  for (const QString& line : lines)
    fitted << metrics.elidedText(line, Qt::ElideRight, rect.width());
  painter.drawText(rect, Qt::AlignTop | Qt::AlignHCenter, fitted.join(u'\n'));
}

void NumberKLineGridChart::_绘制单图(QPainter& painter, const QRectF& rect, const 图表标签& label,
                                     const K线列表指针& k线列表) {
  const auto& config = m_state.配置();
  const bool kline = m_state.是K线图模式();
  const bool single = m_state.是单图视图();
  painter.save();
  painter.setClipRect(rect);
  const bool highlighted = _是否推荐图表(label) && m_state.k线组->size() > 1 && kline;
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
  if (!k线列表 || k线列表->size() < 2) {
    painter.setPen(QColor(QStringLiteral("#6f7f8f")));
    painter.drawText(rect, Qt::AlignCenter, QStringLiteral("暂无趋势数据"));
    painter.restore();
    return;
  }
  if (!kline) {
    const auto cell = m_omission._绘制遗漏图单元(painter, rect, label, k线列表);
    m_readouts._绘制十字光标和浮窗(painter, rect, cell.图区, cell.绘图列表, cell.绘图列表);
    painter.restore();
    return;
  }
  _绘制K线图内容(painter, rect, label, m_range._截取显示K线列表(label, k线列表));
  painter.restore();
}

void NumberKLineGridChart::_绘制K线图内容(QPainter& painter, const QRectF& rect,
                                          const 图表标签& label, const K线窗口& 原始窗口) {
  const auto& config = m_state.配置();
  const bool single = m_state.是单图视图();
  const auto bars = m_range._获取绘图K线列表(原始窗口);
  const auto closes = m_indicators._获取收盘价列表(bars);
  const int scaleWidth = 趋势K线刻度绘制Mixin::_刻度栏宽度(single);
  const auto [low, high] = m_main._主图刻度范围(label, closes, bars);
  const auto [plot, sub] = m_range._计算主副图区(rect, single, scaleWidth);
  m_scales._绘制左侧刻度(painter, plot, low, high, QColor(QStringLiteral("#ffcc00")), 5);
  const 绘图映射 map{plot, static_cast<int>(bars->size()), low, high};
  m_main._绘制蜡烛(painter, plot, bars, map);
  if (config.BOLL.启用) m_main._绘制BOLL(painter, closes, map);
  if (m_state.主图均线指标 == u"MA") m_main._绘制MA(painter, closes, map);
  if (m_state.主图均线指标 == u"EMA") m_main._绘制EMA(painter, closes, map);
  if (m_state.主图均线指标 == u"BBI" && config.BBI.启用) m_main._绘制BBI(painter, closes, map);
  if (config.SAR.启用) m_main._绘制SAR(painter, bars, map);
  const auto index = m_readouts._当前读数索引(rect, plot, static_cast<int>(bars->size()));
  _绘制副图指标(painter, sub, bars, index, closes);
  m_readouts._绘制主图固定指标读数(painter, plot, bars, index, closes);
  const K线窗口 drawn{bars, label, 0, static_cast<int>(bars->size())};
  m_readouts._绘制十字光标和浮窗(painter, rect, plot, 原始窗口, drawn);
}

void NumberKLineGridChart::_绘制副图指标(QPainter& painter, const QRectF& 副图区,
                                         const K线列表指针& 绘图k线列表,
                                         std::optional<int> 读数索引, const 数值列表指针& closes) {
  m_panes._绘制副图指标(painter, 副图区, 绘图k线列表, 读数索引, closes);
}

void NumberKLineGridChart::mousePressEvent(QMouseEvent* event) {
  if (!m_interaction.按下(event)) QWidget::mousePressEvent(event);
}

void NumberKLineGridChart::mouseMoveEvent(QMouseEvent* event) { m_interaction.移动(event); }

void NumberKLineGridChart::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_interaction.释放(event)) QWidget::mouseReleaseEvent(event);
  Q_EMIT viewChanged();
}

void NumberKLineGridChart::mouseDoubleClickEvent(QMouseEvent* event) {
  m_interaction.双击(event);
  Q_EMIT viewChanged();
}

void NumberKLineGridChart::wheelEvent(QWheelEvent* event) {
  m_interaction.滚轮(event);
  Q_EMIT viewChanged();
}

std::vector<NumberKLineGridChart::图表区域> NumberKLineGridChart::图表区域列表() const {
  std::vector<图表区域> out;
  const bool single = m_state.是单图视图();
  const int scale = 趋势K线刻度绘制Mixin::_刻度栏宽度(single);
  const int panes = static_cast<int>(m_panes._当前副图指标列表().size());
  for (const auto& [label, cell] : m_range._生成图表矩形列表(size())) {
    图表区域 area{label, cell, {}, {}};
    if (m_state.是K线图模式()) {
      const auto [plot, sub] = m_range._计算主副图区(cell, single, scale);
      area.主图 = plot;
      area.副图 = m_panes._副图绘图区列表(sub, panes);
    }
    out.push_back(std::move(area));
  }
  return out;
}

void NumberKLineGridChart::leaveEvent(QEvent* event) {
  m_interaction.离开();
  QWidget::leaveEvent(event);
}
