#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

// A drop shadow under a rounded panel, drawn from an image made once per
// panel size. A QGraphicsDropShadowEffect renders the panel with all its
// children off screen and blurs them on every paint (a hovered button
// repaints the whole card); this draws one cached image instead. It is a
// sibling placed just under its panel and follows the panel's geometry,
// visibility and parent; the panel paints over it as it would over the
// effect's shadow.
class 缓存投影阴影 : public QWidget {
 public:
  struct 样式 {
    int 模糊半径 = 20;  // as QGraphicsDropShadowEffect::blurRadius
    int 垂直偏移 = 0;
    int 透明度 = 80;  // of black, 0..255
    qreal 圆角 = 0.0;
  };

  // Attaches a shadow to `target`; it lives as long as the target.
  static 缓存投影阴影* 添加(QWidget* target, const 样式& style);

  // The shadow image for the target's current size, in this widget's
  // coordinates (made on first use, then kept until the size changes).
  const QImage& 阴影图像();
  // The shadow's rectangle relative to the target's own.
  static QRect 阴影区域(const QRect& target, const 样式& style);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  缓存投影阴影(QWidget* target, const 样式& style);
  void 跟随目标();

  QPointer<QWidget> m_target;
  样式 m_style;
  QImage m_image;
  QPixmap m_pixmap;  // m_image, ready to paint
};
