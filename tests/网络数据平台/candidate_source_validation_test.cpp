/*
 * Checks how the validator finds the TRON block of a draw, and the helpers for node pools, API
 * keys and time conversion beside it. With a target, the validator first reads a batch of the
 * latest blocks and answers from it if that settles the matter; otherwise, unless it is in
 * batch-only mode, it reads the latest block and searches by height. Without a target it reports
 * the latest block. The simulated chain derives block times from a start, a spacing and a latest
 * height, and can drop blocks, shift times or misreport heights to test the search.
 */
#include "网络数据平台/candidate_source_validation.h"

#include "网络数据平台/candidate_source_requests.h"
#include "网络数据平台/候选来源测试工具.h"
#include "网络数据平台/采集来源/采集测试工具.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;

namespace {

// trx_ffc issue 202606071066 is the draw of 17:46; its block is the first at
// or after 17:46:03 Beijing time.
const QString kValidatedIssue = QStringLiteral("202606071066");
// Height h of a default chain lies 3h seconds after its start, so a chain starting at midnight
// plus one second has block 21321 at 17:46:04.
const qint64 kMidnight = 北京毫秒(QStringLiteral("2026-06-07 00:00:00"));
const qint64 kTarget = 北京毫秒(QStringLiteral("2026-06-07 17:46:03"));

class 波场区块验收 : public 采集来源测试 {
 protected:
  void SetUp() override {
    采集来源测试::SetUp();
    清除候选来源环境();
  }
  void TearDown() override {
    // Environment variables belong to the whole process; clearing them here keeps node addresses
    // and keys set by one test out of the next.
    清除候选来源环境();
    采集来源测试::TearDown();
  }

  CandidateSourceValidator validator(bool batch_only = false) const {
    return CandidateSourceValidator(仿真验收设置(fake, batch_only));
  }
  QString url(const char* path) const { return fake.地址() + QString::fromLatin1(path); }

