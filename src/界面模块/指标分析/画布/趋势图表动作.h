#pragma once

#include <QString>

#include <array>
#include <optional>

// The entries of a chart's context menu that do something; the words are the
// menu's own. "计划发布" is shown disabled and is none of them.
enum class 趋势图表动作 { 提取直选号码, 提取组选号码, 反集, 黄金分割, 统计分析 };

// The entries a page may hide, in menu order; 统计分析 follows a separator.
inline constexpr std::array<趋势图表动作, 4> 可隐藏趋势图表动作{
    趋势图表动作::提取直选号码, 趋势图表动作::提取组选号码, 趋势图表动作::反集,
    趋势图表动作::黄金分割};

// The menu word: "提取号码（直选）", "提取号码（组选）", "反集", "黄金分割", "统计分析".
QString 趋势图表动作文字(趋势图表动作 动作);
// The action of a menu word; nullopt for any other text.
std::optional<趋势图表动作> 解析趋势图表动作(const QString& 文字);
