// The history preparation after a lottery switch: a dry run of saving the
// newest 10000 draws, then the full-window replacement of the local draws.
#include "原生写入.h"
#include "网络数据平台/sync_audit_store.h"
#include "网络数据平台/开奖数据下载服务.h"
#include "网络数据平台/数据库管理器.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <initializer_list>
#include <string>
#include <unordered_map>

namespace {

class 固定窗口来源 : public 中央开奖数据来源 {
 public:
  std::vector<来源开奖条目> 条目;
  std::vector<来源开奖条目> 下载开奖记录(const 开奖数据下载请求&) override { return 条目; }
  QString 读取服务器最新期号(const QString&) override { return {}; }
  qint64 读取服务器最新游标() override { return 0; }
  std::optional<bool> 本次是否还有更多() override { return false; }
};

std::vector<标准开奖记录> window(int count, int variant) {
  std::vector<标准开奖记录> records;
  records.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int n = (i * 7919 + variant * (i % 10 == 0 ? 1 : 0)) % 100000;
    const QString numbers = QStringLiteral("%1,%2,%3,%4,%5")
                                .arg(n % 10)
                                .arg(n / 10 % 10)
                                .arg(n / 100 % 10)
                                .arg(n / 1000 % 10)
                                .arg(n / 10000 % 10);
    const QString issue = QString::number(20260000000LL + i);
    records.emplace_back(QStringLiteral("hash_ffc"), issue, numbers,
                         QStringLiteral("2026-01-01 10:00:00"), QStringLiteral("中央数据服务"),
                         issue);
  }
  return records;
}

void BM_一万期试存(benchmark::State& state) {
  QTemporaryDir dir;
  数据库管理器 db(std::nullopt, dir.path() + "/d.sqlite3");
  db.初始化数据库();
  db.批量保存开奖记录(window(10000, 0));
  const auto incoming = window(10000, 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.预览批量保存开奖记录(incoming));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_一万期试存)->Unit(benchmark::kMillisecond);

// The dry run's SQL in plain sqlite3 calls: the lottery's count and stored
// rows read in a read transaction, each incoming draw compared with them.
// What the dry run costs where SQLite is the limit.
struct 原生试存 {
  QTemporaryDir dir;
  QString path = dir.path() + "/d.sqlite3";
  std::vector<std::pair<std::string, std::string>> incoming;

  原生试存() {
    {
      数据库管理器 db(std::nullopt, path);
      db.初始化数据库();
      db.批量保存开奖记录(window(10000, 0));
    }
    for (const auto& record : window(10000, 1)) {
      incoming.emplace_back(record.期号.toStdString(), record.开奖号码.toStdString());
    }
  }
  sqlite3* open() const {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    return db;
  }
  struct Statements {
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* rows = nullptr;
    explicit Statements(sqlite3* db) {
      sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM 标准开奖记录 WHERE 彩种代码 = ?1", -1, &count,
                         nullptr);
      sqlite3_prepare_v2(db, "SELECT 期号, 开奖号码 FROM 标准开奖记录 WHERE 彩种代码 = ?1", -1,
                         &rows, nullptr);
    }
    ~Statements() {
      sqlite3_finalize(count);
      sqlite3_finalize(rows);
    }
  };
  // One dry run on an open connection.
  std::vector<int> run(sqlite3* db, const Statements& statements) const {
    sqlite3_stmt* count = statements.count;
    sqlite3_stmt* rows = statements.rows;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_bind_text(count, 1, "hash_ffc", -1, SQLITE_STATIC);
    sqlite3_step(count);
    benchmark::DoNotOptimize(sqlite3_column_int64(count, 0));
    sqlite3_bind_text(rows, 1, "hash_ffc", -1, SQLITE_STATIC);
    std::unordered_map<std::string, std::string> stored;
    while (sqlite3_step(rows) == SQLITE_ROW) {
      stored.emplace(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)),
                     reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)));
    }
    sqlite3_reset(count);
    sqlite3_reset(rows);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    std::vector<int> outcomes;
    outcomes.reserve(incoming.size());
    for (const auto& [issue, numbers] : incoming) {
      const auto found = stored.find(issue);
      outcomes.push_back(found == stored.end() ? 0 : found->second == numbers ? 1 : 2);
    }
    return outcomes;
  }
  // One dry run on a connection of its own, opened with the manager's pragmas.
  std::vector<int> run_on_own_connection() const {
    sqlite3* db = 原生写入::打开(path);
    std::vector<int> outcomes;
    {
      const Statements statements(db);
      outcomes = run(db, statements);
    }
    sqlite3_close_v2(db);
    return outcomes;
  }
};

// On one connection kept open: SQLite's cache stays warm between runs.
void BM_一万期试存_原生C(benchmark::State& state) {
  const 原生试存 fixture;
  sqlite3* db = fixture.open();
  {
    const 原生试存::Statements statements(db);
    for (auto _ : state) benchmark::DoNotOptimize(fixture.run(db, statements));
  }
  sqlite3_close_v2(db);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_一万期试存_原生C)->Unit(benchmark::kMillisecond);

// A connection per run, with the manager's pragmas, as every operation of the
// database manager opens its own: the cache starts cold and the WAL files are
// made and removed again.
void BM_一万期试存_原生C_每次连接(benchmark::State& state) {
  const 原生试存 fixture;
  for (auto _ : state) benchmark::DoNotOptimize(fixture.run_on_own_connection());
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_一万期试存_原生C_每次连接)->Unit(benchmark::kMillisecond);

