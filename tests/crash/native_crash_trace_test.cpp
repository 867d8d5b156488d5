// A native crash writes the stack of every thread into the trace file and the
// process still ends by its signal.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct 崩溃结果 {
  QProcess::ExitStatus status = QProcess::NormalExit;
  int code = 0;
  QString trace;
};

// In a sanitizer build the child's own handler must meet the signal, not
// AddressSanitizer's (which would report and exit instead).
QProcessEnvironment 崩溃子进程环境() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
  environment.insert(QStringLiteral("ASAN_OPTIONS"),
                     (options.isEmpty() ? QString() : options + QLatin1Char(':')) +
                         QStringLiteral("handle_segv=0:handle_abort=0"));
  return environment;
}

崩溃结果 崩溃一次(int signal, const QString& trace_path) {
  QProcess child;
  child.setProcessEnvironment(崩溃子进程环境());
  child.start(QStringLiteral(VELQUA_CRASH_KILL_CHILD),
              {QStringLiteral("native"), trace_path, QString::number(signal)});
  EXPECT_TRUE(child.waitForStarted(10000));
  EXPECT_TRUE(child.waitForFinished(30000));
  崩溃结果 result;
  result.status = child.exitStatus();
  result.code = child.exitCode();
  QFile file(trace_path);
  if (file.open(QIODevice::ReadOnly)) {
    result.trace = QString::fromUtf8(file.readAll());
  }
  return result;
}

TEST(原生崩溃诊断, 每个线程的栈写入诊断文件后按信号结束) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("native_crash_trace.log"));
  // Left from an earlier run: the next start truncates it.
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("earlier crash\n");
  old.close();

  struct Case {
    int signal;
    const char* name;
  };
  for (const Case& c : {Case{SIGSEGV, "SIGSEGV"}, Case{SIGABRT, "SIGABRT"}}) {
    const 崩溃结果 result = 崩溃一次(c.signal, path);
    EXPECT_EQ(result.status, QProcess::CrashExit) << c.name;
    EXPECT_EQ(result.code, c.signal) << c.name;
    EXPECT_FALSE(result.trace.contains(QStringLiteral("earlier crash")));
    EXPECT_TRUE(result.trace.startsWith(
        QStringLiteral("Fatal signal %1 (%2)").arg(c.signal).arg(QLatin1String(c.name))))
        << result.trace.toStdString();
    EXPECT_TRUE(result.trace.contains(QStringLiteral("Current thread ")));
    // The waiting second thread answered with its own stack.
    EXPECT_GE(result.trace.count(QStringLiteral("\nThread ")), 1) << result.trace.toStdString();
    EXPECT_GE(result.trace.count(QStringLiteral("most recent call first")), 2);
  }
}

TEST(原生崩溃诊断, 打不开文件时不启用) {
  QProcess child;
  child.setProcessEnvironment(崩溃子进程环境());
  child.start(QStringLiteral(VELQUA_CRASH_KILL_CHILD),
              {QStringLiteral("native"), QStringLiteral("/nonexistent/dir/trace.log"),
               QString::number(SIGSEGV)});
  ASSERT_TRUE(child.waitForFinished(30000));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 2);
}

}  // namespace
