/*
 * Runs client draw collection against a scripted source, or a loopback server in one test, and
 * checks what is left in the database. A run picks a source by lottery code, reads records, sorts
 * them into new, same, conflicting, invalid or skipped, and normally writes draws, a sync-state
 * row and an audit row. Preview and commit split that run into a part that writes nothing and a
 * part that does. Cooldowns after rate limiting outlive a service object, so the fixture clears
 * them around each test and drives time with a fake monotonic clock.
 */
#include "网络数据平台/client_draw_collection_service.h"
#include "网络数据平台/开奖同步审计库.h"

#include "common/时钟工具.h"
#include "fakes/公开开奖来源仿真.h"
#include "support/test_runtime.h"
#include "客户端采集测试工具.h"
#include "开奖库测试工具.h"
#include "网络数据平台/client_chain_collectors.h"
#include "网络数据平台/draw_source_runtime_policy.h"
#include "网络数据平台/realtime_draw_schedule.h"
#include "网络数据平台/ssl_context_utils.h"
#include "网络数据平台/采集异常.h"
#include "网络数据平台/采集来源/官方福体彩采集器.h"

#include <atomic>
#include <functional>

namespace client_draw_collection_service测试_文件 {

using json = nlohmann::ordered_json;
using 仿真 = 公开开奖来源仿真;

// Tests seed and read back through the base fixture's manager, while the service works through its
// own const manager. What a test sees is therefore what reached the database, not the service's
// view of it.
class 客户端采集服务测试 : public 开奖库测试 {
 protected:
  // The base setup comes first because path is needed to open the second manager. Clearing
  // cooldowns here as well as in teardown keeps a mark left earlier in the process from blocking
  // the first read.
  void SetUp() override {
    开奖库测试::SetUp();
    ClientDrawCollectionService::reset_public_source_cooldowns();
    database = std::make_shared<const 数据库管理器>(std::nullopt, path);
  }
  void TearDown() override {
    ClientDrawCollectionService::reset_public_source_cooldowns();
    开奖库测试::TearDown();
  }

  // Each call builds a new service around the same script, so the call counter in 采集 adds up over
  // several runs, and a cooldown seen by a later call cannot live in the object.
  ClientDrawCollectionService service() {
    return ClientDrawCollectionService(database, 采集.工厂());
  }

  std::vector<本地同步状态记录> 同步状态(const QString& code) const {
    return 开奖同步审计库(*manager).读取本地同步状态(code);
  }
  // Rows come newest first, at most 50: after two runs, index 1 is the first run.
  std::vector<开奖数据下载记录项> 审计() const {
    return 开奖同步审计库(*manager).读取最近开奖数据下载记录(50);
  }
  qint64 记录数(const QString& code) const { return manager->统计开奖记录数量(code); }

