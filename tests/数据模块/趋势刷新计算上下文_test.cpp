#include "数据模块/趋势刷新计算上下文.h"

#include "开奖行工具.h"
#include "开奖记录读取源假件.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using json = nlohmann::ordered_json;

彩票K线 K线(double value, const char* metric = "号码遗漏") {
  彩票K线 bar;
  bar.metric_name = QString::fromUtf8(metric);
  bar.value = bar.close = value;
  return bar;
}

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
  std::map<VelquaAI图表标签, double> by_number{{VelquaAI图表标签(3), 1.5}};
  std::map<VelquaAI图表标签, double> by_text{{VelquaAI图表标签(QStringLiteral("3")), 2.5}};
  ASSERT_NE(按标签查找(by_number, VelquaAI图表标签(QStringLiteral("3"))), nullptr);
  EXPECT_EQ(*按标签查找(by_number, VelquaAI图表标签(QStringLiteral("3"))), 1.5);
  EXPECT_EQ(*按标签查找(by_text, VelquaAI图表标签(3)), 2.5);
  EXPECT_EQ(按标签查找(by_text, std::nullopt), nullptr);
  EXPECT_EQ(按标签查找(by_text, VelquaAI图表标签(4)), nullptr);
}

TEST(趋势K线命中, 频率与遗漏序列) {
  EXPECT_FALSE(趋势刷新计算上下文::_判断趋势K线命中(K线(0, "号码频率")));
  EXPECT_TRUE(趋势刷新计算上下文::_判断趋势K线命中(K线(1, "号码频率")));
  EXPECT_TRUE(趋势刷新计算上下文::_判断趋势K线命中(K线(0)));
  EXPECT_TRUE(趋势刷新计算上下文::_判断趋势K线命中(K线(0, "反集遗漏")));
  EXPECT_FALSE(趋势刷新计算上下文::_判断趋势K线命中(K线(2)));
}

TEST(趋势K线命中, 当前与最大遗漏) {
  // miss, miss, hit, miss, miss, miss (oldest first)
  const 彩票K线列表 lines{K线(1), K线(2), K线(0), K线(1), K线(2), K线(3)};
  EXPECT_EQ(趋势刷新计算上下文::_计算当前遗漏期数(lines), 3);
  EXPECT_EQ(趋势刷新计算上下文::_计算历史最大遗漏期数(lines), 3);
  EXPECT_EQ(趋势刷新计算上下文::_计算当前遗漏期数({}), 0);
  EXPECT_EQ(趋势刷新计算上下文::_计算历史最大遗漏期数({}), 0);
}

TEST_F(上下文, 推荐目标显示名) {
  auto ctx = 创建(json::object());
  EXPECT_EQ(ctx._格式化推荐目标(7), QStringLiteral("胆码7"));
  EXPECT_EQ(ctx._格式化推荐目标(QStringLiteral("12")), QStringLiteral("12"));
  图表口径 scope;
  scope.显示标签 = QStringLiteral(" 第3期 ");
  scope.显示对象类型 = QStringLiteral("计划");
  EXPECT_EQ(ctx._格式化推荐目标(1, &scope), QStringLiteral("计划:第3期"));
  scope.显示对象类型 = QStringLiteral("  ");
  EXPECT_EQ(ctx._格式化推荐目标(1, &scope), QStringLiteral("第3期"));
  scope.显示标签 = QStringLiteral("   ");
  EXPECT_EQ(ctx._格式化推荐目标(1, &scope), QStringLiteral("胆码1"));
}

TEST_F(上下文, 单式注数按理论周期四舍六入且至少为一) {
  auto ctx = 创建(json{{"当前位置索引列表", {0, 1, 2}}});
  VelquaAIK线组 group;
  for (int label = 0; label < 5; ++label) group.设置(label, {K线(0)});
  ctx.当前理论周期映射 = {
      {0, 16.0}, {1, 0.0}, {2, std::numeric_limits<double>::infinity()}, {3, 5000.0}};
  图表口径 package;
  package.条件包注数 = 0;
  ctx.当前图表口径映射.emplace_back(4, package);
  ctx.当前理论周期映射[4] = 10.0;
  const auto bets = ctx._生成单式注数映射(group, 开奖(3));
  EXPECT_EQ(bets.at(0), 62);  // 1000 / 16 = 62.5, half to even
  EXPECT_EQ(bets.at(1), 0);
  EXPECT_EQ(bets.at(2), 0);
  EXPECT_EQ(bets.at(3), 1);
  EXPECT_EQ(bets.at(4), 0);
}

