#pragma once

#include <QString>

// How a chart of a digit set counts a draw: any digit of the set, every digit
// (the 胆拖 tab's "全含"; older snapshots wrote "必含"), or at least one dan
// digit and one pairing digit ("分组任一").
enum class 集合匹配模式 { 任一, 分组任一, 全含, 必含 };

// The word the snapshots, cache keys and right-click charts store.
QString 集合匹配模式文字(集合匹配模式 模式);
// The mode of a stored word; an empty or unknown word counts as any digit.
集合匹配模式 解析集合匹配模式(const QString& 文字);
// Every digit of the set must be drawn.
bool 要求全含(集合匹配模式 模式);
