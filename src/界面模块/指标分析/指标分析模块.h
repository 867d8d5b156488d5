#pragma once

#include "界面模块/基础架构/VelquaAI推荐页面接口.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/工作页签资源接口.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/指标分析/页面/趋势出图交接.h"
#include "界面模块/指标分析/页面/趋势图形工作区.h"
#include "界面模块/指标分析/页面/趋势图表动作页面.h"
#include "界面模块/指标分析/页面/趋势彩种数据.h"
#include "界面模块/指标分析/页面/趋势摘要检查控制Mixin.h"
#include "界面模块/指标分析/页面/趋势操作分类控制Mixin.h"
#include "界面模块/指标分析/页面/趋势数据生成控制Mixin.h"
#include "界面模块/指标分析/页面/趋势选择控制Mixin.h"
#include "界面模块/指标分析/页面/趋势页面上下文.h"
#include "界面模块/指标分析/页面/趋势页面依赖.h"
#include "界面模块/指标分析/页面/趋势页面部件.h"
#include "界面模块/指标分析/页面/趋势顶部控制区Mixin.h"

#include <QString>

#include <memory>

class QFrame;

// The trend analysis page ("趋势分析"): star, position and operation choices
// become up to ten K-line charts computed off the GUI thread, with the Velqua
// AI recommendation beside them. Its concerns are the objects below; each
// implements the face of the page it holds and reaches the others through
// theirs. The page itself is the refresh face, whose snapshot the pages
// built on it shape, and it decides the hooks those pages override.
class TrendAnalysisModule : public BaseModule,
                            public TrendPageRefresh,
                            public TrendPageHooks,
                            public TrendChartActionHooks,
                            public DanGroupChartReceiver,
                            public PlanChartReceiver,
                            public NewWorkTabResettable,
                            public WorkTabResources,
                            public VelquaAIRecommendationPage {
  Q_OBJECT

 public:
  static inline const QString 模块标题 = QStringLiteral("趋势分析");
  static constexpr int _最大同屏图数 = 10;

  explicit TrendAnalysisModule(QWidget* parent = nullptr, 趋势页面依赖 依赖 = {});
  ~TrendAnalysisModule() override;

  // BaseModule.
  void update_data(const 页面刷新上下文& context = {}) override;
  void cleanup() override;

  // Payload hand-offs from other pages.
  bool 接收计划追号出图数据(const 趋势出图数据& 数据包) override;
  bool 接收胆组排序出图数据(const 趋势出图数据& 数据包) override;
  bool 重置为新工作页签() override;

  // Work-tab resources.
  void 释放工作页签重型数据() override;
  bool 是否趋势底座工作页签() const override { return true; }

  // VelquaAI推荐页面接口 (the AI settings dialog); its two steps are protected below.
  std::optional<VelquaAI权重映射> VelquaAI玩法适配正式权重() const override {
    return m_summary.VelquaAI玩法适配正式权重();
  }
  void 清除VelquaAI推荐状态() override { m_summary.清除VelquaAI推荐状态(); }
  bool 设置趋势数据摘要(const QString& 文本) override { return m_summary.设置趋势数据摘要(文本); }

  // The page's faces and concerns, for the pages built on it, the window
  // and tests.
  趋势彩种数据& 数据() { return m_数据; }
  const 趋势彩种数据& 数据() const { return m_数据; }
  趋势页面部件& 部件() { return m_部件; }
  趋势顶部控制区Mixin& 顶部控制区() { return m_top; }
  趋势选择控制Mixin& 选择控制() { return m_selection; }
  趋势操作分类控制Mixin& 操作分类() { return m_operations; }
  趋势数据生成控制Mixin& 数据生成() { return m_refresh; }
  趋势摘要检查控制Mixin& 摘要检查() { return m_summary; }
  趋势图形工作区& 图形工作区() { return m_workspace; }

  QString _生成VelquaAI预测玩法标识() const { return m_refresh._生成VelquaAI预测玩法标识(); }

  // 趋势页面刷新接口.
  using 趋势页面刷新接口::_刷新趋势图;
  void _刷新趋势图(bool 跳过防抖, bool 实时开奖刷新, bool 复用上一期历史回测) override;
  void _取消待执行趋势刷新() override;
  void _清空趋势出图结果(bool 隐藏画布) override;
  趋势刷新快照 _创建趋势刷新快照(int 期数, const QString& 计算指标名称,
                                 const QString& 显示指标名称) const override {
    return m_refresh._创建趋势刷新快照(期数, 计算指标名称, 显示指标名称);
  }
  void _确认退期结果(int 退期) override;
  void _退回已应用退期() override;

  // 趋势页面钩子: the star switch.
  void _切换星级(int 星级) override { m_selection._执行切换星级(星级); }

 protected:
  bool _重新计算VelquaAI当前推荐() override { return m_summary._重新计算VelquaAI当前推荐(); }

  // What the chart actions ask of pages built on this one.
  趋势刷新快照 _页面选择() const override;
  long long _当前有效注数(const VelquaAI图表标签& 标签) const override;

  void init_ui() override;
  // A page built on this one may put its own parameter area in place of the
  // analysis tabs; nullptr keeps the tabs (and their input concerns).
  virtual QFrame* _创建顶部参数区() { return nullptr; }

 private:
  void _启动回测进程预热();

  趋势页面依赖 m_依赖;
  // Each concern is given the faces of the page it uses.
  趋势顶部控制区Mixin m_top{m_数据, m_部件, m_selection};
  趋势选择控制Mixin m_selection{
      {m_数据, m_部件, *this, m_selection, m_summary}, m_operations, *this};
  趋势操作分类控制Mixin m_operations{m_数据, m_部件, *this, m_selection};
  趋势数据生成控制Mixin m_refresh{m_数据, m_部件, *this, m_summary, m_依赖.运行方式};
  趋势摘要检查控制Mixin m_summary{m_数据, m_部件, *this};
  趋势图形工作区 m_workspace{m_数据, m_部件, *this, m_selection, m_summary, *this, *this};
  趋势出图交接 m_handoff{m_数据, m_部件, *this, m_selection};
  趋势彩种数据 m_数据{m_selection, m_refresh, m_workspace, m_依赖.数据服务};
  // Last: its input tabs go first.
  趋势页面部件 m_部件{*this, m_top, m_workspace,
                      m_依赖.对话框 ? m_依赖.对话框 : std::make_shared<模态趋势对话框>()};
};

using 指标分析模块 = TrendAnalysisModule;

// Registers the page under its list name "指标分析".
void 注册指标分析页面();
