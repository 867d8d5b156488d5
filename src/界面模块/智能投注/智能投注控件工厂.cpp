/*
 * Makes small named widgets as children of the given parent, which Qt deletes together with it; a
 * label's object name is read as Latin-1.
 */
#include "界面模块/智能投注/智能投注控件工厂.h"

#include <QFrame>
#include <QLabel>

namespace smart_betting_widgets {

QLabel* named_label(const QString& text, const char* object_name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(object_name));
  return label;
}

QFrame* vertical_line(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setObjectName(QStringLiteral("controlVSep"));
  line->setFrameShape(QFrame::VLine);
  line->setFixedWidth(1);
  return line;
}

}  // namespace smart_betting_widgets
