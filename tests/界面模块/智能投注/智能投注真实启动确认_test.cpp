/*
 * Checks the dialog in which the user confirms a real start and sets its ceiling. A summary fills
 * the labels and the first ceiling text; after that the text in the field decides whether the
 * confirm button is enabled, and a click on it accepts the dialog and fixes confirmed_ceiling().
 * The last test shows the dialog on screen when asked to.
 */
#include "界面模块/智能投注/智能投注真实启动确认.h"
#include "support/界面观看.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

SmartBettingRealStartSummary summary() {
  SmartBettingRealStartSummary s;
  s.platform_name = "蓝图平台";
  s.masked_account = "pl***01";
  s.lottery_name = "波场分分彩";
  s.line_name = "线路0";
  s.wallet_label = "人民币";
  s.wallet_balance_text = "1,000.50";
  s.pricing_label = "币本位";
  s.scheme_count = 2;
  // Shown and prefilled with three decimals, as 120.500, since the ceiling counts in thousandths.
  s.estimated_first_issue_debit = Decimal::parse("120.5");
  return s;
}

QStringList texts(const QWidget& widget) {
  QStringList out;
  for (const QLabel* label : widget.findChildren<QLabel*>()) out << label->text();
  return out;
}

TEST(RealStartDialog, NamesEverythingTheUserConfirmsAndPrefillsTheCeiling) {
  SmartBettingRealStartDialog dialog(summary());
  const QString all = texts(dialog).join('\n');
  for (const char* expected : {"蓝图平台", "pl***01", "波场分分彩", "线路0",
                               "人民币（余额 1,000.50）", "币本位", "2 个", "120.500 人民币"}) {
    EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
  }
  EXPECT_EQ(dialog.ceiling_field()->text(), "120.500");
  // The prefilled number is a proposal: until the user confirms, there is no ceiling to read.
  EXPECT_FALSE(dialog.confirmed_ceiling());
}

TEST(RealStartDialog, OnlyACeilingOfAtLeastOneThousandthConfirms) {
  SmartBettingRealStartDialog dialog(summary());
  // 0.0009 is a positive number but lies below the smallest ceiling, 0.001.
  for (const char* bad : {"0", "-5", "abc", "", "0.0009"}) {
    SCOPED_TRACE(bad);
    dialog.ceiling_field()->setText(QString::fromUtf8(bad));
    EXPECT_FALSE(dialog.confirm_button()->isEnabled());
  }
  // A comma that groups thousands is accepted, so this reads as 2500.
  dialog.ceiling_field()->setText("2,500");
  ASSERT_TRUE(dialog.confirm_button()->isEnabled());
  dialog.confirm_button()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.confirmed_ceiling(), Decimal(2500));
}

TEST(RealStartDialog, ATinyEstimateStillPrefillsTheSmallestCeiling) {
  SmartBettingRealStartSummary s = summary();
  s.estimated_first_issue_debit = Decimal(0);
  SmartBettingRealStartDialog dialog(s);
  EXPECT_EQ(dialog.ceiling_field()->text(), "0.001");
}

// For a look at the dialog as a user sees it: VELQUA_LOOK_SECONDS=8 under
// the screenshot tool.
TEST(RealStartDialog, ShownForALook) {
  // An unset variable reads as 0, so an ordinary run skips this test.
  const int seconds = qEnvironmentVariableIntValue("VELQUA_LOOK_SECONDS");
  if (seconds <= 0) GTEST_SKIP() << "only for a screenshot";
  SmartBettingRealStartDialog dialog(summary());
  dialog.show();
  界面观看::保持显示(dialog, seconds * 1000);
}

}  // namespace
