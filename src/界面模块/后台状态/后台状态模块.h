#pragma once

#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/通用组件/数据状态表格.h"
#include "网络数据平台/后台状态报告器.h"

#include <memory>
#include <optional>

class QPushButton;
class QVBoxLayout;
class QWidget;

// The read-only page "后台状态": how the draw-data platform's background
// service stands (rounds, collection errors, rate limits, backfill,
// conflicts). The report is read as a background task; building the page
// reads nothing.
class BackendStatusModule : public BaseModule, public NewWorkTabResettable {
  Q_OBJECT

 public:
  static inline const QString 模块标题 = QStringLiteral("后台状态");

  explicit BackendStatusModule(QWidget* parent = nullptr,
                               std::shared_ptr<const 后台状态报告器> reporter = nullptr);

  void update_data(const 页面刷新上下文& context = {}) override;
  bool 重置为新工作页签() override;
  void cleanup() override;

  // Reads a new report (a read under way is replaced) and shows it.
  void 刷新状态();
  bool 读取进行中() const;

  const std::optional<后台状态报告>& 最近报告() const { return m_最近报告; }
  // The refresh button and the content column the reports are shown in.
  const 数据状态表格::页面框架& 框架() const { return m_框架; }

 protected:
  void init_ui() override;

 private:
  std::optional<后台状态报告> m_最近报告;
  数据状态表格::页面框架 m_框架;

  void on_finished(后台状态报告 report);
  void on_failed(const QString& message);
  void 渲染报告(const 后台状态报告& report);
  void 显示错误卡片(const QString& text);

  std::shared_ptr<const 后台状态报告器> m_reporter;
};

// Registers the page with the page registry under its page name.
void 注册后台状态页面();

using 后台状态模块 = BackendStatusModule;
