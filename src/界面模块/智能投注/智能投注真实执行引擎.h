#pragma once

#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_scheme.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class QObject;
class SmartBettingEngineHost;

// What real execution asks of the betting engine about the bets it placed.
// The engine's records are its own: they are named by record id and found
// on the engine's thread; nothing waits for the answer.
class SmartBettingRealEngine {
 public:
  virtual ~SmartBettingRealEngine() = default;
  virtual bool 运行中() const = 0;
  // The record now stands for this ledger execution.
  virtual void 绑定执行(const QString& record_id, const QString& execution_id,
                        const QString& platform_id, const QString& account_fingerprint) = 0;
  // Withdraws records nothing was sent for; `queue_again` bets their schemes
  // again on `issue`.
  virtual void 改投期号(const QStringList& record_ids, const QString& issue, const QString& reason,
                        bool queue_again, const std::set<QString>& proof_no_write) = 0;
  // New numbers from the latest draw, bet on `issue`.
  virtual void 重新出号(const QStringList& scheme_ids, const QString& issue) = 0;
  // The multiple each scheme would bet first (after the global correction),
  // handed to `done` on `context`'s thread.
  virtual void 读取首期倍数(QObject* context,
                            const std::vector<betting_scheme::BettingScheme>& schemes,
                            std::function<void(std::vector<std::int64_t>)> done) = 0;
  // Copies of the session's records, oldest first, for the record table.
  virtual void 读取记录副本(
      QObject* context,
      std::function<void(std::vector<betting_engine_records::BetRecord>)> done) = 0;
};
using 智能投注真实执行引擎 = SmartBettingRealEngine;

// The page's engine on its own thread.
class SmartBettingHostRealEngine final : public SmartBettingRealEngine {
 public:
  explicit SmartBettingHostRealEngine(SmartBettingEngineHost& host) : m_host(host) {}
  bool 运行中() const override;
  void 绑定执行(const QString& record_id, const QString& execution_id, const QString& platform_id,
                const QString& account_fingerprint) override;
  void 改投期号(const QStringList& record_ids, const QString& issue, const QString& reason,
                bool queue_again, const std::set<QString>& proof_no_write) override;
  void 重新出号(const QStringList& scheme_ids, const QString& issue) override;
  void 读取首期倍数(QObject* context, const std::vector<betting_scheme::BettingScheme>& schemes,
                    std::function<void(std::vector<std::int64_t>)> done) override;
  void 读取记录副本(
      QObject* context,
      std::function<void(std::vector<betting_engine_records::BetRecord>)> done) override;

 private:
  SmartBettingEngineHost& m_host;
};
