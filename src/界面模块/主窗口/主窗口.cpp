#include "界面模块/主窗口/主窗口.h"

#include <QLabel>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  const QString title = QStringLiteral("VelquaAI数字分析系统");
  setWindowTitle(title);
  auto* heading = new QLabel(title, this);
  heading->setAlignment(Qt::AlignCenter);
  QFont font = heading->font();
  font.setPointSize(28);
  heading->setFont(font);
  setCentralWidget(heading);
  resize(1280, 800);
}
