#pragma once

#include <optional>
#include <string>
#include <string_view>

// The identity Windows groups this program's taskbar buttons and
// notifications under (the explicit application user model id).
namespace platform {

// This program's id.
inline constexpr std::string_view APP_USER_MODEL_ID = "VelquaAI.DigitalAnalysisSystem.1";

// Sets the id for this process; the system's error text when it refused.
// Elsewhere nothing to set: no error.
std::optional<std::string> set_taskbar_app_id(const std::string& id);

// The id this process set; none when it set none (or off Windows).
std::optional<std::string> taskbar_app_id();

}  // namespace platform
