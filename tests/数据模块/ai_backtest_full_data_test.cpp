/*
 * Checks a back-test of a whole chart group driven by one request object. The hit rule and the
 * target formatter are first tried on small values, then reused to assemble the same back-test by
 * hand from a scorer and a tester, whose result must equal that of the request-driven run. The
 * same request also goes through the pipe encoding and back, where a bar of the wrong type must be
 * refused.
 */
#include "数据模块/ai_backtest_full_data.h"

#include "数据模块/ai_backtest_process_codec.h"
#include "评分K线工具.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

// The charts are labelled 0, 1, 2 and one text label, while the maps cover only some of them:
// chart 2 has no theoretical period, and charts 1 and 2 have no bet count. Lookups therefore meet
// absent keys as well as integer and text ones.
AIBacktestProcessRequest 完整请求() {
  AIBacktestProcessRequest r;
  static const char* units[] = {"1000000000", "0100000000", "0010000001"};
  // Each unit is ten characters repeated 400 times. The first two hold a single 1 at different
  // places, the third holds two, so the charts do not share one pattern.
  for (int i = 0; i < 3; ++i) r.kline_group.设置(i, 按命中模式(重复模式(units[i], 400)));
  r.kline_group.设置(QStringLiteral("大"), 按命中模式(重复模式("01", 400), "大小遗漏"));
  r.theoretical_period_map = {{0, 10.0}, {1, QStringLiteral("无穷")}, {QStringLiteral("大"), 2.0}};
  r.single_bet_count_map = {{0, 2}, {QStringLiteral("大"), 1}};
  r.target_name_map = {{QStringLiteral("大"), QStringLiteral("大号")}};
  r.position_name = QStringLiteral("万位");
  r.candidate_count = 3;
  r.history_fusion_mode = QStringLiteral("稳定");
  r.lottery_code = QStringLiteral("trx_ffc");
  r.frequency_seconds = 60;
  r.weight_version = QStringLiteral("V2.1");
  r.kline_param_config = 获取默认趋势K线参数配置();
  r.weight_map = VelquaAI规则评分器::内置启用权重();
  r.weight_map[0].second = 10;
  return r;
}

TEST(完整数据回测, 默认命中规则与目标格式) {
  struct 例 {
    const char* metric;
    double value;
    double close;
    bool hit;
  };
  // The two metrics read the bar in opposite ways: for the first a non-zero value or close is a
  // hit, for the second a zero in either of them is.
  for (const 例& e :
       {例{"号码频率", 1, 0, true}, 例{"号码频率", 0, 2, true}, 例{"号码频率", 0, 0, false},
        例{"号码遗漏", 0, 3, true}, 例{"号码遗漏", 2, 0, true}, 例{"号码遗漏", 1, 1, false}}) {
    彩票K线 bar;
    bar.metric_name = QString::fromUtf8(e.metric);
    bar.value = e.value;
    bar.close = e.close;
    EXPECT_EQ(ai_backtest_full_data::_default_trend_hit(bar), e.hit) << e.metric << e.value;
  }
  const auto format = ai_backtest_full_data::_build_target_formatter(
      {{QStringLiteral("大"), QStringLiteral("大号")},
       {QStringLiteral("3"), QStringLiteral("三")}});
  EXPECT_EQ(format(QStringLiteral("大")), QStringLiteral("大号"));
  EXPECT_EQ(format(3), QStringLiteral("三"));  // by the label's text
  // An integer without a name falls back by its size: 4 gets the prefix, 12 is written bare.
  EXPECT_EQ(format(4), QStringLiteral("胆码4"));
  EXPECT_EQ(format(12), QStringLiteral("12"));
  EXPECT_EQ(format(QStringLiteral("小")), QStringLiteral("小"));
}

TEST(完整数据回测, 按请求的权重口径和名称回测整组) {
  const AIBacktestProcessRequest request = 完整请求();
  const VelquaAI历史回测结果 r = ai_backtest_full_data::_run_ai_history_backtest(request);
  ASSERT_EQ(r.状态, QStringLiteral("已完成")) << r.结论.toStdString();
  EXPECT_EQ(r.权重版本, QStringLiteral("V2.1"));
  EXPECT_EQ(r.历史融合模式, QStringLiteral("稳定"));
  EXPECT_EQ(r.融合候选数量, 3);

  // The same back-test by hand.
  auto scorer = std::make_shared<VelquaAI规则评分器>(
      ai_backtest_full_data::_default_trend_hit,
      std::make_shared<const 趋势K线参数配置>(*request.kline_param_config));
  // The tester shares this scorer, so weights and context must be in place before the back-test
  // runs.
  scorer->当前启用权重 = request.weight_map;
  scorer->configure_scoring_context(QStringLiteral("trx_ffc"), {}, 60);
  VelquaAI历史回测器 tester(scorer);
  tester.权重版本 = QStringLiteral("V2.1");
  VelquaAI回测参数 args;
  args.理论周期映射 = request.theoretical_period_map;
  args.单式注数映射 = request.single_bet_count_map;
  args.位置名称 = QStringLiteral("万位");
  args.走势名称 = QStringLiteral("频率K线");
  args.格式化推荐目标 = ai_backtest_full_data::_build_target_formatter(request.target_name_map);
  args.候选数量 = 3;
  args.历史融合模式 = QStringLiteral("稳定");
  args.开奖频率秒 = 60;
  EXPECT_EQ(r, tester.回测当前图组(request.kline_group, args));
  ASSERT_TRUE(r.当前规则推荐结果);
  EXPECT_EQ(r.当前规则推荐结果->位置名称, QStringLiteral("万位"));

  // Empty names take the defaults.
  AIBacktestProcessRequest bare = request;
  bare.position_name.clear();
  bare.history_fusion_mode.clear();
  bare.weight_version.clear();
  const auto defaults = ai_backtest_full_data::_run_ai_history_backtest(bare);
  EXPECT_EQ(defaults.权重版本, QStringLiteral("V2.0"));
  EXPECT_EQ(defaults.历史融合模式, QStringLiteral("均衡"));
  ASSERT_TRUE(defaults.当前规则推荐结果);
  EXPECT_EQ(defaults.当前规则推荐结果->位置名称, QStringLiteral("--"));
}

TEST(完整数据回测, 请求经管道往返不变) {
  const AIBacktestProcessRequest request = 完整请求();
  const json encoded = 回测传输::编码(request);
  const AIBacktestProcessRequest back = 回测传输::解码完整请求(encoded);
  EXPECT_EQ(回测传输::编码(back), encoded);
  EXPECT_EQ(back.kline_group.键列表(), request.kline_group.键列表());
  EXPECT_EQ(*back.kline_group.查找(QStringLiteral("大")),
            *request.kline_group.查找(QStringLiteral("大")));
  // std::get throws if the text period came back as a number.
  EXPECT_EQ(std::get<QString>(back.theoretical_period_map.at(1)), QStringLiteral("无穷"));
  EXPECT_EQ(back.kline_param_config, request.kline_param_config);
  EXPECT_EQ(back.candidate_count, 3);
  json broken = encoded;
  // Still valid JSON, but a text where the bar needs a number: the decoder must throw instead of
  // converting it.
  broken["kline_group"][0]["klines"][0]["close"] = "x";
  EXPECT_THROW(回测传输::解码完整请求(broken), 回测传输格式错误);
}

}  // namespace
