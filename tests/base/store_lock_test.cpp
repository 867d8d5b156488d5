#include "common/store_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

TEST(StorePathLock, PathsDifferingInCaseOrFormShareOneLock) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = QDir(folder.path()).filePath("Ledger.json");
  const QString upper = QDir(folder.path()).filePath("LEDGER.json");
  const QString relative = QDir::current().relativeFilePath(path);
  EXPECT_EQ(store_path_key(path), store_path_key(upper));
  EXPECT_EQ(store_path_key(path), store_path_key(relative));
  EXPECT_EQ(StorePathLock::for_path(path), StorePathLock::for_path(relative));
  EXPECT_NE(StorePathLock::for_path(path),
            StorePathLock::for_path(QDir(folder.path()).filePath("other.json")));
  EXPECT_EQ(StorePathLock::for_path(path)->lock_file(), path + ".lock");
}

TEST(StorePathLock, ALockFileThatCannotBeMadeIsToldApartFromABusyOne) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The store's folder is a plain file: no lock file can be made inside it.
  const QString blocker = QDir(folder.path()).filePath("not_a_folder");
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  auto lock = StorePathLock::for_path(QDir(blocker).filePath("store.json"));
  try {
    const StorePathLock::Scope scope(*lock, 1.0);
    ADD_FAILURE() << "the lock was taken";
  } catch (const StoreLockError& error) {
    EXPECT_EQ(error.kind(), StoreLockFailure::unwritable);
  }
}

// The folder and lock file are made on the first acquisition; removed
// afterwards, they are made again by the next one.
TEST(StorePathLock, AFolderRemovedAfterTheFirstLockIsMadeAgain) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString store_folder = QDir(folder.path()).filePath("store");
  auto lock = StorePathLock::for_path(QDir(store_folder).filePath("store.json"));
  { const StorePathLock::Scope scope(*lock, 1.0); }
  EXPECT_TRUE(QFile::exists(lock->lock_file()));
  ASSERT_TRUE(QDir(store_folder).removeRecursively());
  {
    const StorePathLock::Scope scope(*lock, 1.0);
    EXPECT_TRUE(QFile::exists(lock->lock_file()));
  }
  QFile made(lock->lock_file());
  ASSERT_TRUE(made.open(QIODevice::ReadOnly));
  EXPECT_EQ(made.size(), 1);
}

// Started again as its own child: holds the lock until its input ends.
TEST(StorePathLockChild, HoldsTheLock) {
  const QString path = qEnvironmentVariable("VELQUA_STORE_LOCK_HOLD_PATH");
  if (path.isEmpty()) GTEST_SKIP() << "only as the child of the lock test";
  const StorePathLock::Scope scope(*StorePathLock::for_path(path), 1.0);
  std::printf("ready\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
}

namespace store_lock_test {

// While a child process holds the lock of `path`, `lock` is refused as busy;
// once the child has ended it is free again.
void expect_busy_while_a_child_holds_it(StorePathLock& lock, const QString& path) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VELQUA_STORE_LOCK_HOLD_PATH", path);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=StorePathLockChild.HoldsTheLock"});
  ASSERT_TRUE(child.waitForStarted(10000));
  QByteArray out;
  while (!out.contains("ready") && child.waitForReadyRead(30000))
    out += child.readAllStandardOutput();
  ASSERT_TRUE(out.contains("ready")) << child.readAllStandardError().toStdString();
  try {
    const StorePathLock::Scope scope(lock, 1.0);
    ADD_FAILURE() << "the lock was taken while the child held it";
  } catch (const StoreLockError& error) {
    EXPECT_EQ(error.kind(), StoreLockFailure::busy);
  }
  child.closeWriteChannel();
  ASSERT_TRUE(child.waitForFinished(30000));
  EXPECT_EQ(child.exitCode(), 0);
  const StorePathLock::Scope scope(lock, 1.0);
}

}  // namespace store_lock_test

using store_lock_test::expect_busy_while_a_child_holds_it;

// The lock file stays open between scopes; deleted or replaced meanwhile,
// the next scope locks the file the path now names, the one another process
// locks, never the old one nobody else can reach.
TEST(StorePathLock, ALockFileDeletedOrReplacedIsLockedWhereItNowIs) {
  const struct {
    const char* name;
    std::function<bool(const QString&)> change;
  } cases[] = {
      {"deleted", [](const QString& lock_file) { return QFile::remove(lock_file); }},
      {"replaced",
       [](const QString& lock_file) {
         const QString other = lock_file + ".new";
         QFile made(other);
         if (!made.open(QIODevice::WriteOnly)) return false;
         made.close();
         return std::rename(QFile::encodeName(other).constData(),
                            QFile::encodeName(lock_file).constData()) == 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = QDir(folder.path()).filePath("store.json");
    auto lock = StorePathLock::for_path(path);
    { const StorePathLock::Scope scope(*lock, 1.0); }
    ASSERT_TRUE(c.change(lock->lock_file()));
    expect_busy_while_a_child_holds_it(*lock, path);
    EXPECT_TRUE(QFile::exists(lock->lock_file()));
  }
}

TEST(StorePathLock, ReentersOnOneThreadAndRefusesWhileAnotherProcessHoldsIt) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = QDir(folder.path()).filePath("store.json");
  auto lock = StorePathLock::for_path(path);
  {
    // A store operation calling another of the same file takes it again.
    const StorePathLock::Scope outer(*lock, 1.0);
    const StorePathLock::Scope inner(*lock, 1.0);
  }

  expect_busy_while_a_child_holds_it(*lock, path);
}