  公开开奖来源仿真 fake;
};

TEST_F(波场区块验收, 最近批量中找到目标分钟第三秒后的首个区块) {
  // Blocks at second 1, 4, 7, … of the day: 21321 is the one of 17:46:04.
  波场链仿真 chain(fake, kMidnight + 1000, 21326);
  // The batch of 12 covers heights 21315 to 21326. Its first block, at 17:45:46, lies before the
  // target, which proves that 21321 is the first block at or after it, so no further request is
  // needed.
  const auto result =
      validator().validate_tron_block(QStringLiteral("trx_ffc"), {}, kValidatedIssue);
  EXPECT_TRUE(result.passed());
  EXPECT_EQ(result.status_text(), QStringLiteral("候选通过"));
  EXPECT_EQ(result.source_name, QStringLiteral("波场链上数据"));
  EXPECT_EQ(result.issue, QStringLiteral("21321"));
  EXPECT_EQ(result.raw_numbers, QStringList{QString::fromStdString(波场链仿真::区块哈希(21321))});
  EXPECT_EQ(result.raw_time, QStringLiteral("2026-06-07 17:46:04"));
  EXPECT_EQ(result.detail,
            QStringLiteral("已按多趣波场规则读取开奖分钟第 03 秒后的首个 TRON 区块。 区块 UTC "
                           "时间：2026-06-07 09:46:04。"));
  EXPECT_EQ(result.request_url, url("/wallet/getblockbylatestnum"));
  EXPECT_TRUE(result.needs_mapping_confirmation);
  EXPECT_EQ(fake.请求次数("/wallet/getnowblock"), 0u);
  const auto seen = fake.请求记录();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(json::parse(seen.front().正文), (json{{"num", 12}}));
  EXPECT_EQ(seen.front().请求头.at("user-agent"), CandidateSourceValidator::USER_AGENT);
  EXPECT_EQ(seen.front().请求头.at("content-type"), "application/json");
}

TEST_F(波场区块验收, 批量首块恰在目标时间算找到而晚于目标不算) {
  {
    // Blocks on every third second: 21321 is exactly 17:46:03 and first in the batch.
    波场链仿真 chain(fake, kMidnight, 21332);
    // A first block exactly on the target is accepted even though the batch shows nothing before
    // it.
    EXPECT_EQ(
        validator(true).validate_tron_block(QStringLiteral("trx_ffc"), {}, kValidatedIssue).issue,
        QStringLiteral("21321"));
  }
  // The batch starts at 17:46:04: an earlier block may still be at or after the target.
  波场链仿真 chain(fake, kMidnight + 1000, 21332);
  EXPECT_EQ(验收错误([&] {
              validator(true).validate_tron_block(QStringLiteral("trx_ffc"), {}, kValidatedIssue);
            }),
            QStringLiteral("TRON 最近区块批量接口暂未返回可用开奖区块，请稍后重试。"));
  EXPECT_EQ(fake.请求次数("/wallet/getnowblock"), 0u);
  // Outside batch-only mode the same undecided batch leads to the search by height, which reads
  // the preceding blocks and confirms 21321.
  const auto result =
      validator().validate_tron_block(QStringLiteral("trx_ffc"), {}, kValidatedIssue);
  EXPECT_EQ(result.issue, QStringLiteral("21321"));
  EXPECT_GE(fake.请求次数("/wallet/getnowblock"), 1u);
}

TEST_F(波场区块验收, 批量接口限流时仅批量模式报重试而精确搜索照常) {
  波场链仿真 chain(fake, kMidnight + 1000, 21326);
  // The queued 429 serves one request, so it is queued again for the second validator. Batch-only
  // mode has no other way to the block and asks for a retry; the normal mode goes on to the
  // search.
  fake.排队应答("/wallet/getblockbylatestnum", {429, "{}"});
  EXPECT_EQ(验收错误([&] {
              validator(true).validate_tron_block(QStringLiteral("trx_ffc"), {}, kValidatedIssue);
            }),
            QStringLiteral("TRON 最近区块批量接口暂未返回可用开奖区块，请稍后重试。"));
  fake.排队应答("/wallet/getblockbylatestnum", {429, "{}"});
  EXPECT_EQ(validator().validate_tron_block(QStringLiteral("trx_ffc"), {}, kValidatedIssue).issue,
            QStringLiteral("21321"));
}

struct 搜索用例 {
  const char* 名称;
  qint64 间隔毫秒;
  qint64 最新高度;
  std::set<std::int64_t> 缺失;
  qint64 偏移起点 = -1;  // blocks from here on are a minute late
};

TEST_F(波场区块验收, 精确搜索在各种链形下找到首个不早于目标的区块) {
  // In these cases the batch of latest blocks starts after the target, so the search has to work.
  // It starts from an estimated height, then walks up or down. At 2 seconds a block, 17:46:03 is
  // block 31981, far from what a 3-second spacing suggests; the shift by a minute makes the
  // estimate too low instead.
  const std::vector<搜索用例> cases{
      {"estimate exact, walk down one step", 3000, 22321, {}},
      {"faster chain, walk down with doubling", 2000, 32500, {}},
      {"skipped slots, walk up then halves", 3000, 21421, {}, 21330},
      {"estimated block missing, fallback scan", 3000, 21421, {21321}},
      {"missing blocks on the walk up", 3000, 21421, {21302, 21304, 21316}, 21330},
      {"missing blocks inside the halves", 3000, 21421, {21324, 21326}, 21330},
  };
  for (const 搜索用例& c : cases) {
    SCOPED_TRACE(c.名称);
    公开开奖来源仿真 node;
    波场链仿真 chain(node, kMidnight + 1000, c.最新高度, c.间隔毫秒);
    chain.设置缺失(c.缺失);
    if (c.偏移起点 >= 0) chain.添加时间偏移(c.偏移起点, 60000);
    const CandidateSourceValidator v(仿真验收设置(node));
    const auto result = v.validate_tron_block(QStringLiteral("trx_ffc"), {}, kValidatedIssue);
    // The expected height is asked of the simulated chain, because spacing and gaps differ from
    // case to case.
    const qint64 expected = chain.首个不早于(kTarget);
    EXPECT_EQ(result.issue, QString::number(expected));
    EXPECT_EQ(result.raw_numbers.value(0), QString::fromStdString(波场链仿真::区块哈希(expected)));
    EXPECT_EQ(result.request_url, node.地址() + QStringLiteral("/wallet/getblockbynum"));
    // Doubling and halving: a few dozen reads, never a scan of the chain.
    EXPECT_LE(node.请求次数("/wallet/getblockbynum"), 45u);
  }
}

TEST_F(波场区块验收, 目标晚于链上最新区块时稍后重试) {
  // Block 21300 is of 17:45:01, about a minute before the target, so the wanted block may not
  // exist yet and a retry is in order.
  波场链仿真 chain(fake, kMidnight + 1000, 21300);
  EXPECT_EQ(验收错误([&] {
              validator().validate_tron_block(QStringLiteral("trx_ffc"), {}, kValidatedIssue);
            }),
            QStringLiteral("TRON 最新区块时间仍早于目标开奖时间，请稍后重试。"));
}

TEST_F(波场区块验收, 目标附近全无区块时报错) {
  波场链仿真 chain(fake, kMidnight + 1000, 21421);
  std::set<std::int64_t> gone;
  // The gap takes in the target and the blocks after it. Block 21421 remains, but at 17:51:04 it
  // is about five minutes late and must not be taken for the draw's block.
  for (std::int64_t h = 21250; h < 21421; ++h) gone.insert(h);
  chain.设置缺失(gone);
  EXPECT_EQ(验收错误([&] {
              validator().validate_tron_block(QStringLiteral("trx_ffc"), {}, kValidatedIssue);
            }),
            QStringLiteral("TRON 目标时间附近没有返回有效区块。"));
}

TEST_F(波场区块验收, 无目标时读取最新区块且高度时间可为文本) {
  波场链仿真 chain(fake, kMidnight + 1000, 21326);
  chain.设置数字为文本(true);
  // The padded lottery code is trimmed before use, and height and time given as text are read like
  // numbers.
  const auto result = validator().validate_tron_block(QStringLiteral(" trx_ffc "));
  EXPECT_EQ(result.lottery_code, QStringLiteral("trx_ffc"));
  EXPECT_EQ(result.issue, QStringLiteral("21326"));
  EXPECT_EQ(result.raw_time, QStringLiteral("2026-06-07 09:46:19"));  // UTC
  EXPECT_EQ(
      result.detail,
      QStringLiteral("已读取 TRON 最新区块；仍需确认区块高度/哈希转换为 5 位开奖号的业务口径。"));
  EXPECT_EQ(result.request_url, url("/wallet/getnowblock"));
}

TEST_F(波场区块验收, 坏区块应答给出明确错误且从不拿交易树根当区块哈希) {
  波场链仿真 chain(fake, kMidnight + 1000, 21326);
  // Without a target the validator reads the latest block directly, so a malformed reply shows up
  // as its own error instead of being passed over by a search.
  auto latest = [&] { validator().validate_tron_block(QStringLiteral("trx_ffc")); };
  fake.排队应答("/wallet/getnowblock", {200, "[]"});
  EXPECT_EQ(验收错误(latest), QStringLiteral("TRON 响应不是对象"));
  fake.排队应答("/wallet/getnowblock", {200, R"({"blockID":"00ab","block_header":{}})"});
  EXPECT_EQ(验收错误(latest), QStringLiteral("TRON 响应中没有 block_header.raw_data"));
  // Without a block ID the reply still has a transaction trie root, which is also a hash but does
  // not identify the block.
  chain.设置缺少区块ID(true);
  EXPECT_EQ(验收错误(latest), QStringLiteral("TRON 区块缺少高度或哈希"));
  // In a search the same blocks count as missing, so no draw is made of a trie root.
  EXPECT_EQ(验收错误([&] {
              validator(true).validate_tron_block(QStringLiteral("trx_ffc"), {}, kValidatedIssue);
            }),
            QStringLiteral("TRON 最近区块批量接口暂未返回可用开奖区块，请稍后重试。"));
}

TEST_F(波场区块验收, 线路池依次尝试且全失败时报最后一个错误) {
  公开开奖来源仿真 broken;
  broken.设置处理("/wallet/getnowblock", [](const auto&) {
    return 公开开奖来源仿真::应答{500, "{}"};
  });
  波场链仿真 chain(fake, kMidnight + 1000, 21326);
  auto settings = 仿真验收设置(fake);
  // The first node fails with 500 and the second answers, so the request address shown is that of
  // the node that delivered the block.
  settings.endpoints.tron_full_nodes = {broken.地址() + QStringLiteral("/"), fake.地址()};
  EXPECT_EQ(
      CandidateSourceValidator(settings).validate_tron_block(QStringLiteral("trx_ffc")).request_url,
      url("/wallet/getnowblock"));
  settings.endpoints.tron_full_nodes = {fake.地址(), broken.地址()};
  // With the order reversed, 403 comes first and 500 last; the reported error is the last one.
  fake.排队应答("/wallet/getnowblock", {403, "{}"});
  EXPECT_EQ(验收错误([&] {
              CandidateSourceValidator(settings).validate_tron_block(QStringLiteral("trx_ffc"));
            }),
            QStringLiteral("HTTP Error 500: Internal Server Error"));
  settings.endpoints.tron_full_nodes = {};
  EXPECT_EQ(验收错误([&] {
              CandidateSourceValidator(settings).validate_tron_block(QStringLiteral("trx_ffc"));
            }),
            QStringLiteral("TRON FullNode 线路池为空"));
}

TEST_F(波场区块验收, 环境线路排在默认线路之前并去重) {
  // Semicolons and commas both separate entries. Blanks, empty entries and trailing slashes are
  // dropped before comparison, so both spellings of b.example and of a.example count as one and
  // keep their first position.
  qputenv("VELQUA_TRON_FULL_NODE_URL",
          "https://b.example/ ; https://a.example//,, https://b.example");
  auto settings = 仿真验收设置(fake);
  settings.endpoints.tron_full_nodes = {QStringLiteral("https://a.example"),
                                        QStringLiteral("https://c.example/")};
  EXPECT_EQ(CandidateSourceValidator(settings).tron_pool(),
            (QStringList{QStringLiteral("https://b.example"), QStringLiteral("https://a.example"),
                         QStringLiteral("https://c.example")}));
}

TEST(波场密钥, 只有https且主机精确或点边界后缀匹配才带密钥) {
  struct 用例 {
    const char* 地址;
    波场密钥类别 期望;
  } cases[] = {
      {"https://api.trongrid.io/wallet/getnowblock", 波场密钥类别::TronGrid},
      {"https://trongrid.io", 波场密钥类别::TronGrid},
      {"https://API.TronGrid.io:443/x", 波场密钥类别::TronGrid},
      {"https://apilist.tronscanapi.com/api/transfer/trx", 波场密钥类别::Tronscan},
      {"https://apilist.tronscan.org/api", 波场密钥类别::Tronscan},
      {"http://api.trongrid.io", 波场密钥类别::无},
      {"https://eviltrongrid.io", 波场密钥类别::无},
      {"https://api.trongrid.io.evil.example", 波场密钥类别::无},
      {"https://trongrid.io@evil.example/", 波场密钥类别::无},
      {"https://tron-node.example.com", 波场密钥类别::无},
      {"https://127.0.0.1:8090", 波场密钥类别::无},
      {"not a url", 波场密钥类别::无},
  };
  for (const 用例& c : cases) {
    EXPECT_EQ(波场密钥类别判断(QString::fromLatin1(c.地址)), c.期望) << c.地址;
  }
}

TEST_F(波场区块验收, 其他线路收不到密钥且错误文本不含密钥) {
  qputenv("VELQUA_TRONGRID_API_KEY", "grid-secret-4242");
  qputenv("VELQUA_TRONSCAN_API_KEY", "scan-secret-4242");
  波场链仿真 chain(fake, kMidnight + 1000, 21326);
  // Run for its requests alone; the headers recorded here are checked at the end together with
  // those of the transfer check.
  validator().validate_tron_block(QStringLiteral("trx_ffc"), {}, kValidatedIssue);
  fake.设置处理("/api/transfer/trx", [](const auto&) {
    // The reply echoes both keys, as a service might when it rejects one, so the error text has to
    // be stripped of them before it is shown.
    return 公开开奖来源仿真::JSON应答(
        json{{"code", 4001}, {"message", "bad key scan-secret-4242 for grid-secret-4242"}});
  });
  const QString error = 验收错误([&] {
    validator().validate_tron_fixed_transfer(QStringLiteral("hash_ffc"), {}, kValidatedIssue);
  });
  EXPECT_TRUE(error.startsWith(QStringLiteral("Tronscan 转账接口返回错误：")))
      << error.toStdString();
  // Both keys share this ending, so one search covers the two.
  EXPECT_FALSE(error.contains(QStringLiteral("secret-4242"))) << error.toStdString();
  for (const auto& seen : fake.请求记录()) {
    EXPECT_EQ(seen.请求头.count("tron-pro-api-key"), 0u) << seen.路径;
  }
}

struct 目标时间用例 {
  const char* 彩种;
  const char* 显示时间;
  const char* 期号;
  int 秒;
  const char* 期望;  // Beijing time, empty: no target
};

TEST(候选目标时间, 期号优先且按北京时间换算) {
  // The issue wins over the display time. Its number times the draw's minutes gives the minute of
  // the day: 288 x 5 = 1440 is midnight of the next day, and 1 x 3 is 00:03. An unreadable issue
  // falls back to the display time, whose own seconds are replaced by the given second; 75 is held
  // at 59. Without a readable time there is no target.
  const 目标时间用例 cases[] = {
      {"trx_ffc", "2026-06-07 09:00:00", "202606071066", 3, "2026-06-07 17:46:03"},
      {"trx_ffc", "", "202606071440", 3, "2026-06-08 00:00:03"},
      {"hash_5fc", "", "20260607288", 0, "2026-06-08 00:00:00"},
      {"trx_3fc", "", "20260607001", 3, "2026-06-07 00:03:03"},
      {"trx_ffc", "2026-06-07 17:46", "", 3, "2026-06-07 17:46:03"},
      {"trx_ffc", " 2026-06-07 17:46:59.123 ", "bad", 0, "2026-06-07 17:46:00"},
      {"trx_ffc", "yesterday", "", 3, ""},
      {"trx_ffc", "", "", 3, ""},
      {"trx_ffc", "2026-06-07 17:46:00", "", 75, "2026-06-07 17:46:59"},
  };
  for (const 目标时间用例& c : cases) {
    SCOPED_TRACE(std::string(c.彩种) + " " + c.显示时间 + " " + c.期号);
    const auto ms =
        候选来源请求::目标时间毫秒(QString::fromLatin1(c.彩种), QString::fromUtf8(c.显示时间),
                                   QString::fromLatin1(c.期号), c.秒);
    if (std::string(c.期望).empty()) {
      EXPECT_FALSE(ms.has_value());
    } else {
      ASSERT_TRUE(ms.has_value());
      EXPECT_EQ(候选来源请求::北京时间文本(*ms), QString::fromLatin1(c.期望));
    }
  }
}

TEST(候选时间文本, 毫秒与秒及十六进制与十进制) {
  using 候选来源请求::RPC时间UTC文本;
  using 候选来源请求::UTC时间文本;
  // The size tells the unit: 1780825564000 is read as milliseconds and 1780825564 as seconds,
  // giving the same instant. Time text is kept as written, T included, minus the fraction and the
  // zone letter.
  EXPECT_EQ(UTC时间文本(json(1780825564000LL)), QStringLiteral("2026-06-07 09:46:04"));
  EXPECT_EQ(UTC时间文本(json(1780825564LL)), QStringLiteral("2026-06-07 09:46:04"));
  EXPECT_EQ(UTC时间文本(json("1780825564000")), QStringLiteral("2026-06-07 09:46:04"));
  EXPECT_EQ(UTC时间文本(json("2026-06-07T09:46:04.000Z")), QStringLiteral("2026-06-07T09:46:04"));
  EXPECT_EQ(UTC时间文本(json(nullptr)), QString());
  // The 0x prefix selects hexadecimal: 0x6a253ddc equals 1780825564. Unreadable digits give an
  // empty text, not a time in 1970.
  EXPECT_EQ(RPC时间UTC文本(QStringLiteral("0x6a253ddc")), QStringLiteral("2026-06-07 09:46:04"));
  EXPECT_EQ(RPC时间UTC文本(QStringLiteral("1780825564")), QStringLiteral("2026-06-07 09:46:04"));
  EXPECT_EQ(RPC时间UTC文本(QStringLiteral("0xzz")), QString());
  EXPECT_EQ(RPC时间UTC文本(QString()), QString());
}

}  // namespace

