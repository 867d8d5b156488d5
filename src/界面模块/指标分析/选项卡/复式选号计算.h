#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

// Widget-free rules of the 复式 tab.
namespace 复式选号计算 {

// The quick-select items in box order after "▼", with their digits.
const std::vector<std::pair<QString, std::vector<int>>>& 快速选择项();

// One chosen digit per position, the first position varying slowest.
QStringList 生成直选号码(const std::vector<std::vector<int>>& 各位数字);
// Every sequence of n distinct digits from the pool, lexicographic.
QStringList 生成组选号码(const std::vector<int>& 数字池, int n);

enum class 统计模式 { 遗漏数, 出次数 };
QString 统计模式文本(统计模式 模式);

inline constexpr int 出次数默认统计期数 = 120;

// (position, digit) → value for positions below min(5, 最大星级); draws
// newest first.
using 统计值表 = std::array<std::array<int, 10>, 5>;
统计值表 生成数字统计值映射(const QStringList& 号码列表, int 最大星级, 统计模式 模式);

}  // namespace 复式选号计算

namespace CompoundPicking = 复式选号计算;
