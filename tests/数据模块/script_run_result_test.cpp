/*
 * These tests cover how the loose JSON a script returns becomes a ScriptRunResult, how that result
 * is turned into a run record, and how the context is offered to scripts under Chinese and English
 * keys. The local normalize supplies a fixed manifest and creation time, so defaults and file
 * names are predictable. Accepted input is checked field by field, rejected input by its message
 * through refusal.
 */
#include "数据模块/script_run_result.h"

#include <gtest/gtest.h>

namespace script_run_result_test_cpp {

using nlohmann::ordered_json;

ScriptManifest manifest() {
  ScriptManifest m;
  m.script_id = QStringLiteral("demo");
  m.name = QStringLiteral("演示");
  return m;
}

ScriptRunResult normalize(const ordered_json& raw,
                          const ordered_json& context = ordered_json::object()) {
  return script_run_result::normalize(raw, manifest(), context,
                                      QStringLiteral("2026-01-05T16:30:00"));
}

// An empty return means the input was accepted. Only ScriptPackageError is caught, so an exception
// of another type fails the test.
QString refusal(const ordered_json& raw) {
  try {
    normalize(raw);
  } catch (const ScriptPackageError& error) {
    return error.消息();
  }
  return {};
}

TEST(脚本结果, 星级位置与号码) {
  ScriptRunResult result = normalize(
      {{"star", "3"}, {"position_indices", "012"}, {"numbers", {123, "0123", "01-2", "123"}}});
  EXPECT_EQ(result.star, 3);
  EXPECT_EQ(result.position_name, QStringLiteral("万千百"));
  // With star 3 a number needs three digits: 123 becomes text, 0123 is dropped for its four
  // digits, 01-2 loses the dash and becomes 012, and the second 123 is a duplicate.
  EXPECT_EQ(result.numbers, (QStringList{"123", "012"}));
  EXPECT_EQ(result.name, QStringLiteral("演示"));
  EXPECT_EQ(result.trend_type, QStringLiteral("脚本分析出图"));
  EXPECT_EQ(result.risk, QStringLiteral("脚本结果仅用于数据分析，不承诺中奖。"));

  // The Chinese keys work alike. "4" and 4 are the same position and merge, while 1.0 is ignored;
  // otherwise the position count would not match star 1. The text "1 23 4" is split at the blanks,
  // and 23 is dropped for having two digits.
  result = normalize({{"星级", 1}, {"位置索引列表", {"4", 4, 1.0}}, {"号码包列表", "1 23 4"}});
  EXPECT_EQ(result.position_name, QStringLiteral("个位"));
  EXPECT_EQ(result.numbers, (QStringList{"1", "4"}));
}

TEST(脚本结果, 拒绝) {
  EXPECT_EQ(refusal({{"numbers", {"1"}}}),
            QStringLiteral("脚本没有返回星级，请在脚本结果中提供 star 或 星级。"));
  // A star key that is present but null still takes precedence over the Chinese key, so the valid
  // 1 there is not used.
  EXPECT_EQ(refusal({{"star", nullptr}, {"星级", 1}}),
            QStringLiteral("脚本没有返回星级，请在脚本结果中提供 star 或 星级。"));
  EXPECT_EQ(
      refusal({{"star", 1}}),
      QStringLiteral("脚本没有返回位置，请在脚本结果中提供 position_indices 或 位置索引列表。"));
  EXPECT_EQ(refusal({{"star", 7}, {"position_indices", "0123"}}),
            QStringLiteral("脚本返回的位置数量与星级不一致，请检查脚本出号逻辑。"));
  EXPECT_EQ(refusal({{"star", 1}, {"position_indices", {0}}}),
            QStringLiteral("脚本没有返回有效号码包或按位置胆码列表。"));
}

TEST(脚本结果, 胆码与同屏) {
  // The rows cover an object with an empty name, an object with two positions and a
  // name-and-indices pair. Star 1 keeps the rows with one position, the first and the third, and
  // the empty name is derived from index 0.
  const ordered_json context = {{"same_screen_positions",
                                 {{{"position_name", ""}, {"position_indices", {0}}},
                                  {{"position_indices", {0, 1}}},
                                  ordered_json::array({"千位", {1}})}},
                                {"lottery_code", "cqssc"},
                                {"history_limit", "200"}};
  const ScriptRunResult result =
      normalize({{"star", 1},
                 {"position_indices", {0}},
                 {"position_digit_sets",
                  {{{"position_indices", {0}}, {"digits", ""}},
                   {{"position_indices", {0}}, {"digits", "3a7 1"}, {"当期号码", 5}},
                   {{"position_indices", {0}}, {"digits", "9"}},
                   {{"position_indices", {1}}, {"digits", {12, 3}}, {"span", "4"}}}}},
                context);
  // Four rows give two sets: the first has no digits, and the third repeats position 0, which the
  // second already holds. From "3a7 1" the digits are picked out and sorted to 1, 3, 7; in the
  // last row 12 is not a single digit, so only 3 remains.
  ASSERT_EQ(result.position_digit_sets.size(), 2U);
  EXPECT_EQ(result.position_digit_sets[0].digits, (std::vector<int>{1, 3, 7}));
  EXPECT_EQ(result.position_digit_sets[0].label, QStringLiteral("137胆码"));
  EXPECT_EQ(result.position_digit_sets[0].position_name, QStringLiteral("万位"));
  EXPECT_EQ(result.position_digit_sets[0].source_number, QStringLiteral("5"));
  // -1 marks a row that gave no span.
  EXPECT_EQ(result.position_digit_sets[0].span, -1);
  EXPECT_EQ(result.position_digit_sets[1].digits, (std::vector<int>{3}));
  EXPECT_EQ(result.position_digit_sets[1].span, 4);
  // The context's list, filtered by the result's star.
  ASSERT_EQ(result.same_screen_positions.size(), 2U);
  EXPECT_EQ(result.same_screen_positions[0].position_name, QStringLiteral("万位"));
  EXPECT_EQ(result.same_screen_positions[1].position_name, QStringLiteral("千位"));
  EXPECT_EQ(result.lottery_code, QStringLiteral("cqssc"));
  EXPECT_EQ(result.history_limit, 200);
}

TEST(脚本结果, 运行记录) {
  ScriptRunResult result = normalize({{"star", 1}, {"position_indices", {0}}, {"numbers", {"1"}}});
  EXPECT_EQ(script_run_result::record_file_name(result),
            QStringLiteral("20260105-163000-demo.json"));
  ScriptRunContext context;
  // The context's star differs from the result's 1, so the check below proves that the run
  // parameters come from the context.
  context.star = 2;
  const ordered_json record = script_run_result::record_document(result, context.to_json());
  EXPECT_EQ(record["运行参数"]["star"], 2);
  EXPECT_EQ(record["运行参数"]["same_screen_mode"], "single");
  EXPECT_EQ(record["原始返回"]["numbers"], ordered_json::array({"1"}));
  EXPECT_EQ(record["号码数量"], 1);
}

TEST(脚本上下文, 中文键与英文键同值) {
  ScriptRunContext context;
  context.star = 3;
  context.position_indices = {0, 1, 2};
  context.same_screen_positions = {{QStringLiteral("万千百"), {0, 1, 2}}};
  context.history = {{QStringLiteral("1"), QStringLiteral("12345"), QStringLiteral("t"), 15, 4}};
  const ordered_json json = context.to_json();
  EXPECT_EQ(json["星级"], json["star"]);
  EXPECT_EQ(json["位置索引列表"], json["position_indices"]);
  EXPECT_EQ(json["同屏位置列表"], json["same_screen_positions"]);
  EXPECT_EQ(json["same_screen_enabled"], true);
  // The drawn number is split into one text per digit, not into integers.
  EXPECT_EQ(json["history"][0]["digits"], ordered_json::array({"1", "2", "3", "4", "5"}));
}

}  // namespace script_run_result_test_cpp
