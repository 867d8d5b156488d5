#pragma once

#include <string>
#include <vector>

namespace platform {

// Names of the live threads of this process (UTF-8), as the system knows
// them ("线程 <id>" where a thread has no name). Empty when the system
// cannot say.
std::vector<std::string> live_thread_names();

}  // namespace platform
