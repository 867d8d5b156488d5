#pragma once

#include "common/取消令牌.h"
#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注订单复核任务.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class PayoutObservationStore;
class SmartBettingPageContext;
class SmartBettingRealSettlement;

// The read-only loop that keeps the ledger's open real orders in step with
// the platform: a query job on the background pool (one at a time, never
// while a submit job is registered), the adaptive order-status timer, and a
// settlement window of eight targeted queries after each platform draw.
// Targeted requests that meet a busy loop are merged into one later query
// per issue. Every result carries the platform snapshot it started with and
// is dropped once the login, platform or line moved on.
class SmartBettingOrderRefresh {
 public:
  static constexpr int PLATFORM_ORDER_STATUS_REFRESH_INTERVAL_MS = 12000;
  static constexpr double PLATFORM_ORDER_STATUS_TIMER_SCAN_CACHE_SECONDS = 1.0;
  static constexpr int PLATFORM_SETTLEMENT_FAST_REFRESH_DELAYS_MS[8] = {250,  800,  1500, 2500,
                                                                        4000, 6000, 8500, 12000};
  static constexpr int MAX_SETTLEMENT_WINDOWS = 4;

  struct Hooks {
    std::function<bool()> 释放中;
    std::function<bool()> 工作页签在前;
    // A written entry of the current login session (table, stop policy).
    std::function<void(const OrderStatusEntry&)> 本会话结果;
    // The login's payout observations after a job recorded one, before any
    // of its entries is shown.
    std::function<void(const OrderStatusJobResult::ObservedPayouts&)> 返奖观测已更新;
    std::function<QString(const QString& scheme_id)> 方案金额模式;
  };

  SmartBettingOrderRefresh(SmartBettingPageContext& page,
                           std::shared_ptr<SmartBettingRealSettlement> settlement,
                           std::function<std::shared_ptr<PayoutObservationStore>()> payout_store,
                           Hooks hooks);
  ~SmartBettingOrderRefresh();
  SmartBettingOrderRefresh(const SmartBettingOrderRefresh&) = delete;
  SmartBettingOrderRefresh& operator=(const SmartBettingOrderRefresh&) = delete;

  // Starts a query job of the open orders (of the issue when given); false
  // when none started (busy, disposed, not logged in).
  bool 刷新未结订单(bool manual = false, const QString& target_issue = {},
                    bool queue_if_busy = false);
  void 安排刷新(int delay_ms = 1500, const QString& target_issue = {}, bool queue_if_busy = false);
  // A new draw of the issue: eight targeted queries unless its window is open.
  void 打开结算窗口(const QString& issue);
  void 排出待复核(int delay_ms = 80);
  void 同步定时器();
  void 标记扫描过期();
  // Page disposal: queued jobs are cancelled, windows and pending issues forgotten.
  void 停止();

  // A job's input for the snapshot (also the detail dialog's one-record refresh).
  OrderStatusJobInput 任务输入(const SmartBettingPlatformSnapshot& snapshot,
                               const QString& issue) const {
    return job_input(snapshot, issue);
  }
  // Execution ids whose payout was observed (the detail refresh adds its own).
  void 记住返奖观测(const QString& execution_id) { m_observed.insert(execution_id); }

  // What the loop stands at (GUI thread).
  bool 进行中() const { return m_in_progress; }
  bool 定时器运行中() const { return m_timer_active; }
  int 定时器间隔() const { return m_timer_interval_ms; }
  std::set<QString> 待复核期号() const { return m_pending_issues; }
  std::vector<QString> 结算窗口() const;
  quint64 已完成任务数() const { return m_finished_jobs; }

 private:
  struct Job {
    quint64 request_id = 0;
    SmartBettingPlatformSnapshot started;
    bool manual = false;
    QString target_issue;
  };
  SmartBettingPlatformAccess* access() const;
  bool logged_in(SmartBettingPlatformSnapshot* snapshot = nullptr) const;
  bool disposing() const;
  // Forgets everything of an earlier login when the generation moved on.
  void follow_generation();
  void merge_pending(const QString& issue, bool queue_if_busy);
  void run_scheduled(quint64 generation, const QString& issue, bool queue_if_busy);
  void start_job(bool manual, const QString& target_issue);
  void finish_job(const Job& job, OrderStatusJobResult result);
  void job_failed(const Job& job);
  bool close_window_if_done(const QString& issue, const std::set<QString>& open_issues, bool log);
  void remember_scan(const std::vector<BettingExecutionLedgerRecord>& open_records);
  void apply_timer();
  void arm_timer();
  int adaptive_interval(const std::vector<BettingExecutionLedgerRecord>& records) const;
  void publish_windows();
  OrderStatusJobInput job_input(const SmartBettingPlatformSnapshot& snapshot,
                                const QString& issue) const;

  SmartBettingPageContext& m_page;
  std::shared_ptr<SmartBettingRealSettlement> m_settlement_owner;
  SmartBettingRealSettlement& m_settlement;
  std::function<std::shared_ptr<PayoutObservationStore>()> m_payout_store;
  Hooks m_hooks;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

  quint64 m_generation = 0;
  bool m_in_progress = false;
  quint64 m_request_id = 0;
  取消令牌 m_job_token;
  std::set<QString> m_pending_issues;
  std::map<QString, double> m_windows;  // issue -> monotonic start
  std::set<QString> m_observed;         // execution ids observed in this page's life
  quint64 m_finished_jobs = 0;

  // The open-record scan as the timer sees it.
  bool m_cache_dirty = true;
  bool m_has_open = false;
  double m_checked = 0;
  bool m_scanning = false;
  quint64 m_scan_request = 0;
  bool m_timer_active = false;
  int m_timer_interval_ms = PLATFORM_ORDER_STATUS_REFRESH_INTERVAL_MS;
  quint64 m_timer_arm = 0;
};
using 智能投注订单复核 = SmartBettingOrderRefresh;
