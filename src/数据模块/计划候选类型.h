#pragma once

#include <QString>

#include <optional>

// The kind of label a plan template recommends. Templates, plans and stored
// files keep the word (`计划玩法模板::候选类型`); code decides on the value.
enum class 计划候选类型 {
  单码,
  定位胆,    // "定位胆胆码"
  不定位胆,  // "不定位胆胆码"
  直选,      // "直选组合"
  组选,      // "组选组合"
  和值大小,
  和值单双,
  和值,
  和尾,
  跨度,
  大小形态,
  奇偶形态,
  质合形态,
  阴阳形态,
  曲直形态,
  二星形态,
  三星形态,
  组选形态,
  路数012,  // "012路个数"
};

QString 计划候选类型文本(计划候选类型 type);
// The value of a word above (exact); nothing for any other text.
std::optional<计划候选类型> 解析计划候选类型(const QString& text);
// The dan play a play's name holds inside a longer word ("万位定位胆",
// "三星不定位胆"): 定位胆, 不定位胆 or nothing.
std::optional<计划候选类型> 玩法名称的胆码种类(const QString& play_name);
// 大小, 奇偶, 质合, 阴阳 and 曲直: one two-valued form per position.
bool 是逐位形态(计划候选类型 type);
