/*
 * Prepares a test that takes a real-mode order through preparation against a local HTTP fake.
 * SetUp logs the adapter in, gives the fake its answers and opens a ledger in a temporary folder;
 * a test may then replace any of the three answers. prepare() runs a short-lived service over the
 * shared adapter, ledger and scheduler, and its effects are read back from the fake's request log
 * and from the ledger's folder.
 */
#pragma once

#include "数据模块/betting_platforms/REST平台夹具.h"
#include "数据模块/betting_platforms/execution_ledger_fixture.h"
#include "数据模块/betting_platforms/execution_service.h"
#include "数据模块/betting_platforms/order_status_parsing.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"

#include <QTemporaryDir>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The blueprint platform on the loopback fake, logged in on line l0, a
// ledger in a folder of its own, a scheduler of the test's own and the
// fake's answers for the issue, the write and the order list.
class 真实投注平台夹具 : public REST平台夹具 {
 protected:
  // One default for the issue answer, the order list and the request, so the three agree unless a
  // test passes another issue on purpose.
  static constexpr const char* kIssue = "20261217101";

  void SetUp() override {
    REST平台夹具::SetUp();
    platform_accepts_login();
    ASSERT_TRUE(login(*blueprint).success);
    issue_answer(kIssue, 40);
    write_answer({"880001"});
    orders_answer({});
    ledger = std::make_shared<BettingExecutionLedger>(ledger_fixture::journal_options(dir.path()));
    // Comes last in SetUp: it drops the login's requests, so writes() and paths() count what the
    // test itself causes.
    fake.清空请求记录();
  }

  std::shared_ptr<const PlatformAdapter> adapter() const {
    // The empty deleter leaves ownership with `blueprint`, so the returned pointer must not
    // outlive the fixture.
    return std::shared_ptr<const PlatformAdapter>(blueprint.get(), [](const PlatformAdapter*) {});
  }

  void issue_answer(const std::string& issue, int remain, bool open = true) {
    PlatformJson data = {{"game_id", 203}, {"bet_no", issue}, {"remain_seconds", remain}};
    // The field goes out only for a closed sale; an open answer leaves it out altogether.
    if (!open) data["is_open"] = 0;
    fake.设置应答("/api/game/open_time", {{"code", 0}, {"data", data}});
  }
  void write_answer(const std::vector<std::string>& ids) {
    PlatformJson data = PlatformJson::object();
    // One id goes out as the single value `bet_id`; none or several go out as the array `bet_ids`,
    // so an empty list is an answer with no ids rather than a missing field.
    if (ids.size() == 1) {
      data["bet_id"] = ids.front();
    } else {
      data["bet_ids"] = ids;
    }
    fake.设置应答("/api/bet/add", {{"code", 0}, {"msg", ""}, {"data", data}});
  }
  void orders_answer(const std::vector<std::string>& ids, const std::string& issue = kIssue) {
    PlatformJson list = PlatformJson::array();
    for (const std::string& id : ids) {
      list.push_back(
          {{"id", id}, {"game_id", 203}, {"rule_id", 1078}, {"bet_no", issue}, {"status", 1}});
    }
    fake.设置应答("/api/log/bets", {{"code", 0}, {"data", {{"list", list}}}});
  }

  // A five-star scheme of its own id (the ledger keys real orders by scheme).
  static betting_scheme::BettingScheme scheme(const QString& id,
                                              const char* numbers = "12345 54321 11111",
                                              std::int64_t count = 3) {
    // The count is not derived from the numbers: the defaults pair three numbers with 3, and a
    // test that changes one must pass the other.
    betting_scheme::BettingScheme s = five_star_scheme();
    s.scheme_id = id;
    s.scheme_name = QStringLiteral("方案") + id;
    s.execution_numbers = QString::fromLatin1(numbers);
    s.bet_count = count;
    s.enabled = true;
    s.status = betting_scheme::SchemeStatus::Enabled;
    return s;
  }

  // Puts the issue in both the snapshot and the expected issue, so they match whichever issue is
  // passed.
  PlatformExecutionPrepareRequest real_request(const QString& issue = kIssue) const {
    PlatformExecutionPrepareRequest request;
    request.platform_id = "blueprint";
    request.mode = "real";
    PlatformIssueSnapshot snapshot;
    snapshot.platform_id = "blueprint";
    snapshot.game_id = "203";
    snapshot.issue_no = issue;
    snapshot.remain_seconds = 40;
    snapshot.sale_open = true;
    request.issue_snapshot = snapshot;
    request.expected_issue_no = issue;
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

  BettingExecutionPrepareResult prepare(const betting_scheme::BettingScheme& s,
                                        const QString& issue = kIssue) {
    BettingExecutionServiceDependencies dependencies;
    dependencies.find_adapter = [this](const QString& id) -> const PlatformAdapter* {
      return id == "blueprint" ? blueprint.get() : nullptr;
    };
    dependencies.scheduler = &scheduler;
    BettingExecutionService service(ledger, dependencies);
    // The service ends with this call, but the shared ledger stays. The check below is not fatal:
    // a blocked preparation fails the test and is still returned.
    BettingExecutionPrepareResult prepared =
        service.prepare_platform_execution(s, real_request(issue));
    EXPECT_TRUE(prepared.safe_to_submit_real) << prepared.blocked_reason.toStdString();
    return prepared;
  }

  std::size_t writes() const { return fake.请求次数("/api/bet/add"); }
  BettingExecutionLedgerRecord stored(const QString& id) const {
    // A second ledger over the same folder, so the record cannot come from the memory of `ledger`.
    // An unknown id gives a default record.
    BettingExecutionLedger reader(ledger_fixture::journal_options(dir.path()));
    return reader.get_record(id).value_or(BettingExecutionLedgerRecord{});
  }
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (const auto& request : fake.请求记录()) out.push_back(request.路径);
    return out;
  }

  // Declared before the ledger, so it is destroyed after it.
  QTemporaryDir dir;
  std::shared_ptr<BettingExecutionLedger> ledger;
  PlatformRequestScheduler scheduler;
};
