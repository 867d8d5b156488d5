/*
 * Runs history back-tests in child processes and exchanges framed JSON messages with them over
 * standard input and output. Snapshot requests go to one long-lived child behind a process-wide
 * pool, or to a child of their own when the pool is switched off; whole-data requests get a child
 * per request. Pool calls take the pool's mutex and hand their work to a single thread that owns
 * the QProcess, and exceptions travel back to the caller. Pool commands carry a task id, by which
 * late replies to earlier commands are recognised and dropped.
 */
#include "数据模块/ai_backtest_process.h"

#include "platform/child_process_guard.h"
#include "runtime_paths.h"
#include "数据模块/ai_backtest_child.h"
#include "数据模块/ai_backtest_process_codec.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <future>

using json = nlohmann::ordered_json;

namespace {

constexpr std::size_t kResultQueueLimit = 4;

// An unset variable reads as an empty text and so counts as false. Case and surrounding blanks do
// not matter: " On " is true, "2" is false.
bool 环境为真(const char* name) {
  const QString value = qEnvironmentVariable(name).trimmed().toLower();
  return value == QStringLiteral("1") || value == QStringLiteral("on") ||
         value == QStringLiteral("yes") || value == QStringLiteral("true");
}

QString 秒数文本(double seconds) { return QString::number(seconds, 'f', 1); }

// Every QProcess call of the pool happens on this one thread: QProcess may
// only be used from the thread it belongs to, and the pool is reached from
// the refresh worker, the prewarm thread and the GUI thread at exit.
class 进程线程 : public QThread {
 public:
  ~进程线程() override { 停止(); }

  // Runs `work` on this thread and blocks until it has finished, rethrowing what it threw. Because
  // the caller waits, `work` may capture the caller's locals by reference and write results into
  // them.
  void 执行(const std::function<void()>& work) {
    // Already on this thread: queueing the work and waiting for it would block forever.
    if (QThread::currentThread() == this) {
      work();
      return;
    }
    if (!isRunning()) start();
    std::promise<void> done;
    auto finished = done.get_future();
    {
      std::lock_guard lock(m_mutex);
      m_tasks.push_back([&] {
        // The exception goes into the promise because one that escaped from run() would end the
        // whole program.
        try {
          work();
          done.set_value();
        } catch (...) {
          done.set_exception(std::current_exception());
        }
      });
    }
    m_wake.notify_one();
    finished.get();
  }

  void 停止() {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_one();
    if (QThread::currentThread() != this) wait();
  }

 protected:
  void run() override {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
        // Reached with an empty queue only after a stop, so tasks queued before the stop are still
        // run and their callers are released.
        if (m_tasks.empty()) return;
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
      }
      // Runs outside the lock, so the queue can be filled while a long back-test is in progress.
      task();
    }
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_tasks;
  bool m_stop = false;
};

QString 程序或本程序(const QString& program) {
  return program.isEmpty() ? QString::fromStdString(platform::current_executable_path()) : program;
}

// The exit code means nothing after a crash, so -1 stands in for it.
QString 退出码文本(const QProcess& process) {
  return process.exitStatus() == QProcess::CrashExit ? QStringLiteral("-1")
                                                     : QString::number(process.exitCode());
}

// Asks the child to end, then forces it. Blocks for up to about two seconds: one for the polite
// request, which a child may ignore, and one after the kill.
void _terminate_process(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(1000)) {
    process.kill();
    process.waitForFinished(1000);
  }
}

// At most this many bytes of a child's error text reach the caller (and the
// log): a reply may be up to a whole frame long.
constexpr std::size_t kErrorTextLimit = 4096;

QString 截断文本(std::string text) {
  if (text.size() <= kErrorTextLimit) return QString::fromStdString(text);
  // text[cut] is the first byte to be dropped. If a three-byte character fills bytes 4094 to 4096,
  // the cut moves from 4096 back to its lead byte at 4094, and the whole character goes.
  std::size_t cut = kErrorTextLimit;
  // Never split a UTF-8 sequence: step back over continuation bytes.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return QString::fromStdString(text) + QStringLiteral("…");
}

