/*
 * Checks the plan sheet as a record that is written out, summarised and handed on. One sample
 * sheet is the base: tests change a few of its fields and compare the dictionary, the quality
 * summary and the smart-betting contract built from it. The contract embeds the summary and an
 * execution package, which comes either from caller-supplied numbers or from the sheet's own
 * recommendation. Reading goes the other way, from dictionary to sheet, and converts bad values to
 * defaults. Key order is part of what is checked, so the JSON type used here is the ordered one.
 */
#include "数据模块/计划单模型.h"

#include "common/时钟工具.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using json = nlohmann::ordered_json;

// Fields not set here keep the sheet's defaults, and some checks rely on that, such as the
// parameter strategy in the dictionary test and the zero miss streak in the summary text.
标准计划单 样例计划单() {
  标准计划单 sheet;
  sheet.计划编号 = "JH20260605123000A1B2C3D4";
  sheet.彩种代码 = "txffc";
  sheet.彩种名称 = "腾讯分分彩";
  sheet.玩法类型 = "和值大小";
  sheet.玩法名称 = "万千 和值大小";
  sheet.计划来源 = "VelquaAI推荐";
  sheet.位置名称 = "万千";
  sheet.星级 = "二星";
  sheet.推荐号码列表 = {"大"};
  sheet.推荐号码文本 = "大";
  sheet.计划周期 = 3;
  sheet.计划周期来源 = "AI推荐";
  sheet.参考期数 = 120;
  sheet.AI评分 = 71.5;
  sheet.风险等级 = "中";
  sheet.历史命中率 = 0.5;
  sheet.已完成周期 = 12;
  sheet.选号可信度 = "观察";
  sheet.模板编号 = "和值大小";
  sheet.位置索引列表 = {0, 1};
  sheet.号码格式 = "大 或 小";
  return sheet;
}

TEST(计划单模型, 计划编号) {
  // The fixed clock makes the time part of the identifier and the default creation time
  // predictable.
  const 时钟::测试时钟 clock(QDateTime(QDate(2026, 6, 5), QTime(12, 30, 0), Qt::LocalTime));
  const QString id = 生成计划编号();
  // Two prefix letters, fourteen digits of date and time and eight hexadecimal digits make 24
  // characters.
  EXPECT_EQ(id.size(), 24);
  EXPECT_TRUE(QRegularExpression("^JH20260605123000[0-9A-F]{8}$").match(id).hasMatch())
      << id.toStdString();
  EXPECT_NE(生成计划编号(), id);  // a fresh UUID each call
  EXPECT_TRUE(生成计划编号("XY").startsWith("XY20260605123000"));
  EXPECT_EQ(标准计划单{}.创建时间, "2026-06-05T12:30:00");
}

TEST(计划单模型, 字典五十二项按序) {
  const json d = 样例计划单().转字典();
  // This must stop the test on a mismatch: the loop below indexes the array of 52 names by the
  // number of items visited, and extra items would run past its end.
  ASSERT_EQ(d.size(), 52U);
  const char* order[] = {
      "计划编号",       "彩种代码",         "彩种名称",         "玩法类型",       "玩法名称",
      "计划来源",       "位置索引",         "位置名称",         "星级",           "推荐号码列表",
      "推荐号码文本",   "计划周期",         "计划周期来源",     "参考期数",       "最新期号",
      "起始期号",       "截止期号",         "AI评分",           "风险等级",       "AI推荐理由",
      "AI预测分析",     "历史命中率",       "已完成周期",       "最大连中",       "最大连挂",
      "当前连挂",       "模板编号",         "位置索引列表",     "输出注数",       "总候选注数",
      "号码格式",       "命中规则",         "返奖统计规则",     "工作页签编号",   "参数策略",
      "风险模式",       "开奖频率秒",       "退火公式权重方案", "运行态退火模式", "生成时实时轻量",
      "计划状态",       "是否允许返奖统计", "是否允许自动投注", "自动投注状态",   "风控提示",
      "选号可信度",     "滚动验证样本数",   "滚动验证命中率",   "理论基线命中率", "超额命中率",
      "运行态退火影子", "创建时间"};
  std::size_t i = 0;
  for (const auto& item : d.items()) EXPECT_EQ(item.key(), order[i++]);
  EXPECT_EQ(d["位置索引列表"], json::array({0, 1}));
  EXPECT_EQ(d["参数策略"], "多窗均衡");
  EXPECT_TRUE(d["运行态退火影子"].is_object());
}

