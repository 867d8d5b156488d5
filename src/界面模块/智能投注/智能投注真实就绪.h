#pragma once

#include "数据模块/betting_platforms/page_feature_matrix.h"
#include "数据模块/betting_platforms/readiness_report.h"
#include "数据模块/betting_scheme.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class SmartBettingPlatformAccess;
class SmartBettingPlatformIssue;
class SmartBettingSchemePricing;
struct PlatformWalletContext;

// Whether real betting may go on, with the first reason that says no (empty:
// allowed): availability whenever real mode is asked for and the start
// pre-check of a real run. None of them contacts a platform. A refusal never
// ticks the simulation box: the user switches by hand. What a confirmed run
// was bound to (platform, line, wallet, balance) is held against the present
// by the executor's preparation and inside the submit lease.

// What a refusal of real betting is about, as the one who wrote it knows.
enum class RealBlockTopic {
  其他,
  金额,  // the order's amount is below the platform's minimum
  余额,  // the debit wallet's balance does not allow the order
};

// The first reason a real run may not start, and what it is about; an empty
// reason: it may start.
struct RealStartBlock {
  QString reason;
  RealBlockTopic topic = RealBlockTopic::其他;
  bool 通过() const { return reason.isEmpty(); }
};

struct SmartBettingReadinessHooks {
  std::function<QString()> 选中平台;
  std::function<QString()> 当前彩种;
  std::function<void(const QString& text)> 写状态;
  std::function<void(const QString& title, const QString& text)> 警告;
  std::function<void()> 重置真实投注确认;
  std::function<bool()> 账本就绪;  // none: ready
  std::function<bool()> 查单就绪;  // none: ready
};

class SmartBettingRealReadiness {
 public:
  SmartBettingRealReadiness(SmartBettingPlatformAccess& access, SmartBettingPlatformIssue& issue,
                            SmartBettingSchemePricing& pricing, SmartBettingReadinessHooks hooks);

  QString 可用性阻止原因(const QString& lottery_code = {});
  // True when real betting is unavailable: the caller refuses.
  bool 不可用时保持模拟(const QString& lottery_code, bool show_prompt);
  // `first_multiples[i]` is what the engine bets first for `schemes[i]`,
  // worked out off the GUI thread by the caller; a missing one counts as 1.
  RealStartBlock 启动阻止原因(const QString& lottery_code,
                              const std::vector<betting_scheme::BettingScheme>& schemes,
                              const std::vector<qint64>& first_multiples);

  // The debit wallet's balance is not known (its text says so, or it gave
  // no amount): the reason a real start waits for a refresh; else empty.
  static QString 钱包未读原因(const PlatformWalletContext& wallet);

  const std::map<PlatformPageFeature, PlatformPageFeatureStatus>& 同步功能状态(
      const QString& lottery_code = {}, bool has_order_preview = false,
      bool real_mode_requested = false);
  std::optional<PlatformPageFeatureStatus> 功能(PlatformPageFeature feature_key,
                                                const QString& lottery_code = {});
  RealExecutionReadinessReport 就绪报告(const QString& lottery_code = {}) const;

  // `topic`: what the reason's writer says failed; the prompt's first
  // sentence follows it, never the reason's words.
  void 显示不可用提示(const QString& reason, RealBlockTopic topic = RealBlockTopic::其他);
  static QString 提示摘要(RealBlockTopic topic);
  // The prompt's title and text, for whoever tells it without a readiness.
  struct UnavailablePrompt {
    QString title;
    QString text;
  };
  static UnavailablePrompt 不可用提示(const QString& reason,
                                      RealBlockTopic topic = RealBlockTopic::其他);

 private:
  QString 平台() const;
  QString 彩种(const QString& lottery_code) const;
  RealStartBlock 方案阻止原因(const QString& platform_id, const QString& line_id,
                              const betting_scheme::BettingScheme& scheme, qint64 multiple) const;

  SmartBettingPlatformAccess& m_access;
  SmartBettingPlatformIssue& m_issue;
  SmartBettingSchemePricing& m_pricing;
  SmartBettingReadinessHooks m_hooks;
  std::map<PlatformPageFeature, PlatformPageFeatureStatus> m_features;
};
using 智能投注真实就绪 = SmartBettingRealReadiness;
