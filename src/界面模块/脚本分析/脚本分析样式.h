#pragma once

#include <QString>

// The script toolbar's style sheet, from the theme. It is set on the
// toolbar alone, so the embedded trend view keeps its own look.
namespace 脚本分析样式 {
QString 工具栏样式();
}  // namespace 脚本分析样式
