/*
 * Drives the download service against a real SQLite file and two kinds of source: a scripted one
 * whose items, cursors and failures a test sets directly, and a loopback HTTPS fake reached
 * through the factory functions. A run goes from request checks to the source and then to a merge
 * or a full-window replacement; the tests read its effect in the returned result, the draw table,
 * the audit rows and the sync state. Script fields keep their values between calls within a test,
 * so later steps depend on what earlier ones left set. The platform override, CA path and log
 * sinks live outside the fixtures and have to be put back.
 */
#include "网络数据平台/lottery_download_service.h"
#include "网络数据平台/开奖同步审计库.h"

#include "common/时钟工具.h"
#include "fakes/fake_central_service.h"
#include "fakes/scripted_draw_source.h"
#include "support/test_runtime.h"
#include "日志模块/日志工具.h"
#include "网络数据平台/draw_source_runtime_policy.h"
#include "网络数据平台/中央数据HTTP来源.h"
#include "网络数据平台/数据库管理器.h"
#include "网络数据平台/统一开奖数据服务.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using json = nlohmann::ordered_json;

// `minute` is padded to two digits, so 9 gives 10:09:00 and a larger minute means a newer draw. It
// must stay below 60 to give a valid time.
标准开奖记录 draw(const QString& lottery, const QString& issue, const QString& numbers,
                  int minute = 0) {
  return 标准开奖记录(lottery, issue, numbers,
                      QStringLiteral("2026-01-01 10:%1:00").arg(minute, 2, 10, QLatin1Char('0')),
                      QStringLiteral("中央数据服务"), issue);
}

class 下载服务 : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<数据库管理器>(std::nullopt,
                                        test_runtime::fresh_dir("download") + "/draws.sqlite3");
    db->确保数据库已初始化();  // what start-up does
    source = std::make_shared<脚本来源>();
    service = std::make_unique<开奖数据下载服务>(db, source);
  }
  void TearDown() override { clear_draw_source_override(); }

  // Returns a marker text when nothing is thrown, so a missing error shows up as a text mismatch
  // instead of passing unnoticed.
  QString error_of(const std::function<void()>& action) {
    try {
      action();
    } catch (const std::exception& error) {
      return QString::fromUtf8(error.what());
    }
    return QStringLiteral("<no error>");
  }
  // Reads at most 100 rows, so a longer history also reports 100.
  std::size_t audit_rows() { return 开奖同步审计库(*db).读取最近开奖数据下载记录(100).size(); }
  void seed(const std::vector<标准开奖记录>& records) { db->批量保存开奖记录(records); }
  // The lottery's sync state as the pages show it.
  std::optional<本地同步状态记录> sync_state(const QString& code) {
    auto rows = service->读取同步状态(code);
    if (rows.empty()) {
      return std::nullopt;
    }
    return rows.front();
  }

  std::shared_ptr<数据库管理器> db;
  std::shared_ptr<脚本来源> source;
  std::unique_ptr<开奖数据下载服务> service;
};

TEST_F(下载服务, 请求校验在写入任何内容之前) {
  struct 用例 {
    QString code, mode;
    int count;
    QString start, end;
    const char* message;
  };
  // Spaces alone count as missing, both for the lottery code and for the end issue, and -3 is
  // refused with the same text as 0.
  for (const 用例& c : std::vector<用例>{
           {" ", "", 5, "", "", "请选择要下载的彩种"},
           {"nope", "", 5, "", "", "彩种 nope 尚未配置，不能下载开奖数据"},
           {"pl3", "全部", 5, "", "", "不支持的下载模式：全部"},
           {"pl3", "", 0, "", "", "下载期数必须大于 0"},
           {"pl3", "", -3, "", "", "下载期数必须大于 0"},
           {"pl3", "期号范围", 5, "2026001", " ", "期号范围下载需要填写起始期号和结束期号"},
           {"pl3", "期号范围", 5, "2026010", "2026009", "起始期号不能大于结束期号"},
       }) {
    EXPECT_EQ(error_of([&] {
                // The mode text is parsed inside the lambda, so the error for an unknown mode is
                // caught in the same way as the service's own errors.
                service->下载开奖记录({.彩种代码 = c.code,
                                       .下载模式 = 读取下载模式(c.mode),
                                       .期数 = c.count,
                                       .起始期号 = c.start,
                                       .结束期号 = c.end});
              }),
              QString::fromUtf8(c.message));
  }
  // Non-digit issues are not ordered.
  EXPECT_NE(error_of([&] {
              service->下载开奖记录({.彩种代码 = "pl3",
                                     .下载模式 = 开奖下载模式::期号范围,
                                     .期数 = 5,
                                     .起始期号 = "b-2",
                                     .结束期号 = "a-1"});
            }),
            QStringLiteral("起始期号不能大于结束期号"));
  // Built without a source: even a well-formed request is refused, and the counts below show that
  // such a refusal leaves no audit row.
  开奖数据下载服务 without_source(db);
  EXPECT_EQ(error_of([&] { without_source.下载开奖记录({.彩种代码 = "pl3"}); }),
            QStringLiteral("官方中央数据服务暂未启用，当前无法下载开奖数据"));
  EXPECT_EQ(audit_rows(), 1u);  // only the unordered range reached the source
  EXPECT_EQ(source->收到请求.size(), 1u);
}

