/*
 * Turns the latest account summary into what the account page shows, and tells callers which
 * wallet and pricing unit are chosen. A summary is kept whole, reduced to lookup maps for currency
 * codes and token prices, then used to rebuild the two selectors; the balance comes last, from the
 * wallet now selected. The user's picks are stored apart from the selectors, so a rebuild finds
 * them again by identity and not by position. Changing the visibility flag repaints nothing by
 * itself: 显示账户名 must be called with the account afterwards.
 */
#include "界面模块/智能投注/智能投注平台账户.h"

#include "common/金额文本.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注方案计价.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace 智能投注平台账户_文件 {

const QString kHidden = QStringLiteral("******");
const QString kDefaultWalletText = QStringLiteral("默认币种");
const QString kHuizhong = QStringLiteral("huizhong");

// Trimming and upper-casing make " usdt " and "USDT" one identity. Blank values are dropped, so
// two options that both lack a field never match through it.
void add_identity(std::set<QString>& set, const QString& value) {
  const QString upper = value.trimmed().toUpper();
  if (!upper.isEmpty()) set.insert(upper);
}

}  // namespace 智能投注平台账户_文件

SmartBettingPlatformAccountView::SmartBettingPlatformAccountView(SmartBettingPlatformPanel& panel)
    : m_panel(panel) {}

void SmartBettingPlatformAccountView::显示账户名(const QString& account) {
  using namespace 智能投注平台账户_文件;
  m_account = account;
  QLabel* name = m_panel.account_name_label();
  // With no account only the name label changes; the balance label and the button keep what they
  // showed.
  if (account.isEmpty()) {
    name->setText(QStringLiteral("--"));
    return;
  }
  name->setText(m_visible ? account : kHidden);
  应用钱包余额();
  QPushButton* hide = m_panel.hide_account_button();
  hide->setText(m_visible ? QStringLiteral("隐藏") : QStringLiteral("显示"));
  hide->setToolTip(m_visible ? QStringLiteral("隐藏会员账号和余额信息，期号与风控设置继续保留")
                             : QStringLiteral("显示会员账号和当前钱包余额"));
}

void SmartBettingPlatformAccountView::设置余额显示(const QString& text, const QString& tooltip) {
  QLabel* balance = m_panel.account_balance_label();
  // The hidden state wins over the text passed in, so a balance refresh in the background can't
  // reveal the amount.
  if (!m_visible) {
    balance->setText(智能投注平台账户_文件::kHidden);
    balance->setToolTip(QStringLiteral("账号和余额信息已隐藏；点击“显示”后查看。"));
    return;
  }
  // Every platform's balance in the one money format ("1000" and "1000.000" alike).
  QString plain = text.trimmed();
  // Thousands separators go before parsing: "1,234.5" reaches the parser as "1234.5". Text that
  // still doesn't parse is shown as it came.
  plain.remove(QLatin1Char(','));
  const std::optional<Decimal> amount = Decimal::try_parse(plain);
  balance->setText(amount ? 金额文本(*amount) : text.isEmpty() ? QStringLiteral("--") : text);
  balance->setToolTip(tooltip.isEmpty() ? QStringLiteral("当前钱包账号余额。") : tooltip);
}

void SmartBettingPlatformAccountView::应用钱包余额() {
  设置余额显示(选中钱包余额文本(), QStringLiteral("当前钱包账号余额。"));
}

// The balance of the wallet the order debits, by the order's own rule.
QString SmartBettingPlatformAccountView::选中钱包余额文本() const {
  // The summary pointer is null before the first read and after 清空. The wallet key is taken from
  // the selector, so the list must be filled before this is asked.
  return debit_wallet_of(扣款钱包(), m_summary.get()).balance;
}

