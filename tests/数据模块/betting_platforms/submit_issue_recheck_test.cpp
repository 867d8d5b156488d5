/*
 * Runs verify_submit_issue against an adapter that replays scripted issue numbers, and checks when
 * a submission may go ahead. The recheck helper builds the request, records the requested waits
 * instead of sleeping, and hands back the reason and the kind of refusal. An empty reason means
 * the order may be sent. The tests cover repeated reads first, then the closing window and sale
 * state, and last the rule for what counts as the previous issue.
 */
#include "数据模块/betting_platforms/submit_issue_recheck.h"

#include "数据模块/betting_platforms/platform_adapter.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace {

// Answers the current issue from a script; "!" raises.
class ScriptedIssueAdapter : public PlatformAdapter {
 public:
  explicit ScriptedIssueAdapter(std::deque<QString> replies)
      : PlatformAdapter(profile()), m_replies(std::move(replies)) {}

  PlatformIssueSnapshot get_current_issue(const PlatformGameQuery& query,
                                          const 取消令牌&) const override {
    // Recorded before the reply is taken, so a read that raises is counted too.
    timeouts.push_back(query.timeout_seconds);
    // A script that has run out answers with an empty issue number, which the check treats as
    // unread.
    const QString reply = m_replies.empty() ? QString() : m_replies.front();
    if (!m_replies.empty()) m_replies.pop_front();
    if (reply == "!") throw std::runtime_error("line down");
    PlatformIssueSnapshot issue;
    issue.game_id = query.game_id;
    issue.issue_no = reply;
    issue.remain_seconds = remain;
    issue.sale_open = sale_open;
    return issue;
  }

  mutable std::vector<double> timeouts;
  std::optional<qint64> remain = 30;
  std::optional<bool> sale_open = true;

 private:
  // Static because the constructor calls it to build the base class, before this object's own
  // members exist.
  static PlatformProfile profile() {
    PlatformProfile p;
    p.platform_id = "scripted";
    p.display_name = "脚本平台";
    return p;
  }
  mutable std::deque<QString> m_replies;
};

struct Outcome {
  QString reason;
  SubmitIssueRefusal refusal = SubmitIssueRefusal::None;
  std::vector<double> waits;
};

Outcome recheck(ScriptedIssueAdapter& adapter, const QString& expected = "101", qint64 window = 5) {
  SubmitIssueRecheckRequest request;
  request.expected_issue_no = expected;
  request.game_id = "203";
  request.min_remaining_seconds = window;
  Outcome out;
  // The callback stands in for the pause between reads, so the tests take no real time.
  const SubmitIssueCheck check =
      verify_submit_issue(adapter, request, [&](double s) { out.waits.push_back(s); });
  out.reason = check.reason;
  out.refusal = check.refusal;
  return out;
}

