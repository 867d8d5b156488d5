/*
 * Pins the packet that turns omission bars into Kronos input: how many bars are kept, the metadata
 * and its key order, the future timestamps, and the raw and momentum forms for groups of bars. The
 * later tests pass forecasts to an interpreter that comes from a shared, replaceable factory. One
 * test swaps in a fake and must put the default back, because the test after it relies on the
 * built-in interpreter.
 */
#include "数据模块/彩票Kronos适配Mixin.h"

#include "数据模块/彩票K线生成器.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using json = nlohmann::ordered_json;

// The omission is 0 at every fourth index and 1 elsewhere, so 8 bars hold 2 hits, at 0 and 4.
// Open, high, low and volume keep their defaults, and the bars share one timestamp.
彩票K线列表 遗漏(int count) {
  彩票K线列表 out;
  for (int i = 0; i < count; ++i) {
    彩票K线 bar;
    bar.issue = QString::number(i);
    bar.timestamp = QStringLiteral("2024-01-01 00:00:00");
    bar.lottery_code = "cqssc";
    bar.metric_name = "号码遗漏3";
    bar.value = bar.close = i % 4 == 0 ? 0 : 1;
    out.push_back(bar);
  }
  return out;
}

TEST(Kronos适配, 窗口长度与元数据) {
  彩票Kronos适配Mixin g;
  const auto bars = 遗漏(600);
  const auto packet = g.从K线列表生成Kronos适配数据包(bars);
  // The default window keeps 400 of the 600 bars, while the metadata still reports both lengths.
  EXPECT_EQ(packet.df数据.size(), 400u);
  EXPECT_EQ(packet.元数据["历史长度"], 400);
  EXPECT_EQ(packet.元数据["原始历史长度"], 600);
  EXPECT_EQ(packet.元数据["Kronos最大上下文K线数"], 512);
  EXPECT_EQ(packet.元数据["指标名称"], "号码遗漏3");
  EXPECT_EQ(packet.字段列表, (QStringList{"open", "high", "low", "close"}));
  EXPECT_EQ(packet.df数据[0].size(), 4u);
  EXPECT_EQ(packet.x_timestamp.size(), 400);
  EXPECT_EQ(g.从K线列表生成Kronos适配数据包(bars, 1, false, 0, 300).df数据.size(), 300u);
  std::vector<std::string> keys;
  for (const auto& item : packet.元数据.items()) keys.push_back(item.key());
  // The ordered json type iterates in insertion order, so this pins the order of the keys as well
  // as their names.
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "历史长度", "原始历史长度", "预测步数", "包含成交字段", "历史上限期数",
                "Kronos默认预测步数", "Kronos默认适配K线数", "Kronos推荐历史期数",
                "Kronos最大上下文K线数", "实际适配K线数", "Kronos输入口径", "Kronos输出解释口径",
                "Kronos预测范围建议", "彩种代码", "指标名称", "起始时间戳", "结束时间戳"}));
  const auto dict = packet.转字典();
  EXPECT_EQ(dict["columns"].size(), 4u);
  EXPECT_EQ(dict["pred_len"], 1);

  const auto with_volume = g.从K线列表生成Kronos适配数据包(bars, 1, true);
  EXPECT_EQ(with_volume.字段列表.size(), 6);
  EXPECT_EQ(with_volume.df数据[5]["volume"], 1.0);

  EXPECT_EQ(Kronos适配数据包{}.pred_len, 1);
  // Without bars there is nothing to continue, so no future timestamps appear even though one step
  // is asked for, and the lottery code is left out of the metadata.
  const auto empty = g.从K线列表生成Kronos适配数据包({});
  EXPECT_TRUE(empty.df数据.empty());
  EXPECT_TRUE(empty.y_timestamp.isEmpty());
  EXPECT_FALSE(empty.元数据.contains("彩种代码"));
  EXPECT_EQ(g.从K线列表生成Kronos适配数据包({}, 1, false, 10, 10).元数据["历史长度"], 0);
  // Limits of -3 and 0 still leave one bar in the window, not none.
  EXPECT_EQ(g.从K线列表生成Kronos适配数据包(遗漏(50), 1, false, -3, 0).元数据["历史长度"], 1);
}

