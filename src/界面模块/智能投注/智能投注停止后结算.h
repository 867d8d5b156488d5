#pragma once

#include "数据模块/betting_engine_records.h"

#include <QString>

#include <functional>
#include <memory>
#include <set>

class QObject;
class SmartBettingPageContext;

// The rows a stop left behind that the platform settled afterwards: each
// asks the engine to give its record the draw, is written again from
// that record (with the scheme's profit after it), and asks again when new
// draws arrive while the draw is not known yet.
class SmartBettingSettledAfterStop {
 public:
  using RowWriter = std::function<void(const betting_engine_records::BetRecord& record)>;

  // `context` owns this concern: no answer of the engine arrives after it.
  SmartBettingSettledAfterStop(SmartBettingPageContext& page, QObject* context, RowWriter write);

  // The row of `record_id` now shows "停止后已结算".
  void settled(const QString& record_id);
  // New draws reached the draw database.
  void retry();

 private:
  SmartBettingPageContext& m_page;
  QObject* m_context;
  RowWriter m_write;
  std::set<QString> m_completed;
  std::set<QString> m_awaiting;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
