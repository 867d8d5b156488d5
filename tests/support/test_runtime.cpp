#include "support/test_runtime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QUuid>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace test_runtime {
namespace {
QTemporaryDir* g_root = nullptr;
}

void install_process_runtime() {
  if (g_root == nullptr) {
    g_root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velqua-test-XXXXXX"));
  }
  const QString base = g_root->path();
  struct entry {
    const char* name;
    const char* sub;
  };
  const entry entries[] = {
      {"VELQUA_RUNTIME_ROOT", "root"},
      {"VELQUA_RUNTIME_CACHE_DIR", "cache"},
      {"VELQUA_USER_DATA_DIR", "user_data"},
      {"VELQUA_LOG_DIR", "logs"},
      {"VELQUA_SETTINGS_FILE", "settings.json"},
      {"VELQUA_DATA_PLATFORM_RUNTIME_DIR", "data_platform"},
      {"VELQUA_DATA_PLATFORM_DB_PATH", "data_platform/lottery_data.sqlite3"},
      {"VELQUA_UPDATE_PROMPT_FILE", "软件升级提示.json"},
      {"VELQUA_TREND_KLINE_CONFIG_FILE", "user_data/trend_kline_config.json"},
      {"LOCALAPPDATA", "localappdata"},
  };
  for (const entry& e : entries) {
    const QString path = base + QLatin1Char('/') + QString::fromUtf8(e.sub);
    qputenv(e.name, path.toUtf8());
  }
  // Never reach a real outside service from a test.
  qputenv("VELQUA_CENTRAL_API_URL", "http://127.0.0.1:9/api/v1");
}

QString root() { return g_root != nullptr ? g_root->path() : QString(); }

QString fresh_dir(const QString& name) {
  const QString path = root() + QLatin1Char('/') + name + QLatin1Char('-') +
                       QUuid::createUuid().toString(QUuid::WithoutBraces);
  QDir().mkpath(path);
  return path;
}

bool 不处理事件等到(const std::function<bool()>& done, int ms) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() >= ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace test_runtime

ScopedEnv::ScopedEnv(const char* name, const QString& value)
    : m_name(name), m_had_old(qEnvironmentVariableIsSet(name)) {
  if (m_had_old) {
    m_old = qgetenv(name);
  }
  qputenv(name, value.toUtf8());
}

ScopedEnv::~ScopedEnv() {
  if (m_had_old) {
    qputenv(m_name.constData(), m_old);
  } else {
    qunsetenv(m_name.constData());
  }
}
