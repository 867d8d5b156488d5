#pragma once

#include <string>

// A native crash (segmentation fault, bus error, illegal instruction,
// arithmetic fault, abort; on Windows any exception nobody handles) writes
// the stack of every thread of the process into one trace file before the
// process ends as it would have. At every
// start the last run's trace is moved aside (上次崩溃诊断路径) and a new one
// is opened; it stays open until the process ends.
namespace platform {

// Opens the trace and installs the handlers once per process; false when the
// file cannot be opened or the handlers cannot be installed (nothing then
// changes). A later call with another path only moves the trace.
bool 启用原生崩溃诊断(const std::string& trace_path);

// Where the last run's trace goes: "native_crash_trace.previous.log" beside it.
// Paths are UTF-8.
std::string 上次崩溃诊断路径(const std::string& trace_path);

}  // namespace platform
