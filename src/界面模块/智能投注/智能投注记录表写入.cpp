#include "界面模块/智能投注/智能投注记录表写入.h"

#include "界面模块/智能投注/智能投注记录行.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QTableWidget>

#include <algorithm>
#include <iterator>
#include <utility>

SmartBettingRecordWriter::SmartBettingRecordWriter(QTableWidget* table,
                                                   SmartBettingRecordRows& rows)
    : m_table(table), m_rows(rows) {}

void SmartBettingRecordWriter::add(const betting_engine_records::BetRecord& record) {
  m_waiting.insert(record.record_id, m_writes.size());
  m_writes.push_back({true, record});
}

void SmartBettingRecordWriter::update(const betting_engine_records::BetRecord& record) {
  // A row not written yet takes the newer record at once.
  if (const auto waiting = m_waiting.constFind(record.record_id); waiting != m_waiting.cend()) {
    m_writes[*waiting].record = record;
    return;
  }
  m_waiting.insert(record.record_id, m_writes.size());
  m_writes.push_back({false, record});
}

void SmartBettingRecordWriter::drop() {
  m_writes.clear();
  m_next = 0;
  m_waiting.clear();
}

std::vector<SmartBettingRecordWriter::PendingWrite> SmartBettingRecordWriter::take(
    std::size_t at_most) {
  const std::size_t end = m_next + std::min(at_most, waiting());
  for (std::size_t at = m_next; at < end; ++at) {
    const auto waiting = m_waiting.constFind(m_writes[at].record.record_id);
    if (waiting != m_waiting.cend() && *waiting == at) m_waiting.erase(waiting);
  }
  std::vector<PendingWrite> taken(
      std::make_move_iterator(m_writes.begin() + static_cast<std::ptrdiff_t>(m_next)),
      std::make_move_iterator(m_writes.begin() + static_cast<std::ptrdiff_t>(end)));
  m_next = end;
  if (m_next == m_writes.size()) {
    drop();
  } else if (m_next * 2 >= m_writes.size()) {
    // The written half goes, once it is the larger one.
    m_writes.erase(m_writes.begin(), m_writes.begin() + static_cast<std::ptrdiff_t>(m_next));
    for (std::size_t& at : m_waiting) at -= m_next;
    m_next = 0;
  }
  return taken;
}

void SmartBettingRecordWriter::write(Placement placement, std::size_t at_most) {
  if (m_table == nullptr || idle()) return;
  // Out of the queue first: a row written may bring the next record.
  const std::vector<PendingWrite> writes = take(at_most);
  const QHash<QString, int> shown = m_rows.row_index();
  // New records in arrival order; one written twice keeps its newest copy.
  std::vector<const betting_engine_records::BetRecord*> added;
  QHash<QString, std::size_t> added_at;
  // Changed rows repaint only their own cells, through the model's signals.
  for (const PendingWrite& write : writes) {
    const QString& id = write.record.record_id;
    if (const auto row = shown.constFind(id); row != shown.cend()) {
      m_rows.set_row(*row, m_rows.row_texts(write.record), id);
    } else if (const auto at = added_at.constFind(id); at != added_at.cend()) {
      added[*at] = &write.record;
    } else if (write.added) {
      added_at.insert(id, added.size());
      added.push_back(&write.record);
    }
    // Otherwise trimmed away or cleared: nothing to write.
  }
  insert(std::move(added), placement);
  trim(placement);
}

void SmartBettingRecordWriter::insert(std::vector<const betting_engine_records::BetRecord*> records,
                                      Placement placement) {
  if (records.empty()) return;
  // Only the newest that the display limit keeps are written at all.
  if (placement.limit >= 0 && static_cast<std::int64_t>(records.size()) > placement.limit) {
    records.erase(records.begin(), records.end() - placement.limit);
  }
  const int count = static_cast<int>(records.size());
  if (count == 0) return;
  const int first = placement.latest_first ? 0 : m_table->rowCount();
  // One insertion: the view lays its rows out once. Updates stay on, so
  // only the viewport is repainted, not the header and the bars with it.
  m_table->model()->insertRows(first, count);
  for (int i = 0; i < count; ++i) {
    const betting_engine_records::BetRecord& record =
        *records[static_cast<std::size_t>(placement.latest_first ? count - 1 - i : i)];
    m_rows.set_row(first + i, m_rows.row_texts(record), record.record_id);
  }
}

void SmartBettingRecordWriter::trim(Placement placement) {
  if (m_table == nullptr || placement.limit < 0) return;
  const auto limit = static_cast<int>(placement.limit);
  const int excess = m_table->rowCount() - limit;
  if (excess > 0) m_table->model()->removeRows(placement.latest_first ? limit : 0, excess);
}

void SmartBettingRecordWriter::fill(std::vector<const betting_engine_records::BetRecord*> shown,
                                    Placement placement) {
  // The records waiting to be written are among these.
  drop();
  if (placement.limit >= 0 && static_cast<std::int64_t>(shown.size()) > placement.limit) {
    shown.erase(shown.begin(), shown.end() - placement.limit);
  }
  if (placement.latest_first) std::reverse(shown.begin(), shown.end());
  m_table->setRowCount(0);
  m_table->setRowCount(static_cast<int>(shown.size()));
  for (int row = 0; row < static_cast<int>(shown.size()); ++row) {
    m_rows.set_row(row, m_rows.row_texts(*shown[static_cast<std::size_t>(row)]),
                   shown[static_cast<std::size_t>(row)]->record_id);
  }
}
