/*
 * Writes the stacks of the threads to an already open trace file when the process crashes.
 * Enabling it first moves a non-empty old trace aside, then opens a new file, installs the
 * handlers once and publishes the file for them. On Linux a fatal signal makes the crashing thread
 * write its own stack, then ask the other threads one at a time, by signal, to write theirs. On
 * Windows an exception filter suspends each other thread it can open and walks its stack from
 * outside. Both then let the process end as it would have.
 */
#include "platform/native_crash_trace.h"

namespace platform {

std::string 上次崩溃诊断路径(const std::string& trace_path) {
  // The folder part stays as it was written, separators and all.
#ifdef _WIN32
  const std::size_t slash = trace_path.find_last_of("/\\");
#else
  const std::size_t slash = trace_path.rfind('/');
#endif
  // Only the file name is searched for a suffix: "logs/crash.log" gives "logs/crash.previous.log",
  // while "a.b/trace" gives "a.b/trace.previous".
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = trace_path.rfind('.');
  // The strict comparison keeps a leading dot in the name: ".trace" has no suffix and gives
  // ".trace.previous".
  const bool has_suffix = dot != std::string::npos && dot > name_start;
  const std::size_t suffix_start = has_suffix ? dot : trace_path.size();
  return trace_path.substr(0, suffix_start) + ".previous" + trace_path.substr(suffix_start);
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
// Set by the first fatal signal and not cleared again, so a crash in a second thread or inside the
// dump itself starts no second dump.
std::atomic<bool> g_dumping{false};
// The thread now asked for its stack, 0 for none; on_dump_request compares itself with it.
std::atomic<long> g_target_thread{0};
// The answer of the asked thread: set in its handler, polled by the dumping thread.
std::atomic<bool> g_target_done{false};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Bounds the frame array on the handler's stack; deeper callers are left out.
constexpr int kMaxFrames = 64;

// A function and not a constant, because SIGRTMIN is worked out at run time in glibc.
int dump_signal() { return SIGRTMIN + 7; }

long thread_id() { return static_cast<long>(syscall(SYS_gettid)); }

// With no trace open (-1) this does nothing, and an error ends the text early, since a handler has
// nobody to report to.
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
  // The 24 bytes hold the 20 digits of the largest 64-bit value and the terminating zero. For 407
  // the digits 7, 0, 4 go to places 22, 21 and 20, and 20 is returned.
  std::size_t at = sizeof(out) - 1;
  out[at] = 0;
  // A do loop, so that 0 still writes one digit.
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
  // Builds a path such as "/proc/self/task/4127/comm", where the kernel keeps the thread's name.
  // Each strncat is limited to the room left, less the terminating zero.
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
      // The kernel ends the name with a line break, which is dropped to keep the header on one
      // line.
      put(name, static_cast<std::size_t>(name[size - 1] == '\n' ? size - 1 : size));
      put(")");
    }
  }
  put(", most recent call first:\n");
}

void put_own_stack() {
  void* frames[kMaxFrames];
  // backtrace sees only the calling thread, which is why every other thread has to run this
  // itself.
  const int count = backtrace(frames, kMaxFrames);
  const int fd = g_trace_fd.load();
  if (fd >= 0) {
    // This variant writes straight to the descriptor; backtrace_symbols would allocate, which can
    // deadlock if the crash hit inside malloc.
    backtrace_symbols_fd(frames, count, fd);
  }
}

void on_dump_request(int, siginfo_t*, void*) {
  const long self = thread_id();
  // A thread that answers after its wait ran out finds another target or 0 and writes nothing, so
  // it does not mix into another thread's stack.
  if (self != g_target_thread.load()) {
    return;
  }
  put("\n");
  put_thread_header(self, "Thread");
  put_own_stack();
  // Set last: the dumping thread moves on as soon as it sees this.
  g_target_done.store(true);
}

