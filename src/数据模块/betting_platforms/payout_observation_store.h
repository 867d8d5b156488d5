#pragma once

#include "common/decimal.h"
#include "common/错误类型.h"

#include <QString>

#include <mutex>
#include <optional>
#include <vector>

// Platforms pay different odds to different accounts, so the single-win
// payout a platform really paid is kept per account (its fingerprint only),
// game, rule and amount mode, and preferred over the rule catalog's prize.
// A custom whole-order amount has no fixed stake: its observations are kept
// per unit stake, so one stake's prize is never read for another.

inline const QString CUSTOM_AMOUNT_MODE_TEXT = QStringLiteral("自定义金额");

struct PayoutObservation {
  QString platform_id;
  QString account_mode;
  QString account_fingerprint;
  QString game_id;
  QString rule_id;
  QString amount_mode;
  QString unit_stake;          // wallet unit, plain decimal
  QString per_win_payout;      // the smallest seen
  QString per_win_payout_max;  // the largest seen
  qint64 sample_count = 0;
  QString updated_at;
  bool operator==(const PayoutObservation&) const = default;

  Decimal per_win_min() const;
  Decimal per_win_max() const;
  // per_win_min × 2 ÷ unit stake; 0 without a stake.
  Decimal effective_2yuan_prize() const;
};

class PayoutObservationError : public 无效值错误 {
 public:
  using 无效值错误::无效值错误;
};

struct PayoutObservationKey {
  QString platform_id;
  QString account_mode;
  QString account;  // the login's account text: only its fingerprint is kept
  QString game_id;
  QString rule_id;
  QString amount_mode;
  QString unit_stake;  // needed for a custom amount, ignored otherwise
};

class PayoutObservationStore {
 public:
  // Reads the file once; empty: the default file. `fingerprint_key_file`
  // empty: the installation's fingerprint key.
  explicit PayoutObservationStore(const QString& file_path = {},
                                  const QString& fingerprint_key_file = {});

  static QString default_file_path();

  // Throws PayoutObservationError ("返奖观测必须包含有效金额档位和大于 0 的单注返奖")
  // for a stake or payout that is no number or not above 0; nothing is stored then.
  PayoutObservation record(const PayoutObservationKey& key, const QString& unit_stake,
                           const QString& per_win_payout, const QString& per_win_payout_max = {});
  // Also finds observations stored under an account's older fingerprint.
  std::optional<PayoutObservation> get(const PayoutObservationKey& key) const;
  // Every observation of one login (platform and account), those under the
  // account's current fingerprint first: what `find` needs for any key of it.
  std::vector<PayoutObservation> observations_of(const QString& platform_id,
                                                 const QString& account) const;
  // The first of one login's observations under the key, as `get` would
  // answer it; the key's platform and account are not compared again.
  static std::optional<PayoutObservation> find(const std::vector<PayoutObservation>& observations,
                                               const PayoutObservationKey& key);

 private:
  QString key_text(const PayoutObservation& observation) const;
  void load();
  void save() const;

  QString m_path;
  QString m_fingerprint_key_file;
  mutable std::mutex m_mutex;
  std::vector<PayoutObservation> m_observations;  // in the order they entered
};