  std::shared_ptr<const 数据库管理器> database;
  脚本采集 采集;
  // Seconds on the fake clock. The clock below reads this field through the captured this, so
  // adding to it moves time at once; it is declared first so that it holds a value before the
  // clock is installed.
  double 单调 = 1000.0;
  时钟::测试单调时钟 单调时钟{[this] { return 单调; }};
};

// Counts are clamped to 1..30 before they reach the collector: 0 and -3 become 1, 45 becomes 30.
// Empty readings start no cooldown, which is why all six runs arrive at the script.
TEST_F(客户端采集服务测试, 条数按一到三十收紧) {
  采集.读取 = [](const QString&, int) { return 读数({}); };
  ClientDrawCollectionService s = service();
  for (const int count : {0, -3, 1, 7, 30, 45}) {
    s.collect_latest_draws(QStringLiteral("fc3d"), count);
  }
  EXPECT_EQ(采集.条数(), (std::vector<int>{1, 1, 1, 7, 30, 30}));
}

TEST_F(客户端采集服务测试, 福彩官方源经回环仿真存入并写同步状态和审计) {
  // The loopback server is verified against a test root, so the trust bundle has to be replaced
  // before the first request.
  ssl_context_utils::设置CA证书包路径覆盖(仿真::测试根证书路径());
  仿真 fake;
  const char* kPath = "/cwl_admin/front/cwlkj/search/kjxx/findDrawNotice";
  fake.设置处理(kPath, [](const 仿真::收到的请求&) {
    return 仿真::JSON应答(
        {{"state", 0},
         {"result",
          {json{{"code", "2026150"}, {"red", "3,8,1"}, {"date", "2026-06-07(五)"}},
           json{{"code", "2026149"}, {"red", "0,4,7"}, {"date", "2026-06-06(四)"}}}}});
  });
  // The real 3D collector runs here with its address and timeout changed. The lambda holds fake
  // and kPath by reference, so both must outlive the service's use of it.
  ClientDrawCollectionService s(database, [&](const QString&) {
    福彩3D官方配置 config;
    config.接口地址 = fake.地址() + kPath;
    config.请求超时秒 = 5;
    return std::make_unique<福彩3D官方采集器>(config);
  });
  const ClientDrawCollectionResult result = s.collect_latest_draws(QStringLiteral(" fc3d "), 2);
  // Dropped ahead of the first ASSERT, since a failed ASSERT returns from the test and would leave
  // the replaced bundle in force for later tests.
  ssl_context_utils::设置CA证书包路径覆盖(std::nullopt);

  EXPECT_EQ(result.lottery_code, QStringLiteral("fc3d"));
  EXPECT_EQ(result.status, QStringLiteral("成功"));
  EXPECT_EQ(result.returned_count, 2);
  EXPECT_EQ(result.added_count, 2);
  EXPECT_EQ(result.latest_local_issue, QStringLiteral("2026150"));
  EXPECT_EQ(result.source_name, QStringLiteral("福彩官方数据"));
  EXPECT_TRUE(result.message.startsWith(QStringLiteral("福彩官方数据采集完成：新增2条，相同0条")));
  EXPECT_EQ(fake.请求记录().at(0).查询值("pageSize"), "2");
  EXPECT_EQ(记录数(QStringLiteral("fc3d")), 2);

  const auto state = 同步状态(QStringLiteral("fc3d"));
  ASSERT_EQ(state.size(), 1u);
  EXPECT_EQ(state[0].最新本地期号, QStringLiteral("2026150"));
  EXPECT_EQ(state[0].本地记录数, 2);
  EXPECT_EQ(state[0].最近同步状态, QStringLiteral("成功"));
  EXPECT_EQ(state[0].最近同步说明, result.message);
  const auto audits = 审计();
  ASSERT_EQ(audits.size(), 1u);
  EXPECT_EQ(audits[0].下载模式, QStringLiteral("客户端本地采集"));
  EXPECT_EQ(audits[0].请求条数, 2);
  EXPECT_EQ(audits[0].新增条数, 2);
  EXPECT_EQ(audits[0].运行状态, QStringLiteral("成功"));
  EXPECT_TRUE(audits[0].错误信息.isEmpty());

  const json payload = result.to_download_payload();
  // ordered_json keeps insertion order, so comparing this list pins the order of the payload keys
  // as well as their names.
  std::vector<std::string> keys;
  for (const auto& item : payload.items()) keys.push_back(item.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"彩种代码", "下载模式", "运行状态", "请求条数", "返回条数",
                                      "新增条数", "相同条数", "冲突条数", "修正条数", "无效条数",
                                      "跳过条数", "最新本地期号", "最新服务器期号", "最新游标",
                                      "是否还有更多", "说明", "服务器采集状态", "draw_schedule"}));
  EXPECT_EQ(payload["服务器采集状态"]["client_local_collect"], true);
  EXPECT_EQ(payload["服务器采集状态"]["source"], "福彩官方数据");
  EXPECT_EQ(payload["draw_schedule"]["client_latest_issue"], "2026150");
  EXPECT_FALSE(payload.contains("request_url"));
}

