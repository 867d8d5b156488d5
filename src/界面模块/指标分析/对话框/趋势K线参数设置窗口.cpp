/*
 * Assembles the dialog from the title bar, tabs and action bar its helpers build, then fills the
 * controls from the working copy.
 */
#include "界面模块/指标分析/对话框/趋势K线参数设置窗口.h"

#include <QFrame>
#include <QTabWidget>
#include <QVBoxLayout>

TrendParameterDialog::TrendParameterDialog(const 趋势K线参数配置& 配置值, QWidget* parent)
    : QDialog(parent), 配置(配置值) {
  setWindowTitle(QStringLiteral("趋势参数设置"));
  setMinimumSize(1040, 640);
  resize(1180, 720);
  setModal(true);
  setStyleSheet(生成趋势参数窗口样式());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 10);
  column->setSpacing(10);
  column->addWidget(m_pages._创建标题栏());
  m_tabs = m_pages._创建页签();
  column->addWidget(m_tabs, 1);
  column->addWidget(m_actions._创建底部操作栏());
  // Comes after the tabs are built, since the helpers share one control table.
  m_io._写入控件值(配置);
  m_io._绑定显示联动(this);
}
