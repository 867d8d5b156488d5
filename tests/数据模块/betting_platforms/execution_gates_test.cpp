/*
 * Checks the loss ceiling of a run in two steps. run_loss_exposure adds up what the run's listed
 * executions have lost and what they still have at stake, and max_loss_block_reason weighs that
 * exposure plus a new order against the ceiling. The records are built in memory from plain text,
 * so no ledger file takes part.
 */
#include "数据模块/betting_platforms/execution_gates.h"

#include "数据模块/betting_platforms/ledger_record.h"

#include <gtest/gtest.h>

namespace execution_gates_test {

// Profit stays empty for a record that has no settlement yet.
BettingExecutionLedgerRecord record(const char* id, const char* mode, LedgerStatus status,
                                    const char* amount, const char* profit = "") {
  BettingExecutionLedgerRecord r;
  r.execution_id = QString::fromUtf8(id);
  r.mode = parse_ledger_mode(QString::fromUtf8(mode));
  r.status = status;
  r.amount_text = QString::fromUtf8(amount);
  r.settlement_profit_text = QString::fromUtf8(profit);
  return r;
}

// Only the run's own real records count: a settled loss and a win net out,
// an accepted order is open, a blocked one and another run's are nothing.
TEST(RunLossExposure, CountsTheRunsRealisedLossAndOpenStakes) {
  const std::vector<BettingExecutionLedgerRecord> records = {
      record("a", "real", LedgerStatus::Settled, "2", "-2"),
      record("b", "real", LedgerStatus::Settled, "2", "-2"),
      record("c", "real", LedgerStatus::Settled, "2", "1.5"),
      record("d", "real", LedgerStatus::AcceptedWaitDraw, "4"),
      record("e", "real", LedgerStatus::Blocked, "8"),
      record("f", "simulation", LedgerStatus::Settled, "2", "-2"),
      record("other", "real", LedgerStatus::Settled, "2", "-50"),
  };
  // "other" is left off the id list, so its loss of 50 must not show. The settled real records
  // give 2 + 2 - 1.5 = 2.5.
  const RunLossExposure exposure = run_loss_exposure(records, {"a", "b", "c", "d", "e", "f"});
  EXPECT_EQ(exposure.realised_loss, Decimal::parse("2.5"));
  // Just "d" is open: counting the blocked "e" as well would give 12.
  EXPECT_EQ(exposure.open_stakes, Decimal(4));
  // A run ahead has lost nothing.
  EXPECT_EQ(run_loss_exposure(records, {"c"}), RunLossExposure{});
}

TEST(RunLossExposure, TheCeilingBoundsTheRunNotTheOrder) {
  const struct {
    const char* name;
    RunLossExposure run;
    const char* amount;
    bool refused;
  } cases[] = {
      {"first order within", {}, "5", false},
      {"first order over", {}, "5.01", true},
      {"losses and the order fit", {Decimal(2), Decimal(0)}, "3", false},
      {"losses and the order pass", {Decimal(4), Decimal(0)}, "2", true},
      {"open stakes count", {Decimal(0), Decimal(4)}, "2", true},
  };
  // An order that lands exactly on the ceiling passes: 2 lost + 3 = 5 is allowed, while 4 + 2 = 6
  // is refused, whether the 4 is lost or still open.
  for (const auto& c : cases) {
    const QString reason = max_loss_block_reason(Decimal(5), Decimal::parse(c.amount), c.run);
    EXPECT_EQ(!reason.isEmpty(), c.refused) << c.name << ": " << reason.toStdString();
    if (c.refused) {
      EXPECT_TRUE(reason.contains(QStringLiteral("5"))) << c.name;
    }
  }
}

}  // namespace execution_gates_test
