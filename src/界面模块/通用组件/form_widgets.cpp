/*
 * Creates labels tagged with an object name for style sheets to select.
 */
#include "界面模块/通用组件/form_widgets.h"

#include <QBoxLayout>
#include <QLabel>

namespace form_widgets {

QLabel* add_section_title(QBoxLayout* layout, const QString& title) {
  // Needs no parent here: the layout hands the label to the widget it is installed on.
  auto* label = new QLabel(title);
  label->setObjectName(QStringLiteral("sectionTitle"));
  layout->addWidget(label);
  return label;
}

QLabel* small_label(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("smallLabel"));
  return label;
}

}  // namespace form_widgets
