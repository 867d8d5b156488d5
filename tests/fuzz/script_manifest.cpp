// An installed script's manifest, read back as the listing reads it: any
// bytes, signed like a real install, list as one script or as one load error
// with a sentence for the user; a listed script has a valid id, at most 12
// parameters, and an entry file below its own folder.

#include "fuzz/support/fixed_script_key.h"
#include "fuzz/support/fuzz_support.h"
#include "数据模块/script_package_store.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  using script_signature::ScriptFile;
  static const QString root = prepare();
  static const fixed_script_key::Key& key = fixed_script_key::get(root);
  static const QString installed = QDir::cleanPath(root + QStringLiteral("/installed"));
  static const QString folder = installed + QStringLiteral("/demo");
  QDir(installed).removeRecursively();
  require(QDir().mkpath(folder), "no script folder");

  const std::vector<ScriptFile> files{
      {QStringLiteral("manifest.json"), bytes(data, size)},
      {QStringLiteral("main.py"), "def run(context):\n    return {}\n"}};
  const auto signature = script_signature::create_signature_document(
      script_signature::calculate_content_digest(files), key.private_key_path, key.key_id,
      QStringLiteral("2026-01-05T08:30:00+00:00"));
  for (const ScriptFile& file : files)
    write_file(folder + QLatin1Char('/') + file.name, file.content);
  write_file(folder + QStringLiteral("/signature.json"),
             QByteArray::fromStdString(signature.dump(2)));

  const ScriptPackageStore store(installed, key.trusted);
  const std::vector<ScriptManifest> listed = store.list_scripts();
  const std::vector<ScriptLoadError> errors = store.list_script_load_errors();
  require(listed.size() + errors.size() == 1, "the script neither listed nor refused");
  for (const ScriptLoadError& error : errors) {
    require(!error.message.isEmpty(), "a load error without a message");
  }
  for (const ScriptManifest& manifest : listed) {
    require(script_manifest::is_valid_script_id(manifest.script_id), "an invalid id listed");
    require(manifest.parameters.size() <= 12, "more than 12 parameters");
    require(QDir::cleanPath(manifest.installed_dir) == folder, "listed from another folder");
    const QString entry = QDir::cleanPath(
        folder + QLatin1Char('/') + script_manifest::split_entry(manifest.entry).member_name());
    require(entry.startsWith(folder + QLatin1Char('/')), "an entry outside its folder");
  }
  return 0;
}