void BM_一万期完整窗口替换(benchmark::State& state) {
  QTemporaryDir dir;
  auto db = std::make_shared<数据库管理器>(std::nullopt, dir.path() + "/d.sqlite3");
  auto source = std::make_shared<固定窗口来源>();
  开奖数据下载服务 service(db, source);
  db->确保数据库已初始化();  // the service makes the schema only on its first run
  db->批量保存开奖记录(window(10000, 0));
  std::vector<std::vector<标准开奖记录>> variants;
  for (int v = 1; v <= 5; ++v) {
    variants.push_back(window(10000, v));
  }
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto& records = variants[next++ % variants.size()];
    source->条目.assign(records.begin(), records.end());
    state.ResumeTiming();
    const auto result = service.下载开奖记录(
        {.彩种代码 = "hash_ffc", .下载模式 = 开奖下载模式::最近期数, .期数 = 10000},
        {.冲突策略 = 冲突处理策略::采用新数据, .完整窗口替换 = 完整窗口替换要求{}});
    if (result.替换写入条数 != 10000) {
      state.SkipWithError("window was not replaced");
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_一万期完整窗口替换)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of the run above where SQLite is the limit, the same work in
// plain sqlite3 calls on the connections the one operation must open: the
// lottery's configuration read before the fetch (a network call lies
// between), the dry run's read transaction and the replacement's write
// transaction on one connection, then after the source's last answers the
// bookkeeping transaction (the audit row, the sync state before, the newest
// issue and count, the sync state written). The dry run compares the first
// variant every time: the same reads and look-ups.
// Texts bound one after another from parameter `first` on.
void 文本(sqlite3_stmt* statement, int first, std::initializer_list<const std::string*> texts) {
  for (const std::string* text : texts) 原生写入::文本(statement, first++, *text);
}

void 原生记账(const QString& path, const std::string& code, const std::string& now) {
  sqlite3* db = 原生写入::打开(path);
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  const auto step = [](sqlite3_stmt* s) {
    while (sqlite3_step(s) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
  };
  sqlite3_stmt* audit = 原生写入::语句(
      db,
      "INSERT INTO 开奖数据下载记录 (彩种代码, 下载模式, 起始期号, 结束期号, 请求条数, 新增条数, "
      "相同条数, 冲突条数, 无效条数, 运行状态, 错误信息, 开始时间, 结束时间) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  const std::string mode = "最近期数";
  const std::string none;
  const std::string state = "成功";
  文本(audit, 1, {&code, &mode, &none, &none});
  for (int i = 5; i <= 9; ++i) sqlite3_bind_int64(audit, i, i == 5 ? 10000 : 0);
  文本(audit, 10, {&state, &none, &now, &now});
  step(audit);
  // A read of the lottery's rows (at most one where limited), every row stepped through.
  const auto read = [&](const char* sql, bool limited) {
    sqlite3_stmt* select = 原生写入::语句(db, sql);
    原生写入::文本(select, 1, code);
    if (limited) sqlite3_bind_int64(select, 2, 1);
    step(select);
  };
  read(
      "SELECT 彩种代码, 最新本地期号, 最新服务器期号, 最新游标, 本地记录数, 最近同步状态, "
      "最近同步说明, 最近同步时间, 更新时间 FROM 本地同步状态 WHERE 彩种代码 = ?1",
      false);
  read(
      "SELECT 期号 FROM 标准开奖记录 WHERE 彩种代码 = ?1 AND 开奖时间 > '' ORDER BY 开奖时间 "
      "DESC, CAST(REPLACE(期号, '-', '') AS INTEGER) DESC, 期号 DESC, id DESC LIMIT ?2",
      true);
  read("SELECT COUNT(*) FROM 标准开奖记录 WHERE 彩种代码 = ?1", false);
  sqlite3_stmt* save = 原生写入::语句(db, sync_audit_store::SYNC_STATE_UPSERT_SQL);
  const std::string issue = "20260000000";
  const std::string message = "已用服务器完整历史窗口替换本地数据：写入10000期，清理旧记录10000期";
  文本(save, 1, {&code, &issue, &issue});
  sqlite3_bind_int64(save, 4, 0);
  sqlite3_bind_int64(save, 5, 10000);
  文本(save, 6, {&state, &message, &now, &now});
  sqlite3_bind_int(save, 10, 1);
  step(save);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
}

void 原生读取彩种配置(const QString& path, const std::string& code) {
  sqlite3* db = 原生写入::打开(path);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* select = 原生写入::语句(
      db,
      "SELECT 彩种代码, 彩种名称, 彩种类型, 号码位数, 开奖频率秒, 是否启用, 来源备注 FROM 彩种配置 "
      "WHERE 彩种代码 = ?1");
  原生写入::文本(select, 1, code);
  while (sqlite3_step(select) == SQLITE_ROW) {
    benchmark::DoNotOptimize(sqlite3_column_text(select, 1));
  }
  sqlite3_finalize(select);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
}

void BM_一万期完整窗口替换_原生C(benchmark::State& state) {
  const 原生试存 fixture;
  std::vector<std::vector<std::array<std::string, 11>>> variants;
  for (int v = 1; v <= 5; ++v) {
    variants.push_back(原生写入::原生文本行(window(10000, v)));
  }
  const std::string now = "2026-01-01 10:00:00";
  const std::string code = "hash_ffc";
  std::size_t next = 0;
  for (auto _ : state) {
    原生读取彩种配置(fixture.path, code);
    sqlite3* db = 原生写入::打开(fixture.path);
    {
      const 原生试存::Statements statements(db);
      benchmark::DoNotOptimize(fixture.run(db, statements));
    }
    原生写入::全量替换(db, variants[next++ % variants.size()], now);
    sqlite3_close_v2(db);
    原生记账(fixture.path, code, now);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_一万期完整窗口替换_原生C)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
