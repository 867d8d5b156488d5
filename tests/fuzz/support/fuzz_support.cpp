/*
 * Sets the process up for a fuzz target, turns raw input into Qt bytes and files, and ends the
 * process when a check fails. The setup runs inside a static initialiser, so later calls just
 * return the same folder. It has to come before code that reads the VELQUA_ environment variables,
 * since it points them into that folder.
 */
#include "fuzz/support/fuzz_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz_support {

const QString& prepare() {
  static const QString root = [] {
    // QCoreApplication keeps references to argc and argv, so both must live as long as the
    // application, which is never deleted.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static QTemporaryDir folder(base + QStringLiteral("/velqua-fuzz-XXXXXX"));
    require(folder.isValid(), "no temporary folder");
    const QString path = folder.path();
    qputenv("VELQUA_RUNTIME_ROOT", path.toUtf8());
    qputenv("VELQUA_SETTINGS_FILE", (path + QStringLiteral("/settings.json")).toUtf8());
    qputenv("VELQUA_LOG_DIR", (path + QStringLiteral("/logs")).toUtf8());
    spdlog::set_level(spdlog::level::off);
    return path;
  }();
  return root;
}

QByteArray bytes(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

void write_file(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
  require(file.write(bytes) == bytes.size(), "short write of the input file");
}

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

}  // namespace fuzz_support
