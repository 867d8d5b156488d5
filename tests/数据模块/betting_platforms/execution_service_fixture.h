/*
 * Gives the tests a prepare-and-submit path whose far end is a fake platform and whose ledger lies
 * in a temporary directory. `SetUp` logs in first, sets the answers a plain order needs, then
 * builds the ledger and the service that shares it. A test changes a request or an answer, calls
 * `service`, and checks the outcome through `writes` and `stored`.
 */
#pragma once

#include "REST平台夹具.h"
#include "execution_ledger_fixture.h"
#include "数据模块/betting_platforms/execution_service.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

// The execution service over a ledger on disk, the blueprint adapter against
// the fake (logged in on line l0, account mode 1980), a scheduler of its own
// and a sleeper that only notes the waits.
class ExecutionServiceTest : public REST平台夹具 {
 protected:
  static constexpr const char* kIssue = "20261217101";

  void SetUp() override {
    REST平台夹具::SetUp();
    platform_accepts_login();
    ASSERT_TRUE(login(*blueprint).success);
    issue_answer(kIssue, 40);
    fake.设置应答("/api/bet/add", {{"code", 0}, {"msg", ""}, {"data", {{"bet_id", "880001"}}}});
    orders_answer({});
    ledger = std::make_shared<BettingExecutionLedger>(ledger_fixture::journal_options(dir.path()));
    service = make_service();
  }

  std::unique_ptr<BettingExecutionService> make_service(double queue_timeout = 20.0) {
    BettingExecutionServiceDependencies dependencies;
    // An id other than "blueprint" finds no adapter. The pointer is borrowed from the fixture,
    // which keeps ownership.
    dependencies.find_adapter = [this](const QString& id) -> const PlatformAdapter* {
      return id == "blueprint" ? blueprint.get() : nullptr;
    };
    dependencies.scheduler = &scheduler;
    dependencies.sleep = [this](double seconds) { waits.push_back(seconds); };
    dependencies.submit_queue_timeout_seconds = queue_timeout;
    return std::make_unique<BettingExecutionService>(ledger, dependencies);
  }

  void issue_answer(const std::string& issue, int remain) {
    fake.设置应答(
        "/api/game/open_time",
        {{"code", 0}, {"data", {{"game_id", 203}, {"bet_no", issue}, {"remain_seconds", remain}}}});
  }
  // Orders of the issue on the platform, ids as given.
  void orders_answer(const std::vector<std::string>& ids, int status = 1) {
    // Starting from an explicit array makes no ids an empty list. That is a different answer from
    // one with no list at all, which cannot prove that no order exists.
    PlatformJson list = PlatformJson::array();
    for (const std::string& id : ids) {
      list.push_back({{"id", id}, {"game_id", 203}, {"bet_no", kIssue}, {"status", status}});
    }
    fake.设置应答("/api/log/bets", {{"code", 0}, {"data", {{"list", list}}}});
  }

  PlatformIssueSnapshot issue_snapshot(int remain = 40, const QString& number = kIssue) const {
    PlatformIssueSnapshot issue;
    issue.platform_id = "blueprint";
    issue.game_id = "203";
    issue.issue_no = number;
    issue.remain_seconds = remain;
    issue.sale_open = true;
    return issue;
  }

  PlatformExecutionPrepareRequest real_request() const {
    PlatformExecutionPrepareRequest request;
    request.platform_id = " blueprint ";
    // The padding and capital stay in the request, so the service has to normalise the mode
    // itself; a prepare test expects "real" back.
    request.mode = " Real ";
    request.issue_snapshot = issue_snapshot();
    request.platform_id = "blueprint";
    request.logged_in = true;
    request.real_mode_confirmed = true;
    request.line_id = "l0";
    request.account_mode = "1980";
    request.account_fingerprint = "fp-1";
    request.currency_key = "CNY";
    request.currency_label = "CNY";
    request.currency_balance = Decimal::parse("1000.5");
    return request;
  }

  // Line and currency repeat those of `real_request`, because the final gates compare them with
  // what was prepared. Ceiling and balance only have to cover the order's amount, so 1000 here
  // against 1000.5 there is no conflict.
  RealOrderSubmitRequest submit_request() const {
    RealOrderSubmitRequest request;
    request.confirmed_by_user = true;
    request.confirmed_max_loss = Decimal(100);
    request.line_id = "l0";
    request.current_currency_key = "CNY";
    request.current_currency_label = "CNY";
    request.current_currency_balance = Decimal(1000);
    return request;
  }

  BettingExecutionPrepareResult prepare_real() {
    BettingExecutionPrepareResult prepared =
        service->prepare_platform_execution(five_star_scheme(), real_request());
    // `EXPECT` and not `ASSERT`, which cannot be used in a function that returns a value; a caller
    // still gets the result after a failure.
    EXPECT_TRUE(prepared.safe_to_submit_real) << prepared.blocked_reason.toStdString();
    return prepared;
  }

  // A real order prepared for `number`, the platform's current issue from now on.
  BettingExecutionPrepareResult prepare_real_for_issue(const std::string& number) {
    // The fake and the snapshot must name the same issue, since the submit reads the issue again
    // and refuses when it has changed.
    issue_answer(number, 40);
    PlatformExecutionPrepareRequest prepare = real_request();
    prepare.issue_snapshot = issue_snapshot(40, QString::fromStdString(number));
    BettingExecutionPrepareResult prepared =
        service->prepare_platform_execution(five_star_scheme(), prepare);
    EXPECT_TRUE(prepared.safe_to_submit_real) << prepared.blocked_reason.toStdString();
    return prepared;
  }

  // Counts from the last time the request log was emptied, not from the start of the test.
  std::size_t writes() const { return fake.请求次数("/api/bet/add"); }
  BettingExecutionLedgerRecord stored(const QString& id) {
    // A new ledger over the same directory reads the files, so the answer does not come from the
    // memory of the service's ledger.
    BettingExecutionLedger reader(ledger_fixture::journal_options(dir.path()));
    const auto record = reader.get_record(id);
    EXPECT_TRUE(record.has_value());
    return record.value_or(BettingExecutionLedgerRecord{});
  }

  // Members are destroyed from the bottom up: the service goes before the scheduler and the waits
  // it points to, and the ledger before its directory.
  QTemporaryDir dir;
  std::shared_ptr<BettingExecutionLedger> ledger;
  PlatformRequestScheduler scheduler;
  std::vector<double> waits;
  std::unique_ptr<BettingExecutionService> service;
};
