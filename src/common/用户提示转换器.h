#pragma once

#include <QString>

#include <exception>
#include <optional>

// Turns failures into sentences a user can read. A raw technical text never
// reaches the screen; a Chinese business message (an invalid-value error
// raised by validation code) is shown unchanged. Callers log the technical
// detail themselves. Pure functions, safe on any thread.

inline const QString 默认用户提示 = QStringLiteral("操作没有完成，请稍后重试。");

// Whether a text (trimmed) may be shown as it is: not empty, holds at least
// one CJK ideograph (U+4E00..U+9FFF), and none of the technical keywords.
bool 是否适合直接展示(const QString& 提示);

// The hint for an error: its category decides (see 错误类型.h); filesystem
// and system errors are sorted by their error code.
QString 转为用户提示(const std::exception& 异常, const QString& 默认提示 = 默认用户提示);
// The same for whatever a catch(...) caught; no error gives the default hint.
QString 转为用户提示(const std::exception_ptr& 异常, const QString& 默认提示 = 默认用户提示);
// A text given instead of an error: shown trimmed when it passes the display test.
QString 转为用户提示(const QString& 异常, const QString& 默认提示 = 默认用户提示);
QString 转为用户提示(const char* 异常, const QString& 默认提示 = 默认用户提示);
// No value: the default hint.
QString 转为用户提示(std::nullopt_t, const QString& 默认提示 = 默认用户提示);

// 操作名称 + "失败：" + hint, e.g. "导出数据失败：操作没有完成，请稍后重试。".
QString 生成操作失败提示(const QString& 操作名称);
QString 生成操作失败提示(const QString& 操作名称, const std::exception& 异常);
QString 生成操作失败提示(const QString& 操作名称, const std::exception_ptr& 异常);
QString 生成操作失败提示(const QString& 操作名称, const QString& 异常);

inline bool is_fit_for_display(const QString& text) { return 是否适合直接展示(text); }
template <typename E>
QString to_user_hint(const E& error, const QString& fallback = 默认用户提示) {
  return 转为用户提示(error, fallback);
}
template <typename E>
QString build_operation_failure_hint(const QString& operation, const E& error) {
  return 生成操作失败提示(operation, error);
}
inline QString build_operation_failure_hint(const QString& operation) {
  return 生成操作失败提示(operation);
}
