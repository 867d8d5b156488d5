/*
 * Feeds forecast bars to the interpreter and checks how they are validated, normalised and read as
 * direction, strength, risk and a closing sentence. One helper builds a dictionary bar, one builds
 * history, and one turns a thrown interpretation error into its text. History supplies the average
 * body and range a forecast is measured against, and the bars the indicator readings need. Several
 * tests leave it empty to reach the fallback values.
 */
#include "数据模块/Kronos预测解释器.h"

#include <gtest/gtest.h>

namespace Kronos预测解释器测试_文件 {

using json = nlohmann::ordered_json;

json 预测(double open, double high, double low, double close) {
  return {{"open", open}, {"high", high}, {"low", low}, {"close", close}};
}

// History bars with a body of 1 and a range of 2.
彩票K线列表 历史(int count) {
  彩票K线列表 out;
  for (int i = 0; i < count; ++i) {
    彩票K线 bar;
    bar.issue = QString::number(i);
    bar.metric_name = QStringLiteral("号码遗漏");
    bar.lottery_code = QStringLiteral("ffc");
    // Even bars rise from 0 to 1 and odd bars fall back, so an even count has no net movement
    // while the average body stays 1.
    bar.open = i % 2 ? 1 : 0;
    bar.close = i % 2 ? 0 : 1;
    bar.high = 1.5;
    bar.low = -0.5;
    out.push_back(bar);
  }
  return out;
}

// An empty result means nothing was thrown, so a missing error shows up as a text mismatch. Other
// exception types pass through and fail the test.
QString 错误文本(const 彩票K线列表& history, const std::vector<Kronos预测K线>& forecast) {
  try {
    Kronos预测解释器().解释预测K线(history, forecast);
  } catch (const Kronos预测解释错误& e) {
    return e.消息();
  }
  return {};
}

TEST(Kronos预测解释器, 输入错误的三种文本) {
  EXPECT_EQ(错误文本({}, {}), "预测K线列表不能为空");
  EXPECT_EQ(错误文本({}, {json::array({1, 2})}),
            "预测K线必须是彩票K线或包含 open/high/low/close 的字典");
  EXPECT_EQ(错误文本({}, {json{{"open", 1}, {"high", 2}, {"low", 0}}}), "预测K线缺少字段：close");
  EXPECT_EQ(错误文本({}, {json{{"open", 1}, {"close", 2}}}), "预测K线缺少字段：high,low");
  // All four keys are present here, but one value is not a number, which is a different error type
  // from a missing field.
  EXPECT_THROW(Kronos预测解释器().解释预测K线(
                   {}, {json{{"open", "x"}, {"high", 1}, {"low", 0}, {"close", 1}}}),
               无效值错误);
}

TEST(Kronos预测解释器, 字典预测项的标准化) {
  const auto history = 历史(3);
  // Index 1 gives the label 预测2. The high of 0.5 is raised to the close of 3 and the low of 2
  // drops to the open of 1.
  const auto bar = Kronos预测解释器::_标准化预测K线(预测(1, 0.5, 2, 3), 1, history);
  EXPECT_EQ(bar.high, 3);  // high below the close
  EXPECT_EQ(bar.low, 1);
  EXPECT_EQ(bar.timestamp, "预测2");
  EXPECT_EQ(bar.issue, "预测2");
  EXPECT_EQ(bar.metric_name, "号码遗漏");
  EXPECT_EQ(bar.lottery_code, "ffc");
  EXPECT_EQ(bar.value, 3);
  EXPECT_EQ(bar.volume, 1.0);
  // A price of exactly 0 is a price; value 0 is kept because the key is there.
  json zero = 预测(0, 0, 0, 0);
  zero["value"] = 0;
  zero["issue"] = "2024001";
  zero["metric_name"] = "";
  const auto flat = Kronos预测解释器::_标准化预测K线(zero, 0, {});
  EXPECT_EQ(flat.open, 0);
  EXPECT_EQ(flat.close, 0);
  EXPECT_EQ(flat.value, 0);
  EXPECT_EQ(flat.timestamp, "2024001");
  EXPECT_EQ(flat.metric_name, "Kronos预测");
  // The high of 0 must count as given; treated as absent, it would become -2, the larger of open
  // and close.
  json negative = 预测(-3, 0, -4, -2);
  EXPECT_EQ(Kronos预测解释器::_标准化预测K线(negative, 0, {}).high, 0);
  彩票K线 given;
  given.close = 9;
  EXPECT_EQ(Kronos预测解释器::_标准化预测K线(given, 0, {}), given);
}

TEST(Kronos预测解释器, 方向强度与风险) {
  Kronos预测解释器 interpreter;
  const auto history = 历史(10);
  // Three bodies of 1 add up to 3. Each range is 1.4 against a history range of 2, hence the ratio
  // 0.7.
  const auto up = interpreter.解释预测K线(
      history, {预测(0, 1.2, -0.2, 1), 预测(1, 2.2, 0.8, 2), 预测(2, 3.2, 1.8, 3)});
  EXPECT_EQ(up.偏中K线数, 3);
  EXPECT_EQ(up.净动能, 3);
  EXPECT_EQ(up.历史平均实体, 1);
  EXPECT_EQ(up.方向, "偏中势");
  EXPECT_EQ(up.强度, "强");
  EXPECT_EQ(up.风险, "低");
  EXPECT_DOUBLE_EQ(up.波动倍率, 0.7);

  // Bodies of +1 and -0.9 leave only 0.1, and that cancelling makes the risk high. The single bar
  // below has the same net 0.1 without opposed bodies, and its risk is low.
  const auto cancelled = interpreter.解释预测K线(history, {预测(0, 1, 0, 1), 预测(1, 1, 0.1, 0.1)});
  EXPECT_EQ(cancelled.风险, "高");
  EXPECT_EQ(cancelled.方向, "震荡");
  const auto single = interpreter.解释预测K线(history, {预测(0, 0.1, 0, 0.1)});
  EXPECT_EQ(single.风险, "低");
  EXPECT_EQ(single.强度, "弱");

  // The net is -2 + 0.5 + 0.5 = -1 although two of three bars rise, so the direction is only a
  // leaning one.
  const auto down = interpreter.解释预测K线(
      history, {预测(0, 0, -2, -2), 预测(-2, -1.5, -2, -1.5), 预测(-1.5, -1, -1.5, -1)});
  EXPECT_EQ(down.方向, "偏挂震荡");
  EXPECT_EQ(down.风险, "中");

  // Without history the average body is the floor 0.000001, which keeps the divisor above zero and
  // makes a body of 1 count as strong.
  const auto bare = interpreter.解释预测K线({}, {预测(0, 1, 0, 1)});
  EXPECT_EQ(bare.方向, "偏中势");
  EXPECT_EQ(bare.强度, "强");
  EXPECT_EQ(bare.历史平均实体, 0.000001);
  EXPECT_EQ(bare.简要结论, "Kronos预测1期：偏中势，强度强，风险高；指标参考：指标样本不足。");
}

TEST(Kronos预测解释器, 指标解读需要足够的K线) {
  auto settings = 获取默认趋势K线参数配置();
  Kronos预测解释器 interpreter;
  const auto three =
      std::vector<Kronos预测K线>{预测(0, 1, 0, 1), 预测(1, 2, 1, 2), 预测(2, 3, 2, 3)};
  const auto short_history = interpreter.解释预测K线(历史(10), three, settings);
  for (const auto& reading : short_history.指标解释) EXPECT_NE(reading.名称, "MACD");

  const auto full = interpreter.解释预测K线(历史(60), three, settings);
  ASSERT_EQ(full.指标解释.size(), 4u);
  EXPECT_EQ(full.指标解释[0].名称, "BBI");
  EXPECT_EQ(full.指标解释[0].状态, "站上综合线");
  EXPECT_EQ(full.指标解释[1].名称, "BOLL");
  EXPECT_EQ(full.指标解释[2].名称, "MACD");
  EXPECT_EQ(full.指标解释[2].状态, "红柱增强");
  EXPECT_EQ(full.指标解释[3].名称, "ADX");
  // The sentence names the first three readings only; ADX stays in the list and in the dictionary.
  EXPECT_TRUE(full.简要结论.endsWith("；指标参考：BBI站上综合线、BOLL" + full.指标解释[1].状态 +
                                     "、MACD红柱增强。"));
  const auto dict = full.转字典();
  EXPECT_EQ(dict["指标解释"].size(), 4u);
}

}  // namespace Kronos预测解释器测试_文件