TEST_F(下载服务, 合并保存计数并写审计与同步状态) {
  seed({draw("pl3", "2026001", "1,2,3", 1), draw("pl3", "2026002", "4,5,6", 2)});
  // One conflict (2026002 with another number), two new draws (2026003 and the raw JSON 2026004),
  // two invalid items (another lottery's draw and a JSON array) and one identical draw (2026001):
  // 1 + 2 + 2 + 1 = 6 returned.
  source->条目 = {
      draw("pl3", "2026002", "4,5,7", 2),
      draw("pl3", "2026003", "7,8,9", 3),
      json{{"issue", "2026004"}, {"numbers", "0,1,2"}, {"open_time", "2026-01-01 10:04:00"}},
      draw("fc3d", "2026005", "1,1,1"),
      json::array(),
      draw("pl3", "2026001", "1,2,3", 1)};
  source->最新游标 = 55;
  const auto result =
      service->下载开奖记录({.彩种代码 = "pl3", .下载模式 = 开奖下载模式::最近期数, .期数 = 20000});
  // The 20000 asked for is cut to 10000 before the source sees it, and the audit row records the
  // reduced count too.
  EXPECT_EQ(source->收到请求.front().期数, 10000);
  EXPECT_EQ(result.运行状态, 下载运行状态::部分成功);
  EXPECT_EQ(result.返回条数, 6);
  EXPECT_EQ(result.新增条数, 2);
  EXPECT_EQ(result.相同条数, 1);
  EXPECT_EQ(result.冲突条数, 1);
  EXPECT_EQ(result.无效条数, 2);
  EXPECT_EQ(result.最新本地期号, QStringLiteral("2026004"));
  EXPECT_EQ(result.最新服务器期号, QStringLiteral("2026004"));
  EXPECT_EQ(result.说明,
            QStringLiteral("新增 2 条，相同 1 条，修正 0 条，冲突 1 条，无效 2 条，跳过 0 条"));
  // The newest draw is 2026004, the item given as raw JSON, so these checks show what the mapping
  // fills in for fields the JSON does not carry.
  const auto mapped = db->读取最新开奖记录("pl3");
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->来源名称, QStringLiteral("中央数据服务"));
  EXPECT_EQ(mapped->数据状态, QStringLiteral("正式"));
  EXPECT_EQ(mapped->来源载荷, QStringLiteral("中央 API 下载"));

  const auto audit = service->读取最近下载记录();
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(audit[0].请求条数, 10000);
  EXPECT_EQ(audit[0].新增条数, 2);
  EXPECT_EQ(audit[0].运行状态, "部分成功");
  EXPECT_EQ(audit[0].错误信息, "");
  const auto state = sync_state("pl3");
  ASSERT_TRUE(state);
  // Two seeded rows plus two new ones; the conflicting and invalid items add no row.
  EXPECT_EQ(state->本地记录数, 4);
  EXPECT_EQ(state->最近同步状态, "部分成功");
  // A successful window stores the server cursor its answer carries.
  EXPECT_EQ(state->最新游标, 55);
  EXPECT_EQ(result.最新游标, 55);
}

TEST_F(下载服务, 采用新数据的冲突策略修正本地号码) {
  seed({draw("pl3", "2026002", "4,5,6", 2)});
  source->条目 = {draw("pl3", "2026002", "4,5,7", 2)};
  const auto result =
      service->下载开奖记录({.彩种代码 = "pl3", .下载模式 = 开奖下载模式::最近期数, .期数 = 5},
                            {.冲突策略 = 冲突处理策略::采用新数据, .完整窗口替换 = std::nullopt});
  EXPECT_EQ(result.修正条数, 1);
  EXPECT_EQ(result.运行状态, 下载运行状态::成功);
  EXPECT_EQ(db->读取最新开奖记录("pl3")->开奖号码, QStringLiteral("4,5,7"));
}

TEST_F(下载服务, 全部无效与无数据与平台接管) {
  // A draw with an empty issue and a JSON object without numbers are both invalid. With nothing
  // usable left, the run reports failure in its result but does not throw.
  source->条目 = {draw("pl3", "", "1,2,3"), json{{"issue", "1"}}};
  auto result = service->下载开奖记录({.彩种代码 = "pl3"});
  EXPECT_EQ(result.运行状态, 下载运行状态::失败);
  EXPECT_EQ(result.无效条数, 2);
  EXPECT_EQ(result.说明,
            QStringLiteral("新增 0 条，相同 0 条，修正 0 条，冲突 0 条，无效 2 条，跳过 0 条"));

  // No items is a different outcome from only invalid ones: no data, with the server's collection
  // and quality reports joined into the explanation.
  source->条目 = {};
  source->按需采集 = json{{"status", "已采集"}, {"message", "无新期"}, {"source", "链上"}};
  source->数据质量 = json{{"status", "延迟"}, {"risk_level", "high"}, {"message", "源站慢"}};
  result = service->下载开奖记录({.彩种代码 = "pl3"});
  EXPECT_EQ(result.运行状态, 下载运行状态::无数据);
  EXPECT_EQ(result.说明, QStringLiteral("服务器暂时没有返回新的开奖记录；服务器采集（链上）：已采集"
                                        "，无新期；服务器数据质量：延迟，源站慢"));
  // The risk level does not appear in the text above; it is kept only in the structured status,
  // under data_quality.
  EXPECT_EQ(result.服务器采集状态["data_quality"]["risk_level"], "high");

  平台接管参数 takeover;
  takeover.lottery_code = "pl3";
  takeover.platform_id = "p1";
  takeover.platform_name = "测试平台";
  set_platform_draw_source_override(takeover);
  source->条目 = {draw("pl3", "2026001", "1,2,3"), draw("pl3", "2026002", "1,2,4")};
  source->按需采集.reset();
  source->数据质量.reset();
  // The platform delivered 2026001 with another number: the server's draw
  // of it is a conflict, its 2026002 fills the issue the platform has not.
  const QString payload = build_platform_draw_source_payload({.platform_id = "p1"});
  ASSERT_EQ(db->批量保存平台开奖记录({标准开奖记录("pl3", "2026001", "9,9,9", "", "测试平台开奖",
                                                   "", "", "", "", "正式", payload)})
                .size(),
            1u);
  result = service->下载开奖记录({.彩种代码 = "pl3"});
  EXPECT_EQ(result.跳过条数, 0);
  EXPECT_EQ(result.新增条数, 1);
  EXPECT_EQ(result.冲突条数, 1);
  // The platform's 2026001 plus the filled 2026002. The conflicting server draw adds no row and,
  // as the next check shows, leaves the platform's number alone.
  EXPECT_EQ(db->统计开奖记录数量("pl3"), 2);
  EXPECT_EQ(db->读取指定开奖记录("pl3", "2026001")->开奖号码, "9,9,9");
}