TEST(计划单模型, 质量摘要示例文本) {
  const auto summary = 样例计划单().生成质量摘要();
  EXPECT_EQ(summary.advice, "可继续跟踪观察");
  // The score 71.5 appears as 72 and the rate 0.5 as 50.00%. A zero miss streak is worded as none
  // rather than printed as a number.
  EXPECT_EQ(summary.summary_text,
            "可继续跟踪观察：风险中，计划质量72，复盘12轮/正确率50.00%，选号观察，当前无连挂。"
            "计划层只评估命中质量；金额、倍投、回本和停止线由智能投注模块单独处理。");
  const json j = 转JSON(summary);
  const char* keys[] = {"advice",
                        "reasons",
                        "boundary_note",
                        "summary_text",
                        "risk_level",
                        "ai_score",
                        "confidence",
                        "completed_periods",
                        "accuracy_text",
                        "current_miss_streak",
                        "max_miss_streak",
                        "plan_status",
                        "smart_betting_handoff"};
  std::size_t i = 0;
  for (const auto& item : j.items()) EXPECT_EQ(item.key(), keys[i++]);
}

TEST(计划单模型, 质量摘要规则) {
  auto sheet = 样例计划单();
  sheet.AI评分 = 80.5;
  // Halves round to the even neighbour: 80.5 becomes 80 and 81.5 becomes 82, where rounding halves
  // up would give 81 for the first.
  EXPECT_EQ(sheet.生成质量摘要().ai_score, 80);
  sheet.AI评分 = 81.5;
  EXPECT_EQ(sheet.生成质量摘要().ai_score, 82);

  sheet.风险等级 = "低";
  EXPECT_EQ(sheet.生成质量摘要().advice, "计划质量较好，可重点跟踪");
  sheet.已完成周期 = 4;
  // Four completed cycles are below the five asked for, so this advice replaces the favourable one
  // even though score and risk are unchanged.
  EXPECT_EQ(sheet.生成质量摘要().advice, "建议先观察满5轮");

  sheet.当前连挂 = 1;
  计划运行表现 performance;
  performance.当前连错 = 3;
  // The live performance reports three misses against the sheet's one, and the summary uses the
  // three. The weak-quality advice now comes before the one about too few cycles.
  const auto weak = sheet.生成质量摘要({performance, std::nullopt, std::nullopt});
  EXPECT_EQ(weak.current_miss_streak, 3);
  EXPECT_EQ(weak.advice, "计划质量偏弱，建议先观察");
  EXPECT_TRUE(weak.reasons.contains("当前连挂3"));

  sheet.计划状态 = "已添加至智能投注";
  const auto handed = sheet.生成质量摘要();
  EXPECT_EQ(handed.advice, "已进入智能投注待处理");
  EXPECT_TRUE(handed.smart_betting_handoff);
  // An explicit false in the second field overrides the hand-off that the sheet's status would
  // imply.
  EXPECT_FALSE(sheet.生成质量摘要({std::nullopt, false, std::nullopt}).smart_betting_handoff);

  sheet.选号可信度 = "样本不足";
  sheet.风险等级 = "";
  // Reasons are cleaned like other visible text: 数据不足 turns into 观察 and the blank entry is
  // dropped, which leaves 观察 last.
  const auto extra = sheet.生成质量摘要({std::nullopt, std::nullopt, QStringList{"数据不足", " "}});
  EXPECT_EQ(extra.confidence, "观察");
  EXPECT_EQ(extra.risk_level, "未评估");
  EXPECT_EQ(extra.reasons.back(), "观察");
}

