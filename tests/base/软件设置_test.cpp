#include "common/软件设置.h"

#include "common/json_file.h"
#include "support/deep_json.h"
#include "support/test_runtime.h"
#include "日志模块/日志工具.h"

#include <QDir>
#include <QFile>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using nlohmann::ordered_json;

// Each test gets its own settings file.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest()
      : m_path(test_runtime::fresh_dir(QStringLiteral("settings")) +
               QStringLiteral("/settings.json")),
        m_env("VELQUA_SETTINGS_FILE", m_path) {}

  void writeRaw(const QByteArray& bytes) {
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  void writeJson(const ordered_json& value) { writeRaw(QByteArray::fromStdString(value.dump())); }

  QString m_path;
  ScopedEnv m_env;
};

// Collects what one logger writes while it lives.
class LogCapture {
 public:
  explicit LogCapture(const char* name)
      : m_logger(获取日志器(name)),
        m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
    m_logger->sinks().push_back(m_sink);
  }
  ~LogCapture() { m_logger->sinks().pop_back(); }
  std::vector<std::string> lines() { return m_sink->last_formatted(); }

 private:
  日志器 m_logger;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

double sumOf(const VelquaAI权重映射& weights) {
  double sum = 0;
  for (const auto& [name, value] : weights) sum += value;
  return sum;
}

QStringList namesOf(const VelquaAI权重映射& weights) {
  QStringList names;
  for (const auto& [name, value] : weights) names << name;
  return names;
}

TEST_F(SettingsTest, MissingFileGivesDefaultsWithoutWarning) {
  LogCapture log("软件设置");
  const 软件设置 s = 读取软件设置();
  EXPECT_EQ(s, 软件设置{});
  EXPECT_FALSE(s.关闭按钮不再提示);
  EXPECT_EQ(s.关闭按钮记忆行为, QString());
  EXPECT_TRUE(s.开奖提示音开启);
  EXPECT_EQ(s.开奖提示类型, QStringLiteral("语音播报"));
  EXPECT_EQ(s.开奖语音风格, QStringLiteral("甜美女声"));
  EXPECT_EQ(s.单式大底分隔符, QStringLiteral(" "));
  EXPECT_EQ(s.VelquaAI权重策略, QStringLiteral("自动适配"));
  EXPECT_EQ(s.VelquaAI自定义权重, 读取VelquaAI通用权重比例());
  EXPECT_TRUE(s.VelquaAI历史融合启用);
  EXPECT_EQ(s.VelquaAI历史融合模式, QStringLiteral("均衡"));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsTest, CorruptOrNonObjectFileGivesDefaultsAndOneWarning) {
  for (const QByteArray& content : {QByteArray("{\"开奖提示音开启\": fal"), QByteArray("[1, 2]"),
                                    QByteArray("\"text\""), QByteArray(""), deep_json(60000)}) {
    writeRaw(content);
    LogCapture log("软件设置");
    EXPECT_EQ(读取软件设置(), 软件设置{}) << content.toStdString();
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u) << content.toStdString();
    EXPECT_NE(lines[0].find("读取软件设置失败"), std::string::npos);
  }
}

TEST_F(SettingsTest, BooleansAreReadStrictly) {
  struct Case {
    ordered_json stored;
    bool expected;  // default of 开奖提示音开启 is true
  };
  const Case cases[] = {
      {true, true},    {false, false}, {"true", true}, {"false", false},
      {"1", true},     {"0", false},   {"yes", true},  {"False", true},
      {nullptr, true}, {0, true},      {"", true},     {ordered_json::array(), true},
  };
  for (const Case& c : cases) {
    writeJson({{"开奖提示音开启", c.stored}, {"VelquaAI历史融合启用", c.stored}});
    const 软件设置 s = 读取软件设置();
    EXPECT_EQ(s.开奖提示音开启, c.expected) << c.stored.dump();
    EXPECT_EQ(s.VelquaAI历史融合启用, c.expected) << c.stored.dump();
    EXPECT_EQ(是否开启开奖提示音(), c.expected) << c.stored.dump();
  }
  // The close flag defaults to false: "false" and unknown texts keep it off.
  for (const ordered_json& stored : {ordered_json("false"), ordered_json("on"), ordered_json(1)}) {
    writeJson({{"关闭按钮不再提示", stored}, {"关闭按钮记忆行为", "直接退出"}});
    EXPECT_FALSE(读取软件设置().关闭按钮不再提示) << stored.dump();
    EXPECT_EQ(读取关闭确认记忆(), QString());
  }
}

