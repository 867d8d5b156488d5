/*
 * Feeds small order drafts through the precheck, the preview snapshot, the merge of snapshots and
 * the ledger record, and compares issue codes, message texts and totals. The helpers build a draft
 * whose totals agree with its items, so a test can spoil one thing and expect just the codes for
 * that. Data runs one way: items go into a draft, a draft plus inputs into a snapshot, and
 * snapshots into a merged snapshot or a ledger record. Codes are compared as ordered lists, so
 * their order and repeats matter.
 */
#include "数据模块/betting_platforms/order_preview.h"
#include "数据模块/betting_platforms/ledger_record.h"
#include "数据模块/betting_scheme.h"

#include <gtest/gtest.h>

namespace {

PlatformOrderItemDraft item(qint64 bets, const char* stake = "0.2", qint64 multiple = 1) {
  PlatformOrderItemDraft i;
  i.rule_id = "r1";
  i.rules_name = "定位胆";
  i.bet_number = "1,2,3";
  i.zhushu = bets;
  i.unit_stake = Decimal::parse(stake);
  i.multiple = multiple;
  // Derived from the other fields so that the amounts agree: 3 bets at 0.2 with multiple 2 give
  // 1.2.
  i.money = i.unit_stake * Decimal(bets) * Decimal(multiple);
  return i;
}

PlatformOrderDraft draft(std::vector<PlatformOrderItemDraft> items, const QString& issue = "100") {
  PlatformOrderDraft d;
  d.platform_id = "blueprint";
  d.game_id = "g1";
  d.bet_no = issue;
  d.submit_ready = true;
  // The sums must be taken before items is moved into the draft below, since a moved-from vector
  // can no longer be relied on for its contents.
  for (const auto& i : items) {
    d.allzhushu += i.zhushu;
    d.allbetmoney += i.money;
  }
  d.items = std::move(items);
  // The merge test relies on this shape: the bet_numbers arrays of two drafts are joined into two
  // entries, while the shared token_kind stays a single value.
  d.platform_payload = {{"bet_numbers", PlatformJson::array({{{"n", 1}}})}, {"token_kind", "x"}};
  return d;
}

PlatformIssueSnapshot issue(const QString& no = "100") {
  PlatformIssueSnapshot s;
  s.issue_no = no;
  return s;
}

// With false the catalog is present but empty, which is a different input from passing no catalog
// at all.
PlatformRuleCatalogSnapshot catalog(bool with_rule = true) {
  PlatformRuleCatalogSnapshot c;
  if (with_rule) c.rules_by_id.push_back({"r1", PlatformRuleSnapshot{}});
  return c;
}

QStringList codes(const PlatformPrecheckResult& r) {
  QStringList out;
  for (const auto& i : r.blocking_issues) out << i.code;
  return out;
}

TEST(OrderPrecheck, CodesInOrder) {
  PlatformOrderDraft empty;
  empty.platform_id = "blueprint";
  empty.bet_no = "1";
  EXPECT_EQ(codes(precheck_order_draft(empty)), (QStringList{"missing_game", "missing_items"}));

  PrecheckOptions window;
  // The limit itself is still too close: 5 seconds left against a minimum of 5 is blocked, and 6
  // passes.
  window.issue_snapshot = issue();
  window.issue_snapshot->remain_seconds = 5;
  window.min_remaining_seconds = 5;
  const auto close = precheck_order_draft(draft({item(1)}), window);
  EXPECT_EQ(codes(close), QStringList{"issue_too_close"});
  EXPECT_EQ(close.messages().front(),
            "距离封盘只剩 5 秒，已进入安全保护区；必须大于 5 秒才允许提交。");
  window.issue_snapshot->remain_seconds = 6;
  EXPECT_TRUE(precheck_order_draft(draft({item(1)}), window).ok);
  // A negative minimum must not open the window: 0 is greater than -3, yet an issue with 0 seconds
  // left stays blocked.
  window.min_remaining_seconds = -3;
  window.issue_snapshot->remain_seconds = 0;
  EXPECT_EQ(codes(precheck_order_draft(draft({item(1)}), window)), QStringList{"issue_too_close"});

  PrecheckOptions empty_catalog;
  empty_catalog.rule_catalog = catalog(false);
  // The code is reported per item, so two items yield it twice.
  EXPECT_EQ(codes(precheck_order_draft(draft({item(1), item(2)}), empty_catalog)),
            (QStringList{"rule_catalog_empty", "rule_catalog_empty"}));
  auto no_rule = item(1);
  // A blank rule id counts as missing and replaces the catalog code for that item instead of
  // adding to it.
  no_rule.rule_id = " ";
  EXPECT_EQ(codes(precheck_order_draft(draft({no_rule}), empty_catalog)),
            QStringList{"missing_rule"});

  auto mismatch = draft({item(1), item(2)});
  // The items add up to 1 + 2 = 3 bets, so a total of 4 contradicts them.
  mismatch.allzhushu = 4;
  EXPECT_EQ(codes(precheck_order_draft(mismatch)), QStringList{"zhushu_mismatch"});

  PrecheckOptions minimum;
  minimum.amount_constraint =
      PrecheckAmountConstraint{Decimal(10), Decimal::parse("0.2"), {}, false};
  // One bet at 0.02 breaks both limits, the unit stake of 0.2 and the amount of 10; the first
  // finding must not hide the second.
  const auto low = precheck_order_draft(draft({item(1, "0.02")}), minimum);
  EXPECT_EQ(codes(low),
            (QStringList{"below_platform_min_unit_stake", "below_platform_min_amount"}));
  EXPECT_EQ(
      low.messages()[0],
      "当前玩法 当前单注金额 0.02 低于平台已观察最低单注金额 0.2，请调整金额档位后再真实提交。");
  EXPECT_TRUE(low.messages()[1].contains("低于平台已观察最低投注额 10，"));
  // The loop variable hides the issue helper just within this loop; the call to issue("101")
  // further down reaches the helper again.
  for (const PlatformPrecheckIssue& issue : low.blocking_issues)
    EXPECT_EQ(issue.topic, PrecheckIssueTopic::BelowMinimum) << issue.code.toStdString();

  auto not_ready = draft({item(1)});
  not_ready.submit_ready = false;
  not_ready.warnings = {"草稿未就绪"};
  PrecheckOptions ready;
  ready.require_submit_ready = true;
  EXPECT_EQ(codes(precheck_order_draft(not_ready, ready)),
            (QStringList{"draft_not_ready", "submit_not_ready"}));

  PrecheckOptions other_issue;
  other_issue.issue_snapshot = issue("101");
  // An unknown sale state adds no code of its own here; the differing issue number is the sole
  // finding.
  other_issue.issue_snapshot->sale_open = std::nullopt;
  EXPECT_EQ(codes(precheck_order_draft(draft({item(1)}), other_issue)),
            QStringList{"issue_mismatch"});
}

TEST(OrderPreview, BetCountLimits) {
  OrderPreviewInputs inputs;
  inputs.issue_snapshot = issue();
  inputs.rule_catalog = catalog();
  // The upper limit is inclusive: 100000 bets pass and 100001 are blocked.
  const auto at_limit = build_order_preview_snapshot(draft({item(100000)}), inputs);
  EXPECT_TRUE(at_limit.ok());
  const auto above = build_order_preview_snapshot(draft({item(100001)}), inputs);
  EXPECT_FALSE(above.ok());
  EXPECT_EQ(
      above.messages,
      QStringList{"当前注数 100001 注已超过 10 万注上限，已阻止生成订单；请缩小号码包后再试。"});
  // The scheme's own count is checked too, so 200000 blocks a draft that holds a single bet. It is
  // set back to 0 below, or the later previews would be blocked as well.
  inputs.scheme_bet_count = 200000;
  EXPECT_FALSE(build_order_preview_snapshot(draft({item(1)}), inputs).ok());
  inputs.scheme_bet_count = 0;
  EXPECT_EQ(build_order_preview_snapshot(draft({item(5000)}), inputs).messages,
            QStringList{"订单草稿预审通过。"});
  // One bet above 5000 adds a second message after the success text, whereas exactly 5000 gives
  // the success text alone.
  const auto heavy = build_order_preview_snapshot(draft({item(5001)}), inputs);
  ASSERT_EQ(heavy.messages.size(), 2);
  EXPECT_EQ(heavy.messages[0], "订单草稿预审通过。");
  // The snapshot is at issue 100, so a mismatch can arise only if the expected issue 099 was kept
  // and not replaced by the current one.
  const auto expected =
      build_order_preview_snapshot(draft({item(1)}, preview_bet_issue("099", issue())), inputs);
  EXPECT_EQ(expected.precheck.blocking_issues.front().code, "issue_mismatch");
}

TEST(OrderPreview, Merging) {
  OrderPreviewInputs inputs;
  inputs.platform_id = "blueprint";
  inputs.issue_snapshot = issue();
  inputs.rule_catalog = catalog();
  // Worked totals for the merge: 0.2 × 1 × 2 = 0.4 here and 1 × 2 × 3 = 6 for the second draft,
  // together 6.4 over 3 bets.
  auto a = draft({item(1, "0.2", 2)});
  a.amount_mode = "2角";
  auto b = draft({item(2, "1", 3)});
  b.amount_mode = "1元";
  const auto first = build_order_preview_snapshot(a, inputs);
  // An absent snapshot between two present ones is skipped; a list with nothing but absent ones
  // throws, as the end of this test shows.
  const auto merged =
      merge_order_preview_snapshots({first, std::nullopt, build_order_preview_snapshot(b, inputs)});
  EXPECT_TRUE(merged.ok());
  // The items keep their own multiples (2 and 3), so the merged payload carries a neutral 1.
  EXPECT_EQ(merged.draft.platform_payload["multiple"], 1);
  EXPECT_EQ(merged.draft.items[1].multiple, 3);
  EXPECT_EQ(merged.draft.amount_mode, "混合金额");
  EXPECT_EQ(merged.draft.allzhushu, 3);
  // Comparing the dumped text also pins the form: an unquoted number without floating-point digits
  // trailing after 6.4.
  EXPECT_EQ(merged.draft.platform_payload["allbetmoney"].dump(), "6.4");
  EXPECT_EQ(merged.draft.platform_payload["token_kind"], "x");
  EXPECT_EQ(merged.draft.platform_payload["bet_numbers"].size(), 2u);
  EXPECT_EQ(merged.messages.front(), "订单草稿预审通过。");

  // 50 × 0.2 is a whole amount and must be written as 10, not 10.0, even when a single snapshot is
  // merged.
  auto whole = draft({item(50)});
  EXPECT_EQ(merge_order_preview_snapshots({build_order_preview_snapshot(whole, inputs)})
                .draft.platform_payload["allbetmoney"]
                .dump(),
            "10");

  auto orders = draft({item(1)});
  // This payload keeps its content under orders where the other draft has bet_numbers, so the two
  // cannot be joined and the merged draft must lose its submit readiness.
  orders.platform_payload = {{"orders", PlatformJson::array({{{"o", 1}}})}};
  const auto broken = merge_order_preview_snapshots(
      {build_order_preview_snapshot(orders, inputs), build_order_preview_snapshot(a, inputs)});
  EXPECT_FALSE(broken.ok());
  EXPECT_FALSE(broken.draft.submit_ready);
  EXPECT_TRUE(
      broken.precheck.messages().contains("合并投注发现平台订单请求结构不一致，已阻断真实提交。"));
  EXPECT_THROW(merge_order_preview_snapshots({std::nullopt}), OrderPreviewMergeError);
}

TEST(OrderPreview, LedgerRecordFromAPreview) {
  OrderPreviewInputs inputs;
  inputs.platform_id = "blueprint";
  inputs.platform_name = "蓝图平台";
  inputs.issue_snapshot = issue();
  inputs.rule_catalog = catalog();
  betting_scheme::BettingScheme scheme;
  scheme.scheme_id = "s1";
  scheme.scheme_name = "方案";
  const auto record = build_execution_ledger_record_from_preview(
      build_order_preview_snapshot(draft({item(3, "0.2", 2)}), inputs), scheme, LedgerMode::Real);
  EXPECT_EQ(record.mode, LedgerMode::Real);
  EXPECT_EQ(record.status, LedgerStatus::Prechecked);
  EXPECT_EQ(record.amount_text, "1.2");
  EXPECT_EQ(record.multiple, 2);
  EXPECT_EQ(record.rule_name, "定位胆");
  EXPECT_EQ(record.redacted_platform_summary["rule_count"], 1);
  EXPECT_TRUE(record.execution_id.startsWith("exec_"));
  // The lengths add up to 28: 5 for the prefix, then parts of 14, 1 and 8 characters.
  EXPECT_EQ(record.execution_id.size(), 5 + 14 + 1 + 8);

  // With no item to take them from, the rule id is empty and the multiple falls back to 1, but a
  // blocked record is still produced.
  auto empty = draft({});
  const auto blocked = build_execution_ledger_record_from_preview(
      build_order_preview_snapshot(empty, inputs), scheme);
  EXPECT_EQ(blocked.status, LedgerStatus::Blocked);
  EXPECT_EQ(blocked.rule_id, "");
  EXPECT_EQ(blocked.multiple, 1);
  EXPECT_TRUE(blocked.precheck_block_codes.contains("missing_items"));
}

}  // namespace
