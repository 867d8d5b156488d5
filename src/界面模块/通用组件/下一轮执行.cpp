/*
 * Defers a callable through a heap-allocated single-shot timer that belongs to the context and
 * deletes itself after firing.
 */
#include "界面模块/通用组件/下一轮执行.h"

#include <QObject>
#include <QTimer>

#include <utility>

void 下一轮执行(QObject* context, std::function<void()> work) {
  auto* turn = new QTimer(context);
  turn->setSingleShot(true);
  QObject::connect(turn, &QTimer::timeout, context, [turn, work = std::move(work)] {
    turn->deleteLater();
    work();
  });
  turn->start(0);
}
