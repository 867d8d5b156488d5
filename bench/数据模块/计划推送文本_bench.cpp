// The plan push text of a plan of 50,000 numbers with five archived cycles
// of as many: what the manual send, the automatic queue and the settings
// preview build (header, the cycles' lines, the status, the plan, footer),
// trimmed as the senders take it. 计划推送文本_baseline.py builds the same
// text from the same input; both report its length.
#include "数据模块/plan_push_message.h"

#include <benchmark/benchmark.h>

namespace 计划推送文本_bench {

constexpr int kNumbers = 50000;

QStringList numbers(int offset) {
  QStringList out;
  out.reserve(kNumbers);
  for (int i = 0; i < kNumbers; ++i) {
    out << QStringLiteral("%1").arg((i * 2 + offset) % 100000, 5, 10, QLatin1Char('0'));
  }
  return out;
}

标准计划单 plan() {
  标准计划单 value;
  value.彩种名称 = QStringLiteral("腾讯分分彩");
  value.玩法名称 = QStringLiteral("五星 直选");
  value.玩法类型 = QStringLiteral("直选");
  value.起始期号 = QStringLiteral("20260624-0106");
  value.截止期号 = QStringLiteral("20260624-0108");
  value.推荐号码列表 = numbers(0);
  return value;
}

std::vector<plan_push_message::群发历史行> history() {
  std::vector<plan_push_message::群发历史行> rows;
  for (int cycle = 0; cycle < 5; ++cycle) {
    plan_push_message::群发历史行 row;
    row.计划期间 = QStringLiteral("%1 - %2期").arg(100 + cycle * 3).arg(102 + cycle * 3);
    row.玩法名称 = QStringLiteral("五星直选");
    row.推荐号码列表 = numbers(cycle + 1);
    row.是否命中 = cycle % 2 == 0;
    row.命中期次 = cycle % 2 == 0 ? std::optional<qint64>(2) : std::nullopt;
    row.开奖号码 = QStringLiteral("1,2,3,4,%1").arg(cycle);
    rows.push_back(std::move(row));
  }
  return rows;
}

void BM_五万号码群发文本(benchmark::State& state) {
  const 标准计划单 value = plan();
  const auto rows = history();
  const QString status = QStringLiteral("已生成 3 期计划，命中 2 个，错误0个，等待开奖");
  qsizetype length = 0;
  for (auto _ : state) {
    const QString text =
        plan_push_message::build_mass_send_preview(&value, rows, {}, status).trimmed();
    length = text.size();
    benchmark::DoNotOptimize(text.constData());
  }
  state.counters["chars"] = static_cast<double>(length);
}
BENCHMARK(BM_五万号码群发文本)->Unit(benchmark::kMillisecond);

}  // namespace 计划推送文本_bench
