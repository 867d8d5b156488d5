#include "界面模块/通用组件/占位模块.h"

#include "界面模块/主题配置.h"

#include <QLabel>
#include <QVBoxLayout>

占位功能模块::占位功能模块(const QString& 标题, const QString& 说明, QWidget* parent)
    : BaseModule(parent), 模块标题(标题), 模块说明(说明) {}

void 占位功能模块::init_ui() {
  set_module_name(模块标题);
  setStyleSheet(主题配置::页面背景样式());
  标题标签 = new QLabel(模块标题, this);
  标题标签->setTextFormat(Qt::PlainText);
  标题标签->setStyleSheet(主题配置::标题文字样式(20) +
                          QStringLiteral(" padding: 16px 16px 4px 16px;"));
  说明标签 = new QLabel(模块说明, this);
  说明标签->setTextFormat(Qt::PlainText);
  说明标签->setWordWrap(true);
  说明标签->setStyleSheet(主题配置::说明文字样式(14) +
                          QStringLiteral(" padding: 4px 16px 16px 16px;"));
  main_layout->addWidget(标题标签);
  main_layout->addWidget(说明标签);
  main_layout->addStretch(1);
}

void 占位功能模块::update_data(const 页面刷新上下文& context) {
  记录刷新上下文(context);
  update_status(模块标题 + QStringLiteral("已就绪"));
}
