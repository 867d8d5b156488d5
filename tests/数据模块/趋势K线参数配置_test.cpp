/*
 * Checks how trend chart settings are built, repaired, saved and loaded. Parsed JSON goes through
 * 从字典恢复趋势K线参数配置, which keeps usable values, pulls some out-of-range ones to a limit and takes the
 * default for the rest, so a damaged field costs no other field. Loading puts file reading in
 * front of that and falls back to the full defaults when the text is no JSON object. Saving writes
 * the keys in a fixed order, and a saved record must load back equal.
 */
#include "数据模块/趋势K线参数配置.h"

#include "common/json_file.h"
#include "support/deep_json.h"
#include "support/test_runtime.h"

#include <gtest/gtest.h>
#include <QDir>

#include <QFile>
#include <cmath>

namespace {

using json = nlohmann::ordered_json;

// EXPECT is used since a failing ASSERT returns without a value, which does not compile in a
// function that returns the path.
QString 写文件(const QString& name, const QByteArray& bytes) {
  const QString path = QDir(test_runtime::fresh_dir(name)).filePath("settings.json");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

趋势K线参数配置 读(const json& data) { return 从字典恢复趋势K线参数配置(data); }

TEST(趋势K线参数配置, 默认配置的值) {
  const auto c = 获取默认趋势K线参数配置();
  EXPECT_EQ(c.副图指标, "MACD");
  EXPECT_EQ(c.主图均线指标, "BBI");
  EXPECT_EQ(c.技术副图指标, "ADX");
  EXPECT_EQ(c.BBI.周期1, 3);
  EXPECT_EQ(c.BBI.周期4, 20);
  EXPECT_TRUE(c.BBI.启用);
  EXPECT_EQ(c.MACD.快线周期, 8);
  EXPECT_EQ(c.MACD.慢线周期, 21);
  EXPECT_EQ(c.MACD.信号周期, 5);
  EXPECT_EQ(c.ADX.周期, 14);
  EXPECT_EQ(c.SAR.周期, 4);
  EXPECT_FALSE(c.SAR.启用);
  EXPECT_EQ(c.BIAS.长周期, 30);
  ASSERT_EQ(c.MA均线列表.size(), 8u);
  EXPECT_EQ(c.MA均线列表[5].周期, 60);
  EXPECT_TRUE(c.MA均线列表[5].启用);
  EXPECT_FALSE(c.MA均线列表[6].启用);
  EXPECT_EQ(c.MA均线列表[7].颜色, "#808000");
  for (const auto& line : c.EMA均线列表) EXPECT_FALSE(line.启用);
  ASSERT_EQ(c.遗漏图.均线列表.size(), 4u);
  EXPECT_FALSE(c.遗漏图.均线列表[3].启用);
}

TEST(趋势K线参数配置, 推荐配置随观察窗口) {
  // Small windows keep fewer lines: here the fourth is on and the fifth off, while the default set
  // still has the sixth on.
  const auto w100 = 获取推荐趋势K线参数配置(100);
  EXPECT_EQ(w100.MA均线列表[7].周期, 55);
  EXPECT_TRUE(w100.MA均线列表[3].启用);
  EXPECT_FALSE(w100.MA均线列表[4].启用);
  EXPECT_EQ(w100.BOLL.周期, 13);
  EXPECT_EQ(w100.MACD.快线周期, 5);
  EXPECT_EQ(w100.MACD.信号周期, 4);
  const auto long_steps = 获取推荐趋势K线参数配置(400, 5);
  EXPECT_EQ(long_steps.MACD.快线周期, 12);
  EXPECT_EQ(long_steps.BOLL.周期, 30);
  EXPECT_EQ(long_steps.BIAS.长周期, 60);
  EXPECT_EQ(获取推荐趋势K线参数配置(200, 5).BOLL.周期, 18);

  EXPECT_EQ(获取Kronos推荐参数策略(10).观察窗口K线数, 30);
  const auto small = 获取Kronos推荐参数策略(nullptr, nullptr, 20);
  EXPECT_EQ(small.最大上下文K线数, 30);
  EXPECT_EQ(small.观察窗口K线数, 30);
  EXPECT_EQ(获取Kronos推荐参数策略("abc", -2, 0), Kronos推荐参数策略{});
  EXPECT_EQ(获取Kronos推荐参数策略(2.9).观察窗口K线数, 30);
}

TEST(趋势K线参数配置, 选择字段与旧文件迁移) {
  // An empty choice counts as given and is kept; 技术副图指标, absent here as in an older file, takes it
  // over.
  auto c = 读({{"副图指标", ""}});
  EXPECT_EQ(c.副图指标, "");
  EXPECT_EQ(c.技术副图指标, "");
  EXPECT_EQ(c.BOLL, 获取默认趋势K线参数配置().BOLL);
  c = 读({{"副图指标", "kdj"}});
  EXPECT_EQ(c.副图指标, "KDJ");
  EXPECT_EQ(c.技术副图指标, "KDJ");
  c = 读({{"副图指标", "MACD"}});
  EXPECT_EQ(c.技术副图指标, "ADX");
  EXPECT_EQ(读({{"主图均线指标", "ma"}}).主图均线指标, "MA");
  EXPECT_EQ(读({{"主图均线指标", "BOLL"}}).主图均线指标, "BBI");
  EXPECT_EQ(读({{"主图均线指标", false}}).主图均线指标, "BBI");
  EXPECT_EQ(读({{"技术副图指标", "rsi"}, {"副图指标", "KDJ"}}).技术副图指标, "RSI");
}

TEST(趋势K线参数配置, 字段修复按表) {
  auto c = 读({{"K线图", {{"最大柱宽", 500}}}});
  // 最大柱宽 is clamped to 1 through 100, while text that is no number restores the default 5.
  EXPECT_EQ(c.K线图.最大柱宽, 100);
  EXPECT_EQ(读({{"K线图", {{"最大柱宽", 0}}}}).K线图.最大柱宽, 1);
  EXPECT_EQ(读({{"K线图", {{"最大柱宽", "abc"}}}}).K线图.最大柱宽, 5);
  EXPECT_EQ(读({{"K线图", {{"最大柱宽", 7.8}}}}).K线图.最大柱宽, 7);
  EXPECT_EQ(读({{"K线图", {{"最大柱宽", true}}}}).K线图.最大柱宽, 1);
  EXPECT_EQ(读({{"K线图", {{"最大统计期数", 1e300}}}}).K线图.最大统计期数, 999999);
  EXPECT_EQ(读({{"K线图", {{"最大统计期数", " 12 "}}}}).K线图.最大统计期数, 12);
  EXPECT_EQ(读({{"K线图", {{"多周期对齐方式", "前对齐"}}}}).K线图.多周期对齐方式, "前对齐");
  EXPECT_EQ(读({{"K线图", {{"多周期对齐方式", "左"}}}}).K线图.多周期对齐方式, "后对齐");
  EXPECT_EQ(读({{"K线图", "坏"}}).K线图, K线图配置{});
  EXPECT_EQ(读({{"遗漏图", {{"默认显示期数", 10}}}}).遗漏图.默认显示期数, 30);
  EXPECT_EQ(读({{"遗漏图", {{"圆点半径", 99}}}}).遗漏图.圆点半径, 24);
  EXPECT_EQ(读({{"遗漏图", {{"图表类型", "柱状图"}}}}).遗漏图.图表类型, "出次分段统计图");
  // Unlike the bar width above, a period of 0 is not raised to 1 but restores the default 20; 2.9
  // is cut to 2.
  EXPECT_EQ(读({{"BOLL", {{"周期", 0}}}}).BOLL.周期, 20);
  EXPECT_EQ(读({{"BOLL", {{"周期", 2.9}}}}).BOLL.周期, 2);
  EXPECT_EQ(读({{"BOLL", {{"周期", "x"}}}}).BOLL.周期, 20);
  EXPECT_EQ(读({{"BOLL", {{"宽度", -1}}}}).BOLL.宽度, 2.0);
  EXPECT_EQ(读({{"BOLL", {{"宽度", "2.5"}}}}).BOLL.宽度, 2.5);
  EXPECT_EQ(读({{"BOLL", {{"宽度", "abc"}}}}).BOLL.宽度, 2.0);
  // 1e30 does not fit an int, so the value has to saturate before the narrowing, which would be
  // undefined otherwise.
  EXPECT_EQ(读({{"RSI", {{"超买线", 1e30}}}}).RSI.超买线, std::numeric_limits<int>::max());
}

TEST(趋势K线参数配置, 整数转换) {
  EXPECT_EQ(配置转换整数(json(2.9)), 2);
  EXPECT_EQ(配置转换整数(json(-2.9)), -2);
  EXPECT_EQ(配置转换整数(json(true)), 1);
  EXPECT_EQ(配置转换整数(json(" -12 ")), -12);
  // Text must be a whole number: 1.5 would be cut as a number but is refused as text.
  EXPECT_EQ(配置转换整数(json("1.5")), std::nullopt);
  EXPECT_EQ(配置转换整数(json(std::numeric_limits<double>::infinity())), std::nullopt);
  EXPECT_EQ(配置转换整数(json(std::nan(""))), std::nullopt);
  EXPECT_EQ(配置转换整数(json(nullptr)), std::nullopt);
  EXPECT_EQ(配置转换整数(json::array({1})), std::nullopt);
  // Too large a number saturates, whereas infinity and NaN have no integer and give nothing.
  EXPECT_EQ(配置转换整数(json(18446744073709551615ULL)), std::numeric_limits<long long>::max());
  EXPECT_EQ(配置转换整数(json("99999999999999999999")), std::numeric_limits<long long>::max());
  EXPECT_FALSE(配置真值(json("")));
  EXPECT_FALSE(配置真值(json::object()));
  EXPECT_FALSE(配置真值(json(0.0)));
  // A non-empty text or list is true whatever it holds, so the word false and a list holding 0
  // both count as true.
  EXPECT_TRUE(配置真值(json("false")));
  EXPECT_TRUE(配置真值(json::array({0})));
}

TEST(趋势K线参数配置, 真值与颜色) {
  EXPECT_TRUE(读({{"SAR", {{"启用", "false"}}}}).SAR.启用);
  EXPECT_FALSE(读({{"MACD", {{"启用", nullptr}}}}).MACD.启用);
  EXPECT_FALSE(读({{"MACD", {{"启用", 0}}}}).MACD.启用);
  EXPECT_FALSE(读({{"MACD", {{"启用", json::array()}}}}).MACD.启用);
  // An object without 启用 stays enabled; null, 0 and an empty list above are given values and
  // switch it off.
  EXPECT_TRUE(读({{"MACD", {{"周期", 3}}}}).MACD.启用);
  EXPECT_EQ(读({{"MACD", {{"DIF颜色", "#ABCDEF"}}}}).MACD.DIF颜色, "#ABCDEF");
  // Colours reach style sheets: anything but #rrggbb keeps the default.
  for (const json& bad : {json("red; background: url(x)"), json(""), json(12), json("#12345")}) {
    EXPECT_EQ(读({{"MACD", {{"DIF颜色", bad}}}}).MACD.DIF颜色, "#00ff3b") << bad.dump();
  }
}

TEST(趋势K线参数配置, 线列表补齐到固定长度) {
  // The short list is merged by index: entry 0 changes just its period, and the seven after it
  // come from the defaults.
  auto c = 读({{"MA均线列表", {{{"周期", 7}}}}});
  ASSERT_EQ(c.MA均线列表.size(), 8u);
  EXPECT_EQ(c.MA均线列表[0].名称, "均线一");
  EXPECT_EQ(c.MA均线列表[0].周期, 7);
  EXPECT_EQ(c.MA均线列表[0].颜色, "#ffffff");
  EXPECT_TRUE(c.MA均线列表[0].启用);
  const auto defaults = 获取默认趋势K线参数配置();
  for (std::size_t i = 1; i < 8; ++i) EXPECT_EQ(c.MA均线列表[i], defaults.MA均线列表[i]);
  json ten = json::array();
  // Two entries more than the eight lines; the surplus at the end is dropped, so the last period
  // is 8.
  for (int i = 0; i < 10; ++i) ten.push_back({{"周期", i + 1}});
  json omission_lines = json::array({5, json{{"名称", "自定"}}});
  json data = {{"MA均线列表", ten}};
  data["遗漏图"] = {{"均线列表", omission_lines}};
  c = 读(data);
  EXPECT_EQ(c.MA均线列表.size(), 8u);
  EXPECT_EQ(c.MA均线列表[7].周期, 8);
  EXPECT_EQ(c.遗漏图.均线列表.size(), 4u);
  EXPECT_EQ(c.遗漏图.均线列表[0], defaults.遗漏图.均线列表[0]);
  EXPECT_EQ(c.遗漏图.均线列表[1].名称, "自定");
  EXPECT_EQ(读({{"EMA均线列表", "x"}}).EMA均线列表, defaults.EMA均线列表);
}

TEST(趋势K线参数配置, 保存加载往返与文件格式) {
  // The folders a/b do not exist yet, so saving has to create them.
  const QString path = QDir(test_runtime::fresh_dir("round")).filePath("a/b/trend.json");
  const auto defaults = 获取默认趋势K线参数配置();
  ASSERT_TRUE(保存趋势K线参数配置(defaults, path));
  EXPECT_EQ(加载趋势K线参数配置(path), defaults);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("\"宽度\": 2.0")));
  EXPECT_TRUE(text.startsWith(QStringLiteral("{\n  \"副图指标\": \"MACD\",")));
  EXPECT_FALSE(text.endsWith(u'\n'));
  const auto parsed = json::parse(text.toStdString());
  std::vector<std::string> keys;
  for (const auto& item : parsed.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"副图指标", "主图均线指标", "技术副图指标", "K线图",
                                            "遗漏图", "MA均线列表", "EMA均线列表", "BOLL", "BBI",
                                            "SAR", "MACD", "ADX", "KDJ", "RSI", "CCI", "BIAS"}));
  EXPECT_EQ(parsed["K线图"].size(), 9u);
  EXPECT_EQ(parsed["遗漏图"].size(), 6u);
  EXPECT_EQ(parsed["RSI"].size(), 10u);
  EXPECT_EQ(parsed["KDJ"].size(), 7u);

  // A changed record survives too.
  auto changed = defaults;
  // 2.35 has no exact binary form, so the text must carry enough digits to give the same double
  // back.
  changed.BOLL.宽度 = 2.35;
  // With the key present but empty, loading must not derive the field from 副图指标 as it does when
  // the key is absent.
  changed.技术副图指标 = "";
  changed.K线图.多周期对齐方式 = "当前期对齐";
  ASSERT_TRUE(保存趋势K线参数配置(changed, path));
  EXPECT_EQ(加载趋势K线参数配置(path), changed);
}

