/*
 * Works out what a chart canvas shows and where: the grid cells, the range of draws in view, the
 * split of a cell into main plot and panes, and the bars to draw. A chart's list becomes a window
 * in _截取显示K线列表, and _获取绘图K线列表 turns that window into momentum bars, merged when a bar stands for
 * several draws. Counts, offset and settings are read from the shared state at each call, so a
 * change there needs no notice here; only the bar lists are cached.
 */
#include "界面模块/指标分析/画布/趋势K线显示范围Mixin.h"

#include <algorithm>
#include <array>
#include <cmath>

// The count is first limited to 1..最大同屏图数, so zero or negative input still gives one cell. The
// table is indexed by the count minus one: 5 charts give {2, 3} with one cell left free, and 9
// give {3, 3}.
std::pair<int, int> 计算等分行列(int 图表数量, int 最大同屏图数) {
  static constexpr std::array<std::pair<int, int>, 10> 表{
      {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {2, 3}, {2, 4}, {2, 4}, {3, 3}, {2, 5}}};
  const int count = std::clamp(图表数量, 1, std::max(1, 最大同屏图数));
  if (count > static_cast<int>(表.size())) return {2, 5};
  return 表[static_cast<std::size_t>(count - 1)];
}

std::vector<std::pair<图表标签, QRectF>> 趋势K线显示范围Mixin::_生成图表矩形列表(
    const QSizeF& 画布尺寸) const {
  std::vector<图表标签> labels;
  // Without data the labels 0 to 9 stand in, so an empty canvas still has a grid.
  if (m_state.k线组->empty()) {
    for (int i = 0; i < 10; ++i) labels.emplace_back(i);
  } else {
    for (const auto& entry : *m_state.k线组) labels.push_back(entry.first);
  }
  std::vector<std::pair<图表标签, QRectF>> cells;
  const QRectF whole(0, 0, 画布尺寸.width(), 画布尺寸.height());
  // A focused label is used without looking it up in the data. With none focused, a single-chart
  // view takes the first label.
  if (m_state.是单图视图()) {
    图表标签 label = m_state.聚焦图表标签 ? *m_state.聚焦图表标签
                     : !labels.empty()    ? labels.front()
                                          : 图表标签(QString());
    cells.emplace_back(label, whole);
    return cells;
  }
  const int shown = std::min<int>(static_cast<int>(labels.size()), m_state._最大同屏图数);
  if (shown <= 0) return cells;
  const auto [rows, columns] = 计算等分行列(shown, m_state._最大同屏图数);
  const double width = whole.width() / columns;
  const double height = whole.height() / rows;
  // Cells fill row by row. With 5 charts on a 1200 by 600 canvas the grid is 2 by 3, and i = 4
  // lands in row 1, column 1, at x 400 and y 300.
  for (int i = 0; i < shown; ++i) {
    cells.emplace_back(labels[static_cast<std::size_t>(i)],
                       QRectF((i % columns) * width, (i / columns) * height, width, height));
  }
  return cells;
}

// The result counts draws, not bars. In K-line mode the default number of bars is therefore
// multiplied by the draws merged into each one, so merging keeps about the same number of bars on
// screen.
int 趋势K线显示范围Mixin::_推荐当前显示期数() const {
  if (!m_state.是K线图模式()) return std::clamp(m_state.配置().遗漏图.默认显示期数, 30, 400);
  return std::max(30, 趋势K线画布状态::_默认K线根数 * m_state.K线聚合期数);
}

// A focused chart is measured by its own list, and gives 0 if its label is not found; otherwise
// the longest list decides. The configured limit, taken as at least 1, caps the result.
int 趋势K线显示范围Mixin::_最大可显示K线数() const {
  if (m_state.k线组->empty()) return 0;
  std::size_t length = 0;
  if (m_state.聚焦图表标签) {
    if (const auto* lines = m_state.k线组->查找(*m_state.聚焦图表标签)) length = lines->size();
  } else {
    for (const auto& entry : *m_state.k线组) length = std::max(length, entry.second.size());
  }
  const int limit = std::max(1, m_state.配置().K线图.最大统计期数);
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(limit), length));
}

// The floor of 30 is applied last, so the result can exceed the draws there are: 12 available
// draws still give 30. _截取显示K线范围 cuts it to the real list length.
int 趋势K线显示范围Mixin::_当前显示数量() const {
  const int available = _最大可显示K线数();
  const int wanted = m_state._显示数量覆盖.value_or(_推荐当前显示期数());
  if (available == 0) return _推荐当前显示期数();
  return std::max(30, std::min(available, wanted));
}

// The offset is the number of draws hidden at the newest end. With 500 draws and 120 shown it may
// run from 0 to 380; when all draws fit, only 0 remains.
int 趋势K线显示范围Mixin::_限制显示结束偏移(int 偏移, std::optional<int> 总数,
                                            std::optional<int> 显示数量) const {
  const int total = 总数.value_or(_最大可显示K线数());
  const int count = 显示数量.value_or(_当前显示数量());
  return std::clamp(偏移, 0, std::max(0, total - count));
}

