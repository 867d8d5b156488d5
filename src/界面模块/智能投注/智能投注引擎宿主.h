#pragma once

#include "common/后台任务.h"
#include "数据模块/betting_engine.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QThread;

// The page's betting engine on a thread of its own, so that polls, judging
// and regeneration never hold up the window. The page calls it only through
// queued calls. What the engine reports comes back in bursts: the reports of
// one call on the engine's thread (a poll's judgements and the bets after it)
// cross as one event, before any answer that call posts, and the host gives
// them out one by one, in order, as its signals.
// The host keeps on the GUI thread what the page may ask at any time: whether
// a run goes, the latest metrics, and which records belong to the current
// session.
class SmartBettingEngineHost : public QObject {
  Q_OBJECT

 public:
  using BetRecord = betting_engine_records::BetRecord;
  using EngineMetrics = betting_engine_records::EngineMetrics;
  // The engine's reports, one kind each.
  struct 投注报告 {
    BetRecord record;
  };
  struct 开奖报告 {
    BetRecord record;
  };
  struct 修正报告 {
    BetRecord record;
    QString message;
  };
  struct 周期重算报告 {
    QString scheme_id;
    QString reason;
  };
  struct 暂停报告 {
    QString scheme_id;
    QString reason;
  };
  struct 指标报告 {
    EngineMetrics metrics;
  };
  struct 回头策略报告 {
    betting_return_rules::RuntimeView runtime;
  };
  struct 停止报告 {
    QString reason;
  };
  using 引擎报告 = std::variant<投注报告, 开奖报告, 修正报告, 周期重算报告, 暂停报告, 指标报告,
                                回头策略报告, 停止报告>;
  class 报告收集;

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
    在引擎线程执行([target, host = QPointer<SmartBettingEngineHost>(this), reports = m_reports,
                    read = std::move(read), done = std::move(done)](BettingEngine& e) {
      auto result = read(e);
      // What the read caused is reported before its answer, also when a
      // handler of an earlier report holds a nested event loop open.
      交出报告(*reports);
      target([host, done, result = std::move(result)]() mutable {
        if (host != nullptr) host->给出报告();
        done(std::move(result));
      });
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
  static void 交出报告(报告收集& reports);
  // A burst on the GUI thread: its records' texts (the bulk of it) copied
  // into memory of this thread, the engine's own handed back to be released
  // there.
  void 收到报告(std::shared_ptr<std::vector<引擎报告>> burst);
  // Gives out the reports not given out yet, in order.
  void 给出报告();
  void 发出(引擎报告& report);

  QThread* m_thread = nullptr;
  BettingEngine* m_engine = nullptr;
  bool m_running = false;
  bool m_disposed = false;
  EngineMetrics m_metrics;
  // A lookup per record the engine reports: hashed, not ordered.
  QSet<QString> m_session_records;
  // The collector is used on the engine's thread only.
  std::shared_ptr<报告收集> m_reports;
  // Reports not given out yet, oldest first (a handler's nested event loop
  // gives out the next ones, in order, before any answer of the engine).
  std::deque<引擎报告> m_incoming;
};
using 智能投注引擎宿主 = SmartBettingEngineHost;
