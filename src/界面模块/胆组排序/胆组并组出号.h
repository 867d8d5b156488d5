#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Every number of `star` digits (zero-padded, ascending) for which the count
// of groups it hits lies in matched_group_counts. A group is hit when the
// number's digits in it (every position with count_repeated_digits, every
// different digit once without) count one of hit_counts. Pure: any thread.
QStringList calculate_combined_group_numbers(int star,
                                             const std::vector<std::vector<int>>& group_digits,
                                             const std::vector<int>& hit_counts,
                                             const std::vector<int>& matched_group_counts,
                                             bool count_repeated_digits);

// The index texts of the merge boxes.
namespace 胆组序号 {

// The largest index a column can carry (the service shows at most 300
// groups): typed ranges are expanded no further.
inline constexpr int 序号上限 = 300;

// Parts split at "，" "," ";" "；" "|", white space and the display
// separator; "a-b" an inclusive range; each number once, in order of first
// appearance, none above 上限.
std::vector<int> 解析序号输入(const QString& 文本, int 上限 = 序号上限);
// The user's separator of single-number lists, or a space when it would not
// read back (blank, or a line break or tab).
QString 读取序号显示分隔符();
// Sorted, each once, joined by the display separator.
QString 格式化序号列表文本(std::vector<int> 序号列表);

}  // namespace 胆组序号
