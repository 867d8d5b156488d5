/*
 * Resolves the program's folders and files to cleaned path strings. For the overridable locations
 * an environment value wins; otherwise the build kind picks a place under the app data root
 * (packaged) or, settings aside, under the source tree. Getters build on one another, so in a
 * packaged build moving the app data root also moves the cache, user data, logs, settings and
 * database that have no override of their own. The one piece of shared state is the forced build
 * kind, read afresh on each query.
 */
#include "runtime_paths.h"

#include "build_config.h"
#include "platform/platform_folders.h"

#include <QDir>

#include <atomic>

namespace runtime_paths {
namespace {

// -1: built-in kind; 0 / 1: forced by a test.
std::atomic<int> g_packaged_override{-1};

// An absolute piece does not replace the base: "a" and "/b" give "a/b", and a doubled slash
// collapses.
QString join(const QString& base, const QString& piece) {
  return QDir::cleanPath(base + QLatin1Char('/') + piece);
}

// A relative path is resolved against the current directory at the time of the call, so a relative
// override follows a change of directory.
QString absolute(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

// Callers build the fallback before the variable is looked up, and it is returned as given; only
// the override is made absolute here.
QString override_or(const char* variable, const QString& fallback) {
  if (auto value = platform::environment_value(variable)) {
    return absolute(QString::fromStdString(*value));
  }
  return fallback;
}

}  // namespace

bool is_packaged_app() {
  const int forced = g_packaged_override.load();
  if (forced >= 0) {
    return forced == 1;
  }
  return VELQUA_PACKAGED_BUILD != 0;
}

// Stores 1, 0 or -1 for true, false or no value; is_packaged_app takes a negative number as no
// override.
void set_packaged_override_for_tests(std::optional<bool> packaged) {
  g_packaged_override.store(packaged ? (*packaged ? 1 : 0) : -1);
}

QString get_source_project_root() { return QDir::cleanPath(QStringLiteral(VELQUA_SOURCE_ROOT)); }

QString get_fixed_user_root() {
  if (auto local = platform::local_app_data_dir()) {
    return join(absolute(QString::fromStdString(*local)), QStringLiteral("VelquaAI"));
  }
  return join(QString::fromStdString(platform::home_dir()), QStringLiteral(".velquaai"));
}

QString get_app_data_root() { return override_or("VELQUA_RUNTIME_ROOT", get_fixed_user_root()); }

QString get_runtime_cache_dir() {
  return override_or("VELQUA_RUNTIME_CACHE_DIR",
                     is_packaged_app()
                         ? join(get_app_data_root(), QStringLiteral("cache"))
                         : join(get_source_project_root(), QStringLiteral("运行缓存")));
}

QString get_user_data_dir() {
  return override_or("VELQUA_USER_DATA_DIR",
                     is_packaged_app()
                         ? join(get_app_data_root(), QStringLiteral("user_data"))
                         : join(get_source_project_root(), QStringLiteral("用户数据")));
}

QString get_runtime_log_dir() {
  return override_or("VELQUA_LOG_DIR",
                     is_packaged_app()
                         ? join(get_app_data_root(), QStringLiteral("logs"))
                         : join(get_source_project_root(), QStringLiteral("运行日志")));
}

// A source build keeps its settings in the fixed per-user folder, so VELQUA_RUNTIME_ROOT moves
// this file only in a packaged build.
QString get_settings_file_path() {
  return override_or("VELQUA_SETTINGS_FILE",
                     is_packaged_app()
                         ? join(get_app_data_root(), QStringLiteral("settings.json"))
                         : join(get_fixed_user_root(), QStringLiteral("软件设置.json")));
}

QString get_data_platform_runtime_dir() {
  return override_or(
      "VELQUA_DATA_PLATFORM_RUNTIME_DIR",
      is_packaged_app() ? join(get_app_data_root(), QStringLiteral("data_platform"))
                        : join(get_source_project_root(), QStringLiteral("网络数据平台/运行数据")));
}

// Both variables name the database file itself, not its folder, and the first one set wins.
// Without them the file follows the runtime folder, including that folder's own override.
QString get_data_platform_db_path() {
  if (auto value = platform::environment_value("VELQUA_DATA_PLATFORM_DB_PATH")) {
    return absolute(QString::fromStdString(*value));
  }
  if (auto value = platform::environment_value("Velqua数据平台数据库路径")) {
    return absolute(QString::fromStdString(*value));
  }
  return join(get_data_platform_runtime_dir(), is_packaged_app()
                                                   ? QStringLiteral("lottery_data.sqlite3")
                                                   : QStringLiteral("开奖数据平台.sqlite3"));
}

// Reads no override variable itself. An empty list gives the resource root.
QString 获取资源路径(std::initializer_list<QString> pieces) {
  QString path = is_packaged_app() ? QString::fromStdString(platform::executable_dir())
                                   : get_source_project_root();
  for (const QString& piece : pieces) {
    path = join(path, piece);
  }
  return absolute(path);
}

}  // namespace runtime_paths
