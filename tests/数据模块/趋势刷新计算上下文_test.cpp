/*
 * Exercises the working context that turns a parsed snapshot and draw rows into charts, and the
 * recommendation object that works on them. 生成图表组 does the main step: it picks the drawing path
 * from the selection, builds up to ten charts and fills the context's maps of scope, theoretical
 * period and bet count. Later steps such as the back-test key read those maps, so they need the
 * charts made first or the maps set by hand. Further tests cover the choice of weights and the
 * downgrades made from back-test and settled results.
 */
#include "数据模块/趋势刷新计算上下文.h"

#include "数据模块/VelquaAI预测成绩档案.h"

#include "开奖行工具.h"
#include "开奖记录读取源假件.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using json = nlohmann::ordered_json;

// Sets just what the hit tests vary: the metric name and the value, with close kept equal to it.
彩票K线 K线(double value, const char* metric = "号码遗漏") {
  彩票K线 bar;
  bar.metric_name = QString::fromUtf8(metric);
  bar.value = bar.close = value;
  return bar;
}

// Row i holds (7i + 3p) mod 10 at position p: row 0 is 03692 and row 1 is 70369. As 7 and 10 share
// no factor, each position shows all ten digits in ten rows.
std::vector<开奖数据行> 开奖(int count) {
  QStringList digits;
  for (int i = 0; i < count; ++i) {
    QString d;
    for (int p = 0; p < 5; ++p) d += QString::number((i * 7 + p * 3) % 10);
    digits.append(d);
  }
  return 测试开奖行::列表(digits);
}

class 上下文 : public ::testing::Test {
 protected:
  // Going through the parser means the JSON is normalised as a real snapshot would be; typed
  // fields can still be changed afterwards through 选择.
  趋势刷新计算上下文 创建(const json& snapshot) {
    return 趋势刷新计算上下文(趋势刷新快照从字典(snapshot), m_source);
  }
  std::shared_ptr<假开奖记录读取源> m_source = std::make_shared<假开奖记录读取源>();
};

std::vector<QString> 标签文本(const VelquaAIK线组& group) {
  std::vector<QString> out;
  for (const auto& key : group.键列表()) out.push_back(图表标签文本(key));
  return out;
}

TEST(图表标签查找, 数字与文本标签互认) {
  // The number 3 and the text 3 are different map keys, so the lookup has to try the other form
  // when the first one is not there.
  std::map<VelquaAI图表标签, double> by_number{{VelquaAI图表标签(3), 1.5}};
  std::map<VelquaAI图表标签, double> by_text{{VelquaAI图表标签(QStringLiteral("3")), 2.5}};
  ASSERT_NE(按标签查找(by_number, VelquaAI图表标签(QStringLiteral("3"))), nullptr);
  EXPECT_EQ(*按标签查找(by_number, VelquaAI图表标签(QStringLiteral("3"))), 1.5);
  EXPECT_EQ(*按标签查找(by_text, VelquaAI图表标签(3)), 2.5);
  EXPECT_EQ(按标签查找(by_text, std::nullopt), nullptr);
  EXPECT_EQ(按标签查找(by_text, VelquaAI图表标签(4)), nullptr);
}

TEST(趋势K线命中, 频率与遗漏序列) {
  // A value of 0 has opposite meanings: no occurrence for a frequency series, but a hit for an
  // omission series.
  EXPECT_FALSE(趋势K线命中(K线(0, "号码频率")));
  EXPECT_TRUE(趋势K线命中(K线(1, "号码频率")));
  EXPECT_TRUE(趋势K线命中(K线(0)));
  EXPECT_TRUE(趋势K线命中(K线(0, "反集遗漏")));
  EXPECT_FALSE(趋势K线命中(K线(2)));
}

TEST(趋势K线命中, 当前与最大遗漏) {
  // miss, miss, hit, miss, miss, miss (oldest first)
  const 彩票K线列表 lines{K线(1), K线(2), K线(0), K线(1), K线(2), K线(3)};
  // The current run is counted back from the last bar to the hit at index 2, giving 3; the earlier
  // run of 2 does not reach the maximum.
  EXPECT_EQ(趋势当前遗漏期数(lines), 3);
  EXPECT_EQ(趋势历史最大遗漏期数(lines), 3);
  EXPECT_EQ(趋势当前遗漏期数({}), 0);
  EXPECT_EQ(趋势历史最大遗漏期数({}), 0);
}

TEST_F(上下文, 推荐目标显示名) {
  EXPECT_EQ(格式化推荐目标(7, nullptr), QStringLiteral("胆码7"));
  EXPECT_EQ(格式化推荐目标(QStringLiteral("12"), nullptr), QStringLiteral("12"));
  图表口径 scope;
  // Blanks around the label are trimmed, a blank type drops the prefix with its colon, and a blank
  // label falls back to the chart's own label.
  scope.显示标签 = QStringLiteral(" 第3期 ");
  scope.显示对象类型 = QStringLiteral("计划");
  EXPECT_EQ(格式化推荐目标(1, &scope), QStringLiteral("计划:第3期"));
  scope.显示对象类型 = QStringLiteral("  ");
  EXPECT_EQ(格式化推荐目标(1, &scope), QStringLiteral("第3期"));
  scope.显示标签 = QStringLiteral("   ");
  EXPECT_EQ(格式化推荐目标(1, &scope), QStringLiteral("胆码1"));
}

