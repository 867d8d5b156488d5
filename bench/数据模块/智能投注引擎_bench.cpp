// Speed of one draw poll of the betting engine: 20 and 100 hand-made schemes
// (two-star direct, fixed amount) each with a pending bet on the newest
// issue, the poll reading 60 draw rows, judging every scheme and queueing
// the next bets. The queue's batches (3 bets per 35 ms) run in virtual time
// outside the measured part, as the engine's thread would between polls.
#include "common/后台任务.h"
#include "common/延后执行.h"
#include "数据模块/betting_engine.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace 智能投注引擎_bench {

using betting_scheme::BettingScheme;

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

BettingEngine::SchemePtr scheme(int index) {
  auto s = std::make_shared<BettingScheme>();
  s->scheme_id = QStringLiteral("s%1").arg(index);
  s->scheme_name = s->scheme_id;
  s->enabled = true;
  s->template_id = QStringLiteral("直选大底");
  s->star_level = 2;
  s->position_index_list = {0, 1};
  s->recommended_numbers = QStringLiteral("%1 %2")
                               .arg(index % 100, 2, 10, QLatin1Char('0'))
                               .arg((index * 7) % 100, 2, 10, QLatin1Char('0'));
  s->execution_numbers = s->recommended_numbers;
  s->bet_count = 2;
  s->betting_method = QStringLiteral("固定金额");
  return s;
}

桌面开奖记录行 row(int issue) {
  桌面开奖记录行 r;
  r.期号 = QString::number(issue);
  QStringList digits;
  for (int d = 0; d < 5; ++d) digits << QString::number((issue * (d + 3) + d) % 10);
  r.开奖号码 = digits.join(QLatin1Char(' '));
  return r;
}

void drain(时钟::测试定时器& timer) {
  for (int i = 0; i < 400 && (timer.待执行数() > 1 || 后台任务::活动任务数() > 0); ++i) {
    timer.推进(35);
    QCoreApplication::processEvents();
  }
}

void BM_引擎轮询(benchmark::State& state) {
  application();
  qputenv("VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", "0");
  时钟::测试定时器 timer;
  auto rows = std::make_shared<std::vector<桌面开奖记录行>>();
  int next = 100000;
  for (int i = 0; i < 60; ++i) rows->insert(rows->begin(), row(next++));
  BettingEngine engine;
  std::vector<BettingEngine::SchemePtr> schemes;
  for (int i = 0; i < state.range(0); ++i) schemes.push_back(scheme(i));
  engine.start(schemes, QStringLiteral("bench"), true, [rows](const QString&, int limit) {
    return std::vector<桌面开奖记录行>(rows->begin(),
                                       rows->begin() + std::min<std::size_t>(rows->size(), limit));
  });
  drain(timer);
  std::size_t judged = 0;
  QObject::connect(&engine, &BettingEngine::draw_judged, [&judged](const auto&) { ++judged; });
  for (auto _ : state) {
    state.PauseTiming();
    rows->insert(rows->begin(), row(next++));
    rows->pop_back();
    state.ResumeTiming();
    engine.poll_draws();
    state.PauseTiming();
    drain(timer);
    state.ResumeTiming();
  }
  state.counters["judged_per_poll"] =
      benchmark::Counter(static_cast<double>(judged) / static_cast<double>(state.iterations()));
  engine.stop();
}
BENCHMARK(BM_引擎轮询)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace 智能投注引擎_bench
