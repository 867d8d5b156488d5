#pragma once

#include "common/decimal.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The two-way Fibonacci table of the betting calculator: from the results
// entered so far (every later period assumed to miss) the whole period table
// with peaks, final profit and the first stop the path meets. Its moves are
// the calculator's own ("forward", "backward", "stay", "reset"; 0 steps do
// not move; a forward move past the limit stops the table), unlike the
// engine's state rules in scientific_betting_core.
namespace fibonacci_betting {

enum class FibonacciMove { stay, reset, forward, backward };
// "stay", "reset", "forward", "backward"; any other text is "stay".
FibonacciMove move_from_text(const QString& text);
inline const QStringList VALID_ACTIONS{QStringLiteral("stay"), QStringLiteral("reset"),
                                       QStringLiteral("forward"), QStringLiteral("backward")};

// Positions above this leave 64 bits; the limit is held to it.
inline constexpr int MAX_SEQUENCE_LENGTH = 92;

// The first max(1, length) values 1, 1, 2, 3, 5, …
std::vector<std::int64_t> build_fibonacci_sequence(int length);

inline const QString HIT_NOTE = QStringLiteral("命中后按规则移动");
inline const QString MISS_NOTE = QStringLiteral("挂后按规则移动");

struct FibonacciBettingRow {
  int period = 0;
  QString result;  // "中" or "挂"
  int sequence_index = 1;
  std::int64_t multiplier = 1;
  Decimal current_stake;      // 0.001
  Decimal capital_needed;     // 0.001, tied up before this period
  Decimal payout;             // 0.001 on a hit, 0.000 on a miss
  Decimal period_profit;      // 0.001
  Decimal cumulative_profit;  // 0.001
  int next_sequence_index = 1;
  QString note;
};

enum class FibonacciStop { none, invalid, max_capital, max_sequence };
// "", "invalid", "max_capital", "max_sequence".
QString stop_code_text(FibonacciStop stop);

struct FibonacciBettingPlan {
  std::vector<FibonacciBettingRow> rows;
  Decimal peak_capital;
  std::int64_t highest_multiplier = 0;
  Decimal final_profit;
  FibonacciStop stop_code = FibonacciStop::none;
  int stop_period = 0;
  Decimal stop_capital;
  int stop_sequence_index = 0;
  QString error_message;
  int actual_result_count = 0;  // listed rows that carry an entered result

  // The next period waiting for a result, if one is listed.
  const FibonacciBettingRow* next_row() const;
};

struct FibonacciPlanRequest {
  Decimal base_cost;     // one multiple of a period
  Decimal single_bonus;  // one multiple's payout on a hit
  int periods = 1;
  int start_index = 1;
  int max_sequence_index = 20;
  QStringList results;  // entered results in order; only "中" is a hit
  QString hit_action = QStringLiteral("backward");
  int hit_steps = 2;
  QString miss_action = QStringLiteral("forward");
  int miss_steps = 1;
  std::optional<Decimal> max_capital;
};

// Never throws for bad values: they come back as an "invalid" plan.
FibonacciBettingPlan build_fibonacci_betting_plan(const FibonacciPlanRequest& request);

// Every character on its own: 胜/赢/中 → "中", 亏/输/挂 → "挂", the rest skipped.
QStringList parse_fibonacci_results(const QString& text);

}  // namespace fibonacci_betting