// Builds the error text from a child's payload: message, then traceback on the next line, with the
// blank ends trimmed when one is absent. A payload that is no object is shown as its JSON text, so
// a missing one reads "null".
QString 错误文本(const json& payload) {
  const auto dump = [](const json& value) {
    // Invalid UTF-8 is replaced rather than thrown on, so reporting one error cannot raise
    // another.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
  };
  if (!payload.is_object()) return 截断文本(dump(payload)).trimmed();
  auto text = [&](const char* key) {
    const auto it = payload.find(key);
    if (it == payload.end() || it->is_null()) return QString();
    return 截断文本(it->is_string() ? it->get<std::string>() : dump(*it));
  };
  return (text("message") + QLatin1Char('\n') + text("traceback")).trimmed();
}

// An absent key or a value of another type gives an empty text, which matches no task id or
// status, so an odd reply is passed over or treated as a failure instead of throwing here.
QString 文本字段(const json& message, const char* key) {
  const auto it = message.find(key);
  return it != message.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                : QString();
}

double 实数字段(const json& message, const char* key) {
  const auto it = message.find(key);
  return it != message.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Turns a decoding failure into the error type callers of this module catch; `who` names the kind
// of child in the text.
VelquaAI历史回测结果 读出结果(const json& data, const QString& who) {
  try {
    return 回测传输::解码历史回测结果(data);
  } catch (const 回测传输格式错误& error) {
    throw AIBacktestProcessError(who + QStringLiteral("返回的回测结果无法识别：") +
                                 QString::fromUtf8(error.what()));
  }
}

// Reads what the child wrote into whole messages.
void 收取(QProcess& process, 回测传输::帧读取器& reader, std::deque<json>& out, std::size_t limit) {
  // One read may hold part of a message or several. The reader keeps an incomplete tail until
  // later bytes finish it, so the same reader must be used for the whole life of a child.
  const QByteArray data = process.readAllStandardOutput();
  if (!data.isEmpty()) reader.追加(data.constData(), data.size());
  while (auto message = reader.下一帧()) {
    out.push_back(std::move(*message));
    // Only stale replies can be this old; the waiting call's is newer.
    while (out.size() > limit) out.pop_front();
  }
}

}  // namespace

bool is_ai_backtest_process_disabled() { return 环境为真("VELQUA_DISABLE_AI_BACKTEST_PROCESS"); }
bool is_ai_backtest_process_enabled() {
  // The disabling variable wins when both are set.
  return !is_ai_backtest_process_disabled() && 环境为真("VELQUA_ENABLE_AI_BACKTEST_PROCESS");
}
bool is_ai_backtest_snapshot_process_pool_disabled() {
  return 环境为真("VELQUA_DISABLE_AI_BACKTEST_PROCESS_POOL");
}

namespace ai_backtest_process {
std::atomic<bool>& child_host() {
  // Atomic because it is set in one place and may be read from other threads. It starts false, so
  // the child path is not the default until the program declares that it serves the child modes.
  static std::atomic<bool> host{false};
  return host;
}
}  // namespace ai_backtest_process

void set_ai_backtest_child_host(bool serves_child_mode) {
  ai_backtest_process::child_host() = serves_child_mode;
}

bool should_use_ai_backtest_process_by_default() {
  if (is_ai_backtest_process_disabled()) return false;
  // The packaged child is the whole program again: only on request.
  if (runtime_paths::is_packaged_app()) return is_ai_backtest_process_enabled();
  return ai_backtest_process::child_host().load();
}

