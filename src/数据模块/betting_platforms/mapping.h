#pragma once

#include "数据模块/投注号码文本.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The numbers of a scheme arrive as free text (tokens split by blanks,
// commas, semicolons or bars, position groups with "-" or "|", dan-code
// labels such as "胆码3"). These pure text functions decide the platform bet
// format of a play, the direct-single rule its positions mean, how the
// platforms want the numbers written and how many bets (注数) they make.
// None fails on odd text.

enum class BetFormat {
  None,
  PositionFixed,
  PositionSingle,
  NotPositionFixed1,
  NotPositionFixed2,
  Compound,
  Single,
};
QString bet_format_word(BetFormat format);  // "position_fixed", ...; "" for None
BetFormat parse_bet_format(const QString& word);

// The tokens joined by one space.
QString normalize_bet_number_text(const QString& value);
// Position names, "|", the numbers: "千个|12 34"; empty when either side is.
QString normalize_position_single_bet_number_text(const QString& value,
                                                  const PositionList& positions = {});
// One digit group per position, space-separated.
QString normalize_compound_bet_number_text(const QString& value, int star_level = 5);
qint64 calculate_compound_bet_count(const QString& value, int star_level = 5);
// The distinct digits run together: "1 2" -> "12".
QString normalize_not_position_fixed_bet_number_text(const QString& value);
qint64 calculate_not_position_fixed_bet_count(const QString& value,
                                              BetFormat format = BetFormat::None);

// From the play name and template id joined by a blank, the numbers and the star level.
BetFormat detect_bet_format(const QString& play_text, const QString& numbers, int star_level);
// "single_qianer", ..., "single" for five stars; none when no rule fits.
std::optional<QString> resolve_direct_single_rule_key(int star_level, const QString& play_name,
                                                      const PositionList& positions,
                                                      const QString& position_name);