TEST_F(上下文, 有效注数的后备规则) {
  auto ctx = 创建(json{{"当前号码集合映射", {{"A", {1, 2, 2, 3}}}}});
  EXPECT_EQ(ctx._当前有效注数(VelquaAI图表标签(QStringLiteral("A"))), 3);
  ctx.当前单式注数映射[VelquaAI图表标签(QStringLiteral("7"))] = -4;
  EXPECT_EQ(ctx._当前有效注数(VelquaAI图表标签(7)), 0);
  auto packages = 创建(json{{"当前号码包列表", {"123", "123", "456"}}});
  EXPECT_EQ(packages._当前有效注数(std::nullopt), 2);
  auto filter = 创建(json{{"当前号码筛选", {1, 1, 5}}});
  EXPECT_EQ(filter._当前有效注数(std::nullopt), 2);
  EXPECT_EQ(创建(json::object())._当前有效注数(std::nullopt), 0);
}

TEST_F(上下文, 一星同屏五个位置只出第一位的十张图并截断) {
  json positions = json::array();
  const char* names[] = {"万位", "千位", "百位", "十位", "个位"};
  for (int i = 0; i < 5; ++i) positions.push_back(json::array({names[i], {i}}));
  auto ctx = 创建(json{{"当前星级", 1}, {"当前同屏位置列表", positions}});
  const auto [group, truncated] = ctx._生成当前K线组(开奖(40), QStringLiteral("号码遗漏"));
  EXPECT_TRUE(truncated);
  ASSERT_EQ(group.size(), 10U);
  EXPECT_EQ(标签文本(group).front(), QStringLiteral("万位-0"));
  EXPECT_EQ(标签文本(group).back(), QStringLiteral("万位-9"));
  ASSERT_EQ(ctx.当前图表口径映射.size(), 10U);
  EXPECT_EQ(ctx.当前图表口径映射[3].second.子标签, QStringLiteral("3"));
  EXPECT_EQ(ctx.当前图表口径映射[3].second.位置索引列表, std::vector<int>{0});
}

TEST_F(上下文, 多底同名与无名图表标签) {
  auto ctx = 创建(json{{"当前趋势类型", "多底出图"},
                       {"当前位置索引列表", {0, 1}},
                       {"当前多底号码包映射", {{"", {"12"}}, {"A", {"34"}}}}});
  // Ordered JSON keeps the given order; a second "A" needs the typed form.
  ctx.选择.多底号码包映射->emplace_back(QStringLiteral("A"), QStringList{QStringLiteral("56")});
  const auto [group, truncated] = ctx._生成当前K线组(开奖(30), QStringLiteral("号码遗漏"));
  EXPECT_FALSE(truncated);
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
  const auto [group, truncated] = ctx._生成当前K线组(开奖(30), QStringLiteral("号码遗漏"));
  EXPECT_EQ(标签文本(group),
            (std::vector<QString>{QStringLiteral("万位-13胆码"), QStringLiteral("百位-对码")}));
  EXPECT_EQ(ctx.选择.号码集合对象类型, QStringLiteral("按位置胆码"));
  ASSERT_TRUE(ctx.选择.号码集合映射);
  EXPECT_EQ(ctx.选择.号码集合映射->size(), 2U);
  const auto& scope = ctx.当前图表口径映射[1].second;
  EXPECT_EQ(scope.对象类型, QStringLiteral("跨度对码胆码"));
  EXPECT_EQ(scope.跨度, 4);
  EXPECT_EQ(ctx.当前图表口径映射[0].second.跨度, -1);
  const auto periods = ctx._生成理论周期映射(group, 开奖(30));
  EXPECT_NEAR(*按标签查找(periods, VelquaAI图表标签(QStringLiteral("万位-13胆码"))), 5.0, 1e-9);
}

TEST_F(上下文, N胆配N按最后一个连字符之后的标签查找) {
  auto ctx = 创建(json{{"当前N胆配N映射", {{"胆2配3", {{"胆码", {2}}, {"配码", {3}}}}}}});
  const auto [dan, pei] = ctx._获取N胆配N条件(QStringLiteral("万位-胆2配3"));
  EXPECT_EQ(dan, std::vector<int>{2});
  EXPECT_EQ(pei, std::vector<int>{3});
  EXPECT_TRUE(ctx._获取N胆配N条件(QStringLiteral("万位-无")).first.empty());
}

