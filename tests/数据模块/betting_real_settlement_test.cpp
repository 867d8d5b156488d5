#include "数据模块/betting_real_settlement.h"

#include <gtest/gtest.h>

namespace betting_real_settlement_test {

using namespace betting_real_settlement;

Decimal dec(const char* text) { return Decimal::parse(text); }

TEST(betting_real_settlement, 平台金额读取) {
  const std::vector<std::pair<json, std::optional<const char*>>> cases = {
      {json("1,980"), "1980"}, {json(" 2.50 "), "2.50"}, {json(3), "3"}, {json("<已脱敏>"), {}},
      {json("***"), {}},       {json("已脱敏金额"), {}}, {json(""), {}}, {json(nullptr), {}},
      {json("abc"), {}},       {json(true), {}},
  };
  for (const auto& [value, expected] : cases) {
    const std::optional<Decimal> read = settlement_decimal(value);
    ASSERT_EQ(read.has_value(), expected.has_value()) << value.dump();
    if (expected) {
      EXPECT_EQ(read->to_string(), *expected) << value.dump();
    }
  }
}

TEST(betting_real_settlement, 结算答复归一) {
  struct Case {
    json answer;
    SettlementStatus status;
    bool ready;
    const char* message;
  };
  const std::vector<Case> cases = {
      {json::array({1, 2}), SettlementStatus::Pending, false,
       "等待平台实际结算，真实倍投暂不推进。"},
      {json("settled"), SettlementStatus::Pending, false, "等待平台实际结算，真实倍投暂不推进。"},
      {json{{"status", "PENDING"}, {"message", "排队中"}}, SettlementStatus::Pending, false,
       "排队中"},
      {json{{"status", " Cancelled "}}, SettlementStatus::Cancelled, true, "平台已确认撤单。"},
      {json{{"status", "settled"}, {"payout", "***"}, {"profit", "<已脱敏>"}},
       SettlementStatus::SettledAmountPending, false,
       "平台已结算但实际金额尚未读取完整，真实倍投暂不推进。"},
      {json{{"status", "settled"}, {"payout", "1,980"}}, SettlementStatus::Settled, true,
       "已按平台实际结算推进真实倍投。"},
  };
  for (const Case& c : cases) {
    const RealSettlement settlement =
        normalize_settlement(read_settlement_report(c.answer), dec("2"));
    EXPECT_EQ(settlement.status, c.status) << c.answer.dump();
    EXPECT_EQ(settlement.ready, c.ready) << c.answer.dump();
    EXPECT_EQ(settlement.message, QString::fromUtf8(c.message)) << c.answer.dump();
  }
  // A status of the provider's own stays in the settlement's text.
  for (const auto& [status, word] :
       std::vector<std::pair<const char*, const char*>>{{"manual_review", "manual_review"},
                                                        {" Waiting ", "waiting"},
                                                        {"PENDING", "pending"},
                                                        {"", "pending"}}) {
    const RealSettlement open =
        normalize_settlement(read_settlement_report(json{{"status", status}}), dec("2"));
    EXPECT_EQ(open.status, SettlementStatus::Pending) << status;
    EXPECT_FALSE(open.ready) << status;
    EXPECT_EQ(open.status_text, QString::fromUtf8(word)) << status;
  }
  const RealSettlement amount_pending =
      normalize_settlement(read_settlement_report(json{{"status", "settled"}}), dec("2"));
  EXPECT_EQ(amount_pending.status_text, QStringLiteral("settled_amount_pending"));

  const RealSettlement settled =
      normalize_settlement(read_settlement_report(json{{"status", "settled"},
                                                       {"payout", "0"},
                                                       {"profit", "脱敏"},
                                                       {"platform_id", "ABC"},
                                                       {"outcome", "MISS"}}),
                           dec("2"));
  EXPECT_EQ(settled.profit, dec("-2"));
  EXPECT_EQ(settled.bet_amount, dec("2"));
  EXPECT_EQ(settled.platform_id, QStringLiteral("abc"));
  EXPECT_EQ(settled.payout_validation_mode, QStringLiteral("platform_actual"));
  EXPECT_EQ(settled.outcome, PlatformOutcome::Miss);
}

TEST(betting_real_settlement, 平台文本先脱敏再保存) {
  const RealSettlement settlement = normalize_settlement(
      read_settlement_report(
          json{{"status", "pending"},
               {"message", "查询 https://u:secretpw@host/x?token=abcdef1234 失败"}}),
      dec("2"));
  EXPECT_FALSE(settlement.message.contains(QStringLiteral("secretpw")));
  EXPECT_FALSE(settlement.message.contains(QStringLiteral("abcdef1234")));

  // A report built by the platform side directly is redacted as well.
  SettlementReport report;
  report.message = QStringLiteral("查询 https://u:secretpw@host/x?token=abcdef1234 失败");
  const RealSettlement typed = normalize_settlement(report, dec("2"));
  EXPECT_FALSE(typed.message.contains(QStringLiteral("secretpw")));
  EXPECT_FALSE(typed.message.contains(QStringLiteral("abcdef1234")));
  report.state = ReportedState::Settled;
  report.profit = dec("3.5");
  const RealSettlement settled = normalize_settlement(report, dec("2"));
  EXPECT_TRUE(settled.ready);
  EXPECT_EQ(settled.payout, dec("5.5"));
  EXPECT_EQ(settled.status_text, QStringLiteral("settled"));
}

TEST(betting_real_settlement, 冲突原因) {
  struct Case {
    bool local_hit;
    const char* bet;
    const char* payout;
    const char* profit;
    PlatformOutcome outcome;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {true, "2", "1980", "1978", PlatformOutcome::None, ""},
      {false, "2", "1980", "1978", PlatformOutcome::None,
       "下注号码、开奖号与平台返奖的中挂结果不一致，已停止倍投并等待人工复核。"},
      {true, "2", "1980", "1000", PlatformOutcome::Hit,
       "平台返奖与盈亏金额不能互相校验，已停止倍投并等待人工复核。"},
      {true, "2", "0", "-2", PlatformOutcome::Hit,
       "平台中挂状态与返奖金额不一致，已停止倍投并等待人工复核。"},
      {false, "2", "0", "-2", PlatformOutcome::None, ""},
      {false, "2", "0.0005", "-1.9995", PlatformOutcome::None, ""},
      {false, "2", "-0.5", "-2.5", PlatformOutcome::None,
       "平台已结算但缺少可确认的中挂依据，已停止倍投并等待人工复核。"},
      {false, "0", "0", "0", PlatformOutcome::Miss, ""},
      {true, "2", "1980.0004", "1978", PlatformOutcome::Hit, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(conflict_reason(c.local_hit, dec(c.bet), dec(c.payout), dec(c.profit), c.outcome),
              QString::fromUtf8(c.reason))
        << c.bet << " " << c.payout << " " << c.profit;
  }
}

TEST(betting_real_settlement, 补查开奖条数按下注时长) {
  const QDateTime now = QDateTime::fromString("2026-03-01T12:00:00", Qt::ISODate);
  struct Case {
    std::vector<StaleRecordAge> records;
    int expected;
  };
  const std::vector<Case> cases = {
      {{}, 60},
      {{{"2026-03-01 09:00:00", 60}}, 300},
      {{{"2026/03/01 09:00", 0}}, 300},
      {{{"2026-03-01 11:59:00", 60}}, 121},
      {{{"2026-03-01T13:00:00", 60}}, 120},  // bet time after now counts as 0 s
      {{{"不是时间", 60}, {"2026-03-01 11:00:00", 60}}, 10000},
      {{{"2025-01-01 00:00:00", 1}}, 10000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stale_recovery_draw_limit(c.records, now), c.expected);
  }
  EXPECT_FALSE(parse_record_bet_time(" "));
  EXPECT_TRUE(parse_record_bet_time("2026-03-01T09:00:00"));
}

}  // namespace betting_real_settlement_test
