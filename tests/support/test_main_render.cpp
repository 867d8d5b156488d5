#include "common/后台任务.h"
#include "support/test_runtime.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// For the render library's tests: painting and fonts need a Gui
// application, and nothing there may need a widget.
int main(int argc, char** argv) {
  test_runtime::install_process_runtime();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int code = RUN_ALL_TESTS();
  后台任务::取消全部并等待(5000);
  return code;
}
