// One real order through the execution service against the loopback fake:
// prepare (local preview, gates, ledger append), submit (final gates, issue
// re-check, in-flight mark, the write) and the order query written back;
// beside it the same flow's ledger work alone (append, in-flight mark,
// attempt, query write-back), so the service's own cost shows. The flow runs
// twice: with the scheduler's pacing between one platform's requests (the
// gaps after a submit are most of its wall time), and with those waits
// skipped, which is the cost of the work itself. A user's ledger holds the
// settled orders of earlier days: `prior` of them are stored before the run.

#include "仿真蓝图平台.h"

#include "数据模块/betting_platforms/execution_service.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "数据模块/betting_scheme.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <mutex>
#include <string>

#include <benchmark/benchmark.h>

namespace {

betting_scheme::BettingScheme scheme_for(int i) {
  betting_scheme::BettingScheme scheme;
  scheme.scheme_id = QStringLiteral("bench-%1").arg(i);
  scheme.scheme_name = scheme.scheme_id;
  scheme.lottery_code = QStringLiteral("trx_ffc");
  scheme.play_name = QStringLiteral("五星直选单式");
  scheme.star_level = 5;
  scheme.bet_count = 3;
  scheme.execution_numbers = QStringLiteral("12345 54321 11111");
  scheme.amount_mode = QStringLiteral("自定义金额");
  scheme.custom_amount = Decimal(10);
  return scheme;
}

// The bench's platform: answers a bet at once with an order id of its own,
// as a platform does, and lists that order; one id for every bet would leave
// all orders but the first unmatched by their query.
struct Platform : 仿真蓝图平台 {
  std::mutex mutex;
  std::string issue_no;
  long long last_order = 880000;

  Platform() {
    fake.设置处理器("/api/bet/add", [this](const 投注平台仿真::收到的请求&) {
      std::lock_guard lock(mutex);
      ++last_order;
      return 投注平台仿真::应答{
          200, {{"code", 0}, {"data", {{"bet_id", std::to_string(last_order)}}}}, {}};
    });
    fake.设置处理器("/api/log/bets", [this](const 投注平台仿真::收到的请求&) {
      std::lock_guard lock(mutex);
      nlohmann::ordered_json order = {{"id", std::to_string(last_order)},
                                      {"game_id", 203},
                                      {"bet_no", issue_no},
                                      {"status", 1}};
      return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"list", {order}}}}}, {}};
    });
  }
  void issue(const std::string& number) {
    {
      std::lock_guard lock(mutex);
      issue_no = number;
    }
    fake.设置应答(
        "/api/game/open_time",
        {{"code", 0}, {"data", {{"game_id", 203}, {"bet_no", number}, {"remain_seconds", 40}}}});
  }
};

std::shared_ptr<BettingExecutionLedger> fresh_ledger(const QTemporaryDir& dir, int run) {
  BettingExecutionLedgerOptions options;
  options.file_path = QDir(dir.path()).filePath(QStringLiteral("ledger-%1.json").arg(run));
  options.incremental_journal = true;
  options.archive_terminal_records = false;
  return std::make_shared<BettingExecutionLedger>(options);
}

BettingExecutionLedgerRecord prechecked_record(int i, int run) {
  BettingExecutionLedgerRecord record;
  record.execution_id = new_execution_id();
  record.scheme_id = QStringLiteral("bench-%1").arg(i);
  record.platform_id = "blueprint";
  record.game_id = "203";
  record.rule_id = "1078";
  record.issue_no = QStringLiteral("2026121%1").arg(7000 + run);
  record.mode = LedgerMode::Real;
  record.status = LedgerStatus::Prechecked;
  record.amount_text = "10.999";
  return record;
}

// A settled order of an earlier day, with the summary such a record keeps.
BettingExecutionLedgerRecord prior_record(int i) {
  BettingExecutionLedgerRecord record = prechecked_record(i, 0);
  record.issue_no = QStringLiteral("2026110%1").arg(i);
  record.status = LedgerStatus::Settled;
  const QString order_id = QStringLiteral("77%1").arg(i);
  record.platform_order_hint = platform_order_id_hint(order_id);
  record.platform_order_digest = platform_order_id_digest(order_id);
  record.platform_order_count = 1;
  record.platform_order_hints = {record.platform_order_hint};
  record.platform_order_digests = {record.platform_order_digest};
  record.settlement_payout_text = "0";
  record.settlement_profit_text = "-10.999";
  record.precheck_messages = {QStringLiteral("平台已受理真实订单，正在等待开奖。"),
                              QStringLiteral("平台订单查询结果已回写执行账本。")};
  record.redacted_platform_summary = {
      {"submit_in_flight", {{"started_at", "2026-11-01T10:00:00"}, {"request_state", "returned"}}},
      {"last_order_query",
       {{"matched", true}, {"status", "settled"}, {"message", "平台订单已结算。"}}},
      {"settlement", {{"outcome", "miss"}, {"payout", "0"}, {"profit", "-10.999"}}}};
  return record;
}

