/*
 * Computes the column widths of the plan table and builds the small widgets of the page: cards,
 * titled fields, number boxes, labels, buttons and combo boxes. The width calculation first shares
 * the space by ratio, then corrects the result by what the cells need, and applies it to the
 * header at the end. The builders set object names and size limits, leaving colours to style
 * sheets; 信息卡片 and 字段组 return widgets without a parent, which the caller must place in a layout or
 * otherwise own.
 */
#include "界面模块/计划追号/plan_tracking_layouts.h"

#include "common/py_math.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

// Takes one ratio for each column after the first. With a viewport of 555, an index width of 54
// and ratios 1, 1, 1, the usable width is 554 and 500 is left to share: the middle columns get 167
// each and the last one 166.
void plan_tracking_layouts::fit_plan_table_columns(QTableWidget* table, int index_width) {
  if (table == nullptr) {
    return;
  }
  const QVariantList ratios = table->property("responsiveColumnRatios").toList();
  const int columns = table->columnCount();
  // A table without the property yields an empty list and ends here too.
  if (columns <= 1 || ratios.size() != columns - 1) {
    return;
  }
  std::vector<int> shares;
  int sum = 0;
  for (const QVariant& ratio : ratios) {
    // A negative ratio counts as 0 and cannot reduce the sum the shares are divided by.
    shares.push_back(std::max(0, ratio.toInt()));
    sum += shares.back();
  }
  const int width = table->viewport()->width() - 1;
  // Guards the division below and a table that has no width yet.
  if (sum <= 0 || width <= 0) {
    return;
  }
  QHeaderView* header = table->horizontalHeader();
  // The minimum section size would otherwise widen the narrow columns.
  header->setMinimumSectionSize(1);
  const int first = std::min(index_width, width);
  const int rest = width - first;
  const int last = columns - 1;
  std::vector<int> widths(static_cast<std::size_t>(columns));
  widths[0] = std::max(1, first);
  int given = 0;
  for (int column = 1; column < last; ++column) {
    // Going through double keeps the fraction for the rounding and the product out of int range
    // trouble.
    const int share = static_cast<int>(py_math::round_half_even(
        static_cast<double>(rest) * shares[static_cast<std::size_t>(column - 1)] / sum));
    widths[static_cast<std::size_t>(column)] = std::max(1, share);
    given += share;
  }
  // The last column takes the remainder instead of its own rounded share, so rounding leaves no
  // gap or excess.
  widths[static_cast<std::size_t>(last)] = std::max(1, rest - given);
  // The period, deadline and result cells read whole: what they lack comes
  // out of the numbers column, which is shortened anyway (full text in its
  // tooltip), down to the width of its header; past that the table scrolls
  // sideways rather than cut an issue.
  if (table->rowCount() > 0) {
    std::vector<int> needs(widths.size(), 0);
    // Running width of all columns but the last; the steps below keep it in line with each change
    // to widths.
    int others = widths[0];
    for (int column = 1; column < last; ++column) {
      const auto at = static_cast<std::size_t>(column);
      // The wider of its cells and its header; the section is set below.
      table->resizeColumnToContents(column);
      needs[at] = header->sectionSize(column);
      widths[at] = std::max(widths[at], needs[at]);
      others += widths[at];
    }
    const int numbers = header->sectionSizeHint(last);
    if (others + numbers > width) {
      // Short of room: each text column keeps only what it needs.
      for (int column = 1; column < last; ++column) {
        const auto at = static_cast<std::size_t>(column);
        others -= widths[at] - needs[at];
        widths[at] = needs[at];
      }
    }
    if (others > width && last > 2) {
      // Still short: the deadline gives way (its whole text is the cell's
      // tooltip) down to its header, so the result stays in view.
      auto& deadline = widths[2];
      // The inner min keeps the floor at or below the present width, so the amount given up is
      // never negative.
      const int floor = std::min(deadline, header->sectionSizeHint(2));
      // With a width of 300, an index column of 54 and needs of 100, 120 and 60, others is 334. If
      // the deadline's header needs 70, it could give 50 but gives only the missing 34 and ends at
      // 86.
      const int given = std::min(deadline - floor, others - width);
      deadline -= given;
      others -= given;
    }
    // Whatever is left goes to the numbers, at least their header's width; when that exceeds the
    // room left, the total passes the viewport and the table scrolls.
    widths[static_cast<std::size_t>(last)] = std::max(numbers, width - others);
  }
  for (int column = 0; column < columns; ++column) {
    header->resizeSection(column, widths[static_cast<std::size_t>(column)]);
  }
  header->viewport()->update();
}