TEST_F(下载服务, 服务器最新检测) {
  seed({draw("hash_ffc", "202601010010", "1,2,3,4,5", 10)});
  // Server and local newest issue agree, so the run ends without a download request, yet it still
  // writes an audit row and a sync state.
  source->最新期号 = "202601010010";
  auto result = service->下载开奖记录(
      {.彩种代码 = "hash_ffc", .下载模式 = 开奖下载模式::服务器最新检测, .期数 = 1});
  EXPECT_EQ(result.运行状态, 下载运行状态::已是最新);
  EXPECT_EQ(result.请求条数, 0);
  EXPECT_EQ(result.说明, QStringLiteral("服务器暂无新开奖"));
  EXPECT_TRUE(source->收到请求.empty());
  EXPECT_EQ(audit_rows(), 1u);
  EXPECT_EQ(sync_state("hash_ffc")->最近同步状态, "已是最新");

  struct 用例 {
    const char* server;
    int count;
    int window;
  };
  // Windows counted from local issue 202601010010: 0013 is 3 ahead and asks for 3; 0210 is 200
  // ahead but is held to 120; 0011 is 1 ahead and asks for 1 with count 1, but 5 with count 2;
  // 0090 is 80 ahead and the requested 200 wins. The script returns no items, so the local newest
  // issue stays the same for each case.
  for (const 用例& c :
       {用例{"202601010013", 1, 3}, 用例{"202601010210", 1, 120}, 用例{"202601010011", 1, 1},
        用例{"202601010011", 2, 5}, 用例{"202601010090", 200, 200}}) {
    source->收到请求.clear();
    source->最新期号 = c.server;
    result = service->下载开奖记录(
        {.彩种代码 = "hash_ffc", .下载模式 = 开奖下载模式::服务器最新检测, .期数 = c.count});
    ASSERT_EQ(source->收到请求.size(), 1u);
    // The source is asked for a plain recent window, while the result still reports the detection
    // mode the caller chose.
    EXPECT_EQ(source->收到请求[0].下载模式, 开奖下载模式::最近期数);
    EXPECT_EQ(source->收到请求[0].期数, c.window) << c.server << " " << c.count;
    EXPECT_EQ(result.请求条数, c.window);
    EXPECT_EQ(result.下载模式, 开奖下载模式::服务器最新检测);
  }
  source->最新期号 = "";
  result = service->下载开奖记录(
      {.彩种代码 = "hash_ffc", .下载模式 = 开奖下载模式::服务器最新检测, .期数 = 1});
  EXPECT_EQ(result.运行状态, 下载运行状态::无数据);
  EXPECT_EQ(result.说明, QStringLiteral("服务器暂无开奖数据"));
}

TEST_F(下载服务, 疑似采集未入库提示) {
  source->条目 = {};
  // No collection report is set here, so the status and text are worked out from this diagnosis of
  // the server's newest record. Its source name, history_import, is what makes the message speak
  // of the history base.
  source->记录诊断 = json{{"lottery_code", "pl3"},
                          {"record_count", 1},
                          {"record_issue", "2026009"},
                          {"record_open_time", "2026-01-01"},
                          {"record_source_name", "history_import"}};
  const auto result = service->下载开奖记录({.彩种代码 = "pl3"});
  EXPECT_EQ(result.服务器采集状态["status"], "疑似采集未入库");
  EXPECT_EQ(result.说明,
            QStringLiteral(
                "服务器暂时没有返回新的开奖记录；服务器采集（history_import）：疑似采集未入库，"
                "服务器未返回采集诊断；最近服务器记录 2026009 "
                "来自历史底库，实时采集可能没有写入服务器数据库"));
}

// Consecutive issues starting at 2026000 + first: window_of(3, 3) gives 2026003, 2026004 and
// 2026005. The minute wraps at 60 to keep the time valid, so times follow issue order only below
// that.
std::vector<标准开奖记录> window_of(int first, int count,
                                    const QString& numbers = QStringLiteral("1,2,3")) {
  std::vector<标准开奖记录> records;
  for (int i = 0; i < count; ++i) {
    records.push_back(draw("pl3", QString::number(2026000 + first + i), numbers, (first + i) % 60));
  }
  return records;
}

// The range constructor converts each record to the source's item type, which can also hold raw
// JSON.
std::vector<来源开奖条目> items_of(const std::vector<标准开奖记录>& records) {
  return {records.begin(), records.end()};
}

