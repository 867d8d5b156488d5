#include "数据模块/betting_platforms/platform_line_config.h"

#include "common/json_file.h"
#include "数据模块/betting_platforms/platform_services.h"
#include "数据模块/project_paths.h"
#include "日志模块/日志工具.h"

#include <QDir>

namespace platform_line_config {

QString text_of(const PlatformJson& object, const char* key) {
  if (const auto it = object.find(key); it != object.end() && it->is_string()) {
    return QString::fromStdString(it->get<std::string>()).trimmed();
  }
  return QString();
}

}  // namespace platform_line_config

QString platform_line_config_path() {
  return QDir(project_paths::get_user_data_dir())
      .filePath(QStringLiteral("智能投注方案策略/平台线路.json"));
}

PlatformProfile platform_profile(const QString& platform_id, const QString& config_path) {
  using platform_line_config::text_of;
  PlatformProfile profile;
  profile.platform_id = platform_id.trimmed().toLower();
  if (const std::optional<PlatformService> service = find_platform_service(profile.platform_id)) {
    profile.display_name = service->display_name;
    profile.short_name = service->short_name;
  }
  const PlatformJson config =
      json_file::read_or_default(config_path, PlatformJson::object(), "平台线路配置");
  const auto entry =
      config.is_object() ? config.find(profile.platform_id.toStdString()) : config.end();
  if (!config.is_object() || entry == config.end() || !entry->is_object()) {
    return profile;
  }
  profile.default_line_id = text_of(*entry, "default_line_id");
  const auto lines = entry->find("lines");
  if (lines == entry->end() || !lines->is_array()) {
    return profile;
  }
  for (const PlatformJson& item : *lines) {
    if (!item.is_object() || text_of(item, "line_id").isEmpty()) {
      获取日志器("平台线路配置")
          ->warn("平台 {} 的一条线路缺少 line_id，已跳过。", profile.platform_id.toStdString());
      continue;
    }
    PlatformLine line;
    line.line_id = text_of(item, "line_id");
    line.display_name = text_of(item, "display_name");
    if (line.display_name.isEmpty()) {
      line.display_name = line.line_id;
    }
    line.web_base_url = text_of(item, "web_base_url");
    line.api_base_url = text_of(item, "api_base_url");
    line.remark = text_of(item, "remark");
    profile.lines.push_back(std::move(line));
  }
  if (profile.default_line_id.isEmpty() && !profile.lines.empty()) {
    profile.default_line_id = profile.lines.front().line_id;
  }
  return profile;
}
