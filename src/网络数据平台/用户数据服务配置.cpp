#include "网络数据平台/用户数据服务配置.h"

#include "platform/platform_folders.h"

namespace {

QString first_present(const char* first, const char* second) {
  if (auto value = platform::environment_value(first)) {
    return *value;
  }
  if (auto value = platform::environment_value(second)) {
    return *value;
  }
  return {};
}

// No setting holds a bearer token yet; the API key is the credential.
QString configured_access_token() { return {}; }

}  // namespace

用户数据服务配置 读取用户数据服务配置() {
  用户数据服务配置 config;
  const QString address = first_present("VELQUA_CENTRAL_API_URL", "Velqua中央数据API地址");
  config.访问密钥 = first_present("VELQUA_CENTRAL_API_KEY", "Velqua中央数据API密钥");
  config.访问令牌 = configured_access_token();
  if (!address.isEmpty()) {
    config.服务器地址 = address;
    config.配置来源 = QStringLiteral("开发环境变量");
  } else {
    config.服务器地址 = QString::fromUtf8(内置官方中央数据API地址);
    config.配置来源 = config.服务器地址.isEmpty() ? QStringLiteral("未内置官方服务")
                                                  : QStringLiteral("内置官方服务");
  }
  return config;
}

bool 是否具备中央数据下载配置() { return 读取用户数据服务配置().是否可下载(); }
