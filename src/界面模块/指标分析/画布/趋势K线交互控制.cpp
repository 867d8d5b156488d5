/*
 * Translates mouse events on the canvas into changes of the shared canvas state, then asks for a
 * repaint and tells the owner about clicks and menu choices. A press records the start point and
 * the view offset, moves derive the new offset from that record, and the release uses the same
 * record to tell a click from a drag. Hit tests go through the cached chart rectangles in the
 * state. Single-chart view changes what double clicks and right clicks refer to.
 */
#include "界面模块/指标分析/画布/趋势K线交互控制.h"

#include "界面模块/主题配置.h"
#include "界面模块/指标分析/画布/趋势图表动作.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// In pixels, applied to x and y separately, with the limit itself included.
constexpr double 单击容差 = 4.0;

}  // namespace

bool 趋势K线交互控制Mixin::有数据(const 图表标签& label) const {
  const auto lines = m_state.图表K线(label);
  return lines && !lines->empty();
}

void 趋势K线交互控制Mixin::通知单击(const 图表标签& label) { m_notify.图表已单击(label); }

bool 趋势K线交互控制Mixin::按下(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    _显示图表右键菜单(event);
    return true;
  }
  // Only records where a drag would start and returns false, so the event is still passed on.
  if (event->button() == Qt::LeftButton) {
    m_state._拖动起点 = event->position();
    m_state._拖动起始结束偏移 = m_state._显示结束偏移;
  }
  return false;
}

void 趋势K线交互控制Mixin::移动(QMouseEvent* event) {
  bool changed = false;
  if (m_state._十字光标启用) {
    m_state._鼠标位置 = event->position();
    changed = true;
  }
  if ((event->buttons() & Qt::LeftButton) && m_state._拖动起点) {
    // Both lower limits keep the divisions valid. On a canvas 900 pixels wide with 90 bars a bar
    // takes 10 pixels, so dragging 34 pixels to the right adds 3 to the offset.
    const double barWidth =
        std::max(1.0, static_cast<double>(m_canvas.width()) / std::max(1, m_range._当前显示数量()));
    // Halves go to the even count (the default rounding mode).
    const int moved = static_cast<int>(
        std::nearbyint((event->position().x() - m_state._拖动起点->x()) / barWidth));
    // Counted from the offset at the press, not from the previous move, so rounding does not add
    // up during a long drag.
    m_state._显示结束偏移 = m_range._限制显示结束偏移(m_state._拖动起始结束偏移 + moved);
    changed = true;
  }
  if (changed) m_canvas.update();
}

bool 趋势K线交互控制Mixin::释放(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return false;
  // Copied before the reset, since the drag has to end here whether or not this turns out to be a
  // click.
  const auto start = m_state._拖动起点;
  m_state._拖动起点.reset();
  const QPointF point = event->position();
  // The offset test matters when bars are narrow: at 2 pixels a bar, a 3 pixel move is within the
  // tolerance but can already have shifted the view, and then it is no click.
  const bool click = start && m_state._显示结束偏移 == m_state._拖动起始结束偏移 &&
                     std::fabs(point.x() - start->x()) <= 单击容差 &&
                     std::fabs(point.y() - start->y()) <= 单击容差;
  if (!click) return false;
  _处理同屏图表左键选中(point);
  return true;
}

void 趋势K线交互控制Mixin::_处理同屏图表左键选中(const QPointF& 鼠标点) {
  if (m_state.是单图视图()) return;
  for (const auto& [label, cell] : m_state._图表矩形缓存) {
    if (!cell.contains(鼠标点) || !有数据(label)) continue;
    // A copy, so the label stays valid even if the notified owner changes the rectangle cache it
    // was read from.
    const 图表标签 chosen = label;
    m_state.选中图表标签 = chosen;
    m_canvas.update();
    通知单击(chosen);
    return;
  }
}

// In single-chart view a hit on the chart switches the crosshair; in the grid the hit chart is
// opened alone with the crosshair on. A cell without data ends the search and nothing happens.
void 趋势K线交互控制Mixin::双击(QMouseEvent* event) {
  const QPointF point = event->position();
  if (m_state.是单图视图()) {
    const bool inside =
        std::any_of(m_state._图表矩形缓存.begin(), m_state._图表矩形缓存.end(),
                    [&](const auto& entry) { return entry.second.contains(point); });
    if (!inside) return;
    m_state._十字光标启用 = !m_state._十字光标启用;
    if (m_state._十字光标启用)
      m_state._鼠标位置 = point;
    else
      m_state._鼠标位置.reset();
    m_canvas.update();
    return;
  }
  for (const auto& [label, cell] : m_state._图表矩形缓存) {
    if (!cell.contains(point)) continue;
    if (有数据(label)) _进入同屏图表单图(图表标签(label), true);
    return;
  }
}