TEST_F(下载服务, 完整窗口替换拒绝时本地旧数据保持不变) {
  // Five local rows that must survive every refusal below; the count is checked again after each
  // case.
  seed(window_of(1, 5));
  struct 用例 {
    std::vector<来源开奖条目> items;
    std::optional<bool> more;
    int count;
    // When empty, the requested count is itself the least accepted, so 3 draws fail a request for
    // 4. A value of 1 accepts a shorter history, unless the source says that more exists.
    std::optional<qint64> minimum;
    const char* message;
  };
  // Three good draws and one bad item would also fall short of the 4 required. The expected text
  // fixes that the invalid item is reported first.
  auto with_invalid = items_of(window_of(1, 3));
  with_invalid.push_back(json::array());
  // Issue 2026002 appears twice with different numbers. All four items are valid on their own, but
  // the window is refused because one issue would have two answers.
  auto duplicated = items_of(window_of(1, 3));
  duplicated.push_back(draw("pl3", "2026002", "9,9,9"));
  for (const 用例& c : std::vector<用例>{
           {with_invalid, false, 4, std::nullopt,
            "服务器返回的历史开奖记录中有1条无效数据，本地旧数据保持不变"},
           {{}, false, 4, std::nullopt, "服务器没有返回可用历史开奖记录，本地旧数据保持不变"},
           {duplicated, false, 4, std::nullopt,
            "服务器返回的历史开奖记录存在重复期号 2026002，本地旧数据保持不变"},
           {items_of(window_of(1, 3)), false, 4, std::nullopt,
            "服务器本次只返回3期有效历史开奖记录，未达到本地替换要求4期，本地旧数据保持不变"},
           {items_of(window_of(1, 3)), true, 10000, 1,
            "服务器提示还有更多历史数据，本次窗口尚不完整，本地旧数据保持不变"},
       }) {
    source->条目 = c.items;
    source->还有更多 = c.more;
    EXPECT_EQ(error_of([&] {
                service->下载开奖记录(
                    {.彩种代码 = "pl3", .下载模式 = 开奖下载模式::最近期数, .期数 = c.count},
                    {.冲突策略 = 冲突处理策略::采用新数据,
                     .完整窗口替换 = 完整窗口替换要求{.最少条数 = c.minimum}});
              }),
              QString::fromUtf8(c.message));
    EXPECT_EQ(db->统计开奖记录数量("pl3"), 5);
    const auto state = sync_state("pl3");
    // A refused window counts as a failed run: the sync state stores the reason behind a 下载失败
    // prefix, while the audit row keeps the bare message.
    EXPECT_EQ(state->最近同步状态, "失败");
    EXPECT_EQ(state->最近同步说明, QStringLiteral("下载失败：") + QString::fromUtf8(c.message));
    EXPECT_EQ(service->读取最近下载记录(1)[0].错误信息, c.message);
  }
  // An issue range cannot stand for the lottery's whole recent history, so asking to replace from
  // one is refused.
  EXPECT_EQ(error_of([&] {
              service->下载开奖记录({.彩种代码 = "pl3",
                                     .下载模式 = 开奖下载模式::期号范围,
                                     .期数 = 5,
                                     .起始期号 = "1",
                                     .结束期号 = "9"},
                                    {.完整窗口替换 = 完整窗口替换要求{}});
            }),
            QStringLiteral("完整窗口替换只支持最近期数历史同步"));
}

// A window longer than asked keeps its newest draws: timed before untimed,
// later times, then larger issue numbers whatever their leading zeros and
// dashes, then the larger issue text.
TEST_F(下载服务, 完整窗口替换按新旧次序保留最新的期) {
  const auto at = [](const QString& issue, const QString& time) {
    return 标准开奖记录("pl3", issue, "1,2,3", time, "中央数据服务", issue);
  };
  const QString five = QStringLiteral("2026-01-01 10:05:00");
  const std::vector<标准开奖记录> window = {
      at("2026010", ""),    at("2026009", five),
      at("02026007", five), at("2026-011", five),
      at("2026-009", five), at("2026008", QStringLiteral("2026-01-01 10:06:00")),
      at("999", five)};
  struct Case {
    int count;
    QStringList kept;
  };
  // 2026008 leads with the latest time. Among the 10:05 draws, 2026-011 reads as 2026011 and beats
  // 2026009; 2026009 and 2026-009 are equal as numbers, and the plain text is larger because '0'
  // sorts after '-'. Then come 02026007, read as 2026007, and 999. The untimed 2026010 ranks last
  // despite its large number, so even a count of 6 drops it.
  const Case cases[] = {
      {1, {"2026008"}},
      {3, {"2026008", "2026-011", "2026009"}},
      {4, {"2026008", "2026-011", "2026009", "2026-009"}},
      {6, {"2026008", "2026-011", "2026009", "2026-009", "02026007", "999"}},
  };
  for (const Case& c : cases) {
    // These two issues are not in the window, so they must be gone after the replacement for the
    // stored list to match.
    seed(window_of(1, 2));
    source->条目 = items_of(window);
    const auto result = service->下载开奖记录(
        {.彩种代码 = "pl3", .下载模式 = 开奖下载模式::最近期数, .期数 = c.count},
        {.冲突策略 = 冲突处理策略::采用新数据, .完整窗口替换 = 完整窗口替换要求{}});
    EXPECT_EQ(result.替换写入条数, c.count);
    QStringList stored;
    for (const auto& row : db->读取历史窗口开奖记录("pl3", 100)) stored << row.期号;
    QStringList expected = c.kept;
    // Both lists are sorted because only the set of kept issues is checked here, not the order in
    // which they are read back.
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored, expected) << c.count;
  }
}

