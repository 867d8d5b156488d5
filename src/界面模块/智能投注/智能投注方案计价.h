#pragma once

#include "common/decimal.h"
#include "数据模块/betting_engine_settings.h"
#include "数据模块/betting_scheme.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class PlatformAdapter;
struct PlatformAccountSummary;
class SmartBettingPlatformAccess;
class SmartBettingPlatformIssue;
struct PlatformIssueSnapshot;
struct PlatformRuleCatalogSnapshot;

// A scheme's amounts are in the pricing unit the user chose; a real order is
// debited from a wallet of the logged-in account and pays at the prize the
// platform grants that account. The schemes keep their unit: the factor is
// applied only when a platform draft is built, so nothing converts twice,
// and a real run always prices with the live prize, never a saved one.
struct PlatformWalletContext {
  QString key = QStringLiteral("default");
  QString label = QStringLiteral("默认币种");
  QString code;
  QString balance = QStringLiteral("--");  // shown
  std::optional<Decimal> amount;           // the snapshot's, for the gates
  bool chosen = false;                     // picked on the account page, not "default"
};

// The one debit wallet of a real order: the one picked on the account page,
// else the account's own currency, else its selected option; its label, its
// balance text and the amount the account snapshot read. The gates, the
// confirmation and the order all take it from here.
PlatformWalletContext debit_wallet_of(const SmartBettingPlatformAccess& access);
// The same for the wallet key `picked` ("" or "default": none picked) of the
// account `summary` (none: not read); the account page shows its balance.
PlatformWalletContext debit_wallet_of(const QString& picked, const PlatformAccountSummary* summary);

struct PlatformPricingContext {
  QString key = QStringLiteral("__coin_base__");
  QString label = QStringLiteral("币本位");
};

struct PlatformAmountFactor {
  Decimal factor = Decimal(0);  // valid only above 0
  QString reason;               // empty: valid
};

struct PlatformExecutionScheme {
  betting_scheme::BettingScheme scheme;
  QString reason;  // empty: the copy carries the live prize
};

struct SmartBettingPricingHooks {
  std::function<QString()> 选中平台;
  // The engine's first execution multiple of a scheme (its strategy's first
  // multiple under the global correction); none: 1.
  std::function<qint64(const betting_scheme::BettingScheme&)> 首期倍数;
};

class SmartBettingSchemePricing {
 public:
  SmartBettingSchemePricing(SmartBettingPlatformAccess& access, SmartBettingPlatformIssue& issue,
                            SmartBettingPricingHooks hooks = {});

  PlatformWalletContext 钱包() const;
  PlatformPricingContext 计价() const;
  // "", "已登录", "未返回", "读取失败" or "--", trimmed.
  static bool 余额未知(const QString& balance_text);

  PlatformAmountFactor 换算因子(const QString& platform_id) const;
  PlatformExecutionScheme 执行方案(const QString& platform_id,
                                   const betting_scheme::BettingScheme& scheme) const;
  // The copies with the live prize; the first scheme without one ends it.
  std::pair<std::vector<betting_scheme::BettingScheme>, QString> 校准真实方案(
      const QString& platform_id, const std::vector<betting_scheme::BettingScheme>& schemes) const;
  // On "huizhong" only, for schemes not in a custom amount mode: the play
  // minimum checked in the pricing unit.
  QString 计价最低额阻止原因(const QString& platform_id,
                             const betting_scheme::BettingScheme& execution_scheme,
                             const PlatformAdapter& adapter,
                             const std::optional<PlatformIssueSnapshot>& issue,
                             const std::optional<PlatformRuleCatalogSnapshot>& catalog,
                             qint64 multiple) const;

  qint64 首期倍数(const betting_scheme::BettingScheme& scheme) const;
  // What the engine bets first for the scheme at a start: its money
  // management prepared on a copy (the scheme stays as it is) and the global
  // correction the start hands the engine; at least 1, and 1 on any failure.
  // A table method reads its saved strategy.
  static qint64 引擎首期倍数(const betting_scheme::BettingScheme& scheme,
                             const betting_engine_settings::MultiplierCorrection& correction);
  Decimal 首期金额(const std::vector<betting_scheme::BettingScheme>& schemes) const;
  Decimal 首期钱包金额(const std::vector<betting_scheme::BettingScheme>& schemes) const;

 private:
  QString 当前平台() const;
  // "" when the platform has a rule for the scheme's play (or no game of its lottery).
  QString 无对应玩法原因(const QString& platform_id,
                         const betting_scheme::BettingScheme& scheme) const;

  SmartBettingPlatformAccess& m_access;
  SmartBettingPlatformIssue& m_issue;
  SmartBettingPricingHooks m_hooks;
};
using 智能投注方案计价 = SmartBettingSchemePricing;