// With 500 draws, 120 shown and an offset of 50 the range is [330, 450). The offset is limited
// again for this list because one stored offset serves charts whose lists may differ in length.
std::pair<int, int> 趋势K线显示范围Mixin::_截取显示K线范围(int 列表长度) const {
  const int n = std::min(列表长度, _当前显示数量());
  const int offset = _限制显示结束偏移(m_state._显示结束偏移, 列表长度, n);
  const int end = 列表长度 - offset;
  return {std::max(0, end - n), end};
}

K线窗口 趋势K线显示范围Mixin::_截取显示K线列表(const 图表标签& label,
                                               const K线列表指针& k线列表) const {
  K线窗口 window{k线列表, label, 0, 0};
  if (!k线列表 || k线列表->empty()) return window;
  std::tie(window.起点, window.终点) = _截取显示K线范围(static_cast<int>(k线列表->size()));
  return window;
}

// MACD comes first and the technical pane second, so the list holds at most two names. An unknown
// name, or one whose switch is off, adds no pane.
QStringList 当前副图指标列表(const 趋势K线参数配置& 配置, const QString& 技术副图指标) {
  QStringList panes;
  if (配置.MACD.启用) panes << QStringLiteral("MACD");
  const QString& name = 技术副图指标;
  const bool enabled = (name == u"ADX" && 配置.ADX.启用) || (name == u"CCI" && 配置.CCI.启用) ||
                       (name == u"KDJ" && 配置.KDJ.启用) || (name == u"RSI" && 配置.RSI.启用) ||
                       (name == u"BIAS" && 配置.BIAS.启用);
  if (enabled) panes << name;
  return panes;
}

int 趋势K线显示范围Mixin::_当前副图数量() const {
  return static_cast<int>(当前副图指标列表(m_state.配置(), m_state.技术副图指标).size());
}

// Returns the shares of the main plot and of all panes together, which add up to 1. One pane gets
// the middle share plus half of the lower one, kept within 0.18..0.35. With two, the main plot
// gets the upper share, kept within 0.45..0.82, and the panes the rest.
std::pair<double, double> 趋势K线显示范围Mixin::_计算主副图高度比例(int 副图数量) {
  constexpr double total = 趋势K线画布状态::_三层上图占比 + 趋势K线画布状态::_三层中图占比 +
                           趋势K线画布状态::_三层下图占比;
  if (副图数量 <= 0) return {1.0, 0.0};
  if (副图数量 == 1) {
    const double sub =
        std::clamp((趋势K线画布状态::_三层中图占比 + 趋势K线画布状态::_三层下图占比 * 0.5) / total,
                   0.18, 0.35);
    return {1.0 - sub, sub};
  }
  const double main = std::clamp(趋势K线画布状态::_三层上图占比 / total, 0.45, 0.82);
  return {main, 1.0 - main};
}

// The setting is cut to 35% of the cell width, so a large indent cannot use up a narrow cell: at
// 200 px it is at most 70.
int 趋势K线显示范围Mixin::_图形向左缩进(const QRectF& rect) const {
  return std::min(std::max(0, m_state.配置().K线图.图形向左缩进),
                  static_cast<int>(std::floor(rect.width() * 0.35)));
}

std::pair<QRectF, QRectF> 趋势K线显示范围Mixin::_计算主副图区(const QRectF& rect, bool 是否单图,
                                                              int 刻度栏宽度) const {
  (void)是否单图;
  const int panes = _当前副图数量();
  const double top = rect.top() + 46;
  const double bottom = rect.bottom() - 2;
  const double gap = _主副图间距(panes);
  // A 60 px floor as long as the cell has it; a smaller cell shrinks main
  // chart and panes together rather than pushing the panes out of it.
  const double room = bottom - top - gap;
  const double usable = room >= 主图最小高度 ? room : std::max(1.0, room);
  const auto [mainShare, subShare] = _计算主副图高度比例(panes);
  (void)subShare;
  // Each pane keeps 42 px, the gap between two panes not counted in.
  const double subFloor =
      panes == 0 ? 0.0
                 : 副图最小高度 * panes + (panes > 1 ? 趋势K线画布状态::_副图内部固定间距 : 0.0);
  double mainHeight = panes == 0 ? usable : std::max(主图最小高度, usable * mainShare);
  double subHeight = panes == 0 ? 0.0 : std::max(subFloor, usable - mainHeight);
  // Raising a part to its floor can push the sum past the usable height.
  if (panes > 0 && mainHeight + subHeight > usable) {
    if (usable >= 主图最小高度 + subFloor) {
      // Room for both floors: the panes keep theirs, the plot the rest.
      subHeight = subFloor;
      mainHeight = usable - subFloor;
    } else {
      // With one pane, a usable height of 80 and the plot at its floor of 60, the sum of 102 is
      // scaled by 80/102, to about 47 and 33.
      const double scale = usable / std::max(1.0, mainHeight + subHeight);
      mainHeight *= scale;
      subHeight *= scale;
    }
  }
  const int indent = _图形向左缩进(rect);
  // The scale column is taken from the plot alone, so the panes start further left. The indent
  // shortens both by the same amount, which keeps their right edges in line.
  const QRectF plot(rect.left() + 8 + 刻度栏宽度, top, rect.width() - 16 - 刻度栏宽度 - indent,
                    mainHeight);
  const QRectF sub(rect.left() + 8, plot.bottom() + gap, rect.width() - 16 - indent, subHeight);
  return {plot, sub};
}

