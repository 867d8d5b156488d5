/*
 * Holds the process-wide set of adapters and answers the lookups on it. The public functions reach
 * the set through platform_registry::adapters, whose first call builds it. The pointers handed out
 * refer to objects the static list owns: callers must not delete them, and they stay valid until
 * static objects are destroyed at exit.
 */
#include "数据模块/betting_platforms/platform_registry.h"

#include "数据模块/betting_platforms/blueprint_adapter.h"
#include "数据模块/betting_platforms/huizhong_adapter.h"
#include "数据模块/betting_platforms/platform_line_config.h"
#include "数据模块/betting_platforms/platform_services.h"

#include <memory>

namespace platform_registry {

const std::vector<std::unique_ptr<PlatformAdapter>>& adapters() {
  // A function-local static: built once even when two threads arrive together.
  static const std::vector<std::unique_ptr<PlatformAdapter>> all = [] {
    std::vector<std::unique_ptr<PlatformAdapter>> out;
    out.push_back(std::make_unique<BlueprintPlatformAdapter>());
    out.push_back(std::make_unique<HuizhongPlatformAdapter>());
    // These platforms share the base PlatformAdapter and differ by the profile passed in.
    for (const char* id : {"ruifeng", "yida", "teda"}) {
      out.push_back(std::make_unique<PlatformAdapter>(platform_profile(QLatin1String(id))));
    }
    return out;
  }();
  return all;
}

}  // namespace platform_registry

std::vector<PlatformAdapter*> list_platform_adapters() {
  std::vector<PlatformAdapter*> out;
  for (const auto& adapter : platform_registry::adapters()) {
    out.push_back(adapter.get());
  }
  return out;
}

std::vector<PlatformProfile> get_platform_profiles() {
  std::vector<PlatformProfile> out;
  for (const auto& adapter : platform_registry::adapters()) {
    out.push_back(adapter->profile());
  }
  return out;
}

// Case matters in the comparison. Callers must check for null, as get_platform_login_readiness
// does.
PlatformAdapter* get_platform_adapter(const QString& platform_id) {
  const QString wanted = platform_id.trimmed();
  for (const auto& adapter : platform_registry::adapters()) {
    if (adapter->platform_id() == wanted) {
      return adapter.get();
    }
  }
  return nullptr;
}

// An unknown platform yields a blocked record instead of an error, so callers can show the result
// without a separate check. In that case line_id is not used and the line fields stay empty.
PlatformLoginReadiness get_platform_login_readiness(const QString& platform_id,
                                                    const QString& line_id) {
  if (PlatformAdapter* adapter = get_platform_adapter(platform_id)) {
    return adapter->get_login_readiness(line_id);
  }
  // Flags not set below keep their defaults, so verification_challenge_ready and
  // memory_session_ready are true even here; can_attempt_real_login is the one that decides.
  PlatformLoginReadiness readiness;
  readiness.platform_id = platform_id.trimmed();
  readiness.platform_name =
      platform_id.trimmed().isEmpty() ? QStringLiteral("未选择平台") : platform_id.trimmed();
  readiness.can_attempt_real_login = false;
  readiness.blocked_reasons << QStringLiteral("平台适配器不存在");
  readiness.next_actions << QStringLiteral("刷新平台列表或补齐平台适配器");
  readiness.message = QStringLiteral("当前平台适配器不存在，本次不会发送账号密码。");
  return readiness;
}
