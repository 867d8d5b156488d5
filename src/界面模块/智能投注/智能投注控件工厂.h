#pragma once

#include <QString>

class QFrame;
class QLabel;
class QWidget;

// Small widgets the dashboard's panels share; the page's style sheet keys
// their look by object name.
namespace smart_betting_widgets {

QLabel* named_label(const QString& text, const char* object_name, QWidget* parent);
// A 1 px vertical line "controlVSep".
QFrame* vertical_line(QWidget* parent);

}  // namespace smart_betting_widgets
