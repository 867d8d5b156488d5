/*
 * Checks the validator that finds a hash_ffc draw through a TRX transfer between two fixed
 * addresses. It first asks for the list of transfers, picks the row that belongs to the draw, then
 * reads the block holding that transfer and reports its height and hash. The fixture serves both
 * steps from one simulator: the list is set by each test that needs one, and the blocks come from
 * a simulated TRON chain. Rows are placed relative to kMinute, the draw's minute.
 */
#include "网络数据平台/candidate_source_validation.h"

#include "网络数据平台/候选来源测试工具.h"
#include "网络数据平台/采集来源/采集测试工具.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;

namespace {

const std::string kFrom = CandidateSourceValidator::HASH_FFC_FROM_ADDRESS;
const std::string kTo = CandidateSourceValidator::HASH_FFC_TO_ADDRESS;
// The last four digits are the minute of the day: 17 x 60 + 46 = 1066.
const QString kTransferIssue = QStringLiteral("202606071066");  // hash_ffc, 17:46
const qint64 kMinute = 北京毫秒(QStringLiteral("2026-06-07 17:46:00"));

class 固定转账验收 : public 采集来源测试 {
 protected:
  void SetUp() override {
    采集来源测试::SetUp();
    清除候选来源环境();
  }

  void 转账列表(json rows) {
    // The rows are captured by value, so the handler outlives the caller's list. It ignores the
    // query, so whatever window is requested, the row selection is left to the validator.
    fake.设置处理("/api/transfer/trx", [rows](const auto&) {
      return 公开开奖来源仿真::JSON应答(json{{"total", rows.size()}, {"data", rows}});
    });
  }
  CandidateSourceValidationResult 验收(const QString& issue = kTransferIssue,
                                       const QString& time = {}) {
    return CandidateSourceValidator(仿真验收设置(fake))
        .validate_tron_fixed_transfer(QStringLiteral("hash_ffc"), time, issue);
  }
  QString 验收失败(const QString& issue = kTransferIssue) {
    return 验收错误([&] { 验收(issue); });
  }

  公开开奖来源仿真 fake;
  // Declared after fake because it is built on it. Blocks come every 3 seconds, so height h lies 1
  // + 3h seconds after midnight.
  波场链仿真 chain{fake, 北京毫秒(QStringLiteral("2026-06-07 00:00:01")), 21400};
};

TEST_F(固定转账验收, 按金额尾数取本期转账所在区块) {
  // The earlier transfer belongs to another draw; the later one ends in 1066.
  转账列表(json::array({波场转账行(kFrom, kTo, "3001065", 21301, kMinute + 1000, "aa"),
                        波场转账行(kFrom, kTo, "12001066", 21305, kMinute + 13000, "bb")}));
  const auto result = 验收();
  EXPECT_TRUE(result.passed());
  EXPECT_EQ(result.source_name, QStringLiteral("波场固定转账数据"));
  EXPECT_EQ(result.issue, QStringLiteral("21305"));
  EXPECT_EQ(result.raw_numbers.value(0), QString::fromStdString(波场链仿真::区块哈希(21305)));
  // raw_time is the transfer's time, 13 seconds into the minute. The detail also gives the block's
  // time: 1 + 3 x 21305 seconds after midnight is 17:45:16 in Beijing, 09:45:16 UTC.
  EXPECT_EQ(result.raw_time, QStringLiteral("2026-06-07 17:46:13"));
  EXPECT_EQ(result.request_url, fake.地址() + QStringLiteral("/api/transfer/trx"));
  EXPECT_EQ(result.detail,
            QStringLiteral(
                "已按哈希系列固定 A/B 地址转账交易规则读取 TRX 转账，并取该交易所在区块哈希。"
                " 区块 UTC 时间：2026-06-07 09:45:16；交易状态：已确认；转账金额原始值：12001066；"
                "交易哈希：bb。"));
  const auto seen = fake.请求记录();
  ASSERT_GE(seen.size(), 2u);
  const auto& list = seen.front();
  std::vector<std::string> keys;
  for (const auto& [k, v] : list.查询) keys.push_back(k);
  // The keys are compared as an ordered list, so a reordered query fails as well.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"address", "start", "limit", "direction", "reverse", "fee",
                                      "db_version", "start_timestamp", "end_timestamp"}));
  EXPECT_EQ(list.查询值("address"), kTo);
  EXPECT_EQ(list.查询值("limit"), "50");
  // The requested window runs from 10 seconds before the draw's minute to 120 seconds after it, in
  // milliseconds.
  EXPECT_EQ(list.查询值("start_timestamp"), std::to_string(kMinute - 10000));
  EXPECT_EQ(list.查询值("end_timestamp"), std::to_string(kMinute + 120000));
  EXPECT_EQ(json::parse(seen.back().正文), (json{{"num", 21305}}));
}