// The first record claims pl3 but is filed under the requested fc3d; the second has no numbers and
// the third no issue, so 3 returned = 1 added + 2 invalid.
TEST_F(客户端采集服务测试, 别的彩种代码改记为所请求的彩种_无效记录被丢弃并计数) {
  采集.读取 = [](const QString&, int) {
    return 读数({记录("2026150", "1,2,3", "pl3", "x"), 记录("2026149", "", "fc3d", "x"),
                 记录("", "1,2,3", "fc3d", "x")});
  };
  const auto result = service().collect_latest_draws(QStringLiteral("fc3d"));
  EXPECT_EQ(result.returned_count, 3);
  EXPECT_EQ(result.added_count, 1);
  EXPECT_EQ(result.invalid_count, 2);
  EXPECT_EQ(result.status, QStringLiteral("成功"));
  EXPECT_TRUE(result.message.contains(QStringLiteral("，无效2条")));
  EXPECT_EQ(记录数(QStringLiteral("fc3d")), 1);
  EXPECT_EQ(记录数(QStringLiteral("pl3")), 0);

  采集.读取 = [](const QString&, int) { return 读数({记录("2026151", "", "fc3d", "x")}); };
  // When a non-empty reading holds nothing usable the status is 部分成功, not the 无数据 given for a
  // reading without records.
  const auto all_bad = service().collect_latest_draws(QStringLiteral("fc3d"));
  EXPECT_EQ(all_bad.status, QStringLiteral("部分成功"));
  EXPECT_TRUE(all_bad.message.contains(QStringLiteral("无效1条")));
}

TEST_F(客户端采集服务测试, 已存的记录是已是最新_无记录是无数据_都写同步状态和审计) {
  manager->批量保存开奖记录({记录("2026150", "1,2,3", "fc3d")});
  采集.读取 = [](const QString&, int) { return 读数({记录("2026150", "1,2,3", "fc3d")}); };
  const auto same = service().collect_latest_draws(QStringLiteral("fc3d"));
  EXPECT_EQ(same.status, QStringLiteral("已是最新"));
  EXPECT_EQ(same.message, QStringLiteral("测试公开源暂无新开奖"));
  // A reading with neither records nor a source name still produces a full sentence, with 客户端公开源
  // in place of the name.
  采集.读取 = [](const QString&, int) { return 读数({}, QString()); };
  const auto none = service().collect_latest_draws(QStringLiteral("fc3d"));
  EXPECT_EQ(none.status, QStringLiteral("无数据"));
  EXPECT_EQ(none.message, QStringLiteral("客户端公开源暂未返回有效开奖记录"));
  // The second run replaces the state row of the first, while the audit table keeps a row for
  // both.
  EXPECT_EQ(同步状态(QStringLiteral("fc3d")).at(0).最近同步状态, QStringLiteral("无数据"));
  const auto audits = 审计();
  ASSERT_EQ(audits.size(), 2u);
  EXPECT_EQ(audits[1].运行状态, QStringLiteral("已是最新"));
  EXPECT_EQ(audits[1].相同条数, 1);
}

// The takeover does not stop the read: the collector still runs, its two records are counted as
// skipped, not invalid, and none reaches the table.
TEST_F(客户端采集服务测试, 平台源接管时全部跳过) {
  平台接管参数 takeover;
  takeover.lottery_code = QStringLiteral("fc3d");
  takeover.platform_id = QStringLiteral("p1");
  ASSERT_TRUE(set_platform_draw_source_override(takeover));
  采集.读取 = [](const QString&, int) {
    return 读数({记录("2026150", "1,2,3", "fc3d"), 记录("2026149", "4,5,6", "fc3d")});
  };
  const auto result = service().collect_latest_draws(QStringLiteral("fc3d"));
  EXPECT_EQ(result.status, QStringLiteral("平台源接管"));
  EXPECT_EQ(result.skipped_count, 2);
  EXPECT_EQ(result.message,
            QStringLiteral("当前彩种已由智能投注平台开奖源接管，本轮测试公开源跳过写入2条"));
  EXPECT_EQ(result.to_download_payload()["跳过条数"], 2);
  EXPECT_EQ(记录数(QStringLiteral("fc3d")), 0);
}

// Two early exits leave different traces. A blank code stops before the collector is asked and
// writes no state; a factory returning nullptr still leaves a state row. Neither adds an audit
// row.
TEST_F(客户端采集服务测试, 空代码和无采集源按结果表写入) {
  const auto empty = service().collect_latest_draws(QStringLiteral("  "));
  EXPECT_EQ(empty.status, QStringLiteral("无数据"));
  EXPECT_EQ(empty.message, QStringLiteral("彩种代码为空，不能采集开奖。"));
  EXPECT_FALSE(empty.draw_schedule.has_value());
  EXPECT_EQ(采集.调用次数, 0);
  EXPECT_TRUE(同步状态(QString()).empty());

  ClientDrawCollectionService none(database, [](const QString&) { return nullptr; });
  const auto unsupported = none.collect_latest_draws(QStringLiteral("fc3d"));
  EXPECT_EQ(unsupported.status, QStringLiteral("无客户端采集源"));
  EXPECT_EQ(unsupported.message,
            QStringLiteral("当前彩种暂未接入客户端公开开奖源，继续使用服务器历史底仓。"));
  EXPECT_TRUE(unsupported.source_name.isEmpty());
  EXPECT_EQ(同步状态(QStringLiteral("fc3d")).at(0).最近同步状态, QStringLiteral("无客户端采集源"));
  EXPECT_TRUE(审计().empty());
}

