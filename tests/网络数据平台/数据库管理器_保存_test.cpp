/*
 * Exercises saving draws against a real SQLite file: the outcome given for each record, and the
 * rows it leaves in the draw, change, conflict and correction tables. A test typically seeds the
 * file through the manager, saves or previews a batch, then compares the outcome words and queries
 * the tables. The outcome depends on the number already stored for the lottery and issue, on
 * earlier records of the same batch, on the conflict policy and on a draw source override kept
 * outside the manager. Other tests cover cancellation, lock timeouts, two concurrent writers and
 * the later handling of a recorded conflict.
 */
#include "开奖库测试工具.h"

#include "网络数据平台/conflict_record_store.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using 保存 = 开奖库测试;
using Outcomes = std::vector<QString>;

// The words a batch save's outcomes are shown and stored as.
Outcomes 文字(const std::vector<开奖保存结果>& outcomes) {
  Outcomes words;
  for (const 开奖保存结果 outcome : outcomes) {
    words.push_back(保存结果文本(outcome));
  }
  return words;
}

// A cancelled save raises the cancellation and leaves nothing half-written:
// before it starts, and while a long statement of it runs.
TEST_F(保存, 取消的保存整体回滚并报告取消) {
  const 取消令牌 before;
  before.请求取消();
  EXPECT_THROW(manager->批量保存开奖记录({记录("1", "1,2,3,4,5"), 记录("2", "1,2,3,4,6")}, true,
                                         冲突处理策略::记录, before),
               任务已取消);
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 标准开奖记录"), 0);

  const 取消令牌 during;
  // The stopper waits for this flag, so the cancellation comes only after the insert has run and
  // there is a row to roll back. It may land just before or during the long query; the session has
  // to throw in both cases.
  std::atomic<bool> started{false};
  std::thread stopper([&] {
    while (!started.load()) {
      std::this_thread::yield();
    }
    during.请求取消();
  });
  EXPECT_THROW(manager->会话(
                   [&](sqlite::Connection& connection) {
                     connection.exec(
                         "INSERT INTO 数据变更日志 (彩种代码, 期号, 变更类型, 变更时间) "
                         "VALUES ('trx_ffc', '1', '新增', 't')");
                     started = true;
                     // Runs far longer than any test: only the cancellation ends it.
                     return connection.scalar_int(
                         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                         "WHERE x < 4000000000) SELECT COUNT(*) FROM c");
                   },
                   sqlite::事务方式::写入, during),
               任务已取消);
  // A std::thread that is still joinable when destroyed ends the program, so the join comes before
  // the remaining checks.
  stopper.join();
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 数据变更日志"), 0);
  // The same manager must be able to write again after a cancelled session, so no transaction may
  // be left open.
  EXPECT_NO_THROW(manager->批量保存开奖记录({记录("1", "1,2,3,4,5")}));
}

