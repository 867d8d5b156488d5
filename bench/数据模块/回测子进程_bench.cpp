// The back-test child against the in-thread back-test: a cold child's first
// answer, a warm pool's answer, and the answer after 3 new draws (the cached
// K-lines extended), all for 10 charts over a 2000-draw window.
#include "数据模块/ai_backtest_process.h"
#include "网络数据平台/数据库管理器.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using json = nlohmann::ordered_json;

// One database serves every benchmark here. The issue counter and the generator state live in the
// struct, so each later batch of draws continues both: no issue number repeats and the digits
// don't start over.
struct 基准环境 {
  QTemporaryDir dir;
  long long next_issue = 20250101000LL;
  unsigned state = 99;

  基准环境() {
    // The child inherits these: it reads this database, never the user's.
    qputenv("VELQUA_RUNTIME_ROOT", dir.path().toUtf8());
    qputenv("VELQUA_DATA_PLATFORM_DB_PATH", (dir.path() + QStringLiteral("/draws.db")).toUtf8());
    数据库管理器().初始化数据库();
    // 200 more draws than the 2000 a request asks for, so the window is full from the first run.
    添加(2200);
    设置回测子进程程序(QStringLiteral(VELQUA_APP_EXECUTABLE));
  }

  void 添加(int count) {
    std::vector<标准开奖记录> records;
    for (int i = 0; i < count; ++i) {
      QStringList digits;
      for (int d = 0; d < 5; ++d) {
        state = state * 1103515245u + 12345u;
        // The digit comes from bit 16 upward, because the low bits of such a generator repeat
        // after short cycles.
        digits.append(QString::number((state >> 16) % 10));
      }
      records.emplace_back(QStringLiteral("bnb_5fc"), QString::number(next_issue++),
                           digits.join(QLatin1Char(',')), QString(), QStringLiteral("多趣统计"));
    }
    数据库管理器().批量保存开奖记录(records);
  }
};

// Built on the first call. A benchmark calls it before making a pool, so the environment variables
// are set before a child can start.
基准环境& 环境() {
  static 基准环境 instance;
  return instance;
}

AIBacktestSnapshotProcessRequest 请求() {
  AIBacktestSnapshotProcessRequest request;
  request.trend_snapshot = 趋势刷新快照从字典(json{{"期数", 2000},
                                                   {"当前彩种代码", "bnb_5fc"},
                                                   {"当前位置名称", "万位"},
                                                   {"当前位置索引列表", {0}},
                                                   {"当前星级", 1},
                                                   {"操作区已选择", true}});
  // The counter is one past the newest draw: after the first 2200 draws it is 20250103200 and the
  // request names 20250103199. A request must therefore be made after the draws it should cover.
  request.trend_snapshot.诊断最新期号 = QString::number(环境().next_issue - 1);
  return request;
}

void BM_线程内回测(benchmark::State& state) {
  环境();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ai_backtest_snapshot_worker::_run_ai_history_backtest_from_snapshot_with_cache(请求(),
                                                                                       nullptr));
  }
}
BENCHMARK(BM_线程内回测)->Unit(benchmark::kMillisecond);

void BM_冷启动子进程首个答复(benchmark::State& state) {
  环境();
  for (auto _ : state) {
    // A new pool each iteration keeps the answer cold; its shutdown runs with the clock stopped.
    AIBacktestSnapshotProcessPool pool{QStringLiteral(VELQUA_APP_EXECUTABLE)};
    benchmark::DoNotOptimize(pool.run(请求(), 60.0));
    state.PauseTiming();
    pool.shutdown();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_冷启动子进程首个答复)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_常驻池答复(benchmark::State& state) {
  环境();
  AIBacktestSnapshotProcessPool pool{QStringLiteral(VELQUA_APP_EXECUTABLE)};
  // The untimed first answer pays for starting the child.
  pool.run(请求(), 60.0);
  for (auto _ : state) benchmark::DoNotOptimize(pool.run(请求(), 60.0));
  pool.shutdown();
}
BENCHMARK(BM_常驻池答复)->Unit(benchmark::kMillisecond);

void BM_新增3期后常驻池答复(benchmark::State& state) {
  环境();
  AIBacktestSnapshotProcessPool pool{QStringLiteral(VELQUA_APP_EXECUTABLE)};
  pool.run(请求(), 60.0);
  for (auto _ : state) {
    state.PauseTiming();
    环境().添加(3);
    const auto request = 请求();
    state.ResumeTiming();
    const auto answer = pool.run(request, 60.0);
    // Without this check, a full rebuild of the K-lines could be timed as an extension.
    if (answer.cache_summary.value("kline_cache", "") != "增量3期") {
      state.SkipWithError("the cached K-lines were not extended");
      break;
    }
  }
  pool.shutdown();
}
BENCHMARK(BM_新增3期后常驻池答复)->Unit(benchmark::kMillisecond);

}  // namespace
