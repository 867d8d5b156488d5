#pragma once

#include "界面模块/基础架构/base_module.h"

#include <QString>

class QLabel;

// A page that stands in for a function page that is not built yet, or for an
// old entry kept loadable: a title and one explanation line.
class 占位功能模块 : public BaseModule {
 public:
  explicit 占位功能模块(const QString& 标题 = QStringLiteral("功能模块"),
                        const QString& 说明 = QStringLiteral("功能正在整理中"),
                        QWidget* parent = nullptr);

  // Stores the values in the page's data; the status reads title + "已就绪".
  void update_data(const 页面刷新上下文& context = {}) override;

  const QString& 模块标题() const { return m_模块标题; }
  const QString& 模块说明() const { return m_模块说明; }
  QLabel* 标题标签() const { return m_标题标签; }
  QLabel* 说明标签() const { return m_说明标签; }

 protected:
  void init_ui() override;

 private:
  QString m_模块标题;
  QString m_模块说明;
  QLabel* m_标题标签 = nullptr;
  QLabel* m_说明标签 = nullptr;
};
