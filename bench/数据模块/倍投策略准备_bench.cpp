// Speed of a betting round's start for a table method: the engine prepares
// the round of a "普通倍投" scheme from its saved table (pinned by id in a
// store of 30 saved strategies) and advances it through one miss, as every
// round start and boundary restart does. The Python baseline beside this
// file does the same per-round work twice: on the table held in memory, and
// through saved files checked for a change each round, as the store does.
#include "数据模块/betting_multiplier_advance.h"
#include "数据模块/betting_strategy_preparation.h"
#include "数据模块/betting_strategy_store.h"

#include <QDir>
#include <QTemporaryDir>

#include <utility>

#include <benchmark/benchmark.h>

namespace 倍投策略准备_bench {

using betting_strategy_store::json;

struct Store {
  QTemporaryDir folder;
  QString strategy_id;
  Store() {
    betting_strategy_store::BettingStrategyStore store(folder.path());
    for (int i = 0; i < 29; ++i) {
      store.save_regular_strategy(QStringLiteral("其他%1").arg(i), json{1, 2, 3, 5, 8});
    }
    const auto saved =
        store.save_regular_strategy(QStringLiteral("十期"), json{1, 1, 2, 3, 5, 8, 13, 21, 34, 55});
    for (const json& listed : store.list_strategies()) {
      if (listed.value("strategy_name", std::string()) == "十期") {
        strategy_id = QString::fromStdString(listed.value("strategy_id", std::string()));
      }
    }
    (void)saved;
  }
};

void BM_普通倍投每轮准备(benchmark::State& state) {
  static Store store;
  const betting_strategy_preparation::StrategyPreparation preparation(store.folder.path());
  betting_scheme::BettingScheme scheme;
  scheme.scheme_id = QStringLiteral("bench");
  scheme.betting_method = QStringLiteral("普通倍投");
  scheme.saved_strategy_id = store.strategy_id;
  std::int64_t multiple = 0;
  for (auto _ : state) {
    betting_engine_records::SchemeRuntimeState runtime;
    preparation.prepare_strategy_table(scheme, runtime);
    betting_multiplier_advance::advance_strategy_on_miss(scheme, runtime);
    multiple = runtime.current_multiplier;
    // Read only: GCC's in-out operand of DoNotOptimize(T&) may leave the
    // variable with another value than the one checked after the loop.
    benchmark::DoNotOptimize(std::as_const(multiple));
  }
  if (multiple != 1) state.SkipWithError("the saved table was not read");
}
BENCHMARK(BM_普通倍投每轮准备)->Unit(benchmark::kMicrosecond);

}  // namespace 倍投策略准备_bench
