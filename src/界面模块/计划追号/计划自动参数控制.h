#pragma once

#include "数据模块/计划玩法模板.h"
#include "界面模块/计划追号/plan_tracking_science_mixin.h"
#include "界面模块/计划追号/计划追号页面上下文.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class PlanParameterForm;
class QTimer;
class 计划号码池生成器;
class 计划追号AI融合服务;

// The parameter toolbar of the visible tab (star, position, template, risk
// and the 更多设置 values) and the automatic parameters behind it: the
// controls mirror the tab record, a change is written back and asks for a
// plan a moment later. It owns the science computation and the refresh timer.
class 计划自动参数控制 : public QObject, public 计划参数操作 {
 public:
  static constexpr int 自动刷新延迟毫秒 = 260;

  计划自动参数控制(计划页面数据接口& 数据, 计划页面部件接口& 部件, 计划页面协作接口& 协作,
                   计划页面后台接口& 后台, 计划号码池生成器& pool, const 计划追号AI融合服务& fusion,
                   const QString& report_path);
  ~计划自动参数控制() override;

  void 连接控件();
  // The controls are being filled from a tab: their signals are not a user's.
  bool 同步中() const override { return m_syncing; }
  // The controls show the tab's choices (star and template fixed first).
  void 载入页签(计划页签& tab) override;
  // The controls' choices into the tab (the visible one without an index);
  // a changed choice drops the tab's plan.
  void 保存到页签(std::optional<int> index) override;
  // The tab's automatic parameters merged with its manual choices; written
  // into the tab, and into the controls unless the tab is not the visible one.
  std::optional<自动参数记录> 刷新页签自动参数(int index) override;
  // The plan's period into the period box (signals held).
  void 显示计划周期(int 计划周期) override;

  void handle_star_changed();
  void handle_template_changed();
  void handle_output_mode_changed();
  void handle_period_mode_changed();
  void handle_parameter_strategy_changed();
  void reset_advanced_parameters_to_ai();
  void schedule_auto_plan_refresh() override;
  void run_auto_plan_refresh() override;
  void 停止自动刷新() override;
  void show_risk_mode_help();

 private:
  PlanParameterForm& 表单() const;
  // A choice changed; the defaults follow unless the box was the count or
  // the period the user types.
  void 参数已变更(bool 同步默认值);
  int 当前星级数字() const;
  std::optional<计划玩法模板> 当前模板() const;
  void 同步星级选项(const std::vector<int>& allowed, std::optional<int> star);
  void 同步模板专属控件口径(const std::optional<计划玩法模板>& plan_template);
  std::vector<int> 位置下拉索引() const;
  void 重建位置选项();
  void 设置位置选项(const std::vector<int>& indices);
  void 重建模板选项();
  void 设置模板选项(const QString& 模板编号);
  自动参数环境 参数环境() const;
  计划页签参数 读取控件参数() const;
  void 同步科学参数到控件(const 自动参数记录& merged);
  void 同步输出数量默认值();
  void 应用参数策略预设(const QString& name);
  // The tab's run with the page's drawing frequency.
  void 记录开奖频率(计划页签& tab) const;

  计划页面数据接口& m_数据;
  计划页面部件接口& m_部件;
  计划页面协作接口& m_协作;
  计划页面后台接口& m_后台;
  计划号码池生成器& m_pool;
  std::unique_ptr<PlanTrackingScienceMixin> m_science;
  QTimer* m_auto_refresh = nullptr;
  bool m_syncing = false;
};
