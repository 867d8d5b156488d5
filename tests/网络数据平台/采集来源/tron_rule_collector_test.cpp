/*
 * Checks a collector that works out TRON lottery draws from chain data. It takes the current time
 * from a clock, derives the latest completed periods, and asks a CandidateSourceValidator for the
 * block or transfer behind each one. What it finds goes into a JSON response with records and
 * failures, which response_to_records turns into draw records. The tests freeze the clock and,
 * where a draw is looked up, place a simulated chain behind a local HTTP double, so the period
 * numbers and blocks are known in advance.
 */
#include "网络数据平台/采集来源/tron_rule_collector.h"

#include "common/时钟工具.h"
#include "网络数据平台/candidate_source_requests.h"
#include "网络数据平台/候选来源测试工具.h"
#include "网络数据平台/采集来源/采集测试工具.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;

namespace tron_rule_collector测试_文件 {

// A fixed offset of eight hours keeps the result independent of the time zone of the machine.
QDateTime beijing(const char* text) {
  return QDateTime::fromMSecsSinceEpoch(北京毫秒(QString::fromLatin1(text)), QTimeZone(8 * 3600));
}

// The clock captures one moment by value, so time stands still for the collector however long the
// test runs.
TronRuleCollector collector_at(const char* now, TronRuleCollectorSettings settings = {},
                               CandidateSourceValidator validator = CandidateSourceValidator()) {
  const QDateTime at = beijing(now);
  return TronRuleCollector(
      std::move(validator), [at] { return at; }, settings);
}

// Returns the message of the 系统错误 that the action throws. Other exception types pass through, and
// an action that throws nothing is recorded as a failure before the empty string is returned.
QString 规则错误(const std::function<void()>& action) {
  try {
    action();
  } catch (const 系统错误& error) {
    return error.消息();
  }
  ADD_FAILURE() << "no error";
  return {};
}

struct 最新期用例 {
  const char* 彩种;
  const char* 现在;
  double 开奖秒;
  double 等待秒;
  const char* 期望;
};

TEST(波场规则源期号, 最新已完成期按开奖秒和等待秒切换) {
  // A period completes at its draw minute plus the draw second plus the wait, and that exact
  // second counts: with 0 and 12, period 1066 (17:46) appears at 17:46:12 and not at 17:46:05.
  // Before the first period of a day completes, the last one of the day before is returned, 1440
  // for one minute and 288 for five. For three minutes, 1066 / 3 rounds down to 355.
  const 最新期用例 cases[] = {
      {"trx_ffc", "2026-06-07 17:46:05", 0, 12, "202606071065"},
      {"trx_ffc", "2026-06-07 17:46:12", 0, 12, "202606071066"},
      {"trx_ffc", "2026-06-07 17:46:02", 3, 0, "202606071065"},
      {"trx_ffc", "2026-06-07 17:46:03", 3, 0, "202606071066"},
      {"trx_5fc", "2026-06-08 00:02:00", 0, 12, "20260607288"},
      {"trx_ffc", "2026-06-08 00:00:30", 0, 12, "202606071440"},
      {"trx_ffc", "2026-06-08 00:01:05", 0, 12, "202606071440"},
      {"hash_3fc", "2026-06-07 17:46:30", 0, 12, "20260607355"},
  };
  for (const 最新期用例& c : cases) {
    TronRuleCollectorSettings settings;
    settings.latest_issue_draw_second = c.开奖秒;
    settings.latest_issue_settle_seconds = c.等待秒;
    EXPECT_EQ(collector_at(c.现在, settings).latest_completed_issue(QString::fromLatin1(c.彩种)),
              QString::fromLatin1(c.期望))
        << c.彩种 << " " << c.现在;
  }
  // Period 2 is drawn at 00:02:00 but has not completed under the default settings, so the list
  // starts at 0001 and then steps back over midnight to 1440.
  EXPECT_EQ(collector_at("2026-06-08 00:02:00").recent_issues(QStringLiteral("trx_ffc"), 4),
            (QStringList{"202606080001", "202606071440", "202606071439", "202606071438"}));
}

TEST(波场规则源期号, 默认取程序时钟且UTC时间按北京时间读) {
  // 09:46:30 UTC is 17:46:30 in Beijing, hence 1066. Taking the UTC hour as it stands would give
  // 586.
  时钟::测试时钟 clock(QDateTime(QDate(2026, 6, 7), QTime(9, 46, 30), Qt::UTC));
  EXPECT_EQ(TronRuleCollector().latest_completed_issue(QStringLiteral("trx_ffc")),
            QStringLiteral("202606071066"));
  const QDateTime utc(QDate(2026, 6, 7), QTime(9, 46, 30), Qt::UTC);
  EXPECT_EQ(TronRuleCollector(CandidateSourceValidator(), [utc] { return utc; })
                .latest_completed_issue(QStringLiteral("trx_ffc")),
            QStringLiteral("202606071066"));
}

TEST(波场规则源期号, 来源名称与不支持的彩种) {
  TronRuleCollectorSettings fast;
  fast.hash_fast_candidate = true;
  // The fast setting changes the name for hash_ffc only; hash_3fc keeps the fixed-transfer name in
  // both collectors.
  const TronRuleCollector plain, quick(CandidateSourceValidator(), {}, fast);
  EXPECT_EQ(plain.get_source_name(QStringLiteral(" trx_3fc ")), QStringLiteral("波场链上数据"));
  EXPECT_EQ(plain.get_source_name(QStringLiteral("hash_ffc")), QStringLiteral("波场固定转账数据"));
  EXPECT_EQ(quick.get_source_name(QStringLiteral("hash_ffc")),
            QStringLiteral("哈希分分彩波场快显候选"));
  EXPECT_EQ(quick.get_source_name(QStringLiteral("hash_3fc")), QStringLiteral("波场固定转账数据"));
  EXPECT_EQ(规则错误([&] { plain.get_source_name(QStringLiteral("bnb_ffc")); }),
            QStringLiteral("暂未配置波场规则源彩种：bnb_ffc"));
  EXPECT_EQ(规则错误([&] { plain.read_latest_draw_response(QStringLiteral("trx_30s")); }),
            QStringLiteral("暂未配置波场规则源彩种：trx_30s"));
  EXPECT_EQ(规则错误([&] { plain.get_source_name(QStringLiteral("  ")); }),
            QStringLiteral("彩种代码不能为空"));
}

class 波场规则源采集 : public 采集来源测试 {
 protected:
  void SetUp() override {
    采集来源测试::SetUp();
    清除候选来源环境();
  }
  // With batch_only set, a draw is found only if its block lies in the latest batch, which lets a
  // test make older periods fail.
  CandidateSourceValidator validator(bool batch_only = false) const {
    return CandidateSourceValidator(仿真验收设置(fake, batch_only));
  }

