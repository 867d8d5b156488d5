/*
 * Merges page changes into one pending batch and hands it to the sink in a single call. Each mark
 * method updates m_updates and then goes through after_mark, which schedules a flush if the page
 * is in front and none is scheduled yet. While the page is behind, marks only pile up; a later
 * mark or 安排写回 call in front, or a forced 写回, gets them out.
 */
#include "界面模块/智能投注/智能投注延后刷新.h"

#include "common/延后执行.h"

#include <QPointer>

bool SmartBettingDeferredUpdates::empty() const {
  return !record_table_dirty && !scheme_list_dirty && scheme_ids.empty() && !metrics &&
         status.isEmpty() && warning.isEmpty() && !return_runtime;
}

SmartBettingDeferredStore::SmartBettingDeferredStore(QObject* context,
                                                     SmartBettingDeferredSink& sink)
    : m_context(context), m_sink(sink) {}

void SmartBettingDeferredStore::标记记录(const betting_engine_records::BetRecord& record) {
  m_updates.record_table_dirty = true;
  if (!record.scheme_id.isEmpty()) m_updates.scheme_ids.insert(record.scheme_id);
  after_mark();
}

void SmartBettingDeferredStore::标记记录表() {
  m_updates.record_table_dirty = true;
  after_mark();
}

void SmartBettingDeferredStore::标记方案列表() {
  m_updates.scheme_list_dirty = true;
  after_mark();
}

void SmartBettingDeferredStore::标记方案(const QString& scheme_id) {
  if (!scheme_id.isEmpty()) m_updates.scheme_ids.insert(scheme_id);
  after_mark();
}

void SmartBettingDeferredStore::标记指标(const betting_engine_records::EngineMetrics& metrics) {
  m_updates.metrics = metrics;
  after_mark();
}

void SmartBettingDeferredStore::标记状态(const QString& text) {
  m_updates.status = text;
  after_mark();
}

void SmartBettingDeferredStore::标记警告(const QString& text) {
  m_updates.warning = text;
  after_mark();
}

void SmartBettingDeferredStore::标记回头运行态(const betting_return_rules::RuntimeView& runtime) {
  m_updates.return_runtime = runtime;
  after_mark();
}

void SmartBettingDeferredStore::after_mark() { 安排写回(); }

void SmartBettingDeferredStore::安排写回(int delay_ms) {
  if (m_scheduled || !m_active) return;
  m_scheduled = true;
  时钟::延后执行(m_context, delay_ms, [this] { 写回(); });
}

void SmartBettingDeferredStore::写回(bool force) {
  m_scheduled = false;
  if (m_disposing || (!force && !m_active) || m_updates.empty()) return;
  // The batch leaves the store before the sink runs, so marks made during the flush start a new
  // one. The reset is needed because moving leaves the flags and the engaged optionals as they
  // were, and empty() would stay false.
  SmartBettingDeferredUpdates taken = std::move(m_updates);
  m_updates = {};
  m_sink.写回延后变化(taken);
}
