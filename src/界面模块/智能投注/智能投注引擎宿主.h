#pragma once

#include "common/后台任务.h"
#include "数据模块/betting_engine.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QThread;

// The page's betting engine on a thread of its own, so that polls, judging
// and regeneration never hold up the window. The page calls it only through
// queued calls; its signals come back queued, carrying copies. The host keeps
// on the GUI thread what the page may ask at any time: whether a run goes,
// the latest metrics, and which records belong to the current session.
class SmartBettingEngineHost : public QObject {
  Q_OBJECT

 public:
  using BetRecord = betting_engine_records::BetRecord;
  using EngineMetrics = betting_engine_records::EngineMetrics;

  explicit SmartBettingEngineHost(const betting_engine_persistence::PersistenceOptions& persistence,
                                  QObject* parent = nullptr);
  // Disposes when the page did not.
  ~SmartBettingEngineHost() override;

  // What the engine said last (GUI thread).
  bool 运行中() const { return m_running; }
  const EngineMetrics& 最新指标() const { return m_metrics; }
  // A judgement of a record the current session never placed is a late one
  // of an earlier session.
  bool 属于当前会话(const BetRecord& record) const;

  // Runs `call` on the engine's thread; nothing after disposal.
  void 在引擎线程执行(std::function<void(BettingEngine&)> call);
  // Runs `read` there and hands its result to `done` on `context`'s thread,
  // unless the context is gone by then. The engine thread never posts to the
  // context itself: the page can be deleted between any check made there and
  // the post.
  template <typename Result>
  void 读取(QObject* context, std::function<Result(BettingEngine&)> read,
            std::function<void(Result)> done) {
    const 后台任务::投递目标 target(context);
    在引擎线程执行([target, read = std::move(read), done = std::move(done)](BettingEngine& e) {
      target([done, result = read(e)]() mutable { done(std::move(result)); });
    });
  }
  // Copies of the session's records, oldest first.
  void 读取记录副本(QObject* context, std::function<void(std::vector<BetRecord>)> done);
  // Starts a run there; `done` gets whether it started (and the host then
  // counts the engine as running).
  void 启动(QObject* context, std::function<bool(BettingEngine&)> start,
            std::function<void(bool)> done);
  // Stops a run (the engine reports engine_stopped); nothing when none goes.
  void 停止(const QString& reason);
  // Stops a run and writes the records (never clears them), then ends the
  // engine and its thread without waiting for them. Once only.
  void 释放();
  bool 已释放() const { return m_disposed; }

  // Engine threads not yet finished in this process (tests wait for 0).
  static int 活动线程数();

 Q_SIGNALS:
  void bet_placed(const betting_engine_records::BetRecord& record);
  void draw_judged(const betting_engine_records::BetRecord& record);
  void record_updated(const betting_engine_records::BetRecord& record, const QString& message);
  void scheme_cycle_reset(const QString& scheme_id, const QString& reason);
  void scheme_paused(const QString& scheme_id, const QString& reason);
  void metrics_updated(const betting_engine_records::EngineMetrics& metrics);
  void return_strategy_updated(const betting_return_rules::RuntimeView& runtime);
  void engine_stopped(const QString& reason);

 private:
  QThread* m_thread = nullptr;
  BettingEngine* m_engine = nullptr;
  bool m_running = false;
  bool m_disposed = false;
  EngineMetrics m_metrics;
  // A lookup per record the engine reports: hashed, not ordered.
  QSet<QString> m_session_records;
};
using 智能投注引擎宿主 = SmartBettingEngineHost;