  公开开奖来源仿真 fake;
};

TEST_F(波场规则源采集, 为最近已完成期生成区块哈希换算的记录) {
  // Blocks at second 1, 4, 7, … of the day; the chain has reached 17:50:20.
  波场链仿真 chain(fake, 北京毫秒(QStringLiteral("2026-06-07 00:00:01")), 21406);
  // 17:50 is period 1070, and at 17:50:30 it has completed, so the three newest periods are 1070,
  // 1069 and 1068.
  const TronRuleCollector collector = collector_at("2026-06-07 17:50:30", {}, validator());
  const 采集响应 read = collector.read_latest_draw_response(QStringLiteral("trx_ffc"), 3);
  const auto records = collector.response_to_records(QStringLiteral("trx_ffc"), read.响应);
  ASSERT_EQ(records.size(), 3u);
  // The draw block is the first one at or after second 3 of the minute. Blocks fall on seconds 1,
  // 4, 7 and so on, so each of these draws uses the block at second 4.
  const char* minutes[] = {"17:50:03", "17:49:03", "17:48:03"};
  const char* issues[] = {"202606071070", "202606071069", "202606071068"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(issues[i]);
    const qint64 height =
        chain.首个不早于(北京毫秒(QStringLiteral("2026-06-07 ") + QLatin1String(minutes[i])));
    const QString hash = QString::fromStdString(波场链仿真::区块哈希(height));
    const 标准开奖记录& r = records[i];
    EXPECT_EQ(r.期号, QString::fromLatin1(issues[i]));
    EXPECT_EQ(r.开奖号码, *采集公共::哈希末位号码(hash, 5));
    // The draw time is the time of the block itself, not the nominal minute of the period.
    EXPECT_EQ(r.开奖时间, 候选来源请求::北京时间文本(chain.区块时间(height)));
    EXPECT_EQ(r.来源名称, QStringLiteral("波场链上数据"));
    EXPECT_EQ(r.来源期号, QString::number(height));
    EXPECT_EQ(r.区块编号, QString::number(height));
    EXPECT_EQ(r.原始哈希, hash);
    EXPECT_TRUE(r.校验().isEmpty());
    const json payload = json::parse(r.来源载荷.toStdString());
    EXPECT_EQ(payload["source_name"], "波场链上数据");
    EXPECT_EQ(payload.size(), 3u);
  }
  // The response carries the address used for its first record, which is the newest period.
  EXPECT_EQ(
      read.请求地址,
      json::parse(records[0].来源载荷.toStdString())["request_url"].get<std::string>().c_str());
  EXPECT_EQ(read.响应["lottery_code"], "trx_ffc");
  EXPECT_TRUE(read.响应["failures"].empty());
}

TEST_F(波场规则源采集, 节点限流时立即停止不再尝试其他期) {
  波场链仿真 chain(fake, 北京毫秒(QStringLiteral("2026-06-07 00:00:01")), 21406);
  // Set after the chain is built, so that these answers replace the ones the chain gives for the
  // same paths.
  fake.设置处理("/wallet/getnowblock", [](const auto&) {
    return 公开开奖来源仿真::应答{429, "{}"};
  });
  fake.设置处理("/wallet/getblockbylatestnum", [](const auto&) {
    return 公开开奖来源仿真::应答{429, "{}"};
  });
  const TronRuleCollector collector = collector_at("2026-06-07 17:50:30", {}, validator());
  EXPECT_EQ(规则错误([&] { collector.read_latest_draw_response(QStringLiteral("trx_ffc"), 5); }),
            QStringLiteral("波场链上数据 最近期未读取到可写入开奖记录：202606071070：HTTP Error "
                           "429: Too Many Requests"));
  // Five periods were asked for, yet the first 429 ends the loop: one request is made and the
  // message names only period 1070.
  EXPECT_EQ(fake.请求次数("/wallet/getnowblock"), 1u);
}

TEST_F(波场规则源采集, 单期失败继续探测到上限并只列前三个失败) {
  波场链仿真 chain(fake, 北京毫秒(QStringLiteral("2026-06-07 00:00:01")), 21406);
  TronRuleCollectorSettings settings;
  settings.latest_issue_extra_probe_count = 2;
  // The fast lane's validator: draws older than the latest batch are not found.
  const TronRuleCollector collector =
      collector_at("2026-06-07 17:50:30", settings, validator(true));
  // Three wanted periods and two extra probes cover 1070 down to 1066. Only 1070 lies in the
  // latest batch, so the response has one record and four failures, and still counts as a success.
  const 采集响应 read = collector.read_latest_draw_response(QStringLiteral("trx_ffc"), 3);
  EXPECT_EQ(read.响应["records"].size(), 1u);
  EXPECT_EQ(read.响应["records"][0]["target_issue"], "202606071070");
  EXPECT_EQ(read.响应["failures"].size(), 4u);  // 3 + 2 probes, one of them found
  EXPECT_EQ(read.响应["failures"][0]["error"],
            "TRON 最近区块批量接口暂未返回可用开奖区块，请稍后重试。");
  EXPECT_EQ(fake.请求次数("/wallet/getblockbylatestnum"), 5u);

  // The chain stays at about 17:50 while the clock says 18:30:30, so no period from 1110 downwards
  // can be found and the read throws.
  const TronRuleCollector later = collector_at("2026-06-07 18:30:30", settings, validator(true));
  const QString error =
      规则错误([&] { later.read_latest_draw_response(QStringLiteral("trx_ffc"), 3); });
  EXPECT_TRUE(error.startsWith(QStringLiteral(
      "波场链上数据 最近期未读取到可写入开奖记录：202606071110：TRON 最近区块批量接口")));
  // Two separators mean three listed failures; the message is cut there even when more periods
  // failed.
  EXPECT_EQ(error.count(QStringLiteral("；")), 2);
}

TEST_F(波场规则源采集, 哈希系列按固定转账读取而快显候选按区块读取) {
  波场链仿真 chain(fake, 北京毫秒(QStringLiteral("2026-06-07 00:00:01")), 21406);
  const std::string from = CandidateSourceValidator::HASH_FFC_FROM_ADDRESS;
  const std::string to = CandidateSourceValidator::HASH_FFC_TO_ADDRESS;
  const qint64 minute = 北京毫秒(QStringLiteral("2026-06-07 17:48:00"));
  // hash_3fc 17:48 is period 356: its transfer's amount ends in .000356 TRX.
  fake.设置处理("/api/transfer/trx", [=](const auto&) {
    return 公开开奖来源仿真::JSON应答(json{
        {"data", json::array({波场转账行(from, to, "7000356", 21361, minute + 4000, "tx356")})}});
  });
  const TronRuleCollector collector = collector_at("2026-06-07 17:50:30", {}, validator());
  // read_latest_draws reads and converts in one call. At 17:50 the latest three-minute period is
  // 1070 / 3, rounded down to 356, which was drawn at 17:48, the minute of the transfer above.
  const auto records = collector.read_latest_draws(QStringLiteral("hash_3fc"), 1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].期号, QStringLiteral("20260607356"));
  EXPECT_EQ(records[0].区块编号, QStringLiteral("21361"));
  EXPECT_EQ(records[0].来源名称, QStringLiteral("波场固定转账数据"));
  EXPECT_EQ(records[0].开奖时间, QStringLiteral("2026-06-07 17:48:04"));

