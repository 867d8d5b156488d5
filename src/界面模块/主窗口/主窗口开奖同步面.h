#pragma once

#include "界面模块/主窗口/VelquaAI运行调度Mixin.h"
#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/主窗口/开奖同步窗口.h"

#include <QList>
#include <QString>

class BaseModule;
class QWidget;
class 工作页签控制Mixin;
class 开奖数据自动同步Mixin;
class 彩种切换Mixin;
class 页面容器Mixin;
class 顶部栏控制Mixin;

// The main window as the draw sync, the AI scheduling and the background
// plan tabs see it: the window's common members, the top bar, the
// preparation dialog and the work tabs, each answered by the concern that
// owns it.
class 主窗口开奖同步面 : public DrawSyncWindow, public AiSchedulingWindow, public 后台计划页签接口 {
 public:
  struct 协作者 {
    页面容器Mixin& 页面容器;
    工作页签控制Mixin& 工作页签;
    顶部栏控制Mixin& 顶部栏;
    开奖数据自动同步Mixin& 开奖同步;
    彩种切换Mixin& 彩种切换;
  };

  主窗口开奖同步面(窗口公共接口& 窗口, 窗口部件接口& 部件, 协作者 协作);

  // ---- 窗口公共接口: the window's own ----
  QObject* 同步接收者() override { return m_window.同步接收者(); }
  std::shared_ptr<DataManager> 数据管理器() const override { return m_window.数据管理器(); }
  QString 当前彩种代码() const override { return m_window.当前彩种代码(); }
  bool 已选择彩种() const override { return m_window.已选择彩种(); }
  PerformanceGuardMixin* 性能保护() const override { return m_window.性能保护(); }
  void 显示状态消息(const QString& 文本, int 毫秒) override { m_window.显示状态消息(文本, 毫秒); }

  // ---- 开奖同步窗口 ----
  bool 窗口可见() const override;
  void 显示彩种数据准备状态(const QString& 彩种名称, qint64 本地数量, int 目标期数, int 进度,
                            const QString& 状态文本, bool 是否低频彩, 历史准备阶段 状态) override;
  void 更新顶部开奖(const QString& 彩种名称, const QString& 期号, const QString& 号码) override;
  bool 刷新当前工作页签(bool 复用上一期回测) override;
  QList<BaseModule*> 打开的工作页签页面() const override;
  BaseModule* 当前工作页签页面() const override;
  void 刷新后台页签(BaseModule* 页面) override;
  void 标记页签待开奖刷新(BaseModule* 页面) override;
  QString 页面显示最新期号(BaseModule* 页面) const override;
  void 开奖已到达(const QString& 彩种代码) override;

  // ---- VelquaAI运行调度窗口 ----
  BaseModule* VelquaAI当前页面() const override;
  QString 当前模块名称() const override;
  bool 交给开奖分帧刷新(const QString& 彩种代码) override;
  void 刷新顶部开奖显示(const QString& 彩种代码) override;

  // ---- 后台计划页签接口 ----
  bool _should_defer_background_plan_draw_refresh() const override;
  void _mark_background_plan_tabs_pending_draw_refresh(const QList<BaseModule*>& 页面) override;

 private:
  窗口公共接口& m_window;
  窗口部件接口& m_parts;
  协作者 m_with;
};