TEST_F(上下文, 单式注数按理论周期四舍六入且至少为一) {
  auto ctx = 创建(json{{"当前位置索引列表", {0, 1, 2}}});
  VelquaAIK线组 group;
  for (int label = 0; label < 5; ++label) group.设置(label, {K线(0)});
  // With three positions the space is 1000. A period of 0 or infinity gives no bets, and 1000 /
  // 5000 = 0.2 is lifted to 1.
  ctx.当前理论周期映射 = {
      {0, 16.0}, {1, 0.0}, {2, std::numeric_limits<double>::infinity()}, {3, 5000.0}};
  图表口径 package;
  package.条件包注数 = 0;
  ctx.当前图表口径映射.emplace_back(4, package);
  // By period alone this chart would get 1000 / 10 = 100 bets; the package's own count comes
  // first, even when it is 0.
  ctx.当前理论周期映射[4] = 10.0;
  const auto bets = ctx._生成单式注数映射(group, 开奖(3));
  EXPECT_EQ(bets.at(0), 62);  // 1000 / 16 = 62.5, half to even
  EXPECT_EQ(bets.at(1), 0);
  EXPECT_EQ(bets.at(2), 0);
  EXPECT_EQ(bets.at(3), 1);
  EXPECT_EQ(bets.at(4), 0);
}

TEST_F(上下文, 有效注数的后备规则) {
  // Without a bet entry the count falls back to the distinct members of the set: 1, 2, 2, 3 gives
  // 3.
  auto ctx = 创建(json{{"当前号码集合映射", {{"A", {1, 2, 2, 3}}}}});
  EXPECT_EQ(
      趋势有效注数(ctx.选择.选择, ctx.当前单式注数映射, VelquaAI图表标签(QStringLiteral("A"))), 3);
  // The entry is stored under text and asked for by number, and a negative count is returned as 0.
  ctx.当前单式注数映射[VelquaAI图表标签(QStringLiteral("7"))] = -4;
  EXPECT_EQ(趋势有效注数(ctx.选择.选择, ctx.当前单式注数映射, VelquaAI图表标签(7)), 0);
  auto packages = 创建(json{{"当前号码包列表", {"123", "123", "456"}}});
  EXPECT_EQ(趋势有效注数(packages.选择.选择, packages.当前单式注数映射, std::nullopt), 2);
  auto filter = 创建(json{{"当前号码筛选", {1, 1, 5}}});
  EXPECT_EQ(趋势有效注数(filter.选择.选择, filter.当前单式注数映射, std::nullopt), 2);
  const auto none = 创建(json::object());
  EXPECT_EQ(趋势有效注数(none.选择.选择, none.当前单式注数映射, std::nullopt), 0);
}

TEST_F(上下文, 一星同屏五个位置只出第一位的十张图并截断) {
  json positions = json::array();
  const char* names[] = {"万位", "千位", "百位", "十位", "个位"};
  // Five positions with ten digits each would make 50 charts, so the limit of ten is used up by
  // the first position.
  for (int i = 0; i < 5; ++i) positions.push_back(json::array({names[i], {i}}));
  auto ctx = 创建(json{{"当前星级", 1}, {"当前同屏位置列表", positions}});
  const auto [group, truncated] = ctx.生成图表组(开奖(40), QStringLiteral("号码遗漏"));
  EXPECT_TRUE(truncated);
  ASSERT_EQ(group.size(), 10U);
  EXPECT_EQ(标签文本(group).front(), QStringLiteral("万位-0"));
  EXPECT_EQ(标签文本(group).back(), QStringLiteral("万位-9"));
  ASSERT_EQ(ctx.当前图表口径映射.size(), 10U);
  EXPECT_EQ(ctx.当前图表口径映射[3].second.子标签, QStringLiteral("3"));
  EXPECT_EQ(ctx.当前图表口径映射[3].second.位置索引列表, std::vector<int>{0});
}

// The chart digests are made once with the group; a key over the remembered
// group equals the key made from scratch, and other data gives another key.
TEST_F(上下文, 回测缓存键沿用记住的图表摘要) {
  const json snapshot{{"当前星级", 1}, {"当前位置名称", "万位"}, {"当前位置索引列表", {0}}};
  auto ctx = 创建(snapshot);
  // Charts come before the key because the key also depends on the maps this call fills.
  auto built = ctx.生成图表组(开奖(60), QStringLiteral("号码遗漏")).first;
  ASSERT_EQ(built.size(), 10U);
  const auto group = std::make_shared<const VelquaAIK线组>(built);
  const QString trend = ctx.推荐().当前走势名称();
  const json fresh = ctx.推荐()._生成VelquaAI历史回测缓存键(*group, trend);

  ctx.推荐().记住K线组(group);
  ASSERT_NE(ctx.推荐().当前K线摘要(), nullptr);
  ASSERT_EQ(ctx.推荐().当前K线摘要()->size(), 10U);
  EXPECT_EQ(ctx.推荐()._生成VelquaAI历史回测缓存键(*group, trend), fresh);
  EXPECT_EQ(ctx.推荐()._生成VelquaAI历史回测缓存键(built, trend), fresh);  // an equal copy

  // Digests given with the group are taken as they are; a list of another
  // length is made again.
  auto other = 创建(snapshot);
  other.生成图表组(开奖(60), QStringLiteral("号码遗漏"));  // the same maps as ctx
  other.推荐().记住K线组(group, std::make_shared<const K线组摘要>(10, QStringLiteral("x")));
  EXPECT_NE(other.推荐()._生成VelquaAI历史回测缓存键(*group, trend), fresh);
  other.推荐().记住K线组(group, std::make_shared<const K线组摘要>(3, QStringLiteral("x")));
  EXPECT_EQ(other.推荐()._生成VelquaAI历史回测缓存键(*group, trend), fresh);

  VelquaAIK线组 changed;
  for (const auto& [label, lines] : *group) changed.设置(label, lines);
  const VelquaAI图表标签 first = changed.键列表().front();
  auto lines = changed.取出(first);
  ASSERT_FALSE(lines.empty());
  // A single bar's high is changed, in the first chart alone, and that has to be enough for
  // another key.
  lines.front().high += 0.5;
  changed.设置(first, lines);
  EXPECT_NE(ctx.推荐()._生成VelquaAI历史回测缓存键(changed, trend), fresh);
}

