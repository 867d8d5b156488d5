#pragma once

#include "界面模块/指标分析/画布/趋势K线指标计算Mixin.h"

#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <optional>
#include <span>
#include <utility>
#include <vector>

// The visible part of a chart's raw list: [start, end) of the held list, so
// the origin of every window is known without searching for it.
struct K线窗口 {
  K线列表指针 原始;
  图表标签 标签 = 0;
  int 起点 = 0;
  int 终点 = 0;

  int size() const { return 终点 - 起点; }
  bool empty() const { return 终点 <= 起点; }
  std::span<const 彩票K线> 片段() const {
    return 原始 ? std::span<const 彩票K线>(原始->data() + 起点, static_cast<std::size_t>(size()))
                : std::span<const 彩票K线>();
  }
};

// The panes under a main chart: MACD when enabled, then the technical pane
// when it names an enabled indicator.
QStringList 当前副图指标列表(const 趋势K线参数配置& 配置, const QString& 技术副图指标);
// (rows, columns) of the grid for a number of charts.
std::pair<int, int> 计算等分行列(int 图表数量, int 最大同屏图数 = 10);

// Grid cells, the visible window of draws, the chart areas of one cell and
// the road from a window to drawn bars.
class 趋势K线显示范围Mixin {
 public:
  趋势K线显示范围Mixin(趋势K线画布状态& 状态, 趋势K线指标计算Mixin& 指标)
      : m_state(状态), m_indicators(指标) {}

  std::vector<std::pair<图表标签, QRectF>> _生成图表矩形列表(const QSizeF& 画布尺寸) const;

  int _最大可显示K线数() const;
  int _当前显示数量() const;
  int _限制显示结束偏移(int 偏移, std::optional<int> 总数 = std::nullopt,
                        std::optional<int> 显示数量 = std::nullopt) const;
  std::pair<int, int> _截取显示K线范围(int 列表长度) const;
  K线窗口 _截取显示K线列表(const 图表标签& label, const K线列表指针& k线列表) const;

  int _当前副图数量() const;
  int _图形向左缩进(const QRectF& rect) const;
  // (plot area, sub-chart area) of a cell in "K线图" mode.
  std::pair<QRectF, QRectF> _计算主副图区(const QRectF& rect, bool 是否单图, int 刻度栏宽度) const;

  // The least height a cell needs so that its plot keeps 60 px, each pane
  // 42 px and the scale labels their room; and the least height of the
  // whole canvas at its chart count (rows times that), which a page that
  // cannot give it scrolls.
  static constexpr double 主图最小高度 = 60.0;
  static constexpr double 副图最小高度 = 42.0;
  static constexpr double 遗漏图最小单元高度 = 180.0;
  double _最小单元高度() const;
  int _网格所需高度() const;

  // Momentum bars of the window, merged N to a bar; they start at 0 at the
  // first draw of the window.
  K线列表指针 _获取绘图K线列表(const K线窗口& 窗口);

  static void K线窗口签名(缓存键& key, std::span<const 彩票K线> k线列表);
  static void _理论周期缓存值(缓存键& key, std::optional<double> 理论周期);

 private:
  static double _主副图间距(int 副图数量) {
    return 副图数量 == 0 ? 0.0 : 趋势K线画布状态::_主副图固定间距;
  }
  int _推荐当前显示期数() const;
  static std::pair<double, double> _计算主副图高度比例(int 副图数量);
  K线列表指针 _转换为概率K线显示数据(const K线窗口& 窗口);

  趋势K线画布状态& m_state;
  趋势K线指标计算Mixin& m_indicators;
};
