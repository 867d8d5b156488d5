/*
 * Checks where the path functions put data, logs, settings and resources in the packaged and the
 * source build, and which environment variables move them. The fixture wipes those variables and
 * points HOME at a fresh folder; each test then picks a build kind where it matters and compares
 * the returned paths. The table from cases() feeds the default, override and moved-root tests with
 * the same five locations. The environment belongs to the whole process, so it is put back after
 * each test.
 */
#include "runtime_paths.h"
#include "support/test_runtime.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Clears every override for one test, so the build-kind defaults show.
class RuntimePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      saved.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
      qunsetenv(name);
    }
    home = test_runtime::fresh_dir(QStringLiteral("home"));
    // HOME is in kVariables, so the loop has already saved its real value for TearDown.
    qputenv("HOME", home.toUtf8());
  }
  void TearDown() override {
    runtime_paths::set_packaged_override_for_tests(std::nullopt);
    for (const auto& [name, value, had] : saved) {
      if (had) {
        qputenv(name.constData(), value);
      } else {
        qunsetenv(name.constData());
      }
    }
  }

  // A variable that a test sets with plain qputenv has to be listed here, or its value would leak
  // into later tests.
  static constexpr const char* kVariables[] = {"VELQUA_RUNTIME_ROOT",
                                               "VELQUA_RUNTIME_CACHE_DIR",
                                               "VELQUA_USER_DATA_DIR",
                                               "VELQUA_LOG_DIR",
                                               "VELQUA_SETTINGS_FILE",
                                               "VELQUA_DATA_PLATFORM_RUNTIME_DIR",
                                               "VELQUA_DATA_PLATFORM_DB_PATH",
                                               "Velqua数据平台数据库路径",
                                               "LOCALAPPDATA",
                                               "HOME"};
  // The flag tells a variable that was set but empty from one that was not set; qgetenv gives an
  // empty array for both.
  std::vector<std::tuple<QByteArray, QByteArray, bool>> saved;
  QString home;
};

struct PathCase {
  const char* name;
  std::function<QString()> op;
  const char* packaged;  // relative to the data root
  const char* source;    // relative to the source project root
};

// The settings file is left out because its source-build default lies under HOME, not under the
// project root that the source column is relative to.
const std::vector<PathCase>& cases() {
  static const std::vector<PathCase> list = {
      {"VELQUA_RUNTIME_CACHE_DIR", runtime_paths::get_runtime_cache_dir, "cache", "运行缓存"},
      {"VELQUA_USER_DATA_DIR", runtime_paths::get_user_data_dir, "user_data", "用户数据"},
      {"VELQUA_LOG_DIR", runtime_paths::get_runtime_log_dir, "logs", "运行日志"},
      {"VELQUA_DATA_PLATFORM_RUNTIME_DIR", runtime_paths::get_data_platform_runtime_dir,
       "data_platform", "网络数据平台/运行数据"},
      {"VELQUA_DATA_PLATFORM_DB_PATH", runtime_paths::get_data_platform_db_path,
       "data_platform/lottery_data.sqlite3", "网络数据平台/运行数据/开奖数据平台.sqlite3"},
  };
  return list;
}

TEST_F(RuntimePaths, 打包版默认位于用户目录) {
  runtime_paths::set_packaged_override_for_tests(true);
  const QString root = home + QStringLiteral("/.velquaai");
  EXPECT_EQ(runtime_paths::get_app_data_root(), root);
  for (const PathCase& c : cases()) {
    EXPECT_EQ(c.op(), root + QLatin1Char('/') + QString::fromUtf8(c.packaged)) << c.name;
  }
  EXPECT_EQ(runtime_paths::get_settings_file_path(), root + QStringLiteral("/settings.json"));
}

TEST_F(RuntimePaths, LOCALAPPDATA决定用户根目录) {
  runtime_paths::set_packaged_override_for_tests(true);
  const QString local = test_runtime::fresh_dir(QStringLiteral("local"));
  // The padding must be trimmed off, since the expected paths begin directly with the folder. HOME
  // is still set, so this also shows that LOCALAPPDATA wins, and the last folder becomes VelquaAI
  // instead of .velquaai.
  qputenv("LOCALAPPDATA", (QStringLiteral("  ") + local + QStringLiteral(" ")).toUtf8());
  EXPECT_EQ(runtime_paths::get_app_data_root(), local + QStringLiteral("/VelquaAI"));
  EXPECT_EQ(runtime_paths::get_runtime_log_dir(), local + QStringLiteral("/VelquaAI/logs"));
}

