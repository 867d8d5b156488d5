#pragma once

// The engine's run-loop tests share these: a draw source counting issues up
// from 1001, the engine's log as written, two schemes (hand-made and from a
// plan) and a fixture that runs the engine in virtual time.
#include "数据模块/betting_engine.h"

#include "common/后台任务.h"
#include "common/延后执行.h"
#include "support/test_runtime.h"
#include "开奖行工具.h"
#include "日志模块/日志工具.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>
#include <spdlog/details/os.h>
#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <mutex>
#include <set>

namespace betting_engine_run_fixture {

using betting_scheme::BettingScheme;
using betting_scheme::json;
using RecordPtr = BettingEngine::RecordPtr;
using BetRecord = BettingEngine::BetRecord;
using SchemePtr = BettingEngine::SchemePtr;
using betting_engine_records::DrawStatus;

// Issues 1001 … counting up; the newest draw first. Read from any thread.
struct DrawSource {
  BettingEngine::DrawRows rows;  // newest first
  int failures_left = 0;
  bool plain_failure = false;  // throw something that is no std::exception
  int reads = 0;
  std::vector<int> limits;  // of every read, in order
  // Runs once, inside the next read of a poll (60 rows), as a nested event loop would.
  std::function<void()> during_poll_read;
  std::set<Qt::HANDLE> reader_threads;
  mutable std::mutex lock;

  void add(const QString& digits) {
    std::lock_guard guard(lock);
    const int issue = rows.empty() ? 1001 : rows.front().期号.toInt() + 1;
    rows.insert(rows.begin(), 测试开奖行::行(QString::number(issue), digits));
  }
  QString latest() const {
    std::lock_guard guard(lock);
    return rows.empty() ? QString() : rows.front().期号;
  }
  BettingEngine::DrawProvider provider() {
    return [this](const QString&, int limit) {
      std::function<void()> hook;
      {
        std::lock_guard guard(lock);
        ++reads;
        limits.push_back(limit);
        reader_threads.insert(QThread::currentThreadId());
        if (failures_left > 0) {
          --failures_left;
          if (plain_failure) throw 42;
          throw std::runtime_error("draw store down token=abcdef123456");
        }
        if (limit == BettingEngine::POLL_DRAW_LIMIT) hook = std::exchange(during_poll_read, {});
      }
      if (hook) hook();
      std::lock_guard guard(lock);
      return BettingEngine::DrawRows(rows.begin(),
                                     rows.begin() + std::min<std::size_t>(rows.size(), limit));
    };
  }
};

// What the engine's logger writes while it lives, with the writing thread.
class EngineLog {
 public:
  struct Line {
    std::string text;
    std::size_t thread = 0;
    spdlog::level::level_enum level = spdlog::level::info;
  };
  EngineLog() : m_logger(获取日志器("betting_engine")), m_sink(std::make_shared<Sink>()) {
    m_logger->sinks().push_back(m_sink);
  }
  ~EngineLog() {
    auto& sinks = m_logger->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
  }
  std::vector<Line> lines(const std::string& part) const {
    std::vector<Line> found;
    for (const Line& line : m_sink->lines()) {
      if (line.text.find(part) != std::string::npos) found.push_back(line);
    }
    return found;
  }

 private:
  class Sink : public spdlog::sinks::base_sink<std::mutex> {
   public:
    std::vector<Line> lines() {
      std::lock_guard guard(mutex_);
      return m_lines;
    }

   protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
      m_lines.push_back({std::string(message.payload.data(), message.payload.size()),
                         message.thread_id, message.level});
    }
    void flush_() override {}

   private:
    std::vector<Line> m_lines;
  };
  日志器 m_logger;
  std::shared_ptr<Sink> m_sink;
};

inline SchemePtr hand_made(const QString& id, const QString& numbers = QStringLiteral("12 34")) {
  auto scheme = std::make_shared<BettingScheme>();
  scheme->scheme_id = id;
  scheme->scheme_name = QStringLiteral("手工") + id;
  scheme->enabled = true;
  scheme->template_id = QStringLiteral("直选大底");
  scheme->star_level = 2;
  scheme->position_index_list = {0, 1};
  scheme->recommended_numbers = numbers;
  scheme->execution_numbers = numbers;
  scheme->bet_count = 2;
  scheme->betting_method = QStringLiteral("固定金额");
  scheme->number_change_rule = QStringLiteral("中后换号");
  return scheme;
}

