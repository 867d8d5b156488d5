/*
 * Turns one scheme and one prepare request into a ledger record and a verdict on whether a real
 * order may follow. The path is fixed: adapter check, preview, record with its context, feature
 * matrix, real-mode gates, ledger append, result. Two lists grow side by side through the gates:
 * reasons holds the texts, kinds the classes from which refusal_kind picks one for the caller. A
 * simulation skips the real-mode gates; a failed preview then goes into its record while the
 * result still succeeds. The helpers work on what they are handed and keep no state between calls.
 */
#include "数据模块/betting_platforms/execution_service_prepare.h"

#include "数据模块/betting_platforms/amount_constraints.h"
#include "数据模块/betting_platforms/execution_gates.h"
#include "数据模块/betting_platforms/ledger_amounts.h"
#include "数据模块/betting_platforms/page_feature_matrix.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/release_gates.h"
#include "数据模块/betting_scheme.h"

#include <algorithm>
#include <vector>

namespace execution_service_prepare {

// The limit counts UTF-16 units, not bytes: 32 Chinese characters pass a limit of 32 whole and
// become 96 bytes in the returned UTF-8 text.
std::string cut(const QString& text, int length) { return text.left(length).toStdString(); }

// Has to run before the record is appended, because the ledger is handed the record as it stands
// then. The line and currency texts arrive trimmed; the request's own texts are trimmed here.
void apply_prepare_context(BettingExecutionLedgerRecord& record,
                           const PlatformExecutionPrepareRequest& request, const QString& line_id,
                           const QString& currency_key, const QString& currency_label,
                           bool balance_known) {
  PlatformJson context = PlatformJson::object();
  context["line_id"] = line_id.toStdString();
  context["account_mode"] = request.account_mode.trimmed().toStdString();
  // Stores whether a balance was read, not the figure itself.
  context["currency_balance_known"] = balance_known;
  if (!currency_label.isEmpty()) context["currency_label"] = currency_label.toStdString();
  // The key is kept when it says more than the label: "CNY" for both leaves just currency_label,
  // while key "cny" beside label "CNY" also stores the hint.
  if (!currency_key.isEmpty() && currency_key != currency_label) {
    context["currency_key_hint"] = cut(currency_key, 16);
  }
  context["pricing_key"] = cut(request.pricing_key.trimmed(), 32);
  context["pricing_label"] = cut(request.pricing_label.trimmed(), 32);
  context["pricing_amount_text"] = cut(request.pricing_amount_text.trimmed(), 64);
  context["wallet_amount_text"] = cut(record.amount_text, 64);
  const std::optional<Decimal> factor = decimal_number(request.amount_factor);
  // A factor that is missing, unreadable or zero is recorded as "1", so the wallet amount then
  // reads as equal to the pricing amount. This concerns the record alone; the preview gets the
  // request's factor unchanged.
  context["pricing_to_wallet_factor"] =
      factor && !factor->is_zero() ? cut(decimal_plain_text(*factor), 64) : std::string("1");
  // submit_context is added by key, which needs an object. An existing object keeps its other
  // entries.
  if (!record.redacted_platform_summary->is_object()) {
    record.redacted_platform_summary = PlatformJson::object();
  }
  record.redacted_platform_summary["submit_context"] = context;
  if (!request.account_mode.trimmed().isEmpty()) {
    record.account_mode = request.account_mode.trimmed();
  }
  // Unlike the account mode, the fingerprint is assigned even when blank, replacing whatever the
  // preview's record held.
  record.account_fingerprint = request.account_fingerprint.trimmed().left(64);
}

// The kind of a preview's refusal: passing when only the issue's closing
// stands in its way.
RealSubmitReasonKind preview_refusal_kind(const PlatformOrderPreviewSnapshot& preview) {
  // A topic that is not about the issue's time settles the kind at once, whatever the other issues
  // say. IssueClosed alone ends as PassingNotSent; together with IssueClosing the answer is
  // IssueClosing.
  bool closing = false;
  for (const PlatformPrecheckIssue& issue : preview.precheck.blocking_issues) {
    switch (issue.topic) {
      case PrecheckIssueTopic::IssueClosing:
        closing = true;
        break;
      case PrecheckIssueTopic::IssueClosed:
        break;
      case PrecheckIssueTopic::Other:
      case PrecheckIssueTopic::BelowMinimum:
        return RealSubmitReasonKind::GateRefused;
    }
  }
  // A failed preview that names no blocking issue gives no ground for calling the refusal passing,
  // so it counts as a gate.
  if (preview.precheck.blocking_issues.empty()) return RealSubmitReasonKind::GateRefused;
  return closing ? RealSubmitReasonKind::IssueClosing : RealSubmitReasonKind::PassingNotSent;
}

// The refusal's kind from its reasons' kinds: a short balance, then a run
// that no longer holds, decide; passing only when every reason passes.
RealSubmitReasonKind refusal_kind(const std::vector<RealSubmitReasonKind>& kinds) {
  const auto any = [&](RealSubmitReasonKind kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
  };
  // The order of these tests is the ranking: {IssueClosing, ContextChanged, BalanceShort} gives
  // BalanceShort, and without the last one ContextChanged.
  if (kinds.empty()) return RealSubmitReasonKind::None;
  if (any(RealSubmitReasonKind::BalanceShort)) return RealSubmitReasonKind::BalanceShort;
  if (any(RealSubmitReasonKind::ContextChanged)) return RealSubmitReasonKind::ContextChanged;
  if (!std::all_of(kinds.begin(), kinds.end(), real_submit_reason_passing))
    return RealSubmitReasonKind::GateRefused;
  return any(RealSubmitReasonKind::IssueClosing) ? RealSubmitReasonKind::IssueClosing
                                                 : RealSubmitReasonKind::PassingNotSent;
}

// Can be applied twice to one record, as happens when a gate and then the ledger refuse a real
// bet: the new reasons join the earlier messages and the block code is added only when absent.
void mark_record_blocked(BettingExecutionLedgerRecord& record, const QStringList& reasons) {
  record.set_status(LedgerStatus::Blocked);
  record.precheck_ok = false;
  record.precheck_messages = unique_nonblank_texts(record.precheck_messages + reasons);
  if (!record.precheck_block_codes.contains(QStringLiteral("real_gate_blocked"))) {
    record.precheck_block_codes << QStringLiteral("real_gate_blocked");
  }
}

}  // namespace execution_service_prepare

