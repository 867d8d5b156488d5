/*
 * Paints a soft black shadow behind a panel from a cached image. An event filter on the panel
 * moves, restacks and shows or hides this sibling widget with it. Painting asks for the image,
 * which is replaced only when the wanted size differs from the one held. A new image comes from a
 * table shared by all shadows, or else from a rounded rectangle drawn at half size, blurred,
 * tinted and scaled up.
 */
#include "界面模块/通用组件/缓存投影阴影.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace 缓存投影阴影_内部 {

// The blur Qt's drop shadow uses: one exponential pass forward and one back
// along every row, then every column, at half size with half the radius.
void 指数模糊(std::vector<float>& alpha, int width, int height, int radius) {
  if (radius <= 0 || width <= 0 || height <= 0) {
    return;
  }
  // The weight left after radius + 1 pixels is exp(-2.3), about a tenth. For radius 10, keep is
  // exp(-2.3 / 11), about 0.81.
  const float keep = std::exp(-2.3f / (static_cast<float>(radius) + 1.0f));
  const float take = 1.0f - keep;
  auto line = [&](int start, int step, int count) {
    float acc = 0.0f;
    for (int i = 0, at = start; i < count; ++i, at += step) {
      acc = acc * keep + alpha[static_cast<std::size_t>(at)] * take;
      alpha[static_cast<std::size_t>(at)] = acc;
    }
    // The way back runs over the result of the way forward, so the smear to one side is evened
    // out. Both start from zero, which treats pixels beyond the line as transparent.
    acc = 0.0f;
    for (int i = count - 1, at = start + step * (count - 1); i >= 0; --i, at -= step) {
      acc = acc * keep + alpha[static_cast<std::size_t>(at)] * take;
      alpha[static_cast<std::size_t>(at)] = acc;
    }
  };
  for (int y = 0; y < height; ++y) {
    line(y * width, 1, width);
  }
  for (int x = 0; x < width; ++x) {
    line(x, width, height);
  }
}

// Shadows already made, by size and style: panels of one size (the lobby's
// cards) share one image. GUI thread only; a handful of entries at most.
QHash<QString, QImage>& 已生成() {
  static QHash<QString, QImage> images;
  return images;
}

}  // namespace 缓存投影阴影_内部

缓存投影阴影* 缓存投影阴影::添加(QWidget* target, const 样式& style) {
  return new 缓存投影阴影(target, style);
}

缓存投影阴影::缓存投影阴影(QWidget* target, const 样式& style)
    : QWidget(target->parentWidget()), m_target(target), m_style(style) {
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  setAttribute(Qt::WA_NoSystemBackground, true);
  setFocusPolicy(Qt::NoFocus);
  target->installEventFilter(this);
  // The shadow goes with its panel.
  connect(target, &QObject::destroyed, this, &QObject::deleteLater);
  // The filter reports later changes only, so the starting geometry is taken here.
  跟随目标();
}

QRect 缓存投影阴影::阴影区域(const QRect& target, const 样式& style) {
  const int r = std::max(0, style.模糊半径);
  // With radius 20 and offset 4, a 100x50 panel at (10, 10) gives a 140x90 area at (-10, -6).
  return target.translated(0, style.垂直偏移).adjusted(-r, -r, r, r);
}

void 缓存投影阴影::跟随目标() {
  QWidget* target = m_target.data();
  if (target == nullptr) {
    return;
  }
  if (parentWidget() != target->parentWidget()) {
    // setParent hides the widget; setVisible at the end brings it back.
    setParent(target->parentWidget());
  }
  if (parentWidget() == nullptr) {
    return;
  }
  setGeometry(阴影区域(target->geometry(), m_style));
  // Stacking works between siblings, so the parent must already match.
  stackUnder(target);
  // isVisibleTo ignores hidden ancestors: a shadow on a page not yet shown is marked visible now
  // and appears together with the page.
  setVisible(target->isVisibleTo(parentWidget()));
}

bool 缓存投影阴影::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_target.data()) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ParentChange:
      case QEvent::ZOrderChange:
        跟随目标();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

const QImage& 缓存投影阴影::阴影图像() {
  const QSize wanted = 阴影区域(m_target ? m_target->rect() : QRect(), m_style).size();
  // Comparing sizes is enough, since the style is fixed at construction.
  if (m_image.size() == wanted || wanted.isEmpty()) {
    return m_image;
  }
  const QString key = QStringLiteral("%1x%2/%3/%4/%5/%6")
                          .arg(wanted.width())
                          .arg(wanted.height())
                          .arg(m_style.模糊半径)
                          .arg(m_style.垂直偏移)
                          .arg(m_style.透明度)
                          .arg(m_style.圆角);
  auto& made = 缓存投影阴影_内部::已生成();
  if (const auto found = made.constFind(key); found != made.cend()) {
    m_image = *found;
    m_pixmap = QPixmap::fromImage(m_image);
    return m_image;
  }
  const int r = std::max(0, m_style.模糊半径);
  // Blurred at half size, as Qt's effect does: a quarter of the work, and
  // the shadow is soft enough not to show it.
  const QSize half((wanted.width() + 1) / 2, (wanted.height() + 1) / 2);
  QImage shape(half, QImage::Format_Alpha8);
  shape.fill(0);
  {
    // The painter lives in its own scope so that it has finished with the image before the pixels
    // are read.
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(0.5, 0.5);
    QPainterPath path;
    // Coordinates stay in full-size pixels. The inset takes the margin off again: 140 wide with
    // radius 20 leaves the panel's 100.
    path.addRoundedRect(QRectF(r, r, wanted.width() - 2 * r, wanted.height() - 2 * r), m_style.圆角,
                        m_style.圆角);
    painter.fillPath(path, Qt::black);
  }
  const int w = half.width();
  const int h = half.height();
  std::vector<float> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    // Read row by row because QImage pads its lines to four bytes, while the float buffer has no
    // padding.
    const uchar* row = shape.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      alpha[static_cast<std::size_t>(y * w + x)] = row[x];
    }
  }
  缓存投影阴影_内部::指数模糊(alpha, w, h, r / 2);
  const float strength = static_cast<float>(std::clamp(m_style.透明度, 0, 255)) / 255.0f;
  QImage blurred(half, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(blurred.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // At opacity 80 a full alpha of 255 becomes 80; adding 0.5 rounds to nearest.
      const int a = static_cast<int>(alpha[static_cast<std::size_t>(y * w + x)] * strength + 0.5f);
      // Black keeps its colour channels at zero for any alpha, so the value is valid
      // premultiplied.
      row[x] = qRgba(0, 0, 0, std::clamp(a, 0, 255));
    }
  }
  m_image = blurred.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  m_pixmap = QPixmap::fromImage(m_image);
  // Dropping the whole table bounds its memory. Widgets hold their own shared copies of the images
  // and go on painting.
  if (made.size() >= 32) {
    made.clear();
  }
  made.insert(key, m_image);
  return m_image;
}

void 缓存投影阴影::paintEvent(QPaintEvent* /*event*/) {
  // This call also refreshes m_pixmap, so it must come before the drawing.
  if (阴影图像().isNull()) {
    return;
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_pixmap);
}
