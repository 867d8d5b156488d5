#include "界面模块/实用工具/condition_row_pacer.h"

#include "界面模块/通用组件/下一轮执行.h"

ConditionChipRow* ConditionRowPacer::make_row(const QString& title, const QStringList& values,
                                              int columns, bool folded, QWidget* parent) {
  auto* row = new ConditionChipRow(title, values, columns, folded, parent, ChipRowContents::later);
  m_pending.emplace_back(row);
  schedule_step();
  return row;
}

void ConditionRowPacer::schedule_step() {
  if (m_step_scheduled) {
    return;
  }
  m_step_scheduled = true;
  // A zero timer: the loop paints and takes input between two steps, where
  // posted calls would run back to back.
  下一轮执行(this, [this] {
    m_step_scheduled = false;
    step();
  });
}

void ConditionRowPacer::step() {
  // A handful of rows is a few milliseconds even on a busy machine.
  constexpr std::size_t kRowsPerTurn = 4;
  std::size_t built = 0;
  while (m_next < m_pending.size() && built < kRowsPerTurn) {
    if (ConditionChipRow* row = m_pending[m_next++]) {
      row->build_contents();
      ++built;
    }
  }
  if (m_next < m_pending.size()) {
    schedule_step();
  } else {
    forget();
  }
}

void ConditionRowPacer::finish() {
  for (; m_next < m_pending.size(); ++m_next) {
    if (ConditionChipRow* row = m_pending[m_next]) {
      row->build_contents();
    }
  }
  forget();
}

void ConditionRowPacer::forget() {
  m_pending.clear();
  m_next = 0;
}