TEST_F(上下文, 多底同名与无名图表标签) {
  auto ctx = 创建(json{{"当前趋势类型", "多底出图"},
                       {"当前位置索引列表", {0, 1}},
                       {"当前多底号码包映射", {{"", {"12"}}, {"A", {"34"}}}}});
  // Ordered JSON keeps the given order; a second "A" needs the typed form.
  ctx.选择.选择.多底号码包映射->emplace_back(QStringLiteral("A"),
                                             QStringList{QStringLiteral("56")});
  const auto [group, truncated] = ctx.生成图表组(开奖(30), QStringLiteral("号码遗漏"));
  EXPECT_FALSE(truncated);
  // An unnamed package is named by its place, 大底1, and the repeated A gets the suffix -2, so no
  // chart overwrites another.
  EXPECT_EQ(标签文本(group), (std::vector<QString>{QStringLiteral("大底1"), QStringLiteral("A"),
                                                   QStringLiteral("A-2")}));
  EXPECT_EQ(ctx.当前图表口径映射[2].second.对象类型, QStringLiteral("多底"));
  EXPECT_EQ(ctx.当前图表口径映射[2].second.号码包列表, QStringList{QStringLiteral("56")});
}

TEST_F(上下文, 按位置胆码缺号码的条目被跳过并改写号码集合字段) {
  auto ctx = 创建(
      json{{"当前按位置号码集合列表",
            json::array({{{"位置名称", "万位"}, {"位置索引列表", {0}}, {"胆码列表", {3, 1}}},
                         {{"位置名称", "千位"}, {"位置索引列表", {1}}, {"胆码列表", json::array()}},
                         {{"位置名称", "百位"},
                          {"位置索引列表", {2}},
                          {"胆码列表", {5}},
                          {"标签", "对码"},
                          {"跨度", 4}}})}});
  // The second entry has no digits and is skipped, so the scope of the third entry ends up at
  // index 1; the digits 3 and 1 are sorted in the label.
  const auto [group, truncated] = ctx.生成图表组(开奖(30), QStringLiteral("号码遗漏"));
  EXPECT_EQ(标签文本(group),
            (std::vector<QString>{QStringLiteral("万位-13胆码"), QStringLiteral("百位-对码")}));
  EXPECT_EQ(ctx.选择.选择.号码集合对象类型, QStringLiteral("按位置胆码"));
  ASSERT_TRUE(ctx.选择.选择.号码集合映射);
  EXPECT_EQ(ctx.选择.选择.号码集合映射->size(), 2U);
  const auto& scope = ctx.当前图表口径映射[1].second;
  EXPECT_EQ(scope.对象类型, QStringLiteral("跨度对码胆码"));
  EXPECT_EQ(scope.跨度, 4);
  EXPECT_EQ(ctx.当前图表口径映射[0].second.跨度, -1);
  const auto& periods = ctx.当前理论周期映射;
  // Two digits of ten at one position: 10 / 2 = 5 draws.
  EXPECT_NEAR(*按标签查找(periods, VelquaAI图表标签(QStringLiteral("万位-13胆码"))), 5.0, 1e-9);
}

TEST_F(上下文, N胆配N按最后一个连字符之后的标签查找) {
  auto ctx = 创建(json{{"当前N胆配N映射", {{"胆2配3", {{"胆码", {2}}, {"配码", {3}}}}}}});
  ASSERT_TRUE(ctx.选择.选择.N胆配N映射);
  const auto& mapping = *ctx.选择.选择.N胆配N映射;
  // Chart labels carry a position prefix while the map does not, so just the part after the last
  // hyphen, 胆2配3, is looked up; an unknown part gives empty lists.
  const auto [dan, pei] = 查找N胆配N条件(mapping, QStringLiteral("万位-胆2配3"));
  EXPECT_EQ(dan, std::vector<int>{2});
  EXPECT_EQ(pei, std::vector<int>{3});
  EXPECT_TRUE(查找N胆配N条件(mapping, QStringLiteral("万位-无")).first.empty());
}

TEST_F(上下文, 条件包一张图且周期为空间除以注数) {
  auto ctx = 创建(json{{"当前趋势类型", "N胆拖N"},
                       {"当前位置索引列表", {0, 1, 2}},
                       {"当前条件包图表条件", {{"标签", "胆拖"}, {"注数", 120}, {"位置数量", 3}}}});
  const auto rows = 开奖(30);
  const auto [group, truncated] = ctx.生成图表组(rows, QStringLiteral("号码遗漏"));
  ASSERT_EQ(group.size(), 1U);
  EXPECT_FALSE(truncated);
  // Three positions make a space of 1000, and 120 bets give about 8.33 draws.
  EXPECT_NEAR(ctx.当前理论周期映射.begin()->second, 1000.0 / 120.0, 1e-9);
  EXPECT_EQ(ctx.当前单式注数映射.begin()->second, 120);
  EXPECT_EQ(ctx.当前图表口径映射[0].second.对象类型, QStringLiteral("条件包"));
}

TEST_F(上下文, 十二个号码集合只留前十张图及其口径) {
  json sets = json::object();
  // Zero padding keeps S02 before S10 in text order, so the tenth name is S09 whether sorted or in
  // given order.
  for (int i = 0; i < 12; ++i)
    sets[QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')).toStdString()] = {i % 10};
  auto ctx = 创建(json{{"当前号码集合映射", sets}});
  const auto [group, truncated] = ctx.生成图表组(开奖(30), QStringLiteral("号码遗漏"));
  EXPECT_TRUE(truncated);
  EXPECT_EQ(group.size(), 10U);
  EXPECT_EQ(ctx.当前图表口径映射.size(), 10U);
  // The scope list is cut together with the charts; scopes of S10 and S11 left behind would no
  // longer match a chart.
  EXPECT_EQ(图表标签文本(ctx.当前图表口径映射.back().first), QStringLiteral("S09"));
  EXPECT_EQ(ctx.当前图表口径映射.back().second.对象类型, QStringLiteral("号码组"));
}

}  // namespace

