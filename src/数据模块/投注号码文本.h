#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The pieces of a scheme's number text that every count and every platform
// order read alike: the tokens, the digit groups, the positions and the
// position-fixed (定位胆) form with its bet count. The scheme, the hit judge
// and the platform mapping all count 定位胆 注数 here, so a bet is counted the
// same from the plan to the order.

// Positions 0..4 are "万", "千", "百", "十", "个".
using PositionList = std::vector<int>;

namespace bet_number_text {

// Which characters part the numbers: ASCII white space, commas and
// semicolons (full width too) and, for number lists, the bar.
enum class Separators { Labels, Numbers };

constexpr bool is_separator(char16_t c, Separators separators) {
  switch (c) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u',':
    case u'，':
    case u';':
    case u'；':
      return true;
    case u'|':
      return separators == Separators::Numbers;
    default:
      return false;
  }
}

// Calls `visit` with each part between separators, a view into `value`.
// Split by hand: an order carries up to 100,000 numbers, and a regular
// expression's match (or a string) per number costs more than the rest of
// the preview.
template <typename Visit>
void for_each_token(const QString& value, Separators separators, Visit visit) {
  const QChar* text = value.constData();
  const qsizetype size = value.size();
  qsizetype start = -1;
  for (qsizetype i = 0; i <= size; ++i) {
    const bool cut = i == size || is_separator(text[i].unicode(), separators);
    if (!cut && start < 0) {
      start = i;
    } else if (cut && start >= 0) {
      visit(QStringView(text + start, i - start));
      start = -1;
    }
  }
}

QStringList tokens(const QString& value, Separators separators);
// Inline: an order's format is decided by asking it of every number.
inline bool all_digits(QStringView text) {
  if (text.isEmpty()) return false;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}
// The digit characters of a part, each once, in first-seen order.
QString digit_group(const QString& part);

}  // namespace bet_number_text

// Entries in 0..4, each once, ascending.
PositionList normalize_position_indexes(const std::vector<int>& positions);
// Five comma-separated digit groups: "0-0-0-0-0" -> "0,0,0,0,0"; dan-code
// labels ("胆码3 胆码7") go onto each chosen position.
QString normalize_position_fixed_bet_number_text(const QString& value,
                                                 const PositionList& positions = {});
// The digits over the five groups of the normalised text.
qint64 calculate_position_fixed_bet_count(const QString& value);
// The count of `value` put onto `positions` first (labels on every chosen position).
qint64 calculate_position_fixed_bet_count(const QString& value, const PositionList& positions);
