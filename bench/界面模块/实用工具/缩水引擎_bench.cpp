// The five-star shrinkage over all 100000 numbers with five page-style
// conditions (sum, span, big ratio, a dan group, the shape pattern) and a
// tolerance of one failure; 缩水引擎_baseline.py runs the same filter in
// plain Python. Beside it the unfiltered space and rendering the texts once.
#include "界面模块/实用工具/shrinkage_matchers.h"
#include "界面模块/实用工具/ssc_shrinkage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace 缩水引擎_bench {

using namespace ssc_shrinkage;
using namespace shrinkage_matchers;

SscShrinkageCriteria five_conditions() {
  SscShrinkageCriteria criteria;
  std::vector<bool> sums(46, false);
  for (int s = 15; s <= 30; ++s) {
    sums[static_cast<std::size_t>(s)] = true;
  }
  const DigitSet spans = digit_set({4, 5, 6, 7, 8});
  const DigitSet dan = digit_set({0, 1, 2, 3});
  criteria.condition_predicates = {
      [sums](const DigitSequence& s) {
        int sum = 0;
        for (auto d : s) {
          sum += d;
        }
        return static_cast<bool>(sums[static_cast<std::size_t>(sum)]);
      },
      [spans](const DigitSequence& s) {
        const auto [low, high] = std::minmax_element(s.begin(), s.end());
        return spans.test(static_cast<std::size_t>(*high - *low));
      },
      [](const DigitSequence& s) {
        const int big =
            static_cast<int>(std::count_if(s.begin(), s.end(), [](int d) { return d >= 5; }));
        return big == 2 || big == 3;
      },
      [dan](const DigitSequence& s) {
        const int hits = dan_group_hit_count(s, dan, true);
        return hits == 1 || hits == 2;
      },
      [](const DigitSequence& s) {
        const auto label = shape_pattern_label(s);
        return label == "AABCD" || label == "ABCDE";
      },
  };
  criteria.tolerance_limit = RangeLimit{0, 1};
  return criteria;
}

void BM_五星五条件缩水(benchmark::State& state) {
  const SscShrinkageCriteria criteria = five_conditions();
  long long kept = 0;
  for (auto _ : state) {
    const SscShrinkageResult result = calculate_shrinkage(criteria);
    kept = result.filtered_count;
    benchmark::DoNotOptimize(result.numbers.data());
  }
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_五星五条件缩水)->Unit(benchmark::kMillisecond);

void BM_五星全部号码(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(calculate_shrinkage(SscShrinkageCriteria{}).numbers.data());
  }
}
BENCHMARK(BM_五星全部号码)->Unit(benchmark::kMillisecond);

void BM_五星十万号码文本(benchmark::State& state) {
  const SscShrinkageResult result = calculate_shrinkage(SscShrinkageCriteria{});
  for (auto _ : state) {
    benchmark::DoNotOptimize(result.combinations().data());
  }
}
BENCHMARK(BM_五星十万号码文本)->Unit(benchmark::kMillisecond);

// A 大底 as a user pastes it: N five-star numbers, one a line, each given
// twice (the second half repeats the first), parsed and de-duplicated.
std::string big_base_text(int count) {
  std::string text;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < count / 2; ++i) {
      const int value = (i * 7919) % 100000;
      for (int divisor = 10000; divisor > 0; divisor /= 10) {
        text += static_cast<char>('0' + value / divisor % 10);
      }
      text += '\n';
    }
  }
  return text;
}

void BM_大底解析去重(benchmark::State& state) {
  const std::string text = big_base_text(static_cast<int>(state.range(0)));
  std::size_t kept = 0;
  for (auto _ : state) {
    const auto combos = parse_combo_text(text, 5, false);
    kept = combos.size();
    benchmark::DoNotOptimize(combos.data());
  }
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_大底解析去重)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace 缩水引擎_bench
