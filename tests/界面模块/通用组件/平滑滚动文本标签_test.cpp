/*
 * Steps a scrolling label by hand, with no timer or event loop, and checks its pixel offset, the
 * gap behind the text and the point where the offset returns to zero.
 */
#include "界面模块/通用组件/平滑滚动文本标签.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(SmoothScrollingLabel, SameContentKeepsTheScrollNewContentRestartsIt) {
  SmoothScrollingLabel label;
  label.resize(300, 30);
  label.设置滚动内容("前缀：", QString(80, QChar(0x5b57)), "  ·  ");
  label._推进滚动();
  label._推进滚动();
  EXPECT_EQ(label.滚动偏移(), 4);
  label.设置滚动内容("前缀：", QString(80, QChar(0x5b57)), "  ·  ");
  EXPECT_EQ(label.滚动偏移(), 4);
  label.设置滚动内容("前缀：", QString(81, QChar(0x5b57)), "  ·  ");
  EXPECT_EQ(label.滚动偏移(), 0);
  EXPECT_EQ(label.text(), "前缀：" + QString(81, QChar(0x5b57)));
}

// 700 gives 350, half the width; half of 200 and of 1200 would be 100 and 600, which are held to
// 260 and 460.
TEST(SmoothScrollingLabel, GapFollowsTheWidthWithinItsBounds) {
  SmoothScrollingLabel label;
  struct Case {
    int width, gap;
  };
  for (const Case c : {Case{200, 260}, Case{700, 350}, Case{1200, 460}}) {
    label.resize(c.width, 30);
    EXPECT_EQ(label.间隔像素(), c.gap) << c.width;
  }
}

TEST(SmoothScrollingLabel, WrapsAroundAfterBodyAndGapAndShortBodyStaysStill) {
  SmoothScrollingLabel label;
  label.resize(600, 30);
  const QString body = QStringLiteral("滚动的免责正文");
  label.设置滚动内容("P", body, " ");
  EXPECT_FALSE(label.正文需要滚动());
  const int period = label.fontMetrics().horizontalAdvance(body) + label.间隔像素();
  int steps = 0;
  do {
    label._推进滚动();
    // An overshoot carries over: with a period of 5 the offsets would run 2, 4, 1, 3, 0. The step
    // limit ends the loop should zero never be reached.
    ++steps;
  } while (label.滚动偏移() != 0 && steps < 10000);
  EXPECT_EQ(label.滚动偏移(), 0);
  // 2 pixels per step, wrapping at the period (twice round when it is odd).
  EXPECT_EQ(steps, period % 2 == 0 ? period / 2 : period);
  label.设置滚动内容("P", QString(200, QChar(0x5b57)), " ");
  EXPECT_TRUE(label.正文需要滚动());
  label.设置滚动内容("P", QString(), " ");
  label._推进滚动();
  EXPECT_EQ(label.滚动偏移(), 0);  // nothing to scroll
}
