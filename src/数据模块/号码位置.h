#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

// The positions of a five-digit draw and the names every page, service and
// file gives them. Position 0 is the leftmost digit.
inline constexpr int 号码位置数 = 5;

// "万", "千", "百", "十", "个".
const QStringList& 位置简称列表();
// "万位", "千位", "百位", "十位", "个位".
const QStringList& 位置名称列表();
// The short name of position 0..4; the position counted from 1 outside.
QString 位置简称(int 位置);
// The position a short name stands for ('万' → 0); -1 for any other character.
int 位置序号(QChar 简称);
// The short names of the positions in order ("万千百"); a single position is
// its full name ("十位"). Positions outside 0..4 are left out.
QString 位置组合名称(const std::vector<int>& 位置列表);

// The names the pages give star levels: 1 → "一星" … 5 → "五星"; any other
// level is "N星".
QString 星级显示名称(int 星级);
