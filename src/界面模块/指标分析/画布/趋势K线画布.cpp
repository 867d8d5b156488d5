/*
 * Holds the canvas widget's setters and event handlers, which work on one shared state together
 * with the scene, interaction and preparation objects. A setter changes the state and then, as far
 * as its change calls for it, limits the offset, drops caches, checks the needed height and asks
 * for a repaint. Painting goes through the preparation object, mouse input through the interaction
 * object. The signal viewChanged tells pages that the view moved, and the canvas listens to it as
 * well to keep its needed height current.
 */
#include "界面模块/指标分析/画布/趋势K线画布.h"

#include "界面模块/主题配置.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include <algorithm>

namespace 趋势K线画布_文件 {

// The address test makes handing in the held group again cost nothing. Otherwise the entries are
// compared in order, so the same charts in another order count as different.
bool 同内容(const 画布K线组& a, const 画布K线组& b) {
  if (&a == &b) return true;
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// A switched-off line set gets its default lines back, else its first.
void 确保均线可见(std::vector<均线配置项>& lines, const std::vector<均线配置项>& defaults) {
  const auto anyOn = [&] {
    return std::any_of(lines.begin(), lines.end(), [](const auto& line) { return line.启用; });
  };
  // One line still on is enough to leave the user's choice alone.
  if (anyOn()) return;
  // Lines are matched by position and only their switches are copied, so their other settings stay
  // as the user left them.
  for (std::size_t i = 0; i < lines.size() && i < defaults.size(); ++i)
    lines[i].启用 = defaults[i].启用;
  if (!anyOn() && !lines.empty()) lines.front().启用 = true;
}

// These are the pen colour, background and font that a QPainter opened on the widget starts with.
// Handing them over as values lets painting done elsewhere begin the same way.
画笔初值 部件画笔初值(const QWidget& widget) {
  return {widget.palette().color(widget.foregroundRole()),
          widget.palette().brush(widget.backgroundRole()), widget.font()};
}

}  // namespace 趋势K线画布_文件

using namespace 趋势K线画布_文件;

NumberKLineGridChart::NumberKLineGridChart(QWidget* parent, bool 单图模式,
                                           std::shared_ptr<趋势K线参数配置> 配置)
    : QWidget(parent) {
  m_state.单图模式 = 单图模式;
  if (配置) m_state.采用配置(std::move(配置));
  setMinimumSize(760, 560);
  // Without tracking, Qt reports moves only while a button is held down.
  setMouseTracking(true);
  m_所需高度 = m_scene.显示范围()._网格所需高度();
  // Code that emits viewChanged need not check the height itself; 设置K线聚合期数 and 设置显示模式 rely on
  // this.
  connect(this, &NumberKLineGridChart::viewChanged, this, [this] { 刷新所需高度(); });
}

QSize NumberKLineGridChart::minimumSizeHint() const { return {0, m_所需高度}; }

// updateGeometry makes the surrounding layout ask for the size hint again. It is kept for real
// changes because viewChanged also arrives at each wheel event and mouse release.
void NumberKLineGridChart::刷新所需高度() {
  const int needed = m_scene.显示范围()._网格所需高度();
  if (needed == m_所需高度) return;
  m_所需高度 = needed;
  updateGeometry();
}

NumberKLineGridChart::~NumberKLineGridChart() = default;

// A null group counts as an empty one, so the state keeps a group that can be read without a null
// test. The crosshair and the offset are reset even when the data are equal, while the zoom is
// kept.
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
    // The version is part of the cache keys, so results of the former data are no longer found
    // under new keys.
    ++m_state._数据版本;
  }
  // Focus and selection survive new data only while their chart is still in it; a label without a
  // chart is dropped.
  const auto 仍在 = [&](const std::optional<图表标签>& label) {
    return label && m_state.k线组->查找(*label) != nullptr;
  };
  if (!仍在(m_state.聚焦图表标签)) m_state.聚焦图表标签.reset();
  if (!仍在(m_state.选中图表标签)) m_state.选中图表标签.reset();
  m_state._鼠标位置.reset();
  m_state._十字光标启用 = false;
  m_state._显示结束偏移 = 0;
  if (!same) {
    m_state.清空缓存();
  } else {
    后台释放(std::move(k线组));  // an equal copy: as large, and not kept
  }
  刷新所需高度();
  update();
}

