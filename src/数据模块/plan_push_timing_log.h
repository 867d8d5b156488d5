#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// The plan push's timing log "safew_mass_send_timing.jsonl" (folder
// "计划群发" of the user data folder): one compact JSON line per diagnostic
// event, `created_at`, `event` and the event's fields in order. Bounded to
// its last 500 lines once it passes 1 MiB. File errors lose the event
// silently: the log is diagnostics only. Any thread.
namespace plan_push_timing_log {

inline constexpr qint64 最大字节数 = 1048576;
inline constexpr int 保留行数 = 500;

QString 默认目录();

// Nothing for an empty (after trimming) event name; fields whose trimmed
// name is empty are left out.
void append_timing_event(const QString& event, const nlohmann::ordered_json& fields,
                         const QString& folder = 默认目录());

}  // namespace plan_push_timing_log