  TronRuleCollectorSettings fast;
  fast.hash_fast_candidate = true;
  // The fast candidate does not use the transfer: its block is the first one at or after 17:50:03,
  // as for the trx series.
  const auto quick = collector_at("2026-06-07 17:50:30", fast, validator())
                         .read_latest_draws(QStringLiteral("hash_ffc"), 1);
  ASSERT_EQ(quick.size(), 1u);
  EXPECT_EQ(quick[0].来源名称, QStringLiteral("哈希分分彩波场快显候选"));
  EXPECT_EQ(quick[0].区块编号,
            QString::number(chain.首个不早于(北京毫秒(QStringLiteral("2026-06-07 17:50:03")))));
}

TEST(波场规则源转换, 坏响应给出明确错误) {
  const TronRuleCollector collector;
  EXPECT_EQ(
      规则错误([&] { collector.response_to_records(QStringLiteral("trx_ffc"), json::array()); }),
      QStringLiteral("波场规则源响应中没有 records 列表"));
  // Neither entry can become a record, one being a bare number and the other having only a
  // target_issue. A list that yields nothing is an error, not an empty result.
  const json useless{{"records", json::array({1, json{{"target_issue", "202606071066"}}})}};
  EXPECT_EQ(规则错误([&] { collector.response_to_records(QStringLiteral("trx_ffc"), useless); }),
            QStringLiteral("波场规则源没有生成有效开奖记录"));
  const json one{{"records", json::array({json{{"target_issue", "202606071066"},
                                               {"source_issue", "21321"},
                                               {"block_hash", "00ab12345"},
                                               {"open_numbers", "1,2,3,4,5"}}})}};
  // A limit of 0 still returns one record. The missing request_url and detail are written to the
  // payload as empty strings.
  const auto records = collector.response_to_records(QStringLiteral("trx_ffc"), one, 0);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].来源载荷,
            QStringLiteral(R"({"source_name":"波场链上数据","request_url":"","detail":""})"));
}

