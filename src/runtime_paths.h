#pragma once

#include <QString>

#include <initializer_list>
#include <optional>

// Where the program keeps its runtime data. Every location has an
// environment override (trimmed; empty counts as unset) that wins over the
// build kind. Nothing here creates folders; callers create what they write.
namespace runtime_paths {

bool is_packaged_app();
QString get_source_project_root();

QString get_app_data_root();
QString get_runtime_cache_dir();
QString get_user_data_dir();
QString get_runtime_log_dir();
QString get_settings_file_path();
QString get_data_platform_runtime_dir();
QString get_data_platform_db_path();

// The per-user folder (%LOCALAPPDATA%/VelquaAI or ~/.velquaai) without overrides,
// for the few files that always live there (start-up diagnostics, update prompt).
QString get_fixed_user_root();

// The pieces joined onto the resource root, as an absolute path.
QString 获取资源路径(std::initializer_list<QString> pieces);

// Tests decide the build kind; no value restores the built-in one.
void set_packaged_override_for_tests(std::optional<bool> packaged);

}  // namespace runtime_paths

using runtime_paths::获取资源路径;
