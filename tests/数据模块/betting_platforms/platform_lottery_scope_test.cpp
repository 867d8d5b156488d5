/*
 * Fixes which lotteries belong to which platform, and in what order. The first test compares the
 * listed codes with two expected sets; the others check that single lookups and yes-or-no
 * questions give the same answers as the list. Blanks around platform and lottery ids are
 * accepted.
 */
#include "数据模块/betting_platforms/platform_lottery_scope.h"

#include <gtest/gtest.h>

namespace {

QStringList codes_of(const QString& platform_id) {
  QStringList codes;
  for (const PlatformLotteryScopeItem& item : list_platform_lottery_scope(platform_id)) {
    codes << item.lottery_code;
  }
  return codes;
}

TEST(PlatformLotteryScopeTest, EachPlatformHasItsScopeInOrder) {
  // This set has the three bnb games. The longer one below has none of them, but adds hash_3fc,
  // hash_5fc, the qiqu games and hanoi_5fc.
  const QStringList rest = {"trx_30s",  "trx_ffc", "trx_3fc", "trx_5fc",
                            "hash_ffc", "bnb_ffc", "bnb_3fc", "bnb_5fc"};
  const QStringList graphql = {"trx_30s",     "trx_ffc",     "trx_3fc",     "trx_5fc",
                               "hash_ffc",    "hash_3fc",    "hash_5fc",    "qiqu_tx_ffc",
                               "qiqu_tx_3fc", "qiqu_tx_5fc", "qiqu_qq_ffc", "hanoi_5fc"};
  EXPECT_EQ(codes_of("blueprint"), rest);
  EXPECT_EQ(codes_of("huizhong"), rest);
  EXPECT_EQ(codes_of("ruifeng"), graphql);
  EXPECT_EQ(codes_of("yida"), graphql);
  EXPECT_EQ(codes_of(" teda "), graphql);
  // A platform without a scope gives an empty list, not an error.
  EXPECT_TRUE(codes_of("mock").isEmpty());
  EXPECT_TRUE(codes_of("").isEmpty());
}

TEST(PlatformLotteryScopeTest, LookupTrimsAndKeepsTheScopesOwnNames) {
  const auto item = get_platform_lottery_scope_item(" ruifeng ", " trx_3fc ");
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->platform_id, "ruifeng");
  EXPECT_EQ(item->lottery_code, "trx_3fc");
  EXPECT_EQ(item->display_name, "波场三分彩");
  EXPECT_FALSE(item->source_note.isEmpty());

  // A code can be valid on one platform and refused on another: hash_3fc belongs to ruifeng but
  // not to huizhong, and bnb_ffc the other way round.
  const struct {
    const char* platform;
    const char* lottery;
    bool in_scope;
  } cases[] = {
      {"huizhong", "hash_3fc", false}, {"ruifeng", "bnb_ffc", false},
      {"blueprint", "tw_5fc", false},  {"mock", "trx_ffc", false},
      {"teda", "hanoi_5fc", true},     {"huizhong", "bnb_5fc", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_platform_lottery_in_scope(c.platform, c.lottery), c.in_scope)
        << c.platform << " " << c.lottery;
  }
}

// The lookup and the scope test agree with the list, item for item.
TEST(PlatformLotteryScopeTest, LookupAndScopeTestAgreeWithTheList) {
  for (const char* platform : {"blueprint", " huizhong", "ruifeng", "yida ", "teda", "mock", ""}) {
    const auto scope = list_platform_lottery_scope(platform);
    EXPECT_EQ(has_platform_lottery_scope(platform), !scope.empty()) << platform;
    // For mock and the empty id the scope is empty and this loop does nothing, so the check above
    // is the one that covers them.
    for (const PlatformLotteryScopeItem& item : scope) {
      EXPECT_EQ(get_platform_lottery_scope_item(platform, item.lottery_code), item)
          << platform << " " << item.lottery_code.toStdString();
    }
  }
}

}  // namespace
