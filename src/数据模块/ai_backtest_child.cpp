/*
 * Runs the process as a back-test child that takes framed JSON tasks from standard input and
 * writes framed JSON replies to a descriptor obtained from the platform layer. The first argument
 * selects either a resident loop, which serves task after task with one cache, or a one-shot run
 * on a snapshot or on full data. Both kinds go through the same channel object, which joins bytes
 * into messages and watches whether the parent still lives. Exceptions from a computation become
 * error replies, so the exit code tells only how the stream ended: 3 for a broken one, 0
 * otherwise.
 */
#include "数据模块/ai_backtest_child.h"

#include "common/软件设置.h"
#include "platform/child_process_guard.h"
#include "数据模块/ai_backtest_process_codec.h"
#include "数据模块/ai_backtest_snapshot_worker.h"
#include "数据模块/彩票K线生成器.h"

#include <QElapsedTimer>

#include <cmath>
#include <cstring>
#include <functional>
#include <typeinfo>

using json = nlohmann::ordered_json;

namespace ai_backtest_child_文件 {

constexpr const char* kUnknownTask = "常驻回测进程收到无法识别的任务";

// Keeps the bytes of a partly received frame between calls, so one channel must serve the whole
// life of the child. It doesn't close the descriptor it is given.
class 子进程通道 {
 public:
  子进程通道(long long parent_pid, int frames_fd) : m_parent(parent_pid), m_fd(frames_fd) {}

  bool 父进程在() const { return platform::process_is_alive(m_parent); }

  // The next message; none at the end of input or when the parent is gone.
  // A broken stream is answered once and ends the child (`m_broken`).
  std::optional<json> 下一条() {
    for (;;) {
      try {
        // Buffered frames are handed out before stdin is touched: if one read brings three
        // messages, the next two calls return without waiting.
        if (auto message = m_reader.下一帧()) return message;
      } catch (const 回测传输格式错误& error) {
        // No message could be decoded, so there is no task id to echo and null is sent.
        回复错误({}, QString::fromUtf8(error.what()), QStringLiteral("读取任务消息"));
        m_broken = true;
        return std::nullopt;
      }
      if (!父进程在()) return std::nullopt;
      // The wait is bounded so that an idle child comes back to the parent check above instead of
      // blocking in a read.
      if (!platform::wait_stdin_readable(1000)) continue;
      char buffer[65536];
      const auto n = platform::read_stdin(buffer, sizeof buffer);
      if (!n || *n == 0) {
        // A failed read and end of input are treated alike; leftover bytes mean the stream stopped
        // in the middle of a frame, which counts as broken.
        if (m_reader.有残留()) {
          回复错误({}, QStringLiteral("回测进程消息不完整，连接已断开"),
                   QStringLiteral("读取任务消息"));
          m_broken = true;
        }
        return std::nullopt;
      }
      m_reader.追加(buffer, *n);
    }
  }

  // Drops the reply when the parent is gone. If the message can't be framed, a small error reply
  // with the same task id replaces it, so the parent can still match the answer to its task;
  // one-shot replies carry no id and get null.
  void 回复(const json& message) {
    if (!父进程在()) return;
    try {
      const QByteArray frame = 回测传输::封帧(message);
      platform::write_all(m_fd, frame.constData(), frame.size());
    } catch (const 回测传输格式错误& error) {
      const QByteArray frame = 回测传输::封帧(
          json{{"task_id", message.value("task_id", json())},
               {"status", "error"},
               {"payload", json{{"message", error.what()}, {"traceback", "回复任务结果"}}},
               {"elapsed_seconds", 0.0}});
      platform::write_all(m_fd, frame.constData(), frame.size());
    }
  }

  void 回复错误(const json& task_id, const QString& message, const QString& where) {
    回复(json{
        {"task_id", task_id},
        {"status", "error"},
        {"payload", json{{"message", message.toStdString()}, {"traceback", where.toStdString()}}},
        {"elapsed_seconds", 0.0}});
  }

  bool 已损坏() const { return m_broken; }

