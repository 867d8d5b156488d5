#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Widget-free text rules of the trend page's number inputs: the number box,
// the multi-base cards and the 胆拖 custom condition.
namespace 趋势输入号码解析 {

// The digit a character stands for: ASCII and full-width 0-9 only; any
// other character (other scripts' digits included) is a separator.
std::optional<int> 数字值(QChar 字符);

// Length of a complete number: the selected positions, else the star (at
// least 1).
int 号码长度(int 位置数量, int 星级);

// Appends the numbers of one digit run to 号码列表 (see 解析完整号码).
void 追加号码片段(const QString& 片段, int 长度, QStringList& 号码列表);

// Complete numbers of length L, first occurrence kept: maximal digit runs;
// a lone digit dropped when L > 1; a run whose length is a multiple of L
// cut from the left; any other run dropped.
QStringList 解析完整号码(const QString& 文本, int 长度);

// Every digit of the text, each once at its first occurrence.
std::vector<int> 解析胆码数字(const QString& 文本);

// The multi-base dialog's split of its initial text into card texts.
QStringList 切分大底初始文本(const QString& 文本, int 最大图数);

// Distinct permutations of a number's digits, ascending.
QStringList 组选排列(const QString& 号码);

// The 胆拖 custom condition "12=123": set digits and counts from 1 to n, or
// the refusal text.
struct 胆拖自定义条件 {
  std::vector<int> 数字集合;
  std::vector<int> 次数列表;
  QString 错误;  // empty when parsed
};
胆拖自定义条件 解析胆拖自定义条件(const QString& 文本, int 位置数量);

}  // namespace 趋势输入号码解析

namespace TrendInputParsing = 趋势输入号码解析;
