/*
 * Builds the dialog's bottom bar and carries out its two actions on the working copy, where
 * restoring defaults leaves the settings file alone until a save.
 */
#include "界面模块/指标分析/对话框/趋势参数操作控制Mixin.h"

#include "界面模块/通用组件/消息弹窗.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

QFrame* 趋势参数操作控制Mixin::_创建底部操作栏() {
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("底部操作栏"));
  bar->setFixedHeight(56);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(14, 8, 14, 8);
  row->setSpacing(10);
  auto* restore = new QPushButton(QStringLiteral("恢复默认"));
  auto* save = new QPushButton(QStringLiteral("保存设置"));
  save->setObjectName(QStringLiteral("主要操作按钮"));
  for (auto* button : {restore, save}) {
    button->setFixedSize(104, 36);
    button->setCursor(Qt::PointingHandCursor);
  }
  row->addStretch(1);
  row->addWidget(restore);
  row->addSpacing(12);
  row->addWidget(save);
  row->addStretch(1);
  // The dialog is the connection context, so the handlers are disconnected when it is destroyed.
  QObject::connect(restore, &QPushButton::clicked, &m_dialog, [this] { _恢复默认(); });
  QObject::connect(save, &QPushButton::clicked, &m_dialog, [this] { _保存设置(); });
  return bar;
}

void 趋势参数操作控制Mixin::_恢复默认() {
  m_config = 获取默认趋势K线参数配置();
  m_io._静默写入控件值(m_config);
}

bool 趋势参数操作控制Mixin::_保存设置() {
  // Taken from the widgets before writing, so the working copy holds the edits even when the save
  // fails.
  m_config = m_io._读取控件配置();
  if (!保存趋势K线参数配置(m_config)) {
    // Closing as accepted would tell the page the file holds what it shows.
    show_styled_message(
        &m_dialog, QStringLiteral("保存失败"),
        QStringLiteral("趋势参数未能写入设置文件，请检查用户数据目录是否可写后重试。"
                       "当前修改仍保留在窗口中。"),
        消息类型::警告);
    return false;
  }
  // Reached only after the file was written.
  m_dialog.accept();
  return true;
}
