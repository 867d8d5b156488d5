/*
 * Moves existing widgets between grid cells when the available width crosses a limit, without
 * creating or deleting them. The setters record the grids of freshly built tabs, and apply then
 * switches each between side by side and stacked. Two flags remember the current arrangement so
 * that repeated calls at similar widths do no work; they must match the real state of the grids.
 */
#include "界面模块/实用工具/shrinkage_condition_layout.h"

#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <utility>

// Assigning a fresh object clears the pointers and both compact flags together. The widgets
// themselves are left alone.
void ShrinkageConditionLayout::forget() { *this = ShrinkageConditionLayout{}; }

void ShrinkageConditionLayout::set_basic_columns(QScrollArea* scroll, QGridLayout* grid,
                                                 QFrame* left, QFrame* right) {
  m_basic_scroll = scroll;
  m_basic_columns_grid = grid;
  m_basic_left_panel = left;
  m_basic_right_panel = right;
  // The tab has to arrive with its panels side by side, since the flag claims the wide
  // arrangement. Were that untrue, the first wide apply would see no change and skip the move.
  m_compact_basic_columns = false;
}

void ShrinkageConditionLayout::set_big_set(QGridLayout* grid, QGridLayout* operations,
                                           std::array<QFrame*, 2> panels,
                                           std::vector<QRadioButton*> radios, QPushButton* start) {
  m_big_set_grid = grid;
  m_big_set_operation_grid = operations;
  // Stored as guarded pointers, which turn null when Qt deletes a widget, so a later resize can
  // notice that the tab is gone.
  m_big_set_panels = {panels[0], panels[1]};
  m_big_set_radios.assign(radios.begin(), radios.end());
  m_big_set_start = start;
  m_compact_big_set = false;
}

void ShrinkageConditionLayout::apply(int width) {
  update_big_set(width);
  // A basic tab made in this turn is still hidden and fitted when shown:
  // fitting it measures every row, which would style them all here.
  if (m_basic_columns_grid == nullptr || m_basic_left_panel == nullptr ||
      m_basic_right_panel == nullptr || (m_basic_scroll != nullptr && m_basic_scroll->isHidden())) {
    return;
  }
  const bool compact = width < 880;
  // Resizing calls this often; widths of 900 and 950 both mean wide, so the second one stops here.
  if (compact == m_compact_basic_columns) {
    return;
  }
  QGridLayout* grid = m_basic_columns_grid;
  grid->removeWidget(m_basic_left_panel);
  grid->removeWidget(m_basic_right_panel);
  grid->addWidget(m_basic_left_panel, 0, 0);
  if (compact) {
    grid->setHorizontalSpacing(0);
    grid->addWidget(m_basic_right_panel, 1, 0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 0);
    // Stretch, minimum width and spacing are all cleared so that the now empty second column takes
    // no room from the first.
    grid->setColumnMinimumWidth(1, 0);
  } else {
    grid->setHorizontalSpacing(10);
    grid->addWidget(m_basic_right_panel, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
  }
  m_compact_basic_columns = compact;
  // The content is resized by hand after the move. Stacked, it takes the viewport width; side by
  // side, it gets at least its natural width, so a viewport of 900 with a natural width of 1000
  // gives 1000 and the area can scroll sideways.
  if (m_basic_scroll != nullptr && m_basic_scroll->widget() != nullptr) {
    QWidget* content = m_basic_scroll->widget();
    content->adjustSize();
    const int natural = content->sizeHint().width();
    const int viewport = m_basic_scroll->viewport()->width();
    content->resize(compact ? viewport : std::max(viewport, natural), content->height());
  }
}

void ShrinkageConditionLayout::update_big_set(int width) {
  if (m_big_set_grid == nullptr || m_big_set_operation_grid == nullptr ||
      m_big_set_panels[0] == nullptr || m_big_set_panels[1] == nullptr ||
      m_big_set_start == nullptr) {
    return;
  }
  const bool compact = width < 620;
  if (compact == m_compact_big_set) {
    return;
  }
  QGridLayout* grid = m_big_set_grid;
  QFrame* a = m_big_set_panels[0];
  QFrame* b = m_big_set_panels[1];
  grid->removeWidget(a);
  grid->removeWidget(b);
  if (compact) {
    // Stacked panels span both columns, so the zero stretch of column 1 does not narrow them; the
    // rows then share the height equally.
    grid->addWidget(a, 0, 0, 1, 2);
    grid->addWidget(b, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 0);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
  } else {
    grid->addWidget(a, 0, 0);
    grid->addWidget(b, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 0);
  }
  QGridLayout* operations = m_big_set_operation_grid;
  // The radios and the start button leave their cells before being placed again, so old and new
  // positions cannot mix.
  for (QRadioButton* radio : m_big_set_radios) {
    operations->removeWidget(radio);
  }
  operations->removeWidget(m_big_set_start);
  int i = 0;
  for (QRadioButton* radio : m_big_set_radios) {
    if (compact) {
      operations->addWidget(radio, i / 3, i % 3);
    } else {
      operations->addWidget(radio, 0, i);
    }
    ++i;
  }
  if (compact) {
    // With five radios, compact mode fills row 0 and the first two cells of row 1, which leaves
    // cell (1, 2) for the button. The wide mode puts them in row 0, with the button at column 5.
    operations->addWidget(m_big_set_start, 1, 2);
    for (int c = 0; c < 6; ++c) {
      operations->setColumnStretch(c, c < 3 ? 1 : 0);
    }
  } else {
    operations->addWidget(m_big_set_start, 0, 5);
    for (int c = 0; c < 6; ++c) {
      operations->setColumnStretch(c, c == 5 ? 1 : 0);
    }
  }
  m_compact_big_set = compact;
}