void wait_briefly_for_target() {
  // At most about 200 ms per thread: a thread that cannot answer (blocked
  // signals, stuck in the kernel) is skipped.
  for (int i = 0; i < 200 && !g_target_done.load(); ++i) {
    // 1,000,000 ns is 1 ms, so 200 rounds make the limit of about 200 ms.
    timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
}

void dump_other_threads(long self) {
  // The folder is read with raw system calls, since opendir allocates memory.
  const int dir = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    return;
  }
  char buffer[4096];
  const pid_t pid = getpid();
  for (;;) {
    // Fills the buffer with whole records and returns their bytes; 0 is the end, a negative value
    // an error.
    const long size = syscall(SYS_getdents64, dir, buffer, sizeof(buffer));
    if (size <= 0) {
      break;
    }
    for (long at = 0; at < size;) {
      // Has the layout of the kernel's directory record. The name runs on past its one declared
      // byte, up to a zero.
      struct entry {
        ino64_t ino;
        off64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
      };
      const auto* item = reinterpret_cast<const entry*>(buffer + at);
      // Records differ in length. Stepping on here, before the checks, lets `continue` reach the
      // next one.
      at += item->reclen;
      long tid = 0;
      // Drops "." and ".."; the remaining names are thread ids, with "4127" built up as 4, 41,
      // 412, 4127.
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
      // The order matters: the old answer is cleared and the target named before the signal goes
      // out, or the thread could ignore the request or its answer be lost.
      g_target_done.store(false);
      g_target_thread.store(tid);
      // tgkill reaches one given thread of this process; it fails if that thread has ended
      // meanwhile, and then there is no wait.
      if (syscall(SYS_tgkill, pid, tid, dump_signal()) == 0) {
        wait_briefly_for_target();
      }
      // Withdraws the request, so a late handler returns without writing.
      g_target_thread.store(0);
    }
  }
  ::close(dir);
}

void on_fatal_signal(int signal, siginfo_t*, void*) {
  // exchange lets exactly one caller in; a later one goes straight to ending the process.
  if (!g_dumping.exchange(true)) {
    const long self = thread_id();
    put("Fatal signal ");
    put_number(signal);
    put(" (");
    put(signal_name(signal));
    put(")\n\n");
    // The crashing thread comes first, so its stack is in the file even if a later step fails.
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

  // Static because the system keeps using this memory. It lets the handler run after a stack
  // overflow, when the normal stack has no room; sigaltstack sets it for the calling thread only.
  static char alternate_stack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof(alternate_stack);
  if (sigaltstack(&stack, nullptr) != 0) {
    return false;
  }
  struct sigaction fatal {};
  fatal.sa_sigaction = on_fatal_signal;
  // SA_ONSTACK selects the alternate stack. SA_RESETHAND restores the default action on entry, so
  // the same fault inside the handler ends the process instead of looping.
  fatal.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&fatal.sa_mask);
  for (int signal : kFatalSignals) {
    if (sigaction(signal, &fatal, nullptr) != 0) {
      return false;
    }
  }
  struct sigaction dump {};
  dump.sa_sigaction = on_dump_request;
  // SA_RESTART resumes many of the system calls that the request interrupts in the asked thread.
  dump.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&dump.sa_mask);
  return sigaction(dump_signal(), &dump, nullptr) == 0;
}

}  // namespace

bool 启用原生崩溃诊断(const std::string& path) {
  // The last run's trace is what tells why it died: keep it beside the new one.
  const std::string previous = 上次崩溃诊断路径(path);
  struct stat info {};
  // An empty trace means that no crash was recorded; it is not moved, so an older saved trace
  // survives runs without a crash.
  if (::stat(path.c_str(), &info) == 0 && info.st_size > 0) {
    ::rename(path.c_str(), previous.c_str());
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  // Runs once per process: a second call with another path only changes the file, and a failed
  // installation stays failed.
  static const bool installed = install_handlers();
  if (!installed) {
    ::close(fd);
    return false;
  }
  // The new descriptor is published before the old one is closed, so a handler that starts in
  // between finds an open file.
  const int old = g_trace_fd.exchange(fd);
  if (old >= 0) {
    ::close(old);
  }
  return true;
}

}  // namespace platform

#elif defined(_WIN32)

#include "platform/platform_folders.h"

#include <windows.h>
// windows.h first: tlhelp32 needs its types.
#include <tlhelp32.h>

