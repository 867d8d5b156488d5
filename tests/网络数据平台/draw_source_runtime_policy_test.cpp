/*
 * Checks the shared list of platforms that have taken over a lottery's draw source. An entry is
 * registered under a lottery code with its platform and owner, and from then on decides whether a
 * draw record for that code may be written. The payload text built here marks a record with the
 * platform it came from.
 */
#include "网络数据平台/draw_source_runtime_policy.h"

#include <gtest/gtest.h>

namespace {

// Clearing without arguments empties the whole list, which keeps an entry from one test out of the
// next.
class 接管策略 : public ::testing::Test {
 protected:
  void TearDown() override { clear_draw_source_override(); }
  static 标准开奖记录 记录(const QString& code, const QString& source,
                           const QString& payload = {}) {
    return 标准开奖记录(code, "202401010001", "1,2,3,4,5", "", source, "", "", "", "", "正式",
                        payload);
  }
};

TEST_F(接管策略, 登记替换与清除) {
  EXPECT_FALSE(set_platform_draw_source_override({.lottery_code = "  "}));
  EXPECT_TRUE(list_draw_source_overrides().empty());

  set_platform_draw_source_override({.lottery_code = "trx_ffc", .platform_id = "p1", .owner = "a"});
  // The code is trimmed before it is used as the key, so this replaces the p1 entry and the list
  // stays at one.
  const auto second = set_platform_draw_source_override({.lottery_code = " trx_ffc ",
                                                         .platform_id = "p2",
                                                         .platform_name = "某某平台",
                                                         .owner = "platform_login"});
  ASSERT_TRUE(second);
  EXPECT_EQ(second->source_name, "某某平台开奖");  // "平台" never doubled
  EXPECT_EQ(get_draw_source_override("trx_ffc")->platform_id, "p2");
  EXPECT_EQ(list_draw_source_overrides().size(), 1u);

  // The name falls back from platform name to platform id, and then to 真实平台.
  EXPECT_EQ(set_platform_draw_source_override({.lottery_code = "bnb_ffc"})->source_name,
            "真实平台开奖");
  EXPECT_EQ(
      set_platform_draw_source_override({.lottery_code = "pl3", .platform_id = "x9"})->source_name,
      "x9平台开奖");
  EXPECT_EQ(get_draw_source_override("pl3")->owner, "smart_betting");

  // Owner a lost its entry when p2 replaced it, so nothing matches. An empty code matches by owner
  // alone and removes trx_ffc; no arguments remove the other two.
  EXPECT_EQ(clear_draw_source_override("trx_ffc", "a"), 0);
  EXPECT_TRUE(get_draw_source_override("trx_ffc"));
  EXPECT_EQ(clear_draw_source_override({}, "platform_login"), 1);
  EXPECT_EQ(clear_draw_source_override(), 2);
  EXPECT_TRUE(list_draw_source_overrides().empty());
}

TEST_F(接管策略, 只有平台同步入口的记录能通过接管) {
  set_platform_draw_source_override({.lottery_code = "trx_ffc",
                                     .platform_id = "p1",
                                     .platform_name = "甲平台",
                                     .owner = "platform_login"});
  const QString own_payload =
      build_platform_draw_source_payload({.platform_id = "p1", .game_id = "g"});
  const QString other_payload = build_platform_draw_source_payload({.platform_id = "p2"});
  const auto platform = 开奖写入来源::平台开奖日志;
  const auto ordinary = 开奖写入来源::普通来源;

  // The write's entry point outweighs the record's marks: an ordinary write to a taken-over code
  // fails even with the platform's own payload. A platform sync passes with the matching id, or
  // with a source name that equals the entry's or contains 平台开奖. A reason is given exactly when
  // the write is refused.
  const struct {
    const char* 名称;
    标准开奖记录 记录;
    开奖写入来源 来源;
    bool 接受;
  } cases[] = {
      {"central source", 记录("trx_ffc", "中央数据服务"), ordinary, false},
      {"other lottery", 记录("bnb_ffc", "中央数据服务"), ordinary, true},
      {"platform sync, own payload", 记录("trx_ffc", "x", own_payload), platform, true},
      {"platform sync, other platform, matching source name",
       记录("trx_ffc", "甲平台开奖", other_payload), platform, true},
      {"platform sync, other platform, 平台开奖 in name",
       记录("trx_ffc", "投注平台开奖", other_payload), platform, true},
      {"platform sync, other platform", 记录("trx_ffc", "x", other_payload), platform, false},
      // Outside data carrying the platform's marks is still outside data.
      {"history file with platform payload", 记录("trx_ffc", "甲平台开奖", own_payload), ordinary,
       false},
      {"public source named 平台开奖", 记录("trx_ffc", "投注平台开奖"), ordinary, false},
  };
  for (const auto& c : cases) {
    const auto [accepted, reason] = should_accept_lottery_record_write(c.记录, c.来源);
    EXPECT_EQ(accepted, c.接受) << c.名称;
    EXPECT_EQ(reason.isEmpty(), c.接受) << c.名称;
  }
  EXPECT_EQ(should_accept_lottery_record_write(记录("trx_ffc", "中央数据服务")).second,
            "甲平台开奖源已接管trx_ffc，非平台来源不写入本地库");
}

TEST_F(接管策略, 平台载荷格式) {
  // Compared as exact text: keys in alphabetical order, a space after each comma and colon,
  // Chinese left unescaped, and the id trimmed.
  EXPECT_EQ(
      build_platform_draw_source_payload({.platform_id = " p1 ",
                                          .platform_name = "甲平台",
                                          .line_id = "L",
                                          .game_id = "7",
                                          .game_name = "分分彩"}),
      R"({"draw_source_kind": "platform_open_logs", "endpoint": "/game/open_logs", "game_id": "7", )"
      R"("game_name": "分分彩", "line_id": "L", "platform_id": "p1", "platform_name": "甲平台"})");
  EXPECT_TRUE(is_platform_draw_record(记录("a", "s", R"({"source_kind": "platform_open_logs"})")));
  // JSON that is not an object, and text that is not JSON, mean no platform mark and raise no
  // error.
  EXPECT_FALSE(is_platform_draw_record(记录("a", "s", "[1, 2]")));
  EXPECT_FALSE(is_platform_draw_record(记录("a", "s", "not json")));
}

}  // namespace
