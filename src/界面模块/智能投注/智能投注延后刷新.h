#pragma once

#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_return_rules.h"

#include <QObject>
#include <QString>

#include <optional>
#include <set>

// What the engine's events would have written to the page while its work tab
// was behind, merged: the record table and the scheme list as "rebuild once",
// the touched schemes, and only the latest metrics, status, warning and
// return runtime. Flushed once when the tab is in front again.
struct SmartBettingDeferredUpdates {
  bool record_table_dirty = false;
  bool scheme_list_dirty = false;
  std::set<QString> scheme_ids;  // sorted, as the flush walks them
  std::optional<betting_engine_records::EngineMetrics> metrics;
  QString status;
  QString warning;  // shown instead of the status
  std::optional<betting_return_rules::RuntimeView> return_runtime;

  bool empty() const;
};

// Where a flush writes.
class SmartBettingDeferredSink {
 public:
  virtual ~SmartBettingDeferredSink() = default;
  virtual void 写回延后变化(const SmartBettingDeferredUpdates& updates) = 0;
};

// The deferred store: marks collect while the tab is behind; a flush is
// scheduled (250 ms after a mark in front, 120 ms on coming to the front) on
// the injectable timer, or run at once by the show event.
class SmartBettingDeferredStore {
 public:
  static constexpr int 默认延迟毫秒 = 250;
  static constexpr int 前台延迟毫秒 = 120;

  // `context` bounds the scheduled flushes' lifetime.
  SmartBettingDeferredStore(QObject* context, SmartBettingDeferredSink& sink);

  // The page's state that decides: in front, disposing.
  void 设置前台(bool active) { m_active = active; }
  bool 在前台() const { return m_active; }
  void 设置释放中() { m_disposing = true; }

  void 标记记录(const betting_engine_records::BetRecord& record);
  void 标记记录表();
  void 标记方案列表();
  void 标记方案(const QString& scheme_id);
  void 标记指标(const betting_engine_records::EngineMetrics& metrics);
  void 标记状态(const QString& text);
  void 标记警告(const QString& text);
  void 标记回头运行态(const betting_return_rules::RuntimeView& runtime);

  bool 有待写回() const { return !m_updates.empty(); }
  bool 已安排() const { return m_scheduled; }
  const SmartBettingDeferredUpdates& 待写回() const { return m_updates; }

  // Nothing while one is scheduled or the tab is behind.
  void 安排写回(int delay_ms = 默认延迟毫秒);
  // Nothing while disposing, when neither forced nor in front, or when empty.
  void 写回(bool force = false);

 private:
  void after_mark();

  QObject* m_context;
  SmartBettingDeferredSink& m_sink;
  SmartBettingDeferredUpdates m_updates;
  bool m_scheduled = false;
  bool m_active = true;
  bool m_disposing = false;
};
using 智能投注延后刷新 = SmartBettingDeferredStore;
