#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// Draw times and the draw schedule are Beijing time (UTC+8, no daylight
// saving) whatever zone the machine is in; bookkeeping times are local time.
// Both are written "yyyy-MM-dd HH:mm:ss". Tests replace the clock.
namespace 时钟 {

inline constexpr int 北京时区偏移秒 = 8 * 3600;

// The current instant (UTC), from the test clock when one is set.
QDateTime 现在UTC();

QDateTime 北京时间();  // now, as a UTC+8 date-time
QDateTime 本地时间();  // now, in the machine's zone
QDateTime 转北京时间(const QDateTime& instant);

QString 格式化(const QDateTime& value);  // "yyyy-MM-dd HH:mm:ss" of the value's own zone
QString 北京时间文本();
QString 本地时间文本();
// Now, local, ISO 8601 to the second with "T" and no zone: the stamp the
// stores write on their records ("2026-12-20T08:30:05").
QString 本地时间戳文本();
// The same stamp of another instant, in local time; milliseconds are dropped.
QString 本地时间戳文本(const QDateTime& instant);
// "yyyy-MM-dd?HH:mm:ss" of the value's own date and time, ? the separator,
// without the formatter's locale machinery (stores and collectors write it
// per record); years outside 1–9999 go through the formatter.
QString 日期时间文本(const QDateTime& value, char16_t separator);

// A "yyyy-MM-dd HH:mm:ss" text read as Beijing time; no value when malformed.
std::optional<QDateTime> 解析北京时间(const QString& text);
// The same text read as local time.
std::optional<QDateTime> 解析本地时间(const QString& text);

// Seconds on a monotonic clock (only differences mean anything), from the
// test clock when one is set; changes of the wall clock never move it.
double 单调秒();

// Replaces the clock while alive (tests only); the function returns a UTC instant.
class 测试时钟 {
 public:
  explicit 测试时钟(std::function<QDateTime()> now_utc);
  explicit 测试时钟(const QDateTime& fixed_instant);
  ~测试时钟();
  测试时钟(const 测试时钟&) = delete;
  测试时钟& operator=(const 测试时钟&) = delete;
};

// Replaces the monotonic clock while alive (tests only).
class 测试单调时钟 {
 public:
  explicit 测试单调时钟(std::function<double()> seconds);
  ~测试单调时钟();
  测试单调时钟(const 测试单调时钟&) = delete;
  测试单调时钟& operator=(const 测试单调时钟&) = delete;
};

}  // namespace 时钟
