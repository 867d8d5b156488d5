/*
 * Keeps a test process away from real data by pointing the runtime variables into one temporary
 * folder, and offers helpers that build on it. install_process_runtime has to run first, since
 * root() and fresh_dir() need the folder it makes. A file wait that handles no Qt events and a
 * scoped environment variable complete the set.
 */
#include "support/test_runtime.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdlib>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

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
  // The random part lets tests reuse a name without sharing a folder.
  const QString path = root() + QLatin1Char('/') + name + QLatin1Char('-') +
                       QUuid::createUuid().toString(QUuid::WithoutBraces);
  QDir().mkpath(path);
  return path;
}

bool 不处理事件等到(const QString& folder, const std::function<bool()>& done, int ms) {
  const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  // Without inotify the condition is asked once, with no wait.
  if (fd < 0) return done();
  QString root = QDir::cleanPath(QDir(folder).absolutePath());
  while (!QFileInfo(root).isDir() && QFileInfo(root).path() != root) root = QFileInfo(root).path();
  // Every folder below the root, the new ones too: a file may land in a
  // folder made after the wait began.
  const auto watch_all = [&] {
    const auto watch = [fd](const QString& path) {
      inotify_add_watch(fd, QFile::encodeName(path).constData(),
                        IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
    };
    watch(root);
    QDirIterator dirs(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (dirs.hasNext()) watch(dirs.next());
  };
  // Watching starts before the first question, so a change made in between leaves an event that
  // wakes poll.
  watch_all();
  QElapsedTimer waited;
  waited.start();
  bool held = done();
  while (!held) {
    const qint64 left = ms - waited.elapsed();
    if (left <= 0) break;
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left)) > 0) {
      char events[4096];
      // The descriptor does not block, so this empties the queue and stops; events left in it
      // would make the next poll return at once.
      while (read(fd, events, sizeof events) > 0) {
      }
      // Adding a watch twice only updates it. done() is asked afterwards, so a file that reached a
      // new folder before its watch is still noticed.
      watch_all();
    }
    held = done();
  }
  close(fd);
  return held;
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
  // A variable that was unset is removed again, not left as an empty one.
  if (m_had_old) {
    qputenv(m_name.constData(), m_old);
  } else {
    qunsetenv(m_name.constData());
  }
}