void 趋势K线交互控制Mixin::_进入同屏图表单图(const 图表标签& 图表标签值, bool 开启十字光标) {
  if (m_state.是单图视图() || !有数据(图表标签值)) return;
  m_state.聚焦图表标签 = 图表标签值;
  m_state.选中图表标签 = 图表标签值;
  m_state._十字光标启用 = 开启十字光标;
  // The crosshair starts at a fixed place instead of the clicked point, which belonged to the grid
  // layout: on a 1000 by 600 canvas that is (450, 270).
  if (开启十字光标)
    m_state._鼠标位置 = QPointF(0.45 * m_canvas.width(), 0.45 * m_canvas.height());
  else
    m_state._鼠标位置.reset();
  通知单击(图表标签值);
  m_canvas.update();
}

void 趋势K线交互控制Mixin::滚轮(QWheelEvent* event) {
  const int available = m_range._最大可显示K线数();
  if (available == 0) return;
  const int current = m_range._当前显示数量();
  // From 40 bars, one step up shows 34 and one step down 48. The added 1 makes zooming out advance
  // even where the product truncates back to the current count.
  const int wanted = event->angleDelta().y() > 0
                         ? std::max(30, static_cast<int>(current * 0.85))
                         : std::min(available, static_cast<int>(current * 1.18) + 1);
  // The lower limit of 30 wins over the number available, so the stored count can exceed the bars
  // there are.
  m_state._显示数量覆盖 = std::max(30, std::min(available, wanted));
  // Limited again after the new count is stored, so that an offset chosen at the old zoom is
  // checked against the new one.
  m_state._显示结束偏移 = m_range._限制显示结束偏移(m_state._显示结束偏移);
  if (m_state._十字光标启用) m_state._鼠标位置 = event->position();
  m_canvas.update();
}

// Ends a running drag but leaves the crosshair switch and its position as they are.
void 趋势K线交互控制Mixin::离开() {
  m_state._拖动起点.reset();
  m_canvas.update();
}

// A focused chart is the answer wherever the click lands, or nothing if it has no data. In the
// grid the chart under the point counts, and when there is just one chart it is also taken for
// clicks outside its rectangle.
std::optional<图表标签> 趋势K线交互控制Mixin::_获取右键图表标签(const QPointF& 鼠标点) const {
  if (m_state.聚焦图表标签) {
    if (有数据(*m_state.聚焦图表标签)) return m_state.聚焦图表标签;
    return std::nullopt;
  }
  for (const auto& [label, cell] : m_state._图表矩形缓存) {
    if (cell.contains(鼠标点) && 有数据(label)) return label;
  }
  if (m_state.k线组->size() == 1) return m_state.k线组->begin()->first;
  return std::nullopt;
}

void 趋势K线交互控制Mixin::_触发图表右键菜单动作(const QString& 动作名称,
                                                 const 图表标签& 图表标签值) {
  m_notify.图表菜单动作(动作名称, 图表标签值);
}

std::unique_ptr<QMenu> 趋势K线交互控制Mixin::_创建图表右键菜单(const 图表标签& 图表标签值) {
  // Without a parent: a page that closes the canvas from an action must not
  // take the running menu with it.
  auto menu = std::make_unique<QMenu>();
  menu->setStyleSheet(主题配置::菜单样式(1, 4));
  const auto add = [&](const QString& name) {
    // The canvas is the context object, so the connection ends with it and the handler cannot run
    // on a destroyed canvas. Name and label are captured by value because they must outlive this
    // call.
    QObject::connect(menu->addAction(name), &QAction::triggered, &m_canvas,
                     [this, name, 图表标签值] { _触发图表右键菜单动作(name, 图表标签值); });
  };
  for (const 趋势图表动作 action : 可隐藏趋势图表动作) {
    const QString name = 趋势图表动作文字(action);
    // Hidden names affect this group only; the statistics entry below is added regardless.
    if (!m_state.右键菜单隐藏动作集合.count(name)) add(name);
  }
  menu->addSeparator();
  add(趋势图表动作文字(趋势图表动作::统计分析));
  menu->addAction(QStringLiteral("计划发布"))->setEnabled(false);
  return menu;
}

void 趋势K线交互控制Mixin::_显示图表右键菜单(QMouseEvent* event) {
  const auto label = _获取右键图表标签(event->position());
  if (!label) return;
  const auto menu = _创建图表右键菜单(*label);
  // Blocks until the menu closes. An action may close the canvas meanwhile, so nothing after this
  // line touches a member.
  menu->exec(event->globalPosition().toPoint());
}
