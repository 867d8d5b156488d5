#pragma once

#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/页面交接接口.h"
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
  QPushButton* 刷新按钮() const { return m_刷新按钮; }
  QWidget* 内容区() const { return m_内容区; }
  QVBoxLayout* 内容列() const { return m_内容列; }

 protected:
  void init_ui() override;

 private:
  std::optional<后台状态报告> m_最近报告;
  QPushButton* m_刷新按钮 = nullptr;
  QWidget* m_内容区 = nullptr;
  QVBoxLayout* m_内容列 = nullptr;

  void on_finished(后台状态报告 report);
  void on_failed(const QString& message);
  void 渲染报告(const 后台状态报告& report);
  void 显示错误卡片(const QString& text);

  std::shared_ptr<const 后台状态报告器> m_reporter;
};

// Registers the page with the page registry under its page name.
void 注册后台状态页面();

using 后台状态模块 = BackendStatusModule;
