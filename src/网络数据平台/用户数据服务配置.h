#pragma once

#include <QString>

#include <optional>

// Where the central draw-data service is found and with which credential the
// client speaks to it. Ordinary users never type either: the release carries
// the address, environment variables override it for development and tests.

// Base address of the official service built into the release (empty: none).
inline constexpr const char* 内置官方中央数据API地址 = "";

struct 用户数据服务配置 {
  QString 服务器地址;
  QString 访问密钥;
  QString 访问令牌;
  QString 接口版本 = QStringLiteral("v1");
  double 请求超时秒 = 35.0;
  QString 配置来源 = QStringLiteral("未配置");

  bool 是否有服务器地址() const { return !服务器地址.trimmed().isEmpty(); }
  bool 是否有访问凭证() const {
    return !访问令牌.trimmed().isEmpty() || !访问密钥.trimmed().isEmpty();
  }
  bool 是否可下载() const { return 是否有服务器地址() && 是否有访问凭证(); }

  bool operator==(const 用户数据服务配置&) const = default;
};

// Why the central service may not be asked at this address, in the user's
// words; none when it may (https, or plain http to this machine only; never
// a user name or password in the address). Every client of the central
// service (status check, downloads, latest detection, fast lane, update
// check) asks this before its first connection.
std::optional<QString> 中央服务地址问题(const QString& 地址);

// Reads the environment on every call, so a changed variable counts at once.
用户数据服务配置 读取用户数据服务配置();
bool 是否具备中央数据下载配置();

using UserDataServiceConfig = 用户数据服务配置;
inline 用户数据服务配置 read_user_data_service_config() { return 读取用户数据服务配置(); }
inline bool has_central_data_download_config() { return 是否具备中央数据下载配置(); }
inline constexpr const char* BUILTIN_OFFICIAL_CENTRAL_DATA_API_URL = 内置官方中央数据API地址;
