/*
 * Prepares a group of bets for one platform order and decides whether that order may go out. 预审投注组
 * reads the platform's current issue once, runs each member through the execution service inside
 * one ledger batch, and gathers the real bets that passed as candidates. A lone candidate keeps
 * its own preview as the order, while several are merged and the merged order is checked again for
 * minimum amounts, balance and request ownership. A failed merged check blocks every candidate in
 * the ledger with the same reason. The order is not sent here: the caller gets the results, the
 * order and the members to submit.
 */
#include "界面模块/智能投注/智能投注真实预审.h"

#include "common/金额文本.h"
#include "数据模块/betting_platforms/amount_constraints.h"
#include "数据模块/betting_platforms/execution_gates.h"
#include "数据模块/betting_platforms/game_rule_mapping.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "数据模块/betting_platforms/release_gates.h"
#include "日志模块/日志工具.h"

#include <map>
#include <tuple>

namespace 智能投注真实预审_文件 {

constexpr const char* kLogger = "智能投注";

// Gives nothing when the lottery has no mapping on the platform, the adapter or scheduler is
// missing, the request throws, or the issue number is blank. Callers therefore treat a returned
// snapshot as having a usable issue number.
std::optional<PlatformIssueSnapshot> read_issue(const SmartBettingPrepareGroup& group,
                                                const QString& lottery_code) {
  const std::optional<PlatformGameMapping> game =
      resolve_platform_game(group.platform_id, lottery_code);
  if (!game || !group.adapter || group.scheduler == nullptr) return std::nullopt;
  PlatformGameQuery query;
  query.game_id = game->platform_game_id;
  query.game_name = game->platform_game_name;
  query.line_id = group.line_id;
  query.timeout_seconds = group.timeout_seconds;
  try {
    // The adapter is called through the scheduler's issue lane rather than directly, so this read
    // is scheduled with the platform's other requests.
    PlatformIssueSnapshot issue = group.scheduler->run(
        group.platform_id, PlatformRequestLane::Issue,
        [&] { return group.adapter->get_current_issue(query); }, 20.0);
    if (issue.issue_no.trimmed().isEmpty()) return std::nullopt;
    return issue;
  } catch (const std::exception& error) {
    获取日志器(kLogger)->info("智能投注真实预审读取平台期号失败：platform={} error={}",
                              group.platform_id, QString::fromUtf8(error.what()).left(80));
    return std::nullopt;
  }
}

// The extra reason joins the group's own block reason. Either one is enough to leave a real
// request unconfirmed, so a member can be refused without touching the rest of the group.
PlatformExecutionPrepareRequest request_for(const SmartBettingPrepareGroup& group,
                                            const SmartBettingPrepareMember& member,
                                            const std::optional<PlatformIssueSnapshot>& issue,
                                            int guard, const QString& extra_reason) {
  PlatformExecutionPrepareRequest request;
  request.platform_id = group.platform_id;
  request.mode = group.real ? QStringLiteral("real") : QStringLiteral("simulation");
  request.issue_snapshot = issue;
  // A multiplier of 0 or below is sent as 1.
  request.multiple = std::max<std::int64_t>(1, member.record.multiplier);
  request.expected_issue_no = member.record.issue_number.trimmed();
  request.min_remaining_seconds = guard;
  request.logged_in = group.logged_in;
  request.order_query_ready = true;
  QStringList reasons = {group.run_block_reason, extra_reason};
  // Empty reasons must go before the join; otherwise two empty ones would become a lone separator,
  // and real_mode_confirmed below would read that as a block.
  reasons.removeAll(QString());
  request.real_session_block_reason = reasons.join(QStringLiteral("；"));
  request.real_mode_confirmed = group.real && request.real_session_block_reason.isEmpty();
  request.line_id = group.line_id;
  request.account_mode = group.account_mode;
  request.account_fingerprint = group.account_fingerprint;
  request.currency_key = group.wallet_key;
  request.currency_label = group.wallet_label;
  request.currency_balance = group.wallet_balance;
  request.amount_factor = 1;
  request.pricing_key =
      group.pricing_key.isEmpty() ? QStringLiteral("__coin_base__") : group.pricing_key;
  request.pricing_label =
      group.pricing_label.isEmpty() ? QStringLiteral("币本位") : group.pricing_label;
  request.pricing_amount_text = member.record.bet_amount.to_qstring();
  if (group.real && group.platform_id == QLatin1String("huizhong")) {
    request.enforce_amount_constraints = false;
  }
  return request;
}

// Marks a candidate blocked before anything was sent.
BettingExecutionSubmitResult block_candidate(BettingExecutionLedger& ledger,
                                             const BettingExecutionPrepareResult& prepared,
                                             const QString& reason, RealSubmitReasonKind kind) {
  return book_real_order_not_sent(ledger, prepared, reason, kind);
}

// Checks the minimum on what the merged order adds up to, not on each bet. Items count together
// only when lottery, rule id, rule name, unit stake and amount mode all match. An empty result
// means no objection.
QString merged_minimum_reason(const QString& platform_id,
                              const std::vector<SmartBettingSubmitMember>& candidates) {
  using Key = std::tuple<QString, QString, QString, QString, QString>;
  std::map<Key, Decimal> totals;
  std::vector<Key> order;
  for (const SmartBettingSubmitMember& member : candidates) {
    if (!member.prepared.preview || member.prepared.preview->draft.items.empty()) {
      return QStringLiteral("合并投注订单草稿异常，未提交平台。");
    }
    for (const PlatformOrderItemDraft& item : member.prepared.preview->draft.items) {
      const Key key{member.prepared.lottery_code, item.rule_id, item.rules_name,
                    item.unit_stake.to_qstring(), member.prepared.preview->draft.amount_mode};
      // The map sorts by key, so the order list keeps the first-seen sequence and the reason
      // returned belongs to the earliest failing play. Two members with 40 and 60 on the same key
      // are judged once, as 100.
      if (!totals.count(key)) order.push_back(key);
      totals[key] += item.money;
    }
  }
  // This exit comes after the loop, so a missing preview or an empty draft is still reported for
  // this platform; only the amount check is skipped, in line with request_for.
  if (platform_id == QLatin1String("huizhong")) return {};
  for (const Key& key : order) {
    RealExecutionPlayQuery play;
    play.rule_id = std::get<1>(key);
    play.play_name = std::get<2>(key);
    const QString reason = get_real_execution_amount_constraint_block_reason(
        platform_id, std::get<0>(key), totals[key], Decimal::parse(std::get<3>(key)), play,
        std::get<4>(key));
    if (!reason.isEmpty()) return reason;
  }
  return {};
}

}  // namespace 智能投注真实预审_文件

