// Script packages and what scripts return: any bytes as a package either
// install or are refused with a sentence for the user, nothing lands outside
// the installed-scripts folder and no staging folder stays behind; any JSON
// as a manifest or a script result is read or refused the same way.

#include "common/json_file.h"
#include "fuzz/support/fuzz_support.h"
#include "数据模块/script_package_store.h"

#include <QDir>

namespace script_package_fuzz {

bool only_installed(const QString& root) {
  const QStringList entries =
      QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  return (entries.isEmpty() || entries == QStringList{QStringLiteral("installed")}) &&
         QDir(root + QStringLiteral("/installed"))
             .entryList({QStringLiteral(".*")},
                        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
             .isEmpty();
}

}  // namespace script_package_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  static const QString root = prepare() + QStringLiteral("/scripts");
  const QByteArray input = bytes(data, size);
  QDir(root).removeRecursively();
  QDir().mkpath(root);
  const QString package = QDir(root).filePath(QStringLiteral("input.vqscript"));
  write_file(package, input);
  // A key nobody holds the private half of: only the checks before the
  // signature can pass.
  const ScriptPackageStore store(
      QDir(root).filePath(QStringLiteral("installed")),
      script_signature::TrustedKeys{
          {QStringLiteral("k"), QString(QByteArray(32, 'k').toBase64())}});
  try {
    store.import_package(package);
  } catch (const ScriptPackageError& error) {
    require(!error.消息().isEmpty(), "a refusal without a message");
  }
  QFile::remove(package);
  require(script_package_fuzz::only_installed(root), "the import left something behind");

  if (const auto value = json_file::parse(input)) {
    try {
      const ScriptManifest manifest = script_manifest::build_manifest(*value, root, QString(), {});
      require(script_manifest::is_valid_script_id(manifest.script_id), "an invalid id passed");
      require(manifest.parameters.size() <= 12, "more than 12 parameters");
    } catch (const ScriptPackageError&) {
    }
    try {
      ScriptManifest manifest;
      const ScriptRunResult result = script_run_result::normalize(
          *value, manifest, *value, QStringLiteral("2026-01-05T16:30:00"));
      require(result.star >= 1 && result.star <= 5, "a star outside 1-5");
      require(static_cast<int>(result.position_indices.size()) == result.star,
              "positions and star disagree");
      require(result.same_screen_positions.size() <= 10 && result.position_digit_sets.size() <= 10,
              "more than 10 charts");
    } catch (const ScriptPackageError&) {
    }
  }
  return 0;
}