void SmartBettingPlatformAccountView::应用摘要(std::shared_ptr<const PlatformAccountSummary> read,
                                               const QString& pricing_platform) {
  // A null read keeps the previous figures and both selectors as they are.
  if (!read) return;
  m_summary = std::move(read);
  const PlatformAccountSummary& summary = *m_summary;
  m_account_mode = summary.account_mode_text;
  m_codes.clear();
  for (const PlatformCurrencyOption& option : summary.currency_options) {
    // All aliases of a wallet lead to one upper-case code: id "7", code "usdt" and name "Tether"
    // each map to "USDT". The keys keep their own case, so a lookup needs the trimmed original
    // spelling. An option with neither code nor name is skipped.
    const QString code =
        (option.code.trimmed().isEmpty() ? option.display_name : option.code).trimmed().toUpper();
    if (code.isEmpty()) continue;
    for (const QString& alias : {option.currency_id, option.code, option.display_name}) {
      if (!alias.trimmed().isEmpty()) m_codes[alias.trimmed()] = code;
    }
  }
  m_token_prices.clear();
  for (const auto& [key, value] : summary.token_prices) {
    const auto price = Decimal::try_parse(value.trimmed());
    // Unreadable, zero and negative prices are left out, so a reader of 币价 finds either a positive
    // price or no entry.
    if (price && !price->is_zero() && !price->is_negative()) {
      m_token_prices[key.trimmed().toUpper()] = *price;
    }
  }

  // Wallets.
  QComboBox* wallets = m_panel.currency_combo();
  if (summary.currency_options.empty()) {
    重置钱包列表();
  } else {
    std::set<QString> current = m_wallet_identities;
    // Without a remembered pick, the item now shown is the one to keep across the refresh. It has
    // to be read here, before clear() empties the selector.
    if (current.empty()) {
      using 智能投注平台账户_文件::add_identity;
      add_identity(current, wallets->currentData().toString());
      add_identity(current, wallets->currentText());
      for (const QString& v : {wallets->currentData().toString(), wallets->currentText()}) {
        const auto code = m_codes.find(v.trimmed());
        if (code != m_codes.end()) add_identity(current, code->second);
      }
    }
    const QSignalBlocker blocker(wallets);
    wallets->clear();
    int platform_default = 0;
    int match = -1;
    for (const PlatformCurrencyOption& option : summary.currency_options) {
      QString label = option.display_name.trimmed();
      if (label.isEmpty()) label = option.code.trimmed();
      if (label.isEmpty()) label = option.currency_id.trimmed();
      if (label.isEmpty()) label = 智能投注平台账户_文件::kDefaultWalletText;
      // The id, then the code, then the label: the item data is never empty, so 扣款钱包 can name each
      // listed wallet.
      QString data = option.currency_id.trimmed();
      if (data.isEmpty()) data = option.code.trimmed();
      if (data.isEmpty()) data = label;
      wallets->addItem(label, data);
      const int index = wallets->count() - 1;
      if (option.selected) platform_default = index;
      // One shared identity is enough. With "7" and "USDT" remembered, an option whose id is now
      // "9" but whose code is still "usdt" matches. If several options match, the last one wins.
      for (const QString& v : {data, label, option.code}) {
        if (!v.trimmed().isEmpty() && current.count(v.trimmed().toUpper()) > 0) match = index;
      }
    }
    // The user's wallet comes first, then the one the platform marks as selected, then the first
    // in the list.
    wallets->setCurrentIndex(match >= 0 ? match : platform_default);
  }

  // Pricing: huizhong only.
  QComboBox* pricing = m_panel.pricing_currency_combo();
  if (pricing_platform != 智能投注平台账户_文件::kHuizhong || summary.pricing_options.empty()) {
    重置计价列表(pricing_platform);
  } else {
    const QString current =
        m_pricing_key.isEmpty() ? pricing->currentData().toString() : m_pricing_key;
    const QSignalBlocker blocker(pricing);
    pricing->clear();
    int platform_default = 0;
    int match = -1;
    for (const PlatformPricingOption& option : summary.pricing_options) {
      QString label = option.display_name.trimmed();
      if (label.isEmpty()) label = option.code.trimmed();
      if (label.isEmpty()) label = QStringLiteral("币本位");
      QString key = option.pricing_key.trimmed();
      if (key.isEmpty()) key = option.currency_id.trimmed();
      if (key.isEmpty()) key = 币本位键;
      pricing->addItem(label, key);
      const int index = pricing->count() - 1;
      if (option.selected) platform_default = index;
      if (key.compare(current, Qt::CaseInsensitive) == 0) match = index;
    }
    pricing->setCurrentIndex(match >= 0 ? match : platform_default);
    // With a single unit there is nothing to choose, so the selector is shown but disabled.
    pricing->setEnabled(pricing->count() > 1);
    同步计价可见(pricing_platform);
  }
  // The selectors were rebuilt with signals blocked, so no change handler updates the balance; it
  // is done here, after the final selection stands.
  应用钱包余额();
}

