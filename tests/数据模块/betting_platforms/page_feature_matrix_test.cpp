/*
 * Checks two derivations: which page features are open, guarded or blocked under given conditions
 * and catalog facts, and which execution fact follows from a ledger status plus the platform's
 * query word. The feature tests build the whole matrix and then look up single entries, comparing
 * state, reason and summary text; the JSON summary is built from the same inputs and must agree
 * with the matrix. The last test also sends status words through their parser and back.
 */
#include "数据模块/betting_platforms/page_feature_matrix.h"
#include "数据模块/betting_platforms/execution_facts.h"

#include <gtest/gtest.h>

namespace {

using Feature = PlatformPageFeature;

// A missing feature records a failure but does not stop the test; the default value returned then
// lets the caller's expectations run on, so they may fail too.
PlatformPageFeatureStatus find(const std::vector<PlatformPageFeatureStatus>& matrix, Feature key) {
  for (const auto& f : matrix) {
    if (f.feature_key == key) return f;
  }
  ADD_FAILURE() << feature_key_word(key).toStdString();
  return {};
}

TEST(PageFeatureMatrix, WithoutALotteryEverythingIsGuardedOrBlocked) {
  PlatformCatalogFacts facts{true, true, true, true, {}};
  // All catalog facts hold and just the lottery is empty, so the blocked states here stem from the
  // conditions, not from the catalog.
  const auto matrix = build_platform_page_feature_matrix({"teda", "", true}, facts);
  ASSERT_EQ(matrix.size(), 14u);
  EXPECT_EQ(find(matrix, Feature::ImmediateBet).blocked_reason,
            "请选择真实平台和彩种后才能尝试真实投注。");
  EXPECT_EQ(find(matrix, Feature::ImmediateBet).state, PlatformPageFeatureState::Blocked);
  EXPECT_EQ(find(matrix, Feature::OrderDraft).state, PlatformPageFeatureState::Blocked);
  EXPECT_EQ(find(matrix, Feature::GameIssue).state, PlatformPageFeatureState::Guarded);
}

TEST(PageFeatureMatrix, EverythingReadyStillGuardsTheRealBet) {
  // Even with all conditions met the real bet is available yet guarded, and cancelling stays
  // blocked. A change that lets either become freely usable should fail here.
  PlatformFeatureConditions c{"teda", "txffc", true, true, true, true, true, true};
  const auto matrix = build_platform_page_feature_matrix(c, {true, true, true, true, {}});
  const auto bet = find(matrix, Feature::ImmediateBet);
  EXPECT_TRUE(bet.available);
  EXPECT_EQ(bet.state, PlatformPageFeatureState::Guarded);
  EXPECT_EQ(bet.summary(), "立即投注：受保护，提交后必须立即查询订单状态并写入执行账本。");
  EXPECT_EQ(find(matrix, Feature::CancelOrder).state, PlatformPageFeatureState::Blocked);
  EXPECT_FALSE(find(matrix, Feature::CancelOrder).available);
  EXPECT_EQ(
      summarize_platform_page_features(c, {true, true, true, true, {}})["game_issue"]["state"],
      "readonly");

  // Withdrawing this one condition is enough to block the bet, and the reason must name it.
  c.real_mode_requested = false;
  EXPECT_EQ(find(build_platform_page_feature_matrix(c, {true, true, true, true, {}}),
                 Feature::ImmediateBet)
                .blocked_reason,
            "用户尚未选择真实投注模式。");
}

TEST(PageFeatureMatrix, NotLoggedIn) {
  // The conditions left out keep their defaults, which count as not logged in. The catalog's own
  // refusal text must reach the blocked reason unchanged, with no next action offered.
  const auto matrix =
      build_platform_page_feature_matrix({"teda", "txffc"}, {true, true, true, false, "未放行"});
  EXPECT_EQ(find(matrix, Feature::AccountSummary).summary(),
            "会员账号与余额：受保护，登录平台后才能读取账号、余额、币种和平台当前期号。");
  EXPECT_EQ(find(matrix, Feature::ImmediateBet).blocked_reason, "未放行");
  EXPECT_EQ(find(matrix, Feature::ImmediateBet).next_action, "");
}

TEST(PageFeatureMatrix, KeysAreTheWordsTheSummaryCarries) {
  PlatformFeatureConditions c{"teda", "txffc", true, true, true, true, true, true};
  const PlatformCatalogFacts facts{true, true, true, true, {}};
  const auto matrix = build_platform_page_feature_matrix(c, facts);
  const PlatformJson summary = summarize_platform_page_features(c, facts);
  // JSON object keys are unique, so two features sharing one word would make the summary smaller
  // than the matrix.
  ASSERT_EQ(summary.size(), matrix.size());
  for (const auto& f : matrix) {
    const QString word = feature_key_word(f.feature_key);
    ASSERT_FALSE(word.isEmpty());
    EXPECT_EQ(parse_feature_key(word), f.feature_key) << word.toStdString();
    EXPECT_EQ(summary[word.toStdString()]["feature_key"], word.toStdString());
  }
  EXPECT_EQ(feature_key_word(Feature::ImmediateBet), "immediate_bet");
  // Blanks around a key are trimmed, but letter case counts and the displayed label is not
  // accepted as a key.
  EXPECT_EQ(parse_feature_key(" immediate_bet "), Feature::ImmediateBet);
  EXPECT_EQ(parse_feature_key("Immediate_Bet"), std::nullopt);
  EXPECT_EQ(parse_feature_key("立即投注"), std::nullopt);
}

TEST(ExecutionFacts, StatusesToFacts) {
  using F = PlatformExecutionFactState;
  using S = LedgerStatus;
  // A known query word can override the status, trimmed and in any case: Blocked with "cancelled"
  // becomes Cancelled. A final Settled or Failed is not reopened by a pending word, and an
  // unrecognised word leaves the status to decide. Prechecked and Blocked share the state NotSent
  // but differ in lock and terminal, so the state alone does not settle those flags.
  const struct {
    S status;
    const char* query;
    F state;
    bool lock, query_needed, terminal;
  } cases[] = {
      {S::Settled, "settlement_pending", F::Settled, true, false, true},
      {S::Failed, "accepted_wait_draw", F::Failed, false, false, true},
      {S::Prechecked, "", F::NotSent, true, false, false},
      {S::Blocked, "", F::NotSent, false, false, true},
      {S::Unknown, "", F::ReceiptAmbiguous, true, true, false},
      {S::Blocked, "cancelled", F::Cancelled, false, false, true},
      {S::SubmitInFlight, "", F::SubmitInFlight, true, true, false},
      {S::SubmitInFlight, "whatever", F::SubmitInFlight, true, true, false},
      {S::AcceptedWaitDraw, " Settled ", F::Settled, true, false, true},
  };
  for (const auto& c : cases) {
    const auto fact = build_execution_fact(c.status, c.query);
    // Names the row in each failure message, since the loop sets no trace.
    const std::string name = ledger_status_word(c.status).toStdString() + "/" + c.query;
    EXPECT_EQ(fact.state, c.state) << name;
    EXPECT_EQ(fact.holds_duplicate_lock, c.lock) << name;
    EXPECT_EQ(fact.requires_platform_query, c.query_needed) << name;
    EXPECT_EQ(fact.terminal, c.terminal) << name;
  }
  // Relies on Cancelled being the last status and on the values running without gaps from 0; a
  // status added after it would go unchecked.
  for (int i = 0; i <= static_cast<int>(LedgerStatus::Cancelled); ++i) {
    const auto status = static_cast<LedgerStatus>(i);
    EXPECT_EQ(parse_ledger_status(ledger_status_word(status)), status);
  }
  EXPECT_EQ(parse_execution_fact_state("not_sent"), F::NotSent);
}

}  // namespace
