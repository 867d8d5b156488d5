#pragma once

#include "数据模块/betting_platforms/ledger_record.h"
#include "界面模块/智能投注/智能投注执行叠加.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The texts of a bet record's order detail: the row's context (header ->
// cell text, then the ledger's view of the order), the detail text, the
// shared ledger words and the reasons a read-only refresh or a cancel is
// refused. No widget and no page state.

// A row's texts by key, in the order they were added. It holds no account data.
class SmartBettingRowContext {
 public:
  QString value(const QString& key) const;
  bool has(const QString& key) const;
  void set(const QString& key, const QString& value);
  void remove(const QString& key);
  const std::vector<std::pair<QString, QString>>& entries() const { return m_entries; }
  bool empty() const { return m_entries.empty(); }
  bool operator==(const SmartBettingRowContext&) const = default;

 private:
  std::vector<std::pair<QString, QString>> m_entries;
};

// The ledger's words are the row overlay's, so that the row and its detail
// never say two things.
using smart_betting_execution_overlay::compact_detail_messages;
using smart_betting_execution_overlay::ledger_status_text;
QString ledger_precheck_text(const BettingExecutionLedgerRecord& record);
QString ledger_manual_review_summary(const BettingExecutionLedgerRecord& record);
// (the remark without its progress notes, the notes in order)
std::pair<QString, QStringList> split_betting_progress_notes(const QString& remark);

// Writes the ledger's fields into the context (optional keys with an empty
// value are removed), and the refresh message as 最近状态刷新 when given.
void apply_execution_record_to_context(SmartBettingRowContext& context,
                                       const BettingExecutionLedgerRecord& record,
                                       const QString& refresh_message = {});
QString format_bet_record_detail_text(const SmartBettingRowContext& context);

// What the refresh and cancel checks need of the login.
struct SmartBettingOrderLoginView {
  bool logged_in = false;
  QString platform_id;
  std::function<bool(const QString& platform_id)> has_adapter;
};

// Empty when a read-only refresh of the order may run: the record's own rule
// is the execution service's (order_actions.h), the login is the page's.
QString order_refresh_block_reason(const std::optional<BettingExecutionLedgerRecord>& record,
                                   const SmartBettingOrderLoginView& login);
// Empty when a user cancel may go on (the product switch is off): the
// service's rule, then what only the page knows (the row's draw state, the login).
QString order_cancel_block_reason(const SmartBettingRowContext& context,
                                  const std::optional<BettingExecutionLedgerRecord>& record,
                                  const SmartBettingOrderLoginView& login);