// A judged record of scheme "a" as a records file keeps it: 2 bet, a hit wins 5.
inline BetRecord judged_record(const QString& id, const QString& issue, bool hit) {
  BetRecord record;
  record.record_id = id;
  record.scheme_id = QStringLiteral("a");
  record.issue_number = issue;
  record.bet_amount = Decimal(2);
  record.draw_status = hit ? DrawStatus::中 : DrawStatus::挂;
  record.profit_loss = hit ? Decimal(5) : Decimal(-2);
  return record;
}

inline SchemePtr plan_scheme(const QString& id) {
  SchemePtr scheme = hand_made(id);
  scheme->scheme_name = QStringLiteral("计划") + id;
  scheme->source_plan_id = QStringLiteral("plan-") + id;
  scheme->output_count = 5;
  scheme->reference_period_count = 20;
  return scheme;
}

class EngineTest : public ::testing::Test {
 protected:
  ScopedEnv regen_delay{"VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", QStringLiteral("0")};
  时钟::测试定时器 timer;
  BettingEngine engine;
  DrawSource draws;
  // The copies the signals handed out; live() finds the engine's own record.
  std::vector<BetRecord> placed;
  std::vector<BetRecord> judged;
  std::vector<std::pair<QString, QString>> paused;
  std::vector<std::pair<QString, QString>> resets;
  QStringList stopped;

  void SetUp() override {
    QObject::connect(&engine, &BettingEngine::bet_placed,
                     [this](const BetRecord& r) { placed.push_back(r); });
    QObject::connect(&engine, &BettingEngine::draw_judged,
                     [this](const BetRecord& r) { judged.push_back(r); });
    QObject::connect(
        &engine, &BettingEngine::scheme_paused,
        [this](const QString& id, const QString& why) { paused.emplace_back(id, why); });
    QObject::connect(
        &engine, &BettingEngine::scheme_cycle_reset,
        [this](const QString& id, const QString& why) { resets.emplace_back(id, why); });
    QObject::connect(&engine, &BettingEngine::engine_stopped,
                     [this](const QString& why) { stopped << why; });
    for (const char* digits : {"12345", "67890", "13579", "24680", "11223", "99887", "50505",
                               "31415", "27182", "16180", "14142", "17320"}) {
      draws.add(QString::fromUtf8(digits));
    }
  }

  RecordPtr live(const BetRecord& copy) const {
    for (const RecordPtr& record : engine.get_bet_records()) {
      if (record->record_id == copy.record_id) return record;
    }
    ADD_FAILURE() << "no record " << copy.record_id.toStdString();
    return std::make_shared<BetRecord>();
  }

  // Runs due virtual-time work and background results until nothing is left to do now.
  void settle() {
    QElapsedTimer guard;
    guard.start();
    for (;;) {
      timer.推进(0);
      QCoreApplication::processEvents();
      if (后台任务::活动任务数() == 0) {
        QCoreApplication::processEvents();
        timer.推进(0);
        if (后台任务::活动任务数() == 0) break;
      }
      ASSERT_LT(guard.elapsed(), 30000) << "background work never ended";
    }
  }
  void advance(int ms) {
    timer.推进(ms);
    settle();
  }
  bool start(std::vector<SchemePtr> schemes, bool simulate = true) {
    const bool started = engine.start(schemes, QStringLiteral("test"), simulate, draws.provider());
    settle();
    return started;
  }
  // A draw for the newest pending issue, then one poll.
  void draw_and_poll(const QString& digits) {
    draws.add(digits);
    advance(BettingEngine::POLL_INTERVAL_MS);
  }
  // A draw whose first two digits are none of the records' labels (the
  // numbers a hand-made scheme bets are made afresh from the draws too).
  static QString miss_of(const std::vector<BetRecord>& records) {
    for (int pair = 0; pair < 100; ++pair) {
      const QString head = QStringLiteral("%1").arg(pair, 2, 10, QLatin1Char('0'));
      const bool taken = std::any_of(records.begin(), records.end(), [&](const BetRecord& r) {
        return r.decision_content.split(QLatin1Char(' ')).contains(head);
      });
      if (!taken) return head + QStringLiteral("999");
    }
    ADD_FAILURE() << "every pair is bet";
    return {};
  }
  // A draw that hits the record's first label.
  static QString hit_of(const BetRecord& record) {
    return record.decision_content.split(QLatin1Char(' ')).front() + QStringLiteral("999");
  }
};

}  // namespace betting_engine_run_fixture
