/*
 * Checks the candidate source validators other than the TRON ones: OPAP, Binance klines, official
 * lottery pages, BNB Chain and Ethereum. A local HTTP simulator plays the remote services, and the
 * validator settings point at it. Calls through validate_source come back as a result with a
 * passed, failed or skipped status, while calls to a single validator surface their error, whose
 * bare text the tests compare. Handlers stay in place for a path, whereas a queued reply is used
 * up by one request and goes ahead of the handler.
 */
#include "网络数据平台/candidate_source_validation.h"

#include "fakes/候选来源仿真.h"
#include "网络数据平台/候选来源测试工具.h"
#include "网络数据平台/采集来源/采集测试工具.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;

namespace candidate_source_other_checks测试_文件 {

// Beijing time is eight hours ahead of UTC, so this draw shows as 09:46:04 where a result reports
// UTC.
const qint64 kDrawMs = 北京毫秒(QStringLiteral("2026-06-07 17:46:04"));

class 其他候选验收 : public 采集来源测试 {
 protected:
  void SetUp() override {
    采集来源测试::SetUp();
    清除候选来源环境();
  }
  CandidateSourceValidator validator(const QString& ethereum = {}) const {
    auto settings = 仿真验收设置(fake);
    // An empty address leaves Ethereum unconfigured, which makes validate_source skip it instead
    // of sending a request.
    settings.ethereum_rpc_url = ethereum;
    return CandidateSourceValidator(settings);
  }

