/*
 * Builds the objects behind the page's live platform side and ties them together with callbacks.
 * They are made in dependency order, draws, issue, pulse, pricing, readiness, since later ones
 * take references to earlier ones. The issue's callbacks also reach forward to the pulse and
 * readiness through `this`, so they must not run before the constructor has finished. Afterwards
 * session reads enter through 应用会话只读结果, which translates them for the issue object, and the
 * destructor detaches the callbacks that outside objects hold.
 */
#include "界面模块/智能投注/智能投注平台实时.h"

#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/智能投注/scheme_editor.h"
#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注平台任务.h"
#include "界面模块/智能投注/智能投注平台开奖.h"
#include "界面模块/智能投注/智能投注平台期号.h"
#include "界面模块/智能投注/智能投注开奖脉冲.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注方案计价.h"
#include "界面模块/智能投注/智能投注期号显示.h"
#include "界面模块/智能投注/智能投注真实就绪.h"
#include "界面模块/智能投注/智能投注缺彩种提示.h"
#include "界面模块/智能投注/智能投注返奖观测.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QWidget>

// The callbacks keep `page` by reference, so the page context must outlive this object.
SmartBettingPlatformLive::SmartBettingPlatformLive(SmartBettingPageContext& page,
                                                   SmartBettingPlatformAccess& access,
                                                   SmartBettingPlatformLivePage hooks) {
  QWidget* widget = page.页面();
  m_display = new SmartBettingIssueDisplay(widget);
  const auto selected = [&page] { return page.平台会话().选中平台(); };

  SmartBettingDrawHooks draw_hooks;
  // The window is looked up at each call rather than stored, so a page moved to another window
  // finds the right host. A window that is no PlatformDrawHost gives null, which the draws side
  // accepts as no host.
  draw_hooks.宿主 = [widget]() -> PlatformDrawHost* {
    return dynamic_cast<PlatformDrawHost*>(widget->window());
  };
  draw_hooks.当前彩种 = hooks.当前彩种;
  draw_hooks.引擎运行中 = [&page] { return page.引擎().运行中(); };
  draw_hooks.立即开奖检查 = [&page] {
    page.引擎().在引擎线程执行(
        [](BettingEngine& engine) { engine.trigger_immediate_draw_check(); });
  };
  // The drawn issue's settlement window opens; without it, every open issue's.
  draw_hooks.结算快窗 = [&page](const QString& latest_issue) {
    if (latest_issue.trimmed().isEmpty()) {
      page.订单结算().平台开奖已更新();
    } else {
      page.订单结算().平台期号已开奖(latest_issue.trimmed());
    }
  };
  draw_hooks.写状态 = [&page](const QString& text) { page.写状态(text); };
  draw_hooks.数据库 = hooks.数据库;
  m_draws = std::make_unique<SmartBettingPlatformDraws>(widget, draw_hooks);

  SmartBettingIssueHooks issue_hooks;
  issue_hooks.选中平台 = selected;
  // `hooks` is copied into the callback because the parameter is gone once the constructor
  // returns. Either condition is enough: a running engine allows the fast refresh even with the
  // tab behind.
  issue_hooks.收盘可快刷 = [&page, hooks] {
    return (hooks.工作页签在前 && hooks.工作页签在前()) || page.引擎().运行中();
  };
  // m_pulse does not exist yet; the pointer is read when the callback runs, not now.
  issue_hooks.收盘快刷 = [this] { m_pulse->收盘快刷(); };
  issue_hooks.期号功能阻止原因 = [this](const QString& lottery) {
    // No feature record gives an empty reason, the same answer as a feature that is not blocked.
    const auto feature = m_readiness->功能(PlatformPageFeature::GameIssue, lottery);
    return feature ? feature->blocked_reason : QString();
  };
  issue_hooks.功能状态变化 = [this] { m_readiness->同步功能状态(); };
  issue_hooks.方案编辑器 = hooks.方案编辑器;
  issue_hooks.返奖观测 = hooks.返奖观测;
  // Schemes held back from a closing issue bet again on the new one.
  issue_hooks.新期号已显示 = [this, &page] {
    // The snapshot is fetched at the moment of the call; with none cached, the real execution is
    // not told.
    if (const auto& shown = m_issue->缓存快照()) page.真实执行().平台期号已更新(*shown);
  };
  m_issue = std::make_unique<SmartBettingPlatformIssue>(widget, access, *m_draws,
                                                        hooks.倒计时定时器, issue_hooks);
  m_issue->设置显示(m_display);
  // Select, edit and cancel load a scheme into the editor; the account's live
  // prize then replaces the saved one and follows the amount being edited.
  接上方案编辑器(hooks.方案编辑器 ? hooks.方案编辑器() : nullptr);
  // A newly read observation corrects the prize the editor shows.
  m_observations = hooks.返奖观测;
  // The observations are shared with their owner and may outlive this object, so the destructor
  // has to take this handler off again.
  if (m_observations) m_observations->设置变化处理([this] { m_issue->刷新编辑器奖金(); });

  SmartBettingPulseHooks pulse_hooks;
  pulse_hooks.当前彩种 = hooks.当前彩种;
  pulse_hooks.释放中 = hooks.释放中;
  pulse_hooks.平台写入忙 = hooks.平台写入忙;
  m_pulse = std::make_unique<SmartBettingDrawPulse>(widget, access, *m_issue, *m_draws,
                                                    hooks.开奖脉冲定时器, pulse_hooks);

  // The first multiple of a real estimate is the one the engine would bet.
  const auto first_multiple = [correction =
                                   hooks.倍数修正](const betting_scheme::BettingScheme& s) {
    // The correction is asked for on each estimate, so a setting changed since construction
    // counts; without a source the default correction is used.
    return SmartBettingSchemePricing::引擎首期倍数(
        s, correction ? correction() : betting_engine_settings::MultiplierCorrection{});
  };
  m_pricing = std::make_unique<SmartBettingSchemePricing>(
      access, *m_issue, SmartBettingPricingHooks{selected, first_multiple});

  SmartBettingReadinessHooks readiness_hooks;
  readiness_hooks.选中平台 = selected;
  readiness_hooks.当前彩种 = hooks.当前彩种;
  readiness_hooks.写状态 = [&page](const QString& text) { page.写状态(text); };
  readiness_hooks.警告 = [&page](const QString& title, const QString& text) {
    page.对话框().警告(page.页面(), title, text);
  };
  readiness_hooks.重置真实投注确认 = [&page] { page.真实执行().重置真实投注确认(); };
  m_readiness =
      std::make_unique<SmartBettingRealReadiness>(access, *m_issue, *m_pricing, readiness_hooks);

  SmartBettingMissingLotteryHooks prompt_hooks;
  prompt_hooks.选中平台 = selected;
  prompt_hooks.当前彩种 = hooks.当前彩种;
  prompt_hooks.彩种名称 = hooks.彩种名称;
  prompt_hooks.页面可见 = hooks.页面可见;
  prompt_hooks.写状态 = readiness_hooks.写状态;
  prompt_hooks.警告 = readiness_hooks.警告;
  m_prompt = std::make_unique<SmartBettingMissingLotteryPrompt>(prompt_hooks);
}