// Each case seeds a fresh file, saves one batch and compares both the outcomes and the rows left
// in four tables.
TEST_F(保存, 保存结果矩阵) {
  // Every record made here has the same lottery and issue, so any two of them meet on one stored
  // row and differ only in number or source.
  const auto A = [](const QString& number, const QString& source = "多趣统计") {
    return 记录("202401010001", number, "trx_ffc", source);
  };
  const QString payload = build_platform_draw_source_payload({.platform_id = "p1"});
  // Its payload names platform p1, the same id the takeover below sets. The cases show that this
  // alone does not admit it: through the ordinary save it is skipped, and only the platform entry
  // stores it.
  const 标准开奖记录 platform_record("trx_ffc", "202401010001", "1", "", "甲平台开奖", "", "", "",
                                     "", "正式", payload);
  const struct {
    const char* 名称;
    std::vector<标准开奖记录> 已存;
    std::vector<标准开奖记录> 批次;
    QString 策略;
    bool 接管;
    bool 平台入口;
    Outcomes 结果;
    QString 号码;  // stored number afterwards, empty: none stored
    QString 状态;
    // This count includes the seeding save. In "conflict" the single change comes from storing
    // A("1"), as a recorded conflict logs no change; in "use_new corrects" the correction adds a
    // second one.
    qint64 变更;
    qint64 待确认冲突;
    qint64 修正;
  } cases[] = {
      {"new", {}, {A("1")}, "record", false, false, {"新增"}, "1", "正式", 1, 0, 0},
      {"same", {A("1")}, {A("1")}, "record", false, false, {"相同"}, "1", "正式", 1, 0, 0},
      {"conflict",
       {A("1")},
       {A("2", "新源")},
       "record",
       false,
       false,
       {"冲突"},
       "1",
       "正式",
       1,
       1,
       0},
      {"conflict repeated",
       {A("1")},
       {A("2"), A("2")},
       "record",
       false,
       false,
       {"冲突", "冲突"},
       "1",
       "正式",
       1,
       1,
       0},
      {"two other numbers",
       {A("1")},
       {A("2"), A("3")},
       "record",
       false,
       false,
       {"冲突", "冲突"},
       "1",
       "正式",
       1,
       2,
       0},
      {"other policy word",
       {A("1")},
       {A("2")},
       "keep",
       false,
       false,
       {"冲突"},
       "1",
       "正式",
       1,
       1,
       0},
      {"use_new corrects",
       {A("1")},
       {A("2")},
       " USE_new ",
       false,
       false,
       {"修正"},
       "2",
       "已修正",
       2,
       0,
       1},
      {"batch twice equal",
       {},
       {A("1"), A("1")},
       "record",
       false,
       false,
       {"新增", "相同"},
       "1",
       "正式",
       1,
       0,
       0},
      {"batch twice differ",
       {},
       {A("1"), A("2")},
       "record",
       false,
       false,
       {"新增", "冲突"},
       "1",
       "正式",
       1,
       1,
       0},
      {"batch twice use_new",
       {},
       {A("1"), A("2")},
       "use_new",
       false,
       false,
       {"新增", "修正"},
       "2",
       "已修正",
       2,
       0,
       1},
      {"takeover skips outside",
       {},
       {A("1")},
       "record",
       true,
       false,
       {"平台源跳过"},
       "",
       "",
       0,
       0,
       0},
      {"takeover, platform text outside",
       {},
       {platform_record},
       "record",
       true,
       false,
       {"平台源跳过"},
       "",
       "",
       0,
       0,
       0},
      {"takeover, platform sync",
       {},
       {platform_record},
       "record",
       true,
       true,
       {"新增"},
       "1",
       "正式",
       1,
       0,
       0},
      {"takeover, platform sync, outside record",
       {},
       {A("1")},
       "record",
       true,
       true,
       {"平台源跳过"},
       "",
       "",
       0,
       0,
       0},
      {"empty batch", {}, {}, "record", false, false, {}, "", "", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.名称);
    SetUp();  // a fresh file per case
    // Seeding runs before the override is set, so a takeover cannot cause the seed records to be
    // skipped.
    manager->批量保存开奖记录(c.已存);
    if (c.接管) {
      set_platform_draw_source_override(
          {.lottery_code = "trx_ffc", .platform_id = "p1", .platform_name = "甲平台"});
    }
    // The policy word is read without regard to case or surrounding spaces, so " USE_new " adopts
    // the new number, while the unknown word "keep" behaves like "record".
    const 冲突处理策略 policy = 解析冲突策略(c.策略);
    const Outcomes outcomes = 文字(c.平台入口 ? manager->批量保存平台开奖记录(c.批次, true, policy)
                                              : manager->批量保存开奖记录(c.批次, true, policy));
    // The override outlives the call and is not part of the fresh file, so leaving it set would
    // make later cases skip their records.
    clear_draw_source_override();
    EXPECT_EQ(outcomes, c.结果);
    EXPECT_EQ(查询文本("SELECT 开奖号码 FROM 标准开奖记录"), c.号码);
    EXPECT_EQ(查询文本("SELECT 数据状态 FROM 标准开奖记录"), c.状态);
    EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 数据变更日志"), c.变更);
    // Pending conflicts are counted per differing number, not per attempt: saving "2" twice
    // against "1" leaves one row, saving "2" and "3" leaves two. An adopted number leaves none
    // pending.
    EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 数据冲突记录 WHERE 处理状态 = '待确认'"),
              c.待确认冲突);
    EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 数据修正记录"), c.修正);
  }
}

