#pragma once

#include "common/decimal.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

namespace betting_scheme {
struct BettingScheme;
}

class QLabel;
class QLineEdit;
class QPushButton;

// What the user sees before a real run starts: who bets where, from which
// wallet, what the first issue is expected to cost, and the loss ceiling.
struct SmartBettingRealStartSummary {
  QString platform_name;
  QString masked_account;
  QString lottery_name;
  QString line_name;
  QString wallet_label;
  QString wallet_balance_text;
  QString pricing_label;
  int scheme_count = 0;
  Decimal estimated_first_issue_debit;
  // What the ceiling field starts with; none: the first issue's estimate.
  std::optional<Decimal> suggested_ceiling;
};

// The ceiling a user confirms: at least this much.
inline const Decimal kRealStartMinimumCeiling = Decimal::parse("0.001");

// The ceiling the dialog offers: one that lets the schemes' own progression
// run to their own stops. The whole-run 止损 when set, else each scheme's 止损
// or 资金上限 (its declared figure when neither is switched on); never below
// the first issue.
Decimal run_ceiling_prefill(const std::optional<Decimal>& run_loss_stop,
                            const std::vector<betting_scheme::BettingScheme>& schemes,
                            const Decimal& first_issue);

// The real-start confirmation: the summary and a loss ceiling for the whole
// run, prefilled with the suggested ceiling and open to change; confirming
// needs a ceiling of at least 0.001. No order is sent while the run's
// realised loss, its open stakes and that order together would pass it.
class SmartBettingRealStartDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SmartBettingRealStartDialog(const SmartBettingRealStartSummary& summary,
                                       QWidget* parent = nullptr);

  // The confirmed ceiling; none before a confirmation.
  std::optional<Decimal> confirmed_ceiling() const { return m_confirmed; }
  QLineEdit* ceiling_field() const { return m_ceiling; }
  QPushButton* confirm_button() const { return m_confirm; }
  QLabel* error_label() const { return m_error; }

 private:
  std::optional<Decimal> entered_ceiling() const;
  void 确认();

  QLineEdit* m_ceiling = nullptr;
  QPushButton* m_confirm = nullptr;
  QLabel* m_error = nullptr;
  std::optional<Decimal> m_confirmed;
};
