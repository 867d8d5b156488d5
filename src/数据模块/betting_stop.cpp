/*
 * Converts stop reasons to words and back by scanning one shared table, so both directions stay in
 * step.
 */
#include "数据模块/betting_stop.h"

#include <array>
#include <utility>

namespace betting_stop {

// A new enumerator needs a row here and a larger array size; without the row its text becomes
// "invalid".
constexpr std::array<std::pair<BettingStop, const char*>, 9> kWords{{
    {BettingStop::None, ""},
    {BettingStop::Success, "success"},
    {BettingStop::MaxPeriods, "max_periods"},
    {BettingStop::MaxStages, "max_stages"},
    {BettingStop::MaxCapital, "max_capital"},
    {BettingStop::Unreachable, "unreachable"},
    {BettingStop::Invalid, "invalid"},
    {BettingStop::SimulationLimit, "simulation_limit"},
    {BettingStop::SequenceLimit, "sequence_limit"},
}};

}  // namespace betting_stop

QString betting_stop_text(BettingStop stop) {
  for (const auto& [value, word] : betting_stop::kWords) {
    if (value == stop) {
      return QString::fromLatin1(word);
    }
  }
  return QStringLiteral("invalid");
}

std::optional<BettingStop> betting_stop_from_text(const QString& text) {
  // Only outer blanks are forgiven: " max_capital " is recognised, "Max_Capital" is not.
  const QString word = text.trimmed();
  for (const auto& [value, known] : betting_stop::kWords) {
    if (word == QLatin1String(known)) {
      return value;
    }
  }
  return std::nullopt;
}