TEST_F(固定转账验收, 尾数末尾的零不必出现在金额里) {
  // The issue ends in 0120 and the amount is 5.012 TRX. The raw amount ends in 2000, so the two
  // match only when trailing zeros are left out and 012 is compared with 012. The text "1" also
  // counts as confirmed.
  json row = 波场转账行(kFrom, kTo, "5012000", 21302, kMinute + 2000, "cc");  // .012 TRX
  row["confirmed"] = "1";
  转账列表(json::array({row}));
  const auto result = 验收(QStringLiteral("202606070120"));
  EXPECT_EQ(result.issue, QStringLiteral("21302"));
  EXPECT_TRUE(result.detail.contains(QStringLiteral("交易状态：已确认")));
}

TEST_F(固定转账验收, 目标期没有尾数相符的转账时不拿别期转账而是稍后重试) {
  // Amounts ending in 1065 and 1067 belong to the neighbouring draws. Taking the nearest row would
  // give this draw another draw's hash, so the check ends before a block is read.
  转账列表(json::array({波场转账行(kFrom, kTo, "3001065", 21301, kMinute + 1000, "aa"),
                        波场转账行(kFrom, kTo, "3001067", 21321, kMinute + 61000, "dd")}));
  const QString error = 验收失败();
  EXPECT_TRUE(error.contains(QStringLiteral("202606071066"))) << error.toStdString();
  EXPECT_TRUE(error.endsWith(QStringLiteral("请稍后重试。"))) << error.toStdString();
  EXPECT_EQ(fake.请求次数("/wallet/getblockbynum"), 0u);
}

TEST_F(固定转账验收, 只有目标时间时取目标后最早的哈希转账) {
  json unconfirmed = 波场转账行(kFrom, kTo, "1", 21310, kMinute + 30000, "ee");
  unconfirmed["confirmed"] = false;
  转账列表(
      json::array({波场转账行(kFrom, kTo, "2", 21290, kMinute - 5000, "before"),
                   波场转账行(kFrom, kTo, "3", 21312, kMinute + 36000, "later"), unconfirmed}));
  // The seconds of the given time are dropped, making the target 17:46:00. The row at 17:46:30 is
  // the earliest from there on and wins although unconfirmed; the amounts play no part without an
  // issue.
  const auto result = CandidateSourceValidator(仿真验收设置(fake))
                          .validate_tron_fixed_transfer(QStringLiteral("hash_ffc"),
                                                        QStringLiteral("2026-06-07 17:46:40"));
  EXPECT_EQ(result.issue, QStringLiteral("21310"));
  EXPECT_TRUE(result.detail.contains(QStringLiteral("交易状态：未完全确认")));
}

