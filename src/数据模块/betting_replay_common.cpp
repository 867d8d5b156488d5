#include "数据模块/betting_replay_common.h"

#include <algorithm>
#include <string>

namespace betting_replay_common {

QString bet_result_text(BetResult result) {
  return result == BetResult::Hit ? QStringLiteral("中") : QStringLiteral("挂");
}

std::optional<BetResult> bet_result_from_text(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed == QStringLiteral("中")) return BetResult::Hit;
  if (trimmed == QStringLiteral("挂")) return BetResult::Miss;
  return std::nullopt;
}

QString row_state_text(RowState state) {
  switch (state) {
    case RowState::Hit:
      return QStringLiteral("中");
    case RowState::Miss:
      return QStringLiteral("挂");
    case RowState::Pending:
      break;
  }
  return QStringLiteral("等开");
}

RowState row_state_of(BetResult result) {
  return result == BetResult::Hit ? RowState::Hit : RowState::Miss;
}

QString calculator_stop_text(CalculatorStop stop) {
  switch (stop) {
    case CalculatorStop::None:
      return {};
    case CalculatorStop::Success:
      return QStringLiteral("success");
    case CalculatorStop::MaxPeriods:
      return QStringLiteral("max_periods");
    case CalculatorStop::MaxStages:
      return QStringLiteral("max_stages");
    case CalculatorStop::MaxCapital:
      return QStringLiteral("max_capital");
    case CalculatorStop::Unreachable:
      return QStringLiteral("unreachable");
    case CalculatorStop::Invalid:
      break;
  }
  return QStringLiteral("invalid");
}

QString risk_state_text(RiskState state) {
  switch (state) {
    case RiskState::Neutral:
      return QStringLiteral("neutral");
    case RiskState::Safe:
      return QStringLiteral("safe");
    case RiskState::Warning:
      return QStringLiteral("warning");
    case RiskState::Danger:
      break;
  }
  return QStringLiteral("danger");
}

CalculatorBasis calculator_basis(std::int64_t star_level, std::int64_t bet_count,
                                 const QString& stake_name, const Decimal& prize) {
  CalculatorBasis basis;
  basis.star_level = star_level;
  basis.bet_count = bet_count;
  basis.prize = prize.quantize(betting_core::MILLI());
  basis.unit_stake = betting_core::tier_unit_stake(stake_name).value_or(Decimal(2));
  basis.base_cost = (basis.unit_stake * Decimal(bet_count)).quantize(betting_core::MILLI());
  basis.single_bonus =
      betting_core::payout_from_star_and_unit_stake(basis.prize, star_level, basis.unit_stake)
          .quantize(betting_core::MILLI());
  return basis;
}

std::optional<betting_core::BettingExecution> cheapest_execution(
    const CalculatorBasis& basis, const betting_core::RawMultiplierFor& raw_for) {
  const Decimal reference_raw = raw_for(basis.base_cost, basis.single_bonus);
  const Decimal theoretical = ceil_places(reference_raw);
  if (reference_raw <= Decimal(0) || theoretical <= Decimal(0)) return std::nullopt;
  try {
    return betting_core::select_smart_execution({
        betting_core::STAKE_OPTIONS(),
        betting_core::normalize_odds_prize_for_star(basis.prize, basis.star_level),
        basis.bet_count,
        basis.base_cost,
        reference_raw,
        theoretical,
        raw_for,
    });
  } catch (const DecimalError&) {
    // a multiple beyond what can be written is no execution
    return std::nullopt;
  }
}

namespace {

// The amount at 0.001 in a context wide enough for all its digits, so that
// long multiples still print in full.
Decimal to_milli_exact(const Decimal& amount) {
  const std::int64_t digits = std::max<std::int64_t>(0, amount.adjusted()) + 4;
  DecimalContext wide(std::max<std::int64_t>(28, digits));
  return wide.quantize(amount, betting_core::MILLI());
}

}  // namespace

StopDetail capital_stop_detail(const Decimal& profit, const Decimal& next_stake,
                               const Decimal& max_capital) {
  StopDetail detail;
  detail.net_loss = std::max(Decimal(0), -profit);
  detail.next_stake = next_stake;
  detail.capital_occupation = betting_core::capital_occupation(profit, next_stake);
  detail.max_capital = max_capital;
  return detail;
}

QString capital_stop_status(const StopDetail& detail) {
  return QStringLiteral(
             "资金停止：累计净亏损 %1 元 + 下一期实际投入 %2 元 = %3 元，超过最大本金 %4 元。")
      .arg(grid_amount_text(detail.net_loss), grid_amount_text(detail.next_stake),
           grid_amount_text(detail.capital_occupation), grid_amount_text(detail.max_capital));
}

QString highest_multiple_text(std::int64_t multiple, const QString& tier) {
  if (multiple <= 0) return QStringLiteral("-");
  return QStringLiteral("%1（%2）").arg(multiple).arg(tier);
}

QString grid_amount_text(const Decimal& amount) {
  return QString::fromStdString(to_milli_exact(amount).to_string());
}

QString signed_amount_text(const Decimal& amount) {
  const Decimal rounded = to_milli_exact(amount);
  const QString text = QString::fromStdString(rounded.to_string());
  return rounded > Decimal(0) ? u'+' + text : text;
}

Decimal ceil_places(const Decimal& value, int places) {
  if (value <= Decimal(0)) return Decimal(0);
  return value.quantize(Decimal::parse("1E-" + std::to_string(places)), DecimalRounding::Ceiling);
}

QString percent_digits(const Decimal& fraction) {
  return QString::fromStdString(
      (fraction * Decimal(100)).quantize(Decimal::parse("0.01")).to_string());
}

}  // namespace betting_replay_common