TEST(Kronos适配, 预测步数必须大于零) {
  彩票Kronos适配Mixin g;
  try {
    g.从K线列表生成Kronos适配数据包(遗漏(3), 0);
    FAIL();
  } catch (const K线参数错误& e) {
    EXPECT_EQ(e.消息(), "预测步数必须大于 0");
  }
  // This entry point treats 0 differently from the one above: -1 throws, but 0 becomes one step.
  EXPECT_THROW(g.生成Kronos适配数据包({}, "x", "和值", -1), K线参数错误);
  EXPECT_EQ(g.生成Kronos适配数据包({}, "x", "和值", 0).pred_len, 1);
  EXPECT_THROW(g.生成Kronos适配数据包({}, "x", "均值"), K线参数错误);
}

TEST(Kronos适配, 未来时间戳) {
  using M = 彩票Kronos适配Mixin;
  // The 5 minutes between the two given stamps carry on: 10:05 is followed by 10:10, 10:15 and
  // 10:20.
  EXPECT_EQ(M::_生成未来时间戳列表({"2024-01-01 10:00:00", "2024-01-01 10:05:00"}, 3),
            (QStringList{"2024-01-01 10:10:00", "2024-01-01 10:15:00", "2024-01-01 10:20:00"}));
  // Equal stamps give no usable step, so the result moves on by one day and keeps the slash
  // format.
  EXPECT_EQ(M::_生成未来时间戳列表({"2024/01/01 10:00:00", "2024/01/01 10:00:00"}, 1),
            QStringList{"2024/01/02 10:00:00"});
  EXPECT_EQ(M::_生成未来时间戳列表({"2024-02-28"}, 2), (QStringList{"2024-02-29", "2024-03-01"}));
  // Digit text counts on as a number padded to its old width, so 007 gives 008, while 99 may grow
  // to 100.
  EXPECT_EQ(M::_生成未来时间戳列表({"099"}, 2), (QStringList{"100", "101"}));
  EXPECT_EQ(M::_生成未来时间戳列表({"007"}, 2), (QStringList{"008", "009"}));
  EXPECT_EQ(M::_生成未来时间戳列表({"99"}, 1), QStringList{"100"});
  EXPECT_EQ(M::_生成未来时间戳列表({"A12"}, 2), (QStringList{"A12+1", "A12+2"}));
  EXPECT_TRUE(M::_生成未来时间戳列表({}, 2).isEmpty());
}

TEST(Kronos适配, 数据包组与动能数据包组) {
  彩票Kronos适配Mixin g;
  标签K线组 group;
  group.设置("大", 遗漏(600));
  group.设置("小", 遗漏(8));
  const auto raw = g.从K线组生成Kronos适配数据包组(group, 2);
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_EQ(raw[0].second.元数据["宫格标签"], "大");
  EXPECT_EQ(raw[1].second.pred_len, 2);
  EXPECT_EQ(raw[1].second.y_timestamp.size(), 2);

  const auto momentum = g.从K线组生成理论周期动能Kronos适配数据包组(group, {{"大", 10.0}});
  const auto& big = momentum[0].second;
  EXPECT_EQ(big.df数据.size(), 400u);
  EXPECT_EQ(big.元数据["K线口径"], "理论周期动能");
  EXPECT_EQ(big.元数据["原始历史长度"], 600);
  EXPECT_EQ(big.元数据["动能预计算保留K线数"], 400);
  EXPECT_EQ(big.元数据["理论周期"], 10.0);
  // With a cycle of 10 a hit climbs 10 - 1 = 9 and a miss falls by 1.
  EXPECT_EQ(big.元数据["命中线段长度"], 9.0);
  EXPECT_EQ(big.元数据["未中线段长度"], -1);
  // The kept rows continue the whole walk.
  const auto full = 彩票K线生成器().生成理论周期动能K线列表(遗漏(600), 10.0);
  // Index 200 is the first of the last 400 bars. Every four bars climb 9 and fall 3, so after 200
  // bars the walk stands at 50 * 6 = 300; a walk restarted at the window would open at 0.
  EXPECT_EQ(big.df数据[0]["open"], full[200].open);
  // No cycle for "小": the history estimate (8 bars, 2 hits: 4).
  const auto& small = momentum[1].second;
  EXPECT_EQ(small.元数据["理论周期"], 4.0);
  EXPECT_EQ(small.元数据["命中线段长度"], 3.0);

  号码K线组 digits = 彩票K线生成器().生成号码K线组({}, "x", "号码遗漏", {1, 2});
  const auto by_digit = g.从K线组生成Kronos适配数据包组(digits);
  EXPECT_EQ(by_digit[1].first, 2);
  EXPECT_EQ(by_digit[1].second.元数据["宫格标签"], "2");
}