TEST(趋势K线参数配置, 坏文件与缺失文件) {
  for (const QByteArray& bytes : {QByteArray(), QByteArray("[]"), QByteArray("x{}"),
                                  QByteArray("{\"副图指标\": "), deep_json(60000)}) {
    EXPECT_EQ(加载趋势K线参数配置(写文件("bad", bytes)), 获取默认趋势K线参数配置());
  }
  EXPECT_EQ(加载趋势K线参数配置(test_runtime::fresh_dir("none") + "/missing.json"),
            获取默认趋势K线参数配置());
}

TEST(趋势K线参数配置, 路径与保存失败) {
  {
    ScopedEnv env("VELQUA_TREND_KLINE_CONFIG_FILE", "  /tmp/x/trend.json  ");
    EXPECT_EQ(获取趋势K线参数配置路径(), "/tmp/x/trend.json");
  }
  {
    // Blanks alone count as unset, and the built-in location is used.
    ScopedEnv env("VELQUA_TREND_KLINE_CONFIG_FILE", "   ");
    EXPECT_TRUE(获取趋势K线参数配置路径().endsWith("settings/trend_kline_settings.json"));
  }
  // A folder that cannot be created: a plain file stands in its way.
  const QString blocker = 写文件("blocked", "x");
  EXPECT_FALSE(保存趋势K线参数配置(获取默认趋势K线参数配置(), blocker + "/sub/trend.json"));
  EXPECT_FALSE(QFile::exists(blocker + "/sub/trend.json"));
  // Without a path the user's file (set by the test environment) is used.
  auto c = 获取默认趋势K线参数配置();
  c.MACD.快线周期 = 9;
  ASSERT_TRUE(保存趋势K线参数配置(c));
  EXPECT_EQ(加载趋势K线参数配置().MACD.快线周期, 9);
}

}  // namespace