// The pool's child and all that belongs to its stream. Apart from setup in the constructor, the
// process, reader, queue and counters are touched only in work run on `thread`, so they need no
// lock of their own.
struct AIBacktestSnapshotProcessPool::状态 {
  QString program;
  进程线程 thread;
  std::unique_ptr<QProcess> process;
  回测传输::帧读取器 reader;
  std::deque<json> results;
  // Belongs to the current child and is cleared with it, so a replacement child is warmed up
  // again.
  bool warmup_sent = false;
  // Never reset, not even for a new child, so task ids do not repeat within a pool.
  long long counter = 0;
  long long pool_id = 0;

  bool 活着() const { return process && process->state() != QProcess::NotRunning; }

  // Drops everything tied to the old child. Half a frame or an old reply left behind would be
  // mixed with the output of the next one.
  void 忘记子进程() {
    process.reset();
    reader = 回测传输::帧读取器();
    results.clear();
    warmup_sent = false;
  }

  void 强制关闭() {
    if (process) _terminate_process(*process);
    忘记子进程();
  }

  // Leaves a live child alone; otherwise clears the remains of a dead one and starts another.
  // `process` is set only once the start has succeeded, so after a failure the pool simply has no
  // child and the next call tries again.
  void 确保启动() {
    if (活着()) return;
    忘记子进程();
    auto child = std::make_unique<QProcess>();
    child->setProgram(程序或本程序(program));
    child->setArguments(
        {QString::fromLatin1(常驻回测子进程参数), QString::number(platform::current_process_id())});
    // The child's error output goes to this process's own error stream. Merged into standard
    // output it would break the framing.
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QIODevice::ReadWrite);
    if (!child->waitForStarted(10000)) {
      throw AIBacktestProcessError(QStringLiteral("常驻回测进程未启动：") + child->errorString());
    }
    // Windows: the system ends the child with this process, however it ends.
    platform::end_with_this_process(child->processId());
    process = std::move(child);
  }

  // Gives ids such as "run-1200-3430008-7": prefix, this process's id, the pool's number and the
  // next counter value.
  QString 新任务编号(const char* prefix) {
    return QStringLiteral("%1-%2-%3-%4")
        .arg(QString::fromLatin1(prefix))
        .arg(platform::current_process_id())
        .arg(pool_id)
        .arg(++counter);
  }

  // Queues one command; throws std::runtime_error with the reason.
  void 发送(const char* command, const QString& task_id, const json& request, int wait_ms) {
    // The frame is built before the child is touched, so a request that cannot be encoded writes
    // nothing.
    const QByteArray frame = 回测传输::封帧(
        json{{"command", command}, {"task_id", task_id.toStdString()}, {"request", request}});
    if (!活着()) throw std::runtime_error("子进程已结束");
    if (process->write(frame) != frame.size()) {
      throw std::runtime_error(process->errorString().toStdString());
    }
    // QProcess only buffers the write, and this thread runs no event loop while it works, so the
    // data is pushed out here. `wait_ms` limits each wait, not the whole transfer: a large frame
    // may take longer as long as bytes keep moving.
    while (process->bytesToWrite() > 0) {
      if (!process->waitForBytesWritten(wait_ms)) {
        throw std::runtime_error(
            process->bytesToWrite() > 0 ? "写入超时" : process->errorString().toStdString());
      }
    }
  }

  // The next reply within `wait_ms`; a broken stream ends the child.
  std::optional<json> 取回复(int wait_ms) {
    try {
      if (process) {
        // Output already there is read first, even from a child that has ended, so a reply sent
        // just before its exit is not lost.
        收取(*process, reader, results, kResultQueueLimit);
        if (results.empty() && 活着()) {
          process->waitForReadyRead(wait_ms);
          收取(*process, reader, results, kResultQueueLimit);
        }
      }
    } catch (const 回测传输格式错误& error) {
      // After a bad frame the start of the next one is unknown, so the stream cannot be used
      // further and the child goes with it.
      强制关闭();
      throw AIBacktestProcessError(QStringLiteral("常驻回测进程返回的消息无法识别：") +
                                   QString::fromUtf8(error.what()));
    }
    if (results.empty()) return std::nullopt;
    json reply = std::move(results.front());
    results.pop_front();
    return reply;
  }

  // The reply to `task_id` within `limit` seconds; other tasks' replies are
  // dropped, a dead child raises `dead_message`.
  std::optional<json> 等待回复(const QString& task_id, double limit, const QString& dead_message) {
    QElapsedTimer timer;
    timer.start();
    while (static_cast<double>(timer.elapsed()) / 1000.0 < limit) {
      auto reply = 取回复(50);
      // No reply is an error only if the child is dead; a live one gets further 50 ms waits until
      // the limit. Running out of time returns nothing and leaves the child running.
      if (!reply) {
        if (!活着()) 已死亡(dead_message);
        continue;
      }
      if (文本字段(*reply, "task_id") == task_id) return reply;
    }
    return std::nullopt;
  }

  // Ends a dead child and raises `message` with its exit code.
  [[noreturn]] void 已死亡(const QString& message) {
    // The code must be read before the forced close, which destroys the QProcess.
    const QString code = process ? 退出码文本(*process) : QStringLiteral("-1");
    强制关闭();
    throw AIBacktestProcessError(message + QStringLiteral("，退出码 ") + code);
  }
};

