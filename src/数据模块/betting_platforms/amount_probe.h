#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platforms/platform_market_records.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Which small orders would pass a platform's preview and its observed
// minimum amounts under a maximum loss, without any write: candidates become
// schemes, are previewed locally on an adapter and compared with the
// catalog's amount constraints and acceptance tasks.

class PlatformAdapter;
namespace betting_scheme {
struct BettingScheme;
}

struct PlatformAmountProbeCandidate {
  QString candidate_id;
  QString title;
  QString lottery_code;
  QString play_name;
  int star_level = 5;
  QString numbers;
  QString amount_mode = QStringLiteral("2角");
  Decimal custom_amount = Decimal::parse("0.2");
  qint64 multiple = 1;
  qint64 bet_count = 0;
  Decimal observed_min_submit_amount = Decimal(0);
  QString note;

  betting_scheme::BettingScheme to_scheme() const;
};

struct PlatformAmountProbeResult {
  QString candidate_id;
  QString title;
  QString play_name;
  QString number_summary;
  QString rule_id;
  qint64 zhushu = 0;
  Decimal amount = Decimal(0);
  QString amount_mode;
  qint64 multiple = 1;
  bool preview_ok = false;
  bool within_max_loss = false;
  bool meets_observed_min_amount = false;
  Decimal observed_min_amount = Decimal(0);
  QStringList messages;
  QString amount_acceptance_status;
  QString amount_acceptance_action;
  QString note;

  QString amount_text() const;
  PlatformJson to_safe_dict() const;
};

std::vector<PlatformAmountProbeCandidate> default_platform_amount_probe_candidates(
    const QString& lottery_code = QStringLiteral("trx_ffc"));
std::vector<PlatformAmountProbeCandidate> default_blueprint_amount_probe_candidates(
    const QString& lottery_code = QStringLiteral("trx_ffc"));

struct PlatformAmountAcceptanceTask;
// One candidate per pending minimum-amount acceptance task (registered ones
// skipped), in the tasks' order, chosen by the task's play key; a play key
// without a candidate gives none.
std::vector<PlatformAmountProbeCandidate> amount_acceptance_probe_candidates(
    const std::vector<PlatformAmountAcceptanceTask>& tasks);
// The same over the catalog's pending tasks of the platform and lottery.
std::vector<PlatformAmountProbeCandidate> default_platform_amount_acceptance_probe_candidates(
    const QString& platform_id = QStringLiteral("blueprint"),
    const QString& lottery_code = QStringLiteral("trx_ffc"));
std::vector<PlatformAmountProbeCandidate> default_blueprint_amount_acceptance_probe_candidates(
    const QString& lottery_code = QStringLiteral("trx_ffc"));

struct AmountProbeOptions {
  std::optional<PlatformIssueSnapshot> issue_snapshot;
  std::optional<PlatformRuleCatalogSnapshot> rule_catalog;
  Decimal max_loss = Decimal(0);
  qint64 min_remaining_seconds = 0;
};
std::vector<PlatformAmountProbeResult> build_amount_probe_results(
    const PlatformAdapter& adapter, const std::vector<PlatformAmountProbeCandidate>& candidates,
    const AmountProbeOptions& options = {});
QStringList summarize_amount_probe_results(const std::vector<PlatformAmountProbeResult>& results,
                                           const Decimal& max_loss);
