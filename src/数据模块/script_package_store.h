#pragma once

#include "数据模块/script_manifest.h"
#include "数据模块/script_run_result.h"
#include "数据模块/script_runner.h"
#include "数据模块/script_signature.h"

#include <QString>

#include <optional>
#include <vector>

// The installed script packages under the user data folder: import after
// checking members and signature, listing (every listing verifies every
// script again), deletion, runs and their records.
struct ScriptLoadError {
  QString folder;
  QString message;
  bool operator==(const ScriptLoadError&) const = default;
};

class ScriptPackageStore {
 public:
  static constexpr const char* package_extension = ".vqscript";
  static constexpr const char* manifest_name = "manifest.json";
  static constexpr qint64 max_package_size = 20'971'520;
  static constexpr qint64 max_unpacked_size = 2 * max_package_size;
  static constexpr int max_run_records = 200;

  // Default folder: "脚本分析/已安装脚本" of the user data folder. A given key
  // map replaces the trusted-key registry for every verification.
  explicit ScriptPackageStore(std::optional<QString> installed_dir = std::nullopt,
                              std::optional<script_signature::TrustedKeys> keys = std::nullopt);

  QString installed_dir() const { return m_installed_dir; }
  QString records_dir() const;

  std::vector<ScriptManifest> list_scripts() const;
  std::vector<ScriptLoadError> list_script_load_errors() const;
  ScriptManifest load_manifest(const QString& script_id) const;
  ScriptManifest import_package(const QString& package_path) const;
  void delete_script(const QString& script_id) const;
  ScriptRunResult run_script(const QString& script_id, const ScriptRunContext& context,
                             ScriptRunner& runner) const;
  // The record's path; 系统错误 when it cannot be written.
  QString save_run_record(const ScriptRunResult& result, const ScriptRunContext& context) const;

 private:
  struct Loaded {
    ScriptManifest manifest;
    std::vector<script_signature::ScriptFile> files;
  };
  Loaded load_verified(const QString& script_id) const;
  Loaded load_folder(const QString& folder) const;
  void walk(const std::function<void(const QString& folder, const QString& name)>& visit) const;

  QString m_installed_dir;
  std::optional<script_signature::TrustedKeys> m_keys;
};
