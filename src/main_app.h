/*
 * Passes the process arguments on to 启动应用 and returns its exit code unchanged.
 */
#pragma once
#include "主程序.h"

inline int start_app(int argc, char** argv) { return 启动应用(argc, argv); }
