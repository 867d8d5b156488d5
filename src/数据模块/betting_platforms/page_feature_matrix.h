#pragma once

#include "数据模块/betting_platforms/platform_records.h"

#include <QString>

#include <optional>
#include <vector>

// The fourteen features smart betting needs from a platform's own betting
// page, each with its state under the current conditions and the reason or
// next step. Calls no platform: it combines the conditions with what the
// catalog says of the platform and lottery.

enum class PlatformPageFeatureState { Ready, Readonly, Guarded, Blocked, Pending };
QString feature_state_word(PlatformPageFeatureState state);   // "ready", ...
QString feature_state_label(PlatformPageFeatureState state);  // "可用", ...
std::optional<PlatformPageFeatureState> parse_feature_state(const QString& word);

// The features, in the matrix's order; the key word is what the summary and
// peers carry ("immediate_bet", ...).
enum class PlatformPageFeature {
  AccountSummary,
  CurrencySelect,
  GameIssue,
  RuleSelect,
  AmountUnit,
  QuickMultiplier,
  ProfitLossGuard,
  OrderDraft,
  ClearDraft,
  ImmediateBet,
  ChaseOrder,
  OrderQuery,
  CancelOrder,
  ExecutionAudit,
};
QString feature_key_word(PlatformPageFeature feature);
std::optional<PlatformPageFeature> parse_feature_key(const QString& word);

struct PlatformPageFeatureStatus {
  PlatformPageFeature feature_key = PlatformPageFeature::AccountSummary;
  QString display_name;
  QString category;
  PlatformPageFeatureState state = PlatformPageFeatureState::Guarded;
  bool available = false;
  QString mirrors_page_control;
  QString safety_level = QStringLiteral("normal");
  QString action_label;
  QString blocked_reason;
  QString next_action;
  bool operator==(const PlatformPageFeatureStatus&) const = default;

  QString state_label() const { return feature_state_label(state); }
  QString summary() const;
  PlatformJson to_dict() const;
};

// What the catalog's capability record and real-execution gate say of the
// platform and lottery (all false without both ids).
struct PlatformCatalogFacts {
  bool mapped = false;  // the capability has a platform game id
  bool can_preview = false;
  bool can_simulate = false;
  bool real_enabled = false;
  QString real_block_reason;  // the gate's, when real execution is not enabled
};

// The facts read from the capability record and the real-execution gate,
// with the adapter profile's real-submit switch as the caller knows it.
PlatformCatalogFacts platform_catalog_facts(const QString& platform_id, const QString& lottery_code,
                                            bool platform_real_submit_ready = false);

struct PlatformFeatureConditions {
  QString platform_id;
  QString lottery_code;
  bool logged_in = false;
  bool has_order_preview = false;
  bool ledger_ready = true;
  bool order_query_ready = true;
  bool cancel_verified = false;
  bool real_mode_requested = false;
};

// The product has no user cancel: the feature stays blocked whatever is verified.
inline constexpr bool USER_CANCEL_ENABLED = false;

std::vector<PlatformPageFeatureStatus> build_platform_page_feature_matrix(
    const PlatformFeatureConditions& conditions, const PlatformCatalogFacts& catalog);
// Feature key -> the feature's dictionary.
PlatformJson summarize_platform_page_features(const PlatformFeatureConditions& conditions,
                                              const PlatformCatalogFacts& catalog);
