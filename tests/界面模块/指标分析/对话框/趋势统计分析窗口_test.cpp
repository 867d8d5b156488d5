/*
 * Feeds the statistics dialog one fixed result and checks how it is presented. The numbers appear
 * as named labels, as tables and as two distribution charts, and a summary can be copied to the
 * clipboard. Children are found by object name, so those names are part of what the tests rely on.
 */
#include "界面模块/指标分析/对话框/趋势统计分析窗口.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Mixes ordinary values with edge cases: a total space of 0, an infinite cycle, 30 distribution
// steps, and a segment table and hit distribution left empty. The rates agree with the counts,
// since 150 of 600 is 0.25, which is 0.021 below the theory rate.
TrendStatAnalysisResult 统计样例结果() {
  TrendStatAnalysisResult r;
  r.position_name = QStringLiteral("百十个");
  r.object_name = QStringLiteral("图表5");
  r.start_issue = QStringLiteral("001");
  r.end_issue = QStringLiteral("600");
  r.unit_count = 1234567;
  r.total_space = 0;
  r.sample_count = 600;
  r.hit_count = 150;
  r.miss_count = 450;
  r.hit_rate = 0.25;
  r.theory_hit_rate = 0.271;
  r.rate_delta = -0.021;
  r.theory_cycle = std::numeric_limits<double>::infinity();
  r.max_miss_streak = 17;
  r.current_miss_streak = 2;
  r.conclusion = QStringLiteral("接近理论");
  r.period_stats = {{1, 600, 150, 0.25, 0.271, -0.021, 17, 2},
                    {3, 598, 400, 0.6689, 0.6, 0.0689, 5, 0}};
  for (int i = 1; i <= 30; ++i) r.miss_distribution.push_back({i, 31 - i});
  return r;
}

QString 统计指标值(const QDialog& dialog, const char* name) {
  const auto* label = dialog.findChild<QLabel*>(QString::fromUtf8(name));
  return label ? label->text() : QStringLiteral("<none>");
}

TEST(统计分析窗口, 指标块与表格按结果排版) {
  TrendStatAnalysisDialog dialog(nullptr, 统计样例结果());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("统计分析"));
  EXPECT_EQ(统计指标值(dialog, "有效注数"), QStringLiteral("1,234,567"));
  // The total space is 0, so there is no ratio to compute and a placeholder is shown.
  EXPECT_EQ(统计指标值(dialog, "覆盖比例"), QStringLiteral("--"));
  EXPECT_EQ(统计指标值(dialog, "理论周期"), QStringLiteral("无穷"));
  EXPECT_EQ(统计指标值(dialog, "实际偏离"), QStringLiteral("-2.10%"));
  EXPECT_EQ(统计指标值(dialog, "命中/未中"), QStringLiteral("150 / 450"));
  const auto* periods = dialog.findChild<QTableWidget*>(QStringLiteral("滚动验证表"));
  ASSERT_NE(periods, nullptr);
  ASSERT_EQ(periods->rowCount(), 2);
  EXPECT_EQ(periods->item(1, 0)->text(), QStringLiteral("3期"));
  EXPECT_EQ(periods->item(1, 5)->text(), QStringLiteral("+6.89%"));
  EXPECT_EQ(periods->item(0, 6)->text(), QStringLiteral("17次"));
  // A 42 pixel header plus 34 for each row: two rows make 110.
  EXPECT_EQ(periods->height(), 42 + 34 * 2);
  const auto* segments = dialog.findChild<QTableWidget*>(QStringLiteral("分段稳定表"));
  ASSERT_NE(segments, nullptr);
  EXPECT_EQ(segments->rowCount(), 0);
  EXPECT_EQ(segments->height(), 42 + 34);  // an empty table keeps one row
}

TEST(统计分析窗口, 复制摘要五行) {
  TrendStatAnalysisDialog dialog(nullptr, 统计样例结果());
  // Replaces the clipboard content; the five lines are read back from there.
  dialog.复制摘要();
  const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], QStringLiteral("百十个 图表5统计分析"));
  EXPECT_EQ(lines[1], QStringLiteral("样本：600期，命中：150，未中：450"));
  EXPECT_EQ(lines[2], QStringLiteral("实际命中率：25.00%，理论命中率：27.10%，偏离：-2.10%"));
  EXPECT_EQ(lines[3], QStringLiteral("最大连挂：17，当前连挂：2"));
  EXPECT_EQ(lines[4], QStringLiteral("结论：接近理论"));
}

// Drawing must work for 30 steps and for none. The image starts black, so a pixel near the corner
// that is no longer black proves that the paint code ran.
TEST(统计分析窗口, 分布图画出超过二十四档与空分布) {
  TrendStatAnalysisDialog dialog(nullptr, 统计样例结果());
  auto* misses = dialog.findChild<StreakDistributionChart*>(QStringLiteral("连挂分布"));
  auto* hits = dialog.findChild<StreakDistributionChart*>(QStringLiteral("连中分布"));
  ASSERT_NE(misses, nullptr);
  ASSERT_NE(hits, nullptr);
  EXPECT_EQ(misses->items().size(), 30U);
  EXPECT_TRUE(hits->items().empty());
  for (auto* chart : {misses, hits}) {
    chart->resize(420, 230);
    QImage image(420, 230, QImage::Format_ARGB32);
    image.fill(Qt::black);
    chart->render(&image);
    EXPECT_NE(image.pixelColor(5, 5), QColor(Qt::black));  // the background was painted
  }
}

}  // namespace
