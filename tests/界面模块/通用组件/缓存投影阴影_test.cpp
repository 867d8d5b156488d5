#include "界面模块/通用组件/缓存投影阴影.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>

#include <gtest/gtest.h>

namespace {

const 缓存投影阴影::样式 k样式{20, 7, 52, 15};

int 透明度(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

TEST(缓存投影阴影, 跟随面板的位置大小显隐和父部件) {
  QWidget root;
  QWidget other;
  auto* before = new QFrame(&root);
  auto* panel = new QFrame(&root);
  auto* after = new QFrame(&root);
  panel->setGeometry(40, 30, 300, 180);
  缓存投影阴影* shadow = 缓存投影阴影::添加(panel, k样式);
  root.show();
  EXPECT_EQ(shadow->parentWidget(), &root);
  EXPECT_EQ(shadow->geometry(), QRect(20, 17, 340, 220));  // blur all round, 7 down
  EXPECT_TRUE(shadow->isVisible());
  EXPECT_TRUE(shadow->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Just under its panel: over the earlier sibling, under the panel and later ones.
  const QObjectList order = root.children();
  EXPECT_EQ(order.indexOf(shadow) + 1, order.indexOf(panel));
  EXPECT_LT(order.indexOf(before), order.indexOf(shadow));
  EXPECT_GT(order.indexOf(after), order.indexOf(panel));

  panel->setGeometry(50, 60, 200, 100);
  EXPECT_EQ(shadow->geometry(), QRect(30, 47, 240, 140));
  panel->hide();
  EXPECT_FALSE(shadow->isVisible());
  panel->show();
  EXPECT_TRUE(shadow->isVisible());

  // A layout that moves the panel elsewhere takes the shadow along.
  panel->setParent(&other);
  EXPECT_EQ(shadow->parentWidget(), &other);
  delete panel;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(other.findChildren<缓存投影阴影*>().isEmpty());
}

TEST(缓存投影阴影, 图像按尺寸生成一次且暗处在面板下方) {
  QWidget root;
  auto* panel = new QFrame(&root);
  panel->setGeometry(40, 30, 300, 180);
  缓存投影阴影* shadow = 缓存投影阴影::添加(panel, k样式);
  const QImage first = shadow->阴影图像();
  ASSERT_EQ(first.size(), QSize(340, 220));
  EXPECT_EQ(shadow->阴影图像().cacheKey(), first.cacheKey());  // kept while the size holds
  // Under the middle of the panel: the full strength; far corners: nothing.
  EXPECT_NEAR(透明度(first, 170, 110), 52, 1);
  EXPECT_LE(透明度(first, 0, 0), 2);
  EXPECT_LE(透明度(first, 339, 219), 2);
  // It fades out from the edge. The image is centred on the shadow, which
  // its geometry already moves down; so top and bottom alike.
  EXPECT_GT(透明度(first, 170, 6), 0);
  EXPECT_NEAR(透明度(first, 170, 6), 透明度(first, 170, 213), 2);
  EXPECT_GT(透明度(first, 15, 110), 0);
  EXPECT_LT(透明度(first, 15, 110), 透明度(first, 30, 110));
  // Left and right alike.
  for (int x : {5, 12, 19, 25}) {
    EXPECT_NEAR(透明度(first, x, 110), 透明度(first, 339 - x, 110), 2) << x;
  }
  panel->resize(200, 100);
  EXPECT_EQ(shadow->阴影图像().size(), QSize(240, 140));
}

}  // namespace
