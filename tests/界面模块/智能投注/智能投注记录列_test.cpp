/*
 * Tests two sets of free functions on plain values, with no page or table involved. Those behind
 * cols set the record table's column widths, normalise stored view options and choose the text and
 * colours of cells; widths are vectors in the order of cols::headers() and are grown or shrunk in
 * place. Those behind overlay turn a platform ledger record into status, settlement, amount and
 * remark texts. The last test changes one ledger record step by step, so its later checks depend
 * on the fields set before them.
 */
#include "界面模块/智能投注/智能投注记录列.h"

#include "数据模块/betting_platforms/ledger_record.h"
#include "界面模块/智能投注/智能投注执行叠加.h"

#include <gtest/gtest.h>

namespace 智能投注记录列_test {

namespace cols = smart_betting_record_columns;
namespace overlay = smart_betting_execution_overlay;

// The header must be one of cols::headers(): indexOf gives -1 for an unknown name, and the cast
// would turn that into an index far past the end.
int width_of(const std::vector<int>& widths, const QString& header) {
  return widths[static_cast<std::size_t>(cols::headers().indexOf(header))];
}

std::vector<int> visible_columns() {
  std::vector<int> visible;
  for (int i = 1; i < cols::headers().size(); ++i) visible.push_back(i);  // 序号 hidden
  return visible;
}

TEST(SmartBettingRecordColumns, 默认宽度合计与两例自动适配) {
  const auto defaults = cols::default_widths(cols::headers());
  int sum = 0, minimum = 0;
  for (int column : visible_columns()) {
    sum += defaults[column];
    minimum += cols::sizing_of(cols::headers()[column]).minimum_width;
  }
  // Between these two sums lie 1844 - 1568 = 276 pixels that the columns can give up. Below,
  // taking 200 stays within that slack and taking 844 goes beyond it.
  EXPECT_EQ(sum, 1844);
  EXPECT_EQ(minimum, 1568);

  auto wide = defaults;
  // The spare 170 are shared unevenly: 备注 goes from 260 to 310 and 方案 from 142 to 162, while 注数
  // and 时间 take nothing.
  cols::expand_widths(wide, cols::headers(), visible_columns(), 2014 - 1844);
  const std::pair<const char*, int> grown[] = {
      {"期数", 142},     {"方案", 162},     {"玩法", 158},     {"投注金额", 118},
      {"盈亏", 106},     {"方案盈亏", 122}, {"投注内容", 230}, {"开奖号码", 138},
      {"开奖状态", 118}, {"备注", 310},     {"注数", 60},      {"时间", 86}};
  for (const auto& [header, width] : grown) {
    EXPECT_EQ(width_of(wide, QString::fromUtf8(header)), width) << header;
  }

  auto narrow = defaults;
  // The missing 200 come mostly from the long text columns: 备注 gives 80 and 投注内容 gives 40, while
  // 期数 keeps its 132.
  cols::shrink_widths(narrow, cols::headers(), visible_columns(), 1844 - 1644);
  const std::pair<const char*, int> shrunk[] = {
      {"备注", 180},    {"投注内容", 170}, {"方案", 120}, {"玩法", 118},     {"开奖号码", 112},
      {"方案盈亏", 98}, {"投注金额", 100}, {"盈亏", 96},  {"开奖状态", 108}, {"期数", 132}};
  for (const auto& [header, width] : shrunk) {
    EXPECT_EQ(width_of(narrow, QString::fromUtf8(header)), width) << header;
  }
  // Narrower than every minimum: all at their minimums, the rest scrolls.
  auto tight = defaults;
  cols::shrink_widths(tight, cols::headers(), visible_columns(), 1844 - 1000);
  for (int column : visible_columns()) {
    EXPECT_EQ(tight[column], cols::sizing_of(cols::headers()[column]).minimum_width);
  }
}

TEST(SmartBettingRecordColumns, 记住的列宽读取跳过坏项并钳制) {
  const QString text =
      cols::serialize_widths(cols::headers(), cols::default_widths(cols::headers()));
  EXPECT_TRUE(text.startsWith(QStringLiteral("序号=58|时间=86|期数=132")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("备注=260")));
  // An entry that does not read is dropped alone and its column keeps the default, so 方案=宽 leaves
  // 142. A number out of range still counts but is clamped: 2000 to 720, 10 to 52. Columns not
  // mentioned, such as 投注内容, get their defaults too.
  const auto parsed = cols::parse_widths(
      cols::headers(), QStringLiteral("备注=2000|序号=10|方案=宽|坏项|玩法=a=150"));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(width_of(*parsed, QStringLiteral("备注")), 720);
  EXPECT_EQ(width_of(*parsed, QStringLiteral("序号")), 52);
  EXPECT_EQ(width_of(*parsed, QStringLiteral("方案")), 142);
  EXPECT_EQ(width_of(*parsed, QStringLiteral("投注内容")), 210);
  // Without one usable entry the result is empty, not a set of defaults, so a caller can tell that
  // nothing was remembered.
  EXPECT_FALSE(cols::parse_widths(cols::headers(), QStringLiteral("坏|也坏")).has_value());
  EXPECT_FALSE(cols::parse_widths(cols::headers(), QString()).has_value());
  EXPECT_EQ(cols::sizing_of(QStringLiteral("未知列")).default_width, 88);
  EXPECT_EQ(cols::maximum_width_of(QStringLiteral("注数")), 180);
}

TEST(SmartBettingRecordColumns, 显示数量与筛选的存储值) {
  // Zero, a missing value and a text that is no number give the default 100; 5 and 20000 are
  // clamped to the ends of the range, 10 and 10000.
  const std::pair<QVariant, int> counts[] = {
      {QVariant(0), 100},       {QVariant(5), 10},
      {QVariant(20000), 10000}, {QVariant(QStringLiteral("x")), 100},
      {QVariant(), 100},        {QVariant(250), 250}};
  for (const auto& [stored, shown] : counts) {
    EXPECT_EQ(cols::normalize_display_count(stored), shown) << stored.toString().toStdString();
  }
  // A value the filter does not offer falls back to 全部; blanks around a known one are trimmed.
  EXPECT_EQ(cols::normalize_status_filter(QStringLiteral("待开奖")), QStringLiteral("全部"));
  EXPECT_EQ(cols::normalize_status_filter(QStringLiteral(" 中 ")), QStringLiteral("中"));
}

TEST(SmartBettingRecordColumns, 投注内容显示形式) {
  // Six short numbers are shown, a seventh switches to the details text. Length counts as well:
  // the last case has only five groups but 25 characters.
  const std::pair<const char*, const char*> cases[] = {
      {"1 2 3 4 5 6", "1 2 3 4 5 6"},
      {"1 2 3 4 5 6 7", "点击查看详情"},
      {"", "--"},
      {"--", "--"},
      {"12  34", "12 34"},
      {"12345 23456 34567 45678 5", "点击查看详情"},
  };
  for (const auto& [content, shown] : cases) {
    EXPECT_EQ(cols::content_display_text(QString::fromUtf8(content)), QString::fromUtf8(shown))
        << content;
  }
  EXPECT_EQ(cols::status_colors(QStringLiteral("中")).background, QColor("#0b2d27"));
  EXPECT_EQ(cols::status_colors(QStringLiteral("待开奖")).accent, QColor("#ffb020"));
  // A profit of zero takes the colour of a gain.
  EXPECT_EQ(*cols::profit_color(QStringLiteral("+0.000")), QColor("#34e89a"));
  EXPECT_EQ(*cols::profit_color(QStringLiteral("-2.000")), QColor("#ff8095"));
  EXPECT_FALSE(cols::profit_color(QStringLiteral("--")).has_value());
}

TEST(SmartBettingExecutionOverlay, 账本状态文字与叠加) {
  BettingExecutionLedgerRecord record;
  record.mode = LedgerMode::Real;
  record.status = LedgerStatus::Settled;
  // Settled alone is not enough for 平台已结算: until a profit text arrives the label says the
  // settlement is still syncing.
  EXPECT_EQ(overlay::status_label(record), QStringLiteral("结算同步中"));
  EXPECT_EQ(overlay::settlement_summary(record),
            QStringLiteral("平台已结算，暂未返回返奖金额摘要"));
  record.settlement_profit_text = QStringLiteral("-2");
  EXPECT_EQ(overlay::status_label(record), QStringLiteral("平台已结算"));
  EXPECT_EQ(overlay::settlement_summary(record), QStringLiteral("盈亏 -2"));
  // The query status outranks the ledger status: the record is still Settled and has a profit, yet
  // it reads as withdrawn.
  record.query_status = QStringLiteral("CANCELLED");
  EXPECT_EQ(overlay::status_label(record), QStringLiteral("已撤单"));
  EXPECT_EQ(overlay::ledger_status_text(QStringLiteral("odd")), QStringLiteral("未知状态：odd"));
  EXPECT_EQ(overlay::ledger_status_text(QString()), QStringLiteral("--"));

  EXPECT_EQ(overlay::decimal_match_key(QStringLiteral("10")),
            overlay::decimal_match_key(QStringLiteral("10.000")));
  EXPECT_EQ(overlay::decimal_match_key(QStringLiteral("1,000.0")), QStringLiteral("1000"));
  EXPECT_EQ(overlay::integer_match_key(QStringLiteral("0")), QString());
  EXPECT_TRUE(overlay::decimal_text_equal(QStringLiteral("2"), QStringLiteral("2.000")));

  record.amount_text = QStringLiteral("2.000");
  record.redacted_platform_summary = {{"submit_context", {{"pricing_to_wallet_factor", "1"}}}};
  EXPECT_EQ(overlay::format_amount_for_table(overlay::actual_pricing_amount_text(record)),
            QStringLiteral("2.000"));
  // A factor of 0 is ignored and the amount stays as it was.
  record.redacted_platform_summary = {{"submit_context", {{"pricing_to_wallet_factor", "0"}}}};
  EXPECT_EQ(overlay::actual_pricing_amount_text(record), QStringLiteral("2.000"));
  EXPECT_EQ(overlay::format_amount_for_table(QStringLiteral("abc")), QStringLiteral("abc"));

  EXPECT_EQ(overlay::replace_platform_status_remark(QStringLiteral("未中，进入第2轮；平台状态：旧"),
                                                    QStringLiteral("平台状态：新")),
            QStringLiteral("未中，进入第2轮；平台状态：新"));
  const QStringList messages = {QStringLiteral("a"), QStringLiteral(" a "),
                                QStringLiteral("提交失败"), QStringLiteral("b"),
                                QStringLiteral("c")};
  // " a " is trimmed and dropped as a repeat, which leaves four messages. The failure moves to the
  // front, two are shown, and 4 - 2 = 2 are folded.
  EXPECT_EQ(overlay::compact_detail_messages(messages, 2, 160),
            QStringLiteral("提交失败；a；其余 2 条已折叠"));
  // The limit of 10 includes the dots: seven characters and three dots.
  EXPECT_EQ(overlay::compact_detail_messages({QString(20, QLatin1Char('x'))}, 6, 10),
            QStringLiteral("xxxxxxx..."));
}

}  // namespace 智能投注记录列_test
