/*
 * Checks the record of one plan tab and the collection that holds such tabs. The helper builds a
 * tab that already carries a plan, candidates, rounds, a judged draw and one archived cycle, and
 * the parameter tests then show when all of that is dropped or kept. Archived cycles feed two
 * histories, a capped one for display and a full one, and the performance figures are computed
 * from archived rows. The last tests cover the lookup, order and removal of tabs, and the reading
 * of stored words.
 */
#include "界面模块/计划追号/计划页签记录.h"

#include <gtest/gtest.h>

namespace 计划页签记录_test {

// Every part that a parameter change has to clear is filled here. Without that, the emptiness
// checks after 应用参数 would pass on a tab that never held anything.
计划页签 带计划的页签(const QString& id) {
  计划页签 tab;
  tab.页签编号 = id;
  tab.当前计划单 = 标准计划单{};
  tab.AI周期候选列表.push_back(标准计划单{});
  tab.追号轮次列表.push_back(追号轮次{});
  tab.已判定期号列表 = {QStringLiteral("20260101001")};
  tab.方案状态 = 页签方案状态::运行中;
  计划周期记录 row;
  row.计划结果 = QStringLiteral("中（第1期）");
  tab.归档周期(row);
  return tab;
}

}  // namespace 计划页签记录_test

using namespace 计划页签记录_test;

TEST(计划页签记录, TabIdsAreTabPlusEightUpperHexDigits) {
  const QString id = 计划页签::生成页签编号();
  EXPECT_EQ(id.size(), 11);
  EXPECT_TRUE(id.startsWith(QStringLiteral("TAB")));
  // The base-16 parse below accepts lower-case digits too, so this comparison is what holds the id
  // to upper case.
  EXPECT_EQ(id.mid(3), id.mid(3).toUpper());
  bool ok = false;
  id.mid(3).toUInt(&ok, 16);
  EXPECT_TRUE(ok);
  EXPECT_NE(id, 计划页签::生成页签编号());
}

TEST(计划页签记录, AnyParameterChangeDropsPlanAndHistories) {
  // Each entry changes one field to a value other than its default. An entry equal to the default
  // would count as no change, and 应用参数 would return false.
  const std::vector<std::function<void(计划页签参数&)>> changes = {
      [](计划页签参数& p) { p.风险 = 风险模式::稳健; },
      [](计划页签参数& p) { p.星级 = 3; },
      [](计划页签参数& p) {
        p.位置索引列表 = {0, 1};
      },
      [](计划页签参数& p) { p.AI推荐比例 = 60; },
      [](计划页签参数& p) { p.周期方式 = 计划周期方式::手动设置; },
      [](计划页签参数& p) { p.策略 = 参数策略::近期响应; },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    计划页签 tab = 带计划的页签(QStringLiteral("TABA"));
    计划页签参数 changed = tab.参数;
    changes[i](changed);
    EXPECT_TRUE(tab.应用参数(changed)) << i;
    EXPECT_FALSE(tab.有计划()) << i;
    EXPECT_TRUE(tab.AI周期候选列表.empty()) << i;
    EXPECT_TRUE(tab.追号轮次列表.empty()) << i;
    EXPECT_TRUE(tab.计划周期历史列表.empty()) << i;
    EXPECT_TRUE(tab.计划周期统计历史列表.empty()) << i;
    EXPECT_TRUE(tab.已判定期号列表.isEmpty()) << i;
    EXPECT_EQ(tab.方案状态, 页签方案状态::等待自动分析) << i;
    EXPECT_EQ(tab.参数, changed) << i;
  }
}

TEST(计划页签记录, UnchangedParametersKeepThePlan) {
  计划页签 tab = 带计划的页签(QStringLiteral("TABA"));
  EXPECT_FALSE(tab.应用参数(tab.参数));
  EXPECT_TRUE(tab.有计划());
  EXPECT_EQ(tab.计划周期统计历史列表.size(), 1u);
}

TEST(计划页签记录, DisplayHistoryKeepsNewestSixtyStatisticsKeepAll) {
  计划页签 tab;
  // 75 cycles go in and 60 stay for display, so numbers 0 to 14 fall out and the front row is 75 -
  // 60 = 15: the oldest kept row comes first.
  for (int i = 0; i < 75; ++i) {
    计划周期记录 row;
    row.计划编号 = QString::number(i);
    row.计划结果 = i % 3 == 0 ? QStringLiteral("挂") : QStringLiteral("中（第2期）");
    tab.归档周期(row);
  }
  ASSERT_EQ(tab.计划周期历史列表.size(), 60u);
  EXPECT_EQ(tab.计划周期历史列表.front().计划编号, QStringLiteral("15"));
  EXPECT_EQ(tab.计划周期统计历史列表.size(), 75u);
}

