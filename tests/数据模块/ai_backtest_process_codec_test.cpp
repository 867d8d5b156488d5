/*
 * Sends back-test requests and results through the JSON wire format and requires them to come back
 * equal. The round trips go through dumped text and a fresh parse, so number formatting, key order
 * and values JSON cannot express are tested along with the field mapping. The remaining tests feed
 * damaged input to both layers: the decoder, which checks fields and their types, and the frame
 * reader, which collects bytes until a length-prefixed message is complete. Both report bad input
 * with the same exception type.
 */
#include "数据模块/ai_backtest_process_codec.h"

#include "数据模块/ai_backtest_snapshot_worker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using json = nlohmann::ordered_json;

// Every kind of selection field set, so a field the wire forgets shows.
趋势刷新快照 满快照() {
  // The dictionary fills the selection part; the weights, chart parameters and chart mappings are
  // assigned to members afterwards. Some keys are out of sorted order on purpose (底B before 底A, z
  // before a), so a step that sorts them changes the snapshot and fails the comparison.
  趋势刷新快照 s = 趋势刷新快照从字典(json{
      {"期数", 1500},
      {"计算指标名称", "号码频率"},
      {"显示指标名称", "频率"},
      {"_最大同屏图数", 6},
      {"当前彩种代码", "bnb_5fc"},
      {"当前位置名称", "万千"},
      {"当前位置索引列表", {0, 1}},
      {"当前星级", 2},
      {"当前趋势类型", "胆码"},
      {"操作区已选择", true},
      {"当前号码筛选", {1, 3}},
      {"当前号码包列表", {"12", "34"}},
      {"当前号码包对象类型", "包"},
      {"当前多底号码包映射", {{"底B", {"01"}}, {"底A", {"23", "45"}}}},
      {"当前条件包图表条件", {{"和值", {1, 2}}}},
      {"当前号码集合映射", {{"z", {9}}, {"a", {1, 2}}}},
      {"当前N胆配N映射", {{"1-2", {{"胆码", {1}}, {"配码", {2, 3}}}}}},
      {"当前按位置号码集合列表",
       {{{"位置名称", "万位"},
         {"位置索引列表", {0}},
         {"胆码列表", {4, 2}},
         {"标签", "万4"},
         {"当期号码", "4"},
         {"跨度", 3},
         {"显示标签", "万"},
         {"显示对象类型", "胆"}}}},
      {"当前号码集合对象类型", "集合"},
      {"当前号码集合匹配模式", "全含"},
      {"当前分类名称", "大小"},
      {"当前分类列表", {"大", "小"}},
      {"当前同屏位置列表", json::array({json::array({"万位", {0}}), json::array({"千位", {1}})})},
      {"当前退期期数", 4},
      {"实时开奖刷新", true},
      {"任务编号", 77},
      {"VelquaAI完整回测", true},
      {"VelquaAI后台来源", "队列"},
      {"VelquaAI后台任务类型", "重算"},
      {"禁用VelquaAI回测独立进程", true}});
  VelquaAI权重设置签名 weights;
  weights.权重策略 = QStringLiteral("自定义权重");
  weights.自定义权重 = {{QStringLiteral("样本充分度"), 12.5}, {QStringLiteral("数据质量"), 0.1}};
  weights.历史融合启用 = false;
  weights.历史融合模式 = QStringLiteral("稳健");
  s.权重设置签名 = weights;
  s.K线参数配置 =
      std::make_shared<const 趋势K线参数配置>(从字典恢复趋势K线参数配置(json{{"副图指标", "KDJ"}}));
  s.诊断最新期号 = QStringLiteral("20250101999");
  // The random and golden-section mappings, labels out of sorted order.
  随机同屏选择& r = s.随机;
  // Sorting as text would give R1, R10, R2 and sorting by number R1, R2, R10, so neither can
  // reproduce this order by chance. R1 has an empty list, which must survive as a key without
  // entries.
  r.号码包映射 = {{QStringLiteral("R2"), {QStringLiteral("12"), QStringLiteral("34")}},
                  {QStringLiteral("R10"), {QStringLiteral("56")}},
                  {QStringLiteral("R1"), {}}};
  r.位置映射 = {{QStringLiteral("R2"), 同屏位置项{QStringLiteral("十个"), {3, 4}}},
                {QStringLiteral("R1"), 同屏位置项{QStringLiteral("万"), {0}}}};
  r.对象类型 = QStringLiteral("V字图");
  r.V字评分映射 = {{QStringLiteral("R2"), 87.4}, {QStringLiteral("R1"), 0.1}};
  r.图形匹配率映射 = {{QStringLiteral("R10"), 92.5}};
  r.图形实际映射 = {{QStringLiteral("R1"), QStringLiteral("上升")}};
  r.图形模式 = QStringLiteral("W底");
  r.指标条件摘要映射 = {{QStringLiteral("R2"), QStringLiteral("MACD金叉")}};
  // A text and a number share this list, so the wire must keep the type of each element.
  r.指标条件ID列表 = json::array({"macd_cross", 7});
  r.指标条件列表 = json::array({json{{"id", "macd_cross"}, {"参数", {12, 26}}}});
  r.指标强度评分映射 = {{QStringLiteral("R10"), 61.25}};
  r.指标趋势标签映射 = {{QStringLiteral("R1"), QStringLiteral("走强")}};
  r.指标连续满足期数 = 3;
  r.指标K线聚合期数 = 2;
  黄金分割选择& g = s.黄金;
  g.号码包映射 = {{QStringLiteral("G2"), {QStringLiteral("3")}},
                  {QStringLiteral("G1"), {QStringLiteral("1"), QStringLiteral("2")}}};
  g.条件映射 = {{QStringLiteral("G2"), json{{"是否规则式命中", true}, {"排除组序号", 2}}},
                {QStringLiteral("G1"), json{{"当前图注数", 0}}}};
  g.总空间注数 = 10;
  g.数据源名称 = QStringLiteral("直选大底");
  return s;
}

