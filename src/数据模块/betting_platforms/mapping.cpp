/*
 * Turns bet numbers and play names into what an order needs: normalized number text, bet counts,
 * the bet format and the rule key of a direct single play. The counts here are taken from
 * normalized text, so a change to a normalizer changes the count that relies on it. Formats are
 * told from the shape of the numbers as well as from the play name, and rule keys from the
 * positions, with the names as a fallback. Nothing is kept between calls except constant tables,
 * and input that cannot be counted or recognized gives 0, None or nullopt.
 */
#include "数据模块/betting_platforms/mapping.h"

#include "数据模块/号码位置.h"
#include "数据模块/投注号码文本.h"
#include "数据模块/计划候选类型.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace mapping {

using bet_number_text::digit_group;
using bet_number_text::Separators;
using bet_number_text::tokens;

// Positions are indexes from 0 for 万 to 4 for 个.
struct NamedPositions {
  const char* name;
  PositionList positions;
};

// Searched from the top by substring, so a longer name must stand before the shorter ones inside
// it: 万千百十个 also contains 千百十个, 百十个 and 十个, and with 十个 first it would give {3, 4} instead of all
// five.
const std::vector<NamedPositions>& position_table() {
  static const std::vector<NamedPositions> table = {
      {"万千百十个", {0, 1, 2, 3, 4}},
      {"五星全位", {0, 1, 2, 3, 4}},
      {"千百十个", {1, 2, 3, 4}},
      {"万千百十", {0, 1, 2, 3}},
      {"百十个", {2, 3, 4}},
      {"千百十", {1, 2, 3}},
      {"万千百", {0, 1, 2}},
      {"十个", {3, 4}},
      {"万千", {0, 1}},
      {"后四", {1, 2, 3, 4}},
      {"前四", {0, 1, 2, 3}},
      {"后三", {2, 3, 4}},
      {"中三", {1, 2, 3}},
      {"前三", {0, 1, 2}},
      {"后二", {3, 4}},
      {"前二", {0, 1}},
  };
  return table;
}

PositionList inferred_positions(const QString& text) {
  for (const NamedPositions& row : position_table()) {
    if (text.contains(QString::fromUtf8(row.name))) {
      return row.positions;
    }
  }
  return {};
}

qint64 binomial(qint64 n, qint64 k) {
  if (k < 0 || k > n) {
    return 0;
  }
  qint64 result = 1;
  for (qint64 i = 1; i <= k; ++i) {
    // Multiplying before dividing keeps every step whole, since the result after step i is itself
    // a binomial. For n = 5, k = 2: 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10.
    result = result * (n - k + i) / i;
  }
  return result;
}

// 0 (not given) reads as five stars; the callers then keep at least one.
int star_level_of(int star_level) { return star_level == 0 ? 5 : star_level; }

}  // namespace mapping

// parse_bet_format finds a format by comparing with these words, so a new format needs a case here
// and a place in the list there.
QString bet_format_word(BetFormat format) {
  switch (format) {
    case BetFormat::None:
      return QString();
    case BetFormat::PositionFixed:
      return QStringLiteral("position_fixed");
    case BetFormat::PositionSingle:
      return QStringLiteral("position_single");
    case BetFormat::NotPositionFixed1:
      return QStringLiteral("not_position_fixed_1");
    case BetFormat::NotPositionFixed2:
      return QStringLiteral("not_position_fixed_2");
    case BetFormat::Compound:
      return QStringLiteral("compound");
    case BetFormat::Single:
      return QStringLiteral("single");
  }
  return QString();
}

BetFormat parse_bet_format(const QString& word) {
  const QString wanted = word.trimmed().toLower();
  for (BetFormat format :
       {BetFormat::PositionFixed, BetFormat::PositionSingle, BetFormat::NotPositionFixed1,
        BetFormat::NotPositionFixed2, BetFormat::Compound, BetFormat::Single}) {
    if (bet_format_word(format) == wanted) {
      return format;
    }
  }
  return BetFormat::None;
}

