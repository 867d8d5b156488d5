#include "common/store_lock.h"

#include "common/时钟工具.h"
#include "platform/instance_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <map>
#include <thread>

StoreLockError::StoreLockError(StoreLockFailure kind, const QString& detail)
    : 系统错误(detail), m_kind(kind) {}

struct StorePathLock::FileLock {
  std::unique_ptr<platform::lock_file> file;  // open for the lock's life once made
};

StorePathLock::StorePathLock(QString lock_file)
    : m_lock_file(std::move(lock_file)), m_file_lock(std::make_unique<FileLock>()) {}

StorePathLock::~StorePathLock() = default;

QString store_path_key(const QString& path) {
  const QFileInfo info(path);
  QString resolved = info.canonicalFilePath();
  if (resolved.isEmpty()) {
    // The file need not exist yet: resolve its folder and keep the name.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    resolved = folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
  }
  return QDir::cleanPath(resolved).toCaseFolded();
}

std::shared_ptr<StorePathLock> StorePathLock::for_path(const QString& store_file) {
  static std::mutex registry_mutex;
  static std::map<QString, std::shared_ptr<StorePathLock>> registry;
  const QString key = store_path_key(store_file);
  const std::lock_guard guard(registry_mutex);
  auto& entry = registry[key];
  if (!entry) {
    entry.reset(
        new StorePathLock(QFileInfo(store_file).absoluteFilePath() + QStringLiteral(".lock")));
  }
  return entry;
}

StorePathLock::Scope::Scope(StorePathLock& lock, double timeout_seconds)
    : m_lock(lock), m_guard(lock.m_mutex) {
  if (m_lock.m_depth > 0) {
    ++m_lock.m_depth;
    return;
  }
  const QString& file = m_lock.m_lock_file;
  const std::string native = QFile::encodeName(file).toStdString();
  std::unique_ptr<platform::lock_file>& opened = m_lock.m_file_lock->file;
  // The lock file is opened once and kept: a store takes its lock for each
  // change, and only its byte is locked and unlocked then. The folder and the
  // file are made again, and the file opened anew, when it no longer has its
  // name (deleted or replaced, its lock would exclude no other process) or
  // the system refuses the lock itself: at most once a poll.
  bool fresh = false;
  const auto reopen = [&] {
    opened.reset();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile handle(file);
    if (!handle.open(QIODevice::ReadWrite)) {
      throw StoreLockError(StoreLockFailure::unwritable, handle.errorString());
    }
    if (handle.size() == 0) {
      handle.write(QByteArray(1, '\0'));
      handle.flush();
    }
    handle.close();
    opened = platform::lock_file::open(native);
    if (!opened) throw StoreLockError(StoreLockFailure::unwritable, file);
    fresh = true;
  };
  if (!opened) reopen();
  const double deadline = 时钟::单调秒() + std::max(1.0, timeout_seconds);
  for (;;) {
    const platform::lock_file::attempt attempt = opened->try_lock();
    if (attempt == platform::lock_file::attempt::taken) {
      if (opened->still_named(native)) {
        m_lock.m_depth = 1;
        return;
      }
      opened->unlock();
    }
    if (attempt != platform::lock_file::attempt::busy && !fresh) {
      reopen();
      continue;
    }
    if (时钟::单调秒() > deadline) {
      // A lock the system kept refusing is not another process holding it.
      throw StoreLockError(attempt == platform::lock_file::attempt::failed
                               ? StoreLockFailure::unwritable
                               : StoreLockFailure::busy,
                           file);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fresh = false;
  }
}

StorePathLock::Scope::~Scope() {
  if (--m_lock.m_depth == 0) m_lock.m_file_lock->file->unlock();
}
