// Newest-first reads as the fast-lane watchdog (1 row, every second) and
// history preparation (10000 rows) make them. 开奖库读取_bench.py beside
// this file runs the same queries with Python's sqlite3; BM_最新优先读取_原生C
// is the floor: the same connection set-up, transaction and statements on
// the SQLite C API, the texts kept as the UTF-8 SQLite hands out.
#include "原生写入.h"
#include "网络数据平台/数据库管理器.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <map>
#include <memory>
#include <string>

namespace {

// One database per size, built on first use: timed draws plus a few untimed ones.
const 数据库管理器& 数据库(int rows) {
  // Declared before the map, so at exit the managers are destroyed first and the directory with
  // their files after them. Both outlive a single benchmark, which lets all three share one build
  // per size.
  static QTemporaryDir dir;
  static std::map<int, std::unique_ptr<数据库管理器>> built;
  auto& manager = built[rows];
  if (!manager) {
    manager = std::make_unique<数据库管理器>(
        std::nullopt, dir.path() + QStringLiteral("/draws_%1.sqlite3").arg(rows));
    manager->初始化数据库();
    std::vector<标准开奖记录> batch;
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < rows; ++i) {
      const QString issue = QStringLiteral("%1%2")
                                .arg(20240101 + i / 1440)
                                .arg(i % 1440 + 1, 4, 10, QLatin1Char('0'));
      // Every thousandth draw has an empty time: 10 of 10000 rows, 300 of 300000. The other times
      // rise minute by minute with the issues.
      const QString time =
          i % 1000 == 999 ? QString() : start.addSecs(60LL * i).toString("yyyy-MM-dd HH:mm:ss");
      batch.emplace_back("trx_ffc", issue, "1,2,3,4,5", time, "中央数据服务");
      // At 300000 rows this saves 15 full batches and the call after the loop gets an empty one;
      // at 10000 it never fires and that call saves everything.
      if (batch.size() == 20000) {
        manager->批量保存开奖记录(batch);
        batch.clear();
      }
    }
    manager->批量保存开奖记录(batch);
    // A draw of another lottery, so the reads have a row to leave out.
    manager->批量保存开奖记录({标准开奖记录("bnb_ffc", "1", "1,2,3,4,5", "", "中央数据服务")});
  }
  return *manager;
}

void BM_最新优先读取(benchmark::State& state) {
  const auto& manager = 数据库(static_cast<int>(state.range(0)));
  const qint64 limit = state.range(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(manager.读取开奖记录("trx_ffc", limit));
  }
}

// The same rows through the one-statement order, which sorts the lottery's
// whole history: what the split read avoids.
void BM_最新优先读取_单语句(benchmark::State& state) {
  const auto& manager = 数据库(static_cast<int>(state.range(0)));
  const qint64 limit = state.range(1);
  for (auto _ : state) {
    // Opened and prepared inside the loop, so connection set-up counts here as it does in the raw
    // floor.
    sqlite::Connection connection = manager.连接();
    sqlite::Statement& statement = connection.prepare(lottery_record_queries::newest_first_sql());
    statement.bind(1, QStringLiteral("trx_ffc")).bind(2, limit);
    benchmark::DoNotOptimize(lottery_record_store::rows_to_dicts(statement));
  }
}

struct 原生行 {
  sqlite3_int64 id = 0;
  std::array<std::string, 13> texts;
};

void 原生读取(sqlite3_stmt* statement, std::vector<原生行>& rows) {
  while (sqlite3_step(statement) == SQLITE_ROW) {
    原生行& row = rows.emplace_back();
    row.id = sqlite3_column_int64(statement, 0);
    for (int i = 0; i < 13; ++i) {
      // The text is fetched before its byte count, since that call settles the UTF-8 form the
      // count refers to. The bytes are copied because SQLite's pointer ends with the next step; a
      // NULL column has length 0 and becomes an empty string.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i + 1));
      row.texts[static_cast<std::size_t>(i)].assign(
          text != nullptr ? text : "",
          static_cast<std::size_t>(sqlite3_column_bytes(statement, i + 1)));
    }
  }
  sqlite3_reset(statement);
}

std::vector<原生行> 原生C最新优先(const QString& path, sqlite3_int64 limit) {
  sqlite3* db = 原生写入::打开(path);
  // One read transaction gives both selects the same snapshot; a write landing between them could
  // otherwise drop or repeat a draw.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  std::vector<原生行> rows;
  sqlite3_stmt* timed = nullptr;
  sqlite3_prepare_v2(db, lottery_record_queries::newest_first_timed_sql().c_str(), -1, &timed,
                     nullptr);
  sqlite3_bind_text(timed, 1, "trx_ffc", -1, SQLITE_STATIC);
  sqlite3_bind_int64(timed, 2, limit);
  原生读取(timed, rows);
  sqlite3_finalize(timed);
  // Untimed draws fill only what the timed ones leave open. With 10000 rows and limit 10000 the
  // first select yields 9990 and the second is asked for 10; with 300000 rows, or limit 1, the
  // second is not run.
  if (static_cast<sqlite3_int64>(rows.size()) < limit) {
    sqlite3_stmt* untimed = nullptr;
    sqlite3_prepare_v2(db, lottery_record_queries::newest_first_untimed_sql().c_str(), -1, &untimed,
                       nullptr);
    sqlite3_bind_text(untimed, 1, "trx_ffc", -1, SQLITE_STATIC);
    sqlite3_bind_int64(untimed, 2, limit - static_cast<sqlite3_int64>(rows.size()));
    原生读取(untimed, rows);
    sqlite3_finalize(untimed);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  return rows;
}

void BM_最新优先读取_原生C(benchmark::State& state) {
  const auto& manager = 数据库(static_cast<int>(state.range(0)));
  const qint64 limit = state.range(1);
  // Checked before the loop, outside the timing: on a mismatch the loop body does not run. Row
  // counts are compared, not contents.
  if (原生C最新优先(manager.数据库路径(), limit).size() !=
      manager.读取开奖记录("trx_ffc", limit).size()) {
    state.SkipWithError("the floor reads other rows");
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(原生C最新优先(manager.数据库路径(), limit));
  }
}

void 规模(benchmark::internal::Benchmark* bench) {
  for (const int rows : {10000, 300000}) {
    for (const int limit : {1, 10000}) {
      bench->Args({rows, limit});
    }
  }
  bench->ArgNames({"rows", "limit"})->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_最新优先读取)->Apply(规模);
BENCHMARK(BM_最新优先读取_原生C)->Apply(规模);
BENCHMARK(BM_最新优先读取_单语句)->Apply(规模);
