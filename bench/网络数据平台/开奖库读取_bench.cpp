// Newest-first reads as the fast-lane watchdog (1 row, every second) and
// history preparation (10000 rows) make them. 开奖库读取_bench.py beside
// this file runs the same queries with Python's sqlite3.
#include "网络数据平台/数据库管理器.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// One database per size, built on first use: timed draws plus a few untimed ones.
const 数据库管理器& 数据库(int rows) {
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
      const QString time =
          i % 1000 == 999 ? QString() : start.addSecs(60LL * i).toString("yyyy-MM-dd HH:mm:ss");
      batch.emplace_back("trx_ffc", issue, "1,2,3,4,5", time, "中央数据服务");
      if (batch.size() == 20000) {
        manager->批量保存开奖记录(batch);
        batch.clear();
      }
    }
    manager->批量保存开奖记录(batch);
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
    sqlite::Connection connection = manager.连接();
    sqlite::Statement& statement = connection.prepare(lottery_record_queries::newest_first_sql());
    statement.bind(1, QStringLiteral("trx_ffc")).bind(2, limit);
    benchmark::DoNotOptimize(lottery_record_store::rows_to_dicts(statement));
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
BENCHMARK(BM_最新优先读取_单语句)->Apply(规模);
