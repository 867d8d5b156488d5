// Money arithmetic on typical stakes (≤ 12 digits); decimal_baseline.py runs
// the same operations with Python's decimal module.
#include "common/decimal.h"

#include <benchmark/benchmark.h>

namespace {

const Decimal kStake = Decimal::parse("1234.567");
const Decimal kMultiple = Decimal::parse("37");
const Decimal kPrize = Decimal::parse("1980");
const Decimal kUnit = Decimal::parse("0.002");
const Decimal kMilli = Decimal::parse("0.001");
const Decimal kMicro = Decimal::parse("0.000001");

void BM_Decimal加法(benchmark::State& state) {
  Decimal total = Decimal::parse("98765.432");
  for (auto _ : state) {
    // The sum is inline: without this the compiler could work it out once.
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(total + kStake);
  }
}
BENCHMARK(BM_Decimal加法);

void BM_Decimal乘法(benchmark::State& state) {
  Decimal stake = kStake;
  for (auto _ : state) {
    benchmark::DoNotOptimize(stake);
    benchmark::DoNotOptimize(stake * kMultiple);
  }
}
BENCHMARK(BM_Decimal乘法);

void BM_Decimal保留三位(benchmark::State& state) {
  const Decimal value = Decimal::parse("45678.98765");
  for (auto _ : state) {
    benchmark::DoNotOptimize(value.quantize(kMilli));
  }
}
BENCHMARK(BM_Decimal保留三位);

// prize × unit stake ÷ 2, to the micro-yuan
void BM_Decimal单倍奖金(benchmark::State& state) {
  const Decimal two(2);
  for (auto _ : state) {
    benchmark::DoNotOptimize((kPrize * kUnit / two).quantize(kMicro));
  }
}
BENCHMARK(BM_Decimal单倍奖金);

void BM_Decimal解析与文本(benchmark::State& state) {
  for (auto _ : state) {
    // the text hidden from the compiler each time round, as a text read at
    // run time is: an inline parse of a literal would be folded away
    std::string_view text = "1234.567";
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(Decimal::parse(text).to_string());
  }
}
BENCHMARK(BM_Decimal解析与文本);

}  // namespace