// Turns the session's result into the form the issue side reads. The draws are passed on
// unwritten: draw_sync and draw_sync_error stay unset, which tells 应用开奖结果 to write them first.
void SmartBettingPlatformLive::应用会话只读结果(const SmartBettingReadonlyResult& result) {
  const SmartBettingReadonlyInput& input = result.input;
  // A missing adapter is shown on the issue rows whatever the refresh read.
  if (!result.adapter_missing && !input.include_issue && !input.include_draw_logs &&
      !input.include_rule_catalog) {
    // A balance-only refresh ends here, so it cannot disturb the issue rows with empty fields.
    return;
  }
  // No failure must become an empty string, because the receiving side takes a non-empty error
  // type as a failed read.
  const auto failure = [](SmartBettingTaskFailure kind) {
    return kind == SmartBettingTaskFailure::无 ? QString() : smart_betting_task_failure_word(kind);
  };
  SmartBettingPlatformReadResult r;
  r.platform_id = input.stamp.platform_id;
  r.line_id = input.stamp.line_id;
  r.lottery_code = input.lottery_code;
  r.generation = input.stamp.generation;
  r.adapter_missing = result.adapter_missing;
  r.issue_skip = result.issue_skip == SmartBettingIssueSkip::缺少彩种 ? PlatformIssueSkip::未选彩种
                 : result.issue_skip == SmartBettingIssueSkip::无映射 ? PlatformIssueSkip::无映射
                                                                      : PlatformIssueSkip::无;
  r.game_id = input.game_id;
  r.game_name = input.game_name;
  r.issue_snapshot = result.issue_snapshot;
  r.issue_error_type = failure(result.issue_failure);
  r.draw_log_snapshot = result.draw_log_snapshot;
  r.draw_log_error_type = failure(result.draw_log_failure);
  r.rule_catalog = result.rule_catalog;
  r.rule_error_type = failure(result.rule_failure);
  m_issue->应用读取结果(r);
}

// The old connection is cut first, so that one editor at most asks for prizes and attaching the
// same one twice does not refresh twice. A null editor leaves the existing connection in place.
void SmartBettingPlatformLive::接上方案编辑器(SchemeEditor* editor) {
  if (editor == nullptr) return;
  QObject::disconnect(m_editor_prize);
  m_editor_prize = QObject::connect(editor, &SchemeEditor::platform_prize_wanted, editor,
                                    [this] { m_issue->刷新编辑器奖金(); });
}

// Both callbacks capture `this` while their senders may live on, so they are removed before the
// members go. The pulse is stopped while the issue and draws it refers to still exist.
SmartBettingPlatformLive::~SmartBettingPlatformLive() {
  QObject::disconnect(m_editor_prize);
  if (m_observations) m_observations->设置变化处理({});
  if (m_pulse) m_pulse->停止();
}
