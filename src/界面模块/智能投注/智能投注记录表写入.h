#pragma once

#include "数据模块/betting_engine_records.h"

#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class QTableWidget;
class SmartBettingRecordRows;

// The bet record table's row writes: new and changed records wait here and
// are written in slices, the rows of a slice in one insertion, the oldest
// trimmed in one removal, and only the rows whose cells changed repainted.
// The table decides when a slice goes and where the newest rows stand.
class SmartBettingRecordWriter {
 public:
  // Where rows go and how many the table keeps (none: no limit).
  struct Placement {
    bool latest_first = true;
    std::int64_t limit = -1;
  };

  SmartBettingRecordWriter(QTableWidget* table, SmartBettingRecordRows& rows);

  // A record new to the table, and a record changed since it was written.
  void add(const betting_engine_records::BetRecord& record);
  void update(const betting_engine_records::BetRecord& record);
  bool idle() const { return waiting() == 0; }
  std::size_t waiting() const { return m_writes.size() - m_next; }
  // The waiting records are dropped (the table is filled anew or emptied).
  void drop();

  // Writes up to `at_most` waiting records, oldest first.
  void write(Placement placement, std::size_t at_most = SIZE_MAX);
  // The table emptied and filled with these records (oldest first), up to the limit.
  void fill(std::vector<const betting_engine_records::BetRecord*> shown, Placement placement);
  // The oldest shown rows beyond the limit, in one removal.
  void trim(Placement placement);

 private:
  struct PendingWrite {
    bool added = false;
    betting_engine_records::BetRecord record;
  };
  // New records (oldest first) as rows on the latest side, in one insertion.
  void insert(std::vector<const betting_engine_records::BetRecord*> records, Placement placement);

  // The next `at_most` waiting writes, taken out of the queue.
  std::vector<PendingWrite> take(std::size_t at_most);

  QTableWidget* m_table;
  SmartBettingRecordRows& m_rows;
  // Oldest first; those before m_next are written already. A draw brings
  // a write per scheme and a judgement per scheme: finding a waiting record
  // and taking a slice must not cost a pass over all the others.
  std::vector<PendingWrite> m_writes;
  std::size_t m_next = 0;
  // Record id → its newest waiting write.
  QHash<QString, std::size_t> m_waiting;
};
using 智能投注记录表写入 = SmartBettingRecordWriter;
