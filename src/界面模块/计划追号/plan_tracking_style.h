#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QMenu;
class QTextEdit;

// The plan tracking page's own style sheet, selecting its widgets by object
// name; it follows the shared control style.
QString build_plan_tracking_stylesheet();

// The Chinese edit menu of text boxes, in menu order (separators aside).
const QStringList& chinese_text_context_menu_labels();

// Switches the box to a custom context menu showing the Chinese menu at the
// clicked point.
void install_chinese_text_context_menu(QLineEdit* edit);
void install_chinese_text_context_menu(QTextEdit* edit);
QMenu* build_chinese_line_edit_context_menu(QLineEdit* edit);
QMenu* build_chinese_text_edit_context_menu(QTextEdit* edit);
void add_chinese_menu_action(QMenu* menu, const QString& label, std::function<void()> operation,
                             bool enabled = true);
