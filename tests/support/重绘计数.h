#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

// Counts the paints of one widget, and those of them that cover all of it.
class 重绘计数 : public QObject {
 public:
  explicit 重绘计数(QWidget& widget) : m_widget(&widget) { widget.installEventFilter(this); }
  int 次数() const { return m_paints; }
  int 整块次数() const { return m_whole; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_widget || event->type() != QEvent::Paint) return false;
    ++m_paints;
    const QRegion& painted = static_cast<QPaintEvent*>(event)->region();
    if (QRegion(m_widget->rect()).subtracted(painted).isEmpty()) ++m_whole;
    return false;
  }

 private:
  QWidget* m_widget;
  int m_paints = 0;
  int m_whole = 0;
};
