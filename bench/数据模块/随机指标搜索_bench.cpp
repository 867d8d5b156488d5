// The random indicator search on 10000 draws, and on the 400 the page hands
// it at most: ten positions, each searched with a budget of about a thousand
// candidates (ten charts, a 4-bar window), the 12 default conditions. Beside
// the time, the longest and the mean gap between two progress reports the
// caller received (the page shows them; they must come at least every
// 200 ms), on the wall clock and in the search thread's CPU time.
// Baseline: 随机指标搜索_baseline.py (the same candidate pipeline in plain
// Python, per attempt).
#include "platform/process_memory.h"
#include "界面模块/随机同屏/随机同屏搜索任务.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>

namespace {

// The search thread's own CPU time: what the gaps would be on a quiet
// machine, where the wall clock of a loaded one also counts other programs.
double 线程CPU毫秒() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The baselines' draw generator, newest first.
std::vector<开奖数据行> 模拟开奖(int count) {
  std::vector<开奖数据行> rows(static_cast<std::size_t>(count));
  std::uint32_t state = 12345;
  for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i) {
    QStringList digits;
    for (int place = 0; place < 5; ++place) {
      state = state * 1103515245u + 12345u;
      digits.append(QString::number((state >> 16) % 10));
    }
    rows[static_cast<std::size_t>(i)].期号 = QString::number(20240000 + count - i);
    rows[static_cast<std::size_t>(i)].开奖号码 = digits.join(u' ');
  }
  return rows;
}

const std::vector<同屏位置项>& 二星位置() {
  static const std::vector<同屏位置项> positions = [] {
    std::vector<同屏位置项> out;
    const QString names = QStringLiteral("万千百十个");
    for (int a = 0; a < 5; ++a) {
      for (int b = a + 1; b < 5; ++b) out.push_back({QString(names[a]) + names[b], {a, b}});
    }
    return out;
  }();
  return positions;
}

void BM_指标搜索_十位置千次(benchmark::State& state) {
  platform::keep_freed_heap_for_reuse();  // as main sets it
  const auto rows = 模拟开奖(static_cast<int>(state.range(0)));
  指标搜索条件 conditions;
  for (const auto& option : 获取随机同屏指标条件列表()) {
    if (option.default_on_select_all) conditions.条件ID列表.append(option.id);
  }
  conditions.连续满足期数 = 4;
  conditions.K线参数配置 = 获取默认趋势K线参数配置();
  随机数引擎 random(2024);
  long long attempts = 0;
  double longest_gap_ms = 0.0;
  double longest_cpu_gap_ms = 0.0;
  long long gaps = 0;
  double total_ms = 0.0;
  for (auto _ : state) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto last = start;
    double last_cpu_ms = 线程CPU毫秒();
    auto report = [&](const 指标搜索进度&) {
      const auto now = clock::now();
      const double now_cpu_ms = 线程CPU毫秒();
      ++gaps;
      longest_gap_ms =
          std::max(longest_gap_ms, std::chrono::duration<double, std::milli>(now - last).count());
      longest_cpu_gap_ms = std::max(longest_cpu_gap_ms, now_cpu_ms - last_cpu_ms);
      last = now;
      last_cpu_ms = now_cpu_ms;
    };
    for (const 同屏位置项& position : 二星位置()) {
      随机搜索公共参数 p;
      p.星级 = 2;
      p.注数 = 20;
      p.组数 = 10;
      p.单位置名称 = position.位置名称;
      p.单位置索引列表 = position.位置索引列表;
      const 随机搜索结果 r =
          generate_indicator_search_result(p, rows, conditions, {}, report, random);
      attempts += r.搜索尝试次数.value_or(0);
    }
    report({});
    total_ms += std::chrono::duration<double, std::milli>(clock::now() - start).count();
  }
  state.counters["尝试次数"] = static_cast<double>(attempts);
  state.counters["每次尝试ms"] = attempts > 0 ? total_ms / static_cast<double>(attempts) : 0.0;
  state.counters["最长进度间隔ms"] = longest_gap_ms;
  state.counters["最长进度间隔CPUms"] = longest_cpu_gap_ms;
  state.counters["平均进度间隔ms"] = gaps > 0 ? total_ms / static_cast<double>(gaps) : 0.0;
}
BENCHMARK(BM_指标搜索_十位置千次)
    ->Arg(400)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