TEST(回测传输, 快照请求经过管道后完全相同) {
  AIBacktestSnapshotProcessRequest request;
  request.trend_snapshot = 满快照();
  request.开奖数据签名 =
      开奖窗口签名{1500, QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("ab")};
  request.complete_backtest = true;
  request.scoring_window_periods = 3000;
  request.max_backtest_points = 120;
  // Dumping and parsing again leaves only what the text carries; handing the JSON tree straight to
  // the decoder would hide losses in the text form.
  const json wire = json::parse(回测传输::编码(request).dump());
  const auto back = 回测传输::解码快照请求(wire);
  const 趋势刷新快照& a = request.trend_snapshot;
  const 趋势刷新快照& b = back.trend_snapshot;
  EXPECT_EQ(趋势刷新快照规范化字典(b), 趋势刷新快照规范化字典(a));
  EXPECT_EQ(b.权重设置签名, a.权重设置签名);
  // The configuration is held by pointer, so it must be non-null before the next line compares the
  // contents through their dictionaries.
  ASSERT_TRUE(b.K线参数配置);
  EXPECT_EQ(b.K线参数配置->转字典(), a.K线参数配置->转字典());
  EXPECT_EQ(b.诊断最新期号, a.诊断最新期号);
  EXPECT_EQ(b.选择.多底号码包映射, a.选择.多底号码包映射);  // the selection's own order
  EXPECT_EQ(b.选择.号码集合映射, a.选择.号码集合映射);
  EXPECT_EQ(b.选择.N胆配N映射, a.选择.N胆配N映射);
  // The chart mappings arrive whole and in chart order.
  EXPECT_EQ(b.随机.号码包映射, a.随机.号码包映射);
  EXPECT_EQ(b.随机.位置映射, a.随机.位置映射);
  EXPECT_EQ(b.随机.对象类型, a.随机.对象类型);
  EXPECT_EQ(b.随机.V字评分映射, a.随机.V字评分映射);
  EXPECT_EQ(b.随机.图形匹配率映射, a.随机.图形匹配率映射);
  EXPECT_EQ(b.随机.图形实际映射, a.随机.图形实际映射);
  EXPECT_EQ(b.随机.图形模式, a.随机.图形模式);
  EXPECT_EQ(b.随机.指标条件摘要映射, a.随机.指标条件摘要映射);
  EXPECT_EQ(b.随机.指标条件ID列表, a.随机.指标条件ID列表);
  EXPECT_EQ(b.随机.指标条件列表, a.随机.指标条件列表);
  EXPECT_EQ(b.随机.指标强度评分映射, a.随机.指标强度评分映射);
  EXPECT_EQ(b.随机.指标趋势标签映射, a.随机.指标趋势标签映射);
  EXPECT_EQ(b.随机.指标连续满足期数, 3);
  EXPECT_EQ(b.随机.指标K线聚合期数, 2);
  EXPECT_EQ(b.黄金.号码包映射, a.黄金.号码包映射);
  EXPECT_EQ(b.黄金.条件映射, a.黄金.条件映射);
  EXPECT_EQ(b.黄金.总空间注数, 10);
  EXPECT_EQ(b.黄金.数据源名称, a.黄金.数据源名称);
  EXPECT_EQ(b.实时开奖刷新, true);
  EXPECT_EQ(b.任务编号, 77);
  EXPECT_EQ(b.后台任务类型, a.后台任务类型);
  EXPECT_EQ(back.开奖数据签名, request.开奖数据签名);
  EXPECT_TRUE(back.complete_backtest);
  EXPECT_EQ(back.scoring_window_periods, 3000);
  EXPECT_EQ(back.max_backtest_points, 120);
}