TEST_F(客户端采集服务测试, 默认工厂对未知彩种没有采集源且不发请求) {
  ClientDrawCollectionService s(database);
  for (const char* code : {"unknown_code", "ssq"}) {
    EXPECT_EQ(s.collect_latest_draws(QString::fromLatin1(code)).status,
              QStringLiteral("无客户端采集源"))
        << code;
  }
}

// A typed collector error reaches the caller as a result, not an exception: the error kind, a
// full-width colon and the text form the message. There is no reading to name the source, so the
// name comes from the selection for the code.
TEST_F(客户端采集服务测试, 采集器异常转成采集失败并记审计) {
  采集.读取 = [](const QString&, int) -> 客户端采集读数 {
    throw 采集异常(采集错误种类::返回格式错误, QStringLiteral("接口返回内容不是 JSON 对象"));
  };
  const auto result = service().collect_latest_draws(QStringLiteral("qiqu_tx_ffc"));
  EXPECT_EQ(result.status, QStringLiteral("采集失败"));
  EXPECT_EQ(result.message, QStringLiteral("返回格式错误：接口返回内容不是 JSON 对象"));
  EXPECT_EQ(result.source_name, QStringLiteral("奇趣统计"));
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0],
            (ClientCollectionFailure{QStringLiteral("奇趣统计"), result.message}));
  const auto audits = 审计();
  ASSERT_EQ(audits.size(), 1u);
  EXPECT_EQ(audits[0].运行状态, QStringLiteral("采集失败"));
  EXPECT_EQ(audits[0].错误信息, result.message);

  // A plain exception gets the general prefix instead. That it is reached at all shows that the
  // format error before it started no cooldown.
  采集.读取 = [](const QString&, int) -> 客户端采集读数 { throw std::runtime_error("boom"); };
  const auto plain = service().collect_latest_draws(QStringLiteral("qiqu_tx_ffc"));
  EXPECT_EQ(plain.status, QStringLiteral("采集失败"));
  EXPECT_TRUE(plain.message.startsWith(QStringLiteral("客户端采集失败")))
      << plain.message.toStdString();
}

// HTTP 429 marks the source family for 90 seconds. The clock starts at 1000, so the mark runs to
// 1090, and a run before that returns the waiting result without touching the collector.
TEST_F(客户端采集服务测试, 限流后同一来源族冷却_不再请求_到期后恢复) {
  采集.读取 = [](const QString&, int) -> 客户端采集读数 { throw HTTP状态错误(429); };
  const auto limited = service().collect_latest_draws(QStringLiteral("trx_3fc"));
  EXPECT_EQ(limited.status, QStringLiteral("等待公开源冷却"));
  EXPECT_EQ(limited.source_name, QStringLiteral("波场公开规则源"));
  EXPECT_EQ(limited.message,
            QStringLiteral("波场公开规则源请求过于频繁，已暂停直连90秒，稍后自动重试。"));
  EXPECT_EQ(limited.draw_schedule->转字典()["source_cooldown"], true);
  EXPECT_EQ(limited.draw_schedule->转字典()["source_cooldown_remaining_seconds"], 90);
  EXPECT_EQ(limited.draw_schedule->转字典()["source_cooldown_reason"], "公开源请求过于频繁");
  ASSERT_EQ(limited.failures.size(), 1u);
  auto audits = 审计();
  ASSERT_EQ(audits.size(), 1u);
  // The audit row records the cause, while the result reports the wait that follows from it.
  EXPECT_EQ(audits[0].运行状态, QStringLiteral("公开源限流"));
  EXPECT_EQ(audits[0].错误信息, limited.message);

  // "trx_ffc" shares the TRON rule source's key; "trx_30s" and the hash codes do not.
  单调 += 89.7;
  // At 1089.7 there is 0.3 s left, reported as 1 and not as 0 while the block still holds. The
  // first run's error is kept with the mark and handed back here, although this run made no
  // request.
  const auto shared = service().collect_latest_draws(QStringLiteral("trx_ffc"));
  EXPECT_EQ(采集.调用次数, 1);
  EXPECT_EQ(shared.status, QStringLiteral("等待公开源冷却"));
  EXPECT_EQ(shared.draw_schedule->转字典()["source_cooldown_remaining_seconds"], 1);
  EXPECT_TRUE(shared.message.contains(QStringLiteral("已暂停直连1秒")));
  ASSERT_EQ(shared.failures.size(), 1u);
  EXPECT_EQ(shared.failures[0].error, limited.failures[0].error);
  EXPECT_EQ(审计().size(), 1u);  // a running cooldown writes no audit row
  EXPECT_EQ(同步状态(QStringLiteral("trx_ffc")).at(0).最近同步状态,
            QStringLiteral("等待公开源冷却"));

  采集.读取 = [](const QString&, int) { return 读数({}); };
  service().collect_latest_draws(QStringLiteral("trx_30s"));
  service().collect_latest_draws(QStringLiteral("hash_ffc"));
  EXPECT_EQ(采集.调用次数, 3);

  // 89.7 + 0.3 completes the 90 seconds, so trx_5fc, which shares the marked key, is read again as
  // call 4.
  单调 += 0.3;
  EXPECT_EQ(service().collect_latest_draws(QStringLiteral("trx_5fc")).status,
            QStringLiteral("无数据"));
  EXPECT_EQ(采集.调用次数, 4);
}