#include <atomic>
#include <cstring>

namespace platform {

namespace native_crash_trace {

// Set up before any crash; the filter only writes to the open file.
std::atomic<HANDLE> g_trace{INVALID_HANDLE_VALUE};
// Set by the first exception that reaches the filter and then kept, so a second one writes
// nothing.
std::atomic<bool> g_dumping{false};
constexpr int kMaxFrames = 64;

void put(const char* text, std::size_t size) {
  const HANDLE file = g_trace.load();
  while (file != INVALID_HANDLE_VALUE && size > 0) {
    DWORD written = 0;
    if (!WriteFile(file, text, static_cast<DWORD>(size), &written, nullptr) || written == 0) {
      return;
    }
    text += written;
    size -= written;
  }
}

void put(const char* text) { put(text, std::strlen(text)); }

// Fills the buffer from its end and pads with zeros: 0x1f in base 16 with 4 digits gives "001f".
// The 24 places are enough for the 20 decimal digits of the largest value.
void put_number(unsigned long long value, unsigned base, int min_digits = 1) {
  char digits[24];
  int at = sizeof(digits);
  do {
    const unsigned digit = static_cast<unsigned>(value % base);
    digits[--at] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    value /= base;
    --min_digits;
  } while ((value != 0 || min_digits > 0) && at > 0);
  put(digits + at, sizeof(digits) - static_cast<std::size_t>(at));
}

const char* exception_name(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
      return "EXCEPTION_ACCESS_VIOLATION";
    case EXCEPTION_STACK_OVERFLOW:
      return "EXCEPTION_STACK_OVERFLOW";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case EXCEPTION_IN_PAGE_ERROR:
      return "EXCEPTION_IN_PAGE_ERROR";
    case EXCEPTION_PRIV_INSTRUCTION:
      return "EXCEPTION_PRIV_INSTRUCTION";
    case EXCEPTION_BREAKPOINT:
      return "EXCEPTION_BREAKPOINT";
    default:
      return "exception";
  }
}

// One frame: "  module.dll+0x1234 [0x7ff…]".
void put_frame(DWORD64 address) {
  put("  ");
  HMODULE module = nullptr;
  wchar_t wide[MAX_PATH];
  // Finds the module whose memory holds the address, without raising its reference count, so there
  // is nothing to release.
  if (GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(address), &module) &&
      GetModuleFileNameW(module, wide, MAX_PATH) > 0) {
    const wchar_t* name = wide;
    for (const wchar_t* c = wide; *c != 0; ++c) {
      // Ends up just past the last separator, leaving the bare file name.
      if (*c == L'\\' || *c == L'/') name = c + 1;
    }
    // One UTF-16 unit takes at most 3 bytes in UTF-8.
    char narrow[MAX_PATH * 3];
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, name, -1, narrow, sizeof(narrow), nullptr, nullptr);
    // With -1 as input length the returned size counts the terminating zero, which is not written.
    if (size > 1) put(narrow, static_cast<std::size_t>(size - 1));
    put("+0x");
    // The offset stays the same wherever the module was loaded: 0x7ff612341234 in a module at
    // 0x7ff612340000 gives 1234.
    put_number(address - reinterpret_cast<DWORD64>(module), 16);
    put(" ");
  }
  put("[0x");
  put_number(address, 16, 16);
  put("]\n");
}

// Walks a stopped context with the unwind tables of the loaded modules;
// gives how many return addresses it found.
int walk_stack(CONTEXT context, DWORD64 (&frames)[kMaxFrames]) {
  // The context is a copy, so unwinding it changes neither the thread nor the exception record. A
  // zero Rip marks the end of the stack.
  int count = 0;
  for (; count < kMaxFrames && context.Rip != 0; ++count) {
    frames[count] = context.Rip;
    DWORD64 image_base = 0;
    PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &image_base, nullptr);
    if (function == nullptr) {
      // A leaf function: the return address is on top of the stack.
      context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
      // Pops the 8-byte return address as `ret` would; `continue` still counts the frame.
      context.Rsp += 8;
      continue;
    }
    void* handler_data = nullptr;
    DWORD64 frame = 0;
    // Rewrites the context in place to that of the caller, which the next round records.
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, context.Rip, function, &context, &handler_data,
                     &frame, nullptr);
  }
  return count;
}