// `value` must not be null; adding it to the layout makes the card its parent and owner.
QFrame* plan_tracking_layouts::信息卡片(const QString& name, const QString& value_name,
                                        const QMargins& margins, const QString& title,
                                        QLabel* value) {
  auto* card = new QFrame();
  card->setObjectName(name);
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(margins);
  layout->setSpacing(3);
  auto* caption = new QLabel(title, card);
  caption->setObjectName(QStringLiteral("cardCaption"));
  layout->addWidget(caption);
  value->setObjectName(value_name);
  value->setWordWrap(true);
  layout->addWidget(value);
  return card;
}

QWidget* plan_tracking_layouts::字段组(const QString& title, QWidget* control, QWidget* action) {
  auto* group = new QWidget();
  group->setObjectName(QStringLiteral("fieldGroup"));
  group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // A widget with no maximum set reports Qt's huge default (16777215), which is not worth copying.
  // A real limit is passed on: a number box made with width 80 has a maximum of 104, so its group
  // is capped at 108. The limit is read once, so a later change to the control does not reach the
  // group.
  if (control->maximumWidth() < 160000) {
    group->setMaximumWidth(control->maximumWidth() + 4);
  }
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* label = new QLabel(title, group);
  label->setObjectName(QStringLiteral("parameterLabel"));
  if (action != nullptr) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(label);
    row->addWidget(action);
    row->addStretch(1);
    layout->addLayout(row);
  } else {
    layout->addWidget(label);
  }
  layout->addWidget(control);
  return group;
}

QSpinBox* plan_tracking_layouts::数字输入框(int minimum, int maximum, int value, int width,
                                            QWidget* parent) {
  auto* box = new QSpinBox(parent);
  // The range goes before the value: a new spin box allows 0 to 99 and would cut a larger value
  // down. A value outside the given range is clamped to it.
  box->setRange(minimum, maximum);
  box->setValue(value);
  box->setMinimumWidth(width);
  box->setMaximumWidth(width + 24);
  box->setMinimumHeight(36);
  box->setAccelerated(true);
  box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  box->setAlignment(Qt::AlignCenter);
  return box;
}

void plan_tracking_layouts::锁定数字框(QSpinBox* box, bool locked) {
  if (box == nullptr) {
    return;
  }
  // Kept as text for comparison with the stored property. A new box has no such property and reads
  // as empty, so the first call goes through even when unlocking.
  const QString state = locked ? QStringLiteral("true") : QStringLiteral("false");
  // Every new plan locks the boxes again; polishing anew is what costs.
  if (box->isReadOnly() == locked && box->property("locked").toString() == state) {
    return;
  }
  box->setReadOnly(locked);
  box->setButtonSymbols(locked ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
  box->setProperty("locked", state);
  // Qt does not re-evaluate style sheet selectors when a dynamic property changes; unpolishing and
  // polishing makes it do so.
  box->style()->unpolish(box);
  box->style()->polish(box);
  box->update();
}

QLabel* plan_tracking_layouts::标签(const QString& text, const QString& name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QPushButton* plan_tracking_layouts::次要按钮(const QString& text, const QString& tip,
                                             QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  // These buttons share one object name for styling, so a lookup by that name cannot tell them
  // apart.
  button->setObjectName(QStringLiteral("secondaryActionButton"));
  button->setToolTip(tip);
  return button;
}

QComboBox* plan_tracking_layouts::下拉(const QStringList& items, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  // Filling an empty combo box selects the first item; with no items the current index stays -1.
  combo->addItems(items);
  return combo;
}
