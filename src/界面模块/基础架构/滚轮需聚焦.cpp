/*
 * An event filter on the application that keeps the wheel from changing a combo or spin box
 * without focus. At polish time the control's focus policy is lowered, so that the wheel cannot
 * give it focus; a wheel event over it is then sent on to the nearest enclosing scroll area and
 * swallowed. What it does not handle returns false and takes its normal course.
 */
#include "界面模块/基础架构/滚轮需聚焦.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace 滚轮需聚焦_文件 {

bool is_value_control(const QObject* object) {
  return qobject_cast<const QComboBox*>(object) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(object) != nullptr;
}

// The combo or spin box the widget is (or is part of, as a spin box's
// editor), within its window.
QWidget* value_control_of(QWidget* widget) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (is_value_control(w)) return w;
    if (w->isWindow()) break;
  }
  return nullptr;
}

QAbstractScrollArea* scroll_area_around(QWidget* control) {
  for (QWidget* w = control->parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
    if (w->isWindow()) break;
  }
  return nullptr;
}

class WheelNeedsFocus : public QObject {
 public:
  explicit WheelNeedsFocus(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish && is_value_control(watched)) {
      auto* control = static_cast<QWidget*>(watched);
      // Just the exact WheelFocus policy is lowered; a control set to NoFocus or ClickFocus keeps
      // its setting.
      if (control->focusPolicy() == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
      return false;
    }
    if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
    QWidget* control = value_control_of(static_cast<QWidget*>(watched));
    if (control == nullptr || control->hasFocus()) return false;
    QAbstractScrollArea* area = scroll_area_around(control);
    // With no scroll area around it nothing could scroll instead, so the control keeps the wheel.
    if (area == nullptr) return false;
    // The page scrolls as if the control were not there.
    const auto* wheel = static_cast<QWheelEvent*>(event);
    QWidget* viewport = area->viewport();
    // The event was addressed to the control or its child; the copy needs viewport coordinates.
    const QPointF at = viewport->mapFromGlobal(wheel->globalPosition());
    QWheelEvent forwarded(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                          wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                          wheel->source());
    // sendEvent runs this filter again, now for the viewport; the copy passes as long as no value
    // control encloses that viewport.
    QCoreApplication::sendEvent(viewport, &forwarded);
    return true;
  }
};

}  // namespace 滚轮需聚焦_文件

void 启用滚轮需聚焦() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  static const QString name = QStringLiteral("velqua.wheelNeedsFocus");
  if (app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr) return;
  auto* filter = new 滚轮需聚焦_文件::WheelNeedsFocus(app);
  filter->setObjectName(name);
  app->installEventFilter(filter);
}