AIBacktestSnapshotProcessPool::AIBacktestSnapshotProcessPool(QString program)
    : m_state(std::make_unique<状态>()) {
  m_state->program = std::move(program);
  // The low 24 bits of the address tell pools apart in task ids: an address ending in 345678 hex
  // gives 3430008.
  m_state->pool_id = static_cast<long long>(reinterpret_cast<std::uintptr_t>(this) & 0xFFFFFF);
}

AIBacktestSnapshotProcessPool::~AIBacktestSnapshotProcessPool() {
  // The child is closed first, while its thread can still run work; an exception must not leave
  // the destructor.
  try {
    shutdown(false);
  } catch (...) {
  }
  // Joins the thread before the members it uses are destroyed.
  m_state->thread.停止();
}

// The id of the running child, or 0 when there is none. Never starts one, but waits while another
// call holds the pool.
long long AIBacktestSnapshotProcessPool::process_id() {
  std::lock_guard lock(m_mutex);
  long long pid = 0;
  m_state->thread.执行([&] { pid = m_state->活着() ? m_state->process->processId() : 0; });
  return pid;
}

// Sends one request to the shared child and polls for its reply. Calls are serialised by the
// mutex, and time spent waiting for it is not part of the time-out. Cancellation, time-out and a
// failed send end the child, so the next call starts a new one.
AIBacktestProcessRunResult AIBacktestSnapshotProcessPool::run(
    const AIBacktestSnapshotProcessRequest& request, double timeout_seconds,
    const 回测取消检查& cancel, double poll_interval_seconds) {
  if (cancel && cancel()) {
    throw AIBacktestProcessCancelled(QStringLiteral("回测快照请求启动前已取消"));
  }
  std::lock_guard lock(m_mutex);
  // The time-out is at least one second and the poll step at least 10 ms: a step of 0.25 gives 250
  // ms, and 0 gives 10 ms.
  const double timeout = std::max(1.0, timeout_seconds);
  const int poll_ms = static_cast<int>(std::max(0.01, poll_interval_seconds) * 1000);
  // Encoded on the caller's thread, before a child is started, so an encoding failure leaves the
  // pool as it was.
  const json request_json = 回测传输::编码(request);
  AIBacktestProcessRunResult out;
  m_state->thread.执行([&] {
    状态& s = *m_state;
    // The time-out counts the start of a fresh child too.
    QElapsedTimer timer;
    timer.start();
    s.确保启动();
    const QString task_id = s.新任务编号("run");
    try {
      s.发送("run", task_id, request_json, 1000);
    } catch (const std::exception& error) {
      s.强制关闭();
      throw AIBacktestProcessError(QStringLiteral("常驻回测进程接收任务失败：") +
                                   QString::fromUtf8(error.what()));
    }
    for (;;) {
      // Here the check runs on the process thread while the caller holds the pool's mutex. It must
      // not call back into the pool, which would wait for that mutex forever.
      if (cancel && cancel()) {
        // The child may be deep in the old computation, so it is ended rather than left to delay
        // the next request.
        s.强制关闭();
        throw AIBacktestProcessCancelled(QStringLiteral("回测快照请求已被新的操作替代"));
      }
      if (static_cast<double>(timer.elapsed()) / 1000.0 > timeout) {
        s.强制关闭();
        throw AIBacktestProcessError(
            QStringLiteral("常驻回测进程超过 %1 秒，已切回旧路径").arg(秒数文本(timeout)));
      }
      const auto reply = s.取回复(poll_ms);
      if (!reply) {
        if (!s.活着()) s.已死亡(QStringLiteral("常驻回测进程没有返回结果"));
        continue;
      }
      // A reply to an earlier command, such as a warm-up nobody waited for. Going round again also
      // repeats the cancel and time-out checks.
      if (文本字段(*reply, "task_id") != task_id) continue;
      const json payload = reply->value("payload", json());
      if (文本字段(*reply, "status") == QStringLiteral("ok") && payload.is_object()) {
        // The payload is either the result itself or an object holding it under "result"; only the
        // second form can bring a cache summary.
        const bool wrapped = payload.contains("result");
        out.result =
            读出结果(wrapped ? payload["result"] : payload, QStringLiteral("常驻回测进程"));
        out.elapsed_seconds = 实数字段(*reply, "elapsed_seconds");
        out.process_id = s.process ? s.process->processId() : 0;
        out.execution_mode = QStringLiteral("常驻进程");
        if (wrapped && payload.contains("cache_summary") && payload["cache_summary"].is_object()) {
          out.cache_summary = payload["cache_summary"];
        }
        return;
      }
      // An error reply ends this call only. The child has answered properly and stays for the next
      // request.
      throw AIBacktestProcessError(错误文本(payload));
    }
  });
  return out;
}

