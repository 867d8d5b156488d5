#pragma once

#include "common/错误类型.h"
#include "数据模块/script_signature.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <vector>

// The error of every script store operation; the message is a finished
// sentence for the user (signature messages pass through unchanged).
class ScriptPackageError : public 无效值错误 {
 public:
  explicit ScriptPackageError(const QString& message) : 无效值错误(message) {}
};

struct ScriptParameterOption {
  QString label;
  nlohmann::ordered_json value;
  bool operator==(const ScriptParameterOption&) const = default;
};

enum class ScriptParameterType { 整数, 开关, 选择, 文本 };
// "int", "bool", "select", "text".
QString script_parameter_type_word(ScriptParameterType type);

struct ScriptParameter {
  QString key;
  QString label;
  ScriptParameterType type = ScriptParameterType::文本;
  nlohmann::ordered_json default_value;  // any JSON value; "" when absent
  qint64 min = 0;
  qint64 max = 9999;
  std::vector<ScriptParameterOption> options;
  QString description;
  bool operator==(const ScriptParameter&) const = default;
};

// How a run draws its charts side by side: one chart, the chosen
// positions, every position of the star, or as the script returns.
enum class ScriptSameScreenMode { 单图, 选中同屏, 全位置, 脚本决定 };
// "single", "selected", "all_positions", "script".
QString script_same_screen_mode_word(ScriptSameScreenMode mode);
// The word's mode; anything else gives 单图.
ScriptSameScreenMode parse_script_same_screen_mode(const QString& word);

struct ScriptManifest {
  QString script_id;
  QString name;
  QString version;
  QString author;
  QString entry;
  QString description;
  std::vector<int> supported_stars;
  QStringList supported_lotteries;
  QStringList permissions;
  QString min_app_version;
  QString installed_dir;
  QString package_hash;
  QString signature_status;
  QString signature_key_id;
  QString signed_at;
  std::vector<ScriptParameter> parameters;
  ScriptSameScreenMode default_same_screen_mode = ScriptSameScreenMode::单图;

  // name, two spaces, "v" and version.
  QString display_name() const;
  bool operator==(const ScriptManifest&) const = default;
};

namespace script_manifest {

// ^[A-Za-z0-9_.-]{2,64}$ and not dots only.
bool is_valid_script_id(const QString& id);

struct ScriptEntry {
  QString module_path;
  QString function_name;
  // The module path with "." as "/" and ".py" appended.
  QString member_name() const;
};
// Splits a checked entry text at its first ":".
ScriptEntry split_entry(const QString& entry);

// The manifest object normalised; ScriptPackageError on the first rule it
// breaks. Installation facts come from the caller.
ScriptManifest build_manifest(const nlohmann::ordered_json& manifest, const QString& installed_dir,
                              const QString& package_hash,
                              const script_signature::SignatureVerification& verification);

// The parameter list alone (at most 12, raw order, bad or repeated keys dropped).
std::vector<ScriptParameter> normalize_parameters(const nlohmann::ordered_json& raw);

}  // namespace script_manifest
