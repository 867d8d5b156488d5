/*
 * Keeps one login's payout observations in memory and answers lookups from that copy. A read notes
 * the wanted login, queries the store in a background task and passes the result to a shared
 * replace step, where a list handed in directly also ends up. The wanted login and the copy's
 * login are held apart, so until a new login's answer arrives its lookups find nothing.
 */
#include "界面模块/智能投注/智能投注返奖观测.h"

#include "日志模块/日志工具.h"

namespace 智能投注返奖观测_文件 {

日志器 观测日志() { return 获取日志器("智能投注.返奖观测"); }

}  // namespace 智能投注返奖观测_文件

SmartBettingPayoutObservations::SmartBettingPayoutObservations(QObject* context, StoreSource store)
    : m_store(std::move(store)), m_tasks(context) {}

// The result callback writes through this, so pending reads are cancelled first.
SmartBettingPayoutObservations::~SmartBettingPayoutObservations() { m_tasks.取消全部(); }

void SmartBettingPayoutObservations::读取(const QString& platform_id, const QString& account) {
  m_wanted_platform = platform_id.trimmed();
  m_wanted_account = account;
  if (!m_store || m_wanted_platform.isEmpty() || m_wanted_account.trimmed().isEmpty()) {
    m_tasks.取消全部();
    return;
  }
  const QString platform = m_wanted_platform;
  const QString login = m_wanted_account;
  m_tasks.启动(
      QStringLiteral("read"),
      [store = m_store, platform, login](const 取消令牌&) {
        // No store counts as an empty list, which still replaces the copy.
        const std::shared_ptr<PayoutObservationStore> opened = store();
        return opened ? opened->observations_of(platform, login) : std::vector<PayoutObservation>{};
      },
      [this, platform, login](std::vector<PayoutObservation> found) {
        替换副本(platform, login, std::move(found));
      },
      [](std::exception_ptr error) {
        智能投注返奖观测_文件::观测日志()->warn(
            "读取返奖观测失败：{}", 后台任务::失败文本(error, QStringLiteral("未知错误")));
      });
}

void SmartBettingPayoutObservations::重新读取() {
  if (!m_wanted_platform.isEmpty()) 读取(m_wanted_platform, m_wanted_account);
}

void SmartBettingPayoutObservations::采用(const QString& platform_id, const QString& account,
                                          std::vector<PayoutObservation> observations) {
  // Another login is wanted by now: its own read answers.
  if (platform_id.trimmed() != m_wanted_platform || account != m_wanted_account) return;
  // Cancelled before replacing, so that an older read can't overwrite this list.
  m_tasks.取消全部();
  替换副本(m_wanted_platform, m_wanted_account, std::move(observations));
}

void SmartBettingPayoutObservations::替换副本(const QString& platform, const QString& login,
                                              std::vector<PayoutObservation> found) {
  // Compared before the move empties found; the first copy counts as changed even when it is
  // empty.
  const bool changed =
      !m_has_copy || m_platform != platform || m_account != login || m_copy != found;
  m_has_copy = true;
  m_platform = platform;
  m_account = login;
  m_copy = std::move(found);
  if (changed && m_changed) m_changed();
}

std::optional<PayoutObservation> SmartBettingPayoutObservations::查找(
    const PayoutObservationKey& key) const {
  if (!m_has_copy || m_platform != key.platform_id.trimmed() || m_account != key.account) {
    return std::nullopt;
  }
  return PayoutObservationStore::find(m_copy, key);
}