// Adopting a new number touches four tables in one save: the draw row is replaced, and the change
// log, correction and conflict tables each keep a record of it.
TEST_F(保存, 自动采用留下完整痕迹) {
  manager->保存开奖记录(
      记录("202401010001", "1,1,1,1,1", "trx_ffc", "公开源", "2024-01-01 00:01:00"));
  // The incoming record says 待确认, yet the row ends as 已修正: the state after a correction is set by
  // the save, not taken from the record.
  const 标准开奖记录 authority("trx_ffc", "202401010001", "2,2,2,2,2", "2024-01-01 00:01:00",
                               "中央数据服务", "S1", "G1", "B1", "H1", "待确认", "{}");
  EXPECT_EQ(保存结果文本(manager->保存开奖记录(authority, 冲突处理策略::采用新数据)), "修正");
  EXPECT_EQ(查询行("SELECT 开奖号码, 来源名称, 来源期号, 格林期号, 区块编号, 原始哈希, 数据状态, "
                   "来源载荷 FROM 标准开奖记录"),
            QStringList({"2,2,2,2,2|中央数据服务|S1|G1|B1|H1|已修正|{}"}));
  EXPECT_EQ(查询行("SELECT 变更类型 FROM 数据变更日志 ORDER BY 游标"),
            QStringList({"新增", "修正"}));
  EXPECT_EQ(
      查询行("SELECT 原号码, 新号码, 修正原因, 修正人 FROM 数据修正记录"),
      QStringList({"1,1,1,1,1|2,2,2,2,2|客户端权威同步自动采用中央服务器开奖记录|客户端自动同步"}));
  // The conflict is still written under the adopting policy, but already closed, so it keeps both
  // sources without waiting for anyone to handle it.
  EXPECT_EQ(查询行("SELECT 原来源, 新来源, 处理状态, 处理人 FROM 数据冲突记录"),
            QStringList({"公开源|中央数据服务|已采用新数据|客户端自动同步"}));
}

TEST_F(保存, 相同记录不让空值抹掉已存来源字段) {
  manager->保存开奖记录(标准开奖记录("trx_30s", "202401010001", "1,2,3,4,5", "2024-01-01 00:00:30",
                                     "全球统计TRON区块", "S", "", "B9", "H9", "正式",
                                     R"({"a": 1})"));
  // Same number as the stored row, but with no draw time, source issue, block, hash or payload.
  const 标准开奖记录 poorer("trx_30s", "202401010001", "1,2,3,4,5", "", "中央数据服务");
  // With false as the second argument, a record with an equal number leaves the stored row alone,
  // so even the non-empty source name is not taken over.
  EXPECT_EQ(文字(manager->批量保存开奖记录({poorer}, false)), Outcomes{"相同"});
  EXPECT_EQ(查询文本("SELECT 来源名称 FROM 标准开奖记录"), "全球统计TRON区块");
  EXPECT_EQ(保存结果文本(manager->保存开奖记录(poorer)), "相同");
  // The single save does refresh the row, field by field: the source name is replaced because the
  // new one is not empty, while the empty time, block, hash and payload keep their stored values.
  EXPECT_EQ(
      查询行("SELECT 开奖时间, 来源名称, 来源期号, 区块编号, 原始哈希, 来源载荷 FROM 标准开奖记录"),
      QStringList({R"(2024-01-01 00:00:30|中央数据服务|S|B9|H9|{"a": 1})"}));
  const 标准开奖记录 richer("trx_30s", "202401010001", "1,2,3,4,5", "2024-01-01 00:00:31", "x", "",
                            "G", "", "H10");
  // A non-empty field wins even over a filled one: the time moves from :30 to :31 and the hash
  // from H9 to H10, while the empty G slot is filled.
  manager->保存开奖记录(richer);
  EXPECT_EQ(查询行("SELECT 开奖时间, 格林期号, 原始哈希 FROM 标准开奖记录"),
            QStringList({"2024-01-01 00:00:31|G|H10"}));
}

TEST_F(保存, 预览不写入任何内容) {
  manager->保存开奖记录(记录("1", "a"));
  // The override makes pl3 a taken-over lottery, which is why the last record of the preview is
  // answered as skipped.
  set_platform_draw_source_override({.lottery_code = "pl3"});
  const QString before = 查询行("SELECT * FROM 标准开奖记录").join('\n');
  // The preview must remember its own batch without writing it. Issue 2 is new with "x", the same
  // when "x" repeats and a conflict with "y"; issue 1 is judged against the stored "a", so the
  // refused "b" does not become its number.
  EXPECT_EQ(文字(manager->预览批量保存开奖记录({记录("1", "b"), 记录("1", "a"), 记录("2", "x"),
                                                记录("2", "x"), 记录("2", "y"), 记录("1", "c"),
                                                记录("9", "z", "pl3")})),
            (Outcomes{"冲突", "相同", "新增", "相同", "冲突", "冲突", "平台源跳过"}));
  EXPECT_EQ(查询行("SELECT * FROM 标准开奖记录").join('\n'), before);
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 数据冲突记录"), 0);
  // The one logged change belongs to the seeding save at the top.
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 数据变更日志"), 1);
  // Validation applies to a dry run too: an empty issue throws instead of getting an outcome.
  EXPECT_THROW(manager->预览批量保存开奖记录({记录("", "a")}), 开奖数据库错误);
}