// Frames are named (which takes the loader's lock) only once every other
// thread runs again.
DWORD64 g_frames[kMaxFrames];

// Reads the shared g_frames, so it has to run before the next walk overwrites them.
void put_frames(int count) {
  for (int i = 0; i < count; ++i) {
    put_frame(g_frames[i]);
  }
}

void put_thread_header(DWORD id, const char* what) {
  put(what);
  put(" ");
  put_number(id, 10);
  put(", most recent call first:\n");
}

void dump_other_threads() {
  const DWORD self = GetCurrentThreadId();
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return;
  }
  THREADENTRY32 entry{};
  // Thread32First fails unless the size is set beforehand.
  entry.dwSize = sizeof(entry);
  const DWORD process = GetCurrentProcessId();
  for (BOOL ok = Thread32First(snapshot, &entry); ok; ok = Thread32Next(snapshot, &entry)) {
    // The snapshot lists threads of the whole system. The current thread is left out because
    // suspending itself would stop the dump.
    if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self) {
      continue;
    }
    HANDLE thread =
        OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE,
                   entry.th32ThreadID);
    if (thread == nullptr) {
      continue;
    }
    if (SuspendThread(thread) != static_cast<DWORD>(-1)) {
      CONTEXT context{};
      context.ContextFlags = CONTEXT_FULL;
      // The registers are only reliable while the thread is suspended; if they cannot be read, the
      // thread gets a header without frames.
      const int count = GetThreadContext(thread, &context) ? walk_stack(context, g_frames) : 0;
      // Resumed before any output: a stopped thread might hold a lock that naming the frames
      // needs.
      ResumeThread(thread);
      put("\n");
      put_thread_header(entry.th32ThreadID, "Thread");
      put_frames(count);
    }
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* pointers) {
  if (!g_dumping.exchange(true) && pointers != nullptr) {
    const DWORD code = pointers->ExceptionRecord->ExceptionCode;
    put("Fatal exception 0x");
    // Eight digits keep the usual form of such codes, for example c0000005 for an access
    // violation.
    put_number(code, 16, 8);
    put(" (");
    put(exception_name(code));
    put(")\n\n");
    put_thread_header(GetCurrentThreadId(), "Current thread");
    // Starts from the registers at the fault, not from this filter's own stack. The frames are
    // written before the other threads reuse g_frames.
    put_frames(walk_stack(*pointers->ContextRecord, g_frames));
    dump_other_threads();
    put("\n");
    // Asks the system to put the trace on the disk before the process goes down.
    FlushFileBuffers(g_trace.load());
  }
  // The process ends as it would have (error reporting, debugger).
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace native_crash_trace

bool 启用原生崩溃诊断(const std::string& path) {
  const std::wstring wide = wide_of(path);
  // The last run's trace is what tells why it died: keep it beside the new one.
  WIN32_FILE_ATTRIBUTE_DATA info{};
  // The size comes in two 32-bit halves; either one above 0 means there is a trace to keep.
  if (GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &info) &&
      (info.nFileSizeLow != 0 || info.nFileSizeHigh != 0)) {
    MoveFileExW(wide.c_str(), wide_of(上次崩溃诊断路径(path)).c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  // Sharing lets other programs read the trace while this process holds it open.
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  // The filter is set once; later calls only exchange the file it writes to.
  static const bool installed = [] {
    SetUnhandledExceptionFilter(native_crash_trace::on_unhandled_exception);
    return true;
  }();
  // Exchanged first and closed after, so the filter does not pick up a handle that is already
  // closed.
  const HANDLE old = native_crash_trace::g_trace.exchange(file);
  if (old != INVALID_HANDLE_VALUE) {
    CloseHandle(old);
  }
  return installed;
}

}  // namespace platform

#else

namespace platform {

// Other systems install their own fatal-error handler here.
bool 启用原生崩溃诊断(const std::string&) { return false; }

}  // namespace platform

#endif
