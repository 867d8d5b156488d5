#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Every test process gets its own runtime folders through the VELQUA_*
// overrides, so tests never touch the user's home and can run in parallel.
namespace test_runtime {

// Points every override below a fresh temporary root (done once per process by the test main).
void install_process_runtime();

// The temporary root of this process.
QString root();

// A fresh folder below the process root, for a test that needs its own.
QString fresh_dir(const QString& name);

// Whether `done`, a test of files below `folder`, holds within `ms`, asked
// while this thread runs no event at all: what becomes true meanwhile was
// done by another thread. It is asked again each time the kernel reports a
// file written, created or moved in below `folder` (or below its nearest
// existing parent, while `folder` is still missing).
bool 不处理事件等到(const QString& folder, const std::function<bool()>& done, int ms = 30000);

}  // namespace test_runtime

// Sets an environment variable for the scope of a test and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QString& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  QByteArray m_name;
  QByteArray m_old;
  bool m_had_old;
};