  公开开奖来源仿真 fake;
};

// The kind of error decides the status. Replies 403 and 406 mean the page turns away non-browser
// clients, so the source is skipped and can be checked by other means; a 502 or an unusable body
// is a failure, with the error text behind a fixed prefix. A lottery with no validator is skipped
// too.
TEST_F(其他候选验收, 按彩种选择检查并把错误变为结论) {
  // Four numbers are too few for a draw; the test further down passes with six.
  fake.设置处理("/draws/v3.0/1100/last-result-and-active", [](const auto&) {
    return 公开开奖来源仿真::JSON应答(候选来源仿真::OPAP开奖({3, 7, 11, 19}, 1200345, kDrawMs));
  });
  fake.设置处理("/wallet/getnowblock", [](const auto&) {
    return 公开开奖来源仿真::应答{403, "{}"};
  });
  fake.设置处理("/lotto/result/bingo_bingo/", [](const auto&) {
    return 公开开奖来源仿真::应答{406, "no robots", "text/html"};
  });
  fake.设置处理("/keno/", [](const auto&) { return 公开开奖来源仿真::应答{502, "", "text/html"}; });
  const CandidateSourceValidator v = validator();

  const auto greece = v.validate_source(QStringLiteral("greece_5fc"));
  EXPECT_EQ(greece.status_text(), QStringLiteral("候选失败"));
  // No source name was passed and the check failed before it had a result, so the generic name
  // appears. The TRON case below passes a name and keeps it.
  EXPECT_EQ(greece.source_name, QStringLiteral("候选来源"));
  EXPECT_EQ(greece.detail,
            QStringLiteral("候选来源只读验收失败：OPAP KINO 响应中没有足够的开奖号码"));

  const auto tron = v.validate_source(QStringLiteral("trx_ffc"), QStringLiteral("某节点"));
  EXPECT_EQ(tron.status_text(), QStringLiteral("候选跳过"));
  EXPECT_EQ(tron.source_name, QStringLiteral("某节点"));
  EXPECT_EQ(
      tron.detail,
      QStringLiteral("候选官方页面拒绝非浏览器请求，需要后续使用浏览器式验收或查找公开接口。"));
  EXPECT_EQ(v.validate_source(QStringLiteral("tw_5fc")).status_text(), QStringLiteral("候选跳过"));

  const auto keno = v.validate_source(QStringLiteral("ca_3_5fc"));
  EXPECT_EQ(keno.status_text(), QStringLiteral("候选失败"));
  EXPECT_EQ(keno.detail, QStringLiteral("候选来源只读验收失败：HTTP Error 502: Bad Gateway"));

  const auto none = v.validate_source(QStringLiteral("pl3"));
  EXPECT_EQ(none.status_text(), QStringLiteral("候选跳过"));
  EXPECT_EQ(none.detail, QStringLiteral("该彩种暂未配置候选来源只读验收器"));

  const auto eth = v.validate_source(QStringLiteral("eth_ffc"));
  EXPECT_EQ(eth.status_text(), QStringLiteral("候选跳过"));
  EXPECT_EQ(eth.source_name, QStringLiteral("以太坊JSON-RPC"));
  EXPECT_EQ(eth.detail,
            QStringLiteral(
                "以太坊没有官方统一公共 RPC 地址；需先配置 VELQUA_ETHEREUM_RPC_URL 后再验收。"));
}

TEST_F(其他候选验收, 证书无法校验时跳过) {
  公开开奖来源仿真 plain_tls;  // its certificate is not trusted once the override is gone
  ssl_context_utils::设置CA证书包路径覆盖(std::nullopt);
  auto settings = 仿真验收设置(plain_tls);
  // A certificate error is skipped rather than failed, because it tells something about this
  // machine's certificate store and nothing about the source.
  const auto result =
      CandidateSourceValidator(settings).validate_source(QStringLiteral("georgia_3_5fc"));
  EXPECT_EQ(result.status_text(), QStringLiteral("候选跳过"));
  EXPECT_EQ(
      result.detail,
      QStringLiteral("本机证书链无法校验该候选官方页面，需要在正式服务器证书环境再次只读验收。"));
}

TEST_F(其他候选验收, OPAP读取原始开奖号码) {
  fake.设置处理("/draws/v3.0/1100/last-result-and-active", [](const auto&) {
    return 公开开奖来源仿真::JSON应答(
        候选来源仿真::OPAP开奖({3, 7, 11, 19, 20, 42}, 1200345, kDrawMs));
  });
  const auto result = validator().validate_source(QStringLiteral("greece_5fc"));
  EXPECT_TRUE(result.passed());
  EXPECT_EQ(result.source_name, QStringLiteral("OPAP KINO"));
  EXPECT_EQ(result.issue, QStringLiteral("1200345"));
  // The numbers are reported as drawn, without conversion to a five-digit result, which is why the
  // mapping still needs confirmation.
  EXPECT_EQ(result.raw_numbers.join(QLatin1Char(',')), QStringLiteral("3,7,11,19,20,42"));
  EXPECT_EQ(result.raw_time, QStringLiteral("2026-06-07 09:46:04"));
  EXPECT_TRUE(result.needs_mapping_confirmation);
}

TEST_F(其他候选验收, 币安K线按彩种取交易对和周期) {
  fake.设置处理("/api/v3/klines", [](const auto&) {
    return 公开开奖来源仿真::JSON应答(候选来源仿真::币安K线(kDrawMs - 4000));
  });
  const auto result = validator().validate_source(QStringLiteral("bnb_eth_5fc"));
  // The issue is the kline's opening time in milliseconds, here 17:46:00 Beijing time, and
  // raw_time is the same instant in UTC. The lottery code picks both query values: bnb_eth_5fc
  // gives ETHUSDT with 5m, and bnb_btc_ffc gives BTCUSDT with 1m.
  EXPECT_TRUE(result.passed());
  EXPECT_EQ(result.source_name, QStringLiteral("Binance市场K线"));
  EXPECT_EQ(result.issue, QString::number(kDrawMs - 4000));
  EXPECT_EQ(result.raw_numbers.value(0), QStringLiteral("open=67012.10"));
  EXPECT_EQ(result.raw_numbers.value(4), QStringLiteral("volume=12.345"));
  EXPECT_EQ(result.raw_time, QStringLiteral("2026-06-07 09:46:00"));
  EXPECT_EQ(result.request_url,
            fake.地址() + QStringLiteral("/api/v3/klines?symbol=ETHUSDT&interval=5m&limit=1"));
  EXPECT_EQ(
      result.detail,
      QStringLiteral(
          "已读取 Binance ETHUSDT 5m 原始 K 线；仍需确认价格/成交量转换为 5 位开奖号的业务口径。"));
  EXPECT_EQ(validator().validate_source(QStringLiteral("bnb_btc_ffc")).request_url,
            fake.地址() + QStringLiteral("/api/v3/klines?symbol=BTCUSDT&interval=1m&limit=1"));
  // A row of three fields is a kline cut short, while the empty list queued next holds no kline at
  // all, so the two give different errors.
  fake.排队应答("/api/v3/klines",
                公开开奖来源仿真::JSON应答(json::array({json::array({1, 2, 3})})));
  EXPECT_EQ(验收错误([&] { validator().validate_binance_kline(QStringLiteral("bnb_btc_3fc")); }),
            QStringLiteral("Binance K 线字段数量不足"));
  fake.排队应答("/api/v3/klines", 公开开奖来源仿真::JSON应答(json::array()));
  EXPECT_EQ(验收错误([&] { validator().validate_binance_kline(QStringLiteral("bnb_btc_3fc")); }),
            QStringLiteral("Binance K 线响应格式不正确"));
}

TEST_F(其他候选验收, 官方页面无关键字也通过但说明不同) {
  fake.设置处理("/keno/", [](const auto&) {
    return 公开开奖来源仿真::HTML应答("<html><body>PlayNow KENO results</body></html>");
  });
  fake.设置处理("/en-us/winning-numbers.html", [](const auto&) {
    return 公开开奖来源仿真::HTML应答("<html><body>Cash 3</body></html>");
  });
  // Whitespace alone counts as an empty page and fails. A page with text but without the expected
  // keyword, like the Georgia one, still passes with a more cautious detail.
  fake.设置处理("/lotto/result/bingo_bingo/",
                [](const auto&) { return 公开开奖来源仿真::HTML应答("  \n "); });
  const auto keno = validator().validate_source(QStringLiteral("ca_3_5fc"));
  EXPECT_TRUE(keno.passed());
  EXPECT_EQ(keno.source_name, QStringLiteral("加拿大BCLC Keno"));
  EXPECT_EQ(
      keno.detail,
      QStringLiteral("已读取候选官方页面；仍需确认页面内开奖接口、期号和 5 位开奖号转换口径。"));
  const auto georgia = validator().validate_source(QStringLiteral("georgia_3_5fc"));
  EXPECT_TRUE(georgia.passed());
  EXPECT_EQ(
      georgia.detail,
      QStringLiteral(
          "已读取候选官方页面，但未直接找到预期关键字；可能需要浏览器脚本或接口进一步解析。"));
  const auto bingo = validator().validate_source(QStringLiteral("tw_5fc"));
  EXPECT_EQ(bingo.detail, QStringLiteral("候选来源只读验收失败：候选官方页面返回空内容"));
  // The first recorded request is the Keno page's, so this is the Accept header sent for an
  // official page.
  const auto seen = fake.请求记录();
  EXPECT_EQ(seen.front().请求头.at("accept"),
            "text/html,application/xhtml+xml,application/xml;q=0.9,text/plain;q=0.8,*/*;q=0.7");
}

TEST_F(其他候选验收, BNB链最新区块与目标区块十六进制和十进制都能读) {
  const qint64 start = 北京毫秒(QStringLiteral("2026-06-07 17:00:00")) / 1000;
  for (const bool decimal : {false, true}) {
    SCOPED_TRACE(decimal ? "decimal" : "hex");
    公开开奖来源仿真 node;
    链RPC仿真 rpc(node, "/bsc", start, 5000, 1);  // one block a second
    rpc.设置十进制(decimal);
    const CandidateSourceValidator v(仿真验收设置(node));
    // Without a target the latest block is read and its time is given in UTC: 5000 seconds after
    // 17:00:00 is 18:23:20 in Beijing, or 10:23:20 UTC.
    const auto latest = v.validate_bnb_chain(QStringLiteral("bnb_ffc"));
    EXPECT_EQ(latest.issue, decimal ? QStringLiteral("5000") : QStringLiteral("0x1388"));
    EXPECT_EQ(latest.raw_time, QStringLiteral("2026-06-07 10:23:20"));
    // Issue 1021 is minute 1021 of the day, 17:01, and the draw takes the first block from its
    // third second on. With a target, raw_time is Beijing time.
    const auto target =
        v.validate_bnb_chain(QStringLiteral("bnb_ffc"), {}, QStringLiteral("202606071021"));
    // 17:01:03 is 63 s after the first block.
    EXPECT_EQ(target.issue, decimal ? QStringLiteral("63") : QStringLiteral("0x3f"));
    EXPECT_EQ(target.raw_numbers.value(0), QString::fromStdString("0x" + 链RPC仿真::区块哈希(63)));
    EXPECT_EQ(target.raw_time, QStringLiteral("2026-06-07 17:01:03"));
    EXPECT_EQ(target.request_url, node.地址() + QStringLiteral("/bsc"));
    // Halving the 5001 heights takes at most 13 reads, since 2 to the 13th is 8192. The bound
    // spans both checks and rules out reading block after block.
    EXPECT_LE(rpc.调用次数(), 2u + 14u);
  }
}

TEST_F(其他候选验收, BNB链与JSONRPC错误) {
  const qint64 start = 北京毫秒(QStringLiteral("2026-06-07 17:00:00")) / 1000;
  // Height 50 at one block a second puts the chain's end at 17:00:50, before the 17:05 target.
  // That block may still come, so the message asks for a retry.
  链RPC仿真 rpc(fake, "/bsc", start, 50, 1);
  EXPECT_EQ(验收错误([&] {
              validator().validate_bnb_chain(QStringLiteral("bnb_ffc"),
                                             QStringLiteral("2026-06-07 17:05"));
            }),
            QStringLiteral("BNB Chain 最新区块时间仍早于目标开奖时间，请稍后重试。"));
  // Set after the check above, which needs proper block replies. The node's error object is
  // carried into the message as compact JSON.
  rpc.设置错误(json{{"code", -32005}, {"message", "limit exceeded"}});
  EXPECT_EQ(验收错误([&] { validator().validate_bnb_chain(QStringLiteral("bnb_ffc")); }),
            QStringLiteral(R"(JSON-RPC 返回错误：{"code":-32005,"message":"limit exceeded"})"));
  fake.设置处理("/eth", [](const auto&) { return 公开开奖来源仿真::应答{200, "[1]"}; });
  EXPECT_EQ(验收错误([&] {
              validator(fake.地址() + QStringLiteral("/eth"))
                  .validate_ethereum_block(QStringLiteral("eth_ffc"));
            }),
            QStringLiteral("JSON-RPC 响应不是对象"));
  auto settings = 仿真验收设置(fake);
  settings.endpoints.bnb_rpc = {};
  EXPECT_EQ(验收错误([&] {
              CandidateSourceValidator(settings).validate_bnb_chain(QStringLiteral("bnb_ffc"));
            }),
            QStringLiteral("BNB Chain RPC 线路池为空"));
}

TEST_F(其他候选验收, 以太坊配置地址后读取最新区块) {
  // Seven blocks of 12 seconds after the start lands exactly on 1780825564, which is 09:46:04 UTC.
  链RPC仿真 rpc(fake, "/eth", 1780825564 - 7 * 12, 7, 12);
  const auto result = validator(fake.地址() + QStringLiteral("/eth"))
                          .validate_source(QStringLiteral("new_eth_ffc"));
  EXPECT_TRUE(result.passed());
  EXPECT_EQ(result.issue, QStringLiteral("0x7"));
  EXPECT_EQ(result.raw_time, QStringLiteral("2026-06-07 09:46:04"));
  EXPECT_EQ(result.request_url, fake.地址() + QStringLiteral("/eth"));
  // The false asks the node for transaction hashes instead of full transaction objects; the
  // block's own hash and time are enough here.
  const auto call = json::parse(fake.请求记录().back().正文);
  EXPECT_EQ(call, (json{{"jsonrpc", "2.0"},
                        {"id", 1},
                        {"method", "eth_getBlockByNumber"},
                        {"params", {"latest", false}}}));
}

}  // namespace candidate_source_other_checks测试_文件
