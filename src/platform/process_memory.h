#pragma once

#include <optional>

// What the status bar's memory monitor reads of its own process.
namespace platform {

struct child_process_usage {
  int count = 0;             // child processes, counted recursively
  double resident_mb = 0.0;  // their total resident size
};

// The resident size of this process in bytes; none when the system offers
// no such reading.
std::optional<double> process_resident_bytes();

// The children of this process and theirs; zero when the system cannot say.
child_process_usage child_processes();

}  // namespace platform
