#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// The application's version, release channel, id and platform, and the rule
// that keeps versions as three single digits.

inline constexpr const char 内置软件版本[] = "0.5.3";

namespace 应用版本_detail {
// Compile-time form of the version rule, so a bad built-in version cannot build.
constexpr bool is_three_single_digits(const char* text) {
  for (int part = 0; part < 3; ++part) {
    if (*text < '0' || *text > '9') {
      return false;
    }
    ++text;
    if (part < 2) {
      if (*text != '.') {
        return false;
      }
      ++text;
    }
  }
  return *text == '\0';
}
}  // namespace 应用版本_detail
static_assert(应用版本_detail::is_three_single_digits(内置软件版本), "内置软件版本格式错误");

extern const QString 当前软件版本;
extern const QString 当前发布通道;
extern const QString 当前应用编号;
extern const QString 当前运行平台;

struct 应用版本信息 {
  QString app_id;
  QString version;
  QString channel;
  QString platform;

  nlohmann::ordered_json 转字典() const;
  bool operator==(const 应用版本信息&) const = default;
};

// The trimmed version; throws 无效值错误 unless it is three single digits.
QString 校验软件版本格式(const QString& 版本号);
// The next version with carries (0.4.9 -> 0.5.0); throws 无效值错误.
QString 计算下一软件版本(const QString& 版本号);
应用版本信息 读取当前软件版本信息();

// The platform name sent to the update check.
QString 计算运行平台名称();
