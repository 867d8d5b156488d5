/*
 * Checks how a script's manifest JSON becomes a ScriptManifest: what is filled in, what is cleaned
 * up and what is refused. Tests start from the smallest accepted manifest, change fields and build
 * it with fixed values for path, hash and signature. Faults in the required fields raise
 * ScriptPackageError with an exact message, while faulty entries in lists and parameters are
 * dropped or replaced by defaults.
 */
#include "数据模块/script_manifest.h"

#include <gtest/gtest.h>

namespace script_manifest_test_cpp {

using nlohmann::ordered_json;

// Holds just the two fields without a default, so a test that changes one field knows what caused
// the result.
ordered_json base() { return {{"script_id", "demo"}, {"name", "演示"}}; }

ScriptManifest build(const ordered_json& manifest) {
  return script_manifest::build_manifest(manifest, "/x", "hash", {"k", "t", "d", "官方签名有效"});
}

// Gives the message of the refusal, or an empty string when the manifest was accepted. Another
// kind of exception passes through and fails the test.
QString refusal(const ordered_json& manifest) {
  try {
    build(manifest);
  } catch (const ScriptPackageError& error) {
    return error.消息();
  }
  return {};
}

TEST(脚本说明, 默认值) {
  const ScriptManifest manifest = build(base());
  EXPECT_EQ(manifest.version, QStringLiteral("1.0.0"));
  EXPECT_EQ(manifest.author, QStringLiteral("Tovren"));
  EXPECT_EQ(manifest.entry, QStringLiteral("main:run"));
  // Leaving the list out means every star level from 1 to 5; likewise "*" stands for the lotteries
  // when none are named.
  EXPECT_EQ(manifest.supported_stars, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(manifest.permissions, (QStringList{"read_history", "output_numbers", "trend_chart"}));
  EXPECT_EQ(manifest.supported_lotteries, QStringList{"*"});
  EXPECT_EQ(manifest.default_same_screen_mode, ScriptSameScreenMode::单图);
  EXPECT_EQ(manifest.signature_key_id, QStringLiteral("k"));
}

TEST(脚本说明, 拒绝的顺序与文字) {
  struct Case {
    const char* key;
    ordered_json value;
    const char* message;
  };
  // The id ".." has a valid length and allowed characters but is still refused, as it would name
  // the parent folder; "a" is one character short. For the stars, 0 and 6 lie just outside the
  // range and "x" is no number, so nothing is left of the list.
  const std::vector<Case> cases = {
      {"script_id", "..", "脚本编号只能使用英文、数字、点、横线和下划线，长度 2-64。"},
      {"script_id", "a", "脚本编号只能使用英文、数字、点、横线和下划线，长度 2-64。"},
      {"script_id", "a/b", "脚本编号只能使用英文、数字、点、横线和下划线，长度 2-64。"},
      {"name", " ", "脚本包缺少脚本名称。"},
      {"entry", "main", "脚本入口格式应为 module:function，例如 main:run。"},
      {"entry", "main:", "脚本入口模块名和函数名不能为空。"},
      {"entry", "1main:run", "脚本入口模块名只能使用英文、数字、下划线和点。"},
      {"entry", "main:run-it", "脚本入口函数名只能使用英文、数字和下划线。"},
      {"supported_stars", {0, 6, "x"}, "脚本至少需要支持一个 1-5 星级。"},
      {"permissions", {"read_history", "network"}, "脚本权限不受支持：network"},
  };
  for (const Case& c : cases) {
    // A new base for each case keeps one fault from carrying over into the next.
    ordered_json manifest = base();
    manifest[c.key] = c.value;
    EXPECT_EQ(refusal(manifest), QString::fromUtf8(c.message)) << c.key << " " << c.value.dump();
  }
}

TEST(脚本说明, 列表字段) {
  ordered_json manifest = base();
  // Text and whole floating point values are read as numbers, and 2.0 repeats 2, so {2, 3}
  // remains.
  manifest["supported_stars"] = {2, "3", 2.0};
  // An empty list of permissions counts as not given and yields the three defaults.
  manifest["permissions"] = ordered_json::array();
  manifest["supported_lotteries"] = {" cqssc ", ""};
  manifest["default_same_screen_mode"] = "all_positions";
  ScriptManifest built = build(manifest);
  EXPECT_EQ(built.supported_stars, (std::vector<int>{2, 3}));
  EXPECT_EQ(built.permissions.size(), 3);
  EXPECT_EQ(built.supported_lotteries, QStringList{"cqssc"});
  EXPECT_EQ(built.default_same_screen_mode, ScriptSameScreenMode::全位置);
  // A bare value in place of a list brings back all five stars, and an unknown mode falls back to
  // 单图; neither is refused.
  manifest["supported_stars"] = "3";
  manifest["default_same_screen_mode"] = "both";
  built = build(manifest);
  EXPECT_EQ(built.supported_stars.size(), 5U);
  EXPECT_EQ(built.default_same_screen_mode, ScriptSameScreenMode::单图);
}

TEST(脚本说明, 参数) {
  ordered_json manifest = base();
  // A null under "parameters" settles the matter: the entry under "params" is not used in its
  // place.
  manifest["parameters"] = nullptr;
  manifest["params"] = {{{"key", "a"}}};
  EXPECT_TRUE(build(manifest).parameters.empty());

  ordered_json raw = ordered_json::array();
  // The type is matched without regard to case, and Chinese and English member names may be mixed.
  // The text "3" becomes 3, and 9.7 is cut to 9, not rounded to 10.
  raw.push_back({{"key", "a"}, {"type", "Number"}, {"最小值", "3"}, {"max", 9.7}, {"默认值", 5}});
  // Repeats the key "a", so the first entry stands and this one is dropped.
  raw.push_back({{"key", "a"}});
  // Has no key and is named after its position in the raw list, param_3, although the entry before
  // it was dropped. The options with an empty value are left out, so two of four remain.
  raw.push_back({{"label", "第三"},
                 {"type", "choice"},
                 {"options", {{{"label", "甲"}, {"value", 1}}, "乙", {{"value", ""}}, ""}}});
  // A key that starts with a digit is dropped, as is the entry that is no object.
  raw.push_back({{"key", "9x"}});
  raw.push_back("not an object");
  const auto parameters = script_manifest::normalize_parameters(raw);
  ASSERT_EQ(parameters.size(), 2U);
  EXPECT_EQ(parameters[0].type, ScriptParameterType::整数);
  EXPECT_EQ(parameters[0].min, 3);
  EXPECT_EQ(parameters[0].max, 9);
  EXPECT_EQ(parameters[0].default_value, 5);
  EXPECT_EQ(parameters[0].label, QStringLiteral("a"));
  EXPECT_EQ(parameters[1].key, QStringLiteral("param_3"));
  EXPECT_EQ(parameters[1].label, QStringLiteral("第三"));
  EXPECT_EQ(parameters[1].type, ScriptParameterType::选择);
  // A choice without a default gets an empty value, not its first option.
  EXPECT_EQ(parameters[1].default_value, "");
  ASSERT_EQ(parameters[1].options.size(), 2U);
  EXPECT_EQ(parameters[1].options[0].value, 1);
  EXPECT_EQ(parameters[1].options[1].label, QStringLiteral("乙"));

  ordered_json many = ordered_json::array();
  // One more than the limit of 12. The surplus is cut from the end, so p11 is the last and p12 is
  // gone.
  for (int i = 0; i < 13; ++i) {
    many.push_back({{"key", "p" + std::to_string(i)}});
  }
  const auto twelve = script_manifest::normalize_parameters(many);
  ASSERT_EQ(twelve.size(), 12U);
  EXPECT_EQ(twelve.back().key, QStringLiteral("p11"));
}

}  // namespace script_manifest_test_cpp
