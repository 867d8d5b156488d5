/*
 * Forwards each folder lookup to runtime_paths and returns the answer untouched, holding no state
 * of its own.
 */
#include "数据模块/project_paths.h"

#include "runtime_paths.h"

namespace project_paths {

QString get_project_root() { return runtime_paths::get_source_project_root(); }

QString get_runtime_cache_dir() { return runtime_paths::get_runtime_cache_dir(); }

QString get_user_data_dir() { return runtime_paths::get_user_data_dir(); }

}  // namespace project_paths
