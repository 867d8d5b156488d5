#pragma once

#include "数据模块/计划玩法模板.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The position choices of a plan tab: which digits of the draw a plan
// covers, by name. Widget-free, so the rules are testable on their own.
namespace 计划位置组合 {

// "万位".."个位", the last `号码位数` of them (all five outside 1..5).
QStringList 位置名称(int 号码位数);
// One position by its name; the three and four in a row of five digits as
// "前三", "中三", "后三", "前四", "后四"; all positions as "{star}全位";
// else the first character of each position.
QString 格式化名称(const std::vector<int>& 组合, const QStringList& 位置名称);
// A positional-dan template: all positions, then each one alone; any other:
// every combination of `星级` positions (clamped to the digits) in order.
std::vector<std::pair<QString, std::vector<int>>> 生成列表(int 星级,
                                                           const std::optional<计划玩法模板>& 模板,
                                                           int 号码位数);

}  // namespace 计划位置组合
