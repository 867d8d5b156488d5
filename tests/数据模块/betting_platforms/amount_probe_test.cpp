#include "数据模块/betting_platforms/amount_probe.h"

#include "REST平台夹具.h"

namespace {

class AmountProbeTest : public REST平台夹具 {
 protected:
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
  ASSERT_EQ(candidates.size(), 7u);
  EXPECT_EQ(candidates[6].to_scheme().bet_count, 5);
  EXPECT_EQ(candidates[5].to_scheme().bet_count, 2);
  EXPECT_EQ(candidates[2].to_scheme().bet_count, 50);
  EXPECT_TRUE(candidates[2].numbers.startsWith("00000 00001"));

  AmountProbeOptions options;
  options.issue_snapshot = issue();
  const auto none = build_amount_probe_results(*blueprint, candidates, options);
  ASSERT_EQ(none.size(), 7u);
  for (const auto& r : none) EXPECT_FALSE(r.within_max_loss) << r.title.toStdString();
  EXPECT_EQ(summarize_amount_probe_results(none, Decimal(0)),
            QStringList{"当前 0 上限内没有候选满足金额条件，不能进入真实提交。"});

  options.max_loss = Decimal(100);
  const auto results = build_amount_probe_results(*blueprint, candidates, options);
  EXPECT_EQ(results[0].number_summary, "1 组 5 位单式号码");
  EXPECT_EQ(results[6].number_summary, "5 注定位胆位置号码");
  const QStringList lines = summarize_amount_probe_results(results, Decimal(100));
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines[0].startsWith("当前 100 上限内")) << lines.join("|").toStdString();
  const std::string safe = results[2].to_safe_dict().dump();
  EXPECT_EQ(safe.find("00049"), std::string::npos);  // no bet numbers in the safe form
}

TEST(AmountProbeResult, AWholeAmountReadsAsAnInteger) {
  PlatformAmountProbeResult result;
  result.amount = Decimal::parse("10.00");
  EXPECT_EQ(result.amount_text(), "10");
  result.amount = Decimal::parse("0.4");
  EXPECT_EQ(result.amount_text(), "0.4");
}

}  // namespace
