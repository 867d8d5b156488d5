// Speed of the candidate scoring engine: the label evidence score of one
// series, generic selections with their walk-forward for pools of 10, 120
// and 495 labels at windows of 240 and 1000 draws, and straight-number
// selections at three to five positions, full and fast. The Python baseline
// beside this file runs the same selections on the same generated draws
// (without the formula portfolio, so BM_通用选号 runs with it off; the
// BM_通用选号含公式组合 figure adds it).
#include "数据模块/plan_candidate_scoring.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

std::vector<std::array<int, 5>> 生成开奖(int total) {
  std::uint32_t state = 12345;
  std::vector<std::array<int, 5>> rows;
  for (int i = 0; i < total; ++i) {
    std::array<int, 5> row{};
    for (int& d : row) {
      state = state * 1103515245U + 12345U;
      d = static_cast<int>((state >> 16) % 10);
    }
    rows.push_back(row);
  }
  return rows;
}

HitSeries 生成序列(int total, std::uint32_t state) {
  HitSeries out;
  for (int i = 0; i < total; ++i) {
    state = state * 1103515245U + 12345U;
    out.push_back(((state >> 16) % 10) == 0 ? 1 : 0);
  }
  return out;
}

// Combinations of `size` of the first `base_count` big/small forms of the
// positions: the compressed form pools (120 of 3 from 10, 495 of 4 from 12).
PlanCandidateSelectArgs 形态组合参数(const std::vector<std::array<int, 5>>& rows, int positions,
                                     int base_count, int size) {
  QStringList forms;
  for (int mask = 0; mask < (1 << positions) && forms.size() < base_count; ++mask) {
    QString form;
    for (int i = positions - 1; i >= 0; --i) form.append(((mask >> i) & 1) ? u'小' : u'大');
    forms.append(form);
  }
  PlanCandidateSelectArgs args;
  std::vector<int> pick(static_cast<std::size_t>(size));
  std::function<void(int, int)> combine = [&](int from, int depth) {
    if (depth == size) {
      QStringList parts;
      for (int i : pick) parts.append(forms[i]);
      args.candidates.append(parts.join(u'|'));
      return;
    }
    for (int i = from; i < forms.size(); ++i) {
      pick[static_cast<std::size_t>(depth)] = i;
      combine(i + 1, depth + 1);
    }
  };
  combine(0, 0);
  for (const auto& row : rows) {
    QString form;
    for (int p = 0; p < positions; ++p)
      form.append(row[static_cast<std::size_t>(p)] >= 5 ? u'大' : u'小');
    QSet<QString> hits;
    for (const QString& label : args.candidates) {
      if (label.split(u'|').contains(form)) hits.insert(label);
    }
    args.period_hit_sets.push_back(hits);
  }
  for (const QString& label : args.candidates) {
    args.theoretical_probabilities.insert(label, static_cast<double>(size) / (1 << positions));
  }
  args.candidate_type = QStringLiteral("形态组合");
  args.star = positions;
  args.output_count = 1;
  return args;
}

PlanCandidateSelectArgs 和尾参数(const std::vector<std::array<int, 5>>& rows) {
  PlanCandidateSelectArgs args;
  for (int d = 0; d < 10; ++d) {
    args.candidates.append(QString::number(d));
    args.theoretical_probabilities.insert(QString::number(d), 0.1);
  }
  for (const auto& row : rows)
    args.period_hit_sets.push_back({QString::number((row[0] + row[1] + row[2]) % 10)});
  args.candidate_type = QStringLiteral("和尾");
  args.star = 3;
  args.output_count = 3;
  return args;
}

void BM_label_evidence_score(benchmark::State& state) {
  const HitSeries series = 生成序列(static_cast<int>(state.range(0)), 77);
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlanSeriesScoring::evidence_score_raw(series, 0.1, "多窗均衡"));
  }
}
BENCHMARK(BM_label_evidence_score)->Arg(80)->Arg(240)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Arguments: pool (10, 120 or 495), window.
PlanCandidateSelectArgs 通用参数(int pool, int window) {
  const auto all = 生成开奖(1000);
  const std::vector<std::array<int, 5>> rows(all.end() - window, all.end());
  if (pool == 10) return 和尾参数(rows);
  return pool == 120 ? 形态组合参数(rows, 4, 10, 3) : 形态组合参数(rows, 5, 12, 4);
}

void BM_通用选号(benchmark::State& state) {
  auto args = 通用参数(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  args.enable_formula_portfolio = false;
  for (auto _ : state) {
    PlanCandidateScoringEngine engine;  // cold caches, as a new plan sees them
    benchmark::DoNotOptimize(engine.select(args));
  }
}
BENCHMARK(BM_通用选号)->ArgsProduct({{10, 120, 495}, {240, 1000}})->Unit(benchmark::kMillisecond);

void BM_通用选号含公式组合(benchmark::State& state) {
  auto args = 通用参数(10, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PlanCandidateScoringEngine engine;
    benchmark::DoNotOptimize(engine.select(args));
  }
}
BENCHMARK(BM_通用选号含公式组合)->Arg(240)->Arg(1000)->Unit(benchmark::kMillisecond);

// Arguments: positions, output, fast (1) or full (0).
void BM_直选选号(benchmark::State& state) {
  const int star = static_cast<int>(state.range(0));
  const auto rows = 生成开奖(1000);
  PlanCandidateSelectArgs args;
  QStringList values;
  for (const auto& row : rows) {
    QString value;
    for (int p = 0; p < star; ++p) value.append(QChar(u'0' + row[static_cast<std::size_t>(p)]));
    values.append(value);
  }
  args.direct_values = values;
  args.candidate_type = QStringLiteral("直选组合");
  args.star = star;
  args.output_count = static_cast<int>(state.range(1));
  args.skip_validation_metrics = state.range(2) != 0;
  if (args.skip_validation_metrics) {
    args.direct_space = 计划号码::直选号码全集(star);
  } else {
    args.candidates = 计划号码::直选号码全集(star).全部();
  }
  for (auto _ : state) {
    PlanCandidateScoringEngine engine;
    benchmark::DoNotOptimize(engine.select(args));
  }
}
BENCHMARK(BM_直选选号)
    ->ArgsProduct({{3, 4, 5}, {5, 500, 50000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