// The maps and the position name are stored before 设置数据 runs, because that call clears the caches
// for differing data and asks for the repaint, which has to find the new context in place.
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

// Only stores the label, without a repaint, a height check or a signal. 设置数据 brings the first two
// and drops the label if its chart is not in the data.
void NumberKLineGridChart::设置聚焦图表标签(std::optional<图表标签> 标签) {
  m_state.聚焦图表标签 = std::move(标签);
}

void NumberKLineGridChart::设置最大同屏图数(int 数量) { m_state._最大同屏图数 = 数量; }

void NumberKLineGridChart::设置右键菜单隐藏动作(std::set<QString> 动作名称) {
  m_state.右键菜单隐藏动作集合 = std::move(动作名称);
}

// Returns to the newest draws but leaves the zoom as it was.
void NumberKLineGridChart::清除图表聚焦() {
  m_state.聚焦图表标签.reset();
  m_state._鼠标位置.reset();
  m_state._十字光标启用 = false;
  m_state._显示结束偏移 = 0;
  刷新所需高度();
  update();
}

// A label that is not in the current data leaves the selection unchanged; nullopt clears it.
void NumberKLineGridChart::设置选中图表标签(std::optional<图表标签> 图表标签值) {
  if (图表标签值 && m_state.k线组->查找(*图表标签值) == nullptr) return;
  m_state.选中图表标签 = std::move(图表标签值);
  update();
}

// The cycle goes into the bars themselves, so all caches are dropped here, while 设置标题上下文 clears
// only the texts.
void NumberKLineGridChart::设置理论周期映射(const 图表映射<double>& 理论周期映射) {
  m_state.理论周期映射 = 理论周期映射;
  m_state.清空缓存();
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

// Null keeps the settings in use. The order matters: the new record and the removed zoom both
// decide how many draws are shown, and the offset is limited by that number. With 500 draws and an
// offset of 380, a new count of 200 brings the offset down to 300.
void NumberKLineGridChart::设置K线参数配置(std::shared_ptr<趋势K线参数配置> 配置) {
  if (!配置) return;
  m_state.采用配置(std::move(配置));
  m_state._显示数量覆盖.reset();
  m_state._显示结束偏移 = m_scene.显示范围()._限制显示结束偏移(m_state._显示结束偏移);
  m_state.清空缓存();
  刷新所需高度();
  update();
}

// Values below 1 count as 1, one draw to a bar. The number is stored before the offset is limited,
// because the default count of draws shown is a multiple of it.
void NumberKLineGridChart::设置K线聚合期数(int 聚合期数) {
  m_state.K线聚合期数 = std::max(1, 聚合期数);
  m_state._显示数量覆盖.reset();
  m_state._显示结束偏移 = m_scene.显示范围()._限制显示结束偏移(m_state._显示结束偏移);
  m_state.清空缓存();
  update();
  Q_EMIT viewChanged();
}

// MACD is a toggle, so a second call hides its pane. The other five share one pane: naming one
// puts it there and switches it on, and calling again does not switch it off. Case does not
// matter, so "kdj" works as "KDJ"; an unknown name ends the call without a repaint.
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
  刷新所需高度();
  update();
}

// The BBI switch is on exactly when BBI is chosen. MA and EMA need at least one line switched on,
// or the choice would leave the plot without an average.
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
      确保均线可见(config.MA均线列表, defaults.MA均线列表);
    else
      确保均线可见(config.EMA均线列表, defaults.EMA均线列表);
  }
  m_state._读数文本缓存.清空();
  update();
}

