#include "界面模块/智能投注/智能投注引擎宿主.h"

#include <QThread>

#include <atomic>
#include <utility>

namespace 智能投注引擎宿主_文件 {

std::atomic<int> g_live_threads{0};

}  // namespace 智能投注引擎宿主_文件

SmartBettingEngineHost::SmartBettingEngineHost(
    const betting_engine_persistence::PersistenceOptions& persistence, QObject* parent)
    : QObject(parent) {
  using namespace 智能投注引擎宿主_文件;
  m_thread = new QThread();
  m_thread->setObjectName(QStringLiteral("smart-betting-engine"));
  ++g_live_threads;
  // The thread object outlives the host: it goes once the thread has ended.
  QObject::connect(
      m_thread, &QThread::finished, m_thread, [] { --g_live_threads; }, Qt::DirectConnection);
  QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
  m_engine = new BettingEngine(persistence);
  m_engine->moveToThread(m_thread);

  // Queued by thread affinity: every signal reaches the host on its thread,
  // as a copy, and none after the host is gone.
  connect(m_engine, &BettingEngine::bet_placed, this, [this](const BetRecord& record) {
    m_session_records.insert(record.record_id);
    Q_EMIT bet_placed(record);
  });
  connect(m_engine, &BettingEngine::draw_judged, this, &SmartBettingEngineHost::draw_judged);
  connect(m_engine, &BettingEngine::record_updated, this, &SmartBettingEngineHost::record_updated);
  connect(m_engine, &BettingEngine::scheme_cycle_reset, this,
          &SmartBettingEngineHost::scheme_cycle_reset);
  connect(m_engine, &BettingEngine::scheme_paused, this, &SmartBettingEngineHost::scheme_paused);
  connect(m_engine, &BettingEngine::metrics_updated, this, [this](const EngineMetrics& metrics) {
    m_metrics = metrics;
    Q_EMIT metrics_updated(metrics);
  });
  connect(m_engine, &BettingEngine::return_strategy_updated, this,
          &SmartBettingEngineHost::return_strategy_updated);
  connect(m_engine, &BettingEngine::engine_stopped, this, [this](const QString& reason) {
    m_running = false;
    Q_EMIT engine_stopped(reason);
  });
  m_thread->start();
}

SmartBettingEngineHost::~SmartBettingEngineHost() { 释放(); }

int SmartBettingEngineHost::活动线程数() { return 智能投注引擎宿主_文件::g_live_threads.load(); }

bool SmartBettingEngineHost::属于当前会话(const BetRecord& record) const {
  return m_session_records.contains(record.record_id);
}

void SmartBettingEngineHost::在引擎线程执行(std::function<void(BettingEngine&)> call) {
  if (m_disposed || m_engine == nullptr) return;
  BettingEngine* engine = m_engine;
  QMetaObject::invokeMethod(
      engine, [engine, call = std::move(call)] { call(*engine); }, Qt::QueuedConnection);
}

void SmartBettingEngineHost::读取记录副本(QObject* context,
                                          std::function<void(std::vector<BetRecord>)> done) {
  读取<std::vector<BetRecord>>(
      context,
      [](BettingEngine& engine) {
        std::vector<BetRecord> copies;
        for (const BettingEngine::RecordPtr& record : engine.get_bet_records()) {
          if (record) copies.push_back(*record);
        }
        return copies;
      },
      std::move(done));
}

void SmartBettingEngineHost::启动(QObject* context, std::function<bool(BettingEngine&)> start,
                                  std::function<void(bool)> done) {
  QPointer<SmartBettingEngineHost> self(this);
  // Whether it still runs is read there too: a run can stop while placing
  // its first bets, and that stop is reported before this answer.
  读取<std::pair<bool, bool>>(
      context,
      [start = std::move(start)](BettingEngine& engine) {
        const bool started = start(engine);
        return std::make_pair(started, started && engine.is_running());
      },
      [self, done = std::move(done)](std::pair<bool, bool> answer) {
        if (self != nullptr && answer.second) self->m_running = true;
        if (done) done(answer.first);
      });
}

void SmartBettingEngineHost::停止(const QString& reason) {
  在引擎线程执行([reason](BettingEngine& engine) {
    if (engine.is_running()) engine.stop(reason);
  });
}

void SmartBettingEngineHost::释放() {
  if (m_disposed) return;
  在引擎线程执行([](BettingEngine& engine) {
    if (engine.is_running()) engine.stop(QStringLiteral("用户退出软件"));
    // The records stay on disk: only the user's confirmed clearing removes them.
    engine.save_records();
    QThread* thread = engine.thread();
    delete &engine;
    thread->quit();
  });
  m_disposed = true;
  m_engine = nullptr;
  m_thread = nullptr;
}
