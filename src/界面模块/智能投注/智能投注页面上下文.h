#pragma once

#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注对话框呈现器.h"

#include <QString>

class QWidget;
class SmartBettingEngineHost;

// What the smart betting page gives each of its concern objects: the page's
// status and boxes, the scheme configuration lock, the engine host and the
// faces of the concerns built elsewhere. The page implements it.
class SmartBettingPageContext {
 public:
  virtual ~SmartBettingPageContext() = default;

  // The page widget: parent of boxes and delayed work.
  virtual QWidget* 页面() = 0;
  virtual void 写状态(const QString& text) = 0;
  virtual SmartBettingDialogs& 对话框() = 0;

  // The strategy tab's list, re-read from the store.
  virtual void 刷新方案列表() = 0;
  virtual void 设置方案配置锁定(bool locked) = 0;
  virtual bool 方案配置已锁定() const = 0;
  // The stored scheme's name; empty when it is gone.
  virtual QString 方案名称(const QString& scheme_id) const = 0;

  // The run's safe state: simulation, the switch reading "开启自动投注".
  virtual void 回到模拟模式() = 0;
  virtual void 显示自动投注已关闭() = 0;

  virtual SmartBettingEngineHost& 引擎() = 0;
  virtual SmartBettingPlatformSession& 平台会话() = 0;
  virtual SmartBettingRecordView& 记录视图() = 0;
  virtual SmartBettingRuntimeView& 运行视图() = 0;
  virtual SmartBettingRealExecution& 真实执行() = 0;
  virtual SmartBettingOrderSettlement& 订单结算() = 0;
};
using 智能投注页面上下文 = SmartBettingPageContext;
