/*
 * Brings bet text to one form, five comma-separated digit groups, and counts bets as the digits in
 * those groups. The normaliser tries the readings in a fixed order: labels onto chosen positions,
 * bar or hyphen groups, five comma groups, then loose tokens. Both counting functions go through
 * it, so the count follows the same reading as the text.
 */
#include "数据模块/投注号码文本.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace bet_number_text {

QStringList tokens(const QString& value, Separators separators) {
  QStringList parts;
  for_each_token(value, separators, [&parts](QStringView part) { parts.append(part.toString()); });
  return parts;
}

// Drops everything but ASCII digits and keeps first-seen order: "3a35" gives "35".
QString digit_group(const QString& part) {
  QString out;
  for (QChar c : part) {
    if (c >= u'0' && c <= u'9' && !out.contains(c)) {
      out += c;
    }
  }
  return out;
}

}  // namespace bet_number_text

PositionList normalize_position_indexes(const std::vector<int>& positions) {
  // The set both sorts and removes repeats: {4, 0, 4, 7} gives {0, 4}. Callers may index five
  // groups with the result.
  std::set<int> seen;
  for (int position : positions) {
    if (position >= 0 && position <= 4) {
      seen.insert(position);
    }
  }
  return PositionList(seen.begin(), seen.end());
}

QString normalize_position_fixed_bet_number_text(const QString& value,
                                                 const PositionList& positions) {
  const QString text = value.trimmed();
  if (text.isEmpty()) {
    return QString();
  }
  QString label_digits;
  for (const QString& token : bet_number_text::tokens(text, bet_number_text::Separators::Labels)) {
    if (!token.startsWith(QStringLiteral("胆码"))) {
      continue;
    }
    const QString rest = token.mid(2);
    // A bare label, or one followed by anything but digits, is skipped.
    if (!bet_number_text::all_digits(rest)) {
      continue;
    }
    bool ok = false;
    const qlonglong number = rest.toLongLong(&ok);
    // The text is known to be all digits, so conversion fails only on overflow. 12 and an
    // overflowing number both end up as 9.
    const int digit = ok ? int(std::clamp<qlonglong>(number, 0, 9)) : 9;  // huge: past 9
    const QChar c(u'0' + digit);
    if (!label_digits.contains(c)) {
      label_digits += c;
    }
  }
  const PositionList chosen = normalize_position_indexes(positions);
  // A bar or hyphen marks explicit groups and takes precedence over labels and chosen positions.
  const bool grouped = text.contains(QLatin1Char('|')) || text.contains(QLatin1Char('-'));
  QStringList groups;
  // "胆码3 胆码7" on positions 0 and 2 becomes "37,,37,,". Without chosen positions the labels fall
  // through and are read as ordinary tokens.
  if (!label_digits.isEmpty() && !chosen.empty() && !grouped) {
    groups = QStringList(5, QString());
    for (int position : chosen) {
      groups[position] = label_digits;
    }
    return groups.join(QLatin1Char(','));
  }
  // A text this function wrote reads back onto the same positions: five
  // comma-separated groups stay where they stand ("1,,,,2" is 万 and 个).
  static const QRegularExpression comma(QStringLiteral("[,，]"));
  const QStringList written = text.split(comma, Qt::KeepEmptyParts);
  const bool five_groups =
      !grouped && written.size() == 5 &&
      std::all_of(written.begin(), written.end(), [](const QString& part) {
        return bet_number_text::all_digits(part.trimmed()) || part.trimmed().isEmpty();
      });
  QStringList parts;
  if (grouped) {
    static const QRegularExpression one_separator(QStringLiteral("[|\\-]"));
    parts = text.split(one_separator, Qt::KeepEmptyParts);
  } else if (five_groups) {
    parts = written;
  } else {
    // Reached only when the text has no group structure of its own, so "1,2,3,4,5" stays five
    // groups even with one position chosen. Here "1 2 3" on position 2 becomes ",,123,,".
    parts = bet_number_text::tokens(text, bet_number_text::Separators::Numbers);
    // Plain digits for one chosen position (a one-star direct play) all
    // belong to that position.
    if (chosen.size() == 1 && !parts.isEmpty() &&
        std::all_of(parts.begin(), parts.end(),
                    [](const QString& part) { return bet_number_text::all_digits(part); })) {
      groups = QStringList(5, QString());
      groups[chosen.front()] = bet_number_text::digit_group(parts.join(QString()));
      return groups.join(QLatin1Char(','));
    }
  }
  // Missing groups are filled with empty ones and parts past the fifth are ignored: "12 34" gives
  // "12,34,,,".
  for (int i = 0; i < 5; ++i) {
    groups << (i < parts.size() ? bet_number_text::digit_group(parts[i]) : QString());
  }
  return groups.join(QLatin1Char(','));
}

// Repeats within a group count once, so "11,2" counts 2. Empty text counts 0.
qint64 calculate_position_fixed_bet_count(const QString& value) {
  const QString normalized = normalize_position_fixed_bet_number_text(value);
  qint64 count = 0;
  for (const QString& group : normalized.split(QLatin1Char(','))) {
    count += group.size();
  }
  return count;
}

// The first pass writes five groups, which the second pass inside the other overload leaves as
// they are. "胆码3 胆码7" on two positions counts 4.
qint64 calculate_position_fixed_bet_count(const QString& value, const PositionList& positions) {
  return calculate_position_fixed_bet_count(
      normalize_position_fixed_bet_number_text(value, positions));
}
