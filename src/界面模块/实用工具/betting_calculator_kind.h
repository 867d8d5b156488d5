#pragma once

#include <QString>

#include <array>
#include <optional>

// The calculators of the betting tool, one tab each. The page builds its
// tabs from this list and finds a tab by its value; the title is only shown
// (and read once where another page names a calculator).
enum class BettingCalculatorKind {
  regular,
  fibonacci,
  hit_rate,
  middle_recovery,
  target_hits,
  layered,
  push,
  push_wave,
  advanced,
};

// Tab order.
inline constexpr std::array<BettingCalculatorKind, 9> BETTING_CALCULATOR_KINDS{
    BettingCalculatorKind::regular,     BettingCalculatorKind::fibonacci,
    BettingCalculatorKind::hit_rate,    BettingCalculatorKind::middle_recovery,
    BettingCalculatorKind::target_hits, BettingCalculatorKind::layered,
    BettingCalculatorKind::push,        BettingCalculatorKind::push_wave,
    BettingCalculatorKind::advanced};

// "普通倍投", "斐波那契倍投", "命中率倍投", "中挂倍投", "目标命中倍投",
// "层进倍投", "推波倍投", "层进推波", "高级倍投".
QString betting_calculator_title(BettingCalculatorKind kind);
// The calculator a title names (trimmed; "M中N倍投" is the target-hits tab's
// older name); nothing for any other text.
std::optional<BettingCalculatorKind> betting_calculator_from_title(const QString& title);
// The tab index of a calculator.
int betting_calculator_index(BettingCalculatorKind kind);
