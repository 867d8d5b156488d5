/*
 * Checks how a plan's cycle is judged from draws: rounds are made from a plan sheet, draws go in
 * singly or as a newest-first batch, and a finished cycle is archived as one row. 计划 builds the
 * sheet, 开始 puts it in a tab with its rounds, and 状态 and 期号 flatten those rounds for comparison.
 * Judging changes the tab in place, so the calls in a test build on the state left by earlier
 * ones. One test reads its draws from a real database file instead of literals.
 */
#include "界面模块/计划追号/计划周期判定.h"

#include "support/test_runtime.h"
#include "数据模块/桌面开奖查询服务.h"
#include "日志模块/日志工具.h"
#include "网络数据平台/数据库管理器.h"

#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>

namespace 计划追号周期判定_test {

// Three-star straight plan on the last three positions: a draw hits when
// its last three digits are one of the plan's labels.
标准计划单 计划(const QString& latest, int period, const QStringList& labels,
                const QString& code = QStringLiteral("demo")) {
  标准计划单 plan;
  plan.计划编号 = 生成计划编号();
  plan.彩种代码 = code;
  plan.彩种名称 = QStringLiteral("演示彩");
  plan.玩法类型 = QStringLiteral("直选大底");
  plan.玩法名称 = QStringLiteral("直选大底");
  plan.模板编号 = QStringLiteral("直选大底");
  plan.星级 = QStringLiteral("三星");
  // Zero-based places in the draw: 1 2 3 4 5 gives 3, 4 and 5 here, which matches the label 345.
  plan.位置索引列表 = {2, 3, 4};
  plan.位置名称 = QStringLiteral("百十个");
  plan.推荐号码列表 = labels;
  plan.推荐号码文本 = labels.join(u' ');
  plan.计划周期 = period;
  plan.最新期号 = latest;
  // The cycle begins after the latest issue: latest 1000 with period 3 covers 1001 to 1003.
  plan.起始期号 = 递增计划期号(latest, 1, code);
  plan.截止期号 = 递增计划期号(latest, period, code);
  plan.输出注数 = static_cast<int>(labels.size());
  plan.AI评分 = 72.4;
  plan.风险等级 = QStringLiteral("中");
  plan.命中规则 = QStringLiteral("百十个直选命中");
  return plan;
}

// The rounds come from the same sheet the tab keeps, so both agree on the issues. The date matters
// at the turn of a year, where the issue text alone does not tell which issue is the last.
计划页签 开始(const 标准计划单& plan, std::optional<QDate> date = std::nullopt) {
  计划页签 tab;
  tab.页签编号 = 计划页签::生成页签编号();
  tab.当前计划单 = plan;
  tab.追号轮次列表 = 生成追号轮次(plan, plan.彩种代码, date);
  return tab;
}

QStringList 状态(const 计划页签& record) {
  QStringList out;
  for (const auto& r : record.追号轮次列表) out << 追号状态文本(r.追号状态);
  return out;
}

QStringList 期号(const 计划页签& record) {
  QStringList out;
  for (const auto& r : record.追号轮次列表) out << r.计划期号;
  return out;
}

// Records what the shared logger writes while this object lives; the ring keeps the last 64
// messages.
class 日志捕获 {
 public:
  日志捕获()
      : m_logger(获取日志器("计划追号")),
        m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
    // spdlog does not lock the sink list, so it must be changed while no other thread logs through
    // this logger.
    m_logger->sinks().push_back(m_sink);
  }
  // Takes off the last sink, which is this one as long as sinks added later have been removed
  // first.
  ~日志捕获() { m_logger->sinks().pop_back(); }
  bool 含有(const char* text) {
    const auto lines = m_sink->last_formatted();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

 private:
  日志器 m_logger;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

// 1001 misses and the cycle goes on; 1002 ends in 345 and stops it. The third round is closed
// without a draw, so its result stays 待开奖 while its status becomes 已停止.
TEST(计划追号周期判定, 第二期命中停止周期并归档一行) {
  const auto plan = 计划(QStringLiteral("1000"), 3, {QStringLiteral("345")});
  auto record = 开始(plan);
  EXPECT_EQ(期号(record), (QStringList{"1001", "1002", "1003"}));

  EXPECT_EQ(判定指定开奖(record, "1001", "9 9 9 9 9").结论, 判定结论::未中进入下一期);
  const auto hit = 判定指定开奖(record, "1002", "1 2 3 4 5");
  EXPECT_EQ(hit.结论, 判定结论::命中);
  EXPECT_EQ(record.方案状态, 页签方案状态::本轮命中自动换计划);
  EXPECT_EQ(状态(record), (QStringList{"已判定", "已命中停止", "已停止"}));
  EXPECT_EQ(record.追号轮次列表[2].命中结果, 轮次命中结果::待开奖);

  ASSERT_EQ(record.计划周期统计历史列表.size(), 1U);
  const auto row = 周期档案字典(record.计划周期统计历史列表.front());
  EXPECT_EQ(row["复核口径版本"], "plan_settlement.v2");
  EXPECT_EQ(row["计划结果"], "中（第2期）");
  EXPECT_EQ(row["命中期次"], 2);
  // The archive writes the digits with two blanks between them, where the input had one.
  EXPECT_EQ(row["最终截止"], "第2期 - 1002 - 1  2  3  4  5");
  // Only 1001 and 1002 had a draw to check, though the period below still spans all three issues.
  EXPECT_EQ(row["复核明细列表"].size(), 2U);
  EXPECT_EQ(row["计划期间"], "1001 - 1003期");
}

// The batch holds a draw for 1003 but gives no verdict on it, because the hit on 1002 stops that
// round first. Were it still pending, 0 0 0 0 0 would be judged a miss and end the cycle as one.
TEST(计划追号周期判定, 命中后停止的轮次不再待判定补判不会变成周期结束) {
  auto plan = 计划(QStringLiteral("1000"), 3, {QStringLiteral("345")});
  auto record = 开始(plan);
  // Newest first: the catch-up walks 1001, 1002, 1003.
  const std::vector<桌面开奖记录行> rows = {{"1003", "0 0 0 0 0", {}, 0, 0},
                                            {"1002", "1 2 3 4 5", {}, 0, 0},
                                            {"1001", "9 9 9 9 9", {}, 0, 0}};
  const auto result = 补判开奖记录(record, rows, QStringLiteral("demo"));
  ASSERT_EQ(result.判定列表.size(), 2U);
  EXPECT_EQ(result.判定列表[0].期号, "1001");
  EXPECT_EQ(result.判定列表[1].结论, 判定结论::命中);
  EXPECT_EQ(状态(record).last(), QStringLiteral("已停止"));
  EXPECT_TRUE(收集待判定期号(record).isEmpty());
  ASSERT_EQ(record.计划周期统计历史列表.size(), 1U);
  EXPECT_TRUE(record.计划周期统计历史列表.front().是否命中);
}

// A miss closes the cycle in the last round; the two before it just read 已判定. The archive marks a
// cycle without a hit with round 0 and keeps all three rounds in its detail.
TEST(计划追号周期判定, 三期全挂结束周期) {
  const auto plan = 计划(QStringLiteral("1000"), 3, {QStringLiteral("345")});
  auto record = 开始(plan);
  判定指定开奖(record, "1001", "0 0 0 0 0");
  判定指定开奖(record, "1002", "0 0 0 0 1");
  const auto last = 判定指定开奖(record, "1003", "0 0 0 0 2");
  EXPECT_EQ(last.结论, 判定结论::周期结束未中);
  EXPECT_EQ(状态(record), (QStringList{"已判定", "已判定", "周期结束"}));
  const auto row = 周期档案字典(record.计划周期统计历史列表.at(0));
  EXPECT_EQ(row["计划结果"], "挂");
  EXPECT_EQ(row["命中期次"], 0);
  EXPECT_EQ(row["复核明细列表"].size(), 3U);
}

// Three inputs must leave the rounds alone: an issue already judged, one before the cycle, and one
// without digits. The repeated 1001 carries digits that would hit, so a second verdict would turn
// its miss into a hit.
TEST(计划追号周期判定, 重复期号与周期外期号不改变任何东西) {
  const auto plan = 计划(QStringLiteral("1000"), 3, {QStringLiteral("345")});
  auto record = 开始(plan);
  判定指定开奖(record, "1001", "0 0 0 0 0");
  const auto before = 状态(record);
  EXPECT_EQ(判定指定开奖(record, "1001", "1 2 3 4 5").结论, 判定结论::未判定);
  const auto outside = 判定指定开奖(record, "0999", "1 2 3 4 5", true);
  EXPECT_EQ(outside.结论, 判定结论::未判定);
  EXPECT_EQ(outside.报告, QStringLiteral("期号 0999 不在当前计划周期内，系统继续等待对应期号"));
  EXPECT_EQ(判定指定开奖(record, "1002", "").结论, 判定结论::未判定);
  EXPECT_EQ(状态(record), before);
}

// Archiving works out the result again from the round's draw and labels: 1 2 3 4 5 ends in 345, so
// the row says hit in round 1 although the caller and the stored round say miss. A second call for
// the same plan id returns false and adds nothing.
TEST(计划追号周期判定, 归档按计划编号只记一次且复核纠正调用方结果) {
  日志捕获 log;
  const auto plan = 计划(QStringLiteral("1000"), 3, {QStringLiteral("345")});
  auto record = 开始(plan);
  record.追号轮次列表[0].开奖号码 = QStringLiteral("1  2  3  4  5");
  record.追号轮次列表[0].命中结果 = 轮次命中结果::未中;  // a wrong stored result
  EXPECT_TRUE(归档计划周期(record, false));
  EXPECT_FALSE(归档计划周期(record, false));
  ASSERT_EQ(record.计划周期统计历史列表.size(), 1U);
  EXPECT_EQ(record.计划周期统计历史列表[0].计划结果, QStringLiteral("中（第1期）"));
  EXPECT_TRUE(log.含有("计划归档中挂已按当期胆码和开奖号重新校正"));
}

// Every pass puts a new one-round plan into the same tab, and its miss archives the cycle at once.
// After 61 passes the statistics keep all rows, while the display list has dropped the oldest and
// holds 60.
TEST(计划追号周期判定, 第六十一个周期挤掉最旧展示行但保留统计) {
  计划页签 record;
  QString first_id;
  for (int i = 0; i < 61; ++i) {
    auto plan = 计划(QString::number(1000 + i), 1, {QStringLiteral("345")});
    // Ids are generated per plan, so the first is kept to recognise its row later.
    if (i == 0) first_id = plan.计划编号;
    record.当前计划单 = plan;
    record.追号轮次列表 = 生成追号轮次(plan, plan.彩种代码);
    // The plan starts after 1000 + i, so its single round waits for 1001 + i.
    判定指定开奖(record, QString::number(1001 + i), "0 0 0 0 0");
  }
  EXPECT_EQ(record.计划周期统计历史列表.size(), 61U);
  EXPECT_EQ(record.计划周期历史列表.size(), 60U);
  EXPECT_EQ(record.计划周期统计历史列表.front().计划编号, first_id);
  EXPECT_NE(record.计划周期历史列表.front().计划编号, first_id);
}

// Offers the same draw under lot_b and then under the plan's own lot_a. If the mismatch marked
// 1001 as judged, the right lottery's draw would then be skipped as a repeat.
TEST(计划追号周期判定, 计划绑定彩种切换后不判定其他彩种的开奖) {
  auto plan = 计划(QStringLiteral("1000"), 3, {QStringLiteral("345")}, QStringLiteral("lot_a"));
  auto record = 开始(plan);
  const std::vector<桌面开奖记录行> rows = {{"1001", "1 2 3 4 5", {}, 0, 0}};
  const auto other = 补判开奖记录(record, rows, QStringLiteral("lot_b"));
  EXPECT_EQ(other.状态, 补判状态::彩种不符);
  EXPECT_TRUE(record.已判定期号列表.isEmpty());
  EXPECT_EQ(补判开奖记录(record, rows, QStringLiteral("lot_a")).判定列表.size(), 1U);
}

TEST(计划追号周期判定, 跨日期号按日内期数续到次日并修正越界期号) {
  // 480 draws a day, three-digit periods.
  auto plan =
      计划(QStringLiteral("20260618479"), 3, {QStringLiteral("345")}, QStringLiteral("bnb_3fc"));
  auto record = 开始(plan);
  EXPECT_EQ(期号(record), (QStringList{"20260618480", "20260619001", "20260619002"}));
  // Puts in the issues that plain counting would give, 481 and 482, which do not exist on a day of
  // 480 draws.
  record.追号轮次列表[1].计划期号 = QStringLiteral("20260618481");
  record.当前计划单->截止期号 = QStringLiteral("20260618482");
  EXPECT_TRUE(修正计划期号边界(record));
  EXPECT_EQ(record.追号轮次列表[1].计划期号, QStringLiteral("20260619001"));
  EXPECT_EQ(record.当前计划单->截止期号, QStringLiteral("20260619002"));
  // With the issues corrected, a second pass finds nothing to change and says so.
  EXPECT_FALSE(修正计划期号边界(record));
}

// With 30 December 2026 as the date, one more issue fits into the old year, 2026359; the next
// rounds start again at 2027001.
TEST(计划追号周期判定, 年末期号按开奖日历进入新年第一期) {
  const auto plan =
      计划(QStringLiteral("2026358"), 3, {QStringLiteral("345")}, QStringLiteral("fc3d"));
  const auto record = 开始(plan, QDate(2026, 12, 30));
  EXPECT_EQ(期号(record), (QStringList{"2026359", "2027001", "2027002"}));
}

TEST(计划追号周期判定, 年号未开出的轮次在后续期号开奖后关闭) {
  auto plan = 计划(QStringLiteral("2026358"), 3, {QStringLiteral("345")}, QStringLiteral("fc3d"));
  // The draws here have three digits, so the default places 2 to 4 would reach past their end.
  plan.位置索引列表 = {0, 1, 2};
  auto record = 开始(plan);  // no draw date: 2026359, 2026360, 2026361
  const std::vector<桌面开奖记录行> rows = {{"2027001", "0 0 0", {}, 0, 0},
                                            {"2026359", "0 0 1", {}, 0, 0}};
  // A draw of 2027001 shows that 2026360 and 2026361 will not come, so both rounds are closed and
  // the cycle ends as a miss instead of waiting on.
  const auto result = 补判开奖记录(record, rows, QStringLiteral("fc3d"));
  ASSERT_FALSE(result.判定列表.empty());
  EXPECT_EQ(result.判定列表.back().结论, 判定结论::周期结束未中);
  EXPECT_EQ(record.追号轮次列表[1].开奖号码, 未开出开奖文本);
  EXPECT_TRUE(收集待判定期号(record).isEmpty());
  ASSERT_EQ(record.计划周期统计历史列表.size(), 1U);
  EXPECT_EQ(record.计划周期统计历史列表[0].复核明细列表.size(), 1U);  // only 2026359 was drawn
}

// A long issue keeps its last four digits, a short one loses its surrounding blanks, and an empty
// one becomes a dash.
TEST(计划追号周期判定, 短期号) {
  EXPECT_EQ(短期号("20260618"), QStringLiteral("0618"));
  EXPECT_EQ(短期号(" 123 "), QStringLiteral("123"));
  EXPECT_EQ(短期号(""), QStringLiteral("-"));
}

// A real draw database of its own that the test appends draws to, read as
// the page does.
TEST(计划追号周期判定, 追加到开奖数据库的新开奖按顺序补判) {
  // Declared first, so the path is set before the database is opened and is restored after the
  // manager and the query are gone.
  const ScopedEnv database("VELQUA_DATA_PLATFORM_DB_PATH",
                           test_runtime::fresh_dir(QStringLiteral("cycle_draws")) +
                               QStringLiteral("/lottery_data.sqlite3"));
  数据库管理器 manager;
  manager.初始化数据库();
  const QString code = QStringLiteral("hash_5fc");  // no other test draws it
  manager.批量保存开奖记录(
      {标准开奖记录(code, "202606010100", "1,1,1,1,1", QString(), "多趣统计")});
  const 桌面开奖查询服务 query(创建本地开奖记录读取源());
  const auto first = query.读取最新数据(code, 1000, false);
  ASSERT_EQ(first->size(), 1U);
  auto plan = 计划(first->front().期号, 2, {QStringLiteral("345")}, code);
  auto record = 开始(plan);
  // The one stored draw is the issue the plan starts after, so the batch counts as processed
  // without judging a round.
  EXPECT_EQ(补判开奖记录(record, *first, code).状态, 补判状态::已处理);
  EXPECT_TRUE(record.已判定期号列表.isEmpty());

  manager.批量保存开奖记录(
      {标准开奖记录(code, "202606010101", "0,0,0,0,0", QString(), "多趣统计"),
       标准开奖记录(code, "202606010102", "9,9,3,4,5", QString(), "多趣统计")});
  const auto rows = query.读取最新数据(code, 1000, false);
  const auto result = 补判开奖记录(record, *rows, code);
  ASSERT_EQ(result.判定列表.size(), 2U);
  EXPECT_EQ(result.判定列表[0].结论, 判定结论::未中进入下一期);
  EXPECT_EQ(result.判定列表[1].结论, 判定结论::命中);
}

// The running cycle's row follows the rounds: in progress while one is
// open, the hit once one hit, a miss when every round missed.
TEST(计划追号周期判定, 当前周期展示行随轮次显示进行中命中或挂) {
  const auto plan = 计划(QStringLiteral("1000"), 3, {QStringLiteral("345")});
  struct Case {
    std::vector<std::pair<QString, QString>> draws;
    QString result;
    QString deadline;
  };
  const Case cases[] = {
      {{}, "进行中", "第1期 - 1001 进行中..."},
      {{{"1001", "9 9 9 9 9"}}, "进行中", "第2期 - 1002 进行中..."},
      {{{"1001", "9 9 9 9 9"}, {"1002", "1 2 3 4 5"}},
       "中（第2期）",
       "第2期 - 1002 - 1  2  3  4  5"},
      {{{"1001", "0 0 0 0 0"}, {"1002", "0 0 0 0 1"}, {"1003", "0 0 0 0 2"}},
       "挂",
       "第3期 - 1003 - 0  0  0  0  2"},
  };
  for (const Case& c : cases) {
    // Judging changes the rounds, so a case must not inherit the draws of the one before.
    auto record = 开始(plan);
    for (const auto& [issue, digits] : c.draws) 判定指定开奖(record, issue, digits);
    const 计划周期记录 row = 生成当前周期展示行(plan, record.追号轮次列表);
    SCOPED_TRACE(c.deadline.toStdString());
    EXPECT_TRUE(row.是否当前);
    EXPECT_EQ(row.计划结果, c.result);
    EXPECT_EQ(row.最终截止, c.deadline);
    EXPECT_EQ(row.计划期间, QStringLiteral("1001 - 1003期"));
    EXPECT_EQ(row.当前推荐号, plan.取号文本());
    EXPECT_EQ(row.计划编号, plan.计划编号);
  }
  // No rounds yet: waiting for the plan's first issue, described by the plan.
  const 计划周期记录 bare = 生成当前周期展示行(plan, {});
  EXPECT_EQ(bare.计划结果, QStringLiteral("待开奖"));
  EXPECT_EQ(bare.最终截止, QStringLiteral("第1期 - 1001"));
  // The score 72.4 is shown as 72, and the single label counts as one group.
  EXPECT_EQ(bare.运行说明, QStringLiteral("直选大底 · 1组 · 质量72 · 风险中"));
  EXPECT_EQ(bare.组号数量, 1);
}

}  // namespace 计划追号周期判定_test
