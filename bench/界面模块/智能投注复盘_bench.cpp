// The replay tab's run of 5 hand-made schemes over 1000, 3000 and 9820
// periods (the most the tab takes, after 180 rows of warm-up), started by its
// button and waited for on the GUI thread: the wall time of the run, the
// longest the GUI thread's event loop went without a turn meanwhile (a 5 ms
// timer's largest gap) with the GUI thread's CPU within it, and the same from
// the finish on (the result shown, laid out and painted). Each iteration
// after the first replaces a shown result. On a loaded machine most of a
// long gap is waiting for a core: the CPU is the GUI thread's own work.
#include "界面模块/智能投注/智能投注复盘输入.h"
#include "界面模块/智能投注/智能投注复盘页.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <memory>

namespace 智能投注复盘_bench {

QApplication& application() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

betting_scheme::BettingScheme scheme(int index) {
  betting_scheme::BettingScheme s;
  s.scheme_id = QStringLiteral("s%1").arg(index);
  s.scheme_name = s.scheme_id;
  s.enabled = true;
  s.status = betting_scheme::SchemeStatus::Enabled;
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

class 基准输入 final : public SmartBettingReplayInputs {
 public:
  explicit 基准输入(int periods) {
    auto rows = std::make_shared<std::vector<开奖数据行>>();
    for (int issue = periods + 180 - 1; issue >= 0; --issue) {
      QString digits;
      for (int d = 0; d < 5; ++d) digits += QString::number((issue * (d + 3) + d * 7) % 10);
      rows->push_back({QString::number(100000 + issue), digits, {}, 0, 0});
    }
    m_rows = rows;
    for (int i = 0; i < 5; ++i) m_schemes.push_back(scheme(i));
  }
  QString lottery_code() const override { return QStringLiteral("bench"); }
  QString lottery_name() const override { return QStringLiteral("bench"); }
  SchemeReader enabled_schemes_reader() const override {
    return [schemes = m_schemes] { return schemes; };
  }
  DrawReader draw_reader() const override {
    return [rows = m_rows](const QString&, int) { return rows; };
  }
  Decimal account_profit_stop() const override { return Decimal(0); }
  Decimal account_loss_stop() const override { return Decimal(0); }
  QVariant stored_periods() const override { return 3000; }
  void store_periods(int) override {}
  void write_status(const QString&) override {}

 private:
  开奖数据行列表 m_rows;
  std::vector<betting_scheme::BettingScheme> m_schemes;
};

// The calling thread's CPU time so far.
double 线程毫秒() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The tab shown at 1280×800 as in the window, so that the finish lays out
// and paints what it fills.
void 复盘一轮(benchmark::State& state, int periods) {
  application();
  基准输入 inputs(periods);
  SmartBettingReplayTab tab(inputs);
  std::unique_ptr<QWidget> widget(tab.build(nullptr));
  widget->resize(1280, 800 - 147);
  widget->show();
  tab.period_spin()->setValue(periods);
  qint64 longest_gap = 0;
  double longest_gap_cpu = 0;
  qint64 finish_gap = 0;
  double finish_cpu = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    double last_cpu = 线程毫秒();
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      const double cpu = 线程毫秒();
      if (now - last > longest_gap) {
        longest_gap = now - last;
        longest_gap_cpu = cpu - last_cpu;
      }
      // From the turn the result came in on.
      if (!tab.running()) {
        finish_gap = std::max(finish_gap, now - last);
        finish_cpu = std::max(finish_cpu, cpu - last_cpu);
      }
      last = now;
      last_cpu = cpu;
    });
    ticker.start();
    tab.start_button()->click();
    last = clock.elapsed();
    last_cpu = 线程毫秒();
    // Waits for events (the ticker's among them) without spinning: a spinning
    // GUI thread would take a core from the replay.
    while (tab.running()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The finish's layout and paint come in the turns after it.
    const qint64 ended = clock.elapsed();
    while (clock.elapsed() - ended < 300) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ticker.stop();
    if (!tab.last_result() || !tab.last_result()->ok()) state.SkipWithError("replay refused");
  }
  state.counters["最长界面停顿_ms"] = static_cast<double>(longest_gap);
  state.counters["其中界面CPU_ms"] = longest_gap_cpu;
  state.counters["完成后最长停顿_ms"] = static_cast<double>(finish_gap);
  state.counters["完成后一次最多CPU_ms"] = finish_cpu;
  if (tab.last_result()) {
    state.counters["记录条数"] = static_cast<double>(tab.last_result()->records.size());
  }
}

void BM_复盘页五方案千期(benchmark::State& state) { 复盘一轮(state, 1000); }
BENCHMARK(BM_复盘页五方案千期)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_复盘页五方案三千期(benchmark::State& state) { 复盘一轮(state, 3000); }
BENCHMARK(BM_复盘页五方案三千期)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_复盘页五方案万期(benchmark::State& state) { 复盘一轮(state, 9820); }
BENCHMARK(BM_复盘页五方案万期)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace 智能投注复盘_bench