 private:
  long long m_parent;
  int m_fd;
  回测传输::帧读取器 m_reader;
  bool m_broken = false;
};

double 已用秒(const QElapsedTimer& timer) {
  // Rounds to four decimals of a second: 1,234,567,890 ns gives 12345.6789, rounded to 12346,
  // hence 1.2346.
  return std::round(static_cast<double>(timer.nsecsElapsed()) / 1e5) / 1e4;
}

// Being polymorphic, the exception yields its dynamic type; the text of the name depends on the
// compiler.
QString 异常类型(const std::exception& error) { return QString::fromLatin1(typeid(error).name()); }

void _warmup_snapshot_backtest_worker() {
  // The first real task should not pay for the settings file and the
  // classification tables.
  (void)读取软件设置();
  const 彩票K线生成器 generator;
  (void)generator._计算当期分类集合(QStringLiteral("1 2 3 4 5"), QStringLiteral("大小"));
}

int _run_ai_history_backtest_snapshot_pool_worker(子进程通道& channel) {
  // Lives as long as the loop, so later runs can reuse what earlier ones left, and health tasks
  // prune this same cache.
  SnapshotWorkerCache cache;
  for (;;) {
    const auto message = channel.下一条();
    if (!message) return channel.已损坏() ? 3 : 0;
    QElapsedTimer timer;
    timer.start();
    // An id or command that is missing or not a string becomes null or empty here, because a type
    // error thrown outside the try below would end the loop.
    const json task_id = message->contains("task_id") && (*message)["task_id"].is_string()
                             ? (*message)["task_id"]
                             : json();
    const std::string command = message->contains("command") && (*message)["command"].is_string()
                                    ? (*message)["command"].get<std::string>()
                                    : std::string();
    // Ends the child without a reply.
    if (command == "stop") return 0;
    try {
      json reply{{"task_id", task_id}};
      if (command == "warmup") {
        _warmup_snapshot_backtest_worker();
        reply["status"] = "ready";
        reply["payload"] = json{{"message", "ready"}};
      } else if (command == "health") {
        json reasons = json::array();
        // Pruning comes before the summary below, which therefore describes the cache after
        // cleanup.
        for (const QString& r : prune_snapshot_worker_cache(&cache))
          reasons.push_back(r.toStdString());
        reply["status"] = "health";
        reply["payload"] = json{{"status", "healthy"},
                                {"message", "常驻回测进程正常"},
                                {"cache_summary", snapshot_worker_cache_summary(&cache)},
                                {"cleanup_reasons", reasons}};
      } else if (command == "run" && message->contains("request") &&
                 (*message)["request"].is_object()) {
        const auto request = 回测传输::解码快照请求((*message)["request"]);
        const 快照回测答复 answer =
            ai_backtest_snapshot_worker::_run_ai_history_backtest_from_snapshot_with_cache(request,
                                                                                           &cache);
        reply["status"] = "ok";
        reply["payload"] =
            json{{"result", 回测传输::编码(answer.result)}, {"cache_summary", answer.task_summary}};
      } else {
        channel.回复错误(task_id, QString::fromUtf8(kUnknownTask),
                         QStringLiteral("常驻回测进程命令循环"));
        // The error has already been sent; going on to the common reply would answer the task
        // twice.
        continue;
      }
      reply["elapsed_seconds"] = 已用秒(timer);
      channel.回复(reply);
    } catch (const std::exception& error) {
      // A failed task costs only its own result: the loop goes on to the next message with the
      // cache kept.
      channel.回复错误(task_id, QString::fromUtf8(error.what()),
                       QStringLiteral("常驻回测进程 %1 任务（%2）")
                           .arg(QString::fromStdString(command), 异常类型(error)));
    }
  }
}

// A one-shot child: one request, one reply ("ok" with the back-test result,
// or "error" with message and trace), then the end.
int 单次回测(子进程通道& channel, const char* missing_request,
             const std::function<VelquaAI历史回测结果(const json&)>& compute) {
  const auto message = channel.下一条();
  if (!message) return channel.已损坏() ? 3 : 0;
  QElapsedTimer timer;
  timer.start();
  try {
    if (!message->contains("request") || !(*message)["request"].is_object()) {
      // Thrown inside the try so that a missing request is reported through the same error reply
      // as a failed computation.
      throw 回测传输格式错误(missing_request);
    }
    const VelquaAI历史回测结果 result = compute((*message)["request"]);
    channel.回复(json{
        {"status", "ok"}, {"payload", 回测传输::编码(result)}, {"elapsed_seconds", 已用秒(timer)}});
  } catch (const std::exception& error) {
    channel.回复(
        json{{"status", "error"},
             {"payload",
              json{{"message", error.what()},
                   {"traceback",
                    QStringLiteral("独立回测进程（%1）").arg(异常类型(error)).toStdString()}}},
             {"elapsed_seconds", 已用秒(timer)}});
  }
  // Also reached after an error reply, so the parent must read the status field, not the exit
  // code, to learn whether the computation succeeded.
  return 0;
}

int _run_ai_history_backtest_snapshot_worker(子进程通道& channel) {
  return 单次回测(channel, "独立回测进程没有收到快照请求", [](const json& request) {
    // A single request has no later task to share with, so no cache is passed.
    return ai_backtest_snapshot_worker::_run_ai_history_backtest_from_snapshot_with_cache(
               回测传输::解码快照请求(request), nullptr)
        .result;
  });
}

// The whole-group path: the request carries the K-lines themselves.
int _run_ai_history_backtest_worker(子进程通道& channel) {
  return 单次回测(channel, "独立回测进程没有收到回测请求", [](const json& request) {
    return ai_backtest_full_data::_run_ai_history_backtest(回测传输::解码完整请求(request));
  });
}

}  // namespace ai_backtest_child_文件

// Returns no value when the first argument names none of the three modes; otherwise the value is
// the child's exit code. The second argument is the parent's process id.
std::optional<int> 运行回测子进程模式(int argc, char** argv) {
  using namespace ai_backtest_child_文件;
  if (argc < 2) return std::nullopt;
  const bool resident = std::strcmp(argv[1], 常驻回测子进程参数) == 0;
  const bool once = std::strcmp(argv[1], 独立回测子进程参数) == 0;
  const bool full = std::strcmp(argv[1], 完整数据回测子进程参数) == 0;
  if (!resident && !once && !full) return std::nullopt;
  platform::end_with_parent();
  long long parent = 0;
  if (argc >= 3) {
    bool ok = false;
    parent = QByteArray(argv[2]).toLongLong(&ok);
    // A missing, unparsable or negative id all end up as 0: both "abc" and "-5" do.
    if (!ok || parent < 0) parent = 0;
  }
  // The parent may already be gone before the death signal was armed.
  if (!platform::process_is_alive(parent)) return 0;
  子进程通道 channel(parent, platform::take_stdout_for_frames());
  if (resident) return _run_ai_history_backtest_snapshot_pool_worker(channel);
  if (full) return _run_ai_history_backtest_worker(channel);
  // Only the one-shot snapshot mode is left here, as the other two have returned.
  return _run_ai_history_backtest_snapshot_worker(channel);
}
