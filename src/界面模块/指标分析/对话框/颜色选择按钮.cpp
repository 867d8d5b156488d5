/*
 * Keeps one colour as normalised text and mirrors it in the button's style sheet. Construction,
 * callers and the picker all go through the same validating setter.
 */
#include "界面模块/指标分析/对话框/颜色选择按钮.h"

#include <QColorDialog>
#include <QMouseEvent>

ColorPickButton::ColorPickButton(const QString& 颜色, QWidget* parent) : QPushButton(parent) {
  setFixedSize(34, 28);
  setCursor(Qt::PointingHandCursor);
  setToolTip(QStringLiteral("点击选择颜色"));
  // An unreadable start colour falls back to the default black, so the swatch still gets a style.
  if (!设置颜色(颜色)) 设置颜色(m_colour);
}

bool ColorPickButton::设置颜色(const QString& 颜色) {
  // The text goes into a style sheet: only a parsed colour's own name does.
  const QColor colour = QColor::fromString(颜色.trimmed());
  if (!colour.isValid()) return false;
  m_colour = colour.name(QColor::HexRgb);
  setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #3b789a; "
                               "border-radius: 6px; }"
                               "QPushButton:hover { border: 2px solid #25d7ff; }")
                    .arg(m_colour));
  update();
  return true;
}

// Returns a reference to one shared function, so assigning to it changes the picker for every
// button.
ColorPickButton::选择器& ColorPickButton::颜色选择器() {
  static 选择器 picker = [](const QColor& start, QWidget* parent) {
    return QColorDialog::getColor(start, parent, QStringLiteral("选择颜色"));
  };
  return picker;
}

void ColorPickButton::mouseReleaseEvent(QMouseEvent* event) {
  // The base class goes first, so clicked is emitted before the picker opens.
  QPushButton::mouseReleaseEvent(event);
  if (!rect().contains(event->position().toPoint())) return;
  const QColor chosen = 颜色选择器()(QColor::fromString(m_colour), this);
  if (chosen.isValid()) 设置颜色(chosen.name(QColor::HexRgb));
}
