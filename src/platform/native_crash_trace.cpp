#include "platform/native_crash_trace.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString 上次崩溃诊断路径(const QString& trace_path) {
  const QFileInfo info(trace_path);
  const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
  return info.dir().filePath(info.completeBaseName() + QStringLiteral(".previous") + suffix);
}

}  // namespace platform

#ifdef __linux__

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace platform {

namespace {

// Everything the handlers touch is plain data set up before any crash: a
// handler may only make async-signal-safe calls.
std::atomic<int> g_trace_fd{-1};
std::atomic<bool> g_dumping{false};
std::atomic<long> g_target_thread{0};
std::atomic<bool> g_target_done{false};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 64;

int dump_signal() { return SIGRTMIN + 7; }

long thread_id() { return static_cast<long>(syscall(SYS_gettid)); }

void put(const char* text, std::size_t size) {
  const int fd = g_trace_fd.load();
  while (fd >= 0 && size > 0) {
    const ssize_t written = ::write(fd, text, size);
    if (written <= 0) {
      return;
    }
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

void put(const char* text) { put(text, std::strlen(text)); }

// Decimal digits of a non-negative number, at the end of `out`; gives where they start.
std::size_t to_decimal(unsigned long value, char (&out)[24]) {
  std::size_t at = sizeof(out) - 1;
  out[at] = 0;
  do {
    out[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && at > 0);
  return at;
}

void put_number(long value) {
  char digits[24];
  put(digits + to_decimal(static_cast<unsigned long>(value), digits));
}

const char* signal_name(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGILL:
      return "SIGILL";
    case SIGFPE:
      return "SIGFPE";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "signal";
  }
}

void put_thread_header(long tid, const char* what) {
  put(what);
  put(" ");
  put_number(tid);
  char path[64] = "/proc/self/task/";
  char number[24];
  std::strncat(path, number + to_decimal(static_cast<unsigned long>(tid), number),
               sizeof(path) - std::strlen(path) - 1);
  std::strncat(path, "/comm", sizeof(path) - std::strlen(path) - 1);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char name[32];
    const ssize_t size = ::read(fd, name, sizeof(name) - 1);
    ::close(fd);
    if (size > 0) {
      put(" (");
      put(name, static_cast<std::size_t>(name[size - 1] == '\n' ? size - 1 : size));
      put(")");
    }
  }
  put(", most recent call first:\n");
}

void put_own_stack() {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  const int fd = g_trace_fd.load();
  if (fd >= 0) {
    backtrace_symbols_fd(frames, count, fd);
  }
}

void on_dump_request(int, siginfo_t*, void*) {
  const long self = thread_id();
  if (self != g_target_thread.load()) {
    return;
  }
  put("\n");
  put_thread_header(self, "Thread");
  put_own_stack();
  g_target_done.store(true);
}

void wait_briefly_for_target() {
  // At most about 200 ms per thread: a thread that cannot answer (blocked
  // signals, stuck in the kernel) is skipped.
  for (int i = 0; i < 200 && !g_target_done.load(); ++i) {
    timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
}

void dump_other_threads(long self) {
  const int dir = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    return;
  }
  char buffer[4096];
  const pid_t pid = getpid();
  for (;;) {
    const long size = syscall(SYS_getdents64, dir, buffer, sizeof(buffer));
    if (size <= 0) {
      break;
    }
    for (long at = 0; at < size;) {
      struct entry {
        ino64_t ino;
        off64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
      };
      const auto* item = reinterpret_cast<const entry*>(buffer + at);
      at += item->reclen;
      long tid = 0;
      bool numeric = item->name[0] != 0;
      for (const char* c = item->name; *c != 0; ++c) {
        if (*c < '0' || *c > '9') {
          numeric = false;
          break;
        }
        tid = tid * 10 + (*c - '0');
      }
      if (!numeric || tid == self) {
        continue;
      }
      g_target_done.store(false);
      g_target_thread.store(tid);
      if (syscall(SYS_tgkill, pid, tid, dump_signal()) == 0) {
        wait_briefly_for_target();
      }
      g_target_thread.store(0);
    }
  }
  ::close(dir);
}

void on_fatal_signal(int signal, siginfo_t*, void*) {
  if (!g_dumping.exchange(true)) {
    const long self = thread_id();
    put("Fatal signal ");
    put_number(signal);
    put(" (");
    put(signal_name(signal));
    put(")\n\n");
    put_thread_header(self, "Current thread");
    put_own_stack();
    dump_other_threads(self);
    put("\n");
  }
  // The handler was reset on entry: end the process as the signal would have.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

bool install_handlers() {
  // backtrace() loads its unwinder on first use; do that now, not in a crash.
  void* warm[2];
  (void)backtrace(warm, 2);

  static char alternate_stack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof(alternate_stack);
  if (sigaltstack(&stack, nullptr) != 0) {
    return false;
  }
  struct sigaction fatal {};
  fatal.sa_sigaction = on_fatal_signal;
  fatal.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&fatal.sa_mask);
  for (int signal : kFatalSignals) {
    if (sigaction(signal, &fatal, nullptr) != 0) {
      return false;
    }
  }
  struct sigaction dump {};
  dump.sa_sigaction = on_dump_request;
  dump.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&dump.sa_mask);
  return sigaction(dump_signal(), &dump, nullptr) == 0;
}

}  // namespace

bool 启用原生崩溃诊断(const QString& trace_path) {
  const QByteArray path = trace_path.toLocal8Bit();
  // The last run's trace is what tells why it died: keep it beside the new one.
  const QByteArray previous = 上次崩溃诊断路径(trace_path).toLocal8Bit();
  struct stat info {};
  if (::stat(path.constData(), &info) == 0 && info.st_size > 0) {
    ::rename(path.constData(), previous.constData());
  }
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  static const bool installed = install_handlers();
  if (!installed) {
    ::close(fd);
    return false;
  }
  const int old = g_trace_fd.exchange(fd);
  if (old >= 0) {
    ::close(old);
  }
  return true;
}

}  // namespace platform

#else

namespace platform {

// Other systems install their own fatal-error handler here.
bool 启用原生崩溃诊断(const QString&) { return false; }

}  // namespace platform

#endif