// Stands in for the scoring side's interpreter: echoes what it was handed.
class 假解释器 : public Kronos预测解释器接口 {
 public:
  // The history size goes out through 偏中K线数 and the presence of settings through 方向, so the test
  // can tell from the result that the arguments arrived. The close is read only if the first
  // forecast holds json, since std::get would throw on the bar alternative.
  Kronos预测解释结果 解释预测K线(const 彩票K线列表& history,
                                 const std::vector<Kronos预测K线>& forecast,
                                 const std::optional<趋势K线参数配置>& settings) override {
    Kronos预测解释结果 out;
    out.预测步数 = static_cast<int>(forecast.size());
    out.偏中K线数 = static_cast<int>(history.size());
    out.方向 = settings ? QStringLiteral("有参数") : QStringLiteral("无参数");
    if (!forecast.empty() && std::holds_alternative<json>(forecast[0])) {
      out.净动能 = std::get<json>(forecast[0])["close"].get<double>();
    }
    out.指标解释.push_back({"MACD", "金叉", "偏中", "说明"});
    return out;
  }
};

TEST(Kronos适配, 预测解释交给解释器) {
  彩票Kronos适配Mixin g;
  // An empty factory means that no interpreter is installed, which the next call must report as a
  // missing component.
  设置Kronos预测解释器工厂({});
  EXPECT_THROW(g.解释Kronos预测结果(遗漏(3), {遗漏(1)[0]}), 组件缺失错误);
  设置Kronos预测解释器工厂([] { return std::make_unique<假解释器>(); });
  const auto result = g.解释Kronos预测结果(
      遗漏(3), {json{{"open", 1.0}, {"high", 2.0}, {"low", 0.5}, {"close", 1.5}}, 遗漏(1)[0]},
      获取默认趋势K线参数配置());
  EXPECT_EQ(result.预测步数, 2);
  EXPECT_EQ(result.偏中K线数, 3);
  EXPECT_EQ(result.方向, "有参数");
  EXPECT_EQ(result.净动能, 1.5);
  const auto dict = result.转字典();
  EXPECT_EQ(dict["指标解释"][0]["倾向"], "偏中");
  EXPECT_EQ(dict.size(), 13u);
  // The factory outlives this test, so without this line the fake would answer in the next one.
  设置Kronos预测解释器工厂(默认Kronos预测解释器工厂());
}

TEST(Kronos适配, 内置解释器从一开始就已安装) {
  彩票Kronos适配Mixin g;
  const auto result = g.解释Kronos预测结果(
      遗漏(3), {json{{"open", 1.0}, {"high", 2.0}, {"low", 0.5}, {"close", 1.5}}});
  EXPECT_EQ(result.预测步数, 1);
  // The fake would report the history size 3 here, so 1 shows that the built-in interpreter
  // answered.
  EXPECT_EQ(result.偏中K线数, 1);
  EXPECT_TRUE(result.简要结论.startsWith(QStringLiteral("Kronos预测1期：")));
}

TEST(Kronos适配, K线的两个Kronos字典) {
  彩票K线 bar;
  bar.issue = "7";
  bar.value = 3;
  std::vector<std::string> keys;
  // The dictionary needs a name because items() only refers to it; a temporary could be gone
  // before the loop body runs.
  const json candidate = bar.转Kronos候选字典();
  for (const auto& item : candidate.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"timestamp", "open", "high", "low", "close", "volume",
                                            "amount", "issue", "lottery_code", "metric_name",
                                            "numbers", "value"}));
  EXPECT_EQ(bar.转Kronos特征字典().size(), 4u);
  EXPECT_EQ(bar.转Kronos特征字典(true).size(), 6u);
}

}  // namespace
