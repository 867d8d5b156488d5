#pragma once

#include <QString>

// Folders the data layer's stores take their locations from.
namespace project_paths {

// The root of the program's code tree (the folder holding 数据模块).
QString get_project_root();
// Handed through from runtime_paths unchanged.
QString get_runtime_cache_dir();
QString get_user_data_dir();

}  // namespace project_paths
