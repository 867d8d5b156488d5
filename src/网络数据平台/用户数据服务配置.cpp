/*
 * Builds the service configuration from environment variables, falling back to the built-in
 * address, and turns the verdict on an address into a message for the user.
 */
#include "网络数据平台/用户数据服务配置.h"

#include "platform/platform_folders.h"
#include "网络数据平台/请求地址.h"

namespace {

// The second name is asked when the first yields no value, so the first wins if both are set.
QString first_present(const char* first, const char* second) {
  if (auto value = platform::environment_value(first)) {
    return QString::fromStdString(*value);
  }
  if (auto value = platform::environment_value(second)) {
    return QString::fromStdString(*value);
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
  // The key was read before this choice, so a key from the environment also goes with the built-in
  // address.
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

std::optional<QString> 中央服务地址问题(const QString& 地址) {
  switch (判定请求地址(地址)) {
    case 地址判定::可用:
      return std::nullopt;
    case 地址判定::无效:
    case 地址判定::协议不支持:
      return QStringLiteral("中央数据 API 地址必须以 http:// 或 https:// 开头");
    case 地址判定::明文非本机:
      return QStringLiteral("中央数据 API 地址必须使用 https://，只有本机测试地址可以使用 http://");
    case 地址判定::含用户信息:
      // Leaves the switch for the return below, so a verdict without a case here would also be
      // refused.
      break;
  }
  return QStringLiteral("中央数据 API 地址不能包含用户名或密码");
}
