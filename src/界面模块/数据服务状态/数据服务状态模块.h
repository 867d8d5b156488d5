#pragma once

#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/数据服务状态/数据服务状态Worker.h"
#include "界面模块/通用组件/数据状态表格.h"
#include "网络数据平台/中央数据服务状态.h"
#include "网络数据平台/开奖数据下载服务.h"

#include <memory>
#include <optional>

class QPushButton;
class QVBoxLayout;
class QWidget;

// The page "数据服务状态": whether the official central data service answers
// and how the local draw database stands. It never shows the address or a
// key. The check runs as a background task; its report comes back by
// callback. Building the page reads nothing.
class DataServiceStatusModule : public BaseModule, public NewWorkTabResettable {
  Q_OBJECT

 public:
  static inline const QString 模块标题 = QStringLiteral("数据服务状态");

  explicit DataServiceStatusModule(QWidget* parent = nullptr,
                                   std::shared_ptr<const 中央数据服务状态检查器> checker = nullptr,
                                   std::shared_ptr<开奖数据下载服务> service = nullptr);

  void update_data(const 页面刷新上下文& context = {}) override;
  bool 重置为新工作页签() override;
  void cleanup() override;

  // Starts a check unless one runs.
  void 刷新状态();
  // Cancels a running check (it ends by itself; its report is dropped).
  // Never waits; the time is kept for callers. True: nothing runs for the page.
  bool 请求停止检查线程(int 等待毫秒 = 0);
  bool 检查进行中() const;

  const std::optional<数据服务状态报告>& 最近状态() const { return m_最近状态; }
  // The refresh button and the content column the reports are shown in.
  const 数据状态表格::页面框架& 框架() const { return m_框架; }

 protected:
  void init_ui() override;

 private:
  std::optional<数据服务状态报告> m_最近状态;
  数据状态表格::页面框架 m_框架;

  void on_progress(int percent, const QString& text);
  void on_finished(数据服务状态报告 status);
  void on_failed(const QString& message);
  void 渲染状态(const 数据服务状态报告& status);
  void 显示错误卡片(const QString& text);

  std::shared_ptr<const 中央数据服务状态检查器> m_checker;
  std::shared_ptr<开奖数据下载服务> m_service;
};

// Registers the page with the page registry under its page name.
void 注册数据服务状态页面();

using 数据服务状态模块 = DataServiceStatusModule;
