#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the five betting platforms offer the adapters: two REST platforms
// (JSON POST under each line's API address) and three on one GraphQL
// protocol (JSON POST to "/APIV2/GraphQL"), the paths each kind of request
// may reach, and the user agents the platform layer sends.

enum class PlatformProtocol { Rest, GraphQL };
QString platform_protocol_word(PlatformProtocol protocol);

struct PlatformService {
  QString platform_id;
  QString display_name;
  QString short_name;
  PlatformProtocol protocol = PlatformProtocol::Rest;
};

// blueprint, huizhong, ruifeng, yida, teda, in this order.
const std::vector<PlatformService>& betting_platform_services();
std::optional<PlatformService> find_platform_service(const QString& platform_id);

namespace platform_paths {
inline constexpr const char* login = "/public/login";
inline constexpr const char* user_info = "/user/info";
inline constexpr const char* user_money = "/user/money";
inline constexpr const char* tokens_price = "/app/tokens_price";
inline constexpr const char* app_base = "/app/base";
inline constexpr const char* open_time = "/game/open_time";
inline constexpr const char* open_logs = "/game/open_logs";
inline constexpr const char* rules = "/game/rules";
inline constexpr const char* bets = "/log/bets";
inline constexpr const char* bet_add = "/bet/add";
inline constexpr const char* bet_reback = "/bet/reback";
inline constexpr const char* graphql = "/APIV2/GraphQL";
}  // namespace platform_paths

// The GraphQL operations the three GraphQL platforms answer.
const QStringList& graphql_operation_names();

// The ten paths a read-only request may call.
const QStringList& readonly_endpoints();
// The six paths a login readiness record lists, in order.
const QStringList& login_readiness_endpoints();
// The write and money paths a read-only request refuses without sending.
const QStringList& blocked_endpoints();

// VelquaAI-RoderOzudivi-(role)/1.0
enum class PlatformRequestRole {
  Login,
  SessionCheck,
  Readonly,
  Submit,
  Cancel,
  LineProbe,
  GraphQL
};
QString platform_request_role_word(PlatformRequestRole role);
QByteArray platform_user_agent(PlatformRequestRole role);