namespace esp = execution_service_prepare;

// Every outcome, a refused one included, is a returned result. In real mode safe_to_submit_real is
// granted at the very end, once the gates have raised no reason and the ledger has taken the
// record.
BettingExecutionPrepareResult prepare_execution_locally(
    const PlatformAdapter* adapter, BettingExecutionLedger& ledger,
    const betting_scheme::BettingScheme& scheme, const PlatformExecutionPrepareRequest& request) {
  const QString platform_id = request.platform_id.trimmed();
  const LedgerMode mode = parse_ledger_mode(request.mode);
  const bool real = mode == LedgerMode::Real;
  // Unless the request decides, amount limits follow the mode: on for real, off for simulation.
  // The value steers both the preview and the amount gate further down, but not the balance gate.
  const bool enforce_amounts = request.enforce_amount_constraints.value_or(real);
  BettingExecutionPrepareResult result;
  result.mode = ledger_mode_word(mode);
  result.platform_id = platform_id;
  result.lottery_code = scheme.lottery_code;
  result.line_id = request.line_id.trimmed();
  result.currency_key = request.currency_key.trimmed();
  result.currency_label = request.currency_label.trimmed();
  result.currency_balance_known = request.currency_balance.has_value();
  result.safe_to_continue_simulation = !real;

  // Without an adapter there is no preview to build a record from, so this returns before the
  // ledger is touched.
  if (!adapter) {
    const QString reason = QStringLiteral("未找到对应投注平台适配器。");
    result.success = !real;
    result.blocked_reason = reason;
    if (real) result.reason_kind = RealSubmitReasonKind::GateRefused;
    result.message = real ? reason : reason + QStringLiteral(" Velqua模拟仍可继续。");
    return result;
  }

  OrderPreviewRequest preview_request;
  preview_request.issue_snapshot = request.issue_snapshot;
  preview_request.rule_catalog = request.rule_catalog;
  preview_request.multiple = request.multiple;
  preview_request.min_remaining_seconds = request.min_remaining_seconds;
  preview_request.expected_issue_no = request.expected_issue_no;
  preview_request.enforce_amount_constraints = enforce_amounts;
  preview_request.amount_factor = request.amount_factor;
  const PlatformOrderPreviewSnapshot preview =
      build_order_preview_snapshot(*adapter, scheme, preview_request);
  result.preview = preview;

  // Built even when the preview failed, so that a blocked attempt leaves its trace in the ledger
  // too.
  BettingExecutionLedgerRecord record =
      build_execution_ledger_record_from_preview(preview, scheme, mode);
  esp::apply_prepare_context(record, request, result.line_id, result.currency_key,
                             result.currency_label, result.currency_balance_known);

  // The matrix is worked out in both modes because its summaries go into the result; only real
  // mode also uses it as a gate.
  PlatformFeatureConditions conditions;
  conditions.platform_id = platform_id;
  conditions.lottery_code = scheme.lottery_code;
  conditions.logged_in = request.logged_in;
  conditions.has_order_preview = preview.ok();
  conditions.ledger_ready = true;
  conditions.order_query_ready = request.order_query_ready;
  conditions.real_mode_requested = real;
  const std::vector<PlatformPageFeatureStatus> features = build_platform_page_feature_matrix(
      conditions, platform_catalog_facts(platform_id, scheme.lottery_code,
                                         adapter->profile().real_submit_ready));
  for (const PlatformPageFeatureStatus& feature : features) {
    result.feature_messages << feature.summary();
  }

  QStringList reasons;
  std::vector<RealSubmitReasonKind> kinds;
  // Texts and kind are added together, and the kind only if a text is not blank. The calls below
  // can therefore pass a gate's empty answer straight in as "no objection".
  const auto refuse = [&](const QStringList& texts, RealSubmitReasonKind kind) {
    bool any = false;
    for (const QString& text : texts) {
      if (text.trimmed().isEmpty()) continue;
      reasons << text;
      any = true;
    }
    if (any) kinds.push_back(kind);
  };
  if (!preview.ok()) {
    reasons << preview.messages;
    kinds.push_back(esp::preview_refusal_kind(preview));
  }
  if (real) {
    if (!request.logged_in) {
      refuse({QStringLiteral("真实投注前必须先完成平台登录，并确认会话仍有效。")},
             RealSubmitReasonKind::GateRefused);
    }
    if (!request.order_query_ready) {
      refuse({QStringLiteral("订单查询未验收，提交后无法核对平台状态。")},
             RealSubmitReasonKind::GateRefused);
    }
    // The page's word that its confirmed run no longer holds.
    refuse({request.real_session_block_reason}, RealSubmitReasonKind::ContextChanged);
    if (!request.real_mode_confirmed) {
      refuse({QStringLiteral("真实投注必须经过用户明确确认和资金风险上限确认。")},
             RealSubmitReasonKind::GateRefused);
    }
    // A known balance is demanded once the request names a currency: label "CNY" without a balance
    // is refused, while a request with neither key nor label gets no refusal here.
    const bool currency_given = !result.currency_key.isEmpty() ||
                                !result.currency_label.isEmpty() || result.currency_balance_known;
    if (currency_given && !result.currency_balance_known) {
      refuse({QStringLiteral("%1余额尚未读取成功，不能进入真实投注提交链路。")
                  .arg(result.currency_label.isEmpty() ? QStringLiteral("当前币种")
                                                       : result.currency_label)},
             RealSubmitReasonKind::GateRefused);
    }
    for (const PlatformPageFeatureStatus& feature : features) {
      if (feature.feature_key != PlatformPageFeature::ImmediateBet || feature.available) continue;
      // With the gate open it only repeats what the preview said.
      if (feature.state == PlatformPageFeatureState::Guarded && !preview.ok()) {
        // Text without a kind: a GateRefused added here would hide the passing kind that the
        // preview may have given, such as an issue about to close.
        reasons << feature.blocked_reason;
      } else {
        refuse({feature.blocked_reason}, RealSubmitReasonKind::GateRefused);
      }
    }
  }
  reasons = unique_nonblank_texts(reasons);
  if (real) {
    // Rule id and unit stake come from the draft's first item. An empty draft still goes through
    // the gates, with an empty id and a stake of 0.
    RealExecutionPlayQuery play;
    play.rule_id = preview.draft.items.empty() ? QString() : preview.draft.items.front().rule_id;
    play.play_name = scheme.play_name;
    const QString play_reason =
        get_real_execution_play_block_reason(platform_id, scheme.lottery_code, play);
    // Amounts are checked only for a play that is itself allowed, so a blocked play is not also
    // reported for its stake.
    if (!play_reason.isEmpty()) {
      refuse({play_reason}, RealSubmitReasonKind::GateRefused);
    } else if (enforce_amounts) {
      const Decimal unit =
          preview.draft.items.empty() ? Decimal(0) : preview.draft.items.front().unit_stake;
      refuse({get_real_execution_amount_constraint_block_reason(platform_id, scheme.lottery_code,
                                                                preview.draft.allbetmoney, unit,
                                                                play, scheme.amount_mode)},
             RealSubmitReasonKind::GateRefused);
    }
    // Asked whether or not amount limits are enforced, with the draft's total as the sum to cover.
    refuse({balance_amount_block_reason(request.currency_balance, preview.draft.allbetmoney,
                                        result.currency_label)},
           RealSubmitReasonKind::BalanceShort);
    reasons = unique_nonblank_texts(reasons);
  }
  // Must come before the append, or the stored record would lack the blocked status and its
  // reasons.
  if (!reasons.isEmpty()) esp::mark_record_blocked(record, reasons);

  const BettingExecutionLedgerWriteResult write = ledger.append_record(record, true);
  result.ledger_write = write;
  // The ledger's refusal replaces the blocked reason and, in real mode, the kind gathered above;
  // the gates' own texts stay in the record's precheck messages.
  if (!write.success) {
    result.safe_to_submit_real = false;
    result.blocked_reason = write.message;
    if (real) {
      esp::mark_record_blocked(record, {write.message});
      result.reason_kind = RealSubmitReasonKind::GateRefused;
      result.success = false;
      result.record = record;
      result.message = QStringLiteral("真实投注准备被阻断：") + write.message;
    } else {
      result.success = true;
      // A simulation goes on with the open record the ledger already has, when the write names it,
      // instead of the copy that was not stored.
      result.record = write.duplicate_record ? *write.duplicate_record : record;
      result.message =
          QStringLiteral("平台执行账本已有开放记录；Velqua模拟仍可继续。") + write.message;
    }
    return result;
  }
  // The ledger's returned copy goes first, as it is the one that was stored.
  result.record = write.record ? *write.record : record;
  result.blocked_reason = reasons.join(QStringLiteral("；"));
  if (real) {
    result.reason_kind = reasons.isEmpty() ? RealSubmitReasonKind::None : esp::refusal_kind(kinds);
    result.success = reasons.isEmpty();
    result.safe_to_submit_real = reasons.isEmpty();
    result.message = reasons.isEmpty()
                         ? QStringLiteral("真实投注提交前准备已通过；本步骤尚未向平台提交订单。")
                         : QStringLiteral("真实投注准备被阻断：") + result.blocked_reason;
  } else {
    result.success = true;
    result.message =
        preview.ok()
            ? QStringLiteral("平台订单预览已通过并写入执行账本；Velqua模拟可继续。")
            : QStringLiteral("Velqua模拟可继续；当前平台订单预览未通过，不能进入真实投注。");
  }
  return result;
}