QString normalize_bet_number_text(const QString& value) {
  // The tokens one blank apart, character by character into a buffer of the
  // text's size (never longer): an order's 100,000 numbers would pay an
  // append, or a copy call, each.
  QString joined(value.size(), Qt::Uninitialized);
  QChar* out = joined.data();
  qsizetype size = 0;
  bool apart = false;  // a separator since the last character kept
  for (const QChar c : value) {
    if (bet_number_text::is_separator(c.unicode(), mapping::Separators::Numbers)) {
      // Separators ahead of the first kept character do not count, and the blank is written
      // together with the next character, so neither end gets one: "  12   34 " becomes "12 34".
      apart = size > 0;
      continue;
    }
    if (apart) out[size++] = QLatin1Char(' ');
    apart = false;
    out[size++] = c;
  }
  // The rest of the buffer was never initialized and must be cut off.
  joined.truncate(size);
  return joined;
}

QString normalize_position_single_bet_number_text(const QString& value,
                                                  const PositionList& positions) {
  QString names;
  for (int position : normalize_position_indexes(positions)) {
    names += 位置简称(position);
  }
  const QString numbers = normalize_bet_number_text(value);
  // Both halves are required; with either one empty the result is an empty text rather than a lone
  // '|'.
  if (names.isEmpty() || numbers.isEmpty()) {
    return QString();
  }
  return names + QLatin1Char('|') + numbers;
}

QString normalize_compound_bet_number_text(const QString& value, int star_level) {
  const int stars = std::max(1, mapping::star_level_of(star_level));
  const QStringList parts = mapping::tokens(value, mapping::Separators::Numbers);
  // A compound text needs one digit group per star. Otherwise only the separators are tidied, and
  // calculate_compound_bet_count turns the wrong number of groups into 0.
  if (parts.size() != stars) {
    return normalize_bet_number_text(value);
  }
  QStringList groups;
  for (const QString& part : parts) {
    groups << mapping::digit_group(part);
  }
  return groups.join(QLatin1Char(' '));
}

qint64 calculate_compound_bet_count(const QString& value, int star_level) {
  const int stars = std::max(1, mapping::star_level_of(star_level));
  const QStringList groups = normalize_compound_bet_number_text(value, star_level)
                                 .split(QLatin1Char(' '), Qt::KeepEmptyParts);
  if (groups.size() != stars) {
    return 0;
  }
  qint64 count = 1;
  for (const QString& group : groups) {
    // An empty group leaves nothing to bet on. With one star an empty value arrives here too,
    // because splitting an empty text with empty parts kept gives one empty group.
    if (group.isEmpty()) {
      return 0;
    }
    // The choices of the stars multiply: groups of 2, 3, 1, 1 and 1 digits make 6 bets.
    count *= group.size();
  }
  return count;
}

QString normalize_not_position_fixed_bet_number_text(const QString& value) {
  return mapping::digit_group(value);
}

qint64 calculate_not_position_fixed_bet_count(const QString& value, BetFormat format) {
  const qint64 digits = normalize_not_position_fixed_bet_number_text(value).size();
  if (digits == 0) {
    return 0;
  }
  // Any format other than NotPositionFixed2 counts as one code. Five digits after normalizing give
  // 5 bets for one code and C(5, 2) = 10 for two; a single digit gives 0 for two.
  const qint64 codes = format == BetFormat::NotPositionFixed2 ? 2 : 1;
  return digits < codes ? 0 : mapping::binomial(digits, codes);
}

