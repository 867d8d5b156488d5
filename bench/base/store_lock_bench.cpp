// One uncontended take and release of a store's lock, which every operation
// of the execution ledger and the mass-send store makes around its file work:
// the lock file's byte locked and unlocked, and the file checked to still be
// the one its name gives. store_lock_baseline.py makes the same system calls.
#include "common/store_lock.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace store_lock_bench {

void BM_仓库锁一次(benchmark::State& state) {
  QTemporaryDir folder;
  const auto lock = StorePathLock::for_path(QDir(folder.path()).filePath("store.json"));
  for (auto _ : state) {
    const StorePathLock::Scope scope(*lock, 1.0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_仓库锁一次);

}  // namespace store_lock_bench