// A new mark may extend a cooldown but not shorten it. The inner run sets the end to 1300; the
// outer one asks for 15 seconds, which would end at 1015, and the later end is kept. After 100
// more seconds 200 remain.
TEST_F(客户端采集服务测试, 同时失败的两次运行不会缩短冷却) {
  // While the "trx_3fc" read is under way, a "trx_ffc" run of the same family
  // fails with the longer length configured; the later, shorter mark keeps it.
  采集.读取 = [this](const QString& code, int) -> 客户端采集读数 {
    // Without this test the inner read would start yet another run, without end. The 300 applies
    // inside this block alone, so the outer failure below uses the shorter setting.
    if (code == QStringLiteral("trx_3fc")) {
      ScopedEnv longer("VELQUA_CLIENT_PUBLIC_SOURCE_COOLDOWN_SECONDS", QStringLiteral("300"));
      EXPECT_EQ(service()
                    .collect_latest_draws(QStringLiteral("trx_ffc"))
                    .draw_schedule->转字典()["source_cooldown_remaining_seconds"],
                300);
    }
    throw 采集异常(采集错误种类::接口限流, QStringLiteral("请求过于频繁"));
  };
  ScopedEnv shorter("VELQUA_CLIENT_PUBLIC_SOURCE_COOLDOWN_SECONDS", QStringLiteral("5"));  // 15
  const auto first = service().collect_latest_draws(QStringLiteral("trx_3fc"));
  EXPECT_EQ(first.draw_schedule->转字典()["source_cooldown_remaining_seconds"], 300);
  单调 += 100;
  EXPECT_EQ(service()
                .collect_latest_draws(QStringLiteral("trx_5fc"))
                .draw_schedule->转字典()["source_cooldown_remaining_seconds"],
            200);
  // One call from the outer run and one from the inner; the trx_5fc run was held back by the mark.
  EXPECT_EQ(采集.调用次数, 2);
}

