#pragma once

#include "common/后台任务.h"
#include "数据模块/betting_platforms/payout_observation_store.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The page's read-only face onto the payout observations: the observations
// of one login, copied off the store in the background (the store's lock
// and file never reach the GUI thread) and answered from that copy. A read
// of another login, or a newer read of the same one, voids an older one.
class SmartBettingPayoutObservations {
 public:
  using StoreSource = std::function<std::shared_ptr<PayoutObservationStore>()>;

  // `store` is only called on background threads (the store reads its file
  // when first made).
  SmartBettingPayoutObservations(QObject* context, StoreSource store);
  ~SmartBettingPayoutObservations();
  SmartBettingPayoutObservations(const SmartBettingPayoutObservations&) = delete;
  SmartBettingPayoutObservations& operator=(const SmartBettingPayoutObservations&) = delete;

  // Reads the login's observations anew; the copy is replaced when it arrives.
  void 读取(const QString& platform_id, const QString& account);
  // The last login read once more (a new observation was recorded).
  void 重新读取();
  // A copy of the login's observations a background job read right after it
  // recorded one: taken at once, in place of a read of its own (one still
  // under way would only bring older ones).
  void 采用(const QString& platform_id, const QString& account,
            std::vector<PayoutObservation> observations);
  // The observation for the key from the copy; none while the copy is of
  // another login or not read yet.
  std::optional<PayoutObservation> 查找(const PayoutObservationKey& key) const;
  // Called on the GUI thread after a read changed the copy.
  void 设置变化处理(std::function<void()> changed) { m_changed = std::move(changed); }
  // A read is under way (tests).
  bool 读取中() const { return m_tasks.有任务(); }

 private:
  StoreSource m_store;
  void 替换副本(const QString& platform, const QString& login,
                std::vector<PayoutObservation> found);

  后台任务组 m_tasks;
  std::function<void()> m_changed;
  QString m_wanted_platform;
  QString m_wanted_account;
  bool m_has_copy = false;
  QString m_platform;
  QString m_account;
  std::vector<PayoutObservation> m_copy;
};
using 智能投注返奖观测 = SmartBettingPayoutObservations;
