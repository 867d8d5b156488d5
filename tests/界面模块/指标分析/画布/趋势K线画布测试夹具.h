#pragma once

// What the canvas tests share: paints of a canvas three ways, seeded groups,
// the grid cells at a size and a canvas fixture.
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/画布/趋势K线画布测试数据.h"

#include "数据模块/彩票K线生成器.h"
#include "界面模块/主题配置.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

namespace 画布测试 {

inline QImage 渲染(号码K线宫格图& canvas, int width = 1248, int height = 700) {
  canvas.resize(width, height);
  EXPECT_TRUE(等待画面(canvas));
  QImage image(width, height, QImage::Format_ARGB32);
  canvas.render(&image);
  return image;
}

// The canvas's charts painted straight from its state on this thread, every
// series and shape computed on the way: what a prepared paint must match.
inline QImage 直接绘制(号码K线宫格图& canvas) {
  auto copy = canvas.状态().绘制副本();
  趋势K线画面 scene(*copy);
  QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  scene.绘制(painter, canvas.size(),
             {canvas.palette().color(canvas.foregroundRole()),
              canvas.palette().brush(canvas.backgroundRole()), canvas.font()});
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

inline QImage 立即渲染(号码K线宫格图& canvas) {
  QImage image(canvas.size(), QImage::Format_ARGB32);
  canvas.render(&image);
  return image;
}

inline std::shared_ptr<画布K线组> 种子组(int 图数, int 数量, unsigned seed) {
  auto group = std::make_shared<画布K线组>();
  for (int i = 0; i < 图数; ++i)
    group->设置(图表标签(i), 遗漏K线(数量, seed + static_cast<unsigned>(i)));
  return group;
}

// The cells of the grid at a canvas size.
inline std::vector<QRectF> 单元格(号码K线宫格图& canvas, int width, int height) {
  canvas.resize(width, height);
  std::vector<QRectF> cells;
  for (const auto& area : canvas.图表区域列表()) cells.push_back(area.单元);
  return cells;
}

class 画布 : public ::testing::Test {
 protected:
  号码K线宫格图 canvas{nullptr, false, 默认配置()};
  const 趋势K线画布状态& state = canvas.状态();
};

}  // namespace 画布测试
