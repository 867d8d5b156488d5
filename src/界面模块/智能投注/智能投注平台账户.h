#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platforms/platform_records.h"

#include <QString>

#include <map>
#include <memory>
#include <set>

class SmartBettingPlatformPanel;

// The account page's figures: the account name and its privacy switch, the
// balance of the chosen debit wallet, the wallet list and, for huizhong
// only, the pricing unit. It keeps what the last account summary said; the
// selectors are refilled with their signals blocked, so a background refresh
// never runs a change handler.
class SmartBettingPlatformAccountView {
 public:
  static inline const QString 默认钱包键 = QStringLiteral("default");
  static inline const QString 币本位键 = QStringLiteral("__coin_base__");

  explicit SmartBettingPlatformAccountView(SmartBettingPlatformPanel& panel);

  // The name as typed at login; empty: logged out ("--").
  void 显示账户名(const QString& account);
  bool 可见() const { return m_visible; }
  void 设置可见(bool visible) { m_visible = visible; }
  void 设置余额显示(const QString& text, const QString& tooltip = {});
  void 应用钱包余额();
  QString 选中钱包余额文本() const;

  // A summary read after login: balances, wallets, prices and pricing.
  // `pricing_platform` decides whether the pricing list applies.
  void 应用摘要(std::shared_ptr<const PlatformAccountSummary> summary,
                const QString& pricing_platform);
  // Logout: every figure forgotten and both selectors back to their reset state.
  void 清空();
  // A platform change: the user's wallet and pricing picks are forgotten.
  void 忘记选择();
  void 同步计价可见(const QString& platform);
  void 重置钱包列表();
  void 重置计价列表(const QString& platform);

  // The user picked a wallet or a pricing unit.
  void 记住所选钱包();
  void 记住所选计价();

  QString 扣款钱包() const;
  QString 计价单位() const;
  const std::map<QString, Decimal>& 币价() const { return m_token_prices; }
  const QString& 账户模式() const { return m_account_mode; }

 private:
  SmartBettingPlatformPanel& m_panel;
  QString m_account;
  bool m_visible = true;
  std::shared_ptr<const PlatformAccountSummary> m_summary;  // none: not read
  std::map<QString, QString> m_codes;
  std::map<QString, Decimal> m_token_prices;
  QString m_account_mode;
  std::set<QString> m_wallet_identities;
  QString m_pricing_key;
};
using 智能投注平台账户 = SmartBettingPlatformAccountView;
