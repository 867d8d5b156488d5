// The back-test child for the tests: the product's child entry, plus a few
// misbehaviours the parent must survive, chosen by VELQUA_TEST_CHILD_FAULT.
#include "数据模块/ai_backtest_child.h"
#include "数据模块/ai_backtest_process_codec.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

void write_frame(const QByteArray& body) {
  QByteArray frame;
  const auto n = static_cast<quint32>(body.size());
  for (int shift : {24, 16, 8, 0}) frame.append(static_cast<char>((n >> shift) & 0xFF));
  frame.append(body);
  (void)!write(1, frame.constData(), static_cast<size_t>(frame.size()));
}

// The task id of the first command on standard input, "" when there is none.
std::string first_task_id() {
  回测传输::帧读取器 reader;
  char buffer[65536];
  for (;;) {
    if (const auto message = reader.下一帧()) return message->value("task_id", std::string());
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n <= 0) return {};
    reader.追加(buffer, n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const QByteArray fault = qgetenv("VELQUA_TEST_CHILD_FAULT");
  if (fault == "exit7") return 7;
  if (fault == "silent") {
    if (const QByteArray path = qgetenv("VELQUA_TEST_CHILD_PID_FILE"); !path.isEmpty()) {
      if (std::FILE* file = std::fopen(path.constData(), "w")) {
        std::fprintf(file, "%lld\n", static_cast<long long>(getpid()));
        std::fclose(file);
      }
    }
    // Reads everything, answers nothing.
    char buffer[4096];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    return 0;
  }
  if (fault == "hang") {
    // Alive and silent whatever its input does; the parent ends it.
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 0;
  }
  if (fault == "garbage") {
    const char frame[] = "\x7f\xff\xff\xffnot json";
    (void)!write(1, frame, sizeof frame - 1);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    return 0;
  }
  if (fault == "deep") {
    // Well-formed and small, but nested far deeper than any record.
    const int levels = 100000;
    write_frame(QByteArray("{\"payload\":{\"result\":{\"状态\":") + QByteArray(levels, '[') +
                QByteArray(levels, ']') + QByteArray("}}}"));
    std::this_thread::sleep_for(std::chrono::seconds(5));
    return 0;
  }
  if (fault == "long_error") {
    const std::string task_id = first_task_id();
    nlohmann::ordered_json reply{
        {"task_id", task_id},
        {"status", "error"},
        {"payload",
         {{"message", std::string(1024 * 1024, 'x')}, {"traceback", std::string(64 * 1024, 'y')}}},
        {"elapsed_seconds", 0.0}};
    const QByteArray frame = 回测传输::封帧(reply);
    (void)!write(1, frame.constData(), static_cast<size_t>(frame.size()));
    std::this_thread::sleep_for(std::chrono::seconds(5));
    return 0;
  }
  if (const auto code = 运行回测子进程模式(argc, argv)) return *code;
  std::fprintf(stderr, "not started in a back-test child mode\n");
  return 2;
}
