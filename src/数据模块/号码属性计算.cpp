/*
 * Counts how many digits of a draw fall into the first of two classes and writes the split as
 * "first:second". Numbers are tested with a predicate, texts are read into numbers and then take
 * the same path, and a digit string is matched against two character sets.
 */
#include "数据模块/号码属性计算.h"

#include <optional>
#include <vector>

namespace {

template <typename Predicate>
QString ratio_of(std::span<const int> values, Predicate first_class) {
  if (values.empty()) {
    return QStringLiteral("0:0");
  }
  int first = 0;
  for (int value : values) {
    first += first_class(value) ? 1 : 0;
  }
  // The helper takes the total, not the second count: 1 5 7 2 9 has three big digits out of five,
  // giving "3:2".
  return 号码属性::比值文本(first, static_cast<int>(values.size()));
}

std::optional<std::vector<int>> read_numbers(const QStringList& texts) {
  std::vector<int> values;
  values.reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& text : texts) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // One unreadable element rejects the whole list, so no ratio is made from part of a draw.
    if (!ok) {
      return std::nullopt;
    }
    values.push_back(value);
  }
  return values;
}

template <typename Predicate>
QString ratio_of(const QStringList& texts, Predicate first_class) {
  const auto values = read_numbers(texts);
  return values ? ratio_of(std::span<const int>(*values), first_class) : QStringLiteral("0:0");
}

QString character_ratio(const QString& text, QStringView first_class, QStringView second_class) {
  int first = 0;
  int second = 0;
  for (QChar ch : text) {
    if (first_class.contains(ch)) {
      ++first;
    } else if (second_class.contains(ch)) {
      ++second;
    }
  }
  // Only matched characters enter the total: for 阴阳, "0, 3, 5" counts 2 and 1 and gives "2:1".
  return 号码属性::比值文本(first, first + second);
}

}  // namespace

QString 计算大小比(std::span<const int> 号码列表) { return ratio_of(号码列表, 号码属性::是大号); }
QString 计算奇偶比(std::span<const int> 号码列表) { return ratio_of(号码列表, 号码属性::是奇数); }
QString 计算质合比(std::span<const int> 号码列表) { return ratio_of(号码列表, 号码属性::是质数); }
QString 计算大小比(const QStringList& 号码列表) { return ratio_of(号码列表, 号码属性::是大号); }
QString 计算奇偶比(const QStringList& 号码列表) { return ratio_of(号码列表, 号码属性::是奇数); }
QString 计算质合比(const QStringList& 号码列表) { return ratio_of(号码列表, 号码属性::是质数); }

QString 计算阴阳比(const QString& 号码文本) {
  return character_ratio(号码文本, u"03467", u"12589");
}

QString 计算曲直比(const QString& 号码文本) {
  return character_ratio(号码文本, u"03689", u"12457");
}
