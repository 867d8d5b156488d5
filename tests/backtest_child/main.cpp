// The back-test child for the tests: the product's child entry, plus a few
// misbehaviours the parent must survive, chosen by VELQUA_TEST_CHILD_FAULT.
#include "数据模块/ai_backtest_child.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <thread>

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
  if (fault == "garbage") {
    const char frame[] = "\x7f\xff\xff\xffnot json";
    (void)!write(1, frame, sizeof frame - 1);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    return 0;
  }
  if (const auto code = 运行回测子进程模式(argc, argv)) return *code;
  std::fprintf(stderr, "not started in a back-test child mode\n");
  return 2;
}
