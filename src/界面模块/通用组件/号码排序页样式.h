#pragma once

#include <QString>

// The style sheet of the number sorting pages (hot/cold, omission): left
// panel, inner panels, compact buttons, check boxes, line edits, the number
// box and the sorting table, keyed on the page's object names.
QString 号码排序页样式(const QString& 左栏名, const QString& 表格名);
