#pragma once

// Start-up: logging, paths, the Qt application and the main window.
// Returns the process exit code.
int 启动应用(int argc, char** argv);