// A candidate source is read and reported, but its draws stay out of the table. The stored issue
// ends in 0700 and the candidate offers 0701, yet the latest local issue must remain 0700.
TEST_F(客户端采集服务测试, 哈希分分彩候选只观察不写入) {
  ScopedEnv off("VELQUA_DISABLE_QQTJ_HASH_FAST_SOURCE", QStringLiteral("关闭"));
  ScopedEnv candidate("VELQUA_ENABLE_HASH_TRON_FAST_CANDIDATE", QStringLiteral("on"));
  manager->批量保存开奖记录({记录("202606070700", "1,2,3,4,5", "hash_ffc")});
  采集.读取 = [](const QString& code, int) {
    return 读数({记录("202606070701", "1,2,3,4,6", code)},
                QStringLiteral("哈希分分彩波场快显候选"));
  };
  // Direct collection and preview plus commit are separate ways to a write, and it must be held
  // back in both. The preview adds no audit row and its commit adds one, hence two rows at the
  // end.
  for (const bool preview_first : {false, true}) {
    const ClientDrawCollectionService s = service();
    const ClientDrawCollectionResult result =
        preview_first
            ? s.commit_preview_result(s.preview_latest_draws(QStringLiteral("hash_ffc"), 1))
            : s.collect_latest_draws(QStringLiteral("hash_ffc"), 1);
    EXPECT_EQ(result.status, QStringLiteral("候选观察"));
    EXPECT_EQ(result.added_count, 0);
    EXPECT_EQ(result.returned_count, 1);
    EXPECT_EQ(result.latest_local_issue, QStringLiteral("202606070700"));
    EXPECT_EQ(result.draw_schedule->转字典()["candidate_observation_only"], true);
    EXPECT_EQ(result.draw_schedule->转字典()["candidate_source"], "哈希分分彩波场快显候选");
    EXPECT_TRUE(result.message.startsWith(
        QStringLiteral("哈希分分彩波场快显候选仅用于观察速度，不写入正式开奖记录；")));
    if (!preview_first) {
      EXPECT_EQ(result.draw_schedule->转字典()["candidate_latest_issue"], "202606070701");
      EXPECT_TRUE(result.message.endsWith(QStringLiteral(" 本轮观察到候选期号202606070701。")));
    }
  }
  EXPECT_EQ(记录数(QStringLiteral("hash_ffc")), 1);
  const auto audits = 审计();
  ASSERT_EQ(audits.size(), 2u);
  EXPECT_EQ(audits[0].运行状态, QStringLiteral("候选观察"));
  EXPECT_EQ(同步状态(QStringLiteral("hash_ffc")).at(0).最近同步状态, QStringLiteral("候选观察"));
}

TEST_F(客户端采集服务测试, 选择表按开关决定来源名称和冷却键) {
  // A row sets four switches and names the source and cooldown key they must select. Codes with
  // the same key wait together after a limit, so moving a code to another source can also move it
  // to another family.
  struct 用例 {
    const char* code;
    const char* enable_tron;
    const char* disable_hash;
    const char* enable_hash;
    const char* candidate;
    const char* name;
    const char* key;
  };
  // trx_ffc leaves tron_rule for qqtj_tron once the first switch says 启用. For hash_5fc, either
  // disabled in the second or off in the third selects the fixed-transfer source. The candidate
  // applies to hash_ffc but not hash_3fc. ssq has no source and keeps its own code as key, while a
  // blank code gets unknown.
  const 用例 cases[] = {
      {"qiqu_qq_5fc", "", "", "", "", "奇趣统计", "qiqu_qq_5fc"},
      {"hanoi_5fc", "", "", "", "", "河内开奖网", "hanoi_5fc"},
      {"pl5", "", "", "", "", "体彩官方数据", "pl5"},
      {"fc3d", "", "", "", "", "福彩官方数据", "fc3d"},
      {"trx_30s", "", "", "", "", "全球统计TRON区块", "qqtj_tron"},
      {"trx_ffc", "", "", "", "", "波场公开规则源", "tron_rule"},
      {"trx_ffc", "启用", "", "", "", "全球统计TRON区块", "qqtj_tron"},
      {"hash_5fc", "", "", "", "", "全球统计TRX哈希", "qqtj_hash"},
      {"hash_5fc", "", "disabled", "", "", "波场固定转账数据", "tron_rule"},
      {"hash_5fc", "", "", "off", "", "波场固定转账数据", "tron_rule"},
      {"hash_ffc", "", "", "no", "yes", "哈希分分彩波场快显候选", "tron_rule"},
      {"hash_3fc", "", "", "no", "yes", "波场固定转账数据", "tron_rule"},
      {"ssq", "", "", "", "", "", "ssq"},
      {"", "", "", "", "", "", "unknown"},
  };
  for (const 用例& c : cases) {
    // All four are set for every row, so neither the machine's environment nor the row before can
    // change the choice.
    ScopedEnv a("VELQUA_ENABLE_QQTJ_TRON_FAST_SOURCE", QString::fromUtf8(c.enable_tron));
    ScopedEnv b("VELQUA_DISABLE_QQTJ_HASH_FAST_SOURCE", QString::fromUtf8(c.disable_hash));
    ScopedEnv d("VELQUA_ENABLE_QQTJ_HASH_FAST_SOURCE", QString::fromUtf8(c.enable_hash));
    ScopedEnv e("VELQUA_ENABLE_HASH_TRON_FAST_CANDIDATE", QString::fromUtf8(c.candidate));
    const 客户端采集选择 choice = 选择客户端采集来源(QString::fromLatin1(c.code));
    EXPECT_EQ(choice.诊断来源名称, QString::fromUtf8(c.name)) << c.code << c.enable_hash;
    EXPECT_EQ(choice.冷却键, QString::fromUtf8(c.key)) << c.code;
  }
}

