/*
 * Pins the JSON shape and the small rules of the records that carry platform data. The first tests
 * turn records into JSON and compare key order, state words, decimal text and default values. The
 * later ones check the helpers on the records: login status lines, readiness for preview, lookups
 * by id, and whether a platform id means an outside platform. Each test builds its own records, so
 * the tests share no state and can run in any order.
 */
#include "数据模块/betting_platforms/platform_records.h"
#include "数据模块/betting_platforms/platform_market_records.h"

#include <gtest/gtest.h>

namespace {

// Collects the keys in the order the object iterates them. A JSON type that sorted its keys would
// fail the tests, as display_name would then come before line_id.
QStringList keys_of(const PlatformJson& object) {
  QStringList keys;
  for (auto it = object.begin(); it != object.end(); ++it) {
    keys << QString::fromStdString(it.key());
  }
  return keys;
}

TEST(PlatformRecordsTest, DictionariesKeepTheFieldsInOrder) {
  // Each row serialises a default-built record, so fields with nothing in them must still appear
  // as keys. Adding, renaming or moving a key changes the joined string and fails its row.
  const struct {
    PlatformJson dict;
    const char* keys;
  } cases[] = {
      {to_dict(PlatformLine{}), "line_id,display_name,web_base_url,api_base_url,remark"},
      {to_dict(PlatformLineLatency{}),
       "platform_id,line_id,line_name,web_base_url,api_base_url,reachable,latency_ms,"
       "status_code,error_type,message"},
      {to_dict(PlatformProfile{}),
       "platform_id,display_name,short_name,default_line_id,lines,readonly_ready,login_ready,"
       "real_submit_ready,preferred_currency_code,notes"},
      {to_dict(PlatformLoginSpec{}),
       "endpoint,method,username_field,password_field,verification_field,static_fields,"
       "optional_fields,challenge_field_names,session_check_endpoint,session_check_method,"
       "session_check_payload,source_note"},
      {to_dict(PlatformLoginChallenge{}),
       "challenge_type,title,message,fields,questions,question_field_name,"
       "question_answer_separator,retryable,expires_in_seconds,redacted_data"},
      {to_dict(PlatformOperationResult{}),
       "success,message,platform_id,status_code,endpoint,data,redacted_data,"
       "requires_verification,challenge"},
      {to_dict(PlatformAccountSummary{}),
       "account_name,balance_text,currency,currency_options,pricing_options,token_prices,"
       "balances_by_currency,account_mode_text,authenticated,message"},
      {to_dict(PlatformIssueSnapshot{}),
       "platform_id,game_id,game_name,issue_no,platform_cycle_id,close_time_text,"
       "server_time_text,remain_seconds,sale_open,source_endpoint,message,redacted_data"},
      {to_dict(PlatformRuleSnapshot{}),
       "rule_id,rule_name,full_name,function_name,rule_family_id,group_id,team_id,path,"
       "source_endpoint,odds_text,discount_text,payout_ratio_text,base_prize_2yuan"},
      {to_dict(PlatformOrderItemDraft{}),
       "rule_id,rules_name,bet_number,zhushu,money_unit_label,unit_stake,multiple,money,"
       "amount_mode,custom_amount"},
      {to_dict(PlatformOrderDraft{}),
       "platform_id,platform_name,game_id,game_name,bet_no,items,allzhushu,allbetmoney,"
       "submit_ready,warnings,platform_payload,amount_mode,custom_amount,platform_mode"},
      {to_dict(PlatformOrderRecordSnapshot{}),
       "platform_id,platform_order_id,platform_order_hint,game_id,rule_id,issue_no,status,"
       "raw_status_text,settlement_outcome,amount_text,payout_text,profit_text,can_cancel,"
       "message,redacted_data"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keys_of(c.dict).join(','), QString::fromLatin1(c.keys));
  }
}

// An order of a query answer gives its state and outcome the words the
// ledger files and the scripts read.
TEST(PlatformRecordsTest, AnOrderGivesTheWordsOfItsStateAndOutcome) {
  using S = PlatformOrderStatus;
  using O = PlatformOutcome;
  const struct {
    PlatformOrderStatus status;
    PlatformOutcome outcome;
    const char* status_word;
    const char* outcome_word;
  } cases[] = {
      {S::Unknown, O::None, "unknown", ""},     {S::Submitted, O::None, "submitted", ""},
      {S::Confirmed, O::None, "confirmed", ""}, {S::Settled, O::Hit, "settled", "hit"},
      {S::Cancelled, O::None, "cancelled", ""}, {S::Failed, O::Miss, "failed", "miss"},
  };
  for (const auto& c : cases) {
    PlatformOrderRecordSnapshot order;
    order.status = c.status;
    order.settlement_outcome = c.outcome;
    const PlatformJson dict = to_dict(order);
    EXPECT_EQ(dict["status"], c.status_word);
    EXPECT_EQ(dict["settlement_outcome"], c.outcome_word) << c.status_word;
    // Parsing the word must give back the same outcome, including the empty word, which means
    // None.
    EXPECT_EQ(parse_platform_outcome(QString::fromLatin1(c.outcome_word)), c.outcome);
  }
}

TEST(PlatformRecordsTest, DefaultsAndDecimalsAsTheirText) {
  PlatformOrderItemDraft item;
  // Trailing zeros are part of the expected text: 0.200 must not come out as 0.2, nor 500.0 as
  // 500. The multiple, by contrast, stays a JSON number.
  item.unit_stake = Decimal::parse("0.200");
  item.money = Decimal::parse("500.0");
  const PlatformJson dict = to_dict(item);
  EXPECT_EQ(dict["unit_stake"], "0.200");
  EXPECT_EQ(dict["money"], "500.0");
  EXPECT_EQ(dict["multiple"], 1);
  // An unmeasured latency is written as null, so it can't be mistaken for 0 ms.
  EXPECT_EQ(to_dict(PlatformLineLatency{})["latency_ms"], nullptr);
  EXPECT_EQ(to_dict(PlatformAccountSummary{})["balance_text"], "--");
  EXPECT_EQ(to_dict(PlatformOrderRecordSnapshot{})["status"], "unknown");
  EXPECT_EQ(to_dict(PlatformOrderQuerySnapshot{})["source_endpoint"], "/log/bets");
  EXPECT_EQ(to_dict(PlatformDrawLogSnapshot{})["source_endpoint"], "/game/open_logs");
  EXPECT_EQ(to_dict(PlatformLoginChallenge{})["title"], "平台登录验证");
}

TEST(PlatformRecordsTest, SafeStatusLinesJoinReasonsAndActions) {
  PlatformLoginReadiness readiness;
  readiness.blocked_reasons = {"线路没有 API 地址", "登录字段未确认"};
  // With no message and no next actions set, the list holds this one line and no empty entries.
  // The reasons are joined by a full-width semicolon.
  EXPECT_EQ(readiness.safe_status_lines(),
            QStringList{"暂不能真实登录：线路没有 API 地址；登录字段未确认"});
  readiness.message = "摘要";
  // With all three parts set, their order is fixed: message, blocked reasons, next step.
  readiness.next_actions = {"换线"};
  EXPECT_EQ(
      readiness.safe_status_lines(),
      (QStringList{"摘要", "暂不能真实登录：线路没有 API 地址；登录字段未确认", "下一步：换线"}));
}

TEST(PlatformRecordsTest, IssueReadyForPreviewOnlyBlocksOnKnownFacts) {
  PlatformIssueSnapshot issue;
  // A default issue has no issue number and is refused; setting the number alone is enough to
  // pass.
  EXPECT_FALSE(issue.ready_for_preview());
  issue.issue_no = "20240101-001";
  EXPECT_TRUE(issue.ready_for_preview());  // unknown sale state and time do not block
  issue.remain_seconds = 0;
  EXPECT_FALSE(issue.ready_for_preview());
  // The time goes back above zero first, so that the next refusal can come from the closed sale
  // alone.
  issue.remain_seconds = 30;
  issue.sale_open = false;
  EXPECT_FALSE(issue.ready_for_preview());
  issue.sale_open = true;
  EXPECT_TRUE(issue.ready_for_preview());
}

TEST(PlatformRecordsTest, LookupsTrimTheirIds) {
  PlatformGameCatalogSnapshot catalog;
  catalog.items = {{"7", "分分彩", "", "", "", {}, true}, {"8", "三分彩", "", "", "", {}, true}};
  // ASSERT ends the test if the game isn't found, because the next line dereferences the result.
  ASSERT_TRUE(catalog.get_by_game_id(" 8 "));
  EXPECT_EQ(catalog.get_by_game_id(" 8 ")->game_name, "三分彩");
  EXPECT_FALSE(catalog.get_by_game_id("9"));

  PlatformRuleCatalogSnapshot rules;
  EXPECT_FALSE(rules.ready_for_preview());
  PlatformRuleSnapshot rule;
  rule.rule_id = "101";
  // The catalogue stores pairs of id and rule, so the id is given twice and has to be kept the
  // same in both. One rule is enough to make the catalogue ready.
  rules.rules_by_id.emplace_back("101", rule);
  EXPECT_TRUE(rules.ready_for_preview());
  EXPECT_TRUE(rules.has_rule(" 101"));
  EXPECT_FALSE(rules.has_rule("102"));

  PlatformLoginChallenge challenge;
  challenge.fields = {{"answer", "密保答案", "", true, false}, {"code", "验证码", "", true, true}};
  // Names come back in field order, and both are listed although the last flags of the two fields
  // differ.
  EXPECT_EQ(challenge.safe_field_names(), (QStringList{"answer", "code"}));
}

}  // namespace

TEST(PlatformRecordsTest, OnlyANamedPlatformOtherThanTheLocalOneIsOutside) {
  // Blanks are trimmed before the comparison, so an id of spaces counts as unnamed. Case is
  // significant: Mock isn't mock and counts as outside.
  const std::vector<std::pair<QString, bool>> cases = {
      {QString(), false},
      {QStringLiteral("  "), false},
      {QStringLiteral("mock"), false},
      {QStringLiteral(" mock "), false},
      {QStringLiteral("huizhong"), true},
      {QStringLiteral("Mock"), true},
  };
  for (const auto& [id, outside] : cases)
    EXPECT_EQ(is_outside_platform(id), outside) << id.toStdString();
}