BetFormat detect_bet_format(const QString& play_text, const QString& numbers, int star_level) {
  const QString& text = play_text;
  const bool fixed_name = 玩法名称的胆码种类(text) == 计划候选类型::定位胆;
  // A '|' or '-' alone proves nothing; the text must also count as at least one fixed-position
  // bet. Testing for the characters first spares other numbers that calculation.
  const bool fixed_numbers =
      (numbers.contains(QLatin1Char('|')) || numbers.contains(QLatin1Char('-'))) &&
      calculate_position_fixed_bet_count(numbers) > 0;
  if (fixed_name || fixed_numbers) {
    return BetFormat::PositionFixed;
  }
  bool any_part = false;
  bool all_single = true;  // every part a number of `star_level` digits
  qint64 digit_total = 0;
  // The parts measured in the one pass that finds them: an order's 100,000
  // numbers are read once, not once to cut and once to test.
  const char16_t* text_of = reinterpret_cast<const char16_t*>(numbers.constData());
  const qsizetype size = numbers.size();
  qsizetype part = 0;
  bool digits = true;
  // Runs one step past the end and reads a blank there, so the last part is closed by the same
  // code as the others.
  for (qsizetype i = 0; i <= size; ++i) {
    const char16_t c = i < size ? text_of[i] : u' ';
    if (!bet_number_text::is_separator(c, mapping::Separators::Numbers)) {
      ++part;
      digits = digits && c >= u'0' && c <= u'9';
      continue;
    }
    if (part == 0) continue;
    any_part = true;
    all_single = all_single && digits && part == star_level;
    if (digits) digit_total += part;
    part = 0;
    digits = true;
  }
  // Tested before the words of the play name, so the shape of the numbers outweighs them: "12345
  // 67890" at level 5 is Single even where the name says 复式, unless the fixed test above applied.
  if (any_part && all_single) {
    return BetFormat::Single;
  }
  if (text.contains(QStringLiteral("五星一码不定位")) ||
      text.contains(QStringLiteral("五星二码不定位"))) {
    const bool two = text.contains(QStringLiteral("二码")) ||
                     text.contains(QStringLiteral("2码")) || digit_total == 2;
    return two ? BetFormat::NotPositionFixed2 : BetFormat::NotPositionFixed1;
  }
  if (text.contains(QStringLiteral("单式"))) {
    return BetFormat::Single;
  }
  if (text.contains(QStringLiteral("复式"))) {
    return BetFormat::Compound;
  }
  return BetFormat::None;
}

std::optional<QString> resolve_direct_single_rule_key(int star_level, const QString& play_name,
                                                      const PositionList& positions,
                                                      const QString& position_name) {
  // Levels above five count as five; levels below two have no rule key.
  const int stars = std::clamp(star_level, 1, 5);
  if (stars == 5) {
    return QStringLiteral("single");
  }
  if (stars < 2) {
    return std::nullopt;
  }
  // Decided on the list as passed in. Once a caller supplies positions the names are not
  // consulted, even where they disagree.
  const bool supplied = !positions.empty();
  PositionList chosen = normalize_position_indexes(positions);
  const QString text = play_name + QLatin1Char(' ') + position_name;
  const PositionList inferred = mapping::inferred_positions(text);
  const bool none_inferred = inferred.empty();
  if (!supplied && !inferred.empty()) {
    chosen = inferred;
  }
  // Two and three stars fall back to the leading positions; four stars get no default here and are
  // settled at the end.
  if (chosen.empty() && (stars == 2 || stars == 3)) {
    chosen = stars == 2 ? PositionList{0, 1} : PositionList{0, 1, 2};
  }
  // The word test helps when the table matched a different name first: for two stars, "前三 后二"
  // infers {0, 1, 2}, yet 后二 still leads to single_houer.
  const auto is = [&](const PositionList& wanted, const char* word) {
    return chosen == wanted || (!supplied && text.contains(QString::fromUtf8(word)));
  };
  if (stars == 2) {
    if (is({0, 1}, "前二")) return QStringLiteral("single_qianer");
    if (is({3, 4}, "后二")) return QStringLiteral("single_houer");
    // Any other pair, such as {0, 2}, shares one key, so the named pairs have to be tested before
    // it.
    if (chosen.size() == 2) return QStringLiteral("single_ren2");
    return std::nullopt;
  }
  if (stars == 3) {
    if (is({0, 1, 2}, "前三")) return QStringLiteral("single_qiansan");
    if (is({1, 2, 3}, "中三")) return QStringLiteral("single_zhongsan");
    if (is({2, 3, 4}, "后三")) return QStringLiteral("single_housan");
    if (chosen.size() == 3) return QStringLiteral("single_ren3");
    return std::nullopt;
  }
  if (chosen == PositionList{1, 2, 3, 4} ||
      (!supplied &&
       (text.contains(QStringLiteral("后四")) || text.contains(QStringLiteral("千百十个"))))) {
    return QStringLiteral("single_housi");
  }
  // {0, 1, 2, 3}, the 前四 of the table, has no key of its own and ends here like {0, 1, 3, 4}.
  if (chosen.size() == 4) {
    return QStringLiteral("single_ren4");
  }
  // A bare 四星, or no name at all, stands for the last four positions; other wording without
  // positions gets no key. Two empty names leave just the joining blank in `text`, hence the trim.
  if (!supplied && none_inferred &&
      (text.contains(QStringLiteral("四星")) || text.trimmed().isEmpty())) {
    return QStringLiteral("single_housi");
  }
  return std::nullopt;
}
