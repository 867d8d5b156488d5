#pragma once

#include <QString>

#include <vector>

namespace platform {

// Names of the live threads of this process, as the system knows them
// (thread ids where a thread has no name). Empty when the system cannot say.
std::vector<QString> live_thread_names();

}  // namespace platform
