#pragma once

#include "common/decimal.h"
#include "界面模块/智能投注/智能投注平台读取结果.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class SchemeEditor;
class SmartBettingIssueDisplay;
class SmartBettingPayoutObservations;
class SmartBettingPlatformAccess;
class SmartBettingPlatformDraws;
namespace betting_scheme {
struct BettingScheme;
}

// The platform's current issue for the logged-in platform and the page's
// lottery: the last good snapshot, shown on the account page and counted
// down locally once a second from the platform's figure; at the close one
// burst of fast draw reads. Also the play-rule catalog of the logged-in
// account and the 2-yuan one-multiple prize it gives a scheme.
struct SmartBettingIssueHooks {
  std::function<QString()> 选中平台;  // the platform combo's choice
  // The work tab is in front or the engine runs: the close is worth a burst.
  std::function<bool()> 收盘可快刷;
  // Extends the pulse's fast period and pulses at once ("countdown").
  std::function<void()> 收盘快刷;
  // The blocked reason of the page feature "game_issue" for the lottery.
  std::function<QString(const QString& lottery_code)> 期号功能阻止原因;
  std::function<void()> 功能状态变化;
  // A new issue arrived: deferred real bets may go on.
  std::function<void()> 新期号已显示;
  std::function<SchemeEditor*()> 方案编辑器;
  // The login's observed payouts, which correct the catalog's prize; none: uncorrected.
  std::shared_ptr<SmartBettingPayoutObservations> 返奖观测;
};

struct PlatformIssueKey {
  QString platform_id;
  QString line_id;
  QString game_id;
  bool operator==(const PlatformIssueKey&) const = default;
};

struct PlatformRuleKey {
  QString platform_id;
  QString line_id;
  QString account;  // the login's account fingerprint
  QString game_id;
  bool operator==(const PlatformRuleKey&) const = default;
};

struct PlatformSchemePrize {
  Decimal prize = Decimal(0);  // 0: none known
  QString source_text;
};

class SmartBettingPlatformIssue {
 public:
  static constexpr int 收盘刷新延迟毫秒 = 1200;

  SmartBettingPlatformIssue(QObject* context, SmartBettingPlatformAccess& access,
                            SmartBettingPlatformDraws& draws, QTimer* countdown_timer,
                            SmartBettingIssueHooks hooks);
  ~SmartBettingPlatformIssue();
  SmartBettingPlatformIssue(const SmartBettingPlatformIssue&) = delete;
  SmartBettingPlatformIssue& operator=(const SmartBettingPlatformIssue&) = delete;

  // Where the rows are shown; none: nothing is drawn.
  void 设置显示(SmartBettingIssueDisplay* display);

  // A current read-only refresh or pulse result; the draw-sync result when
  // the result carried one.
  std::optional<PlatformDrawLogSyncResult> 应用读取结果(const SmartBettingPlatformReadResult& r);

  void 缓存快照(const PlatformIssueKey& key, const PlatformIssueSnapshot& snapshot);
  bool 有缓存快照(const PlatformIssueKey& key) const;
  const std::optional<PlatformIssueSnapshot>& 缓存快照() const { return m_snapshot; }
  const PlatformIssueKey& 快照键() const { return m_key; }
  // The sale's seconds left now by the local countdown; none when unknown.
  std::optional<qint64> 当前剩余秒() const;
  const std::optional<PlatformRuleCatalogSnapshot>& 玩法目录() const { return m_catalog; }
  const PlatformRuleKey& 玩法键() const { return m_rule_key; }
  PlatformRuleKey 玩法缓存键(const QString& platform_id, const QString& line_id,
                             const QString& game_id) const;
  // The cached snapshot / catalog only under exactly these keys.
  std::optional<PlatformIssueSnapshot> 匹配快照(const PlatformIssueKey& key) const;
  std::optional<PlatformRuleCatalogSnapshot> 匹配目录(const PlatformRuleKey& key) const;

  void 显示快照(const PlatformIssueSnapshot& snapshot);
  void 显示读取失败();
  void 显示文本(const QString& issue, const QString& deadline, const QString& tooltip);
  void 显示未登录();
  static QString 剩余时间文本(const PlatformIssueSnapshot& snapshot);

  void 倒计时一秒();  // the countdown timer's slot
  void 停止倒计时();
  bool 倒计时中() const;
  const QString& 收盘刷新键() const { return m_close_refresh_key; }

  // Stops the countdown and empties the issue and rule caches.
  void 清空();

  PlatformSchemePrize 方案平台奖金(const betting_scheme::BettingScheme& scheme) const;
  void 应用奖金到编辑器(const betting_scheme::BettingScheme& scheme);
  void 刷新编辑器奖金();

 private:
  void 开始倒计时(const PlatformIssueSnapshot& snapshot);
  void 安排收盘刷新(const PlatformIssueSnapshot& snapshot);
  void 收盘刷新(quint64 generation, const QString& key);
  void 清空并显示(const QString& issue, const QString& tooltip);

  QPointer<QObject> m_context;
  SmartBettingPlatformAccess& m_access;
  SmartBettingPlatformDraws& m_draws;
  QPointer<QTimer> m_timer;
  QMetaObject::Connection m_tick;
  SmartBettingIssueHooks m_hooks;
  QPointer<SmartBettingIssueDisplay> m_display;

  std::optional<PlatformIssueSnapshot> m_snapshot;
  PlatformIssueKey m_key;
  std::optional<qint64> m_base_remain;
  double m_received_monotonic = 0;
  QString m_close_refresh_key;
  std::optional<PlatformRuleCatalogSnapshot> m_catalog;
  PlatformRuleKey m_rule_key;
};
using 智能投注平台期号 = SmartBettingPlatformIssue;
