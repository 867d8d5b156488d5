/*
 * Turns the marks, row states and risk states of the recording calculators into text, and works
 * out the money figures and status sentences they have in common. A chosen tier becomes a basis
 * through calculator_basis, and cheapest_execution takes that basis with the calculator's own
 * multiple function to pick what to stake. For the path on which every period misses,
 * worst_path_end gathers the figures first and report_worst_path then puts them into the
 * calculator's sentence. The functions keep no state between calls; results are returned or
 * written into the assessment passed in.
 */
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
    // Pending leaves the switch, so the final return also gives its text to a value outside the
    // enum.
    case RowState::Pending:
      break;
  }
  return QStringLiteral("等开");
}

RowState row_state_of(BetResult result) {
  return result == BetResult::Hit ? RowState::Hit : RowState::Miss;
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
  // The prize is rounded before the bonus is derived from it, so the stored prize and single_bonus
  // agree. With 5 bets and an unknown tier name, the unit stake is 2 and base_cost is 5 × 2 =
  // 10.000.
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
  // The chosen tier's cost and bonus give the reference multiple. It is passed on both exact and
  // rounded up, e.g. 1.2341 and 1.235.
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

StopDetail capital_stop_detail(const Decimal& profit, const Decimal& next_stake,
                               const Decimal& max_capital) {
  StopDetail detail;
  // A profit of -30 is a net loss of 30; a profit of 12 gives 0, never a negative loss.
  detail.net_loss = std::max(Decimal(0), -profit);
  detail.next_stake = next_stake;
  detail.capital_occupation = betting_core::capital_occupation(profit, next_stake);
  detail.max_capital = max_capital;
  return detail;
}

QString capital_stop_status(const StopDetail& detail) {
  // All four amounts go into one arg call, which fills the places in a single pass, so inserted
  // text is not searched for further place markers.
  return QStringLiteral(
             "资金停止：累计净亏损 %1 元 + 下一期实际投入 %2 元 = %3 元，超过最大本金 %4 元。")
      .arg(金额文本(detail.net_loss), 金额文本(detail.next_stake),
           金额文本(detail.capital_occupation), 金额文本(detail.max_capital));
}

QString invalid_status(const StopDetail& detail) {
  return detail.message.isEmpty() ? QStringLiteral("当前参数无法继续计算。") : detail.message;
}

QString highest_multiple_text(std::int64_t multiple, const QString& tier) {
  if (multiple <= 0) return QStringLiteral("-");
  return QStringLiteral("%1（%2）").arg(multiple).arg(tier);
}

// Any positive value stays positive: with 3 places the step is 1E-3, so 0.0001 becomes 0.001.
Decimal ceil_places(const Decimal& value, int places) {
  if (value <= Decimal(0)) return Decimal(0);
  return value.quantize(Decimal::parse("1E-" + std::to_string(places)), DecimalRounding::Ceiling);
}

QString percent_digits(const Decimal& fraction) {
  // Multiplying comes before rounding; rounding the fraction to 0.01 first would lose the
  // percentage's decimals.
  return QString::fromStdString(
      (fraction * Decimal(100)).quantize(Decimal::parse("0.01")).to_string());
}

namespace {

// Works on its own copy, so the calculator's wording can be reused. With 7 periods, {next_period}
// becomes 8. {full} stays in the text as written when full_capital is empty.
QString filled(QString text, const WorstPathEnd& end) {
  text.replace(QStringLiteral("{next_period}"), QString::number(end.periods + 1));
  text.replace(QStringLiteral("{periods}"), QString::number(end.periods));
  text.replace(QStringLiteral("{capital}"), 金额文本(end.capital));
  text.replace(QStringLiteral("{next}"), 金额文本(end.next_stake));
  text.replace(QStringLiteral("{stage}"), QString::number(end.final_stage));
  if (end.full_capital) {
    text.replace(QStringLiteral("{full}"), 金额文本(*end.full_capital));
  }
  return text;
}

}  // namespace

// final_stage is not taken from the path and keeps its default of 1, so a caller whose wording
// uses {stage} has to set it on the result.
WorstPathEnd worst_path_end(const WorstPath& path, const std::optional<WorstPath>& full_length) {
  WorstPathEnd end;
  end.stop = path.stop;
  end.simulation_limit = path.simulation_limit;
  end.periods = path.executed;
  end.capital = path.capital_used;
  end.next_stake = path.next_stake;
  if (full_length) end.full_capital = full_length->capital_used;
  return end;
}

// Replaces only the label and state of the assessment; its capital and multiple texts stay as they
// were.
void report_worst_path(FundingAssessment& assessment, const WorstPathEnd& end,
                       const WorstPathWords& words) {
  const auto say = [&](const WorstPathLine& line) {
    assessment.label = filled(line.text, end);
    assessment.state = line.state;
  };
  // Checked before the stop, because a path that ran to the simulation's end can carry no stop and
  // would otherwise get the general sentence.
  if (end.simulation_limit) {
    say(words.simulation_limit);
    return;
  }
  switch (end.stop) {
    case BettingStop::MaxCapital:
      say(words.max_capital);
      // The addition extends the label just written and leaves its state alone; testing
      // full_capital first keeps a raw {full} out of the text.
      if (end.full_capital && !words.max_capital_full.isEmpty()) {
        assessment.label += filled(words.max_capital_full, end);
      }
      return;
    case BettingStop::MaxStages:
    case BettingStop::SimulationLimit:
    case BettingStop::SequenceLimit:
      // Without a stage sentence these three stops fall through to the general one, as does a
      // success without its own words.
      if (words.max_stages) {
        say(*words.max_stages);
        return;
      }
      break;
    case BettingStop::Unreachable:
      say(words.unreachable);
      return;
    case BettingStop::MaxPeriods:
      say(words.max_periods);
      return;
    case BettingStop::Success:
      if (words.success) {
        say(*words.success);
        return;
      }
      break;
    default:
      break;
  }
  say(words.otherwise);
}

}  // namespace betting_replay_common
