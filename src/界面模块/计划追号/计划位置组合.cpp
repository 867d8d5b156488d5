/*
 * Gives a plan tab the names of its draw positions and the list of position combinations it can
 * choose from. The list builder first narrows the position names to the digits of the draw, then
 * walks the index sets over that narrowed list and has the formatter name each set. An index
 * therefore counts from the first name of the narrowed list, which is 万位 only when all five are
 * kept.
 */
#include "界面模块/计划追号/计划位置组合.h"

#include "数据模块/号码位置.h"
#include "界面模块/计划追号/计划结果显示.h"

#include <algorithm>
#include <cstddef>

namespace 计划位置组合 {

QStringList 位置名称(int 号码位数) {
  const QStringList& five = 位置名称列表();
  if (号码位数 < 1 || 号码位数 > 5) {
    return five;
  }
  // Names are kept from the right: a draw of three digits skips 5 - 3 = 2 names and starts at 百位.
  return five.mid(5 - 号码位数);
}

QString 格式化名称(const std::vector<int>& 组合, const QStringList& 位置名称) {
  const auto count = static_cast<int>(位置名称.size());
  if (组合.size() == 1 && 组合.front() >= 0 && 组合.front() < count) {
    return 位置名称[组合.front()];
  }
  if (count == 5) {
    static const std::vector<std::pair<std::vector<int>, QString>> named = {
        {{0, 1, 2}, QStringLiteral("前三")},
        {{1, 2, 3}, QStringLiteral("中三")},
        {{2, 3, 4}, QStringLiteral("后三")},
        {{0, 1, 2, 3}, QStringLiteral("前四")},
        {{1, 2, 3, 4}, QStringLiteral("后四")}};
    for (const auto& [indices, name] : named) {
      // The match is exact and in order, so a set such as {2, 1, 0} falls through to the initials
      // below.
      if (indices == 组合) {
        return name;
      }
    }
  }
  if (static_cast<int>(组合.size()) == count) {
    return 计划结果显示::数字到星级文本(count) + QStringLiteral("全位");
  }
  QString name;
  for (int index : 组合) {
    if (index >= 0 && index < count) {
      name += 位置名称[index].left(1);
    }
  }
  return name;
}

std::vector<std::pair<QString, std::vector<int>>> 生成列表(int 星级,
                                                           const std::optional<计划玩法模板>& 模板,
                                                           int 号码位数) {
  const QStringList names = 位置名称(号码位数);
  const auto n = static_cast<int>(names.size());
  std::vector<std::pair<QString, std::vector<int>>> combos;
  if (模板 && 模板->候选种类() == 计划候选类型::定位胆) {
    std::vector<int> all;
    for (int i = 0; i < n; ++i) {
      all.push_back(i);
    }
    combos.emplace_back(QStringLiteral("定位胆"), all);
    for (int i = 0; i < n; ++i) {
      combos.emplace_back(QString(names[i]).remove(u'位'), std::vector<int>{i});
    }
    return combos;
  }
  const int k = std::clamp(星级, 1, n);
  std::vector<int> combo(static_cast<std::size_t>(k));
  for (int i = 0; i < k; ++i) {
    combo[static_cast<std::size_t>(i)] = i;
  }
  while (true) {
    combos.emplace_back(格式化名称(combo, names), combo);
    int i = k - 1;
    // Looks for the rightmost slot that can still grow, as slot i ends at n - k + i. With n = 5
    // and k = 3, {0, 3, 4} has its last two slots at their ends, so the first one steps and the
    // next set is {1, 2, 3}.
    while (i >= 0 && combo[static_cast<std::size_t>(i)] == n - k + i) {
      --i;
    }
    if (i < 0) {
      break;
    }
    ++combo[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < k; ++j) {
      combo[static_cast<std::size_t>(j)] = combo[static_cast<std::size_t>(j - 1)] + 1;
    }
  }
  return combos;
}

}  // namespace 计划位置组合