namespace sprep = 智能投注真实预审_文件;

// Works on a copy, so the saved scheme is unchanged. What the record holds from its decision wins,
// and an empty or zero field leaves the scheme's own value, except for the bet count, which always
// comes from the record.
betting_scheme::BettingScheme scheme_for_bet_record(
    const betting_scheme::BettingScheme& scheme, const betting_engine_records::BetRecord& record) {
  betting_scheme::BettingScheme copy = scheme;
  // The run's lottery: a scheme saved for another lottery of its family was bound to it.
  if (!record.lottery_code.trimmed().isEmpty()) copy.lottery_code = record.lottery_code.trimmed();
  if (!record.decision_template_id.isEmpty()) copy.template_id = record.decision_template_id;
  if (record.decision_star_level > 0) copy.star_level = int(record.decision_star_level);
  // With a record level of 0 and a scheme level of 0 the copy still gets 1.
  copy.star_level = std::max(1, copy.star_level);
  if (!record.decision_position_indices.empty()) {
    copy.position_index_list = record.decision_position_indices;
  }
  if (!record.decision_content.isEmpty()) copy.recommended_numbers = record.decision_content;
  if (!record.bet_content.isEmpty()) copy.execution_numbers = record.bet_content;
  copy.bet_count = std::max<std::int64_t>(0, record.bet_count);
  return copy;
}

