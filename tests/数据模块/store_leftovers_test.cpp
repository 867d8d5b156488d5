// A save killed midway leaves its temporary ("<store>.XXXXXX") beside the
// store, which stays whole. The store clears the stale ones when it is first
// opened, so they never pile up one per crash.
#include "common/软件设置.h"
#include "support/test_runtime.h"
#include "数据模块/scheme_store.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace store_leftovers_test {

void write_file(const QString& path, const QByteArray& bytes, int age_seconds) {
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }  // closed first: the flush on close would stamp the time again
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-age_seconds),
                               QFileDevice::FileModificationTime));
}

TEST(存储残留临时文件, 打开存储时删除旧的) {
  struct Case {
    const char* store;
    // writes the store's file in the folder (never through the store, whose
    // first write would clear too) and returns its path
    std::function<QString(const QString& folder)> place;
    // opens the store the way the program does; true when it read the file
    std::function<bool(const QString& folder)> open;
  };
  const Case cases[] = {
      {"scheme",
       [](const QString& folder) {
         const QString scratch = folder + QStringLiteral("/scratch");
         scheme_store::SchemeStore writer(scratch);
         betting_scheme::BettingScheme scheme;
         scheme.scheme_name = QStringLiteral("残留方案");
         const QString id = writer.create_scheme(scheme);
         const QString path = scheme_store::SchemeStore(folder).file_path(id);
         EXPECT_TRUE(QFile::copy(writer.file_path(id), path));
         return path;
       },
       [](const QString& folder) {
         const auto schemes = scheme_store::SchemeStore(folder).list_schemes();
         return schemes.size() == 1 && schemes.front().scheme_name == QStringLiteral("残留方案");
       }},
      {"settings",
       [](const QString& folder) {
         const QString path = folder + QStringLiteral("/settings.json");
         write_file(path, "{}", 0);
         return path;
       },
       [](const QString& folder) {
         const ScopedEnv env("VELQUA_SETTINGS_FILE", folder + QStringLiteral("/settings.json"));
         读取软件设置();
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store);
    const QString folder =
        test_runtime::fresh_dir(QStringLiteral("store_leftovers_") + QString::fromLatin1(c.store));
    const QString path = c.place(folder);
    for (const char* suffix : {".aB3xY9", ".Qw12Er"}) write_file(path + suffix, "{\"half", 600);
    write_file(path + ".young1", "{\"half", 0);  // maybe another instance's save in progress
    EXPECT_TRUE(c.open(folder));
    const QFileInfo info(path);
    EXPECT_EQ(info.absoluteDir().entryList({info.fileName() + QStringLiteral("*")}, QDir::Files),
              QStringList({info.fileName(), info.fileName() + QStringLiteral(".young1")}));
  }
}

}  // namespace store_leftovers_test
