#pragma once

#include <QString>

// The trend parameter dialog's one style sheet, from the theme constants and
// the check-mark image of the resources.
QString 生成趋势参数窗口样式();
