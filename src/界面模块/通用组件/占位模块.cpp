/*
 * Fills a page with a title and a wrapped explanation, both fixed at construction. init_ui builds
 * the labels, and later refreshes only record the context and set the status.
 */
#include "界面模块/通用组件/占位模块.h"

#include "界面模块/主题配置.h"

#include <QLabel>
#include <QVBoxLayout>

占位功能模块::占位功能模块(const QString& 标题, const QString& 说明, QWidget* parent)
    : BaseModule(parent), m_模块标题(标题), m_模块说明(说明) {}

void 占位功能模块::init_ui() {
  set_module_name(m_模块标题);
  setStyleSheet(主题配置::页面背景样式());
  m_标题标签 = new QLabel(m_模块标题, this);
  // Plain text keeps any markup in the title from being interpreted.
  m_标题标签->setTextFormat(Qt::PlainText);
  m_标题标签->setStyleSheet(主题配置::标题文字样式(20) +
                            QStringLiteral(" padding: 16px 16px 4px 16px;"));
  m_说明标签 = new QLabel(m_模块说明, this);
  m_说明标签->setTextFormat(Qt::PlainText);
  m_说明标签->setWordWrap(true);
  m_说明标签->setStyleSheet(主题配置::说明文字样式(14) +
                            QStringLiteral(" padding: 4px 16px 16px 16px;"));
  main_layout->addWidget(m_标题标签);
  main_layout->addWidget(m_说明标签);
  // The trailing stretch takes the spare height, so both labels stay at the top.
  main_layout->addStretch(1);
}

void 占位功能模块::update_data(const 页面刷新上下文& context) {
  记录刷新上下文(context);
  update_status(m_模块标题 + QStringLiteral("已就绪"));
}
