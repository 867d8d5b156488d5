#include "界面模块/智能投注/智能投注引擎宿主.h"

#include "common/decimal.h"

#include <QPointer>
#include <QThread>

#include <atomic>
#include <type_traits>
#include <utility>
#include <vector>

namespace 智能投注引擎宿主_文件 {

std::atomic<int> g_live_threads{0};

// A text, then a record's texts, made to share nothing with the engine's:
// what the page keeps of a record is freed on the GUI thread, and freeing
// there what the engine's thread allocated waits on that thread's allocator
// lock.
void 本线程文本(QString& text) {
  if (!text.isEmpty()) text = QString(text.constData(), text.size());
}

void 本线程成员(QString& text) { 本线程文本(text); }

// Any other member's copy must already be its own.
template <typename T>
void 本线程成员(T&) {
  static_assert(std::is_trivially_copyable_v<T> || std::is_same_v<T, Decimal> ||
                    std::is_same_v<T, std::vector<int>>,
                "a copy of this record member may share data with the engine's: make it its own");
}

// The record's members by position: a member added to BetRecord stops this
// from compiling until it is named here, and each is made its own by its type.
void 本线程副本(betting_engine_records::BetRecord& copy) {
  auto& [m00, m01, m02, m03, m04, m05, m06, m07, m08, m09, m10, m11, m12, m13, m14, m15, m16, m17,
         m18, m19, m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33] = copy;
  const auto own = [](auto&... members) { (本线程成员(members), ...); };
  own(m00, m01, m02, m03, m04, m05, m06, m07, m08, m09, m10, m11, m12, m13, m14, m15, m16, m17, m18,
      m19, m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33);
}

}  // namespace 智能投注引擎宿主_文件

// The engine's reports of the current call on its thread, handed over as one
// event once the call is done.
class SmartBettingEngineHost::报告收集 {
 public:
  报告收集(QObject* engine, SmartBettingEngineHost* host)
      : m_engine(engine), m_host(host), m_target(host) {}

  void 加(引擎报告 report) {
    if (QThread::currentThread() != m_engine->thread()) {
      // Engine code run elsewhere (a test's virtual clock fires the engine's
      // timers on its own thread): a burst of one, the engine's burst untouched.
      m_target([host = m_host,
                burst = std::make_shared<std::vector<引擎报告>>(1, std::move(report))]() mutable {
        host->收到报告(std::move(burst));
      });
      return;
    }
    if (m_burst == nullptr) {
      m_burst = std::make_shared<std::vector<引擎报告>>();
      // Reports from the engine's own timers leave once their turn is over.
      QMetaObject::invokeMethod(
          m_engine, [this] { 交出(); }, Qt::QueuedConnection);
    }
    m_burst->push_back(std::move(report));
  }

  void 交出() {
    if (m_burst == nullptr) return;
    m_target([host = m_host, burst = std::move(m_burst)]() mutable {
      host->收到报告(std::move(burst));
    });
    m_burst = nullptr;
  }

 private:
  QObject* m_engine;
  SmartBettingEngineHost* m_host;
  后台任务::投递目标 m_target;
  std::shared_ptr<std::vector<引擎报告>> m_burst;
};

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

  // Gathered on the engine's thread, in the order the engine reports; the
  // collector goes with the engine (its connections hold it).
  auto reports = std::make_shared<报告收集>(m_engine, this);
  m_reports = reports;
  const auto gather = [reports](auto make) {
    return [reports, make](const auto&... args) { reports->加(make(args...)); };
  };
  const auto direct = Qt::DirectConnection;
  connect(m_engine, &BettingEngine::bet_placed, m_engine,
          gather([](const BetRecord& r) { return 引擎报告(投注报告{r}); }), direct);
  connect(m_engine, &BettingEngine::draw_judged, m_engine,
          gather([](const BetRecord& r) { return 引擎报告(开奖报告{r}); }), direct);
  connect(m_engine, &BettingEngine::record_updated, m_engine,
          gather([](const BetRecord& r, const QString& message) {
            return 引擎报告(修正报告{r, message});
          }),
          direct);
  connect(m_engine, &BettingEngine::scheme_cycle_reset, m_engine,
          gather([](const QString& id, const QString& reason) {
            return 引擎报告(周期重算报告{id, reason});
          }),
          direct);
  connect(m_engine, &BettingEngine::scheme_paused, m_engine,
          gather([](const QString& id, const QString& reason) {
            return 引擎报告(暂停报告{id, reason});
          }),
          direct);
  connect(m_engine, &BettingEngine::metrics_updated, m_engine,
          gather([](const EngineMetrics& m) { return 引擎报告(指标报告{m}); }), direct);
  connect(m_engine, &BettingEngine::return_strategy_updated, m_engine,
          gather([](const betting_return_rules::RuntimeView& runtime) {
            return 引擎报告(回头策略报告{runtime});
          }),
          direct);
  connect(m_engine, &BettingEngine::engine_stopped, m_engine,
          gather([](const QString& reason) { return 引擎报告(停止报告{reason}); }), direct);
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
      engine,
      [engine, reports = m_reports, call = std::move(call)] {
        call(*engine);
        reports->交出();
      },
      Qt::QueuedConnection);
}

void SmartBettingEngineHost::交出报告(报告收集& reports) { reports.交出(); }

void SmartBettingEngineHost::收到报告(std::shared_ptr<std::vector<引擎报告>> burst) {
  using namespace 智能投注引擎宿主_文件;
  for (const 引擎报告& report : *burst) {
    m_incoming.push_back(std::visit(
        [](const auto& r) -> 引擎报告 {
          auto copy = r;
          if constexpr (requires { copy.record; }) 本线程副本(copy.record);
          return copy;
        },
        report));
  }
  // Released where it was allocated.
  在引擎线程执行([burst = std::move(burst)](BettingEngine&) mutable { burst.reset(); });
  给出报告();
}

void SmartBettingEngineHost::给出报告() {
  QPointer<SmartBettingEngineHost> self(this);
  while (self != nullptr && !m_incoming.empty()) {
    引擎报告 report = std::move(m_incoming.front());
    m_incoming.pop_front();
    发出(report);
  }
}

void SmartBettingEngineHost::发出(引擎报告& report) {
  std::visit(
      [this](auto& r) {
        using R = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<R, 投注报告>) {
          m_session_records.insert(r.record.record_id);
          Q_EMIT bet_placed(r.record);
        } else if constexpr (std::is_same_v<R, 开奖报告>) {
          Q_EMIT draw_judged(r.record);
        } else if constexpr (std::is_same_v<R, 修正报告>) {
          Q_EMIT record_updated(r.record, r.message);
        } else if constexpr (std::is_same_v<R, 周期重算报告>) {
          Q_EMIT scheme_cycle_reset(r.scheme_id, r.reason);
        } else if constexpr (std::is_same_v<R, 暂停报告>) {
          Q_EMIT scheme_paused(r.scheme_id, r.reason);
        } else if constexpr (std::is_same_v<R, 指标报告>) {
          m_metrics = r.metrics;
          Q_EMIT metrics_updated(r.metrics);
        } else if constexpr (std::is_same_v<R, 回头策略报告>) {
          Q_EMIT return_strategy_updated(r.runtime);
        } else {
          m_running = false;
          Q_EMIT engine_stopped(r.reason);
        }
      },
      report);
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
