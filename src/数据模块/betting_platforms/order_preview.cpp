/*
 * Builds the order preview shown before a submit, either from one scheme or by merging several
 * previews. The adapter overload turns a scheme into a draft and the inputs for its check, then
 * hands both to the other overload, which runs the precheck, applies the bet count limits and
 * composes the messages. Merging joins the items, totals and payload lists of the previews and
 * prechecks the result again as one order. Drafts that do not fit together are still merged, but
 * the result is marked not ready, so its precheck blocks it.
 */
#include "数据模块/betting_platforms/order_preview.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "数据模块/betting_platforms/amount_constraints.h"
#include "数据模块/betting_platforms/game_rule_mapping.h"
#include "数据模块/betting_platforms/ledger_amounts.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_scheme.h"

#include <algorithm>

namespace order_preview {

// The object test comes first, so the key is looked up only in a payload that can have keys.
bool has_list(const PlatformJson& payload, const char* key) {
  return payload.is_object() && payload.contains(key) && payload[key].is_array();
}

// An empty "orders" list does not count: such a payload has the "bet_numbers" shape, as does one
// with neither list.
QString request_shape(const PlatformJson& payload) {
  return has_list(payload, "orders") && !payload["orders"].empty() ? QStringLiteral("orders")
                                                                   : QStringLiteral("bet_numbers");
}

// A whole amount as an integer, any other as a fraction number.
PlatformJson payload_number(const Decimal& amount) {
  // An amount equal to itself rounded down is whole, so 12.00 is written as 12, while 12.5 is
  // parsed from its plain text into a JSON number. A whole amount that to_int64 cannot give also
  // takes the text path.
  if (amount == amount.to_integral(DecimalRounding::Down)) {
    if (const auto whole = amount.to_int64()) return *whole;
  }
  return json_file::parse(decimal_plain_text(amount).toUtf8()).value();
}

QString multiple_text(const PlatformOrderItemDraft& item) { return QString::number(item.multiple); }

}  // namespace order_preview

// The first occurrence keeps its place. Texts are compared untrimmed, so two that differ only in
// blanks both stay.
QStringList unique_nonblank_texts(const QStringList& texts) {
  QStringList out;
  for (const QString& text : texts) {
    if (text.trimmed().isEmpty() || out.contains(text)) continue;
    out << text;
  }
  return out;
}

// The caller's expected number wins over the snapshot's, which lets the precheck notice when the
// two differ. With neither, the result is empty and the precheck reports missing_issue.
QString preview_bet_issue(const QString& expected_issue_no,
                          const std::optional<PlatformIssueSnapshot>& issue) {
  if (!expected_issue_no.isEmpty()) return expected_issue_no;
  return issue ? issue->issue_no : QString();
}

PlatformOrderPreviewSnapshot build_order_preview_snapshot(const PlatformOrderDraft& draft,
                                                          const OrderPreviewInputs& inputs) {
  PlatformOrderPreviewSnapshot preview;
  preview.platform_id = inputs.platform_id;
  preview.platform_name = inputs.platform_name;
  preview.draft = draft;
  preview.issue_snapshot = inputs.issue_snapshot;
  preview.rule_catalog = inputs.rule_catalog;
  preview.generated_at = 时钟::本地时间戳文本();
  PrecheckOptions options;
  options.issue_snapshot = inputs.issue_snapshot;
  options.rule_catalog = inputs.rule_catalog;
  options.amount_constraint = inputs.amount_constraint;
  options.min_remaining_seconds = inputs.min_remaining_seconds;
  options.require_submit_ready = true;
  preview.precheck = precheck_order_draft(draft, options);
  // Takes the larger of the draft's and the scheme's count, never below 0: a draft of 0 bets from
  // a scheme of 120 counts as 120, so a draft that came out short cannot hide the scheme's size.
  const qint64 total_bets = std::max({qint64{0}, draft.allzhushu, inputs.scheme_bet_count});
  if (total_bets > REAL_EXECUTION_MAX_BET_COUNT) {
    // The refusal replaces the whole precheck result, so the size is the only problem shown and
    // earlier issues are dropped.
    PlatformPrecheckResult refused;
    refused.ok = false;
    refused.blocking_issues.push_back(
        {PrecheckSeverity::Block, QStringLiteral("bet_count_too_large"),
         QStringLiteral("当前注数 %1 注已超过 10 万注上限，已阻止生成订单；请缩小号码包后再试。")
             .arg(total_bets)});
    preview.precheck = refused;
  }
  preview.messages = preview.precheck.messages();
  // Added only when there are neither blocking issues nor warnings; a preview that passes with
  // warnings shows just those.
  if (preview.messages.isEmpty()) preview.messages << QStringLiteral("订单草稿预审通过。");
  // This hint goes into the messages alone. It is not a precheck issue and leaves ok true, and it
  // can follow the sentence that says the precheck passed.
  if (preview.precheck.ok && total_bets > REAL_EXECUTION_WARN_BET_COUNT) {
    preview.messages << QStringLiteral(
                            "当前注数较多（%1 注），平台可能拒绝或提交缓慢，"
                            "建议先缩小号码包或做模拟验证。")
                            .arg(total_bets);
  }
  return preview;
}