TEST(回测传输, 回测结果连同规则推荐与无穷值往返) {
  // Results nest: this one sits inside the rule recommendation, which in turn sits inside the
  // outer result, so encoder and decoder have to follow both kinds of object into each other.
  VelquaAI历史回测结果 inner;
  inner.状态 = QStringLiteral("已完成");
  VelquaAI推荐结果 rule;
  rule.图表标签 = QStringLiteral("大");
  // Null, integer 3, real 3.0 and text 3 sit side by side; the last three differ only in type,
  // which the wire has to preserve.
  rule.关键数据.设置(QStringLiteral("空"), std::monostate{});
  rule.关键数据.设置(QStringLiteral("整"), 3LL);
  rule.关键数据.设置(QStringLiteral("实"), 3.0);
  rule.关键数据.设置(QStringLiteral("文"), QStringLiteral("3"));
  rule.评分项列表.push_back({QStringLiteral("数据质量"),
                             5,
                             0.1,
                             0.3,
                             QStringLiteral("正常"),
                             {},
                             {},
                             {QStringLiteral("证据")}});
  // JSON has no infinity, and the library dumps a non-finite number as null, so the encoder needs
  // its own form for this last value.
  rule.排名列表.push_back({7, QStringLiteral("胆码7"), 61.5, QStringLiteral("低"), 4, INFINITY});
  rule.历史回测结果 = inner;
  VelquaAI历史回测结果 result;
  result.状态 = QStringLiteral("已完成");
  result.候选成绩列表.push_back({});
  result.候选成绩列表[0].图表标签 = 7;
  result.候选成绩列表[0].理论周期 = INFINITY;
  result.候选成绩列表[0].周期统计列表.push_back({});
  result.最终推荐标签 = 7;
  result.当前规则推荐结果 = std::make_shared<const VelquaAI推荐结果>(rule);
  const auto back = 回测传输::解码历史回测结果(json::parse(回测传输::编码(result).dump()));
  EXPECT_EQ(back, result);
  EXPECT_TRUE(std::isinf(back.候选成绩列表[0].理论周期));
  // Never set above, so it must come back as absent, not as some default label.
  EXPECT_FALSE(back.当前规则第一标签.has_value());
  ASSERT_TRUE(back.当前规则推荐结果);
  EXPECT_EQ(*back.当前规则推荐结果, rule);
  const auto& figure = *back.当前规则推荐结果->关键数据.查找(QStringLiteral("实"));
  EXPECT_TRUE(std::holds_alternative<double>(figure));
}

