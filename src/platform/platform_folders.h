#pragma once

#include <QString>

#include <optional>

// Where the operating system keeps per-user and temporary data.
namespace platform {

// An environment variable with surrounding white space removed; empty counts as unset.
std::optional<QString> environment_value(const char* name);

// The per-user local application data folder (%LOCALAPPDATA% on Windows).
// Elsewhere only the variable itself is honoured, so callers fall back to home.
std::optional<QString> local_app_data_dir();

QString home_dir();
QString temp_dir();

// The folder that holds the running executable.
QString executable_dir();

}  // namespace platform