TEST_F(下载服务, 完整窗口替换写入与核对) {
  seed(window_of(1, 5));
  // The same window: nothing is written.
  source->条目 = items_of(window_of(1, 5));
  auto result = service->下载开奖记录(
      {.彩种代码 = "pl3", .下载模式 = 开奖下载模式::最近期数, .期数 = 5},
      {.冲突策略 = 冲突处理策略::采用新数据, .完整窗口替换 = 完整窗口替换要求{}});
  EXPECT_EQ(result.运行状态, 下载运行状态::成功);
  EXPECT_EQ(result.说明, QStringLiteral("服务器完整历史窗口与本地一致：已核对5期，跳过重复替换"));
  EXPECT_EQ(result.替换写入条数, 0);

  // Fewer draws without a more-data report and minimum 1: replaced; changed numbers count as fixed.
  auto fresh = window_of(3, 3);
  fresh[0].开奖号码 = QStringLiteral("9,9,9");
  // Against local 2026001 to 2026005 the window now holds 2026003 with a new number (1 fixed),
  // 2026004 and 2026005 unchanged (2 same) and 2026009 (1 new). All 5 old rows are deleted and 4
  // written, so 2026001 and 2026002 disappear.
  fresh.push_back(draw("pl3", "2026009", "1,2,3", 9));
  source->条目 = items_of(fresh);
  source->还有更多 = false;
  source->下载游标 = 777;
  result = service->下载开奖记录(
      {.彩种代码 = "pl3", .下载模式 = 开奖下载模式::最近期数, .期数 = 10000},
      {.冲突策略 = 冲突处理策略::采用新数据, .完整窗口替换 = 完整窗口替换要求{.最少条数 = 1}});
  EXPECT_TRUE(result.是否完整窗口替换);
  EXPECT_EQ(result.运行状态, 下载运行状态::成功);
  EXPECT_EQ(result.冲突条数, 0);
  EXPECT_EQ(result.修正条数, 1);
  EXPECT_EQ(result.相同条数, 2);
  EXPECT_EQ(result.新增条数, 1);
  EXPECT_EQ(result.替换写入条数, 4);
  EXPECT_EQ(result.替换删除条数, 5);
  EXPECT_EQ(result.说明, QStringLiteral("已用服务器完整历史窗口替换本地数据：写入4期，清理旧记录5期"
                                        "，2期与本地旧数据一致，其中1期按服务器数据修正"));
  EXPECT_EQ(db->统计开奖记录数量("pl3"), 4);
  // A verified full window may move the sync cursor.
  EXPECT_EQ(sync_state("pl3")->最新游标, 777);
}

// The window's dry run and replacement share one connection; what they
// store and count is what the two separate calls store and count.
TEST_F(下载服务, 完整窗口替换与分开试存替换结果相同) {
  // Number, source name and time are compared along with the issue, so a difference in any of them
  // between the two ways shows.
  const auto stored_rows = [](const 数据库管理器& manager) {
    QStringList rows;
    for (const auto& row : manager.读取历史窗口开奖记录("pl3", 100)) {
      rows << row.期号 + "|" + row.开奖号码 + "|" + row.来源名称 + "|" + row.开奖时间;
    }
    return rows;
  };
  const auto fresh = [](const char* name) {
    auto manager =
        std::make_shared<数据库管理器>(std::nullopt, test_runtime::fresh_dir(name) + "/d.sqlite3");
    manager->初始化数据库();
    manager->批量保存开奖记录(window_of(1, 5));
    return manager;
  };
  auto changed = window_of(3, 6);
  changed[1].开奖号码 = QStringLiteral("9,9,9");
  changed[4].来源名称 = QStringLiteral("另一来源");
  // Against local issues 1 to 5, the first window (3 to 8) has two same, one changed and three new
  // draws; the second is identical to the local data; the third (7 and 8) shares no issue with it.
  const std::vector<std::vector<标准开奖记录>> windows = {changed, window_of(1, 5),
                                                          window_of(7, 2)};
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const std::vector<标准开奖记录>& window = windows[i];
    const auto together = fresh("download-together");
    const auto apart = fresh("download-apart");
    source->条目 = items_of(window);
    const auto result =
        开奖数据下载服务(together, source)
            .下载开奖记录({.彩种代码 = "pl3", .下载模式 = 开奖下载模式::最近期数, .期数 = 100},
                          {.冲突策略 = 冲突处理策略::采用新数据,
                           .完整窗口替换 = 完整窗口替换要求{.最少条数 = 1}});
    const 保存结果计数 counts = 统计保存结果(apart->预览批量保存开奖记录(window));
    EXPECT_EQ(result.新增条数, counts.新增) << i;
    EXPECT_EQ(result.相同条数, counts.相同) << i;
    // The dry run calls a differing number a conflict. The replacement takes the server's number,
    // so the service reports the same draws as fixed.
    EXPECT_EQ(result.修正条数, counts.冲突) << i;
    // For an identical window the service skips the write, so the separate path must not replace
    // either; only the zero count is checked.
    if (counts.相同 == static_cast<int>(window.size())) {
      EXPECT_EQ(result.替换写入条数, 0) << i;
    } else {
      const 替换结果 replaced = apart->替换彩种开奖记录("pl3", window);
      EXPECT_EQ(result.替换写入条数, replaced.写入数量) << i;
      EXPECT_EQ(result.替换删除条数, replaced.删除数量) << i;
    }
    EXPECT_EQ(stored_rows(*together), stored_rows(*apart)) << i;
  }
}