// A lottery with few stored draws is read in one pass, one with many is looked
// up draw by draw: the dry run's answers are the same either way.
TEST_F(保存, 预览的两种读取方式结果一样) {
  for (const int others : {0, 60}) {
    SCOPED_TRACE(others);
    manager->会话([](sqlite::Connection& c) { c.exec("DELETE FROM 标准开奖记录"); });
    std::vector<标准开奖记录> stored{记录("1", "a")};
    // The extra issues run from 1000 to 1059, so the batch's issue 1000 is stored only in the
    // second round. Its answer is the only one that may differ between the rounds.
    for (int i = 0; i < others; ++i) stored.push_back(记录(QString::number(1000 + i), "n"));
    manager->批量保存开奖记录(stored);
    EXPECT_EQ(
        文字(manager->预览批量保存开奖记录({记录("1", "b"), 记录("1", "a"), 记录("2", "x"),
                                            记录("2", "x"), 记录("2", "y"), 记录("1000", "n")})),
        (Outcomes{"冲突", "相同", "新增", "相同", "冲突", others > 0 ? "相同" : "新增"}));
  }
}

// The dry run compares texts as the database's rows decode: non-ASCII issues
// and numbers, a record text that is not valid UTF-16, and stored bytes that
// are not UTF-8, which the one-pass read takes as U+FFFD (the look-up by
// index matches the issue's bytes).
TEST_F(保存, 预览按解码后的文字比较) {
  const QString bad_issue = QStringLiteral("x") + QChar(0xFFFD);
  // A lone high surrogate has no valid UTF-8 form. It must neither match a clean text nor break
  // the comparison.
  const QString lone = QStringLiteral("1") + QChar(0xD800);
  for (const int others : {0, 60}) {
    SCOPED_TRACE(others);
    manager->会话([](sqlite::Connection& c) { c.exec("DELETE FROM 标准开奖记录"); });
    std::vector<标准开奖记录> stored{记录("期一", "一,二"), 记录("raw", "n"), 记录("2", "9")};
    for (int i = 0; i < others; ++i) stored.push_back(记录(QString::number(1000 + i), "n"));
    manager->批量保存开奖记录(stored);
    manager->会话([](sqlite::Connection& c) {
      // Casting a blob to TEXT puts raw bytes in the column that a bound string could not carry.
      // The issue becomes "x" plus the invalid byte FF, the number "1," plus the invalid byte FE.
      c.exec(
          "UPDATE 标准开奖记录 SET 期号 = CAST(X'78FF' AS TEXT), 开奖号码 = "
          "CAST(X'312CFE' AS TEXT) WHERE 期号 = 'raw'");
    });
    // The fourth record shows the difference between the two reads. In one pass the stored bytes
    // decode to the same text, so it is the same; by index the bytes differ, so it is new. The
    // fifth is a conflict either way, against the stored row or against the fourth record.
    EXPECT_EQ(
        文字(manager->预览批量保存开奖记录(
            {记录("期一", "一,二"), 记录("期一", "一,三"), 记录("期二", "一,二"),
             记录(bad_issue, QStringLiteral("1,") + QChar(0xFFFD)), 记录(bad_issue, "1,"),
             记录("2", lone), 记录(lone, "9")})),
        (Outcomes{"相同", "冲突", "新增", others > 0 ? "新增" : "相同", "冲突", "冲突", "新增"}));
  }
}