TEST(计划单模型, 文本清理与百分比) {
  EXPECT_EQ(清理用户可见文本(" 数据不足：基础公式计划 "), "观察计划");
  EXPECT_EQ(清理用户可见文本("样本不足，继续"), "观察，继续");
  EXPECT_EQ(格式化选号可信度("样本不足"), "观察");
  EXPECT_EQ(格式化选号可信度("存在统计优势"), "存在统计优势");
  EXPECT_EQ(格式化选号可信度(""), "--");
  // Values up to 1 in size are read as fractions and larger ones as percentages already: 1 gives
  // 100.00%, but 1.5 gives 1.50%.
  EXPECT_EQ(计划百分比文本(0.5), "50.00%");
  EXPECT_EQ(计划百分比文本(1), "100.00%");
  EXPECT_EQ(计划百分比文本(55), "55.00%");
  EXPECT_EQ(计划百分比文本(1.5), "1.50%");
  EXPECT_EQ(计划百分比文本(-0.25), "-25.00%");
}

TEST(计划单模型, 取号文本) {
  标准计划单 sheet;
  sheet.推荐号码列表 = {"12", " ", " 34 "};
  // Each number is trimmed and blank entries are skipped before joining, so no double space
  // appears between 12 and 34.
  EXPECT_EQ(sheet.取号文本(), "12 34");
}

TEST(计划单模型, 契约键序与回退) {
  auto sheet = 样例计划单();
  const json c = sheet.转智能投注契约();
  const char* keys[] = {"contract_version",
                        "producer",
                        "plan_id",
                        "created_at",
                        "usable_by_smart_betting",
                        "execution_permission",
                        "consumer_boundary",
                        "plan",
                        "recipe",
                        "execution_package",
                        "quality"};
  std::size_t i = 0;
  for (const auto& item : c.items()) EXPECT_EQ(item.key(), keys[i++]);
  EXPECT_EQ(c["contract_version"], "plan_order.v1");
  EXPECT_TRUE(c["usable_by_smart_betting"].get<bool>());
  // Without a package from the caller, the sheet's own recommended numbers are used and the source
  // says so.
  EXPECT_EQ(c["execution_package"]["package_source"], "recommendation_fallback");
  EXPECT_EQ(c["execution_package"]["execution_numbers"], json::array({"大"}));
  EXPECT_EQ(c["execution_package"]["execution_count"], 1);
  EXPECT_FALSE(c["execution_package"]["requires_expansion"].get<bool>());
  EXPECT_EQ(c["plan"].begin().key(), "lottery_code");
  EXPECT_EQ(c["recipe"]["reference_period_count"], 120);
  EXPECT_EQ(c["quality"]["quality_summary"]["ai_score"], 72);
  EXPECT_EQ(c["execution_permission"]["real_betting_allowed"], true);

  // The wording of the number format decides whether the fallback package still has to be
  // expanded.
  sheet.号码格式 = "胆码0-9，结果展开为对应星级单式号码";
  EXPECT_TRUE(sheet.转智能投注契约()["execution_package"]["requires_expansion"].get<bool>());

  // With text alone, the numbers are split on whitespace, giving three. The text itself is only
  // trimmed at the ends, so its inner double space stays.
  const json text_only = sheet.转智能投注契约({std::nullopt, " 01  23 45", std::nullopt});
  EXPECT_EQ(text_only["execution_package"]["execution_numbers"], json::array({"01", "23", "45"}));
  EXPECT_EQ(text_only["execution_package"]["execution_count"], 3);
  EXPECT_EQ(text_only["execution_package"]["execution_text"], "01  23 45");
  EXPECT_EQ(text_only["execution_package"]["package_source"], "plan_page_expanded");

  // An empty list still counts as supplied by the plan page, so source and expansion flag follow
  // the caller although the numbers fall back to the recommendation. The sheet's format still asks
  // for expansion here.
  const json empty_list = sheet.转智能投注契约({QStringList{}, "", std::nullopt});
  EXPECT_EQ(empty_list["execution_package"]["package_source"], "plan_page_expanded");
  EXPECT_FALSE(empty_list["execution_package"]["requires_expansion"].get<bool>());
  EXPECT_EQ(empty_list["execution_package"]["execution_numbers"], json::array({"大"}));

  sheet.计划周期 = 0;
  EXPECT_FALSE(sheet.转智能投注契约()["usable_by_smart_betting"].get<bool>());
  // The cycle is restored first so that the blank lottery code is the sole reason for the refusal.
  sheet.计划周期 = 3;
  sheet.彩种代码 = " ";
  EXPECT_FALSE(sheet.转智能投注契约()["usable_by_smart_betting"].get<bool>());

  sheet = 样例计划单();
  sheet.选号可信度 = "样本不足";
  sheet.风控提示 = "样本不足，谨慎";
  const json cleaned = sheet.转智能投注契约();
  EXPECT_EQ(cleaned["quality"]["confidence"], "观察");
  EXPECT_EQ(cleaned["quality"]["risk_note"], "观察，谨慎");
  EXPECT_EQ(cleaned["quality"]["quality_summary"]["confidence"], "观察");
}

