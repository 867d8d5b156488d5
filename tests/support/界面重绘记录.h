#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMap>
#include <QObject>
#include <QPaintEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

// For measurements run by hand, never for checks: every repaint of one
// window's backing store while it lives (each UpdateRequest the window
// handles), with its wall and GUI-thread CPU time, how often the thread
// blocked within it (Qt's parallel fills wait on their helper threads), and
// which widgets filled their background over how much of the area given:
// a widget that fills most of it in a repaint where others do too fills
// the area again.
namespace 界面重绘记录 {

class 记录 : public QObject {
 public:
  struct 绘制 {
    QString widget;
    double share = 0;  // filled pixels / the area's pixels
  };
  struct 重绘 {
    double wall = 0;
    double cpu = 0;
    long blocked = 0;
    double share = 0;       // all filled pixels / the area's pixels
    std::vector<绘制> big;  // the widgets that filled a quarter of the area or more
  };

  记录(QWidget& window, QWidget& area) : m_window(&window), m_area(&area) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~记录() override { QCoreApplication::instance()->removeEventFilter(this); }

  // "3 repaints; #1: 31.0 ms wall, 9.8 cpu, blocked 4, filled 2.9x (page 1.00 workspace 1.00 ...)"
  std::string 总结() const {
    QString text = QStringLiteral("%1 repaints").arg(m_repaints.size());
    int n = 0;
    for (const 重绘& repaint : m_repaints) {
      if (repaint.share < 0.25) continue;  // the small ones: a caret, a clock
      text += QStringLiteral("; #%1: %2 ms wall, %3 cpu, blocked %4, filled %5x (")
                  .arg(++n)
                  .arg(repaint.wall, 0, 'f', 1)
                  .arg(repaint.cpu, 0, 'f', 1)
                  .arg(repaint.blocked)
                  .arg(repaint.share, 0, 'f', 2);
      QStringList parts;
      for (const 绘制& paint : repaint.big)
        parts << QStringLiteral("%1 %2").arg(paint.widget).arg(paint.share, 0, 'f', 2);
      text += parts.join(u' ') + u')';
    }
    return text.toStdString();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest && watched == m_window && !m_inside) {
      // Delivered here so that its time can be taken around it.
      m_inside = true;
      m_current = {};
      const double cpu = cpu_ms();
      const long blocked = blocked_count();
      timespec from{};
      clock_gettime(CLOCK_MONOTONIC, &from);
      watched->event(event);
      timespec to{};
      clock_gettime(CLOCK_MONOTONIC, &to);
      m_current.wall = static_cast<double>(to.tv_sec - from.tv_sec) * 1000.0 +
                       static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e6;
      m_current.cpu = cpu_ms() - cpu;
      m_current.blocked = blocked_count() - blocked;
      std::sort(m_current.big.begin(), m_current.big.end(),
                [](const 绘制& a, const 绘制& b) { return a.share > b.share; });
      m_repaints.push_back(m_current);
      m_inside = false;
      return true;
    }
    if (event->type() == QEvent::Paint && m_inside && m_area != nullptr) {
      auto* widget = qobject_cast<QWidget*>(watched);
      const double area = static_cast<double>(m_area->width()) * m_area->height();
      // Only a widget that fills its background before its paint event
      // counts: the others draw their own parts over what is beneath.
      const bool fills = widget != nullptr &&
                         (widget->isWindow() || widget->autoFillBackground() ||
                          widget->testAttribute(Qt::WA_StyledBackground)) &&
                         !widget->testAttribute(Qt::WA_OpaquePaintEvent) &&
                         !widget->testAttribute(Qt::WA_NoSystemBackground);
      if (fills && widget->window() == m_window && area > 0) {
        const QRegion& region = static_cast<QPaintEvent*>(event)->region();
        double pixels = 0;
        for (const QRect& rect : region)
          pixels += static_cast<double>(rect.width()) * rect.height();
        m_current.share += pixels / area;
        if (pixels / area >= 0.25) {
          QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
          m_current.big.push_back({name, pixels / area});
        }
      }
    }
    return false;
  }

 private:
  static double cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  }
  static long blocked_count() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
  }

  QPointer<QWidget> m_window;
  QPointer<QWidget> m_area;
  bool m_inside = false;
  重绘 m_current;
  std::vector<重绘> m_repaints;
};

}  // namespace 界面重绘记录