TEST(计划页签记录, PerformanceCountsRunsOverHitsAndMisses) {
  struct Case {
    QStringList results;
    计划绩效 expected;
  };
  // After total, hits, misses and rate come the longest and the closing run of hits, then the same
  // for misses. Six results with two hits, three misses and a final hit give 2, 1, 3, 0. In the
  // last case the row still in progress is left out, so one hit in three rows gives 33.33%.
  const std::vector<Case> cases = {
      {{}, {0, 0, 0, QStringLiteral("0.00%"), 0, 0, 0, 0}},
      {{"中（第1期）", "中（第2期）", "挂", "挂", "挂", "中（第3期）"},
       {6, 3, 3, QStringLiteral("50.00%"), 2, 1, 3, 0}},
      {{"挂", "进行中", "中（第1期）", "挂"}, {3, 1, 2, QStringLiteral("33.33%"), 1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    计划页签 tab;
    for (const QString& result : c.results) {
      计划周期记录 row;
      row.计划结果 = result;
      tab.归档周期(row);
    }
    EXPECT_EQ(tab.计算绩效(), c.expected) << c.results.join(u',').toStdString();
  }
}

TEST(计划页签记录, TabsAreFoundAndMovedById) {
  计划页签集合 tabs;
  for (const char* id : {"TABA", "TABB", "TABC"}) {
    计划页签 tab;
    tab.页签编号 = QString::fromLatin1(id);
    tabs.添加(tab);
  }
  EXPECT_EQ(tabs.查找索引(QStringLiteral("TABC")), 2);
  EXPECT_EQ(tabs.查找索引(QString()), -1);
  EXPECT_EQ(tabs.查找索引(QStringLiteral("TABX")), -1);

  EXPECT_TRUE(tabs.按编号重排({"TABC", "TABA", "TABB"}));
  EXPECT_EQ(tabs.编号列表(), QStringList({"TABC", "TABA", "TABB"}));
  // A bar order that does not name every tab exactly once is not applied.
  for (const QStringList& bad : {QStringList{"TABA", "TABB"}, QStringList{"TABA", "TABA", "TABB"},
                                 QStringList{"TABA", "TABB", "TABX"}}) {
    EXPECT_FALSE(tabs.按编号重排(bad));
    EXPECT_EQ(tabs.编号列表(), QStringList({"TABC", "TABA", "TABB"}));
  }

  EXPECT_FALSE(tabs.移除(-1));
  // With three tabs the valid indexes are 0 to 2, so 3 is the first one past the end.
  EXPECT_FALSE(tabs.移除(3));
  EXPECT_EQ(tabs.按索引(3), nullptr);
  EXPECT_TRUE(tabs.移除(tabs.查找索引(QStringLiteral("TABA"))));
  EXPECT_EQ(tabs.编号列表(), QStringList({"TABC", "TABB"}));
}

TEST(计划页签记录, WordsReadBackIncludingOlderStrategyNames) {
  // Names are matched after trimming, and an unknown or empty name reads as 多窗均衡 instead of
  // failing.
  const std::vector<std::pair<QString, 参数策略>> strategies = {
      {"长期稳态", 参数策略::长期稳态},   {"稳健观察", 参数策略::长期稳态},
      {"均衡跟踪", 参数策略::多窗均衡},   {"自定义", 参数策略::多窗均衡},
      {" 进取试探 ", 参数策略::近期响应}, {"近期响应", 参数策略::近期响应},
      {"未知", 参数策略::多窗均衡},       {"", 参数策略::多窗均衡}};
  for (const auto& [name, expected] : strategies) {
    EXPECT_EQ(读取参数策略(name), expected) << name.toStdString();
  }
  EXPECT_EQ(读取风险模式(QStringLiteral("进取")), 风险模式::进取);
  EXPECT_EQ(读取风险模式(QStringLiteral("激进")), 风险模式::均衡);
  EXPECT_EQ(方案状态文本(页签方案状态::本轮命中自动换计划), QStringLiteral("本轮命中，自动换计划"));
}
