#pragma once

#include "数据模块/betting_platforms/platform_records.h"
#include "数据模块/betting_platforms/platform_services.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The product decisions that stand between a scheme and real money, as
// built-in tables fixed at load: the release switch and the controlled
// acceptance of each platform and lottery, the plays each may run, and the
// product-wide user cancel switch (off). Nothing here contacts a platform;
// the tables are read from any thread without locks.

// One play of the real-execution vocabulary with its rule id on each
// protocol family (the REST platforms and the GraphQL platforms).
struct RealExecutionPlay {
  QString play_key;
  QString display_name;
  QString rest_rule_id;
  QString graphql_rule_id;
};
// In table order, `yixing_dingweidan` … `wuxing_zhixuan_fushi`.
const std::vector<RealExecutionPlay>& real_execution_plays();
std::optional<RealExecutionPlay> find_real_execution_play(const QString& play_key);

// The protocol of a known platform (trimmed id).
std::optional<PlatformProtocol> platform_protocol(const QString& platform_id);
// The play's rule id on the platform's protocol; "" when it has none there.
QString real_execution_rule_id(const QString& platform_id, const QString& play_key);

enum class AcceptanceStage { NotRegistered, ControlledAcceptance, ProductOwnerLimitedRelease };
// "not_registered", "controlled_acceptance", "product_owner_limited_release".
QString acceptance_stage_word(AcceptanceStage stage);
std::optional<AcceptanceStage> parse_acceptance_stage(const QString& word);

struct RealExecutionAcceptanceRecord {
  QString platform_id;
  QString lottery_code;
  QString display_name;  // "蓝图平台 / 波场分分彩"
  AcceptanceStage stage = AcceptanceStage::NotRegistered;
  bool submit_controlled_verified = false;
  bool order_query_controlled_verified = false;
  bool cancel_controlled_verified = false;
  bool ledger_audit_verified = false;
  bool ui_guard_verified = false;
  bool product_owner_protocol_reuse_authorized = false;
  bool product_release_enabled = false;
  bool cancel_release_enabled = false;
  QStringList verified_play_keys;
  QStringList product_authorized_play_keys;
  QStringList evidence_notes;
  QString updated_at;
  bool operator==(const RealExecutionAcceptanceRecord&) const = default;

  bool controlled_acceptance_passed() const;
  bool release_prerequisite_passed() const;
  // Verified keys, then the authorised ones, each once.
  QStringList allowed_play_keys() const;
  QString summary() const;
  // No account, balance, token, cookie or order number is in a record.
  PlatformJson to_safe_dict() const;
};

bool is_user_order_cancel_enabled();
// Why no platform's cancel is called while the product has cancelling off;
// nothing while it is on.
std::optional<QString> user_order_cancel_refusal();
bool is_real_execution_release_enabled(const QString& platform_id, const QString& lottery_code);
bool is_cancel_flow_verified(const QString& platform_id, const QString& lottery_code);
// The registered record, else a "not_registered" one of the pair.
RealExecutionAcceptanceRecord get_real_execution_acceptance_record(const QString& platform_id,
                                                                   const QString& lottery_code);
// In registry order; only the platform's when one is given.
std::vector<RealExecutionAcceptanceRecord> list_real_execution_acceptance_records(
    const QString& platform_id = QString());

// What identifies a play: callers pass an order item's rule id and, where they
// have it, the scheme's play name.
struct RealExecutionPlayQuery {
  QString rule_id{};
  QString function_name{};
  QString play_name{};
};
// The play key; an unknown play resolves to its rule id or name, which no
// record allows.
QString resolve_real_execution_play_key(const QString& platform_id, const QString& lottery_code,
                                        const RealExecutionPlayQuery& play);
bool is_real_execution_play_verified(const QString& platform_id, const QString& lottery_code,
                                     const RealExecutionPlayQuery& play);
// "" when allowed.
QString get_real_execution_play_block_reason(const QString& platform_id,
                                             const QString& lottery_code,
                                             const RealExecutionPlayQuery& play);
// The play's name in reasons: its key, else its name or rule id, else "当前玩法".
QString real_execution_play_label(const QString& resolved_key, const RealExecutionPlayQuery& play);
