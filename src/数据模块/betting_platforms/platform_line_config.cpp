/*
 * Reads the user's JSON line file and joins its lines with a platform's service names into one
 * profile. platform_profile normalises the id first and hands it to read_platform_line_config,
 * which finds the entry under that id and turns each usable element into a PlatformLine. Bad input
 * shrinks the result instead of failing: a wrong type or missing key ends as empty text, a skipped
 * line or no lines.
 */
#include "数据模块/betting_platforms/platform_line_config.h"

#include "common/json_file.h"
#include "数据模块/betting_platforms/platform_services.h"
#include "数据模块/project_paths.h"
#include "日志模块/日志工具.h"

#include <QDir>
#include <QFileInfo>

namespace platform_line_config {

// An absent key and a value that is not a string both come back empty, so a line_id written as the
// number 2 counts as missing; it has to be "2".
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

QString platform_line_config_folder(const QString& config_path) {
  return QDir::toNativeSeparators(QFileInfo(config_path).absolutePath());
}

QString platform_line_config_advice(const QString& config_path) {
  const QFileInfo file(config_path);
  return QStringLiteral("在线路配置文件 %1/%2 中填写本平台线路的 API 地址（所在文件夹：%3）")
      .arg(file.dir().dirName(), file.fileName(), platform_line_config_folder(config_path));
}

PlatformLineConfig read_platform_line_config(const QString& platform_id,
                                             const QString& config_path) {
  using platform_line_config::text_of;
  PlatformLineConfig out;
  // Only the argument is normalised, not the keys of the file: " Blueprint " finds the key
  // "blueprint", but a key spelled "Blueprint" is not matched.
  const QString id = platform_id.trimmed().toLower();
  const PlatformJson config =
      json_file::read_or_default(config_path, PlatformJson::object(), "平台线路配置");
  const auto entry = config.is_object() ? config.find(id.toStdString()) : config.end();
  // The object test comes first again so that the end iterator is never compared or dereferenced
  // for a root that is an array or a plain value.
  if (!config.is_object() || entry == config.end() || !entry->is_object()) {
    return out;
  }
  // Taken before the lines are looked at and not checked against them, so it survives a missing
  // "lines" array and may name a line that does not exist.
  out.default_line_id = text_of(*entry, "default_line_id");
  const auto lines = entry->find("lines");
  if (lines == entry->end() || !lines->is_array()) {
    return out;
  }
  for (const PlatformJson& item : *lines) {
    // Skips just this element; the lines before and after it are still returned in file order.
    if (!item.is_object() || text_of(item, "line_id").isEmpty()) {
      获取日志器("平台线路配置")
          ->warn("平台 {} 的一条线路缺少 line_id，已跳过。", id.toStdString());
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
    out.lines.push_back(std::move(line));
  }
  return out;
}

PlatformProfile platform_profile(const QString& platform_id, const QString& config_path) {
  PlatformProfile profile;
  profile.platform_id = platform_id.trimmed().toLower();
  profile.line_config_path = config_path;
  // An unknown id only leaves both names empty; its lines are still read below if the file has an
  // entry for it.
  if (const std::optional<PlatformService> service = find_platform_service(profile.platform_id)) {
    profile.display_name = service->display_name;
    profile.short_name = service->short_name;
  }
  PlatformLineConfig config = read_platform_line_config(profile.platform_id, config_path);
  profile.default_line_id = config.default_line_id;
  profile.lines = std::move(config.lines);
  // Without a configured default the first kept line takes its place: lines "3", "1" give "3". A
  // default that names no line is left as written.
  if (profile.default_line_id.isEmpty() && !profile.lines.empty()) {
    profile.default_line_id = profile.lines.front().line_id;
  }
  return profile;
}