TEST_F(下载服务, 成功运行保存所带游标而失败保留旧值) {
  source->条目 = {draw("pl3", "2026001", "1,2,3")};
  source->下载游标 = 40;
  source->最新期号 = "2026001";
  auto result = service->下载开奖记录(
      {.彩种代码 = "pl3", .下载模式 = 开奖下载模式::增量同步, .期数 = 100, .起始游标 = 12});
  EXPECT_EQ(source->收到请求.back().起始游标, 12);
  EXPECT_EQ(result.最新游标, 40);
  // Without a cursor in the answer, an incremental run stays at its own start, 41. Moving to the
  // source's newest, 99, could pass over records that this answer did not deliver.
  source->下载游标.reset();
  source->最新游标 = 99;
  result = service->下载开奖记录(
      {.彩种代码 = "pl3", .下载模式 = 开奖下载模式::增量同步, .期数 = 100, .起始游标 = 41});
  EXPECT_EQ(result.最新游标, 41);  // no cursor from the source: the request's own
  auto state = *sync_state("pl3");
  EXPECT_EQ(state.最新游标, 41);
  EXPECT_EQ(state.最新服务器期号, "2026001");

  source->下载游标 = 500;
  result =
      service->下载开奖记录({.彩种代码 = "pl3", .下载模式 = 开奖下载模式::最近期数, .期数 = 5});
  EXPECT_EQ(result.最新游标, 500);  // any successful mode stores the cursor it carries
  // The cursor of 500 stored just above is what the failed run must leave untouched; only the
  // status and its explanation change.
  source->下载失败 = true;
  EXPECT_EQ(
      error_of([&] {
        service->下载开奖记录({.彩种代码 = "pl3", .下载模式 = 开奖下载模式::最近期数, .期数 = 5});
      }),
      QStringLiteral("中央数据服务暂时不可用，请稍后重试"));
  state = *sync_state("pl3");
  EXPECT_EQ(state.最近同步状态, "失败");
  EXPECT_EQ(state.最近同步说明, "下载失败：中央数据服务暂时不可用，请稍后重试");
  EXPECT_EQ(state.最新游标, 500);  // a failed run keeps the stored cursor and issue
  EXPECT_EQ(state.最新服务器期号, "2026001");
  EXPECT_EQ(state.最新本地期号, "2026001");
}

// A run that carries neither a cursor nor a server issue reports the stored
// ones, and the newest local issue, as the sync state keeps them.
TEST_F(下载服务, 不带游标和服务器期号的运行报告已存的值) {
  source->条目 = {draw("pl3", "2026001", "1,2,3", 1), draw("pl3", "2026002", "4,5,6", 2)};
  source->最新期号 = "2026002";
  source->下载游标 = 70;
  service->下载开奖记录({.彩种代码 = "pl3", .下载模式 = 开奖下载模式::最近期数, .期数 = 5});
  // From here the source offers no items, no newest issue and no readable cursor, so the values
  // expected below are those the first run stored.
  source->条目.clear();
  source->最新期号.clear();
  source->游标不可读 = true;
  const auto result = service->下载开奖记录(
      {.彩种代码 = "pl3", .下载模式 = 开奖下载模式::服务器最新检测, .期数 = 5});
  EXPECT_EQ(result.运行状态, 下载运行状态::无数据);
  EXPECT_EQ(result.最新本地期号, "2026002");
  EXPECT_EQ(result.最新服务器期号, "2026002");
  EXPECT_EQ(result.最新游标, 70);
  const auto state = *sync_state("pl3");
  EXPECT_EQ(state.最新本地期号, "2026002");
  EXPECT_EQ(state.最新服务器期号, "2026002");
  EXPECT_EQ(state.最新游标, 70);
  EXPECT_EQ(state.最近同步状态, QStringLiteral("无数据"));
}

// An outage fails every round: the log gets one line an interval with the
// count of the repeats, while each failed run still leaves its audit row.
TEST_F(下载服务, 断线期间失败日志每个间隔一行并计数) {
  double now = 5000.0;
  // The log interval is measured on this hand-moved clock, so 73 seconds of outage pass without
  // waiting.
  const 时钟::测试单调时钟 clock([&now] { return now; });
  auto ring = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
  ring->set_pattern("%v");
  const auto logger = 获取日志器("网络数据平台.开奖数据下载服务");
  logger->sinks().push_back(ring);
  source->下载失败 = true;
  source->失败文本 = QStringLiteral("无法连接中央数据服务（断线日志测试）");
  // 168 failures in 73 s, as two channels asking during an outage make them.
  for (int round = 0; round < 168; ++round) {
    // Each round advances 73 / 168, about 0.43 s. Round 0 is logged; rounds 1 to 138 end just
    // below 60 s and are only counted; round 139, at about 60.4 s, writes the second line. The
    // rest fall inside the next interval, which is why two lines are expected.
    error_of([&] { service->下载开奖记录({.彩种代码 = "pl3", .期数 = 5}); });
    now += 73.0 / 168.0;
  }
  // Taken off before the assertions, because a failing ASSERT returns at once and would leave the
  // sink on the shared logger.
  logger->sinks().pop_back();
  std::vector<std::string> lines;
  for (std::string line : ring->last_formatted()) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Keeps only lines with this test's own failure text, so other messages on the same logger do
    // not disturb the count.
    if (line.find("断线日志测试") != std::string::npos) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "开奖数据下载失败：无法连接中央数据服务（断线日志测试）");
  // Second line at 60 s: the 138 failures in between are counted, not written.
  EXPECT_EQ(lines[1],
            "开奖数据下载失败：无法连接中央数据服务（断线日志测试）"
            "（此前60秒内同样的警告另有138次未重复记录）");
  EXPECT_EQ(audit_rows(), 100u);  // the newest hundred of 168 audit rows: each run kept one
}

TEST_F(下载服务, 结果字典字段顺序) {
  source->条目 = {draw("pl3", "2026001", "1,2,3")};
  // `json` is the ordered variant here, which keeps insertion order. The plain type would sort the
  // keys and this check could not see their order.
  const json mapping = 转字典(service->下载开奖记录({.彩种代码 = "pl3"}));
  std::vector<std::string> keys;
  for (const auto& item : mapping.items()) {
    keys.push_back(item.key());
  }
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "彩种代码",       "下载模式",         "运行状态",     "请求条数",     "返回条数",
                "新增条数",       "相同条数",         "冲突条数",     "修正条数",     "无效条数",
                "最新本地期号",   "最新服务器期号",   "最新游标",     "是否还有更多", "说明",
                "服务器采集状态", "是否完整窗口替换", "替换写入条数", "替换删除条数", "跳过条数"}));
}

