#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QWidget;

// The small pieces every tool form is built from; the style sheets find them
// by object name.
namespace form_widgets {

// A "sectionTitle" label added to the layout.
QLabel* add_section_title(QBoxLayout* layout, const QString& title);
// A "smallLabel" label.
QLabel* small_label(const QString& text, QWidget* parent = nullptr);

}  // namespace form_widgets
