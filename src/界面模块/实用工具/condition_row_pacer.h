#pragma once

#include "界面模块/实用工具/condition_widgets.h"

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <vector>

// Makes chip rows whose widgets come a few per turn of the event loop, in
// the order the rows were made: a tab of dozens of rows then never holds
// the GUI thread long, and each row keeps its state and height meanwhile.
class ConditionRowPacer : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // A row made inside `parent`, where it goes (moved there it would be
  // styled once more).
  ConditionChipRow* make_row(const QString& title, const QStringList& values, int columns,
                             bool folded, QWidget* parent);
  // Every waiting row's widgets, now.
  void finish();
  // Forgets the waiting rows (their tab goes away).
  void forget();
  bool has_pending() const { return !m_pending.empty(); }

 private:
  void schedule_step();
  void step();

  std::vector<QPointer<ConditionChipRow>> m_pending;
  std::size_t m_next = 0;
  bool m_step_scheduled = false;
};
