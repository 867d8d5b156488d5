#include "界面模块/主窗口/主窗口.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("VelquaAI数字分析系统"));
  resize(1280, 800);
}