void SmartBettingPlatformAccountView::重置钱包列表() {
  QComboBox* wallets = m_panel.currency_combo();
  const QSignalBlocker blocker(wallets);
  wallets->clear();
  wallets->addItem(智能投注平台账户_文件::kDefaultWalletText, 默认钱包键);
}

void SmartBettingPlatformAccountView::重置计价列表(const QString& platform) {
  QComboBox* pricing = m_panel.pricing_currency_combo();
  {
    const QSignalBlocker blocker(pricing);
    pricing->clear();
    pricing->addItem(QStringLiteral("币本位"), 币本位键);
    pricing->setEnabled(false);
  }
  同步计价可见(platform);
}

void SmartBettingPlatformAccountView::同步计价可见(const QString& platform) {
  const bool shown = platform == 智能投注平台账户_文件::kHuizhong;
  m_panel.account_pricing_label()->setVisible(shown);
  m_panel.account_pricing_separator()->setVisible(shown);
  m_panel.pricing_currency_combo()->setVisible(shown);
}

void SmartBettingPlatformAccountView::清空() {
  m_account.clear();
  m_account_mode.clear();
  // A hidden state does not carry over to the next login.
  m_visible = true;
  m_summary.reset();
  m_codes.clear();
  m_token_prices.clear();
  忘记选择();
  重置钱包列表();
}

void SmartBettingPlatformAccountView::忘记选择() {
  m_wallet_identities.clear();
  m_pricing_key.clear();
}

void SmartBettingPlatformAccountView::记住所选钱包() {
  using 智能投注平台账户_文件::add_identity;
  const QComboBox* wallets = m_panel.currency_combo();
  m_wallet_identities.clear();
  const QString data = wallets->currentData().toString();
  const QString label = wallets->currentText();
  for (const QString& v : {data, label}) {
    // The placeholder is no pick. Remembered, it would leave a non-empty set that normally matches
    // no wallet, and each refresh would return to the platform's default instead of keeping the
    // wallet shown.
    if (v == 默认钱包键 || v == 智能投注平台账户_文件::kDefaultWalletText) continue;
    add_identity(m_wallet_identities, v);
    const auto code = m_codes.find(v.trimmed());
    if (code != m_codes.end()) add_identity(m_wallet_identities, code->second);
  }
  应用钱包余额();
}

// 应用摘要 prefers this key to the item shown. It survives 重置计价列表, so the pick returns once a later
// summary lists that unit again.
void SmartBettingPlatformAccountView::记住所选计价() {
  m_pricing_key = m_panel.pricing_currency_combo()->currentData().toString();
}

// Never empty: a selector without an item or data counts as the default wallet.
QString SmartBettingPlatformAccountView::扣款钱包() const {
  const QString data = m_panel.currency_combo()->currentData().toString().trimmed();
  return data.isEmpty() ? 默认钱包键 : data;
}

QString SmartBettingPlatformAccountView::计价单位() const {
  const QComboBox* pricing = m_panel.pricing_currency_combo();
  const QString key = pricing->currentData().toString().trimmed();
  return key.isEmpty() ? 币本位键 : key;
}
