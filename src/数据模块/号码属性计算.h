#pragma once

#include <QString>
#include <QStringList>

#include <span>

// Two-class ratio texts of a draw's digits, "first:second" (two big and three
// small digits give "2:3"). Unusable input gives "0:0".
QString 计算大小比(std::span<const int> 号码列表);  // big: 5 to 9
QString 计算奇偶比(std::span<const int> 号码列表);  // odd : even
QString 计算质合比(std::span<const int> 号码列表);  // prime 1, 2, 3, 5, 7 : the rest
// Texts read as whole numbers; any unreadable element gives "0:0".
QString 计算大小比(const QStringList& 号码列表);
QString 计算奇偶比(const QStringList& 号码列表);
QString 计算质合比(const QStringList& 号码列表);

// Character classes of the digit text; blanks, commas and the like are ignored.
QString 计算阴阳比(const QString& 号码文本);  // 阴 0 3 4 6 7 : 阳 1 2 5 8 9
QString 计算曲直比(const QString& 号码文本);  // 曲 0 3 6 8 9 : 直 1 2 4 5 7

namespace 号码属性 {
inline bool 是大号(int value) { return value > 4; }
inline bool 是奇数(int value) { return value % 2 != 0; }
inline bool 是质数(int value) {
  return value == 1 || value == 2 || value == 3 || value == 5 || value == 7;
}
inline QString 比值文本(int first, int total) {
  return QString::number(first) + QLatin1Char(':') + QString::number(total - first);
}
}  // namespace 号码属性