// Starts the child and has it warm up. Without `wait` it returns once the command is written, and
// does nothing further if this child was already told. With `wait` a new command is always sent,
// and its own reply is awaited. The answer is always true; failures are exceptions.
bool AIBacktestSnapshotProcessPool::prewarm(bool wait, double timeout_seconds) {
  std::lock_guard lock(m_mutex);
  bool answer = true;
  m_state->thread.执行([&] {
    状态& s = *m_state;
    s.确保启动();
    if (s.warmup_sent && !wait) return;
    try {
      s.发送("warmup", s.新任务编号("warmup"), json(), 1000);
    } catch (const std::exception& error) {
      throw AIBacktestProcessError(QStringLiteral("常驻回测进程预热失败：") +
                                   QString::fromUtf8(error.what()));
    }
    s.warmup_sent = true;
    if (!wait) return;
    // Rebuilds the id just sent: 新任务编号 has already advanced the counter, so its current value is
    // the one used. The two formats must stay the same or the reply would never match.
    const QString task_id = QStringLiteral("warmup-%1-%2-%3")
                                .arg(platform::current_process_id())
                                .arg(s.pool_id)
                                .arg(s.counter);
    const auto reply =
        s.等待回复(task_id, std::max(1.0, timeout_seconds), QStringLiteral("常驻回测进程预热失败"));
    if (reply) {
      if (文本字段(*reply, "status") == QStringLiteral("ready")) return;
      throw AIBacktestProcessError(QStringLiteral("常驻回测进程预热失败：") +
                                   错误文本(reply->value("payload", json())));
    }
    throw AIBacktestProcessError(QStringLiteral("常驻回测进程预热超时"));
  });
  return answer;
}

