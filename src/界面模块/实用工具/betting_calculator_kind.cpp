/*
 * Turns a calculator kind into its title or tab index, and a title back into its kind. The way
 * back compares against the titles of the same function, so the texts are kept in one place.
 */
#include "界面模块/实用工具/betting_calculator_kind.h"

#include <algorithm>

QString betting_calculator_title(BettingCalculatorKind kind) {
  switch (kind) {
    case BettingCalculatorKind::regular:
      return QStringLiteral("普通倍投");
    case BettingCalculatorKind::fibonacci:
      return QStringLiteral("斐波那契倍投");
    case BettingCalculatorKind::hit_rate:
      return QStringLiteral("命中率倍投");
    case BettingCalculatorKind::middle_recovery:
      return QStringLiteral("中挂倍投");
    case BettingCalculatorKind::target_hits:
      return QStringLiteral("目标命中倍投");
    case BettingCalculatorKind::layered:
      return QStringLiteral("层进倍投");
    case BettingCalculatorKind::push:
      return QStringLiteral("推波倍投");
    case BettingCalculatorKind::push_wave:
      return QStringLiteral("层进推波");
    case BettingCalculatorKind::advanced:
      // Shares the return after the switch, which also gives a value outside the enum a title.
      break;
  }
  return QStringLiteral("高级倍投");
}

std::optional<BettingCalculatorKind> betting_calculator_from_title(const QString& title) {
  const QString name = title.trimmed();
  if (name == QStringLiteral("M中N倍投")) {
    return BettingCalculatorKind::target_hits;
  }
  for (const BettingCalculatorKind kind : BETTING_CALCULATOR_KINDS) {
    if (name == betting_calculator_title(kind)) {
      return kind;
    }
  }
  return std::nullopt;
}

int betting_calculator_index(BettingCalculatorKind kind) {
  // push_wave gives 7, for example. A kind left out of the list would give the list's size, 9, one
  // past the last tab.
  return static_cast<int>(
      std::find(BETTING_CALCULATOR_KINDS.begin(), BETTING_CALCULATOR_KINDS.end(), kind) -
      BETTING_CALCULATOR_KINDS.begin());
}