TEST_F(SettingsTest, TextFieldsTakeDefaultsAndAreValidated) {
  writeJson({{"开奖语音风格", "机器人"}});
  软件设置 expected;
  EXPECT_EQ(读取软件设置(), expected);

  writeJson({{"开奖提示类型", "自定义音频"},
             {"开奖语音风格", "沉稳男声"},
             {"开奖自定义音频路径", 5},
             {"单式大底分隔符", ""},
             {"VelquaAI权重策略", "随便"},
             {"VelquaAI历史融合模式", false},
             {"关闭按钮不再提示", true},
             {"关闭按钮记忆行为", "最小化"}});
  const 软件设置 s = 读取软件设置();
  EXPECT_EQ(s.开奖提示类型, QStringLiteral("自定义音频"));
  EXPECT_EQ(s.开奖语音风格, QStringLiteral("沉稳男声"));
  EXPECT_EQ(s.开奖自定义音频路径, QStringLiteral("5"));
  EXPECT_EQ(s.单式大底分隔符, QStringLiteral(" "));
  EXPECT_EQ(读取单式大底分隔符(), QStringLiteral(" "));
  EXPECT_EQ(s.VelquaAI权重策略, QStringLiteral("自动适配"));
  EXPECT_EQ(s.VelquaAI历史融合模式, QStringLiteral("均衡"));
  EXPECT_FALSE(s.关闭按钮不再提示);
  EXPECT_EQ(s.关闭按钮记忆行为, QString());

  writeJson({{"单式大底分隔符", ","}});
  EXPECT_EQ(读取单式大底分隔符(), QStringLiteral(","));
}

TEST(SettingsWeights, FallsBackToGeneralWeights) {
  const VelquaAI权重映射 general = 读取VelquaAI通用权重比例();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* label;
    ordered_json stored;
  };
  ordered_json zeros = ordered_json::object(), negatives = ordered_json::object(),
               nans = ordered_json::object(), texts = ordered_json::object();
  for (const QString& name : VelquaAI权重名称列表()) {
    zeros[name.toStdString()] = 0;
    negatives[name.toStdString()] = -3.5;
    nans[name.toStdString()] = "nan";
    texts[name.toStdString()] = "abc";
  }
  const Case cases[] = {
      {"all zero", zeros},
      {"all negative", negatives},
      {"all NaN text", nans},
      {"not numbers", texts},
      {"a list", ordered_json::array({1, 2})},
      {"empty", ordered_json::object()},
      {"null", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(规范化VelquaAI权重映射(c.stored), general) << c.label;
  }
  VelquaAI权重映射 typed;
  for (const QString& name : VelquaAI权重名称列表()) typed.emplace_back(name, nan);
  EXPECT_EQ(规范化VelquaAI权重映射(typed), general);
  typed.assign({{QStringLiteral("数据质量"), inf}});
  EXPECT_EQ(规范化VelquaAI权重映射(typed), general);
  // Defaults that are themselves all zero fall through to the general weights.
  VelquaAI权重映射 zero_defaults;
  for (const QString& name : VelquaAI权重名称列表()) zero_defaults.emplace_back(name, 0.0);
  EXPECT_EQ(规范化VelquaAI权重映射(zeros, zero_defaults), general);
}

TEST(SettingsWeights, ScalesToHundredWithRemainderOnLargest) {
  const VelquaAI权重映射 result = 规范化VelquaAI权重映射(ordered_json{{"数据质量", 50}});
  ASSERT_EQ(namesOf(result), VelquaAI权重名称列表());
  EXPECT_NEAR(sumOf(result), 100.0, 1e-9);
  // 数据质量 50 of a raw sum of 140: 35.714286, less the rounding excess of 0.000002.
  EXPECT_DOUBLE_EQ(result[9].second, 35.714284);
  EXPECT_DOUBLE_EQ(result[0].second, 8.571429);
  // Six decimals everywhere.
  for (const auto& [name, value] : result) {
    EXPECT_NEAR(value * 1e6, std::round(value * 1e6), 1e-6) << name.toStdString();
  }
  // Three equal weights: 33.333333 ×3 leaves 0.000001 for the first one.
  ordered_json thirds{{"周期位置分位", 1}, {"多窗口冷热偏差", 1}, {"命中间隔稳定", 1}};
  VelquaAI权重映射 zero_defaults;
  for (const QString& name : VelquaAI权重名称列表()) zero_defaults.emplace_back(name, 0.0);
  const VelquaAI权重映射 split = 规范化VelquaAI权重映射(thirds, zero_defaults);
  EXPECT_DOUBLE_EQ(split[0].second, 33.333334);
  EXPECT_DOUBLE_EQ(split[1].second, 33.333333);
  EXPECT_DOUBLE_EQ(split[2].second, 33.333333);
  EXPECT_DOUBLE_EQ(split[3].second, 0.0);
  // A text that is not a number takes the fallback's value; a numeric text counts.
  const VelquaAI权重映射 mixed =
      规范化VelquaAI权重映射(ordered_json{{"数据质量", "abc"}, {"样本充分度", " 12 "}});
  EXPECT_EQ(mixed, 读取VelquaAI通用权重比例());
  // Negative values count as 0.
  const VelquaAI权重映射 negative = 规范化VelquaAI权重映射(ordered_json{{"数据质量", -10}});
  EXPECT_DOUBLE_EQ(negative[9].second, 0.0);
  EXPECT_NEAR(sumOf(negative), 100.0, 1e-9);
}