// Asking for 采用新数据 does not let this path overwrite a stored draw. Issue 2026151 is new and is
// added; 2026150 differs from the stored 1,2,3, counts as a conflict and keeps its numbers.
TEST_F(客户端采集服务测试, 预览不写入_提交只记冲突不覆盖已存开奖) {
  manager->批量保存开奖记录({记录("2026150", "1,2,3", "fc3d", "中央数据服务")});
  采集.读取 = [](const QString&, int) {
    return 读数({记录("2026151", "7,7,7", "fc3d"), 记录("2026150", "9,9,9", "fc3d")});
  };
  const ClientDrawCollectionService s = service();
  const ClientDrawCollectionPreview preview =
      s.preview_latest_draws(QStringLiteral("fc3d"), 2, 冲突处理策略::采用新数据);
  EXPECT_EQ(preview.result.added_count, 1);
  EXPECT_EQ(preview.result.conflict_count, 1);
  // The preview reports the latest issue as it would be after a commit, although the table still
  // ends at 2026150.
  EXPECT_EQ(preview.result.latest_local_issue, QStringLiteral("2026151"));
  EXPECT_EQ(preview.records.size(), 2u);
  EXPECT_EQ(记录数(QStringLiteral("fc3d")), 1);
  EXPECT_TRUE(同步状态(QStringLiteral("fc3d")).empty());
  EXPECT_TRUE(审计().empty());

  const auto committed = s.commit_preview_result(preview, 冲突处理策略::采用新数据);
  EXPECT_EQ(committed.added_count, 1);
  EXPECT_EQ(committed.conflict_count, 1);
  EXPECT_EQ(committed.fixed_count, 0);
  EXPECT_EQ(committed.status, QStringLiteral("成功"));
  EXPECT_EQ(manager->读取指定开奖记录(QStringLiteral("fc3d"), QStringLiteral("2026150"))->开奖号码,
            QStringLiteral("1,2,3"));
  EXPECT_EQ(审计().size(), 1u);

  采集.读取 = [](const QString&, int) { return 读数({记录("2026150", "5,5,5", "fc3d")}); };
  const auto collected =
      s.collect_latest_draws(QStringLiteral("fc3d"), 1, 冲突处理策略::采用新数据);
  EXPECT_EQ(collected.conflict_count, 1);
  // A conflict without an addition gives 部分成功; the commit above had the same conflict but also one
  // new draw, and so counted as 成功.
  EXPECT_EQ(collected.status, QStringLiteral("部分成功"));
  EXPECT_EQ(manager->读取指定开奖记录(QStringLiteral("fc3d"), QStringLiteral("2026150"))->开奖号码,
            QStringLiteral("1,2,3"));
}

// Committing a preview without records hands its result back unchanged. Unlike a direct collection
// that fails, this leaves no audit row, so a caller cannot count on commit for a trace of the
// failure.
TEST_F(客户端采集服务测试, 没有记录的预览提交时原样返回且不写入) {
  采集.读取 = [](const QString&, int) -> 客户端采集读数 { throw std::runtime_error("down"); };
  const ClientDrawCollectionService s = service();
  const auto failed = s.preview_latest_draws(QStringLiteral("fc3d"));
  EXPECT_EQ(failed.result.status, QStringLiteral("采集失败"));
  EXPECT_TRUE(failed.records.empty());
  EXPECT_EQ(s.commit_preview_result(failed), failed.result);
  EXPECT_TRUE(同步状态(QStringLiteral("fc3d")).empty());
  EXPECT_TRUE(审计().empty());
}

