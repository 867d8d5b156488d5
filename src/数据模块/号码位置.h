#pragma once

#include <QString>

// The names the pages give star levels: 1 → "一星" … 5 → "五星"; any other
// level is "N星".
QString 星级显示名称(int 星级);
