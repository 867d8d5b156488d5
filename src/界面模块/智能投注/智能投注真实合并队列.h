#pragma once

#include "数据模块/betting_engine_records.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

// Real bets of several schemes for one issue wait here to go out as one
// order: once every scheme of the run is in, at once; else 1200 ms after
// the last bet, and 2600 ms after the first at most. Bets are grouped by
// (platform, line, wallet, pricing, lottery, issue).
class SmartBettingRealMergeQueue {
 public:
  using BetRecord = betting_engine_records::BetRecord;
  using Key = std::tuple<QString, QString, QString, QString, QString, QString>;
  using Ready = std::function<void(std::vector<BetRecord>)>;

  static constexpr int 合并静默毫秒 = 1200;
  static constexpr int 合并最长毫秒 = 2600;

  // The delays run on `context`'s thread; `ready` gets each group that is due.
  SmartBettingRealMergeQueue(QObject* context, Ready ready);
  SmartBettingRealMergeQueue(const SmartBettingRealMergeQueue&) = delete;
  SmartBettingRealMergeQueue& operator=(const SmartBettingRealMergeQueue&) = delete;

  // Adds the bet to its group (a record already there is not added twice);
  // `run_schemes` are the schemes whose bets complete a group.
  void 加入(const Key& key, const BetRecord& record, const QStringList& run_schemes);
  // The run stopped: nothing that waits goes out, and no delay armed before fires.
  void 清空();
  bool 空() const { return m_pending.empty(); }

 private:
  void flush(const Key& key, quint64 generation, std::optional<quint64> version);

  QPointer<QObject> m_context;
  Ready m_ready;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  quint64 m_generation = 0;
  std::map<Key, std::vector<BetRecord>> m_pending;
  std::set<Key> m_max_wait_armed;
  std::map<Key, quint64> m_versions;
};
using 智能投注真实合并队列 = SmartBettingRealMergeQueue;