TEST(哈希换算, 忽略字母取末尾数字) {
  EXPECT_EQ(采集公共::哈希末位号码(QStringLiteral("a1b2c3d4e5f6"), 5), QStringLiteral("2,3,4,5,6"));
  // Only four digits are left once the letters are dropped, so there is no value at all; the
  // number is never padded.
  EXPECT_EQ(采集公共::哈希末位号码(QStringLiteral("a1b2c3d4ef"), 5), std::nullopt);
}

TEST_F(波场规则源采集, 取消后不再发请求也不变成失败结论) {
  波场链仿真 chain(fake, 北京毫秒(QStringLiteral("2026-06-07 00:00:01")), 21406);
  取消令牌 token;
  token.请求取消();
  const TronRuleCollector collector = collector_at("2026-06-07 17:50:30", {}, validator());
  // Cancellation has to leave the loop over periods as 任务已取消. If it were collected like a failed
  // period, the caller would get a message about missing draws.
  EXPECT_THROW(collector.read_latest_draw_response(QStringLiteral("trx_ffc"), 3, token),
               任务已取消);
  EXPECT_THROW(validator().validate_source(QStringLiteral("trx_ffc"), {}, token), 任务已取消);
  EXPECT_TRUE(fake.请求记录().empty());
}

}  // namespace tron_rule_collector测试_文件
