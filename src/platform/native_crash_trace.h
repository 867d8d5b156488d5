#pragma once

#include <QString>

// A native crash (segmentation fault, bus error, illegal instruction,
// arithmetic fault, abort) writes the stack of every thread of the process
// into one trace file before the process ends as it would have. The file is
// truncated at every start and stays open until the process ends.
namespace platform {

// Opens the trace and installs the handlers once per process; false when the
// file cannot be opened or the handlers cannot be installed (nothing then
// changes). A later call with another path only moves the trace.
bool 启用原生崩溃诊断(const QString& trace_path);

}  // namespace platform