namespace {

TEST_F(波场区块验收, 节点按高度全答空时不拿下一期开奖的区块) {
  // The 17:45 draw (target 17:45:03) asked when the chain's latest block is
  // the 17:46 draw's: that block is the only one the node gives, but it lies
  // outside the draw's window, so the check fails and is retried later.
  波场链仿真 chain(fake, kMidnight + 1000, 21321);
  std::set<std::int64_t> gone;
  for (std::int64_t h = 0; h < 21321; ++h) gone.insert(h);
  chain.设置缺失(gone);
  // On a chain without gaps this draw would get block 21301, of 17:45:04.
  EXPECT_EQ(验收错误([&] {
              validator().validate_tron_block(QStringLiteral("trx_ffc"), {},
                                              QStringLiteral("202606071065"));
            }),
            QStringLiteral("TRON 目标时间附近没有返回有效区块。"));
}

TEST_F(波场区块验收, 节点谎报高度的区块不算且搜索有界) {
  // One height far beyond the chain, one negative and one small: a block whose height differs from
  // the one requested is ignored, and the false value must not steer the search. The limit of 45
  // reads shows that even the huge height does not lengthen it.
  for (const std::int64_t lie :
       {std::int64_t{1'000'000'000'000}, std::int64_t{-1}, std::int64_t{5}}) {
    SCOPED_TRACE(lie);
    公开开奖来源仿真 node;
    波场链仿真 chain(node, kMidnight + 1000, 21421);
    chain.设置高度谎报(lie);
    const CandidateSourceValidator v(仿真验收设置(node));
    EXPECT_EQ(
        验收错误([&] { v.validate_tron_block(QStringLiteral("trx_ffc"), {}, kValidatedIssue); }),
        QStringLiteral("TRON 目标时间附近没有返回有效区块。"));
    EXPECT_LE(node.请求次数("/wallet/getblockbynum"), 45u);
  }
}

}  // namespace
