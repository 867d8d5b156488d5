#pragma once

#include <QString>

#include <optional>

// Why a betting walk ended: a recording calculator's table, the all-miss path
// of the scheme methods, a strategy's dispatch. One vocabulary for all, so a
// caller decides on the value and only screens and files see the word.
enum class BettingStop {
  None,
  Success,
  MaxPeriods,
  MaxStages,
  MaxCapital,
  Unreachable,
  Invalid,
  SimulationLimit,
  SequenceLimit,
};

// "", "success", "max_periods", "max_stages", "max_capital", "unreachable",
// "invalid", "simulation_limit", "sequence_limit".
QString betting_stop_text(BettingStop stop);
// The value of a word above (trimmed); nothing for any other text.
std::optional<BettingStop> betting_stop_from_text(const QString& text);