// The sum mirrors the margins, floors and gaps of _计算主副图区, so a change there has to be made here
// too. One pane needs 46 + 2 + 60 + 42 = 150 px plus the gap.
double 趋势K线显示范围Mixin::_最小单元高度() const {
  if (!m_state.是K线图模式()) return 遗漏图最小单元高度;
  const int panes = _当前副图数量();
  // Title band, bottom margin, the plot, then the gap and the panes.
  double height = 46 + 2 + 主图最小高度;
  if (panes > 0) {
    height += _主副图间距(panes) + 副图最小高度 * panes +
              (panes > 1 ? 趋势K线画布状态::_副图内部固定间距 : 0.0);
  }
  return height;
}

// Takes its rows from the same table as the cells, again with ten charts when there is no data.
// Ten omission charts in two rows need 2 * 180 = 360 px.
int 趋势K线显示范围Mixin::_网格所需高度() const {
  int rows = 1;
  if (!m_state.是单图视图()) {
    const int charts = m_state.k线组->empty() ? 10 : static_cast<int>(m_state.k线组->size());
    const int shown = std::min(charts, m_state._最大同屏图数);
    rows = 计算等分行列(shown, m_state._最大同屏图数).first;
  }
  return static_cast<int>(std::ceil(rows * _最小单元高度()));
}

// Reads only the two end bars, so the key costs the same for a window of any length. The bars
// between are covered by the data version, which the callers here put into the key first.
void 趋势K线显示范围Mixin::K线窗口签名(缓存键& key, std::span<const 彩票K线> k线列表) {
  if (k线列表.empty()) {
    key.加(0);
    return;
  }
  const auto& first = k线列表.front();
  const auto& last = k线列表.back();
  key.加(static_cast<long long>(k线列表.size()))
      .加(first.issue)
      .加(last.issue)
      .加六位(first.open)
      .加六位(first.close)
      .加六位(last.open)
      .加六位(last.close);
}

// A missing cycle and NaN share one key text and each infinity has its own, so only finite numbers
// reach 加六位.
void 趋势K线显示范围Mixin::_理论周期缓存值(缓存键& key, std::optional<double> 理论周期) {
  if (!理论周期 || std::isnan(*理论周期)) {
    key.加(QStringLiteral("none"));
  } else if (std::isinf(*理论周期)) {
    key.加(*理论周期 > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
  } else {
    key.加六位(*理论周期);
  }
}

// The cycle belongs in the key because it goes into the calculation along with the draws: another
// cycle must not find these bars.
K线列表指针 趋势K线显示范围Mixin::_转换为概率K线显示数据(const K线窗口& 窗口) {
  const auto cycle = m_state.理论周期(窗口.标签);
  缓存键 key("概率K线显示数据", m_state._数据版本);
  key.加(窗口.标签.文本());
  K线窗口签名(key, 窗口.片段());
  _理论周期缓存值(key, cycle);
  return m_indicators._获取指标缓存<彩票K线列表>(key, [&] {
    // One copy of the window, turned into momentum bars in place.
    const auto part = 窗口.片段();
    return m_state._彩票K线生成器.生成理论周期动能尾部K线列表(彩票K线列表(part.begin(), part.end()),
                                                              cycle, std::nullopt);
  });
}

K线列表指针 趋势K线显示范围Mixin::_获取绘图K线列表(const K线窗口& 窗口) {
  if (窗口.empty()) return std::make_shared<const 彩票K线列表>();
  // One draw per bar: the momentum list itself, not a copy of it.
  if (m_state.K线聚合期数 <= 1) return _转换为概率K线显示数据(窗口);
  const auto& chart = m_state.配置().K线图;
  缓存键 key("绘图K线列表", m_state._数据版本);
  key.加(窗口.标签.文本());
  K线窗口签名(key, 窗口.片段());
  _理论周期缓存值(key, m_state.理论周期(窗口.标签));
  key.加(m_state.K线聚合期数).加(chart.多周期对齐方式);
  // The momentum list is fetched through the same cache, so this calculation makes a second lookup
  // while the first is still under way. The cache has to allow such nesting.
  return m_indicators._获取指标缓存<彩票K线列表>(key, [&] {
    const auto momentum = _转换为概率K线显示数据(窗口);
    return m_state._彩票K线生成器.聚合K线列表(*momentum, m_state.K线聚合期数, chart.多周期对齐方式);
  });
}