// Either way of reading, the dry run answers as the stored rows and the
// batch's own earlier records say, lottery by lottery: issues of other
// lengths, non-ASCII issues and numbers, the same issue in another lottery,
// a lottery with nothing stored, repeats within the batch.
TEST_F(保存, 预览与按行推算的结果一样) {
  const std::vector<标准开奖记录> batch{记录("1", "a"),
                                        记录("12", "a"),
                                        记录("期一", "一,二"),
                                        记录("7", "x", "hash_ffc"),
                                        记录("1", "b", "hash_ffc"),
                                        记录("123", "a"),
                                        记录("期一", "一,三"),
                                        记录("1", "a", "bnb_ffc"),
                                        记录("01", "a"),
                                        记录("7", "y", "hash_ffc"),
                                        记录("1", "a", "bnb_ffc"),
                                        记录("1", "b"),
                                        记录("期二", "二"),
                                        记录("期二", "三")};
  for (const int others : {0, 60}) {
    SCOPED_TRACE(others);
    manager->会话([](sqlite::Connection& c) { c.exec("DELETE FROM 标准开奖记录"); });
    std::vector<标准开奖记录> stored{记录("1", "a"), 记录("12", "b"), 记录("期一", "一,二"),
                                     记录("1", "a", "hash_ffc"), 记录("7", "y", "hash_ffc")};
    for (int i = 0; i < others; ++i) stored.push_back(记录(QString::number(1000 + i), "n"));
    manager->批量保存开奖记录(stored);

    // Lottery and issue form the key together, as issue 1 occurs in all three lotteries of the
    // batch.
    QHash<QPair<QString, QString>, QString> known;  // the stored rows, then the batch's new ones
    for (const QString code : {"trx_ffc", "hash_ffc", "bnb_ffc"}) {
      for (const 已存开奖记录& row : manager->读取开奖记录(code, -1)) {
        known.insert({code, row.期号}, row.开奖号码);
      }
    }
    Outcomes expected;
    for (const auto& record : batch) {
      const auto found = known.constFind({record.彩种代码, record.期号});
      if (found == known.cend()) {
        // A new record becomes the reference for later repeats, but a conflicting one does not
        // replace the number. In hash_ffc, issue 7 with "x" conflicts with the stored "y", and the
        // later "y" is still the same.
        known.insert({record.彩种代码, record.期号}, record.开奖号码);
        expected.push_back("新增");
      } else {
        expected.push_back(*found == record.开奖号码 ? "相同" : "冲突");
      }
    }
    EXPECT_EQ(文字(manager->预览批量保存开奖记录(batch)), expected);
    // The four new ones are 123, 01 and 期二 in trx_ffc, and 1 in bnb_ffc. Issues compare as text,
    // so 01 is not 1. The fixed count guards against a wrong expectation that happens to agree
    // with the preview.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), "新增"), 4);
  }
}

TEST_F(保存, 无效记录使整批不写入) {
  try {
    // The first record is valid and comes first, so an empty table afterwards shows that no part
    // of the batch is kept. The second has a blank issue and no source, and both faults arrive in
    // one message.
    manager->批量保存开奖记录(
        {记录("202401010001", "1"), 标准开奖记录("trx_ffc", " ", "1", "", "")});
    FAIL() << "an invalid record must refuse the batch";
  } catch (const 开奖数据库错误& error) {
    EXPECT_EQ(error.消息(), "期号不能为空；来源名称不能为空");
  }
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 标准开奖记录"), 0);
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 数据变更日志"), 0);
}

TEST_F(保存, 锁等待超时交给调用方且不写入) {
  sqlite::Connection holder = manager->连接();
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without needing a write, so the manager's
  // save has to wait for it.
  holder.exec("BEGIN IMMEDIATE");
  // The shorter wait lets the save give up after about 150 ms instead of the much longer default.
  manager->设置锁等待毫秒(150);
  EXPECT_THROW(manager->批量保存开奖记录({记录("1", "a"), 记录("2", "b")}), sqlite::存储错误);
  holder.exec("ROLLBACK");
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 标准开奖记录"), 0);
  // Once the lock is released, the same manager saves normally, and issue 1 counts as new because
  // the failed batch stored nothing.
  EXPECT_EQ(文字(manager->批量保存开奖记录({记录("1", "a")})), Outcomes{"新增"});
}

