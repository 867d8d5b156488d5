#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string_view>

// JSON stores: UTF-8, non-ASCII kept, indent 2, key order kept. Reads fall
// back to defaults on a missing or corrupt file; writes go through a
// temporary file in the same folder that replaces the target.
namespace json_file {

using ordered_json = nlohmann::ordered_json;

enum class 读取状态 { 正常, 缺失, 损坏 };

struct 读取结果 {
  ordered_json 值;
  读取状态 状态 = 读取状态::缺失;
  QString 错误;  // why a present file could not be used
};

// Reads and parses; never throws.
读取结果 read(const QString& path);

// The parsed file, or `defaults` when it is missing (silently) or corrupt
// (one warning through the named logger).
ordered_json read_or_default(const QString& path, const ordered_json& defaults,
                             std::string_view logger_name);

// Nesting deeper than this is refused as corrupt: far above any file or
// answer of ours, far below what the value's own recursive copy survives.
inline constexpr int 最大嵌套深度 = 256;

// The one JSON parse of stored or outside text: no value on bad JSON or on
// nesting deeper than 最大嵌套深度.
std::optional<ordered_json> parse(std::string_view text);
std::optional<ordered_json> parse(const QByteArray& text);

// A JSON number as a 64-bit integer, fractions cut towards zero; no value for
// non-numbers and for numbers outside the range (never a wrapped value).
std::optional<qint64> integer(const ordered_json& value);

// Indent 2, non-ASCII kept; invalid UTF-8 in strings is replaced, never thrown.
std::string dump(const ordered_json& value);

// Whether a write waits for the disk. Unsynced, neither the data nor the
// folder is synced, the file still replaced in one step: for a copy that
// only stands in for another (a backup).
enum class 落盘方式 { 同步, 不同步 };

// How an atomic write reaches its target.
struct 写入方式 {
  落盘方式 落盘 = 落盘方式::同步;
  // Runs once the new bytes are whole beside the target (on the disk where
  // synced), right before they replace it: the last moment the previous
  // file is still there, and never when the write failed before.
  std::function<void()> 替换之前;
};

// Creates missing parent folders; false (and `error`) when anything failed,
// in which case the previous file is left untouched.
bool write_atomic(const QString& path, const ordered_json& value, QString* error = nullptr);
bool write_bytes_atomic(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                        const 写入方式& how = {});

// A fault the next atomic writes of one target meet, for tests of what a
// store does when the system refuses: the temporary cannot be written, or
// its sync is refused. One target at a time; `无` clears it.
enum class 写入故障 { 无, 无法写入, 无法落盘 };
void set_write_fault_for_tests(const QString& path, 写入故障 fault);

// What was written to `file` (flushed, still open) through to the disk: by
// its descriptor, or by `path` where it has none. False when the system refuses.
bool sync_written_file(QFileDevice& file, const QString& path);

// A writer killed mid-write leaves its temporary ("<name>.XXXXXX") beside the
// target, which stays whole. Deletes those last changed more than a minute
// ago (a younger one may be another instance's write in progress); returns
// how many went.
int remove_stale_temporaries(const QString& path);

}  // namespace json_file
