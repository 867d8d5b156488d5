/*
 * Runs widget tests under a QApplication with private runtime folders.
 */
#include "support/test_runtime.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  test_runtime::install_process_runtime();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    // Set before the QApplication, whose constructor loads the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