TEST_F(上下文, 条件包一张图且周期为空间除以注数) {
  auto ctx = 创建(json{{"当前趋势类型", "N胆拖N"},
                       {"当前位置索引列表", {0, 1, 2}},
                       {"当前条件包图表条件", {{"标签", "胆拖"}, {"注数", 120}, {"位置数量", 3}}}});
  const auto rows = 开奖(30);
  const auto [group, truncated] = ctx._生成当前K线组(rows, QStringLiteral("号码遗漏"));
  ASSERT_EQ(group.size(), 1U);
  EXPECT_FALSE(truncated);
  ctx.当前理论周期映射 = ctx._生成理论周期映射(group, rows);
  EXPECT_NEAR(ctx.当前理论周期映射.begin()->second, 1000.0 / 120.0, 1e-9);
  EXPECT_EQ(ctx._生成单式注数映射(group, rows).begin()->second, 120);
  EXPECT_EQ(ctx.当前图表口径映射[0].second.对象类型, QStringLiteral("条件包"));
}

TEST_F(上下文, 十二个号码集合只留前十张图及其口径) {
  json sets = json::object();
  for (int i = 0; i < 12; ++i)
    sets[QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')).toStdString()] = {i % 10};
  auto ctx = 创建(json{{"当前号码集合映射", sets}});
  const auto [group, truncated] = ctx._生成当前K线组(开奖(30), QStringLiteral("号码遗漏"));
  EXPECT_TRUE(truncated);
  EXPECT_EQ(group.size(), 10U);
  EXPECT_EQ(ctx.当前图表口径映射.size(), 10U);
  EXPECT_EQ(图表标签文本(ctx.当前图表口径映射.back().first), QStringLiteral("S09"));
  EXPECT_EQ(ctx.当前图表口径映射.back().second.对象类型, QStringLiteral("号码组"));
}

}  // namespace

namespace {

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

TEST(推荐降级, 单期回测以一百个样本和容忍值为界) {
  const auto applied = 趋势刷新计算上下文::_应用单期回测风控(带一期回测(100, -0.2, 0.1, "低"));
  EXPECT_EQ(applied.风险等级, QStringLiteral("中"));
  EXPECT_EQ(applied.倾向, QStringLiteral("单期回测偏弱"));
  EXPECT_TRUE(applied.推荐理由.endsWith(QStringLiteral("；1期回测偏弱")));
  EXPECT_TRUE(applied.预测分析.contains(QStringLiteral("（12.3% / 20.0%）")));
  EXPECT_EQ(趋势刷新计算上下文::_应用单期回测风控(带一期回测(100, -0.2, 0.1, "高")).风险等级,
            QStringLiteral("高"));
  EXPECT_TRUE(
      趋势刷新计算上下文::_应用单期回测风控(带一期回测(99, -0.2, 0.1, "低")).倾向.isEmpty());
  EXPECT_TRUE(
      趋势刷新计算上下文::_应用单期回测风控(带一期回测(100, -0.1, 0.1, "低")).倾向.isEmpty());
  auto unfinished = 带一期回测(100, -0.2, 0.1, "低");
  unfinished.历史回测结果->状态 = QStringLiteral("样本不足");
  EXPECT_TRUE(趋势刷新计算上下文::_应用单期回测风控(unfinished).倾向.isEmpty());
}

TEST(推荐降级, 候选近期状态) {
  VelquaAI推荐结果 r;
  r.风险等级 = QStringLiteral("低");
  r.关键数据.设置(QStringLiteral("近期状态"), QStringLiteral("持续偏弱"));
  r.关键数据.设置(QStringLiteral("理论周期观察期数"), 4LL);
  r.关键数据.设置(QStringLiteral("近期理论周期超额"), -0.034);
  const auto weak = 趋势刷新计算上下文::_应用候选近期风控(r);
  EXPECT_EQ(weak.风险等级, QStringLiteral("高"));
  EXPECT_EQ(weak.倾向, QStringLiteral("持续偏弱"));
  EXPECT_TRUE(weak.预测分析.contains(QStringLiteral("（理论周期4期超额-3.4%）")));

  r.关键数据.设置(QStringLiteral("近期状态"), QStringLiteral("近期转弱"));
  r.关键数据.设置(QStringLiteral("理论周期观察期数"), 0LL);
  r.关键数据.设置(QStringLiteral("近期理论周期超额"), 0.0);
  const auto turning = 趋势刷新计算上下文::_应用候选近期风控(r);
  EXPECT_EQ(turning.风险等级, QStringLiteral("中"));
  EXPECT_TRUE(turning.预测分析.contains(QStringLiteral("（历史主口径超额+0.0%）")));

  r.关键数据.设置(QStringLiteral("近期状态"), QStringLiteral("--"));
  EXPECT_EQ(趋势刷新计算上下文::_应用候选近期风控(r), r);
}

}  // namespace
