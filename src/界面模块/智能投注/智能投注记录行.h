#pragma once

#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_platforms/ledger_record.h"
#include "界面模块/智能投注/智能投注执行叠加.h"
#include "界面模块/智能投注/智能投注记录列.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

class QTableWidget;
class QTableWidgetItem;

// The rows of the bet record table: the engine's texts of a record with the
// newest real ledger record of its bet laid over them, the content cell
// with its "..." button, the colours of its status, and the platform's
// facts written into a row in place. The 序号 cell keeps the engine's full
// record id, by which a row is found.
class SmartBettingRecordRows {
 public:
  using Texts = QStringList;
  // The item role holding the engine's full record id in the 序号 cell.
  static constexpr int RECORD_ID_ROLE = Qt::UserRole + 1;

  explicit SmartBettingRecordRows(QTableWidget* table);
  // What a click on a row's "..." asks for (with the full record id).
  void set_content_handler(std::function<void(const QString& record_id)> handler) {
    m_on_content = std::move(handler);
  }

  // The first column with that header; -1 when none.
  int column(const QString& header) const;
  Texts row_texts(const betting_engine_records::BetRecord& record) const;
  // Writes the row; a cell that already shows the same text, data and look
  // is left as it is, so that a record written again costs the view nothing.
  void set_row(int row, const Texts& texts, const QString& record_id);
  // Restyles the cells in place (after the platform's facts changed some).
  void style_row(int row, const Texts& texts);
  // Stored data first, else the text; empty for a missing cell.
  Texts current_texts(int row) const;
  QString cell_text(int row, const QString& header) const;
  int find_row(const QString& record_id) const;
  // Every row's record id → its row, from one pass over the table.
  QHash<QString, int> row_index() const;

  // A real ledger record, for the rows written from now on.
  void remember(const BettingExecutionLedgerRecord& record);
  // The first row from the top that belongs to the ledger record; -1 when none.
  int find_row(const BettingExecutionLedgerRecord& record) const;
  // Count, multiple, amount, status label, remark and terminal status in place.
  void apply_ledger(int row, const BettingExecutionLedgerRecord& record);

 private:
  bool row_matches(int row, const BettingExecutionLedgerRecord& record) const;
  void set_cell(int row, const QString& header, const QString& text, const QString& tooltip = {});
  // The columns a row's look depends on, found once (the headers never change).
  struct LookColumns {
    int content = -1;
    int status = -1;
    int scheme = -1;
    int profit = -1;
    int scheme_profit = -1;
  };
  const LookColumns& look_columns() const;
  // A cell's item with its text, data and colours (the row's, found once
  // per row), made before it joins the table so that it reaches the view as
  // one change.
  QTableWidgetItem* make_item(int column, const Texts& texts, const QString& record_id,
                              const smart_betting_record_columns::RowColors& colors) const;
  void set_content_widget(int row, int column, const QString& display, const QString& record_id,
                          const QString& status);
  void style_content_widget(QWidget* cell, const QString& status) const;

  QTableWidget* m_table;
  // Header text → column, filled on first use (the headers never change).
  mutable QHash<QString, int> m_columns;
  mutable std::optional<LookColumns> m_look_columns;
  // The newest real ledger record by full and by summary key.
  std::map<smart_betting_execution_overlay::MatchKey, BettingExecutionLedgerRecord> m_ledger;
  std::function<void(const QString&)> m_on_content;
};
using 智能投注记录行 = SmartBettingRecordRows;
