#pragma once

#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注订单详情.h"
#include "界面模块/智能投注/智能投注订单详情文本.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class BettingExecutionLedger;
class PayoutObservationStore;
class QTableWidget;
class SmartBettingOrderRefresh;
class SmartBettingPageContext;
class SmartBettingRealSettlement;
class SmartBettingStopPolicy;

// What the settlement concern is given rather than deciding itself.
struct SmartBettingSettlementDependencies {
  std::shared_ptr<BettingExecutionLedger> ledger;  // none: the default ledger file
  QString payout_observation_file;                 // empty: the default file (opened on first use)
  QString settings_file;                           // empty: the native store
  std::function<bool()> 真实运行中;
  std::function<bool()> 工作页签在前;
  std::function<bool()> 释放中;
  // A scheme's amount mode; called on background threads, so it owns what it reads.
  std::function<QString(const QString& scheme_id)> 方案金额模式;
  // How often the login is looked at (the engine reads a copy of it).
  int 登录跟随毫秒 = 1000;
};

// Order status refresh and settlement of real bets: the engine's settlement
// provider and handlers, the order-status loop with its settlement windows,
// the stop policies and failover, and the record table's order detail.
class SmartBettingSettlementConcern final : public SmartBettingOrderSettlement {
 public:
  SmartBettingSettlementConcern(SmartBettingPageContext& page,
                                SmartBettingSettlementDependencies dependencies);
  ~SmartBettingSettlementConcern() override;

  void 配置引擎(BettingEngine& engine) override;
  void 运行状态变化(bool running) override;
  void 平台开奖已更新() override;
  void 平台期号已开奖(const QString& issue) override;
  bool 执行失败策略(const betting_engine_records::BetRecord& record,
                    const BettingExecutionPrepareResult* prepared,
                    const BettingExecutionSubmitResult* submitted) override;
  void 订单扫描过期() override;
  void 安排订单复核(int delay_ms) override;
  void 提交任务已结束() override;
  void 线路测速结束(SmartBettingLineReason reason, bool switched) override;
  void 挂接记录菜单(QTableWidget* table, std::function<QString(int row)> full_content) override;
  void 显示投注内容(const QString& content) override;
  void 真实统计已清空() override;
  std::shared_ptr<SmartBettingPayoutObservations> 返奖观测() override { return m_observations; }

  // The order detail of a row: its ledger record is looked up in the
  // background, then the dialog opens.
  void 显示订单详情(SmartBettingRowContext context);
  SmartBettingOrderDetailDialog* 当前详情对话框() const { return m_detail; }
  // A cancel request; the product switch is off, so it is refused with its reason.
  void 处理撤单请求(const SmartBettingRowContext& context);
  // The login as the refresh and cancel checks see it.
  SmartBettingOrderLoginView 登录视图() const;
  // Page disposal: background work is dropped, nothing more is queried.
  void 停止();

  SmartBettingRealSettlement& 真实结算() { return *m_settlement; }
  SmartBettingOrderRefresh& 订单复核() { return *m_refresh; }
  SmartBettingStopPolicy& 停止策略() { return *m_policy; }

 private:
  void follow_login();
  void arm_follow();
  void publish_metrics();
  void detail_refresh(SmartBettingOrderDetailDialog* dialog);
  void detail_refresh_failed(SmartBettingOrderDetailDialog* dialog, const QString& message);

  SmartBettingPageContext& m_page;
  SmartBettingSettlementDependencies m_dependencies;
  std::shared_ptr<SmartBettingRealSettlement> m_settlement;
  std::unique_ptr<SmartBettingOrderRefresh> m_refresh;
  std::unique_ptr<SmartBettingStopPolicy> m_policy;
  std::shared_ptr<SmartBettingPayoutObservations> m_observations;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  bool m_stopped = false;
  bool m_publishing = false;
  bool m_publish_again = false;

  // The login last seen.
  quint64 m_generation = 0;
  bool m_seen_login = false;
  QString m_seen_platform;
  QString m_seen_account;

  QPointer<QTableWidget> m_table;
  QPointer<SmartBettingOrderDetailDialog> m_detail;
  std::optional<BettingExecutionLedgerRecord> m_detail_record;
  quint64 m_detail_request = 0;
};