TEST_F(固定转账验收, 非哈希转账的行不算) {
  json no_result = 波场转账行(kFrom, kTo, "1001066", 21304, kMinute + 9000, "ok");
  no_result.erase("contract_ret");
  json reverted = 波场转账行(kFrom, kTo, "1001066", 21301, kMinute + 1000, "rv");
  reverted["revert"] = true;
  json failed = 波场转账行(kFrom, kTo, "1001066", 21301, kMinute + 1000, "fl");
  failed["contract_ret"] = "OUT_OF_ENERGY";
  json other_type = 波场转账行(kFrom, kTo, "1001066", 21301, kMinute + 1000, "tp");
  other_type["contract_type"] = "TriggerSmartContract";
  json other_sender = 波场转账行("TOther", kTo, "1001066", 21301, kMinute + 1000, "os");
  json no_block = 波场转账行(kFrom, kTo, "1001066", 21301, kMinute + 1000, "nb");
  no_block.erase("block");
  // These rows carry the right amount ending, so each is turned down for its own defect: reverted,
  // failed, another contract type, another sender or no block height.
  转账列表(json::array({reverted, failed, other_type, other_sender, no_block}));
  EXPECT_EQ(验收失败(), QStringLiteral("没有找到固定 A/B 地址的 TRX 转账记录"));
  // A row without any contract result counts as successful.
  转账列表(json::array({reverted, failed, other_type, other_sender, no_block, no_result}));
  EXPECT_EQ(验收().issue, QStringLiteral("21304"));
}

TEST_F(固定转账验收, 坏的转账应答给出明确错误) {
  // trx_ffc has no fixed-transfer rule, so no reply has to be prepared for it.
  EXPECT_EQ(验收错误([&] {
              CandidateSourceValidator(仿真验收设置(fake))
                  .validate_tron_fixed_transfer(QStringLiteral("trx_ffc"), {}, kTransferIssue);
            }),
            QStringLiteral("trx_ffc 暂未配置哈希固定转账验收规则"));
  fake.排队应答("/api/transfer/trx", {200, "[]"});
  EXPECT_EQ(验收失败(), QStringLiteral("Tronscan 转账响应不是对象"));
  // The code arrives as text here and as a number in the next reply; 200 lets the check go on to
  // the data field.
  fake.排队应答("/api/transfer/trx",
                公开开奖来源仿真::JSON应答(json{{"code", "500"}, {"message", "busy"}}));
  EXPECT_EQ(验收失败(), QStringLiteral("Tronscan 转账接口返回错误：busy"));
  fake.排队应答("/api/transfer/trx", 公开开奖来源仿真::JSON应答(json{{"code", 200}, {"data", {}}}));
  EXPECT_EQ(验收失败(), QStringLiteral("Tronscan 转账响应中没有 data 列表"));
  fake.排队应答("/api/transfer/trx", {429, "{}"});
  EXPECT_EQ(验收失败(), QStringLiteral("HTTP Error 429: Too Many Requests"));
  fake.排队应答("/api/transfer/trx", {200, "not json"});
  // The wording comes from the JSON parser, so the test asks just for some message.
  EXPECT_FALSE(验收失败().isEmpty());
}

}  // namespace

namespace {

TEST_F(固定转账验收, 只给blockNumber的转账行也算且按它读区块) {
  json row = 波场转账行(kFrom, kTo, "12001066", 21305, kMinute + 13000, "bn");
  // Some rows name the height blockNumber instead of block; it must serve both as the issue and
  // for the block read.
  row["blockNumber"] = row["block"];
  row.erase("block");
  转账列表(json::array({row}));
  const auto result = 验收();
  EXPECT_EQ(result.issue, QStringLiteral("21305"));
  EXPECT_EQ(result.raw_numbers.value(0), QString::fromStdString(波场链仿真::区块哈希(21305)));
}

TEST_F(固定转账验收, 节点答出别的高度的区块时不拿它的哈希) {
  转账列表(json::array({波场转账行(kFrom, kTo, "12001066", 21305, kMinute + 13000, "bb")}));
  // The returned block no longer has the requested height 21305. Its hash would belong to another
  // block, so it is rejected as if the height were absent.
  chain.设置高度谎报(20);
  EXPECT_EQ(验收失败(), QStringLiteral("TRON 区块缺少高度或哈希"));
}

}  // namespace
