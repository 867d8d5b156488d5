/*
 * Fixed tables and word lookups describing the supported platforms: their ids and protocols, the
 * operation names and request paths, and the role part of the user agent. Each table is a
 * function-local static, built on the first call and returned by const reference, so callers share
 * one instance. The lookups are plain functions over these tables and enums and keep no other
 * state.
 */
#include "数据模块/betting_platforms/platform_services.h"

QString platform_protocol_word(PlatformProtocol protocol) {
  switch (protocol) {
    case PlatformProtocol::Rest:
      return QStringLiteral("rest");
    case PlatformProtocol::GraphQL:
      return QStringLiteral("graphql");
  }
  // Reached only by a value outside the enum, which then counts as REST.
  return QStringLiteral("rest");
}

const std::vector<PlatformService>& betting_platform_services() {
  static const std::vector<PlatformService> services = {
      {QStringLiteral("blueprint"), QStringLiteral("蓝图平台"), QStringLiteral("蓝图"),
       PlatformProtocol::Rest},
      {QStringLiteral("huizhong"), QStringLiteral("汇众平台"), QStringLiteral("汇众"),
       PlatformProtocol::Rest},
      {QStringLiteral("ruifeng"), QStringLiteral("瑞丰平台"), QStringLiteral("瑞丰"),
       PlatformProtocol::GraphQL},
      {QStringLiteral("yida"), QStringLiteral("益达平台"), QStringLiteral("益达"),
       PlatformProtocol::GraphQL},
      {QStringLiteral("teda"), QStringLiteral("泰达平台"), QStringLiteral("泰达"),
       PlatformProtocol::GraphQL},
  };
  return services;
}

// Only the input is trimmed and lower-cased, so ids in the table must themselves stay lower case
// to be found. " Yida " becomes "yida" and matches; an empty or unknown id gives nullopt. The
// result is a copy of the table entry.
std::optional<PlatformService> find_platform_service(const QString& platform_id) {
  const QString wanted = platform_id.trimmed().toLower();
  for (const PlatformService& service : betting_platform_services()) {
    if (service.platform_id == wanted) {
      return service;
    }
  }
  return std::nullopt;
}

// GraphQL names are case-sensitive, so the mixed capitalisation, as in
// getPersonalLotteryGameRecord, has to stay as it is.
const QStringList& graphql_operation_names() {
  static const QStringList names = {"Ping",
                                    "Login",
                                    "SessionSnapshot",
                                    "AccountSnapshot",
                                    "CurrentLotteryIssue",
                                    "RecentLotteryDraws",
                                    "LotteryRuleCatalog",
                                    "LotteryGamePageList",
                                    "getPersonalLotteryGameRecord",
                                    "LotteryOrderRestriction",
                                    "AddLotteryOrders",
                                    "CancelLotteryOrder"};
  return names;
}

// Shares no path with blocked_endpoints(); a path added here must not appear there as well.
const QStringList& readonly_endpoints() {
  static const QStringList paths = {
      "/log/bet_detail", "/app/tokens_price", "/trend/cold_hot_omissions",
      "/app/base",       "/log/bets",         "/user/info",
      "/game/rules",     "/user/money",       "/game/open_logs",
      "/game/open_time"};
  return paths;
}

// Each of these paths is also in readonly_endpoints(), so a read-only request may fetch them all.
// Keep that true when adding one.
const QStringList& login_readiness_endpoints() {
  static const QStringList paths = {"/app/base",       "/game/rules", "/game/open_time",
                                    "/game/open_logs", "/user/info",  "/user/money"};
  return paths;
}

const QStringList& blocked_endpoints() {
  static const QStringList paths = {"/user/charge",
                                    "/user/withdraw",
                                    "/user/wallet_bind",
                                    "/user/google_secret_bind",
                                    "/user/google_secret_unbind",
                                    "/bet/add",
                                    "/bet/reback"};
  return paths;
}

// The words become part of the user agent, so changing one changes what is sent.
QString platform_request_role_word(PlatformRequestRole role) {
  switch (role) {
    case PlatformRequestRole::Login:
      return QStringLiteral("Login");
    case PlatformRequestRole::SessionCheck:
      return QStringLiteral("SessionCheck");
    case PlatformRequestRole::Readonly:
      return QStringLiteral("Readonly");
    case PlatformRequestRole::Submit:
      return QStringLiteral("Submit");
    case PlatformRequestRole::Cancel:
      return QStringLiteral("Cancel");
    case PlatformRequestRole::LineProbe:
      return QStringLiteral("LineProbe");
    case PlatformRequestRole::GraphQL:
      return QStringLiteral("GraphQL");
  }
  // A value outside the enum is labelled as read-only.
  return QStringLiteral("Readonly");
}

// The role words are plain ASCII, so toLatin1 loses nothing. For Submit the text ends in
// "-Submit/1.0".
QByteArray platform_user_agent(PlatformRequestRole role) {
  return "VelquaAI-RoderOzudivi-" + platform_request_role_word(role).toLatin1() + "/1.0";
}