// Starts a child if there is none, asks it for its state and returns the payload with process id
// and elapsed time added. A failed send ends the child; a time-out does not.
json AIBacktestSnapshotProcessPool::health_check(double timeout_seconds) {
  std::lock_guard lock(m_mutex);
  json out;
  m_state->thread.执行([&] {
    状态& s = *m_state;
    s.确保启动();
    const QString task_id = s.新任务编号("health");
    try {
      s.发送("health", task_id, json(), 1000);
    } catch (const std::exception& error) {
      s.强制关闭();
      throw AIBacktestProcessError(QStringLiteral("常驻回测进程健康检查发送失败：") +
                                   QString::fromUtf8(error.what()));
    }
    const auto reply = s.等待回复(task_id, std::max(1.0, timeout_seconds),
                                  QStringLiteral("常驻回测进程健康检查失败"));
    if (reply) {
      const json payload = reply->value("payload", json());
      if (文本字段(*reply, "status") == QStringLiteral("health") && payload.is_object()) {
        out = payload;
        out["process_id"] = s.process ? s.process->processId() : 0;
        // Rounded to four decimals: 0.123456 becomes 1235 / 10000 = 0.1235.
        out["elapsed_seconds"] = std::round(实数字段(*reply, "elapsed_seconds") * 1e4) / 1e4;
        return;
      }
      throw AIBacktestProcessError(QStringLiteral("常驻回测进程健康检查失败：") +
                                   错误文本(payload));
    }
    throw AIBacktestProcessError(QStringLiteral("常驻回测进程健康检查超时"));
  });
  return out;
}

// A soft shutdown sends "stop" and gives the child a second to leave by itself; a hard one goes
// straight to termination. Both end in the forced close, which also clears the stream state. The
// pool remains usable: the next call starts a new child.
void AIBacktestSnapshotProcessPool::shutdown(bool hard) {
  std::lock_guard lock(m_mutex);
  m_state->thread.执行([&] {
    状态& s = *m_state;
    if (s.活着() && !hard) {
      try {
        s.发送("stop", s.新任务编号("stop"), json(), 200);
        s.process->waitForFinished(1000);
      } catch (const std::exception&) {
        hard = true;
      }
    }
    s.强制关闭();
  });
}

// ---- The process-wide pool -------------------------------------------------

