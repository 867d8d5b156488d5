#pragma once

#include <QString>

#include <optional>

// What the canvas draws of a K-line group: the K-line chart or its omission
// chart. The words are the mode buttons' and the status line's.
enum class 趋势图形模式 { K线图, 遗漏图 };

// "K线图" or "遗漏图".
QString 趋势图形模式文字(趋势图形模式 模式);
// The mode of its word; nullopt for any other text.
std::optional<趋势图形模式> 解析趋势图形模式(const QString& 文字);
