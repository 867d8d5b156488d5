#pragma once

#include <string>
#include <vector>

// The small desktop tools the navigation menu starts as separate programs.
namespace platform {

enum class tool_program { calculator, text_editor };

struct tool_launch {
  enum class outcome { started, not_found, failed };
  outcome result = outcome::failed;
  std::string error;  // why it failed (UTF-8), for the log and the user's message
};

// The program names tried, in order: on Windows the system tool's fixed
// name, elsewhere the usual desktop tools.
std::vector<std::string> tool_program_candidates(tool_program program);

// Starts the tool detached and returns at once (no waiting, no output read).
// On Windows the fixed name is started even when it is missing (the failure
// then reads as `failed`); elsewhere the first candidate found on PATH is
// started, and none found gives `not_found`.
tool_launch start_tool_program(tool_program program);

}  // namespace platform
