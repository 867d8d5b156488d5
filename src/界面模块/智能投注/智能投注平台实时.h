#pragma once

#include "数据模块/betting_engine_settings.h"

#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
class QWidget;
class SchemeEditor;
class SmartBettingDrawPulse;
class SmartBettingIssueDisplay;
class SmartBettingMissingLotteryPrompt;
class SmartBettingPayoutObservations;
class SmartBettingPageContext;
class SmartBettingPlatformAccess;
class SmartBettingPlatformDraws;
class SmartBettingPlatformIssue;
class SmartBettingRealReadiness;
class SmartBettingSchemePricing;
class 数据库管理器;
struct SmartBettingReadonlyResult;

// The page's live platform side: the current issue and its countdown, the
// draw pulse and the draws it writes, the pricing of real schemes and the
// readiness checks, built over the session face once it exists. The page
// owns one and places its issue rows on the account page.
struct SmartBettingPlatformLivePage {
  std::function<QString()> 当前彩种;
  std::function<QString(const QString& code)> 彩种名称;
  std::function<bool()> 工作页签在前;
  std::function<bool()> 释放中;
  std::function<bool()> 页面可见;
  std::function<SchemeEditor*()> 方案编辑器;
  std::function<bool()> 平台写入忙;  // none: never
  QTimer* 倒计时定时器 = nullptr;
  QTimer* 开奖脉冲定时器 = nullptr;
  // The login's observed payouts (the settlement concern's); none: the catalog's prize alone.
  std::shared_ptr<SmartBettingPayoutObservations> 返奖观测;
  // The global multiple correction a start would hand the engine; none: off.
  std::function<betting_engine_settings::MultiplierCorrection()> 倍数修正;
  // None: the default draw database.
  std::function<std::shared_ptr<const 数据库管理器>()> 数据库;
};

class SmartBettingPlatformLive {
 public:
  SmartBettingPlatformLive(SmartBettingPageContext& page, SmartBettingPlatformAccess& access,
                           SmartBettingPlatformLivePage hooks);
  ~SmartBettingPlatformLive();

  // The "期号：" and "封盘：" rows, parented by the caller's layout.
  SmartBettingIssueDisplay* 期号显示() const { return m_display; }
  SmartBettingPlatformDraws& 开奖() { return *m_draws; }
  SmartBettingPlatformIssue& 期号() { return *m_issue; }
  SmartBettingDrawPulse& 脉冲() { return *m_pulse; }
  SmartBettingSchemePricing& 计价() { return *m_pricing; }
  SmartBettingRealReadiness& 就绪() { return *m_readiness; }
  SmartBettingMissingLotteryPrompt& 缺彩种提示() { return *m_prompt; }

  // A current read-only refresh of the session: its issue, draws and rules.
  void 应用会话只读结果(const SmartBettingReadonlyResult& result);
  // The editor made after this: its loads ask for the live prize from then on.
  void 接上方案编辑器(SchemeEditor* editor);

 private:
  SmartBettingIssueDisplay* m_display = nullptr;
  std::unique_ptr<SmartBettingPlatformDraws> m_draws;
  std::unique_ptr<SmartBettingPlatformIssue> m_issue;
  std::unique_ptr<SmartBettingDrawPulse> m_pulse;
  std::unique_ptr<SmartBettingSchemePricing> m_pricing;
  std::unique_ptr<SmartBettingRealReadiness> m_readiness;
  std::unique_ptr<SmartBettingMissingLotteryPrompt> m_prompt;
  QMetaObject::Connection m_editor_prize;
  std::shared_ptr<SmartBettingPayoutObservations> m_observations;
};
using 智能投注平台实时 = SmartBettingPlatformLive;
