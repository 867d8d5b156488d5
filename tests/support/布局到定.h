#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QList>
#include <QRect>
#include <QWidget>

// Lays `root` out as the event loop's layout requests would, however many
// turns they would take: delivers the requests posted (a splitter or a
// scroll area answers them itself), redoes every layout, parents first, and
// repeats until two rounds in a row move no widget (a request a round
// delivers may post another for the next). False when it never settles.
inline bool 布局到定(QWidget* root) {
  const auto geometries = [root] {
    QList<QRect> rects{root->geometry()};
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
      rects.append(widget->isVisible() ? widget->geometry() : QRect());
    }
    return rects;
  };
  int quiet = 0;
  for (int round = 0; round < 50; ++round) {
    const QList<QRect> before = geometries();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    bool redone = false;
    for (QWidget* widget : widgets) {
      if (widget->layout() != nullptr && widget->layout()->activate()) {
        redone = true;
      }
    }
    quiet = !redone && geometries() == before ? quiet + 1 : 0;
    if (quiet == 2) {
      return true;
    }
  }
  return false;
}
