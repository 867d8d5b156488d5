#pragma once

#include "数据模块/betting_platforms/order_precheck.h"
#include "数据模块/betting_platforms/platform_market_records.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the page and the execution service see of a platform order before
// anything is sent: the adapter's draft, the issue and rule catalog it was
// tested against, the precheck and the messages. Pure: nothing here calls a
// platform.

inline constexpr qint64 REAL_EXECUTION_MAX_BET_COUNT = 100000;
inline constexpr qint64 REAL_EXECUTION_WARN_BET_COUNT = 5000;

struct PlatformOrderPreviewSnapshot {
  QString platform_id;
  QString platform_name;
  PlatformOrderDraft draft;
  PlatformPrecheckResult precheck;
  std::optional<PlatformIssueSnapshot> issue_snapshot;
  std::optional<PlatformRuleCatalogSnapshot> rule_catalog;
  QString generated_at;  // local, 2024-05-01T12:30:05
  QStringList messages;

  bool ok() const { return precheck.ok; }
};

// The preview of one scheme's draft, once the adapter has built the draft for
// the resolved game, issue and platform mode.
struct OrderPreviewInputs {
  QString platform_id;  // the adapter's
  QString platform_name;
  qint64 scheme_bet_count = 0;  // a scheme declaring more bets than allowed is refused too
  std::optional<PlatformIssueSnapshot> issue_snapshot;
  std::optional<PlatformRuleCatalogSnapshot> rule_catalog;
  // The catalog's constraint, given only when amounts are enforced and the
  // play does not require a custom amount.
  std::optional<PrecheckAmountConstraint> amount_constraint;
  qint64 min_remaining_seconds = 0;
};
PlatformOrderPreviewSnapshot build_order_preview_snapshot(const PlatformOrderDraft& draft,
                                                          const OrderPreviewInputs& inputs);

class PlatformAdapter;
namespace betting_scheme {
struct BettingScheme;
}

// What a caller may give beside the adapter and the scheme.
struct OrderPreviewRequest {
  std::optional<PlatformIssueSnapshot> issue_snapshot;
  std::optional<PlatformRuleCatalogSnapshot> rule_catalog;
  qint64 multiple = 1;
  qint64 min_remaining_seconds = 0;
  QString expected_issue_no;
  bool enforce_amount_constraints = false;
  QString rule_id;
  QString platform_mode;  // empty: the rule catalog's ratio key
  // A decimal, a number or a text; null, "" and a numeric 0 count as 1.
  PlatformJson amount_factor = 1;
};
// The scheme's game, issue and mode resolved on the adapter's platform, the
// adapter's local draft and its precheck. Calls no platform; errors of the
// draft builder pass on.
PlatformOrderPreviewSnapshot build_order_preview_snapshot(
    const PlatformAdapter& adapter, const betting_scheme::BettingScheme& scheme,
    const OrderPreviewRequest& request = {});

// Blank and repeated texts dropped, the first occurrence kept (how reasons
// and messages of the execution chain are listed).
QStringList unique_nonblank_texts(const QStringList& texts);

// The issue the draft is for: the expected one, else the snapshot's.
QString preview_bet_issue(const QString& expected_issue_no,
                          const std::optional<PlatformIssueSnapshot>& issue);

class OrderPreviewMergeError : public 无效值错误 {
 public:
  using 无效值错误::无效值错误;
};

// The snapshots of several schemes of one issue as one platform order;
// absent entries are skipped. Throws OrderPreviewMergeError
// ("没有可合并的订单预览。") when none is left. Incompatible drafts give a
// snapshot that is not submit-ready, with the reasons as blocking issues.
PlatformOrderPreviewSnapshot merge_order_preview_snapshots(
    const std::vector<std::optional<PlatformOrderPreviewSnapshot>>& previews,
    qint64 min_remaining_seconds = 0);
