/*
 * Collects bets per key and hands each group to the ready callback from a delayed flush, not from
 * the add itself. Every add bumps the key's version, so a later bet outdates the quiet timer
 * before it, while the longest-wait and complete-group timers carry no version and take whatever
 * is waiting. The generation covers clearing and the weak token covers destruction.
 */
#include "界面模块/智能投注/智能投注真实合并队列.h"

#include "common/延后执行.h"

#include <algorithm>

SmartBettingRealMergeQueue::SmartBettingRealMergeQueue(QObject* context, Ready ready)
    : m_context(context), m_ready(std::move(ready)) {}

void SmartBettingRealMergeQueue::加入(const Key& key, const BetRecord& record,
                                      const QStringList& run_schemes) {
  std::vector<BetRecord>& records = m_pending[key];
  const bool known = std::any_of(records.begin(), records.end(), [&](const BetRecord& r) {
    return r.record_id == record.record_id;
  });
  if (!known) records.push_back(record);
  // With bets at 0 ms and 1000 ms, the timer due at 1200 ms holds version 1, finds 2 and does
  // nothing; the one due at 2200 ms flushes.
  const quint64 version = ++m_versions[key];
  const quint64 generation = m_generation;
  if (m_context.isNull()) return;
  std::weak_ptr<bool> alive = m_alive;
  const auto later = [this, alive, key, generation](int delay, std::optional<quint64> version) {
    时钟::延后执行(m_context.data(), delay, [this, alive, key, generation, version] {
      if (alive.lock()) flush(key, generation, version);
    });
  };
  if (m_max_wait_armed.insert(key).second) later(合并最长毫秒, std::nullopt);
  std::set<QString> present;
  for (const BetRecord& r : records) present.insert(r.scheme_id.trimmed());
  bool complete = !run_schemes.isEmpty();
  for (const QString& id : run_schemes) complete = complete && present.count(id.trimmed());
  if (complete) {
    later(0, std::nullopt);
    return;
  }
  later(合并静默毫秒, version);
}

void SmartBettingRealMergeQueue::清空() {
  ++m_generation;
  m_pending.clear();
  m_max_wait_armed.clear();
  m_versions.clear();
}

void SmartBettingRealMergeQueue::flush(const Key& key, quint64 generation,
                                       std::optional<quint64> version) {
  if (generation != m_generation) return;
  const auto current = m_versions.find(key);
  if (version && (current == m_versions.end() || current->second != *version)) return;
  m_max_wait_armed.erase(key);
  m_versions.erase(key);
  auto found = m_pending.find(key);
  if (found == m_pending.end()) return;
  // Moved out and erased before the callback runs, so a callback that adds to the same key starts
  // a new group.
  std::vector<BetRecord> records = std::move(found->second);
  m_pending.erase(found);
  if (!records.empty() && m_ready) m_ready(std::move(records));
}
