#include "common/后台任务.h"
#include "support/test_runtime.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  test_runtime::install_process_runtime();
  // Without a display the trend computation keeps its back-test in-thread
  // unless a test asks for the child.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int code = RUN_ALL_TESTS();
  // As the program does at exit: tasks still running end before the statics
  // they read are destroyed.
  后台任务::取消全部并等待(5000);
  return code;
}
