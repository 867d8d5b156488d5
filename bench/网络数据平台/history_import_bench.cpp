/*
 * Times the history import twice over: a CSV file of 100000 lines read into a database file, and
 * the same bytes decoded and parsed in memory with no database. Both take their input from
 * history_csv(), built before the timed loop, so its cost stays out of the results.
 */
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/统一开奖数据服务.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLineCount = 100000;

// 100000 consecutive 1-minute draws (about 69 days) with a header, as a user exports them.
QByteArray history_csv() {
  QByteArray bytes = "期号,开奖号码,开奖时间\n";
  QString issue = QStringLiteral("202601010001");
  for (int i = 0; i < kLineCount; ++i) {
    // 7919 shares no factor with 100000, so every line gets a different five-digit number, leading
    // zeros included: i = 1 is written as "0,7,9,1,9". The quotes keep those commas inside one CSV
    // field; the open time stays empty.
    const int n = (i * 7919) % 100000;
    bytes += issue.toLatin1() + ",\"" + QByteArray::number(n / 10000) + "," +
             QByteArray::number(n / 1000 % 10) + "," + QByteArray::number(n / 100 % 10) + "," +
             QByteArray::number(n / 10 % 10) + "," + QByteArray::number(n % 10) + "\",\n";
    issue = issue_sequence::increment_issue_number(QStringLiteral("trx_ffc"), issue);
  }
  return bytes;
}

void BM_ImportHistoryCsv(benchmark::State& state) {
  QTemporaryDir dir;
  const QString csv_path = dir.filePath(QStringLiteral("history.csv"));
  {
    QFile file(csv_path);
    file.open(QIODevice::WriteOnly);
    file.write(history_csv());
  }
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each round has a database file of its own, so no issue is stored yet and all kLineCount rows
    // can count as new.
    const QString db_path = dir.filePath(QStringLiteral("draws_%1.sqlite3").arg(round++));
    统一开奖数据服务 service(std::make_shared<const 数据库管理器>(std::nullopt, db_path));
    state.ResumeTiming();
    const auto result = service.导入历史文件(csv_path, QStringLiteral("trx_ffc"));
    if (result.新增条数 != kLineCount) {
      state.SkipWithError("not every line was imported");
    }
  }
  state.SetItemsProcessed(state.iterations() * kLineCount);
}
BENCHMARK(BM_ImportHistoryCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseHistoryCsv(benchmark::State& state) {
  const QByteArray bytes = history_csv();
  for (auto _ : state) {
    const auto text = history_file::decode_history_bytes(bytes);
    benchmark::DoNotOptimize(history_file::parse_history_text(
        *text, {QStringLiteral("trx_ffc"), QStringLiteral(".csv"), 5}));
  }
  state.SetItemsProcessed(state.iterations() * kLineCount);
}
BENCHMARK(BM_ParseHistoryCsv)->Unit(benchmark::kMillisecond);

}  // namespace
