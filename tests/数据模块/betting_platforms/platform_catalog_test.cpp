/*
 * Checks the tables that say which lottery can be simulated, previewed or really submitted on
 * which platform. The main test compares every platform and lottery pair with a matrix written out
 * here, so a change in the built-in tables has to be repeated in the matrix. The others look at
 * single records with their mapping, scope and review notes, at the standard lottery list, at how
 * a play family is inferred, and at the order of the capability levels.
 */
#include "数据模块/betting_platforms/platform_catalog.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The 19 codes the standard list may contain, built on the first call and shared after that. A new
// lottery needs its code here and the counts of 19 raised.
const QStringList& all_lotteries() {
  static const QStringList codes = {
      "trx_30s",   "trx_ffc", "trx_3fc", "trx_5fc",     "hash_ffc",    "hash_3fc",    "hash_5fc",
      "bnb_ffc",   "bnb_3fc", "bnb_5fc", "qiqu_tx_ffc", "qiqu_tx_3fc", "qiqu_tx_5fc", "qiqu_qq_ffc",
      "hanoi_5fc", "tw_5fc",  "pl5",     "pl3",         "fc3d"};
  return codes;
}

// The expected outcome for one pair. PreviewOnly and SimulationOnly both have the level
// Simulation; what separates them is whether an order preview is possible.
enum class Cell { Real, PreviewOnly, SimulationOnly };

// The capability matrix the built-in tables give: what is not listed is
// simulation only.
struct MatrixRow {
  // An empty id is a valid row: a platform the tables do not know still gets all lotteries, as
  // simulation only.
  const char* platform;
  QStringList real;
  QStringList preview_only;
};

TEST(PlatformCatalogTest, CapabilityMatrixAsTabled) {
  const QStringList rest_real = {"trx_30s",  "trx_ffc", "trx_3fc", "trx_5fc",
                                 "hash_ffc", "bnb_ffc", "bnb_3fc", "bnb_5fc"};
  const QStringList graphql_real = {"trx_30s",     "trx_ffc",     "trx_3fc",     "trx_5fc",
                                    "hash_ffc",    "hash_3fc",    "hash_5fc",    "qiqu_tx_ffc",
                                    "qiqu_tx_3fc", "qiqu_tx_5fc", "qiqu_qq_ffc", "hanoi_5fc"};
  // teda has the same list as the other GraphQL platforms except trx_30s, which it can preview but
  // not submit. That gives 11 real, 1 preview only and 7 simulation only, 19 in all.
  QStringList teda_real = graphql_real;
  teda_real.removeAll("trx_30s");
  const std::vector<MatrixRow> matrix = {
      {"blueprint", rest_real, {}},
      {"huizhong", rest_real, {}},
      {"ruifeng", graphql_real, {}},
      {"yida", graphql_real, {}},
      {"teda", teda_real, {"trx_30s"}},
      {"mock", {}, {}},
      {"", {}, {}},
  };
  for (const MatrixRow& row : matrix) {
    const auto records = list_platform_capabilities(row.platform);
    // Every platform reports all 19 lotteries, mapped or not, so a caller can show the whole list
    // with its restrictions.
    ASSERT_EQ(records.size(), 19u) << row.platform;
    for (const PlatformCapabilityRecord& record : records) {
      // Real is asked first, then preview only; a code in neither list falls through to simulation
      // only.
      const Cell expected = row.real.contains(record.lottery_code)           ? Cell::Real
                            : row.preview_only.contains(record.lottery_code) ? Cell::PreviewOnly
                                                                             : Cell::SimulationOnly;
      const std::string where = std::string(row.platform) + " " + record.lottery_code.toStdString();
      EXPECT_TRUE(record.can_simulate) << where;
      switch (expected) {
        case Cell::Real:
          EXPECT_EQ(record.capability_level, CapabilityLevel::Real) << where;
          EXPECT_EQ(record.capability_label, "可真实") << where;
          EXPECT_TRUE(record.can_preview_order && record.can_real_submit) << where;
          EXPECT_FALSE(record.needs_review) << where;
          EXPECT_FALSE(record.platform_game_id.isEmpty()) << where;
          EXPECT_EQ(record.supported_rule_keys.size(), 10) << where;
          break;
        case Cell::PreviewOnly:
          // A mapping alone does not raise the level. The record stays at Simulation and asks for
          // review, although it already has what a preview needs.
          EXPECT_EQ(record.capability_level, CapabilityLevel::Simulation) << where;
          EXPECT_TRUE(record.can_preview_order) << where;
          EXPECT_FALSE(record.can_real_submit) << where;
          EXPECT_TRUE(record.needs_review) << where;
          EXPECT_EQ(record.review_note,
                    "已确认模拟执行映射，可用于订单预览、预审和模拟演练；真实执行仍需正式产品开关、"
                    "适配器总闸、提交查询和审计闭环验收。")
              << where;
          break;
        case Cell::SimulationOnly:
          EXPECT_EQ(record.capability_level, CapabilityLevel::Simulation) << where;
          EXPECT_EQ(record.capability_label, "可模拟") << where;
          // The negated \"or\" demands that both are false. Without a mapping there is also no
          // game id and no rule key to build an order from.
          EXPECT_FALSE(record.can_preview_order || record.can_real_submit) << where;
          EXPECT_TRUE(record.platform_game_id.isEmpty()) << where;
          EXPECT_TRUE(record.supported_rule_keys.isEmpty()) << where;
          break;
      }
    }
  }
}