TEST_F(RuntimePaths, 源码运行使用代码旁的中文目录) {
  runtime_paths::set_packaged_override_for_tests(false);
  const QString project = runtime_paths::get_source_project_root();
  // Ties the project root to the folder of the code itself before the expected paths are built on
  // it.
  EXPECT_TRUE(QDir(project).exists(QStringLiteral("runtime_paths.cpp")));
  for (const PathCase& c : cases()) {
    EXPECT_EQ(c.op(), project + QLatin1Char('/') + QString::fromUtf8(c.source)) << c.name;
  }
  // The settings file stays in the per-user folder, not beside the code.
  EXPECT_EQ(runtime_paths::get_settings_file_path(),
            home + QStringLiteral("/.velquaai/软件设置.json"));
}

TEST_F(RuntimePaths, 每个覆盖变量优先于构建类型) {
  for (bool packaged : {true, false}) {
    runtime_paths::set_packaged_override_for_tests(packaged);
    for (const PathCase& c : cases()) {
      const QString target =
          test_runtime::root() + QStringLiteral("/override/") + QString::fromUtf8(c.name);
      // Spaces in front and a tab behind are stripped, so the result equals the bare target under
      // both build kinds.
      ScopedEnv env(c.name, QStringLiteral("  ") + target + QStringLiteral("\t"));
      EXPECT_EQ(c.op(), target) << c.name << " packaged=" << packaged;
    }
    const QString settings = test_runtime::root() + QStringLiteral("/s.json");
    ScopedEnv env("VELQUA_SETTINGS_FILE", settings);
    EXPECT_EQ(runtime_paths::get_settings_file_path(), settings);
  }
}

TEST_F(RuntimePaths, 空白覆盖视为未设置) {
  runtime_paths::set_packaged_override_for_tests(true);
  // Trimming leaves nothing, and the answer is then the packaged default instead of an empty path.
  ScopedEnv env("VELQUA_LOG_DIR", QStringLiteral("   "));
  EXPECT_EQ(runtime_paths::get_runtime_log_dir(), home + QStringLiteral("/.velquaai/logs"));
}

TEST_F(RuntimePaths, 数据根覆盖移动打包版全部位置) {
  runtime_paths::set_packaged_override_for_tests(true);
  const QString root = test_runtime::root() + QStringLiteral("/moved");
  ScopedEnv env("VELQUA_RUNTIME_ROOT", root);
  EXPECT_EQ(runtime_paths::get_app_data_root(), root);
  for (const PathCase& c : cases()) {
    EXPECT_EQ(c.op(), root + QLatin1Char('/') + QString::fromUtf8(c.packaged)) << c.name;
  }
  EXPECT_EQ(runtime_paths::get_settings_file_path(), root + QStringLiteral("/settings.json"));
  // The fixed per-user folder (start-up diagnostics) does not move.
  EXPECT_EQ(runtime_paths::get_fixed_user_root(), home + QStringLiteral("/.velquaai"));
}

TEST_F(RuntimePaths, 平台目录覆盖带走数据库) {
  runtime_paths::set_packaged_override_for_tests(true);
  const QString platform_dir = test_runtime::root() + QStringLiteral("/platform");
  // Only the folder is overridden; the database keeps its packaged file name and follows it.
  ScopedEnv env("VELQUA_DATA_PLATFORM_RUNTIME_DIR", platform_dir);
  EXPECT_EQ(runtime_paths::get_data_platform_db_path(),
            platform_dir + QStringLiteral("/lottery_data.sqlite3"));
}

TEST_F(RuntimePaths, 数据库路径的两个变量按顺序) {
  const QString first = test_runtime::root() + QStringLiteral("/first.sqlite3");
  const QString second = test_runtime::root() + QStringLiteral("/second.sqlite3");
  // Set first and on its own, this variable is honoured; once the other joins it, first.sqlite3
  // wins over second.sqlite3. Setting both before the first check would leave this one's own
  // effect untested.
  ScopedEnv b("Velqua数据平台数据库路径", second);
  EXPECT_EQ(runtime_paths::get_data_platform_db_path(), second);
  ScopedEnv a("VELQUA_DATA_PLATFORM_DB_PATH", first);
  EXPECT_EQ(runtime_paths::get_data_platform_db_path(), first);
}

TEST_F(RuntimePaths, 资源路径按构建类型拼接) {
  runtime_paths::set_packaged_override_for_tests(false);
  EXPECT_EQ(获取资源路径({QStringLiteral("资源模块"), QStringLiteral("icon.png")}),
            runtime_paths::get_source_project_root() + QStringLiteral("/资源模块/icon.png"));
  runtime_paths::set_packaged_override_for_tests(true);
  // The packaged base folder is not pinned here: only the joined tail is checked, and an empty
  // part list must still give an absolute path.
  EXPECT_TRUE(获取资源路径({QStringLiteral("资源模块")}).endsWith(QStringLiteral("/资源模块")));
  EXPECT_TRUE(QDir::isAbsolutePath(获取资源路径({})));
}

}  // namespace
