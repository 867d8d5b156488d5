#pragma once

#include "common/后台任务.h"
#include "界面模块/指标分析/画布/趋势K线画面.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <optional>

class QObject;
class QPainter;

// Bars a view may show and still compute on the GUI thread (the default
// grid: ten charts of 400 draws).
inline constexpr long long 趋势K线界面线程绘制上限 = 4000;

// The canvas's frames: whether its caches hold what a paint of the current
// view needs, the preparation of the rest on the pool in a copy of the
// state, and the last frame drawn, which shows until the caches arrive.
class 趋势K线画面预备 {
 public:
  // `已到达` runs on the context's thread when prepared caches were taken in.
  趋势K线画面预备(QObject* 上下文, 趋势K线画布状态& 状态, 趋势K线画面& 画面,
                  std::function<void()> 已到达);
  趋势K线画面预备(const 趋势K线画面预备&) = delete;
  趋势K线画面预备& operator=(const 趋势K线画面预备&) = delete;

  bool 已就绪(const QSize& 尺寸) const;
  // Starts preparing the view at `尺寸` unless it is ready or on its way.
  void 预备(const QSize& 尺寸, const 画笔初值& 初值);
  // One paint of a canvas of `尺寸`: the current view when it is ready,
  // else the last frame while the rest is prepared.
  void 绘制(QPainter& painter, const QSize& 尺寸, qreal 像素比, const 画笔初值& 初值);

 private:
  struct 就绪状态 {
    趋势K线画面键 键;
    long long 指标代 = 0;
    long long 几何代 = 0;
  };
  void 采用(趋势K线预备结果 result);
  void 绘制上一帧(QPainter& painter, const QSize& 尺寸) const;

  趋势K线画布状态& m_state;
  趋势K线画面& m_scene;
  std::function<void()> m_已到达;
  // The view whose lines and shapes the caches hold, with the caches'
  // generations then; and the view being prepared on the pool.
  std::optional<就绪状态> m_ready;
  std::optional<趋势K线画面键> m_preparing;
  // The last frame drawn, shown while the next one is prepared.
  QImage m_frame;
  后台任务组 m_tasks;
};
