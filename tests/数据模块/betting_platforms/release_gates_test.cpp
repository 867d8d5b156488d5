/*
 * Checks the fixed tables that say which platform, lottery and play combinations are released for
 * real orders. One table maps a play key to the rule ids of two protocols, another holds an
 * acceptance record with a play whitelist for each registered pair. A play query is first resolved
 * to a key and then compared with that whitelist, and a refusal is worded with the resolved key.
 * Counts and texts are pinned, so adding a platform, lottery or play means updating the numbers
 * here.
 */
#include "数据模块/betting_platforms/release_gates.h"

#include <gtest/gtest.h>

namespace {

TEST(ReleaseGatesTest, PlayKeysCarryBothProtocolsRuleIds) {
  ASSERT_EQ(real_execution_plays().size(), 14u);
  EXPECT_EQ(real_execution_rule_id("blueprint", "housi_zhixuan_danshi"), "1065");
  // The same play has another rule id on this platform because the id depends on the protocol, so
  // an id must never be carried from one platform to another.
  EXPECT_EQ(real_execution_rule_id(" teda ", "housi_zhixuan_danshi"), "15");
  EXPECT_EQ(real_execution_rule_id("ruifeng", "budingwei_wuxing_yima"), "173");
  EXPECT_EQ(real_execution_rule_id("huizhong", "wuxing_zhixuan_fushi"), "1077");
  // The play exists in the table but has no id for this platform's protocol, and the answer is an
  // empty string. An unknown platform gives the same answer, so callers must treat empty as
  // unsupported.
  EXPECT_EQ(real_execution_rule_id("yida", "wuxing_zhixuan_fushi"), "");
  EXPECT_EQ(real_execution_rule_id("mock", "yixing_dingweidan"), "");
  EXPECT_EQ(platform_protocol("huizhong"), PlatformProtocol::Rest);
  EXPECT_EQ(platform_protocol("teda"), PlatformProtocol::GraphQL);
  EXPECT_FALSE(platform_protocol("mock").has_value());
}

TEST(ReleaseGatesTest, ReleaseAndCancelFlowPredicates) {
  // Release is decided for the pair, not for the platform or the lottery alone: trx_30s is open on
  // four of the platforms listed and closed on the fifth, which does have trx_ffc open.
  const struct {
    const char* platform;
    const char* lottery;
    bool released;
  } cases[] = {
      {"blueprint", "trx_30s", true}, {"huizhong", "trx_30s", true},
      {"ruifeng", "trx_30s", true},   {"yida", "trx_30s", true},
      {"teda", "trx_30s", false},     {"teda", "trx_ffc", true},
      {"blueprint", "bnb_5fc", true}, {"blueprint", "hash_3fc", false},
      {"ruifeng", "hanoi_5fc", true}, {"ruifeng", "bnb_ffc", false},
      {"mock", "trx_ffc", false},     {" blueprint ", " trx_ffc ", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_real_execution_release_enabled(c.platform, c.lottery), c.released)
        << c.platform << " " << c.lottery;
    // The cancel flow follows the release result in each row, although cancelling by the user is
    // switched off as a whole.
    EXPECT_EQ(is_cancel_flow_verified(c.platform, c.lottery), c.released)
        << c.platform << " " << c.lottery;
  }
  EXPECT_FALSE(is_user_order_cancel_enabled());
}

TEST(ReleaseGatesTest, RegistryHoldsEveryPairWithItsPlays) {
  const auto all = list_real_execution_acceptance_records();
  // 14 + 33 + 5 = 52 records. A GraphQL platform therefore has 11 + 1 = 12, the count checked for
  // one of them below.
  EXPECT_EQ(all.size(), 2u * 7 + 3u * 11 + 5u);  // REST, GraphQL, then trx_30s on all five
  for (const auto& record : all) {
    EXPECT_TRUE(record.release_prerequisite_passed()) << record.display_name.toStdString();
  }
  EXPECT_EQ(list_real_execution_acceptance_records(" teda ").size(), 12u);

  const auto blueprint = get_real_execution_acceptance_record("blueprint", "trx_ffc");
  EXPECT_EQ(blueprint.display_name, "蓝图平台 / 波场分分彩");
  EXPECT_EQ(blueprint.stage, AcceptanceStage::ControlledAcceptance);
  EXPECT_TRUE(blueprint.controlled_acceptance_passed());
  // 13 of the 14 plays in the table; wuxing_zhixuan_fushi is the one refused for this platform
  // further down.
  EXPECT_EQ(blueprint.allowed_play_keys().size(), 13);
  EXPECT_EQ(blueprint.summary(),
            "受控验收已登记：真实提交、订单查询、撤单闭环、账本审计、界面风控；正式产品开关已打开；"
            "当前产品已取消撤单功能。");

  // Released by the product owner's permission and not by an acceptance run of its own. The two
  // predicates differ for this reason: the prerequisite accepts either route, while
  // controlled_acceptance_passed() doesn't. Code that asks whether a pair may be released needs
  // the first.
  const auto fast = get_real_execution_acceptance_record("teda", "trx_30s");
  EXPECT_EQ(fast.stage, AcceptanceStage::ProductOwnerLimitedRelease);
  EXPECT_FALSE(fast.controlled_acceptance_passed());
  EXPECT_TRUE(fast.release_prerequisite_passed());
  EXPECT_EQ(fast.display_name, "泰达平台 / 波场极速彩");
  EXPECT_EQ(
      fast.summary(),
      "产品负责人已授权复用该平台既有提交、查单、账本和界面风控协议，按玩法白名单受限开放；"
      "本彩种尚未单独完成真实资金提交验收；正式产品开关由集中总闸控制；当前产品已取消撤单功能。");
  EXPECT_EQ(fast.allowed_play_keys(),
            QStringList({"yixing_dingweidan", "qianer_zhixuan_danshi", "houer_zhixuan_danshi",
                         "qiansan_zhixuan_danshi", "zhongsan_zhixuan_danshi",
                         "housan_zhixuan_danshi", "housi_zhixuan_danshi", "wuxing_zhixuan_danshi",
                         "rener_zhixuan_danshi", "rensan_zhixuan_danshi", "rensi_zhixuan_danshi"}));

  const auto teda_hanoi = get_real_execution_acceptance_record("teda", "hanoi_5fc");
  // The same lottery allows this play on one platform and not on another, so a whitelist can't be
  // shared by lottery.
  EXPECT_FALSE(teda_hanoi.allowed_play_keys().contains("rensan_zhixuan_danshi"));
  EXPECT_TRUE(get_real_execution_acceptance_record("yida", "hanoi_5fc")
                  .allowed_play_keys()
                  .contains("rensan_zhixuan_danshi"));

  // An unregistered pair yields a filled-in record with the trimmed ids and stage NotRegistered,
  // so callers check the stage or the predicates and not for a missing result.
  const auto none = get_real_execution_acceptance_record(" ruifeng ", " bnb_ffc ");
  EXPECT_EQ(none.platform_id, "ruifeng");
  EXPECT_EQ(none.stage, AcceptanceStage::NotRegistered);
  EXPECT_FALSE(none.release_prerequisite_passed());
  EXPECT_TRUE(none.allowed_play_keys().isEmpty());
  EXPECT_EQ(none.evidence_notes, QStringList({"尚未登记受控真实执行验收。"}));
  EXPECT_EQ(none.summary(), "该平台彩种尚未登记受控真实执行验收。");
}

TEST(ReleaseGatesTest, SummaryListsWhatIsMissing) {
  RealExecutionAcceptanceRecord record;
  record.stage = AcceptanceStage::ControlledAcceptance;
  record.submit_controlled_verified = true;
  // The cancel flow isn't verified here either, yet it is missing from the list of open points
  // because the product no longer offers it.
  EXPECT_EQ(record.summary(),
            "受控验收已登记：真实提交；待补：订单查询、账本审计、界面风控；正式产品开关关闭；"
            "当前产品已取消撤单功能。");
  // With nothing verified the first part gets a placeholder instead of an empty list.
  record.submit_controlled_verified = false;
  EXPECT_TRUE(record.summary().startsWith("受控验收已登记：未登记闭环项；待补："));
}

TEST(ReleaseGatesTest, SafeDictionaryHoldsTheDerivedFlags) {
  const PlatformJson dict =
      get_real_execution_acceptance_record("huizhong", "bnb_3fc").to_safe_dict();
  EXPECT_EQ(dict["stage"], "controlled_acceptance");
  EXPECT_EQ(dict["release_prerequisite_passed"], true);
  EXPECT_EQ(dict["allowed_play_keys"].size(), 13u);
  // The size is pinned so that a field added to the export is noticed here.
  EXPECT_EQ(dict.size(), 20u);
}

TEST(PlayKeyTest, ResolutionAndBlockReasons) {
  // The query holds a rule id, a play key and a display name, in that order. Resolving and
  // allowing are separate steps: 1077 resolves to a known key and is still refused. What can't be
  // resolved comes back as given, trimmed, with the id preferred to the name, so 9999 stays 9999.
  // Short names get a default reading, such as a bare 直选单式 taken as the five-digit play.
  const struct {
    const char* platform;
    const char* lottery;
    RealExecutionPlayQuery play;
    const char* key;
    bool allowed;
  } cases[] = {
      {"blueprint", "trx_30s", {"1124"}, "budingwei_wuxing_yima", false},
      {"blueprint", "trx_30s", {"1065"}, "housi_zhixuan_danshi", true},
      {"blueprint", "trx_ffc", {"1077"}, "wuxing_zhixuan_fushi", false},
      {"teda", "hanoi_5fc", {"", "", "任三直选单式"}, "rensan_zhixuan_danshi", false},
      {"teda", "hanoi_5fc", {"", "", "任二直选单式"}, "rener_zhixuan_danshi", true},
      {"ruifeng", "trx_ffc", {" 85 "}, "rensan_zhixuan_danshi", true},
      {"ruifeng", "qiqu_qq_ffc", {"2"}, "2", false},  // not in that lottery's registry
      {"ruifeng", "trx_ffc", {"", " yixing_dingweidan "}, "yixing_dingweidan", true},
      {"blueprint", "trx_ffc", {"", "", "五星二码不定位"}, "budingwei_wuxing_erma", true},
      {"blueprint", "trx_ffc", {"", "", "一码不定位胆"}, "budingwei_wuxing_yima", true},
      {"blueprint", "trx_ffc", {"", "", "任选四直选"}, "rensi_zhixuan_danshi", true},
      {"blueprint", "trx_ffc", {"", "", "二星直选"}, "qianer_zhixuan_danshi", true},
      {"blueprint", "trx_ffc", {"", "", "四星直选单式"}, "housi_zhixuan_danshi", true},
      {"blueprint", "trx_ffc", {"", "", "直选单式"}, "wuxing_zhixuan_danshi", true},
      {"blueprint", "trx_ffc", {"", "", "五星复式"}, "wuxing_zhixuan_fushi", false},
      {"blueprint", "trx_ffc", {"9999", "", "大小单双"}, "9999", false},
      {"blueprint", "trx_ffc", {"", "", " 大小单双 "}, "大小单双", false},
      {"blueprint", "trx_ffc", {}, "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_real_execution_play_key(c.platform, c.lottery, c.play), c.key)
        << c.platform << " " << c.lottery << " " << c.key;
    EXPECT_EQ(is_real_execution_play_verified(c.platform, c.lottery, c.play), c.allowed)
        << c.platform << " " << c.lottery << " " << c.key;
    // The reason is empty exactly when the play is allowed, so callers can use the text itself as
    // the test.
    EXPECT_EQ(get_real_execution_play_block_reason(c.platform, c.lottery, c.play).isEmpty(),
              c.allowed);
  }
  EXPECT_EQ(get_real_execution_play_block_reason("ruifeng", "qiqu_qq_ffc", {"2"}),
            "玩法 2 尚未登记通过真实执行灰度验收，不能调用平台真实提交接口。");
  // An empty query has no key to quote, so the message uses a general word for the current play.
  EXPECT_EQ(get_real_execution_play_block_reason("blueprint", "trx_ffc", {}),
            "玩法 当前玩法 尚未登记通过真实执行灰度验收，不能调用平台真实提交接口。");
  // The rule id passed in was 1124, but the message shows the key it resolved to.
  EXPECT_EQ(get_real_execution_play_block_reason("blueprint", "trx_30s", {"1124"}),
            "玩法 budingwei_wuxing_yima 尚未登记通过真实执行灰度验收，不能调用平台真实提交接口。");
}

}  // namespace
