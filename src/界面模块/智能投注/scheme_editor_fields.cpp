/*
 * Builds the spin boxes, combos, labels, cards and grids that the scheme editor is put together
 * from, so that widths, size policies and object names are set in one place. Nothing is remembered
 * between calls: a widget belongs to the parent passed in, and with a null parent the caller has
 * to place or delete it. The object names are the hooks for style sheet selectors, so renaming one
 * here can change how the widget is drawn.
 */
#include "界面模块/智能投注/scheme_editor_fields.h"

#include "界面模块/通用组件/form_widgets.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace scheme_editor_fields_cpp {
QLabel* named_label(const QString& text, const char* name, bool wrap, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(wrap);
  return label;
}
}  // namespace scheme_editor_fields_cpp

namespace scheme_editor_fields {

using scheme_editor_fields_cpp::named_label;

void expand_from(QWidget* field, int minimum_width) {
  field->setMinimumWidth(minimum_width);
  field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSpinBox* whole_field(int minimum, int maximum, int value, int minimum_width, QWidget* parent) {
  auto* field = new QSpinBox(parent);
  // The range goes first because setValue clamps to the current one. A new spin box allows 0 to
  // 99, so a value of 500 set earlier would be cut to 99.
  field->setRange(minimum, maximum);
  field->setValue(value);
  field->setButtonSymbols(QAbstractSpinBox::NoButtons);
  expand_from(field, minimum_width);
  return field;
}

QDoubleSpinBox* decimal_field(double minimum, double maximum, double value, int minimum_width,
                              int decimals, const QString& suffix, QWidget* parent) {
  auto* field = new QDoubleSpinBox(parent);
  // Decimals come before range and value, since both are rounded to the places in force. With the
  // default of 2 places a minimum of 0.001 would turn into 0.
  field->setDecimals(decimals);
  field->setRange(minimum, maximum);
  field->setValue(value);
  field->setSuffix(suffix);
  field->setButtonSymbols(QAbstractSpinBox::NoButtons);
  expand_from(field, minimum_width);
  return field;
}

QComboBox* choice_field(const QStringList& items, int characters, QWidget* parent) {
  auto* field = new QComboBox(parent);
  field->addItems(items);
  field->setMinimumContentsLength(characters);
  // With this policy the width hint follows the character count, so a long item cannot widen the
  // panel.
  field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return field;
}

// The handler runs on textChanged, which setText also triggers, so a tooltip set by a caller lasts
// only until the text next changes.
QLineEdit* output_field(int minimum_width, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setReadOnly(true);
  field->setAlignment(Qt::AlignCenter);
  expand_from(field, minimum_width);
  // A text longer than the field shows from its start (a line edit keeps its
  // cursor, so its end, in sight), and whole in the tooltip.
  QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
    field->setCursorPosition(0);
    field->setToolTip(text);
  });
  return field;
}

Decimal decimal_of(const QDoubleSpinBox* field) { return Decimal::from_double(field->value()); }

QLabel* caption(const QString& text, QWidget* parent) {
  return form_widgets::small_label(text, parent);
}
QLabel* note(const QString& text, QWidget* parent) {
  return named_label(text, "warningNote", true, parent);
}
QLabel* sub_header(const QString& text, QWidget* parent) {
  return named_label(text, "subSectionTitle", false, parent);
}

QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setObjectName(QStringLiteral("sectionDivider"));
  line->setFrameShape(QFrame::HLine);
  line->setFixedHeight(1);
  return line;
}

// The layout is already installed on the frame, so callers append their rows to it below the
// title. An empty description adds no label and leaves no gap.
Card card(const QString& title, const QString& description, QWidget* parent) {
  Card out;
  out.frame = new QFrame(parent);
  out.frame->setObjectName(QStringLiteral("smartCard"));
  out.layout = new QVBoxLayout(out.frame);
  out.layout->setContentsMargins(12, 12, 12, 12);
  out.layout->setSpacing(6);
  out.layout->addWidget(named_label(title, "cardTitle", false, out.frame));
  if (!description.isEmpty()) {
    out.layout->addWidget(named_label(description, "cardDesc", true, out.frame));
  }
  return out;
}

// The grid is returned without a parent, so the caller must add it to a layout or widget. Each
// pair is column and weight: {1, 2} and {3, 1} give column 1 twice the share of spare width that
// column 3 gets, while unlisted columns keep weight 0.
QGridLayout* grid(int horizontal, int vertical,
                  std::initializer_list<std::pair<int, int>> stretches) {
  auto* layout = new QGridLayout();
  layout->setHorizontalSpacing(horizontal);
  layout->setVerticalSpacing(vertical);
  for (const auto& [column, weight] : stretches) layout->setColumnStretch(column, weight);
  return layout;
}

}  // namespace scheme_editor_fields