TEST_F(保存, 两个线程保存重叠批次不丢记录也不出错) {
  // Each writer stores 3000 issues; the middle 1000 are the other's too.
  const auto batch = [](int first) {
    std::vector<标准开奖记录> records;
    for (int i = first; i < first + 3000; ++i) {
      // Padding to four digits keeps the issues equally long: 7 becomes 202401010007.
      records.push_back(
          记录(QStringLiteral("20240101%1").arg(i, 4, 10, QLatin1Char('0')), "1,2,3,4,5"));
    }
    return records;
  };
  const auto a = batch(0);
  const auto b = batch(2000);
  Outcomes outcomes_a;
  Outcomes outcomes_b;
  // An exception that leaves a thread's function ends the program, so each writer catches its own
  // and the main thread checks it after the join.
  std::exception_ptr failure_a;
  std::exception_ptr failure_b;
  for (int round = 0; round < 3; ++round) {
    SetUp();
    std::thread writer_a([&] {
      try {
        数据库管理器 own(std::nullopt, path);
        // This writer commits six batches of 500 while the other saves its 3000 at once, so their
        // transactions have a chance to interleave.
        for (std::size_t start = 0; start < a.size(); start += 500) {
          const std::vector<标准开奖记录> part(a.begin() + static_cast<long>(start),
                                               a.begin() + static_cast<long>(start + 500));
          const Outcomes result = 文字(own.批量保存开奖记录(part));
          outcomes_a.insert(outcomes_a.end(), result.begin(), result.end());
        }
      } catch (...) {
        failure_a = std::current_exception();
      }
    });
    std::thread writer_b([&] {
      try {
        outcomes_b = 文字(数据库管理器(std::nullopt, path).批量保存开奖记录(b));
      } catch (...) {
        failure_b = std::current_exception();
      }
    });
    writer_a.join();
    writer_b.join();
    ASSERT_FALSE(failure_a);
    ASSERT_FALSE(failure_b);
    const auto added = std::count(outcomes_a.begin(), outcomes_a.end(), "新增") +
                       std::count(outcomes_b.begin(), outcomes_b.end(), "新增");
    const auto same = std::count(outcomes_a.begin(), outcomes_a.end(), "相同") +
                      std::count(outcomes_b.begin(), outcomes_b.end(), "相同");
    // One writer covers 0 to 2999 and the other 2000 to 4999, giving 5000 distinct issues. Whoever
    // comes second to one of the shared 1000 must get the same outcome, whichever thread that is.
    EXPECT_EQ(added, 5000);
    EXPECT_EQ(same, 1000);
    EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 标准开奖记录"), 5000);
    EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 数据变更日志"), 5000);
    // The first writer appends its outcomes, so without clearing them the next round's counts
    // would include this one.
    outcomes_a.clear();
    outcomes_b.clear();
  }
}

TEST_F(保存, 冲突处理的拒绝条件) {
  // The first save stores "a"; the next two become conflicts 1 and 2 in the fresh file, both
  // recorded against "a".
  manager->保存开奖记录(记录("1", "a"));
  manager->保存开奖记录(记录("1", "b"));
  manager->保存开奖记录(记录("1", "c"));
  sqlite::Connection connection = manager->连接();
  const auto resolve = [&](qint64 id, const QString& action) {
    return conflict_record_store::resolve_conflict_record(connection, id, action, "", "", "t",
                                                          &数据库管理器::_记录数据变更);
  };
  // Gives the refusal's text, or an empty string when the action goes through, so an unexpected
  // success fails the comparison.
  const auto message_of = [&](qint64 id, const QString& action) {
    try {
      resolve(id, action);
    } catch (const 开奖数据库错误& error) {
      return error.消息();
    }
    return QString();
  };
  EXPECT_EQ(message_of(1, "删除"), "处理方式只能是：保留原数据、采用新数据");
  EXPECT_EQ(message_of(99, "保留原数据"), "冲突记录不存在");
  EXPECT_EQ(resolve(1, "采用新数据"), "已采用新数据");
  // The reason and handler were passed empty, so the correction row carries the default texts,
  // with the conflict's id in the reason.
  EXPECT_EQ(connection.scalar_int("SELECT COUNT(*) FROM 数据修正记录 WHERE 修正人 = '系统' AND "
                                  "修正原因 = '处理冲突记录 1：采用新数据'"),
            1);
  EXPECT_EQ(message_of(1, "采用新数据"), "这条冲突已经处理过，不能重复处理");
  // Adopting conflict 1 changed the stored number from "a" to "b". Conflict 2 still assumes "a",
  // so applying it now would overwrite a number it was never compared with.
  EXPECT_EQ(message_of(2, "采用新数据"), "当前标准数据已经变化，请重新检查后再处理");
}

}  // namespace
