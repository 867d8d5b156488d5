#pragma once

#include "界面模块/基础架构/VelquaAI推荐页面接口.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/工作页签资源接口.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/指标分析/页面/趋势K线周期工具条.h"
#include "界面模块/指标分析/页面/趋势出图交接.h"
#include "界面模块/指标分析/页面/趋势右键菜单控制.h"
#include "界面模块/指标分析/页面/趋势图形模式控制.h"
#include "界面模块/指标分析/页面/趋势图表动作页面.h"
#include "界面模块/指标分析/页面/趋势指标工具条.h"
#include "界面模块/指标分析/页面/趋势摘要检查控制Mixin.h"
#include "界面模块/指标分析/页面/趋势操作分类控制Mixin.h"
#include "界面模块/指标分析/页面/趋势数据生成控制Mixin.h"
#include "界面模块/指标分析/页面/趋势选择控制Mixin.h"
#include "界面模块/指标分析/页面/趋势页面上下文.h"
#include "界面模块/指标分析/页面/趋势页面依赖.h"
#include "界面模块/指标分析/页面/趋势顶部控制区Mixin.h"

#include <QString>

#include <memory>

class QFrame;
class 桌面开奖查询服务;
class 趋势输入选项卡组;
class 彩票K线生成器;

// The trend analysis page ("趋势分析"): star, position and operation choices
// become up to ten K-line charts computed off the GUI thread, with the Velqua
// AI recommendation beside them. Its concerns are the objects below; each
// reaches the page through its own narrow interface, which the page
// implements.
class TrendAnalysisModule : public BaseModule,
                            public TrendPageContext,
                            public TrendPeriodToolbarPage,
                            public TrendGraphModePage,
                            public TrendIndicatorToolbarPage,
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

  // The page's faces (TrendPageContext).
  const QString& 彩种代码() const override { return m_彩种代码; }
  const QString& 彩种名称() const override { return m_彩种名称; }
  std::shared_ptr<趋势K线参数配置> K线参数配置() const override {
    return m_indicators.K线参数配置();
  }
  趋势页面选择& 选择() override { return m_selection.选择(); }
  const 趋势页面选择& 选择() const override { return m_selection.选择(); }
  趋势出图结果& 出图结果() override { return m_refresh.结果(); }
  const 趋势出图结果& 出图结果() const override { return m_refresh.结果(); }
  NumberKLineGridChart* 画布() const override { return m_canvas; }
  int K线聚合期数() const override { return m_period.K线聚合期数(); }
  int 当前退期期数() const override { return m_period.当前退期期数(); }
  趋势输入操作* 输入操作() override { return m_输入操作; }
  QWidget* 页面() override { return this; }
  趋势对话框呈现器& 对话框() override { return *m_对话框; }
  void 更新状态文本(const QString& 文本) override { update_status(文本); }
  void 显示警告(const QString& 标题, const QString& 文本) override;
  趋势图形模式 当前图形模式() const override { return m_modes.当前图形模式(); }
  void 显示画布(bool 可见) override;

  // VelquaAI推荐页面接口 (the AI settings dialog); its two steps are protected below.
  std::optional<VelquaAI权重映射> VelquaAI玩法适配正式权重() const override {
    return m_summary.VelquaAI玩法适配正式权重();
  }
  void 清除VelquaAI推荐状态() override { m_summary.清除VelquaAI推荐状态(); }
  bool 设置趋势数据摘要(const QString& 文本) override { return m_summary.设置趋势数据摘要(文本); }

  // The concerns, for the modules that plug in and for tests.
  趋势顶部控制区Mixin& 顶部控制区() override { return m_top; }
  趋势选择控制Mixin& 选择控制() { return m_selection; }
  趋势操作分类控制Mixin& 操作分类() { return m_operations; }
  趋势数据生成控制Mixin& 数据生成() { return m_refresh; }
  趋势摘要检查控制Mixin& 摘要检查() { return m_summary; }
  趋势输入选项卡组* 输入选项卡() const { return m_inputs.get(); }
  // Where the concerns send input-tab work: the page's own tabs once built;
  // another implementation, or nullptr for none.
  void 设置输入操作(趋势输入操作* 操作) { m_输入操作 = 操作; }
  趋势K线周期工具条& K线周期工具条() { return m_period; }
  趋势图形模式控制& 图形模式() { return m_modes; }
  趋势指标工具条& 指标工具条() { return m_indicators; }
  趋势右键菜单控制& 右键菜单() { return m_menu; }

  QString _生成VelquaAI预测玩法标识() const { return m_refresh._生成VelquaAI预测玩法标识(); }
  std::shared_ptr<const 桌面开奖查询服务> 数据服务() const { return m_service; }

 protected:
  // The concerns reach these through their own interfaces; pages built on
  // this one override or call them.
  // TrendPageContext.
  void _刷新趋势图(bool 跳过防抖, bool 实时开奖刷新, bool 复用上一期历史回测) override;
  void _刷新趋势图() override { _刷新趋势图(false, false, false); }
  void _取消待执行趋势刷新() override;
  void _确认退期结果(int 退期) override;
  void _退回已应用退期() override;
  void _清空趋势出图结果(bool 隐藏画布) override;
  void _退出画布单图聚焦() override { m_operations._退出画布单图聚焦(); }
  void _恢复默认单位置() override { m_selection._恢复默认单位置(); }
  void _恢复单位置选择(const QString& 位置名称) override { m_selection._恢复单位置选择(位置名称); }
  bool _确保趋势出图位置() override { return m_top._确保趋势出图位置(); }
  void _选择控制区位置(const QString& 位置名称) override { m_selection._选择控制区位置(位置名称); }
  void _切换星级(int 星级) override { m_selection._切换星级(星级); }
  void _选择操作区项目(const QString& 项目名称) override { m_operations._选择操作区项目(项目名称); }
  int _获取当前彩种最大星级() const override;
  int _获取期数() const override { return m_indicators.Kronos默认历史期数(); }
  void _同步星级分析卡片显示(int 星级) override { m_top._同步星级分析卡片显示(星级); }
  void _更新趋势数据摘要(int 样本数, const QString& 最新期号,
                         std::shared_ptr<const VelquaAIK线组> k线组,
                         std::shared_ptr<const VelquaAI推荐结果> 预计算推荐) override {
    m_summary._更新趋势数据摘要(样本数, 最新期号, std::move(k线组), std::move(预计算推荐));
  }
  void _刷新K线周期信息栏() override { m_summary._刷新K线周期信息栏(); }
  void _打开VelquaAI推荐详情() override { m_summary._打开VelquaAI推荐详情(); }
  void 显示摘要失败(const QString& 文本) override { m_summary.显示失败(文本); }
  bool _重新计算VelquaAI当前推荐() override { return m_summary._重新计算VelquaAI当前推荐(); }

  // Period bar, mode buttons and indicator bar.
  bool _有活动选择() const override;

  // What the chart actions ask of pages built on this one.
  趋势刷新快照 _页面选择() const override;
  long long _当前有效注数(const VelquaAI图表标签& 标签) const override;

  趋势刷新快照 _创建趋势刷新快照(int 期数, const QString& 计算指标名称,
                                 const QString& 显示指标名称) const override {
    return m_refresh._创建趋势刷新快照(期数, 计算指标名称, 显示指标名称);
  }

  void init_ui() override;
  // A page built on this one may put its own parameter area in place of the
  // analysis tabs; nullptr keeps the tabs (and their input concerns).
  virtual QFrame* _创建顶部参数区() { return nullptr; }

 private:
  QWidget* _创建图形工作区();
  void _启动回测进程预热();

  趋势页面依赖 m_依赖;
  std::shared_ptr<趋势对话框呈现器> m_对话框;
  QString m_彩种代码;
  QString m_彩种名称;
  NumberKLineGridChart* m_canvas = nullptr;
  std::shared_ptr<const 桌面开奖查询服务> m_service;
  // Each concern is given the faces of the page it uses.
  趋势顶部控制区Mixin m_top{*this, *this, *this};
  趋势选择控制Mixin m_selection{*this};
  趋势操作分类控制Mixin m_operations{*this, *this, *this, *this};
  趋势数据生成控制Mixin m_refresh{*this, *this, *this, *this, m_依赖.运行方式};
  趋势摘要检查控制Mixin m_summary{*this, *this, *this, *this};
  趋势K线周期工具条 m_period{*this};
  趋势图形模式控制 m_modes{*this};
  趋势指标工具条 m_indicators{*this};
  趋势图表动作页面 m_chart_actions{*this, *this, *this, *this, *this};
  趋势右键菜单控制 m_menu{m_chart_actions};
  趋势出图交接 m_handoff{*this, *this, *this, *this};
  std::unique_ptr<趋势输入选项卡组> m_inputs;
  趋势输入操作* m_输入操作 = nullptr;
  int m_复式统计延迟编号 = 0;
};

using 指标分析模块 = TrendAnalysisModule;

// Registers the page under its list name "指标分析".
void 注册指标分析页面();