TEST_F(SettingsTest, SaveWritesElevenKeysInOrderAndRoundTrips) {
  软件设置 s;
  s.关闭按钮不再提示 = true;
  s.关闭按钮记忆行为 = QStringLiteral("隐藏到通知栏");
  s.开奖语音风格 = QStringLiteral("不存在");
  s.VelquaAI自定义权重 = {{QStringLiteral("数据质量"), 50.0}};
  ASSERT_TRUE(保存软件设置(s));
  EXPECT_EQ(s.开奖语音风格, QStringLiteral("甜美女声"));  // validated in place
  EXPECT_EQ(s.VelquaAI自定义权重.size(), 10u);

  const auto file = json_file::read(m_path);
  ASSERT_EQ(file.状态, json_file::读取状态::正常);
  std::vector<std::string> keys;
  for (const auto& item : file.值.items()) keys.push_back(item.key());
  const std::vector<std::string> expected_keys{
      "关闭按钮不再提示",   "关闭按钮记忆行为",     "开奖提示音开启",      "开奖提示类型",
      "开奖语音风格",       "开奖自定义音频路径",   "单式大底分隔符",      "VelquaAI权重策略",
      "VelquaAI自定义权重", "VelquaAI历史融合启用", "VelquaAI历史融合模式"};
  EXPECT_EQ(keys, expected_keys);
  EXPECT_EQ(file.值["VelquaAI自定义权重"].size(), 10u);

  QFile raw(m_path);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QByteArray text = raw.readAll();
  EXPECT_TRUE(text.contains("\n  \"关闭按钮不再提示\": true,"));  // indent 2, Chinese kept
  EXPECT_EQ(读取软件设置(), s);
  EXPECT_EQ(读取关闭确认记忆(), QStringLiteral("隐藏到通知栏"));
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files),
            QStringList{QStringLiteral("settings.json")});
}

TEST_F(SettingsTest, FailedSaveIsReportedAndKeepsTheOldFile) {
  软件设置 s;
  s.开奖提示音开启 = false;
  ASSERT_TRUE(保存软件设置(s));
  // A folder where the file's folder should be makes the write fail.
  const QString blocked = test_runtime::fresh_dir(QStringLiteral("blocked"));
  QFile blocker(blocked + QStringLiteral("/file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  {
    ScopedEnv env("VELQUA_SETTINGS_FILE", blocked + QStringLiteral("/file/settings.json"));
    LogCapture log("软件设置");
    EXPECT_FALSE(保存软件设置(s));
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("保存软件设置失败："), std::string::npos);
  }
  EXPECT_FALSE(读取软件设置().开奖提示音开启);
}

TEST_F(SettingsTest, CloseMemory) {
  ASSERT_TRUE(保存关闭确认记忆(QStringLiteral("直接退出"), true));
  EXPECT_EQ(读取关闭确认记忆(), QStringLiteral("直接退出"));
  ASSERT_TRUE(保存关闭确认记忆(QStringLiteral("随便"), true));
  EXPECT_EQ(读取关闭确认记忆(), QString());
  ASSERT_TRUE(保存关闭确认记忆(QStringLiteral("隐藏到通知栏"), false));
  EXPECT_EQ(读取关闭确认记忆(), QString());
  ASSERT_TRUE(保存关闭确认记忆(QStringLiteral("隐藏到通知栏"), true));
  ASSERT_TRUE(清除关闭确认记忆());
  EXPECT_EQ(读取关闭确认记忆(), QString());
  EXPECT_FALSE(读取软件设置().关闭按钮不再提示);
}

TEST_F(SettingsTest, SignatureFollowsTheFile) {
  const VelquaAI权重设置签名 before = 读取VelquaAI权重设置签名();
  EXPECT_EQ(before.权重策略, QStringLiteral("自动适配"));
  ASSERT_EQ(before.自定义权重.size(), 10u);
  EXPECT_EQ(before, 读取VelquaAI权重设置签名());
  EXPECT_EQ(qHash(before), qHash(读取VelquaAI权重设置签名()));

  软件设置 s;
  s.VelquaAI自定义权重 = 读取VelquaAI分分彩建议权重比例();
  ASSERT_TRUE(保存软件设置(s));
  const VelquaAI权重设置签名 weights_changed = 读取VelquaAI权重设置签名();
  EXPECT_NE(weights_changed, before);
  s.VelquaAI历史融合模式 = QStringLiteral("灵敏");
  ASSERT_TRUE(保存软件设置(s));
  EXPECT_NE(读取VelquaAI权重设置签名(), weights_changed);
}

TEST(SettingsTables, BuiltInWeightsSumToHundred) {
  EXPECT_DOUBLE_EQ(sumOf(读取VelquaAI通用权重比例()), 100.0);
  EXPECT_DOUBLE_EQ(sumOf(读取VelquaAI分分彩建议权重比例()), 100.0);
  EXPECT_EQ(namesOf(读取VelquaAI分分彩建议权重比例()), VelquaAI权重名称列表());
  EXPECT_EQ(读取VelquaAI分分彩建议权重比例()[4].second, 15.0);
}

}  // namespace