TEST(计划单模型, 无推荐号码仍有契约) {
  标准计划单 sheet;
  sheet.计划编号 = "JH1";
  sheet.彩种代码 = "cq";
  sheet.计划周期 = 2;
  EXPECT_FALSE(sheet.转智能投注契约()["usable_by_smart_betting"].get<bool>());
  // A template number is enough to make the sheet usable without any recommended numbers; the
  // package is then empty with a count of 0.
  sheet.模板编号 = "直选大底";
  const json c = sheet.转智能投注契约();
  EXPECT_TRUE(c["usable_by_smart_betting"].get<bool>());
  EXPECT_TRUE(c["execution_package"]["execution_numbers"].empty());
  EXPECT_EQ(c["execution_package"]["execution_count"], 0);
}

// Plan data read back from a file grants nothing: the permission flags it
// carries are ignored, and values that do not convert count as defaults.
TEST(计划单模型, 读回计划字典不授予权限) {
  auto sheet = 样例计划单();
  sheet.是否允许自动投注 = true;
  json d = sheet.转字典();
  // The embedded contract says real betting is allowed, so this also shows that a nested grant is
  // not picked up on reading.
  d["smart_betting_contract"] = sheet.转智能投注契约();
  const 标准计划单 back = 读取计划字典(d);
  EXPECT_FALSE(back.是否允许自动投注);
  EXPECT_EQ(back.推荐号码列表, sheet.推荐号码列表);
  EXPECT_EQ(back.位置索引列表, sheet.位置索引列表);
  // Comparing whole dumps shows that the automatic-betting flag is the one dictionary value that
  // reading changes.
  EXPECT_EQ(back.转字典().dump(), [&] {
    auto expected = sheet;
    expected.是否允许自动投注 = false;
    return expected.转字典().dump();
  }());

  json bad = d;
  bad["是否允许自动投注"] = "true";
  bad["AI评分"] = "abc";
  bad["已完成周期"] = json::array();
  // Numeric text is converted and cut towards zero, so "2.9" gives 2, while "abc" and an array
  // give 0.
  bad["当前连挂"] = "2.9";
  bad["位置索引列表"] = json::array({0, "x", -1, 3});
  const 标准计划单 odd = 读取计划字典(bad);
  EXPECT_FALSE(odd.是否允许自动投注);
  EXPECT_EQ(odd.AI评分, 0.0);
  EXPECT_EQ(odd.已完成周期, 0);
  EXPECT_EQ(odd.当前连挂, 2);
  // Position entries are filtered one by one: the text and the negative index go, and 0 and 3 keep
  // their order.
  EXPECT_EQ(odd.位置索引列表, (std::vector<int>{0, 3}));
  EXPECT_EQ(odd.生成质量摘要().ai_score, 0);
  EXPECT_EQ(读取计划字典(json::array()).计划编号, "");
}

}  // namespace
