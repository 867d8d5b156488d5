#include "界面模块/智能投注/智能投注复盘文本.h"

#include <gtest/gtest.h>

namespace 智能投注复盘文本_test {

namespace 文本 = smart_betting_replay_text;
using betting_engine_records::BetRecord;
using betting_engine_records::DrawStatus;
using betting_replay_validation::ReplayValidationResult;

Decimal d(const char* text) { return Decimal::parse(text); }

BetRecord judged(const QString& issue, const char* profit, DrawStatus status = DrawStatus::挂) {
  BetRecord record;
  record.issue_number = issue;
  record.profit_loss = d(profit);
  record.draw_status = status;
  return record;
}

TEST(复盘文本, 期数读取与钳制) {
  const std::pair<QVariant, int> cases[] = {
      {QVariant(), 300}, {QVariant(0), 300},       {QVariant(""), 300},     {QVariant("abc"), 300},
      {QVariant(5), 10}, {QVariant(" 450 "), 450}, {QVariant(20000), 9820}, {QVariant(9820), 9820}};
  for (const auto& [stored, shown] : cases) {
    EXPECT_EQ(文本::验证期数(stored), shown) << stored.toString().toStdString();
  }
}

TEST(复盘文本, 开奖读取条数含预热) {
  betting_scheme::BettingScheme small;
  small.reference_period_count = 80;
  betting_scheme::BettingScheme zero;
  zero.reference_period_count = 0;
  betting_scheme::BettingScheme big;
  big.reference_period_count = 170;
  betting_scheme::BettingScheme huge;
  huge.reference_period_count = 900;
  EXPECT_EQ(文本::开奖读取条数({small, zero}, 300), 420);
  EXPECT_EQ(文本::开奖读取条数({small, big}, 300), 480);
  EXPECT_EQ(文本::开奖读取条数({huge}, 300), 480);
  EXPECT_EQ(文本::开奖读取条数({}, 0), 121);
  // The longest warm-up still fits one read at the spin box's top.
  EXPECT_LE(文本::开奖读取条数({huge}, 文本::最多验证期数), 文本::开奖读取上限);
}

TEST(复盘文本, 金额半入偶) {
  EXPECT_EQ(文本::两位金额(d("0.125")), "0.12");
  EXPECT_EQ(文本::两位金额(d("0.135")), "0.14");
  EXPECT_EQ(文本::两位金额(d("0"), true), "+0.00");
  EXPECT_EQ(文本::两位金额(d("-0.004"), true), "+0.00");
  EXPECT_EQ(文本::两位金额(d("-3.5"), true), "-3.50");
  EXPECT_EQ(文本::曲线金额(d("12345.6")), "+1.23万");
  EXPECT_EQ(文本::曲线金额(d("-2500000")), "-250.0万");
  EXPECT_EQ(文本::曲线金额(d("0")), "+0.00");
  EXPECT_EQ(文本::曲线金额(d("980"), false), "980.00");
  EXPECT_EQ(文本::曲线金额(d("12250"), false), "1.22万");
  EXPECT_EQ(文本::短期号(" 20261216001234 "), "16001234");
}

TEST(复盘文本, 彩种显示名称) {
  EXPECT_EQ(文本::彩种显示名称(" ", "x", "X"), "--");
  EXPECT_EQ(文本::彩种显示名称("x", " x ", "页面名"), "页面名");
  EXPECT_EQ(文本::彩种显示名称("trc_ffc", "", ""), "波场分分彩");
  EXPECT_EQ(文本::彩种显示名称("nobody_knows", "", ""), "nobody_knows");
}

TEST(复盘文本, 曲线点按期合并并按期号排序) {
  const std::vector<BetRecord> records{judged("10", "-2"), judged("9", "5", DrawStatus::中),
                                       judged("10", "1"),  judged("a1", "3"),
                                       judged("", "100"),  judged("11", "7", DrawStatus::未开奖)};
  const auto points = 文本::盈亏曲线点(records);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0], std::make_pair(QString("起点"), Decimal(0)));
  EXPECT_EQ(points[1], std::make_pair(QString("9"), d("5")));
  EXPECT_EQ(points[2], std::make_pair(QString("10"), d("4")));
  EXPECT_EQ(points[3], std::make_pair(QString("a1"), d("7")));
  EXPECT_TRUE(文本::盈亏曲线点({judged("1", "1", DrawStatus::未开奖)}).empty());
}

