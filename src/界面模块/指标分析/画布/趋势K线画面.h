#pragma once

#include "common/取消令牌.h"
#include "界面模块/指标分析/画布/趋势K线主图绘制Mixin.h"
#include "界面模块/指标分析/画布/趋势K线刻度绘制Mixin.h"
#include "界面模块/指标分析/画布/趋势K线副图绘制Mixin.h"
#include "界面模块/指标分析/画布/趋势K线图表标题.h"
#include "界面模块/指标分析/画布/趋势K线指标计算Mixin.h"
#include "界面模块/指标分析/画布/趋势K线显示范围Mixin.h"
#include "界面模块/指标分析/画布/趋势K线读数显示Mixin.h"
#include "界面模块/指标分析/画布/趋势K线遗漏图.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QSize>

#include <memory>
#include <optional>

// What decides which lines and shapes a paint needs: the data version, the
// size and everything of the view that changes the windows, the momentum
// bars or the panes. Readouts and titles are left out (cheap texts).
struct 趋势K线画面键 {
  long long 数据版本 = -1;
  QSize 尺寸;
  趋势图形模式 显示模式 = 趋势图形模式::K线图;
  bool 单图模式 = false;
  std::optional<图表标签> 聚焦图表标签;
  std::optional<int> 显示数量覆盖;
  int 显示结束偏移 = 0;
  int K线聚合期数 = 1;
  int 最大同屏图数 = 10;
  QString 主图均线指标;
  QString 技术副图指标;
  趋势K线参数配置 配置;
  图表映射<double> 理论周期映射;

  bool operator==(const 趋势K线画面键&) const = default;
};

趋势K线画面键 生成画面键(const 趋势K线画布状态& state, const QSize& 尺寸);

// The pen, brush and font a painter on the widget starts with.
struct 画笔初值 {
  QColor 前景;
  QBrush 背景;
  QFont 字体;
};

// The charts of the canvas as drawn into any paint device: the grid of
// cells, each with its title and its candles, overlays and panes, or its
// omission lines. Holds no widget, so a copy of the canvas state can be
// painted on the pool to fill its caches.
class 趋势K线画面 {
 public:
  explicit 趋势K线画面(趋势K线画布状态& 状态) : m_state(状态) {}
  趋势K线画面(const 趋势K线画面&) = delete;
  趋势K线画面& operator=(const 趋势K线画面&) = delete;

  // Paints every cell of a canvas of `尺寸`; a cancelled token stops between
  // cells with 任务已取消.
  void 绘制(QPainter& painter, const QSize& 尺寸, const 画笔初值& 初值,
            const 取消令牌& cancel = 取消令牌::永不取消());
  // Bars the cells of a canvas of `尺寸` show, all charts together.
  long long 可见K线数(const QSize& 尺寸) const;

  // The draws a chart shows at the current zoom and offset, and in "K线图"
  // mode the bars drawn for them (momentum bars, merged by the aggregation
  // period).
  K线窗口 显示窗口(const 图表标签& label);
  K线列表指针 绘图K线(const 图表标签& label);
  // The title a chart shows: its two title lines in "K线图" mode, its top
  // title in "遗漏图" mode (none while it has fewer than two values).
  QString 图表标题文本(const 图表标签& label);

  // How many values the caches computed so far and how many they hold; a
  // repaint of an unchanged view adds to none of the counts.
  struct 缓存计数 {
    long long 指标计算次数 = 0;
    long long 读数文本计算次数 = 0;
    long long 几何计算次数 = 0;
    std::size_t 指标条目数 = 0;
    std::size_t 几何条目数 = 0;
  };
  缓存计数 缓存统计() const;

  bool _是否推荐图表(const 图表标签& label) const;
  bool _是否选中图表(const 图表标签& label) const;

  趋势K线指标计算Mixin& 指标计算() { return m_indicators; }
  趋势K线显示范围Mixin& 显示范围() { return m_range; }
  const 趋势K线显示范围Mixin& 显示范围() const { return m_range; }
  趋势K线读数显示Mixin& 读数显示() { return m_readouts; }
  趋势K线主图绘制Mixin& 主图绘制() { return m_main; }
  趋势K线刻度绘制Mixin& 刻度绘制() { return m_scales; }
  趋势K线图表标题& 图表标题() { return m_titles; }
  趋势K线遗漏图& 遗漏图() { return m_omission; }
  趋势K线副图绘制Mixin& 副图绘制() { return m_panes; }
  const 趋势K线副图绘制Mixin& 副图绘制() const { return m_panes; }

 private:
  void _绘制单图(QPainter& painter, const QRectF& rect, const 图表标签& label,
                 const K线列表指针& k线列表);
  void _绘制选中图表标记(QPainter& painter, const QRectF& rect);
  static void _绘制图表标题(QPainter& painter, const QRectF& rect, const QString& 标题);
  void _绘制K线图内容(QPainter& painter, const QRectF& rect, const 图表标签& label,
                      const K线窗口& 原始窗口);

  趋势K线画布状态& m_state;
  趋势K线指标计算Mixin m_indicators{m_state};
  趋势K线显示范围Mixin m_range{m_state, m_indicators};
  趋势K线刻度绘制Mixin m_scales{m_state};
  趋势K线主图绘制Mixin m_main{m_state, m_indicators};
  趋势K线读数显示Mixin m_readouts{m_state, m_indicators};
  趋势K线图表标题 m_titles{m_state};
  趋势K线遗漏图 m_omission{m_state, m_indicators, m_range, m_main, m_readouts};
  趋势K线副图绘制Mixin m_panes{m_state, m_indicators, m_scales, m_main};
};

// The caches a paint of a state copy filled, for the view of `键`, and the
// generations of the canvas's tables when it started.
struct 趋势K线预备结果 {
  趋势K线画面键 键;
  long long 指标代 = 0;
  long long 读数代 = 0;
  long long 几何代 = 0;
  趋势K线缓存表 指标缓存{0};
  趋势K线缓存表 读数文本缓存{0};
  趋势K线缓存表 几何缓存{0};
};

// Paints `副本` (a 绘制副本 of the canvas state) into an image of the key's
// size and hands back what its caches hold. Runs on the pool.
趋势K线预备结果 预备趋势K线画面(趋势K线画布状态& 副本, 趋势K线画面键 键, const 画笔初值& 初值,
                                const 取消令牌& cancel);
