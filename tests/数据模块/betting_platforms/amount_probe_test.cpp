/*
 * Covers the dry-run side of amount probing: which sample bets are proposed, how they are judged
 * against a loss limit, and how the outcome is put into words. Candidates become schemes, an
 * adapter and an issue snapshot turn them into results, and the summary reads those results under
 * the same limit. The later tests build candidates from acceptance tasks instead, and check how an
 * amount is written.
 */
#include "数据模块/betting_platforms/amount_probe.h"
#include "数据模块/betting_platforms/amount_constraints.h"

#include "REST平台夹具.h"

namespace {

class AmountProbeTest : public REST平台夹具 {
 protected:
  // A fixed issue with 40 seconds remaining, passed in through the options so that the probe has
  // an issue to work with.
  PlatformIssueSnapshot issue() const {
    PlatformIssueSnapshot snapshot;
    snapshot.platform_id = "blueprint";
    snapshot.game_id = "203";
    snapshot.issue_no = "20261217101";
    snapshot.remain_seconds = 40;
    return snapshot;
  }
};

TEST_F(AmountProbeTest, CandidatesCountTheirBetsAndAreSummarised) {
  const auto candidates = default_platform_amount_probe_candidates();
  // Guards the fixed indexes used below; the order of the default candidates is part of what is
  // checked.
  ASSERT_EQ(candidates.size(), 7u);
  EXPECT_EQ(candidates[6].to_scheme().bet_count, 5);
  EXPECT_EQ(candidates[5].to_scheme().bet_count, 2);
  // The bet count follows from the numbers: this candidate holds fifty five-digit numbers,
  // beginning with 00000 and 00001.
  EXPECT_EQ(candidates[2].to_scheme().bet_count, 50);
  EXPECT_TRUE(candidates[2].numbers.startsWith("00000 00001"));

  AmountProbeOptions options;
  options.issue_snapshot = issue();
  // No loss limit has been set yet, so every result must fall outside it, and the summary for
  // limit 0 is the single line that says so.
  const auto none = build_amount_probe_results(*blueprint, candidates, options);
  ASSERT_EQ(none.size(), 7u);
  for (const auto& r : none) EXPECT_FALSE(r.within_max_loss) << r.title.toStdString();
  EXPECT_EQ(summarize_amount_probe_results(none, Decimal(0)),
            QStringList{"当前 0 上限内没有候选满足金额条件，不能进入真实提交。"});

  // The same candidates and issue under a limit of 100, so the limit is the only thing that
  // differs from the run above.
  options.max_loss = Decimal(100);
  const auto results = build_amount_probe_results(*blueprint, candidates, options);
  EXPECT_EQ(results[0].number_summary, "1 组 5 位单式号码");
  EXPECT_EQ(results[6].number_summary, "5 注定位胆位置号码");
  // The limit is passed again because the summary names it in its first line; it should match the
  // one the results were built with.
  const QStringList lines = summarize_amount_probe_results(results, Decimal(100));
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines[0].startsWith("当前 100 上限内")) << lines.join("|").toStdString();
  const std::string safe = results[2].to_safe_dict().dump();
  EXPECT_EQ(safe.find("00049"), std::string::npos);  // no bet numbers in the safe form
}

TEST(AmountAcceptanceCandidates, PendingTasksPickTheirCandidateByPlayKey) {
  // Builds a task with only the fields that vary. Empty name and action texts are deliberate
  // input: they bring out the fallback title and note.
  const auto task = [](const char* key, const char* name, AmountAcceptanceStatus status,
                       const char* action) {
    PlatformAmountAcceptanceTask t;
    t.platform_id = "blueprint";
    t.lottery_code = "trx_3fc";
    t.play_key = key;
    t.display_name = QString::fromUtf8(name);
    t.status = status;
    t.next_action = QString::fromUtf8(action);
    // Only a registered task carries a minimum; a pending one is still waiting for it.
    if (status == AmountAcceptanceStatus::Registered) t.min_total_amount = Decimal::parse("0.1");
    return t;
  };
  const auto pending = AmountAcceptanceStatus::PendingAcceptance;
  const std::vector<PlatformAmountAcceptanceTask> tasks = {
      task("housan_zhixuan_danshi", "", pending, ""),
      task("qianer_zhixuan_danshi", "", AmountAcceptanceStatus::Registered, ""),
      task("unknown_play", "未知玩法", pending, ""),
      task("wuxing_zhixuan_danshi", "五星直选单式(平台)", pending, "先做只读预览。"),
      task("budingwei_wuxing_erma", "", pending, ""),
  };
  // Five tasks go in and three candidates come out, in task order: the後三 task first, then the
  // five-star one, then the two-number any-position one.
  const auto candidates = amount_acceptance_probe_candidates(tasks);
  ASSERT_EQ(candidates.size(), 3u);  // the registered task and the unknown key give none

  EXPECT_EQ(candidates[0].candidate_id, "accept_1001_housan_danshi_123_2jiao");
  EXPECT_EQ(candidates[0].play_name, "后三直选单式");  // from the title
  // The task had no next action, so the note falls back to a standard text; the second candidate
  // keeps its task's own words.
  EXPECT_EQ(candidates[0].note, "待完成平台最低额受控验收。");
  EXPECT_EQ(candidates[0].lottery_code, "trx_3fc");
  EXPECT_EQ(candidates[0].amount_mode, "2角");
  EXPECT_EQ(candidates[0].to_scheme().bet_count, 1);

  EXPECT_EQ(candidates[1].candidate_id, "accept_1078_wuxing_danshi_12345_custom10");
  EXPECT_EQ(candidates[1].play_name, "五星直选单式(平台)");  // the task's own name wins
  EXPECT_EQ(candidates[1].amount_mode, "自定义金额");
  EXPECT_EQ(candidates[1].custom_amount, Decimal(10));
  EXPECT_EQ(candidates[1].note, "先做只读预览。");

  EXPECT_EQ(candidates[2].numbers, "1 2");
  EXPECT_EQ(candidates[2].star_level, 5);
}

TEST(AmountAcceptanceCandidates, TheCatalogHasNoPendingTaskToday) {
  // Every play of the catalog has a registered minimum, so nothing waits for acceptance.
  EXPECT_TRUE(default_blueprint_amount_acceptance_probe_candidates().empty());
  // The ordinary probe candidates do not depend on pending tasks, so they remain available when
  // that list is empty.
  EXPECT_EQ(default_blueprint_amount_probe_candidates().size(), 7u);
}

TEST(AmountProbeResult, AWholeAmountReadsAsAnInteger) {
  PlatformAmountProbeResult result;
  // The scale of the decimal must not show: 10.00 reads as 10, while 0.4 keeps its fraction.
  result.amount = Decimal::parse("10.00");
  EXPECT_EQ(result.amount_text(), "10");
  result.amount = Decimal::parse("0.4");
  EXPECT_EQ(result.amount_text(), "0.4");
}

}  // namespace