class 工厂 : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake serves HTTPS with a certificate under its own test root. Without this override the
    // client would not accept it and the loopback tests would fail to connect.
    ssl_context_utils::设置CA证书包路径覆盖(中央数据服务仿真::测试根证书路径());
  }
  void TearDown() override { ssl_context_utils::设置CA证书包路径覆盖(std::nullopt); }

  static std::shared_ptr<数据库管理器> fresh_db(const char* name) {
    return std::make_shared<数据库管理器>(std::nullopt,
                                          test_runtime::fresh_dir(name) + "/d.sqlite3");
  }
};

TEST_F(工厂, 快车道与最新检测的超时变量) {
  struct 用例 {
    const char* value;
    double fast, detection;
  };
  // Values are trimmed and held within limits: 0.6 to 2.0 seconds for the fast lane, 1.0 to 8.0
  // for detection. So 20 becomes 2.0 and 8.0, and 0.1 becomes 0.6 and 1.0, while text that is not
  // a number gives the defaults 1.2 and 3.0.
  for (const 用例& c : {用例{"5", 2.0, 5.0}, 用例{"0.1", 0.6, 1.0}, 用例{"abc", 1.2, 3.0},
                        用例{" 1.5 ", 1.5, 1.5}, 用例{"", 1.2, 3.0}, 用例{"20", 2.0, 8.0}}) {
    ScopedEnv fast("VELQUA_FAST_LANE_HTTP_TIMEOUT_SECONDS", c.value);
    ScopedEnv detection("VELQUA_LATEST_DETECTION_HTTP_TIMEOUT_SECONDS", c.value);
    EXPECT_DOUBLE_EQ(快车道来源配置().请求超时秒, c.fast) << c.value;
    EXPECT_DOUBLE_EQ(服务器最新检测来源配置().请求超时秒, c.detection) << c.value;
    // The status check never waits longer than the request itself and has its own ceiling: a
    // detection timeout of 5 still gives a status timeout of 3.
    EXPECT_DOUBLE_EQ(快车道来源配置().状态检测超时秒, std::min(2.0, c.fast));
    EXPECT_DOUBLE_EQ(服务器最新检测来源配置().状态检测超时秒, std::min(3.0, c.detection));
  }
  EXPECT_EQ(快车道来源配置().请求重试次数, 0);
  EXPECT_TRUE(快车道来源配置().最近期数下载是否触发按需采集);
  EXPECT_EQ(默认服务来源配置().请求重试次数, 2);
  EXPECT_FALSE(默认服务来源配置().状态检测是否触发按需采集);
}

TEST_F(工厂, 未配置时服务没有来源且拒绝下载) {
  ScopedEnv key("VELQUA_CENTRAL_API_KEY", QString());
  auto db = fresh_db("factory");
  // Missing configuration does not make the factories fail: they return a service without a
  // source, and the refusal comes only when a download is asked for.
  for (auto make : {&创建默认开奖数据下载服务, &创建服务器最新检测开奖数据下载服务,
                    &创建最新开奖快车道下载服务}) {
    EXPECT_FALSE(make(db)->是否有数据来源());
  }
  EXPECT_FALSE(是否已配置中央HTTP来源());
}

TEST_F(工厂, 经本机HTTPS仿真完整历史同步与最新检测) {
  中央数据服务仿真 fake;
  fake.设置压缩(true);
  fake.添加连续记录("pl3", 2026001, 30);
  ScopedEnv url("VELQUA_CENTRAL_API_URL", fake.地址());
  ScopedEnv key("VELQUA_CENTRAL_API_KEY", "fake-key");
  auto db = fresh_db("factory");
  auto service = 创建默认开奖数据下载服务(db);
  ASSERT_TRUE(service->是否有数据来源());
  // Only 30 draws exist for a request of 10000. The minimum of 1 lets this short but complete
  // history through.
  auto result = service->下载开奖记录(
      {.彩种代码 = "pl3", .下载模式 = 开奖下载模式::最近期数, .期数 = 10000},
      {.冲突策略 = 冲突处理策略::采用新数据, .完整窗口替换 = 完整窗口替换要求{.最少条数 = 1}});
  EXPECT_EQ(result.运行状态, 下载运行状态::成功);
  EXPECT_EQ(result.替换写入条数, 30);
  EXPECT_EQ(result.最新本地期号, QStringLiteral("2026030"));
  EXPECT_EQ(result.最新服务器期号, QStringLiteral("2026030"));
  EXPECT_EQ(db->统计开奖记录数量("pl3"), 30);

  fake.添加连续记录("pl3", 2026031, 2);
  // Clears the requests of the full sync, so the list checked below holds only those made by the
  // detection run.
  fake.清空请求记录();
  auto detection = 创建服务器最新检测开奖数据下载服务(db);
  result = detection->下载开奖记录(
      {.彩种代码 = "pl3", .下载模式 = 开奖下载模式::服务器最新检测, .期数 = 1});
  EXPECT_EQ(result.新增条数, 2);
  EXPECT_EQ(result.请求条数, 2);
  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 2u);
  // The first request reads just the newest issue, 2026032. That is 2 ahead of local 2026030, so
  // the second request asks for a window of 2.
  EXPECT_EQ(seen[0].原始目标, "/api/v1/records/recent?lottery_code=pl3&limit=1&collect=1");
  EXPECT_EQ(seen[1].原始目标, "/api/v1/records/recent?lottery_code=pl3&limit=2&collect=1");
  EXPECT_EQ(seen[1].请求头.at("x-api-key"), "fake-key");
}