TEST(复盘文本, 抽稀保留首尾与桶内极值) {
  std::vector<文本::曲线点> points;
  for (int i = 0; i < 1800; ++i) points.emplace_back(QString::number(i), Decimal(i % 7));
  EXPECT_EQ(文本::抽稀(points).size(), 1800u);
  points.emplace_back(QStringLiteral("last"), Decimal(3));
  points[900].second = Decimal(-1000);
  points[901].second = Decimal(1000);
  const auto thinned = 文本::抽稀(points);
  EXPECT_LE(thinned.size(), 1202u);
  EXPECT_EQ(thinned.front().first, "0");
  EXPECT_EQ(thinned.back().first, "last");
  const auto has = [&](const char* label) {
    return std::any_of(thinned.begin(), thinned.end(),
                       [&](const auto& p) { return p.first == label; });
  };
  EXPECT_TRUE(has("900"));
  EXPECT_TRUE(has("901"));
}

TEST(复盘文本, 摘要与回头文本) {
  ReplayValidationResult refused;
  refused.issues = {QStringLiteral("甲"), QStringLiteral("乙")};
  EXPECT_EQ(文本::摘要文本(refused, "x"), "甲；乙");

  ReplayValidationResult result;
  result.summary.used_periods = 40;
  result.summary.requested_periods = 300;
  result.summary.accuracy = d("33.35");
  result.summary.total_profit = d("-12.345");
  result.account_stop_reason = QStringLiteral("账号止损触发");
  const QString text = 文本::摘要文本(result, "波场分分彩");
  EXPECT_TRUE(text.startsWith("账号止损触发；彩种：波场分分彩；验证最近 40/300 期；"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("记录命中率 33.4%")) << text.toStdString();
  EXPECT_TRUE(text.contains("，盈亏 -12.34；")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("；回头 0 次"));
  result.return_runtime = {{QStringLiteral("连挂回头"), 2, {}, {}, {}, {}, {}},
                           {QStringLiteral("空转"), 0, {}, {}, {}, {}, {}},
                           {QStringLiteral("盈利回头"), 1, {}, {}, {}, {}, {}}};
  EXPECT_EQ(文本::回头文本(result), "回头 连挂回头2次，盈利回头1次");
}

TEST(复盘文本, 明细最新五百条在前) {
  ReplayValidationResult result;
  for (int i = 0; i < 800; ++i) {
    BetRecord record = judged(QString::number(1000 + i), "1.5", DrawStatus::中);
    record.scheme_id = QStringLiteral("s1");
    record.scheme_profit_loss = Decimal(i);
    record.consecutive_hit = 2;
    record.max_consecutive_hit = 5;
    result.records.push_back(record);
  }
  const auto rows = 文本::明细行(result);
  ASSERT_EQ(rows.size(), 500u);
  EXPECT_EQ(rows.front()[0], "1799");
  EXPECT_EQ(rows.back()[0], "1300");
  EXPECT_EQ(rows.front()[1], "s1");
  EXPECT_EQ(rows.front()[2], "中");
  EXPECT_EQ(rows.front()[6], "+1.50");
  EXPECT_EQ(rows.front()[7], "+799.00");
  EXPECT_EQ(rows.front()[9], "2/5");
  EXPECT_EQ(rows.front()[10], "--");
}

}  // namespace 智能投注复盘文本_test