namespace {

struct 模块状态 {
  std::recursive_mutex mutex;
  std::shared_ptr<AIBacktestSnapshotProcessPool> pool;
  QString program;
  bool exit_hook = false;
};

模块状态& 模块() {
  // Never destroyed: the exit hook may run after other statics are gone.
  static auto* state = new 模块状态;
  return *state;
}

// Creates the pool on first use and registers the exit hook only once, even when the pool is
// closed and built again. The shared pointer keeps a pool alive for a caller still using it, and
// the module lock is released before any back-test runs.
std::shared_ptr<AIBacktestSnapshotProcessPool> _get_snapshot_process_pool() {
  auto& m = 模块();
  std::lock_guard lock(m.mutex);
  if (!m.pool) {
    m.pool = std::make_shared<AIBacktestSnapshotProcessPool>(m.program);
    if (!m.exit_hook) {
      std::atexit([] { shutdown_ai_backtest_snapshot_process_pool(); });
      m.exit_hook = true;
    }
  }
  return m.pool;
}

bool 进程路径可用(bool force_enabled) {
  // `force_enabled` replaces the enabling variable but cannot override the disabling one.
  return (force_enabled || is_ai_backtest_process_enabled()) && !is_ai_backtest_process_disabled();
}

// The texts of one kind of one-shot run.
struct 单次运行文本 {
  const char* 子进程参数;
  QString 已替代;
  QString 超时;  // with the seconds for %1
  QString 发送失败;
  QString 没有结果;
};

const 单次运行文本& 快照运行文本() {
  static const 单次运行文本 texts{独立回测子进程参数,
                                  QStringLiteral("回测快照请求已被新的操作替代"),
                                  QStringLiteral("独立进程快照回测超过 %1 秒，已切回旧路径"),
                                  QStringLiteral("独立进程快照回测发送失败："),
                                  QStringLiteral("独立进程没有返回快照回测结果，退出码 ")};
  return texts;
}

const 单次运行文本& 完整数据运行文本() {
  static const 单次运行文本 texts{完整数据回测子进程参数,
                                  QStringLiteral("回测请求已被新的操作替代"),
                                  QStringLiteral("独立进程回测超过 %1 秒，已切回旧路径"),
                                  QStringLiteral("独立进程回测发送失败："),
                                  QStringLiteral("独立进程没有返回回测结果，退出码 ")};
  return texts;
}

// One child for one request: started, sent the request, awaited within the
// time-out while the cancel check is asked, and ended whatever happens.
AIBacktestProcessRunResult 独立进程运行(const 单次运行文本& texts,
                                        const std::function<json()>& encode_request,
                                        double timeout_seconds, const 回测取消检查& cancel,
                                        double poll_interval_seconds) {
  const double timeout = std::max(1.0, timeout_seconds);
  const int poll_ms = static_cast<int>(std::max(0.01, poll_interval_seconds) * 1000);
  QString program;
  {
    // The lock covers only the copy of the path, not the run.
    auto& m = 模块();
    std::lock_guard lock(m.mutex);
    program = m.program;
  }
  QProcess child;
  child.setProgram(程序或本程序(program));
  child.setArguments(
      {QString::fromLatin1(texts.子进程参数), QString::number(platform::current_process_id())});
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Started before the child, so its start-up counts towards the time-out.
  QElapsedTimer timer;
  timer.start();
  child.start(QIODevice::ReadWrite);
  if (!child.waitForStarted(10000)) {
    throw AIBacktestProcessError(QStringLiteral("独立进程未启动：") + child.errorString());
  }
  const long long pid = child.processId();
  platform::end_with_this_process(pid);
  // Declared after `child`, so it is destroyed first and ends the process while the QProcess still
  // exists, on a return as well as on an exception.
  struct 收尾 {
    QProcess& p;
    ~收尾() { _terminate_process(p); }
  } ending{child};
  try {
    const QByteArray frame =
        回测传输::封帧(json{{"command", "run"}, {"task_id", "run"}, {"request", encode_request()}});
    child.write(frame);
    // Closes the child's input once the buffered frame is written, so it sees the end after its
    // one request.
    child.closeWriteChannel();
  } catch (const 回测传输格式错误& error) {
    throw AIBacktestProcessError(texts.发送失败 + QString::fromUtf8(error.what()));
  }
  回测传输::帧读取器 reader;
  std::deque<json> replies;
  auto pump = [&] {
    try {
      // The limit of 1 keeps only the newest message.
      收取(child, reader, replies, 1);
    } catch (const 回测传输格式错误& error) {
      throw AIBacktestProcessError(QStringLiteral("独立进程返回的消息无法识别：") +
                                   QString::fromUtf8(error.what()));
    }
  };
  while (child.state() != QProcess::NotRunning) {
    pump();
    if (!replies.empty()) break;
    if (cancel && cancel()) throw AIBacktestProcessCancelled(texts.已替代);
    if (static_cast<double>(timer.elapsed()) / 1000.0 > timeout) {
      throw AIBacktestProcessError(texts.超时.arg(秒数文本(timeout)));
    }
    child.waitForReadyRead(poll_ms);
  }
  // The loop also ends when the child exits, possibly with its reply still unread, so the output
  // is collected once more.
  pump();
  if (replies.empty()) {
    child.waitForReadyRead(1000);
    pump();
  }
  if (replies.empty()) {
    child.waitForFinished(1000);
    throw AIBacktestProcessError(texts.没有结果 + 退出码文本(child));
  }
  // Gives the child a second to exit by itself, so the guard usually has nothing to terminate.
  child.waitForFinished(1000);
  const json reply = replies.front();
  const json payload = reply.value("payload", json());
  if (文本字段(reply, "status") == QStringLiteral("ok") && payload.is_object()) {
    AIBacktestProcessRunResult out;
    out.result = 读出结果(payload, QStringLiteral("独立进程"));
    out.elapsed_seconds = 实数字段(reply, "elapsed_seconds");
    out.process_id = pid;
    out.execution_mode = QStringLiteral("独立进程");
    return out;
  }
  throw AIBacktestProcessError(错误文本(payload));
}

}  // namespace