TEST(PlatformCatalogTest, RecordsCarryScopeMappingAndNotes) {
  // Both ids are trimmed before the lookup, and the record carries the trimmed form.
  const auto fast = get_platform_capability(" teda ", " trx_30s ");
  EXPECT_EQ(fast.platform_id, "teda");
  EXPECT_EQ(fast.lottery_code, "trx_30s");
  EXPECT_EQ(fast.platform_game_id, "395");
  EXPECT_EQ(fast.platform_game_code, "tronbh30mc");
  EXPECT_TRUE(fast.in_platform_scope);
  EXPECT_EQ(fast.source_notes.size(), 2);  // the mapping's, then the scope's

  const auto three = get_platform_capability("blueprint", "trx_3fc");
  // Two names for one lottery: the scope table says 三分彩 and the game mapping says 3分彩. Each field
  // keeps the name from its own table.
  EXPECT_EQ(three.scope_display_name, "波场三分彩");
  EXPECT_EQ(three.platform_game_name, "波场3分彩");
  EXPECT_EQ(three.play_family, PlayFamily::Ssc5d);
  EXPECT_EQ(
      three.review_note,
      "真实执行正式开关已开启；提交前仍必须经过登录态、期号、规则、金额、用户确认和账本审计。");

  // tw_5fc is a standard lottery that blueprint neither has in scope nor maps, so the record
  // exists but has no source notes.
  const auto taiwan = get_platform_capability("blueprint", "tw_5fc");
  EXPECT_FALSE(taiwan.in_platform_scope);
  EXPECT_FALSE(taiwan.can_preview_order);
  EXPECT_TRUE(taiwan.source_notes.isEmpty());
  EXPECT_EQ(taiwan.review_note,
            "Velqua自带正式彩种可进行Velqua模拟；该平台尚未建立彩种映射，不能生成平台订单预览或真实"
            "执行。");

  // An unknown code gives a filled-in record and no error: the code serves as the display name,
  // the level is empty and even simulation is off.
  const auto unknown = get_platform_capability("blueprint", "nowhere");
  EXPECT_EQ(unknown.display_name, "nowhere");
  EXPECT_FALSE(unknown.capability_level.has_value());
  EXPECT_EQ(unknown.capability_label, "未开放");
  EXPECT_FALSE(unknown.can_simulate);
  EXPECT_TRUE(unknown.needs_review);
  EXPECT_EQ(unknown.review_note, "Velqua标准彩种目录中不存在该彩种，不能进入智能投注执行链路。");
  EXPECT_EQ(get_platform_capability("blueprint", "  ").display_name, "");
}

TEST(PlatformCatalogTest, StandardLotteriesAndPlayFamilies) {
  const auto lotteries = list_standard_lotteries();
  ASSERT_EQ(lotteries.size(), 19u);
  std::map<QString, PlayFamily> families;
  for (const auto& lottery : lotteries) {
    EXPECT_TRUE(all_lotteries().contains(lottery.lottery_code))
        << lottery.lottery_code.toStdString();
    families[lottery.lottery_code] = lottery.play_family;
  }
  EXPECT_EQ(families["trx_30s"], PlayFamily::Ssc5d);
  EXPECT_EQ(families["pl5"], PlayFamily::Daily5d);
  EXPECT_EQ(families["pl3"], PlayFamily::Daily3d);
  EXPECT_EQ(families["fc3d"], PlayFamily::Daily3d);
  ASSERT_TRUE(get_standard_lottery(" hash_5fc ").has_value());
  EXPECT_FALSE(get_standard_lottery("nowhere").has_value());

  // The category is weighed before the period: 福体彩 with five digits is daily even at 30, and 虚拟币彩
  // is Ssc5d even at 86400. Only another category is judged by the period, where 300 is still fast
  // and 301 is unknown. 时时彩 with three digits fits no family.
  EXPECT_EQ(infer_play_family("福体彩", 5, 30), PlayFamily::Daily5d);
  EXPECT_EQ(infer_play_family("虚拟币彩", 5, 86400), PlayFamily::Ssc5d);
  EXPECT_EQ(infer_play_family("其他", 5, 300), PlayFamily::Fast5d);
  EXPECT_EQ(infer_play_family("其他", 5, 301), PlayFamily::Unknown);
  EXPECT_EQ(infer_play_family("时时彩", 3, 60), PlayFamily::Unknown);
  EXPECT_EQ(play_family_word(PlayFamily::Daily3d), "daily_3d");
  EXPECT_EQ(parse_play_family(" fast_5d "), PlayFamily::Fast5d);
}

TEST(PlatformCatalogTest, CapabilityLevels) {
  EXPECT_TRUE(capability_at_least("real_enabled", "simulation"));
  EXPECT_TRUE(capability_at_least("real", "real"));
  EXPECT_FALSE(capability_at_least("simulation", "real"));
  // A required level that cannot be parsed is never met, not even by real. A missing level
  // likewise meets no requirement, as the next check shows.
  EXPECT_FALSE(capability_at_least("real", "gold"));
  EXPECT_FALSE(capability_at_least(std::nullopt, CapabilityLevel::Simulation));
  EXPECT_EQ(capability_level_label(std::nullopt), "未开放");
  EXPECT_EQ(capability_level_word(CapabilityLevel::Simulation), "simulation");
  // real_enabled is a second word for Real. Matching is case-sensitive, so REAL gives nothing.
  EXPECT_EQ(parse_capability_level("real_enabled"), CapabilityLevel::Real);
  EXPECT_FALSE(parse_capability_level("REAL").has_value());
}

}  // namespace
