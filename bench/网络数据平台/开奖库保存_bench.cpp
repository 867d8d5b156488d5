// Draw database writes at history-preparation size. The Python baseline of
// the same work is 开奖库保存_bench.py beside this file; BM_批量保存_新增_原生C
// is the floor: the same file, statements and transaction straight on the
// SQLite C API with the texts already in UTF-8.
#include "网络数据平台/lottery_record_store.h"
#include "网络数据平台/数据库管理器.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <string>

namespace {

std::vector<标准开奖记录> 开奖批次(int count, const QString& number, int first = 0) {
  std::vector<标准开奖记录> records;
  records.reserve(static_cast<std::size_t>(count));
  for (int i = first; i < first + count; ++i) {
    const QString issue =
        QStringLiteral("%1%2").arg(20240101 + i / 1440).arg(i % 1440 + 1, 4, 10, QLatin1Char('0'));
    records.emplace_back("trx_ffc", issue, number, "2024-01-01 00:00:00", "中央数据服务", issue, "",
                         "", "", "正式", "");
  }
  return records;
}

// A fresh, initialised database file per call.
数据库管理器 新数据库(QTemporaryDir& dir) {
  数据库管理器 manager(
      std::nullopt,
      dir.path() + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".sqlite3");
  manager.初始化数据库();
  return manager;
}

void BM_批量保存_新增(benchmark::State& state) {
  QTemporaryDir dir;
  const auto records = 开奖批次(10000, "1,2,3,4,5");
  for (auto _ : state) {
    state.PauseTiming();
    数据库管理器 manager = 新数据库(dir);
    state.ResumeTiming();
    benchmark::DoNotOptimize(manager.批量保存开奖记录(records));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

// The product's steps for a new record (look-up, insert, change-log row) in
// one BEGIN IMMEDIATE transaction on a freshly opened connection, written
// against the C API directly.
void 原生C批量新增(const QString& path, const std::vector<std::array<std::string, 11>>& rows,
                   const std::string& now) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                  nullptr);
  sqlite3_busy_timeout(db, 30000);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA busy_timeout=30000", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_stmt* find = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* change = nullptr;
  sqlite3_prepare_v2(
      db, "SELECT 开奖号码, 来源名称 FROM 标准开奖记录 WHERE 彩种代码 = ?1 AND 期号 = ?2", -1,
      &find, nullptr);
  sqlite3_prepare_v2(db, lottery_record_store::LOTTERY_RECORD_INSERT_SQL.c_str(), -1, &insert,
                     nullptr);
  sqlite3_prepare_v2(
      db, "INSERT INTO 数据变更日志 (彩种代码, 期号, 变更类型, 变更时间) VALUES (?1, ?2, ?3, ?4)",
      -1, &change, nullptr);
  auto text = [](sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
  };
  const std::string added = "新增";
  for (const auto& row : rows) {
    text(find, 1, row[0]);
    text(find, 2, row[1]);
    const bool stored = sqlite3_step(find) == SQLITE_ROW;
    sqlite3_reset(find);
    if (stored) continue;
    for (int i = 0; i < 11; ++i) text(insert, i + 1, row[static_cast<std::size_t>(i)]);
    text(insert, 12, now);
    text(insert, 13, now);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    text(change, 1, row[0]);
    text(change, 2, row[1]);
    text(change, 3, added);
    text(change, 4, now);
    sqlite3_step(change);
    sqlite3_reset(change);
  }
  sqlite3_finalize(find);
  sqlite3_finalize(insert);
  sqlite3_finalize(change);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
}

void BM_批量保存_新增_原生C(benchmark::State& state) {
  QTemporaryDir dir;
  std::vector<std::array<std::string, 11>> rows;
  for (const 标准开奖记录& r : 开奖批次(10000, "1,2,3,4,5")) {
    rows.push_back({r.彩种代码.toStdString(), r.期号.toStdString(), r.开奖号码.toStdString(),
                    r.开奖时间.toStdString(), r.来源名称.toStdString(), r.来源期号.toStdString(),
                    r.格林期号.toStdString(), r.区块编号.toStdString(), r.原始哈希.toStdString(),
                    r.数据状态.toStdString(), r.来源载荷.toStdString()});
  }
  const std::string now = "2024-01-01 00:00:00";
  for (auto _ : state) {
    state.PauseTiming();
    const 数据库管理器 manager = 新数据库(dir);
    state.ResumeTiming();
    原生C批量新增(manager.数据库路径(), rows, now);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_批量保存_相同(benchmark::State& state) {
  QTemporaryDir dir;
  const auto records = 开奖批次(10000, "1,2,3,4,5");
  数据库管理器 manager = 新数据库(dir);
  manager.批量保存开奖记录(records);
  for (auto _ : state) {
    benchmark::DoNotOptimize(manager.批量保存开奖记录(records));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_批量保存_冲突(benchmark::State& state) {
  QTemporaryDir dir;
  const auto stored = 开奖批次(10000, "1,2,3,4,5");
  const auto disagreeing = 开奖批次(10000, "5,4,3,2,1");
  for (auto _ : state) {
    state.PauseTiming();
    数据库管理器 manager = 新数据库(dir);
    manager.批量保存开奖记录(stored);
    state.ResumeTiming();
    benchmark::DoNotOptimize(manager.批量保存开奖记录(disagreeing));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_全量替换(benchmark::State& state) {
  QTemporaryDir dir;
  数据库管理器 manager = 新数据库(dir);
  manager.批量保存开奖记录(开奖批次(10000, "1,2,3,4,5"));
  const auto window = 开奖批次(10000, "0,0,0,0,0");
  for (auto _ : state) {
    benchmark::DoNotOptimize(manager.替换彩种开奖记录("trx_ffc", window));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_裁剪_20000到10000(benchmark::State& state) {
  QTemporaryDir dir;
  const auto records = 开奖批次(20000, "1,2,3,4,5");
  for (auto _ : state) {
    state.PauseTiming();
    数据库管理器 manager = 新数据库(dir);
    manager.批量保存开奖记录(records);
    state.ResumeTiming();
    benchmark::DoNotOptimize(manager.裁剪彩种开奖记录("trx_ffc", 10000));
  }
}

}  // namespace

BENCHMARK(BM_批量保存_新增)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_批量保存_新增_原生C)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_批量保存_相同)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_批量保存_冲突)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_全量替换)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_裁剪_20000到10000)->Unit(benchmark::kMillisecond);