// The server repeats the key in its refusal: no copy of it is kept or shown.
TEST_F(工厂, 服务器错误里的密钥不进审计同步状态返回文本与日志) {
  中央数据服务仿真 fake;
  // The refusal text contains the configured key, so each place that keeps or shows the message
  // has to mask it separately from the request itself.
  fake.排队应答("/records/recent",
                中央数据服务仿真::JSON应答(
                    401, json{{"success", false}, {"message", "key SECRET-KEY-123 is not valid"}}));
  ScopedEnv url("VELQUA_CENTRAL_API_URL", fake.地址());
  ScopedEnv key("VELQUA_CENTRAL_API_KEY", "SECRET-KEY-123");
  auto db = fresh_db("redact");
  auto ring = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  const auto logger = 获取日志器("网络数据平台.开奖数据下载服务");
  logger->sinks().push_back(ring);
  QString message;
  try {
    创建默认开奖数据下载服务(db)->下载开奖记录({.彩种代码 = "pl3", .期数 = 5});
    ADD_FAILURE();
  } catch (const std::exception& error) {
    message = QString::fromUtf8(error.what());
  }
  logger->sinks().pop_back();
  EXPECT_EQ(message, QStringLiteral("key *** is not valid"));
  const auto audit = 开奖同步审计库(*db).读取最近开奖数据下载记录(1);
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(audit[0].错误信息, QStringLiteral("key *** is not valid"));
  const auto state = 开奖同步审计库(*db).读取本地同步状态("pl3");
  ASSERT_EQ(state.size(), 1u);
  EXPECT_EQ(state[0].最近同步说明, QStringLiteral("下载失败：key *** is not valid"));
  const std::vector<std::string> lines = ring->last_formatted();
  // Guards the loop below, which would pass without checking anything if no line had been logged.
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("SECRET-KEY-123"), std::string::npos) << line;
  }
}

// A window download stores the server cursor its answer carries, so the next
// incremental sync continues from there and gets the new draws.
TEST_F(工厂, 最近期数之后增量同步从服务器游标继续) {
  中央数据服务仿真 fake;
  fake.添加连续记录("pl3", 2026001, 600);
  ScopedEnv url("VELQUA_CENTRAL_API_URL", fake.地址());
  ScopedEnv key("VELQUA_CENTRAL_API_KEY", "fake-key");
  auto db = fresh_db("cursor");
  auto service = 创建默认开奖数据下载服务(db);
  // Only 30 draws are fetched, but the stored cursor is the server's 600. Had it stayed at the
  // start, an incremental sync of 500 could stop among the older records before reaching the two
  // new ones.
  auto result = service->下载开奖记录({.彩种代码 = "pl3", .期数 = 30});
  EXPECT_EQ(result.最新游标, 600);
  EXPECT_EQ(开奖同步审计库(*db).读取本地同步状态("pl3").front().最新游标, 600);

  fake.添加连续记录("pl3", 2026601, 2);
  result = service->下载开奖记录(
      {.彩种代码 = "pl3",
       .下载模式 = 开奖下载模式::增量同步,
       .期数 = 500,
       .起始游标 = 开奖同步审计库(*db).读取本地同步状态("pl3").front().最新游标});
  EXPECT_EQ(result.新增条数, 2);
  EXPECT_TRUE(db->读取指定开奖记录("pl3", "2026602").has_value());
  EXPECT_EQ(result.最新游标, 602);
}

// Constructors open nothing: with another connection holding the write lock
// they return at once; the schema is made once, on first use.
TEST(无IO构造, 写锁被占用时构造服务立即返回) {
  auto db = std::make_shared<数据库管理器>(std::nullopt,
                                           test_runtime::fresh_dir("nolock") + "/d.sqlite3");
  {
    sqlite::Connection holder = db->连接();
    // BEGIN IMMEDIATE takes SQLite's write lock at once. With a lock wait of 2000 ms, a
    // constructor that tried to write would stall well past the 500 ms limit below.
    holder.exec("BEGIN IMMEDIATE");
    db->设置锁等待毫秒(2000);
    const auto start = std::chrono::steady_clock::now();
    开奖数据下载服务 download(db, std::make_shared<脚本来源>());
    统一开奖数据服务 unified(db);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(500));
    holder.exec("ROLLBACK");
  }
  // The lock is free again and the schema has not been made yet, so this first download has to
  // create it; the lottery configuration read below proves that it did.
  开奖数据下载服务 download(db, std::make_shared<脚本来源>());
  EXPECT_NO_THROW(download.下载开奖记录({.彩种代码 = "pl3"}));
  EXPECT_TRUE(db->读取彩种配置("pl3").has_value());
}

TEST(下载枚举, 文字与解析往返) {
  for (const 开奖下载模式 mode : 全部下载模式) {
    EXPECT_EQ(解析下载模式(下载模式文本(mode)), mode);
  }
  // Blank text falls back to the recent-count mode, while an unknown word gives no value, so the
  // caller has to handle it.
  EXPECT_EQ(解析下载模式(" "), 开奖下载模式::最近期数);
  EXPECT_EQ(解析下载模式("全部"), std::nullopt);
  // Policy text ignores case and outer spaces. Unlike a mode, an unknown policy falls back to
  // recording the conflict, the choice that does not overwrite local numbers.
  EXPECT_EQ(解析冲突策略(" USE_NEW "), 冲突处理策略::采用新数据);
  EXPECT_EQ(解析冲突策略("other"), 冲突处理策略::记录);
  EXPECT_EQ(冲突策略文本(冲突处理策略::采用新数据), QStringLiteral("use_new"));
  EXPECT_EQ(运行状态文本(下载运行状态::平台源接管), QStringLiteral("平台源接管"));
  for (const QString& word :
       {保存结果_新增, 保存结果_相同, 保存结果_冲突, 保存结果_修正, 保存结果_平台源跳过}) {
    EXPECT_EQ(保存结果文本(*解析保存结果(word)), word);
  }
  EXPECT_EQ(解析保存结果("别的"), std::nullopt);
}

}  // namespace
