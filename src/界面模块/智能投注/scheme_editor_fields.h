#pragma once

#include "common/decimal.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;
class QWidget;

// The controls of the scheme editor and its parameter panels in one shape:
// spin boxes without arrows that grow with the editor from a small minimum,
// combos sized by a character count instead of their longest item, the
// read-only centred outputs and the card pieces the page's style sheet names.
namespace scheme_editor_fields {

// The minimum width of a field that has no smaller one of its own: room
// for "10000.000 元"; fields grow with the editor from there.
inline constexpr int kFieldWidth = 88;
// The same for a whole number of periods or times.
inline constexpr int kCountWidth = 64;

// Grows horizontally from `minimum_width`, fixed in height.
void expand_from(QWidget* field, int minimum_width);

QSpinBox* whole_field(int minimum, int maximum, int value, int minimum_width = kFieldWidth,
                      QWidget* parent = nullptr);
// Money: 3 places and " 元" unless told otherwise.
QDoubleSpinBox* decimal_field(double minimum, double maximum, double value,
                              int minimum_width = kFieldWidth, int decimals = 3,
                              const QString& suffix = QStringLiteral(" 元"),
                              QWidget* parent = nullptr);
QComboBox* choice_field(const QStringList& items, int characters = 8, QWidget* parent = nullptr);
QLineEdit* output_field(int minimum_width = kFieldWidth, QWidget* parent = nullptr);

// The decimal a field shows, through the shortest text of its value (1980 is 1980.0).
Decimal decimal_of(const QDoubleSpinBox* field);

QLabel* caption(const QString& text, QWidget* parent = nullptr);     // "smallLabel"
QLabel* note(const QString& text, QWidget* parent = nullptr);        // "warningNote"
QLabel* sub_header(const QString& text, QWidget* parent = nullptr);  // "subSectionTitle"
QFrame* divider(QWidget* parent = nullptr);                          // "sectionDivider"

struct Card {
  QFrame* frame = nullptr;
  QVBoxLayout* layout = nullptr;
};
// "smartCard" with its "cardTitle" and, when given, the "cardDesc".
Card card(const QString& title, const QString& description, QWidget* parent);

// A grid with the given spacing whose columns stretch by the weights given.
QGridLayout* grid(int horizontal, int vertical,
                  std::initializer_list<std::pair<int, int>> stretches);

}  // namespace scheme_editor_fields
