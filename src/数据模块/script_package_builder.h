#pragma once

#include "数据模块/script_signature.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>

// The script author's side of script packages: a folder of a manifest and
// Python modules becomes a signed ".vqscript" archive, and a private key
// gives the row that the trusted-key registry of an installed program needs.
// The program itself never signs; the private key stays with the author.
namespace script_package_builder {

inline constexpr const char* PACKAGE_COMMAND = "--velqua-script-package";
inline constexpr const char* PUBLIC_KEY_COMMAND = "--velqua-script-public-key";

// Signs every file below `source_dir` that the digest covers (a
// "signature.json" or "install_meta.json" already there is left out) and
// writes the archive to `output`. ScriptPackageError or ScriptSignatureError
// with the reason; nothing is written then.
void build_package(const QString& source_dir, const QString& private_key_path,
                   const QString& key_id, const QString& output);

// {"key_id", "public_key", "algorithm", "status"}: one row of "keys" in
// "资源模块/script_trusted_keys.json".
nlohmann::ordered_json registry_row(const QString& private_key_path, const QString& key_id);

// The program's packaging subcommands: none unless argv holds one of the two
// flags, else the exit code (0 done, 2 bad arguments or a refusal). The
// registry row goes to `out`, messages to stderr.
std::optional<int> run_command(int argc, char** argv, std::FILE* out = stdout);

}  // namespace script_package_builder
