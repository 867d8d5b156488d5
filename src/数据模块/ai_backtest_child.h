#pragma once

#include <optional>

// The back-test child modes of this program. main() asks here first, before
// any QApplication exists; the child never builds a window, reads nothing
// from its command line but its parent's process id, and ends at the end of
// its standard input or when its parent is gone.
inline constexpr const char* 常驻回测子进程参数 = "--velqua-ai-backtest-pool";
inline constexpr const char* 独立回测子进程参数 = "--velqua-ai-backtest-once";
// One whole-group request (K-lines included), one reply.
inline constexpr const char* 完整数据回测子进程参数 = "--velqua-ai-backtest-full";

// The child's exit code, or nothing when the arguments name no child mode.
std::optional<int> 运行回测子进程模式(int argc, char** argv);