TEST(回测传输, 不合格式的消息被拒绝) {
  // A default result encodes to a valid message; each case below then spoils one field of a fresh
  // copy, so the exception can only come from that field.
  json good = 回测传输::编码(VelquaAI历史回测结果{});
  struct 情形 {
    const char* key;
    json value;
  };
  // Near misses are refused without conversion: the text 4 for a count, 1 for a boolean, an object
  // for a list, and 1.5 for a label.
  for (const 情形& c : {情形{"状态", 3}, 情形{"回测点数", "4"}, 情形{"历史排序已启用", 1},
                        情形{"候选成绩列表", json::object()}, 情形{"最终推荐标签", 1.5}}) {
    SCOPED_TRACE(c.key);
    json bad = good;
    bad[c.key] = c.value;
    EXPECT_THROW(回测传输::解码历史回测结果(bad), 回测传输格式错误);
  }
  // An absent key is an error too; the decoder does not fill in a default.
  json missing = good;
  missing.erase("截止期");
  EXPECT_THROW(回测传输::解码历史回测结果(missing), 回测传输格式错误);

  // With a limit of 64 bytes, the frame arrives short of its last byte: the reader returns nothing
  // and keeps the bytes, and the final byte completes the message.
  回测传输::帧读取器 reader(64);
  const QByteArray frame = 回测传输::封帧(json{{"a", 1}});
  reader.追加(frame.constData(), frame.size() - 1);
  EXPECT_FALSE(reader.下一帧());
  EXPECT_TRUE(reader.有残留());
  reader.追加(frame.constData() + frame.size() - 1, 1);
  EXPECT_EQ(reader.下一帧(), (json{{"a", 1}}));
  // The sending side enforces the limit as well: 100 characters of text cannot fit into 64 bytes.
  EXPECT_THROW(回测传输::封帧(json{{"a", std::string(100, 'x')}}, 64), 回测传输格式错误);
  // A header announcing 65 bytes fails before any body arrives, [1] is valid JSON but not an
  // object, and {x is not JSON. The explicit lengths are needed because the data contains zero
  // bytes, where a plain C string would end.
  for (const QByteArray& bytes :
       {QByteArray("\x00\x00\x00\x41", 4), QByteArray("\x00\x00\x00\x03[1]", 7),
        QByteArray("\x00\x00\x00\x02{x", 6)}) {
    回测传输::帧读取器 broken(64);
    broken.追加(bytes.constData(), bytes.size());
    EXPECT_THROW(broken.下一帧(), 回测传输格式错误);
  }
}

TEST(回测传输, 嵌套过深的帧被拒绝) {
  // Writes the four-byte length by hand, highest byte first, so 300 becomes 00 00 01 2C. The body
  // stays raw text and no deeply nested JSON value has to be built for it.
  const auto frame_of = [](const QByteArray& body) {
    QByteArray frame;
    const auto n = static_cast<quint32>(body.size());
    for (int shift : {24, 16, 8, 0}) frame.append(static_cast<char>((n >> shift) & 0xFF));
    return frame + body;
  };
  const auto nested = [](int levels) {
    return QByteArray("{\"payload\":{\"result\":{\"状态\":") + QByteArray(levels, '[') +
           QByteArray(levels, ']') + QByteArray("}}}");
  };
  // Code that recursed once per level could exhaust the stack on 100000 nested arrays, so the
  // reader must answer with its ordinary format exception.
  回测传输::帧读取器 deep;
  const QByteArray bad = frame_of(nested(100000));
  deep.追加(bad.constData(), bad.size());
  EXPECT_THROW(deep.下一帧(), 回测传输格式错误);

  回测传输::帧读取器 shallow;
  // The same shape with 100 levels passes, which shows that the arrays as such are not what the
  // reader refuses.
  const QByteArray good = frame_of(nested(100));
  shallow.追加(good.constData(), good.size());
  const auto message = shallow.下一帧();
  ASSERT_TRUE(message);
  // The frame reader accepts an array in this field; checking field types is left to the result
  // decoder, which rejects a non-text value here.
  EXPECT_TRUE((*message)["payload"]["result"]["状态"].is_array());
}

}  // namespace
