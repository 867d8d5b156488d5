// Draw database writes at history-preparation size. The Python baseline of
// the same work is 开奖库保存_bench.py beside this file; BM_批量保存_新增_原生C
// and BM_全量替换_原生C are the floors: the same file, statements and
// transaction straight on the SQLite C API with the texts already in UTF-8.
#include "原生写入.h"
#include "网络数据平台/lottery_record_store.h"
#include "网络数据平台/数据库管理器.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

// Each issue is a date part followed by a four-digit minute of the day counted from 1: i = 0 gives
// 202401010001, i = 1439 gives 202401011440, i = 1440 gives 202401020001. The date part is a plain
// sum, so it leaves the calendar after 44640 draws. Two batches of equal size hold the same issues
// and differ only in the number, which the conflict and replacement runs rely on.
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
  // The random file name keeps databases apart when one benchmark calls this every round on the
  // same directory.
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
    // A second save of this batch would find its issues already stored, so every round gets an
    // empty database, made outside the timing.
    state.PauseTiming();
    数据库管理器 manager = 新数据库(dir);
    state.ResumeTiming();
    benchmark::DoNotOptimize(manager.批量保存开奖记录(records));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_批量保存_新增_原生C(benchmark::State& state) {
  QTemporaryDir dir;
  const auto rows = 原生写入::原生文本行(开奖批次(10000, "1,2,3,4,5"));
  const std::string now = "2024-01-01 00:00:00";
  for (auto _ : state) {
    state.PauseTiming();
    // Needed only for its schema and path: the raw write opens a connection of its own, and that
    // opening is timed.
    const 数据库管理器 manager = 新数据库(dir);
    state.ResumeTiming();
    原生写入::批量新增(manager.数据库路径(), rows, now);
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
    // Stored again in a new file each round, so the timed save meets the old numbers whatever the
    // round before did to them.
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

void BM_全量替换_原生C(benchmark::State& state) {
  QTemporaryDir dir;
  数据库管理器 manager = 新数据库(dir);
  manager.批量保存开奖记录(开奖批次(10000, "1,2,3,4,5"));
  const auto rows = 原生写入::原生文本行(开奖批次(10000, "0,0,0,0,0"));
  const std::string now = "2024-01-01 00:00:00";
  for (auto _ : state) {
    // The window's newest issue is 202401071360 (i = 9999: six days of 1440, then minute 1360).
    // The database holds none above it, so the delete clears all 10000 rows before the inserts,
    // and each round leaves as many draws as it found.
    原生写入::全量替换(manager.数据库路径(), rows, now);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_裁剪_20000到10000(benchmark::State& state) {
  QTemporaryDir dir;
  const auto records = 开奖批次(20000, "1,2,3,4,5");
  for (auto _ : state) {
    state.PauseTiming();
    // Rebuilt every round so that each trim starts from all 20000 draws, not from what the last
    // one left.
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
BENCHMARK(BM_全量替换_原生C)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_裁剪_20000到10000)->Unit(benchmark::kMillisecond);