// Builds a scheme from the record alone, for a bet whose scheme can no longer be found, so that it
// can still pass through the same preparation and get a result.
betting_scheme::BettingScheme stand_alone_scheme(const betting_engine_records::BetRecord& record) {
  betting_scheme::BettingScheme scheme;
  scheme.scheme_id = record.scheme_id.isEmpty() ? record.record_id : record.scheme_id;
  scheme.scheme_name =
      record.scheme_name.isEmpty() ? QStringLiteral("未命名方案") : record.scheme_name;
  scheme.lottery_code = record.lottery_code;
  scheme.play_name = record.play_name;
  scheme.bet_count = record.bet_count;
  scheme.recommended_numbers =
      record.decision_content.isEmpty() ? record.bet_content : record.decision_content;
  scheme.execution_numbers = record.bet_content;
  // The scheme carries no amount of its own; request_for passes the record's bet amount as the
  // pricing amount.
  scheme.amount_mode.clear();
  scheme.custom_amount = Decimal(0);
  scheme.enabled = true;
  return scheme;
}

// An unknown balance or a total of zero or less raises no objection here. A balance equal to the
// total passes: 100 against 100 is accepted, 99 against 100 is refused.
QString merged_real_balance_block_reason(const std::optional<Decimal>& read, const Decimal& total,
                                         const QString& wallet_label) {
  if (!read || !(total > Decimal(0))) return {};
  const Decimal balance = *read;
  if (!(balance < total)) return {};
  const QString label =
      wallet_label.trimmed().isEmpty() ? QStringLiteral("当前币种") : wallet_label;
  return QStringLiteral(
             "%1余额不足，当前余额 %2 %1 小于合并订单预计扣款 %3 %1；本组方案不会提交到真实平台，"
             "请降低金额、减少方案或补足余额后再试。")
      .arg(label, 金额文本(balance), 金额文本(total));
}

