#pragma once

#include "数据模块/script_signature.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

// Test packages and keys, made in a temporary folder: an Ed25519 key pair
// generated for the test (no private key is ever stored in the tree), the
// signing helpers and a ZIP writer that can also write what no honest
// packer would (links, names that escape, sizes that lie).
namespace script_package_fixture {

// A fresh key pair; its PEM file lies in `folder`.
struct TestKey {
  QString key_id;
  QString private_key_path;
  QString public_key_base64;
  script_signature::TrustedKeys trusted() const { return {{key_id, public_key_base64}}; }
};
TestKey make_key(const QString& folder, const QString& key_id = QStringLiteral("test-key"));

struct ZipMember {
  QString name;
  QByteArray content;
  bool symlink = false;
  bool directory = false;
};

// Writes the members into a ZIP archive at `path` (deflated, or stored).
void write_zip(const QString& path, const std::vector<ZipMember>& members, bool stored = false);

// A manifest with the given id and entry, and one entry module returning `body`.
std::vector<script_signature::ScriptFile> simple_script(const QString& script_id,
                                                        const QByteArray& run_body);

// The files with a signature document over them added.
std::vector<script_signature::ScriptFile> signed_files(
    std::vector<script_signature::ScriptFile> files, const TestKey& key);

// A signed package of the files at `path`.
QString write_package(const QString& path, const std::vector<script_signature::ScriptFile>& files,
                      const TestKey& key);

QByteArray json_bytes(const nlohmann::ordered_json& value);

// The message of the ScriptPackageError that `action` raises; empty when none.
QString refusal(const std::function<void()>& action);

// Rewrites the declared uncompressed size of the first member (local and
// central headers) of a stored archive.
void patch_first_declared_size(const QString& path, quint32 size);

}  // namespace script_package_fixture