PlatformOrderPreviewSnapshot merge_order_preview_snapshots(
    const std::vector<std::optional<PlatformOrderPreviewSnapshot>>& previews,
    qint64 min_remaining_seconds) {
  // Pointers into the caller's vector avoid copying whole previews; they stay valid because the
  // vector is not changed during the call.
  std::vector<const PlatformOrderPreviewSnapshot*> present;
  for (const auto& preview : previews) {
    if (preview) present.push_back(&*preview);
  }
  // Throws when the list is empty or holds only empty optionals, so callers must be ready for it.
  // The first preview present then becomes the reference for platform, game, issue and request
  // shape.
  if (present.empty()) throw OrderPreviewMergeError(QStringLiteral("没有可合并的订单预览。"));
  const PlatformOrderPreviewSnapshot& reference = *present.front();
  const PlatformOrderDraft& first = reference.draft;

  QStringList warnings;
  QStringList messages;
  bool submit_ready = true;
  bool structure_intact = true;
  std::vector<PlatformOrderItemDraft> items;
  qint64 total_count = 0;
  Decimal total_money(0);
  const QString merged_shape = order_preview::request_shape(first.platform_payload);
  PlatformJson bet_numbers = PlatformJson::array();
  PlatformJson orders = PlatformJson::array();
  bool same_amount_mode = true;
  bool same_custom_amount = true;
  // Notes a mismatch and lets the loop go on, so all of them are reported together. Clearing
  // structure_intact makes the merged draft not ready, and the precheck then turns these warnings
  // into blocking issues.
  const auto broken = [&](const char* text) {
    warnings << QString::fromUtf8(text);
    structure_intact = false;
  };
  for (const PlatformOrderPreviewSnapshot* preview : present) {
    const PlatformOrderDraft& draft = preview->draft;
    if (preview->platform_id != reference.platform_id) {
      broken("合并投注只能合并同一平台的订单草稿。");
    }
    if (draft.game_id != first.game_id) broken("合并投注只能合并同一平台彩种的订单草稿。");
    if (draft.bet_no != first.bet_no) broken("合并投注只能合并同一期号的订单草稿。");
    // One source that is not ready or failed its own precheck makes the whole merge not ready. A
    // source refused for its bet count is carried over this way.
    submit_ready = submit_ready && draft.submit_ready && preview->precheck.ok;
    for (const QString& warning : draft.warnings) {
      if (!warning.trimmed().isEmpty()) warnings << warning;
    }
    for (const QString& message : preview->messages) {
      if (!message.trimmed().isEmpty()) messages << message;
    }
    items.insert(items.end(), draft.items.begin(), draft.items.end());
    total_count += draft.allzhushu;
    total_money += draft.allbetmoney;
    if (order_preview::request_shape(draft.platform_payload) != merged_shape) {
      broken("合并投注发现平台订单请求结构不一致，已阻断真实提交。");
    }
    // Both lists are gathered whatever the shape, so a draft holding both adds to both. Here an
    // empty list counts as present, unlike in request_shape.
    const bool has_bets = order_preview::has_list(draft.platform_payload, "bet_numbers");
    const bool has_orders = order_preview::has_list(draft.platform_payload, "orders");
    if (has_bets) {
      for (const auto& entry : draft.platform_payload["bet_numbers"]) bet_numbers.push_back(entry);
    }
    if (has_orders) {
      for (const auto& entry : draft.platform_payload["orders"]) orders.push_back(entry);
    }
    if (!has_bets && !has_orders) broken("合并投注发现订单草稿缺少投注明细，已阻断真实提交。");
    same_amount_mode = same_amount_mode && draft.amount_mode == first.amount_mode;
    same_custom_amount = same_custom_amount && draft.custom_amount == first.custom_amount;
  }
  warnings = unique_nonblank_texts(warnings);

  // Starting from the first payload keeps its other platform fields; the lists, totals and issue
  // number are then overwritten with merged values.
  PlatformJson payload =
      first.platform_payload.is_object() ? first.platform_payload : PlatformJson::object();
  payload["bet_numbers"] = bet_numbers;
  if (merged_shape == QLatin1String("orders")) payload["orders"] = orders;
  payload["allzhushu"] = total_count;
  payload["allbetmoney"] = order_preview::payload_number(total_money);
  payload["bet_no"] = first.bet_no.toStdString();
  if (!items.empty()) {
    // One multiple can stand for the order only when the items agree: items of 2 and 2 give 2,
    // items of 2 and 3 give 1. This reads items, so it must come before they are moved into the
    // draft.
    const QString multiple = order_preview::multiple_text(items.front());
    const bool differ = std::any_of(items.begin(), items.end(), [&](const auto& item) {
      return order_preview::multiple_text(item) != multiple;
    });
    payload["multiple"] = differ ? 1 : items.front().multiple;
  }

  PlatformOrderDraft merged;
  merged.platform_id = first.platform_id;
  merged.platform_name = first.platform_name;
  merged.game_id = first.game_id;
  merged.game_name = first.game_name;
  merged.bet_no = first.bet_no;
  merged.items = std::move(items);
  merged.allzhushu = total_count;
  merged.allbetmoney = total_money;
  // Both flags are needed: each source may be ready on its own while the set still does not fit
  // together.
  merged.submit_ready = submit_ready && structure_intact;
  merged.warnings = warnings;
  merged.platform_payload = payload;
  // When the sources differ, the mode becomes a mixed-amount label and the custom amount 0, so the
  // first draft's values are not shown for all.
  merged.amount_mode = same_amount_mode ? first.amount_mode : QStringLiteral("混合金额");
  merged.custom_amount = same_custom_amount ? first.custom_amount : Decimal(0);
  merged.platform_mode = first.platform_mode;

  // Snapshots come from the reference preview and the time limit from the caller. No amount
  // constraint is set; a source blocked by its own minimum has already cleared submit_ready.
  PrecheckOptions options;
  options.issue_snapshot = reference.issue_snapshot;
  options.rule_catalog = reference.rule_catalog;
  options.min_remaining_seconds = min_remaining_seconds;
  options.require_submit_ready = true;

  PlatformOrderPreviewSnapshot out;
  out.platform_id = reference.platform_id;
  out.platform_name = reference.platform_name;
  out.issue_snapshot = reference.issue_snapshot;
  out.rule_catalog = reference.rule_catalog;
  // Has to run before the draft is moved out on the next line.
  out.precheck = precheck_order_draft(merged, options);
  out.draft = std::move(merged);
  out.generated_at = 时钟::本地时间戳文本();
  QStringList precheck_messages = out.precheck.messages();
  if (precheck_messages.isEmpty()) precheck_messages << QStringLiteral("合并投注订单预审通过。");
  // The sources' messages come first and the merged verdict last, with repeats shown once.
  out.messages = unique_nonblank_texts(messages + precheck_messages);
  return out;
}

