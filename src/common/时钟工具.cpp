/*
 * Supplies the current instant, its Beijing and local forms and a monotonic second count, and
 * turns date-times into fixed-width text and back. The wall-clock readers all start from one
 * function that prefers a replaceable test clock, so replacing it moves them together. The
 * monotonic count has a replacement of its own. Both replacements are shared by all threads and
 * guarded by one mutex.
 */
#include "common/时钟工具.h"

#include <chrono>
#include <limits>
#include <mutex>

namespace 时钟 {
namespace {

std::mutex g_clock_mutex;
std::function<QDateTime()> g_test_clock;
std::function<double()> g_test_monotonic;

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

}  // namespace

QDateTime 现在UTC() {
  {
    std::lock_guard lock(g_clock_mutex);
    if (g_test_clock) {
      // Called with the lock held, so the function must not read these clocks or set one itself:
      // the mutex is not recursive.
      return g_test_clock().toUTC();
    }
  }
  return QDateTime::currentDateTimeUtc();
}

double 单调秒() {
  std::function<double()> fake;
  {
    std::lock_guard lock(g_clock_mutex);
    // Copied out so that the function runs after the lock is released.
    fake = g_test_monotonic;
  }
  if (fake) {
    return fake();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QDateTime 转北京时间(const QDateTime& instant) { return instant.toOffsetFromUtc(北京时区偏移秒); }

QDateTime 北京时间() { return 转北京时间(现在UTC()); }

QDateTime 本地时间() { return 现在UTC().toLocalTime(); }

QString 格式化(const QDateTime& value) { return value.toString(kTimeFormat); }

QString 北京时间文本() { return 格式化(北京时间()); }

QString 本地时间文本() { return 格式化(本地时间()); }

QString 日期时间文本(const QDateTime& value, char16_t separator) {
  const QDate date = value.date();
  const QTime time = value.time();
  // The digit writer below needs non-negative numbers that fit their field, so an invalid date or
  // time and a year outside four digits go to the formatter.
  if (!date.isValid() || date.year() < 1 || date.year() > 9999 || !time.isValid()) {
    return value.toString(QStringLiteral("yyyy-MM-dd") + QChar(separator) +
                          QStringLiteral("HH:mm:ss"));
  }
  char16_t text[19];
  // Fills the field from its last digit backwards, which gives the leading zeros: month 7 at 5
  // writes '7' at 6, then '0' at 5.
  const auto put = [&](int at, int number, int digits) {
    for (int i = digits - 1; i >= 0; --i, number /= 10) {
      text[at + i] = static_cast<char16_t>(u'0' + number % 10);
    }
  };
  put(0, date.year(), 4);
  text[4] = u'-';
  put(5, date.month(), 2);
  text[7] = u'-';
  put(8, date.day(), 2);
  text[10] = separator;
  put(11, time.hour(), 2);
  text[13] = u':';
  put(14, time.minute(), 2);
  text[16] = u':';
  put(17, time.second(), 2);
  return QString::fromUtf16(text, 19);
}

QString 本地时间戳文本(const QDateTime& instant) {
  // The stores stamp every change, several times within one second.
  return 日期时间文本(instant.toLocalTime(), u'T');
}

QString 本地时间戳文本() {
  // The local time of "now" is worked out once a second (and thread).
  const QDateTime utc = 现在UTC();
  if (!utc.isValid()) return {};
  const qint64 second = utc.toSecsSinceEpoch();
  // The starting value matches no real instant, so a thread's first call always formats. Being per
  // thread, the pair needs no lock.
  thread_local qint64 cached_second = std::numeric_limits<qint64>::min();
  thread_local QString cached;
  if (second != cached_second) {
    cached = 本地时间戳文本(utc);
    cached_second = second;
  }
  return cached;
}

static std::optional<QDateTime> parse_with(const QString& text, bool beijing) {
  const QString trimmed = text.trimmed();
  if (trimmed.size() != 19) {
    return std::nullopt;
  }
  QDateTime parsed = QDateTime::fromString(trimmed, kTimeFormat);
  if (!parsed.isValid()) {
    return std::nullopt;
  }
  if (beijing) {
    // The fields were parsed as local time; they are relabelled as UTC+8, not converted, so
    // 20:30:00 stays 20:30:00.
    parsed = QDateTime(parsed.date(), parsed.time(), Qt::OffsetFromUTC, 北京时区偏移秒);
  }
  return parsed;
}

std::optional<QDateTime> 解析北京时间(const QString& text) { return parse_with(text, true); }

std::optional<QDateTime> 解析本地时间(const QString& text) { return parse_with(text, false); }

测试时钟::测试时钟(std::function<QDateTime()> now_utc) {
  std::lock_guard lock(g_clock_mutex);
  g_test_clock = std::move(now_utc);
}

测试时钟::测试时钟(const QDateTime& fixed_instant)
    : 测试时钟(std::function<QDateTime()>([fixed_instant] { return fixed_instant; })) {}

测试时钟::~测试时钟() {
  std::lock_guard lock(g_clock_mutex);
  // Clears the clock instead of restoring an earlier one, so only one should be alive at a time.
  g_test_clock = nullptr;
}

测试单调时钟::测试单调时钟(std::function<double()> seconds) {
  std::lock_guard lock(g_clock_mutex);
  g_test_monotonic = std::move(seconds);
}

测试单调时钟::~测试单调时钟() {
  std::lock_guard lock(g_clock_mutex);
  g_test_monotonic = nullptr;
}

}  // namespace 时钟