namespace {

// The excess is passed in and not computed from the two rates, so a test can move it across the
// tolerance while the printed rates stay 12.3% and 20.0%.
VelquaAI推荐结果 带一期回测(int samples, double excess, double tolerance, const char* grade) {
  VelquaAI回测周期统计 stat;
  stat.观察期数 = 1;
  stat.样本数 = samples;
  stat.命中率 = 0.1234;
  stat.理论基准率 = 0.2;
  stat.超额命中率 = excess;
  stat.波动容忍值 = tolerance;
  VelquaAI历史回测结果 backtest;
  backtest.状态 = QStringLiteral("已完成");
  backtest.周期统计列表 = {stat};
  VelquaAI推荐结果 r;
  r.风险等级 = QString::fromUtf8(grade);
  r.历史回测结果 = backtest;
  return r;
}

TEST_F(上下文, 权重策略表与并列最高权重取先出现的名称) {
  // The settings are stored outside the context, so the test keeps the original and saves it back
  // at the end.
  const 软件设置 saved = 读取软件设置();
  auto ctx = 创建(json{{"当前彩种代码", "trx_ffc"},
                       {"当前位置名称", "万位"},
                       {"当前位置索引列表", {0}},
                       {"当前星级", 1},
                       {"操作区已选择", true}});
  VelquaAIK线组 group;
  彩票K线列表 lines;
  // Thirty repeats of the omission values 0 to 9: one hit in ten bars, in step with the
  // theoretical period of 10 set below.
  for (int i = 0; i < 300; ++i) lines.push_back(K线(i % 10));
  group.设置(3, lines);
  ctx.当前理论周期映射 = {{3, 10.0}};

  // Saves first and applies second, because the method takes its strategy from the stored
  // settings; one context can therefore run through the strategies in turn.
  const auto apply = [&](const QString& strategy, const VelquaAI权重映射& custom) {
    软件设置 settings = saved;
    settings.VelquaAI权重策略 = strategy;
    settings.VelquaAI自定义权重 = custom;
    EXPECT_TRUE(保存软件设置(settings));
    return ctx.推荐()._应用VelquaAI玩法适配权重(group, QStringLiteral("胆码同屏"));
  };

  // 通用权重: the fixed general table.
  auto [general_scorer, general_profile] =
      apply(QStringLiteral("通用权重"), saved.VelquaAI自定义权重);
  EXPECT_EQ(ctx.推荐().当前权重策略, QStringLiteral("通用权重"));
  EXPECT_EQ(ctx.推荐().当前实际权重映射, 读取VelquaAI通用权重比例());
  EXPECT_EQ(general_scorer->当前启用权重, 读取VelquaAI通用权重比例());
  EXPECT_EQ(ctx.推荐().当前实际权重层级, QStringLiteral("用户通用权重"));
  EXPECT_EQ(ctx.推荐().当前权重说明,
            QStringLiteral("用户选择通用权重比例，本次不按彩种和玩法自动微调。"));
  EXPECT_EQ(ctx.推荐().当前权重版本, QStringLiteral("V2.0通用权重"));
  // The back-tester has to carry the same weight version, or its results would be labelled with
  // weights that were not used.
  EXPECT_EQ(ctx.推荐()._获取VelquaAI历史回测器()->权重版本, QStringLiteral("V2.0通用权重"));

  // 自定义权重, rescaled to 100; two names tie for the top: the earlier wins.
  VelquaAI权重映射 custom;
  for (const QString& name : VelquaAI权重名称列表()) custom.emplace_back(name, 5.0);
  // Eight weights of 5 and two of 20 sum to 80; scaled to 100, each 20 becomes 25.
  custom[8].second = 20.0;  // 偏离显著性
  custom[1].second = 20.0;  // 多窗口冷热偏差, earlier in the name order
  auto [custom_scorer, custom_profile] = apply(QStringLiteral("自定义权重"), custom);
  EXPECT_EQ(ctx.推荐().当前实际权重映射, 规范化VelquaAI权重映射(custom));
  EXPECT_EQ(custom_scorer->当前启用权重, ctx.推荐().当前实际权重映射);
  EXPECT_DOUBLE_EQ(读取权重(ctx.推荐().当前实际权重映射, QStringLiteral("偏离显著性")), 25.0);
  EXPECT_EQ(ctx.推荐().当前实际权重层级, QStringLiteral("用户自定义权重"));
  EXPECT_EQ(ctx.推荐().当前权重说明,
            QStringLiteral("用户自定义权重比例已生效，当前最高权重为多窗口冷热偏差25.0%。"));
  EXPECT_EQ(ctx.推荐().当前权重版本, QStringLiteral("用户自定义权重"));

  // 自动适配 and any value the settings do not know: the adaptation's weights.
  for (const QString& strategy : {QStringLiteral("自动适配"), QStringLiteral("不认识的策略")}) {
    // custom stays in the settings but is ignored here; the scorer runs on the weights of the
    // profile returned beside it.
    auto [scorer, profile] = apply(strategy, custom);
    EXPECT_EQ(ctx.推荐().当前实际权重映射, profile.正式权重映射) << strategy.toStdString();
    EXPECT_EQ(scorer->当前启用权重, profile.正式权重映射);
    EXPECT_EQ(ctx.推荐().当前实际权重层级, profile.权重层级);
    EXPECT_EQ(
        ctx.推荐().当前权重说明,
        QStringLiteral("自动适配：%1，系统会按彩种、玩法和样本做保守微调。").arg(profile.权重层级));
    EXPECT_EQ(ctx.推荐().当前权重版本, QStringLiteral("V2.0自动适配-") + profile.权重层级);
    ASSERT_TRUE(ctx.推荐().当前玩法适配档案);
    EXPECT_EQ(ctx.推荐().当前玩法适配档案->走势名称, QStringLiteral("胆码同屏"));
  }
  软件设置 restore = saved;
  EXPECT_TRUE(保存软件设置(restore));
}

TEST_F(上下文, 自定义权重说明按名称顺序取最高权重并按二进制值舍入) {
  const 软件设置 saved = 读取软件设置();
  auto ctx = 创建(json{{"当前彩种代码", "trx_ffc"},
                       {"当前位置名称", "万位"},
                       {"当前位置索引列表", {0}},
                       {"当前星级", 1},
                       {"操作区已选择", true}});
  VelquaAIK线组 group;
  彩票K线列表 lines;
  for (int i = 0; i < 60; ++i) lines.push_back(K线(i % 10));
  group.设置(3, lines);
  const QStringList& names = VelquaAI权重名称列表();
  // Weights in the name order; each row sums to 100, so they stand as given.
  struct 用例 {
    std::vector<double> 权重;
    QString 重点名称;
    const char* 权重文本;
  };
  // The equal first row and the two weights of 25 in the second show that the earliest name wins a
  // tie. The last row reads 16.8 because 16.75 is a rounding tie too and 8 is the even digit.
  const std::vector<用例> cases = {
      {{10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, names[0], "10.0"},
      {{5, 5, 5, 25, 5, 5, 5, 25, 10, 10}, names[3], "25.0"},
      {{5, 5, 5, 5, 5, 5, 5, 5, 5, 55}, names[9], "55.0"},
      // 12.25 is exact in binary: the tie goes to the even digit.
      {{9.75, 9.75, 9.75, 9.75, 9.75, 9.75, 12.25, 9.75, 9.75, 9.75}, names[6], "12.2"},
      {{9.25, 9.25, 9.25, 9.25, 16.75, 9.25, 9.25, 9.25, 9.25, 9.25}, names[4], "16.8"},
  };
  for (const 用例& c : cases) {
    VelquaAI权重映射 custom;
    for (qsizetype i = 0; i < names.size(); ++i) {
      custom.emplace_back(names[i], c.权重[static_cast<std::size_t>(i)]);
    }
    软件设置 settings = saved;
    settings.VelquaAI权重策略 = QStringLiteral("自定义权重");
    settings.VelquaAI自定义权重 = custom;
    ASSERT_TRUE(保存软件设置(settings));
    ctx.推荐()._应用VelquaAI玩法适配权重(group, QStringLiteral("胆码同屏"));
    EXPECT_EQ(ctx.推荐().当前实际权重映射, custom);
    EXPECT_EQ(ctx.推荐().当前权重说明,
              QStringLiteral("用户自定义权重比例已生效，当前最高权重为%1%2%。")
                  .arg(c.重点名称, QString::fromUtf8(c.权重文本)));
  }
  软件设置 restore = saved;
  EXPECT_TRUE(保存软件设置(restore));
}

TEST(推荐降级, 提示中的比率按二进制值舍入) {
  // 49 of 400 back-test points: 12.25 exactly, which reads 12.2%.
  auto r = 带一期回测(400, -0.2, 0.1, "低");
  r.历史回测结果->周期统计列表[0].命中率 = 49.0 / 400.0;
  r.历史回测结果->周期统计列表[0].理论基准率 = 0.375;
  EXPECT_TRUE(应用单期回测风控(r).预测分析.contains(QStringLiteral("（12.2% / 37.5%）")));

  VelquaAI推荐结果 weak;
  weak.关键数据.设置(QStringLiteral("近期状态"), QStringLiteral("近期转弱"));
  // No 理论周期观察期数 is set, so the text quotes this value; minus 1.25 percent is another tie and reads
  // -1.2%.
  weak.关键数据.设置(QStringLiteral("近期一期超额"), -0.0125);
  EXPECT_TRUE(应用候选近期风控(weak).预测分析.contains(QStringLiteral("（历史主口径超额-1.2%）")));
}

TEST(推荐降级, 单期回测以一百个样本和容忍值为界) {
  // 100 samples are just enough, and the excess of -0.2 is below minus the tolerance, so 低 goes up
  // to 中.
  const auto applied = 应用单期回测风控(带一期回测(100, -0.2, 0.1, "低"));
  EXPECT_EQ(applied.风险等级, QStringLiteral("中"));
  EXPECT_EQ(applied.倾向, QStringLiteral("单期回测偏弱"));
  EXPECT_TRUE(applied.推荐理由.endsWith(QStringLiteral("；1期回测偏弱")));
  EXPECT_TRUE(applied.预测分析.contains(QStringLiteral("（12.3% / 20.0%）")));
  // A risk that is already 高 is not lowered to 中 by the same rule.
  EXPECT_EQ(应用单期回测风控(带一期回测(100, -0.2, 0.1, "高")).风险等级, QStringLiteral("高"));
  EXPECT_TRUE(应用单期回测风控(带一期回测(99, -0.2, 0.1, "低")).倾向.isEmpty());
  // An excess equal to minus the tolerance is still accepted; it has to lie below it.
  EXPECT_TRUE(应用单期回测风控(带一期回测(100, -0.1, 0.1, "低")).倾向.isEmpty());
  auto unfinished = 带一期回测(100, -0.2, 0.1, "低");
  // A back-test that is not 已完成 is not used, even with enough samples and a poor excess.
  unfinished.历史回测结果->状态 = QStringLiteral("样本不足");
  EXPECT_TRUE(应用单期回测风控(unfinished).倾向.isEmpty());
}

TEST(推荐降级, 候选近期状态) {
  VelquaAI推荐结果 r;
  r.风险等级 = QStringLiteral("低");
  // 持续偏弱 goes straight to 高, whereas 近期转弱 below stops at 中.
  r.关键数据.设置(QStringLiteral("近期状态"), QStringLiteral("持续偏弱"));
  r.关键数据.设置(QStringLiteral("理论周期观察期数"), 4LL);
  r.关键数据.设置(QStringLiteral("近期理论周期超额"), -0.034);
  const auto weak = 应用候选近期风控(r);
  EXPECT_EQ(weak.风险等级, QStringLiteral("高"));
  EXPECT_EQ(weak.倾向, QStringLiteral("持续偏弱"));
  EXPECT_TRUE(weak.预测分析.contains(QStringLiteral("（理论周期4期超额-3.4%）")));

  r.关键数据.设置(QStringLiteral("近期状态"), QStringLiteral("近期转弱"));
  // With 0 observed periods the text turns to the main back-test excess, which is not set and so
  // reads +0.0%.
  r.关键数据.设置(QStringLiteral("理论周期观察期数"), 0LL);
  r.关键数据.设置(QStringLiteral("近期理论周期超额"), 0.0);
  const auto turning = 应用候选近期风控(r);
  EXPECT_EQ(turning.风险等级, QStringLiteral("中"));
  EXPECT_TRUE(turning.预测分析.contains(QStringLiteral("（历史主口径超额+0.0%）")));

  r.关键数据.设置(QStringLiteral("近期状态"), QStringLiteral("--"));
  // The state -- brings no change at all, so the whole record compares equal.
  EXPECT_EQ(应用候选近期风控(r), r);
}

}  // namespace

namespace {

using json = nlohmann::ordered_json;

class 特殊出图 : public ::testing::Test {
 protected:
  趋势刷新计算上下文 创建(const json& snapshot) {
    return 趋势刷新计算上下文(趋势刷新快照从字典(snapshot), m_source);
  }
  std::shared_ptr<假开奖记录读取源> m_source = std::make_shared<假开奖记录读取源>();
};

TEST_F(特殊出图, 随机同屏按图出口径周期和注数且止于上限) {
  json packages = json::object();
  for (int i = 1; i <= 12; ++i)
    packages[QStringLiteral("R%1").arg(i).toStdString()] = {"12", "34", "56"};
  // R1 gets two packages and the rest three, so its period is 100 / 2 = 50 and a mixed-up count
  // would show.
  packages["R1"] = {"12", "34"};
  auto ctx = 创建(json{{"当前趋势类型", "V字图"},
                       {"当前位置名称", "万千"},
                       {"当前位置索引列表", {0, 1}},
                       {"当前星级", 2},
                       {"当前随机对象类型", "V字图"},
                       {"当前随机号码包映射", packages},
                       {"当前随机位置映射", {{"R2", {"十个", {3, 4}}}}},
                       {"当前随机V字评分映射", {{"R1", 87.4}}}});
  const auto rows = 开奖(40);
  const auto [group, truncated] = ctx.生成图表组(rows, QStringLiteral("号码遗漏"));
  EXPECT_TRUE(truncated);
  ASSERT_EQ(group.size(), 10U);
  const auto& first = ctx.当前图表口径映射[0].second;
  EXPECT_EQ(first.子标签, QStringLiteral("R1 分87"));
  // The scope holds one descriptive word in place of the packages; the count is kept apart in
  // 随机注数.
  EXPECT_EQ(first.号码包列表, QStringList{QStringLiteral("V字号码包")});
  EXPECT_EQ(first.随机注数, 2);
  EXPECT_EQ(first.对象类型, QStringLiteral("V字图"));
  // R2 has its own positions in the map, which take the place of the snapshot's 0 and 1.
  EXPECT_EQ(ctx.当前图表口径映射[1].second.位置索引列表, (std::vector<int>{3, 4}));
  EXPECT_FALSE(first.转字典().contains("显示标签"));
  // Hit exactly where the first two digits are one of the packages.
  const auto* lines = group.查找(QStringLiteral("R1"));
  ASSERT_NE(lines, nullptr);
  // The name is R1 followed by 2注, its bet count, and not a chart R12.
  EXPECT_EQ(lines->front().metric_name, QStringLiteral("随机同屏R12注"));
  // Bars run oldest first and rows newest first; without this reordering index i would compare
  // different draws.
  const auto oldest = K线规则::按旧到新(rows);
  for (std::size_t i = 0; i < oldest.size(); ++i) {
    const QString head = QString(oldest[i]->开奖号码).remove(QLatin1Char(' ')).left(2);
    EXPECT_EQ((*lines)[i].value == 0, head == QStringLiteral("12") || head == QStringLiteral("34"))
        << i;
  }
  EXPECT_NEAR(*按标签查找(ctx.当前理论周期映射, VelquaAI图表标签(QStringLiteral("R1"))), 50.0,
              1e-9);
  const auto& bets = ctx.当前单式注数映射;
  EXPECT_EQ(*按标签查找(bets, VelquaAI图表标签(QStringLiteral("R3"))), 3);
}

TEST_F(特殊出图, 指标搜索与图形搜索的子标签) {
  auto sub_label = [&](json extra) {
    json d{{"当前位置索引列表", {0}}, {"当前随机号码包映射", {{"A", {"1"}}}}};
    for (const auto& [k, v] : extra.items()) d[k] = v;
    auto ctx = 创建(d);
    ctx.生成图表组(开奖(10), QStringLiteral("号码遗漏"));
    return ctx.当前图表口径映射.at(0).second.子标签.value_or(QString());
  };
  EXPECT_EQ(sub_label({{"当前趋势类型", "图形搜索"},
                       {"当前随机对象类型", "图形搜索"},
                       {"当前随机图形匹配率映射", {{"A", 92.0}}}}),
            QStringLiteral("A 匹配92%"));
  // Parts come in a fixed order: aggregation, trend, score, condition. 71.6 rounds to 72, and with
  // nothing given below just 单期 remains.
  EXPECT_EQ(sub_label({{"当前趋势类型", "指标搜索"},
                       {"当前随机对象类型", "指标搜索"},
                       {"当前随机指标K线聚合期数", 3},
                       {"当前随机指标趋势标签映射", {{"A", "上升"}}},
                       {"当前随机指标强度评分映射", {{"A", 71.6}}},
                       {"当前随机指标条件摘要映射", {{"A", "MACD金叉"}}}}),
            QStringLiteral("A 3期K线 上升 分72 MACD金叉"));
  EXPECT_EQ(sub_label({{"当前趋势类型", "指标搜索"}, {"当前随机对象类型", "指标搜索"}}),
            QStringLiteral("A 单期"));
  // Without the random trend type the ordinary dispatch draws digit charts.
  auto plain = 创建(json{{"当前位置索引列表", {0}}, {"当前随机号码包映射", {{"A", {"1"}}}}});
  EXPECT_EQ(plain.生成图表组(开奖(10), QStringLiteral("号码遗漏")).first.size(), 10U);
}

TEST_F(特殊出图, 黄金分割规则式命中与周期) {
  auto ctx = 创建(
      json{{"当前趋势类型", "黄金分割"},
           {"当前位置索引列表", {0}},
           {"当前黄金总空间注数", 10},
           {"当前黄金号码包映射", {{"G1", {"1", "2"}}, {"G2", {"3"}}, {"G3", {"4"}}}},
           {"当前黄金图表条件映射",
            {{"G1",
              {{"是否规则式命中", true},
               {"是否反集", true},
               {"排除组号码包", {"0", "5"}},
               {"排除组序号", 2}}},
             {"G2", {{"是否规则式命中", true}, {"是否反集", false}, {"排除组号码包", {"0", "5"}}}},
             {"G3", {{"当前图注数", 0}}}}}});
  const auto rows = 开奖(30);
  const auto [group, truncated] = ctx.生成图表组(rows, QStringLiteral("号码遗漏"));
  ASSERT_EQ(group.size(), 3U);
  const auto oldest = K线规则::按旧到新(rows);
  const auto* inverse = group.查找(QStringLiteral("G1"));
  const auto* outside = group.查找(QStringLiteral("G2"));
  const auto* own = group.查找(QStringLiteral("G3"));
  for (std::size_t i = 0; i < oldest.size(); ++i) {
    const QChar d = QString(oldest[i]->开奖号码).remove(QLatin1Char(' ')).front();
    // G1 is the inverse and hits inside the excluded group 0 and 5, G2 hits outside it whatever
    // its own package 3 says, and G3 hits on its own 4.
    const bool excluded = d == u'0' || d == u'5';
    EXPECT_EQ((*inverse)[i].value == 0, excluded) << i;
    EXPECT_EQ((*outside)[i].value == 0, !excluded) << i;
    EXPECT_EQ((*own)[i].value == 0, d == u'4') << i;
  }
  const auto& scope = ctx.当前图表口径映射[0].second;
  EXPECT_EQ(scope.对象类型, QStringLiteral("黄金分割"));
  EXPECT_EQ(scope.附加字段["黄金分割排除组"], 2);
  // G1 gives no count of its own, so it is taken from its two packages; 10 / 2 then gives the
  // period of 5.
  EXPECT_EQ(scope.附加字段["黄金分割当前图注数"], 2);
  EXPECT_EQ(scope.附加字段["黄金分割反集"], true);
  EXPECT_NEAR(*按标签查找(ctx.当前理论周期映射, VelquaAI图表标签(QStringLiteral("G1"))), 5.0, 1e-9);
  // G3 states a count of 0, which is kept rather than replaced by its one package, and the period
  // then becomes infinite.
  EXPECT_TRUE(
      std::isinf(*按标签查找(ctx.当前理论周期映射, VelquaAI图表标签(QStringLiteral("G3")))));
  const auto& bets = ctx.当前单式注数映射;
  EXPECT_EQ(*按标签查找(bets, VelquaAI图表标签(QStringLiteral("G3"))), 0);
  EXPECT_EQ(*按标签查找(bets, VelquaAI图表标签(QStringLiteral("G1"))), 2);
}

TEST_F(特殊出图, 反集一张图其周期和注数来自反集注数) {
  // The source chart hits when a 5 is among the last three digits; its complement leaves 9 choices
  // at each place, 9 x 9 x 9 = 729.
  图表口径 source;
  source.子标签 = QStringLiteral("5");
  source.位置索引列表 = {2, 3, 4};
  auto ctx = 创建(json{{"当前趋势类型", "反集"},
                       {"当前位置名称", "百十个"},
                       {"当前位置索引列表", {2, 3, 4}},
                       {"当前星级", 3},
                       {"当前反集图表条件",
                        {{"原图表标签", 5},
                         {"原图表口径", source.转字典()},
                         {"位置索引列表", {2, 3, 4, 9}},
                         {"位置数量", 3},
                         {"反集注数", 729}}}});
  ASSERT_TRUE(ctx.选择.选择.反集图表条件);
  // Position 9 lies outside a five-digit draw and is removed on parsing.
  EXPECT_EQ((*ctx.选择.选择.反集图表条件)["位置索引列表"], json({2, 3, 4}));
  const auto rows = 开奖(50);
  const auto [group, truncated] = ctx.生成图表组(rows, QStringLiteral("号码遗漏"));
  EXPECT_FALSE(truncated);
  ASSERT_EQ(标签文本(group), std::vector<QString>{QStringLiteral("反集")});
  const auto oldest = K线规则::按旧到新(rows);
  const auto& lines = *group.查找(QStringLiteral("反集"));
  for (std::size_t i = 0; i < oldest.size(); ++i) {
    // mid(2) leaves positions 2 to 4, the ones named in the source scope.
    const bool has_five =
        QString(oldest[i]->开奖号码).remove(QLatin1Char(' ')).mid(2).contains(u'5');
    EXPECT_EQ(lines[i].value == 0, !has_five) << i;
  }
  EXPECT_NEAR(ctx.当前理论周期映射.begin()->second, 1000.0 / 729.0, 1e-9);
  EXPECT_EQ(ctx.当前单式注数映射.begin()->second, 729);
  EXPECT_EQ(趋势有效注数(ctx.选择.选择, ctx.当前单式注数映射, std::nullopt), 729);
  EXPECT_EQ(ctx.当前图表口径映射.at(0).second.对象类型, QStringLiteral("反集"));
}

TEST_F(特殊出图, 出图字段进入成品缓存键) {
  const json base{{"当前位置索引列表", {0}}};
  // The key text is the dump of the normalised snapshot, so a field left out there would let
  // different charts share one cached result.
  const auto key = [](const json& d) {
    return 趋势刷新快照规范化字典(趋势刷新快照从字典(d)).dump();
  };
  json random = base;
  random["当前随机号码包映射"] = {{"A", {"1"}}};
  json golden = base;
  golden["当前黄金号码包映射"] = {{"A", {"1"}}};
  json complement = base;
  complement["当前反集图表条件"] = {{"反集注数", 9}};
  EXPECT_NE(key(base), key(random));
  EXPECT_NE(key(base), key(golden));
  EXPECT_NE(key(base), key(complement));
  EXPECT_NE(key(random), key(golden));
  json again = random;
  again["当前随机指标K线聚合期数"] = 0;  // zero takes the default
  EXPECT_EQ(key(random), key(again));
}

TEST(趋势刷新记录元类型, 结果经QVariant往返不丢字段) {
  趋势刷新结果 result;
  result.任务编号 = 42;
  result.错误提示 = QStringLiteral("x");
  result.单式注数映射[VelquaAI图表标签(3)] = 7;
  // Wrapped under one name and read back under the other, which works only if both name the same
  // type.
  const QVariant wrapped = QVariant::fromValue(result);
  ASSERT_TRUE(wrapped.canConvert<TrendRefreshResult>());
  const auto back = wrapped.value<TrendRefreshResult>();
  EXPECT_EQ(back.任务编号, 42);
  EXPECT_EQ(back.单式注数映射.at(3), 7);
  EXPECT_TRUE(QMetaType::fromType<TrendRefreshSnapshot>().isValid());
  EXPECT_TRUE(QMetaType::fromType<VelquaAIRecommendation>().isValid());
}

class 真实成绩降级 : public ::testing::Test {
 protected:
  // The archive is global, so records of one test would count in the next unless it is cleared on
  // both sides.
  void SetUp() override { 获取全局VelquaAI预测成绩档案().清理(); }
  void TearDown() override { 获取全局VelquaAI预测成绩档案().清理(); }
  // Settled one-draw results of the play key "1|万位|号码遗漏|未识别".
  static void 登记(int count, bool hit) {
    for (int i = 0; i < count; ++i) {
      auto record = VelquaAI预测成绩档案::创建预测记录({
          .彩种代码 = QStringLiteral("ffc"),
          .彩种名称 = QStringLiteral("分分彩"),
          .玩法标识 = QStringLiteral("1|万位|号码遗漏|未识别"),
          .最新期号 = QString::number(1000 + i),
          .推荐图表标签 = 3,
          .位置名称 = QStringLiteral("万位"),
          .综合评分 = 60.0,
          .风险等级 = QStringLiteral("低"),
          .理论周期 = 2.0,
          .当前遗漏 = 0.0,
          .注数 = 5,
          .命中判断口径 = QStringLiteral("遗漏"),
          .观察期数组 = {1},
      });
      // The result is filled in before registering, so the record counts as settled at once; the
      // theoretical period of 2 makes the expected rate 50%.
      record.命中结果映射 = {{QStringLiteral("1"), hit}};
      获取全局VelquaAI预测成绩档案().登记预测(record);
    }
  }
  // Star 1, 万位 and the trend name passed later have to produce the play key used in 登记, or no
  // records are found.
  static 趋势刷新计算上下文 上下文() {
    return 趋势刷新计算上下文(趋势刷新快照从字典(json{{"当前彩种代码", "ffc"},
                                                      {"当前位置名称", "万位"},
                                                      {"当前位置索引列表", {0}},
                                                      {"当前星级", 1}}),
                              std::make_shared<假开奖记录读取源>());
  }
  static VelquaAI推荐结果 推荐() {
    VelquaAI推荐结果 r;
    r.风险等级 = QStringLiteral("低");
    r.推荐理由 = QStringLiteral("规则");
    r.预测分析 = QStringLiteral("分析");
    return r;
  }
};

TEST_F(真实成绩降级, 真实单期偏弱降为观察) {
  登记(40, false);
  auto ctx = 上下文();
  const auto r = ctx.推荐()._应用真实成绩风控(推荐(), QStringLiteral("号码遗漏"));
  EXPECT_EQ(r.风险等级, QStringLiteral("中"));
  EXPECT_EQ(r.倾向, QStringLiteral("真实成绩偏弱"));
  EXPECT_EQ(r.推荐理由, QStringLiteral("规则；真实1期成绩偏弱"));
  EXPECT_TRUE(r.预测分析.contains(QStringLiteral("（0.0% / 理论 50.0%）")))
      << r.预测分析.toStdString();
}

TEST_F(真实成绩降级, 有优势只加说明而样本不足或别的玩法不变) {
  登记(40, true);
  auto ctx = 上下文();
  const auto strong = ctx.推荐()._应用真实成绩风控(推荐(), QStringLiteral("号码遗漏"));
  EXPECT_EQ(strong.风险等级, QStringLiteral("低"));
  EXPECT_TRUE(strong.倾向.isEmpty());
  EXPECT_TRUE(strong.预测分析.contains(QStringLiteral("真实预测档案暂高于理论基准")));
  // Another trend name makes another play key with no records, so the recommendation comes back
  // unchanged.
  EXPECT_EQ(ctx.推荐()._应用真实成绩风控(推荐(), QStringLiteral("频率K线")), 推荐());
  // Without clearing, the 40 hits would be counted together with the 29 misses.
  获取全局VelquaAI预测成绩档案().清理();
  登记(29, false);
  EXPECT_EQ(ctx.推荐()._应用真实成绩风控(推荐(), QStringLiteral("号码遗漏")), 推荐());
}

}  // namespace
