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

// Lets the allocator keep freed blocks of up to 32 MB for the next ones.
// Every refresh builds and frees lists of 1.8 MB a chart; handed back to the
// system at once, each new list faults all its pages in again, which costs
// more than building it. Called first thing in main (and by the benches that
// measure what the program does).
void keep_freed_heap_for_reuse();

}  // namespace platform