std::vector<BettingExecutionLedgerRecord> prior_records(int count) {
  std::vector<BettingExecutionLedgerRecord> records;
  records.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) records.push_back(prior_record(i));
  return records;
}

// Real time plus every wait the scheduler asked for, skipped at once.
class SkippedWaitClock final : public SchedulerClock {
 public:
  double now() const override {
    const auto since = std::chrono::steady_clock::now() - m_start;
    return std::chrono::duration<double>(since).count() + m_skipped;
  }
  void wait(std::unique_lock<std::mutex>&, std::condition_variable&,
            double seconds) const override {
    m_skipped += std::max(seconds, 0.001);
  }

 private:
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
  mutable double m_skipped = 0.0;
};

void BM_PrepareSubmitWriteBack100Orders(benchmark::State& state) {
  Platform platform;
  const bool skip_waits = state.range(0) != 0;
  const std::vector<BettingExecutionLedgerRecord> prior = prior_records(int(state.range(1)));
  PlatformRequestScheduler scheduler({},
                                     skip_waits ? std::make_shared<SkippedWaitClock>() : nullptr);
  int run = 0;
  for (auto _ : state) {
    const std::string number = "2026121" + std::to_string(7000 + run);
    platform.issue(number);
    BettingExecutionServiceDependencies dependencies;
    dependencies.find_adapter = [&](const QString&) { return platform.adapter.get(); };
    dependencies.scheduler = &scheduler;
    dependencies.sleep = [](double) {};
    state.PauseTiming();
    const std::shared_ptr<BettingExecutionLedger> ledger = fresh_ledger(platform.dir, run++);
    if (!prior.empty()) ledger->save_records(prior);
    state.ResumeTiming();
    BettingExecutionService service(ledger, dependencies);
    for (int i = 0; i < 100; ++i) {
      PlatformExecutionPrepareRequest request;
      request.platform_id = QStringLiteral("blueprint");
      request.mode = QStringLiteral("real");
      PlatformIssueSnapshot issue;
      issue.platform_id = "blueprint";
      issue.game_id = "203";
      issue.issue_no = QString::fromStdString(number);
      issue.remain_seconds = 40;
      request.issue_snapshot = issue;
      request.logged_in = request.real_mode_confirmed = true;
      request.line_id = QStringLiteral("l0");
      const auto prepared = service.prepare_platform_execution(scheme_for(i), request);
      RealOrderSubmitRequest submit;
      submit.confirmed_by_user = true;
      submit.confirmed_max_loss = Decimal(100);
      submit.line_id = QStringLiteral("l0");
      submit.query_after_submit = true;
      const auto result = service.submit_prechecked_real_order(prepared, submit);
      if (!result.success || !result.query_snapshot) {
        state.SkipWithError(result.message.toStdString().c_str());
        return;
      }
      if (!result.record || result.record->status == LedgerStatus::SettlementPending) {
        state.SkipWithError("the order query did not find the order");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_PrepareSubmitWriteBack100Orders)
    ->ArgNames({"waits_skipped", "prior"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1000})
    ->Args({1, 10000})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_LedgerAloneFor100Orders(benchmark::State& state) {
  QTemporaryDir dir;
  int run = 0;
  PlatformOrderQuerySnapshot query;
  query.platform_id = "blueprint";
  for (auto _ : state) {
    const auto ledger = fresh_ledger(dir, run++);
    for (int i = 0; i < 100; ++i) {
      BettingExecutionLedgerRecord record = prechecked_record(i, run);
      ledger->append_record(record);
      ledger->mark_submit_in_flight(record.execution_id);
      SubmitAttempt attempt;
      attempt.success = true;
      attempt.platform_order_id = QStringLiteral("88%1").arg(i);
      ledger->record_submit_attempt(record.execution_id, attempt);
      PlatformOrderRecordSnapshot order;
      order.platform_order_id = attempt.platform_order_id;
      order.platform_order_hint = platform_order_id_hint(order.platform_order_id);
      order.game_id = "203";
      order.issue_no = record.issue_no;
      order.status = PlatformOrderStatus::Submitted;
      query.records = {order};
      benchmark::DoNotOptimize(ledger->update_order_query(record.execution_id, query));
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_LedgerAloneFor100Orders)->Unit(benchmark::kMillisecond)->Iterations(3);

// The in-flight mark alone: the one ledger step that must be on the disk
// (journal line written and synced) before a real write may leave.
void BM_InFlightMarkFor100Orders(benchmark::State& state) {
  QTemporaryDir dir;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto ledger = fresh_ledger(dir, run++);
    QStringList ids;
    for (int i = 0; i < 100; ++i) {
      BettingExecutionLedgerRecord record = prechecked_record(i, run);
      ledger->append_record(record);
      ids << record.execution_id;
    }
    state.ResumeTiming();
    for (const QString& id : ids) benchmark::DoNotOptimize(ledger->mark_submit_in_flight(id));
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_InFlightMarkFor100Orders)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