SmartBettingPrepared 预审投注组(const SmartBettingPrepareGroup& group) {
  using namespace sprep;
  SmartBettingPrepared out;
  // Results are matched to members by index, so the vector is sized first. On an early return the
  // entries stay default-constructed.
  out.results.resize(group.members.size());
  if (group.members.empty()) return out;
  const betting_engine_records::BetRecord& first = group.members.front().record;
  std::optional<PlatformIssueSnapshot> issue;
  if (group.scheduler != nullptr) {
    out.guard_seconds = group.scheduler->recommended_submit_guard_seconds(group.platform_id);
  }
  // The first member's lottery stands for the whole group, and the same snapshot goes into every
  // member's request.
  issue = read_issue(group, first.lottery_code);
  if (issue) out.platform_issue = issue->issue_no.trimmed();

  if (group.real && issue) {
    // Bets of an issue the platform has left go again on the platform's one.
    for (const SmartBettingPrepareMember& member : group.members) {
      // One member on another issue sends the whole group back, before this function has prepared
      // any member.
      if (member.record.issue_number.trimmed() != out.platform_issue) {
        out.decision = SmartBettingPrepareDecision::平台已换期;
        return out;
      }
    }
    const bool closed = issue->sale_open.has_value() && !*issue->sale_open;
    // The limit is inclusive: with a guard of 5 seconds, 5 remaining counts as closing and 6 does
    // not. An unknown remaining time or sale state does not stop the group here.
    const bool closing = issue->remain_seconds && *issue->remain_seconds <= out.guard_seconds;
    if (closed || closing) {
      out.decision = SmartBettingPrepareDecision::临近封盘;
      return out;
    }
  }

  BettingExecutionServiceDependencies dependencies;
  // The lambda keeps its own copy of the adapter pointer and answers only for that adapter's
  // platform id; any other id gets null.
  dependencies.find_adapter = [adapter =
                                   group.adapter](const QString& id) -> const PlatformAdapter* {
    return adapter && adapter->platform_id() == id ? adapter.get() : nullptr;
  };
  dependencies.scheduler = group.scheduler;
  BettingExecutionService service(group.ledger, dependencies);
  std::vector<SmartBettingSubmitMember> candidates;
  // One batch covers all members, so their ledger changes are made as a group.
  group.ledger->batch_update([&] {
    for (std::size_t i = 0; i < group.members.size(); ++i) {
      const SmartBettingPrepareMember& member = group.members[i];
      const bool gone = !member.scheme.has_value();
      const betting_scheme::BettingScheme scheme =
          gone ? stand_alone_scheme(member.record)
               : scheme_for_bet_record(*member.scheme, member.record);
      const QString extra = gone && group.real ? kSchemeGoneReason : QString();
      BettingExecutionPrepareResult result = service.prepare_platform_execution(
          scheme, request_for(group, member, issue, out.guard_seconds, extra));
      // Blocking needs a record that was really written, so a failed ledger write skips it. The
      // record is then read again, because the copy in the result predates the block.
      if (gone && group.real && result.record && result.ledger_write &&
          result.ledger_write->success) {
        // Proven unsent: the scheme's issue stays free for a scheme that exists.
        block_candidate(*group.ledger, result, kSchemeGoneReason,
                        RealSubmitReasonKind::GateRefused);
        if (auto stored = group.ledger->get_record(result.record->execution_id))
          result.record = stored;
      }
      // Simulated bets never become candidates, so a simulation group ends with results only. A
      // real bet needs a preview and a ledger record as well as the service's approval.
      if (group.real && result.safe_to_submit_real && result.preview && result.record) {
        SmartBettingSubmitMember candidate;
        candidate.bet_record_id = member.record.record_id;
        candidate.prepared = result;
        candidate.order_count = platform_order_request_detail_count(*result.preview);
        candidates.push_back(std::move(candidate));
      }
      out.results[i] = std::move(result);
    }
  });
  if (!group.real || candidates.empty()) return out;
  if (candidates.size() == 1) {
    out.order = *candidates.front().prepared.preview;
    out.submit_members = std::move(candidates);
    return out;
  }

  // Returns with the group reason and the blocked list filled, while the order and the submit
  // members stay unset. It reads candidates by reference, so it must not be used after they are
  // moved out.
  auto block_all = [&](const QString& reason,
                       RealSubmitReasonKind kind = RealSubmitReasonKind::GateRefused) {
    out.group_block_reason = reason;
    group.ledger->batch_update([&] {
      for (const SmartBettingSubmitMember& member : candidates) {
        out.blocked.emplace_back(member.bet_record_id,
                                 block_candidate(*group.ledger, member.prepared, reason, kind));
      }
    });
    return out;
  };
  std::vector<std::optional<PlatformOrderPreviewSnapshot>> previews;
  std::vector<PlatformOrderPreviewSnapshot> member_previews;
  for (const SmartBettingSubmitMember& member : candidates) {
    previews.push_back(member.prepared.preview);
    member_previews.push_back(*member.prepared.preview);
  }
  PlatformOrderPreviewSnapshot merged;
  try {
    merged = merge_order_preview_snapshots(previews, out.guard_seconds);
  } catch (const OrderPreviewMergeError&) {
    return block_all(QStringLiteral("合并投注订单草稿为空，未提交平台。"));
  }
  QString reason;
  if (!merged.ok()) {
    // The reason falls back from precheck messages to draft warnings to a fixed text. It must not
    // stay empty, since an empty reason means the merged order passed.
    QStringList parts = merged.precheck.messages();
    if (parts.isEmpty()) parts = merged.draft.warnings;
    reason = parts.join(QStringLiteral("；"));
    if (reason.isEmpty()) reason = QStringLiteral("合并投注订单预审未通过，未提交平台。");
  }
  if (reason.isEmpty()) reason = merged_minimum_reason(group.platform_id, candidates);
  if (!reason.isEmpty()) return block_all(reason);
  if (const QString balance = merged_real_balance_block_reason(
          group.wallet_balance, merged.draft.allbetmoney, group.wallet_label);
      !balance.isEmpty()) {
    return block_all(balance, RealSubmitReasonKind::BalanceShort);
  }
  // The previews were collected in candidate order, so entry i belongs to candidate i. A different
  // number of entries, such as 2 for 3 candidates, blocks the group because the request details
  // could not be assigned.
  const std::vector<qint64> ownership = platform_merged_order_ownership(merged, member_previews);
  if (ownership.size() != candidates.size()) {
    return block_all(QStringLiteral("合并投注请求明细归属校验失败，本组方案未提交平台。"));
  }
  // Each member's share of the merged order replaces the count taken from its separate preview.
  for (std::size_t i = 0; i < candidates.size(); ++i) candidates[i].order_count = ownership[i];
  out.order = merged;
  out.submit_members = std::move(candidates);
  return out;
}