void NumberKLineGridChart::设置显示模式(趋势图形模式 显示模式) {
  // Every refresh result sets the mode again: the same mode keeps the
  // user's zoom and position.
  if (m_state.显示模式 == 显示模式) return;
  m_state.显示模式 = 显示模式;
  m_state._显示数量覆盖.reset();
  m_state._显示结束偏移 = 0;
  update();
  // Emitted after the state is complete, because the connected height check reads the new mode at
  // once, and the two modes need different cell heights.
  Q_EMIT viewChanged();
}

// The number is stored as given and limited when read: a request for 5 shows 30 draws if the list
// has that many.
void NumberKLineGridChart::设置显示数量(std::optional<int> 数量) {
  m_state._显示数量覆盖 = 数量;
  update();
}

// Stored as given too; _截取显示K线范围 limits it for each list when a window is cut.
void NumberKLineGridChart::设置显示结束偏移(int 偏移) {
  m_state._显示结束偏移 = 偏移;
  update();
}

void NumberKLineGridChart::设置十字光标(std::optional<QPointF> 位置) {
  m_state._十字光标启用 = 位置.has_value();
  m_state._鼠标位置 = 位置;
  update();
}

void NumberKLineGridChart::修改K线参数配置(const std::function<void(趋势K线参数配置&)>& 修改) {
  修改(m_state.可改配置());
  m_state.采用配置(m_state.K线参数配置);
  m_state.清空缓存();
  刷新所需高度();
  update();
}

// Goes through 设置数据 so that the held lists are released on the pool, then empties the maps that
// call does not touch. The two names passed back in stay.
void NumberKLineGridChart::清空画布() {
  设置数据(nullptr, m_state.彩种名称, m_state.指标名称, 0);
  设置理论周期映射({});
  设置标题上下文(QString(), {});
}

bool NumberKLineGridChart::画面已就绪() const { return m_prepare.已就绪(size()); }

void NumberKLineGridChart::预备画面() { m_prepare.预备(size(), 部件画笔初值(*this)); }

void NumberKLineGridChart::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  m_prepare.绘制(painter, size(), devicePixelRatioF(), 部件画笔初值(*this));
}

// A press the interaction does not take goes to QWidget, which ignores it so that Qt offers it to
// the parent.
void NumberKLineGridChart::mousePressEvent(QMouseEvent* event) {
  if (!m_interaction.按下(event)) QWidget::mousePressEvent(event);
}

void NumberKLineGridChart::mouseMoveEvent(QMouseEvent* event) { m_interaction.移动(event); }

// The signal follows each release, whether or not the view moved. Moves do not emit it here, so
// texts describing the view are brought up to date once at the end of a drag.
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

// Computed from the current size, mode and panes at each call, so the rectangles hold only until
// one of these changes. In omission mode the plot and pane rectangles stay empty.
std::vector<NumberKLineGridChart::图表区域> NumberKLineGridChart::图表区域列表() const {
  std::vector<图表区域> out;
  const bool single = m_state.是单图视图();
  const int scale = 趋势K线刻度绘制Mixin::_刻度栏宽度(single);
  const int panes = static_cast<int>(m_scene.副图绘制()._当前副图指标列表().size());
  for (const auto& [label, cell] : m_scene.显示范围()._生成图表矩形列表(size())) {
    图表区域 area{label, cell, {}, {}};
    if (m_state.是K线图模式()) {
      const auto [plot, sub] = m_scene.显示范围()._计算主副图区(cell, single, scale);
      area.主图 = plot;
      area.副图 = m_scene.副图绘制()._副图绘图区列表(sub, panes);
    }
    out.push_back(std::move(area));
  }
  return out;
}

void NumberKLineGridChart::leaveEvent(QEvent* event) {
  m_interaction.离开();
  QWidget::leaveEvent(event);
}
