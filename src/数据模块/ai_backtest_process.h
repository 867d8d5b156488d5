#pragma once

#include "数据模块/VelquaAI推荐模型.h"
#include "数据模块/ai_backtest_snapshot_worker.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

// The history back-test of a large group in a child process: the switches,
// the resident pool and the one-shot runner. Every failure reaches the
// caller as one of the two exceptions; the caller falls back to its thread.

class AIBacktestProcessError : public std::runtime_error {
 public:
  explicit AIBacktestProcessError(const QString& message)
      : std::runtime_error(message.toStdString()), m_message(message) {}
  const QString& 消息() const { return m_message; }

 private:
  QString m_message;
};

class AIBacktestProcessCancelled : public std::runtime_error {
 public:
  explicit AIBacktestProcessCancelled(const QString& message)
      : std::runtime_error(message.toStdString()), m_message(message) {}
  const QString& 消息() const { return m_message; }

 private:
  QString m_message;
};

struct AIBacktestProcessRunResult {
  VelquaAI历史回测结果 result;
  double elapsed_seconds = 0.0;  // the child's own working time
  long long process_id = 0;
  QString execution_mode;  // "常驻进程" or "独立进程"
  nlohmann::ordered_json cache_summary = nlohmann::ordered_json::object();
};

// Switches, read from the environment at each call.
bool is_ai_backtest_process_disabled();
bool is_ai_backtest_process_enabled();
bool is_ai_backtest_snapshot_process_pool_disabled();
bool should_use_ai_backtest_process_by_default(const QString& qt_platform = {});

// True when the caller's work was superseded.
using 回测取消检查 = std::function<bool()>;

// One resident child started afresh from `program` and kept warm. Thread-safe:
// each operation holds the pool lock for its whole length, so callers are
// served one after another. The QProcess lives on a thread of the pool's own.
class AIBacktestSnapshotProcessPool {
 public:
  // `program` empty: this executable.
  explicit AIBacktestSnapshotProcessPool(QString program = {});
  ~AIBacktestSnapshotProcessPool();
  AIBacktestSnapshotProcessPool(const AIBacktestSnapshotProcessPool&) = delete;
  AIBacktestSnapshotProcessPool& operator=(const AIBacktestSnapshotProcessPool&) = delete;

  AIBacktestProcessRunResult run(const AIBacktestSnapshotProcessRequest& request,
                                 double timeout_seconds = 20.0, const 回测取消检查& cancel = {},
                                 double poll_interval_seconds = 0.05);
  bool prewarm(bool wait = false, double timeout_seconds = 5.0);
  nlohmann::ordered_json health_check(double timeout_seconds = 3.0);
  void shutdown(bool hard = false);
  // The live child's process id, 0 when none.
  long long process_id();

 private:
  struct 状态;
  std::recursive_mutex m_mutex;
  std::unique_ptr<状态> m_state;
};

// The child program of the process-wide pool and of one-shot runs; empty
// restores this executable. Set before the first use (tests).
void 设置回测子进程程序(const QString& program);

AIBacktestProcessRunResult run_ai_history_backtest_snapshot_in_process(
    const AIBacktestSnapshotProcessRequest& request, double timeout_seconds = 20.0,
    const 回测取消检查& cancel = {}, double poll_interval_seconds = 0.05,
    bool force_enabled = false);

// What the trend page calls shortly after it is built, off the GUI thread.
bool prewarm_ai_backtest_snapshot_process_pool(bool wait = false, double timeout_seconds = 5.0,
                                               bool force_enabled = false);
void shutdown_ai_backtest_snapshot_process_pool();
nlohmann::ordered_json check_ai_backtest_snapshot_process_pool_health(double timeout_seconds = 3.0,
                                                                      bool force_enabled = false);