PlatformOrderPreviewSnapshot build_order_preview_snapshot(
    const PlatformAdapter& adapter, const betting_scheme::BettingScheme& scheme,
    const OrderPreviewRequest& request) {
  // The mapping is only a fallback: the game id of the issue snapshot is preferred, and this one
  // is used when that is empty.
  const std::optional<PlatformGameMapping> game =
      resolve_platform_game(adapter.platform_id(), scheme.lottery_code);
  PlatformPreviewRequest draft_request;
  draft_request.bet_no = preview_bet_issue(request.expected_issue_no, request.issue_snapshot);
  draft_request.game_id = request.issue_snapshot ? request.issue_snapshot->game_id : QString();
  if (draft_request.game_id.isEmpty() && game) draft_request.game_id = game->platform_game_id;
  draft_request.rule_id = request.rule_id;
  draft_request.multiple = request.multiple;
  draft_request.platform_mode = request.platform_mode.trimmed();
  // The catalog's ratio key stands in only when the request names no mode of its own.
  if (draft_request.platform_mode.isEmpty() && request.rule_catalog) {
    draft_request.platform_mode = request.rule_catalog->ratio_key.trimmed();
  }
  draft_request.amount_factor = request.amount_factor;
  const PlatformOrderDraft draft = adapter.build_order_preview(scheme, draft_request);

  OrderPreviewInputs inputs;
  inputs.platform_id = adapter.platform_id();
  inputs.platform_name = adapter.display_name();
  inputs.scheme_bet_count = scheme.bet_count;
  inputs.issue_snapshot = request.issue_snapshot;
  inputs.rule_catalog = request.rule_catalog;
  inputs.min_remaining_seconds = request.min_remaining_seconds;
  // The lookup uses the rule id the adapter put on the first item, so the draft must be built
  // before this. Without items the id is empty and the play name and lottery code are left to find
  // the constraint.
  if (request.enforce_amount_constraints) {
    RealExecutionPlayQuery play;
    play.rule_id = draft.items.empty() ? QString() : draft.items.front().rule_id;
    play.play_name = scheme.play_name;
    const auto constraint =
        get_platform_amount_constraint(adapter.platform_id(), scheme.lottery_code, play);
    // A custom-amount minimum is the editor's floor, not a gate.
    if (constraint && !constraint->requires_custom_amount) {
      inputs.amount_constraint =
          PrecheckAmountConstraint{constraint->min_total_amount, constraint->min_unit_stake,
                                   constraint->display_name, false};
    }
  }
  return build_order_preview_snapshot(draft, inputs);
}