TEST(SubmitIssueRecheck, ThePreviousIssueIsReadAgainAnyOtherRefusesAtOnce) {
  // 100 is one below the expected 101, so the platform may simply not have switched yet. Two more
  // reads follow, after 0.45 and 0.75 seconds, and the third matches.
  ScriptedIssueAdapter switching({"100", "100", "101"});
  Outcome out = recheck(switching);
  EXPECT_EQ(out.reason, "");
  ASSERT_EQ(out.waits.size(), 2u);
  EXPECT_DOUBLE_EQ(out.waits[0], 0.45);
  EXPECT_DOUBLE_EQ(out.waits[1], 0.75);
  EXPECT_EQ(switching.timeouts, (std::vector<double>{3, 3, 3}));

  // 099 is two behind, so the first read refuses and the 101 after it is never asked for.
  ScriptedIssueAdapter older({"099", "101"});
  out = recheck(older);
  EXPECT_EQ(out.reason, "平台当前期号已变化：预审期号 101，当前期号 099，本单不会提交。");
  EXPECT_EQ(out.refusal, SubmitIssueRefusal::Moved);
  EXPECT_TRUE(out.waits.empty());

  // Three empty reads with two waits between them use up the attempts; the 101 in fourth place is
  // not reached.
  ScriptedIssueAdapter empty({"", "", "", "101"});
  out = recheck(empty);
  EXPECT_EQ(out.reason,
            "真实提交前连续 3 次未读取到平台当前期号，系统将检查备用线路，本单不会提交。");
  EXPECT_EQ(out.refusal, SubmitIssueRefusal::Unread);
  EXPECT_EQ(out.waits.size(), 2u);

  // The previous issue gets more patience than an empty answer: four waits, so five reads, before
  // it is refused as moved. The sixth reply would have matched.
  ScriptedIssueAdapter stuck({"100", "100", "100", "100", "100", "101"});
  out = recheck(stuck);
  EXPECT_EQ(out.reason, "平台当前期号已变化：预审期号 101，当前期号 100，本单不会提交。");
  EXPECT_EQ(out.waits.size(), 4u);

  // An exception from the adapter counts as an unread issue and does not escape the check.
  ScriptedIssueAdapter raising({"!", "!", "!"});
  out = recheck(raising);
  EXPECT_TRUE(out.reason.startsWith("真实提交前连续 3 次")) << out.reason.toStdString();
  EXPECT_EQ(out.refusal, SubmitIssueRefusal::Unread);
}

TEST(SubmitIssueRecheck, TheClosingWindowAndAClosedSale) {
  ScriptedIssueAdapter at_window({"101"});
  // The limit is strict: with a window of 5, exactly 5 seconds left is refused and 6 passes.
  at_window.remain = 5;
  const Outcome at_window_out = recheck(at_window);
  EXPECT_EQ(at_window_out.reason,
            "距离封盘只剩 5 秒，已进入安全保护区；必须大于 5 秒才允许提交。 本单不会提交。");
  EXPECT_EQ(at_window_out.refusal, SubmitIssueRefusal::Closing);
  ScriptedIssueAdapter above({"101"});
  above.remain = 6;
  const Outcome above_out = recheck(above);
  EXPECT_EQ(above_out.reason, "");
  EXPECT_EQ(above_out.refusal, SubmitIssueRefusal::None);
  ScriptedIssueAdapter unknown({"101"});
  // An unknown remaining time does not block the order.
  unknown.remain.reset();
  EXPECT_EQ(recheck(unknown).reason, "");
  ScriptedIssueAdapter closed({"101"});
  // Refused although 30 seconds remain, so the sale flag counts on its own.
  closed.sale_open = false;
  const Outcome closed_out = recheck(closed);
  EXPECT_EQ(closed_out.reason, "平台当前期号 101 已封盘或不可投注，本单不会提交。");
  EXPECT_EQ(closed_out.refusal, SubmitIssueRefusal::Closed);
  ScriptedIssueAdapter skipped({"999"});
  // Without an expected issue there is nothing to compare, so the adapter is not even asked; 999
  // would otherwise have been a mismatch.
  EXPECT_EQ(recheck(skipped, "").reason, "");
  EXPECT_TRUE(skipped.timeouts.empty());
}

TEST(SubmitIssueRecheck, OnlyTheImmediatelyPreviousNumericIssue) {
  EXPECT_TRUE(is_immediately_previous_numeric_issue("101", "100"));
  EXPECT_FALSE(is_immediately_previous_numeric_issue("101", "099"));
  // 99 is one less than 100, but the two differ in length and do not count as neighbours.
  EXPECT_FALSE(is_immediately_previous_numeric_issue("100", "99"));
  // Numbers with anything but digits are not compared, even when their last parts follow on.
  EXPECT_FALSE(is_immediately_previous_numeric_issue("1-01", "1-00"));
  EXPECT_FALSE(is_immediately_previous_numeric_issue("101", "101"));
}

}  // namespace