// This run knows neither a server issue nor a cursor, and those gaps must not erase stored values:
// 2026149 and 42 survive while the local issue moves to 2026150.
TEST_F(客户端采集服务测试, 没有服务器期号和游标的运行保留已存的) {
  本地同步状态记录 stored;
  stored.彩种代码 = QStringLiteral("fc3d");
  stored.最新服务器期号 = QStringLiteral("2026149");
  stored.最新游标 = 42;
  开奖同步审计库(*manager).保存本地同步状态(stored, true);
  采集.读取 = [](const QString&, int) { return 读数({记录("2026150", "1,2,3", "fc3d")}); };
  service().collect_latest_draws(QStringLiteral("fc3d"));
  const auto state = 同步状态(QStringLiteral("fc3d")).at(0);
  EXPECT_EQ(state.最新服务器期号, QStringLiteral("2026149"));
  EXPECT_EQ(state.最新游标, 42);
  EXPECT_EQ(state.最新本地期号, QStringLiteral("2026150"));
}

TEST_F(客户端采集服务测试, 未到理论新期时说明和时间表都提示等待) {
  const QDateTime now = QDateTime(QDate(2026, 6, 7), QTime(12, 0, 20), Qt::OffsetFromUTC, 8 * 3600);
  // Installed before the expected issue is computed, so that the test and the service work from
  // the same moment, 12:00:20 at UTC+8.
  时钟::测试时钟 clock(now);
  realtime_draw_schedule::RealtimeDrawOptions options;
  options.hot_before_seconds = 3;
  options.hot_after_seconds = 35;
  options.collect_after_seconds = 45;
  const QString expected =
      realtime_draw_schedule::read_realtime_draw_state(QStringLiteral("trx_ffc"), 60, options)
          .expected_issue;
  ASSERT_FALSE(expected.isEmpty());
  // Issue 0001 belongs to the first minute of the day, far behind a noon clock, so the run brings
  // a draw yet still has to report that it is waiting.
  采集.读取 = [](const QString&, int) { return 读数({记录("202606070001", "1,2,3,4,5")}); };
  const auto result = service().collect_latest_draws(QStringLiteral("trx_ffc"), 1);
  EXPECT_EQ(result.draw_schedule->转字典()["expected_issue"], expected.toStdString());
  EXPECT_EQ(result.draw_schedule->转字典()["expected_issue_ready"], false);
  EXPECT_EQ(result.draw_schedule->转字典()["status"],
            ("客户端公开源等待 " + expected + " 更新").toStdString());
  EXPECT_TRUE(result.message.endsWith(QStringLiteral("，等待理论新期") + expected +
                                      QStringLiteral("更新")));
}

TEST(客户端采集结果, 任意值转成结果映射) {
  // A value that is not an object is wrapped: its text goes into 说明 under an unknown status, and
  // null gives an empty text. An object passes through unchanged.
  EXPECT_EQ(result_to_payload(json(12)), (json{{"运行状态", "未知"}, {"说明", "12"}}));
  EXPECT_EQ(result_to_payload(json()), (json{{"运行状态", "未知"}, {"说明", ""}}));
  const json mapping = {{"运行状态", "成功"}};
  EXPECT_EQ(result_to_payload(mapping), mapping);
  开奖数据下载结果 download;
  download.彩种代码 = QStringLiteral("fc3d");
  EXPECT_EQ(result_to_payload(download)["彩种代码"], "fc3d");
}

// The chain rows build their collectors (no request is made by building).
TEST(客户端链上采集器, 链上行都有采集器其他行没有) {
  客户端链上采集设置 settings;
  for (const auto row :
       {客户端采集行::全球统计TRON区块, 客户端采集行::全球统计TRX哈希, 客户端采集行::波场规则}) {
    EXPECT_NE(创建客户端链上采集器(row, QStringLiteral("trx_ffc"), settings), nullptr);
  }
  // Rows without a chain collector give nullptr instead of an error, so a caller has to test the
  // pointer before use.
  EXPECT_EQ(创建客户端链上采集器(客户端采集行::无, QStringLiteral("trx_ffc"), settings), nullptr);
  EXPECT_EQ(创建客户端链上采集器(客户端采集行::奇趣统计, QStringLiteral("qiqu_qq_ffc"), settings),
            nullptr);
}

}  // namespace client_draw_collection_service测试_文件
