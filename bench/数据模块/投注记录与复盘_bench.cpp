// Speed of the betting engine's record files and of the offline replay:
// one save of 10^4 records, every tenth a large package of 2000 numbers kept
// in its detail file (written by the first save, unchanged afterwards, as
// in a running session); replays of 1000 and 3000 draws with 5 hand-made
// schemes (two-star direct, fixed amount) after 50 rows of history.
#include "数据模块/betting_record_persistence.h"
#include "数据模块/betting_replay_validation.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace 投注记录与复盘_bench {

using betting_engine_records::BetRecord;
using betting_engine_records::DrawStatus;

// Qt keeps references to argc and argv for the application's whole life, so they are static like
// the object itself. Both benchmarks call this, and the second call gets the same application.
QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Five schemes take turns within an issue. Index 10 gives scheme s0, issue 20261216002, a loss of
// 0.4 and, as a multiple of ten, the large package.
BetRecord record(int index) {
  BetRecord r;
  r.record_id = QStringLiteral("r%1").arg(index);
  r.scheme_id = QStringLiteral("s%1").arg(index % 5);
  r.scheme_name = QStringLiteral("方案%1").arg(index % 5);
  r.issue_number = QString::number(20261216000LL + index / 5);
  r.bet_amount = Decimal::parse("0.4");
  r.profit_loss = index % 3 == 0 ? Decimal::parse("19.4") : Decimal::parse("-0.4");
  r.draw_status = index % 3 == 0 ? DrawStatus::中 : DrawStatus::挂;
  const int numbers = index % 10 == 0 ? 2000 : 4;
  QStringList list;
  // Three-digit numbers counted up from 000. A large package runs through 000 to 999 twice, and
  // bet_count counts both passes.
  for (int i = 0; i < numbers; ++i)
    list << QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
  r.bet_content = list.join(QLatin1Char(' '));
  r.bet_count = numbers;
  r.decision_content = QStringLiteral("12 34");
  r.remark = QStringLiteral("命中，本轮结束；本期执行：固定金额第1轮，策略1倍，执行1倍");
  return r;
}

void BM_save_records(benchmark::State& state) {
  application();
  QTemporaryDir dir;
  std::vector<BetRecord> records;
  for (int i = 0; i < state.range(0); ++i) records.push_back(record(i));
  // Taken once, so every save gets the same time and the same records.
  const QDateTime now = QDateTime::currentDateTime();
  betting_record_persistence::save_records_file(dir.path(), records, now);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        betting_record_persistence::save_records_file(dir.path(), records, now));
  }
}
BENCHMARK(BM_save_records)->Arg(10000)->Unit(benchmark::kMillisecond);

// The index fixes everything that differs between schemes: index 3 gives id s3 and the numbers "33
// 11" (3 * 11, and 3 * 37 = 111 cut to two digits).
betting_scheme::BettingScheme scheme(int index) {
  betting_scheme::BettingScheme s;
  s.scheme_id = QStringLiteral("s%1").arg(index);
  s.scheme_name = s.scheme_id;
  s.enabled = true;
  s.lottery_code = QStringLiteral("bench");
  s.template_id = QStringLiteral("直选大底");
  s.star_level = 2;
  s.position_index_list = {0, 1};
  s.recommended_numbers = QStringLiteral("%1 %2")
                              .arg(index * 11 % 100, 2, 10, QLatin1Char('0'))
                              .arg(index * 37 % 100, 2, 10, QLatin1Char('0'));
  s.execution_numbers = s.recommended_numbers;
  s.bet_count = 2;
  s.betting_method = QStringLiteral("固定金额");
  s.number_change_rule = QStringLiteral("中后换号");
  return s;
}

// The first argument is the number of draws replayed, the second the number of schemes. The
// request is built once outside the loop, so only the replay is timed.
void BM_replay(benchmark::State& state) {
  application();
  betting_replay_validation::ReplayValidationRequest request;
  request.lottery_code = QStringLiteral("bench");
  for (int i = 0; i < state.range(1); ++i) request.schemes.push_back(scheme(i));
  const int periods = static_cast<int>(state.range(0));
  // 1000 periods make 1050 rows, oldest first. Issue 1 becomes row 100001 with digits 31975; the
  // digits repeat every ten issues, so each run replays the same draws.
  for (int issue = 0; issue < periods + 50; ++issue) {
    QString digits;
    for (int d = 0; d < 5; ++d) digits += QString::number((issue * (d + 3) + d * 7) % 10);
    request.draw_rows.push_back({QString::number(100000 + issue), digits, {}});
  }
  request.periods = periods;
  for (auto _ : state) {
    const auto result = betting_replay_validation::run_betting_replay_validation(request);
    // A refused replay would return early and look fast, so it is reported as an error.
    if (!result.ok()) state.SkipWithError("replay refused");
    benchmark::DoNotOptimize(result.summary.total_records);
  }
}
BENCHMARK(BM_replay)->Args({1000, 5})->Args({3000, 5})->Unit(benchmark::kMillisecond);

}  // namespace 投注记录与复盘_bench