// Takes effect for later one-shot runs and for the next pool to be created; an existing pool keeps
// the path it was built with. An empty path means this program's own executable.
void 设置回测子进程程序(const QString& program) {
  auto& m = 模块();
  std::lock_guard lock(m.mutex);
  m.program = program;
}

// Checks cancellation first, then the switches, and only then picks the route, so a refused
// request starts no child.
AIBacktestProcessRunResult run_ai_history_backtest_snapshot_in_process(
    const AIBacktestSnapshotProcessRequest& request, double timeout_seconds,
    const 回测取消检查& cancel, double poll_interval_seconds, bool force_enabled) {
  if (cancel && cancel()) {
    throw AIBacktestProcessCancelled(QStringLiteral("回测快照请求启动前已取消"));
  }
  if (!进程路径可用(force_enabled)) {
    throw AIBacktestProcessError(QStringLiteral("独立进程回测已被环境变量关闭"));
  }
  if (!is_ai_backtest_snapshot_process_pool_disabled()) {
    return _get_snapshot_process_pool()->run(request, timeout_seconds, cancel,
                                             poll_interval_seconds);
  }
  return 独立进程运行(
      快照运行文本(), [&] { return 回测传输::编码(request); }, timeout_seconds, cancel,
      poll_interval_seconds);
}

// Always uses a child of its own; the switch for the pool has no influence here.
AIBacktestProcessRunResult run_ai_history_backtest_in_process(
    const AIBacktestProcessRequest& request, double timeout_seconds, const 回测取消检查& cancel,
    double poll_interval_seconds, bool force_enabled) {
  if (cancel && cancel()) throw AIBacktestProcessCancelled(QStringLiteral("回测请求启动前已取消"));
  if (!进程路径可用(force_enabled)) {
    throw AIBacktestProcessError(QStringLiteral("独立进程回测已被环境变量关闭"));
  }
  return 独立进程运行(
      完整数据运行文本(), [&] { return 回测传输::编码(request); }, timeout_seconds, cancel,
      poll_interval_seconds);
}

bool prewarm_ai_backtest_snapshot_process_pool(bool wait, double timeout_seconds,
                                               bool force_enabled) {
  // False means the path or the pool is switched off and nothing was started. Failures after this
  // point are exceptions.
  if (!进程路径可用(force_enabled) || is_ai_backtest_snapshot_process_pool_disabled()) return false;
  return _get_snapshot_process_pool()->prewarm(wait, timeout_seconds);
}

void shutdown_ai_backtest_snapshot_process_pool() {
  auto& m = 模块();
  std::lock_guard lock(m.mutex);
  // Without a pool there is nothing to close, and none is created for the purpose; this also makes
  // repeated calls harmless.
  if (!m.pool) return;
  // The module lock is held throughout, so nobody can fetch the pool while it is closing. If a run
  // is in progress, this waits for it to finish.
  m.pool->shutdown(false);
  m.pool.reset();
}

// A switched-off path is reported as a "disabled" status instead of an exception, and no child is
// started for it. Otherwise the check may create both the pool and its child.
json check_ai_backtest_snapshot_process_pool_health(double timeout_seconds, bool force_enabled) {
  if (!进程路径可用(force_enabled)) {
    return json{{"status", "disabled"}, {"message", "独立进程回测未启用"}};
  }
  if (is_ai_backtest_snapshot_process_pool_disabled()) {
    return json{{"status", "disabled"}, {"message", "常驻进程池已关闭"}};
  }
  return _get_snapshot_process_pool()->health_check(timeout_seconds);
}
