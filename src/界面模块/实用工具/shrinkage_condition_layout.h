#pragma once

#include <QFrame>
#include <QGridLayout>
#include <QPointer>
#include <QScrollArea>

#include <array>
#include <vector>

class QPushButton;
class QRadioButton;

// The two grids of the condition tabs that follow the width left to the
// conditions: the basic tab's two columns (one below 880 px) and the
// big-set editors with their operations (stacked below 620 px).
class ShrinkageConditionLayout {
 public:
  // Forgets the grids of the previous tabs.
  void forget();
  void set_basic_columns(QScrollArea* scroll, QGridLayout* grid, QFrame* left, QFrame* right);
  void set_big_set(QGridLayout* grid, QGridLayout* operations, std::array<QFrame*, 2> panels,
                   std::vector<QRadioButton*> radios, QPushButton* start);

  // Both grids for a width; idempotent.
  void apply(int width);
  void update_big_set(int width);

  bool basic_columns_compact() const { return m_compact_basic_columns; }
  bool big_set_compact() const { return m_compact_big_set; }
  QScrollArea* basic_scroll() const { return m_basic_scroll; }
  QFrame* basic_left_panel() const { return m_basic_left_panel; }
  QFrame* basic_right_panel() const { return m_basic_right_panel; }

 private:
  QPointer<QScrollArea> m_basic_scroll;
  QPointer<QGridLayout> m_basic_columns_grid;
  QPointer<QFrame> m_basic_left_panel;
  QPointer<QFrame> m_basic_right_panel;
  bool m_compact_basic_columns = false;
  QPointer<QGridLayout> m_big_set_grid;
  QPointer<QGridLayout> m_big_set_operation_grid;
  std::array<QPointer<QFrame>, 2> m_big_set_panels;
  std::vector<QPointer<QRadioButton>> m_big_set_radios;
  QPointer<QPushButton> m_big_set_start;
  bool m_compact_big_set = false;
};
