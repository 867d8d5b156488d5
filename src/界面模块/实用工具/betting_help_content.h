#pragma once

#include <QString>

// The built-in help texts of the betting calculators, one per help key (the
// group itself and its nine tabs). Plain text: a title line, then sections
// numbered 一、 to 四、.
namespace betting_help_content {

// The built-in text of a key (trimmed), empty when there is none.
QString builtin_betting_help_text(const QString& help_key);

inline const QString DEFAULT_HELP_FALLBACK = QStringLiteral("当前倍投说明正在整理中。");

// The built-in text of the key, or `fallback` when it is missing or blank.
QString get_betting_help_text(const QString& help_key,
                              const QString& fallback = DEFAULT_HELP_FALLBACK);

// The help dialog's title of a key: "倍投计算器功能介绍", else "{key}计算器功能介绍".
QString help_title(const QString& help_key);
// The text the help dialog shows for a key: the built-in text, else the
// key's fallback of the tool vocabulary, else the default.
QString help_text(const QString& help_key);

}  // namespace betting_help_content
