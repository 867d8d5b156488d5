/*
 * Turns a script folder into a signed package and prints the registry row for a private key.
 * run_command() picks the subcommand and its options, then calls build_package() or
 * registry_row(). For a package, the folder is read once into a list of files; the manifest
 * checks, the digest and the archive all use that list, and the signature document joins it last.
 * Refusals travel as exceptions up to run_command(), which turns them into a message and an exit
 * code.
 */
#include "数据模块/script_package_builder.h"

#include "common/json_file.h"
#include "数据模块/script_lookup.h"
#include "数据模块/script_manifest.h"
#include "数据模块/script_package_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace script_package_builder_cpp {

using nlohmann::ordered_json;
using script_signature::ScriptFile;

[[noreturn]] void refuse(const QString& message) { throw ScriptPackageError(message); }

// The final false keeps non-ASCII text as UTF-8 instead of escaping it.
QByteArray document_bytes(const ordered_json& value) {
  return QByteArray::fromStdString(value.dump(2, ' ', false));
}

// The files that go into the archive: what the digest covers, read once.
std::vector<ScriptFile> package_files(const QString& source_dir) {
  if (!QFileInfo(source_dir).isDir()) {
    refuse(QStringLiteral("脚本目录不存在：") + source_dir);
  }
  std::vector<ScriptFile> files =
      script_signature::read_directory_files(source_dir, ScriptPackageStore::max_unpacked_size);
  // An old signature left in the list would meet the new one that build_package() appends, giving
  // two members of one name.
  std::erase_if(
      files, [](const ScriptFile& file) { return script_signature::is_excluded_name(file.name); });
  const auto manifest = std::find_if(files.begin(), files.end(), [](const ScriptFile& file) {
    return file.name == QLatin1String(ScriptPackageStore::manifest_name);
  });
  if (manifest == files.end()) {
    refuse(QStringLiteral("脚本包缺少 manifest.json，无法识别脚本信息。"));
  }
  // The checks an import makes of the manifest, so a package that would be
  // refused is never shipped.
  const auto raw = script_lookup::parse_document(manifest->content);
  if (!raw) refuse(QStringLiteral("脚本说明文件格式错误，请检查 manifest.json。"));
  if (!raw->is_object()) refuse(QStringLiteral("脚本说明文件必须是 JSON 对象。"));
  // Called for its refusals and the entry text; the empty hash and verification do not reach the
  // package.
  const ScriptManifest checked = script_manifest::build_manifest(*raw, source_dir, {}, {});
  const QString entry = script_manifest::split_entry(checked.entry).member_name();
  if (std::none_of(files.begin(), files.end(),
                   [&](const ScriptFile& file) { return file.name == entry; })) {
    refuse(QStringLiteral("脚本包缺少入口文件：") + entry);
  }
  return files;
}

// Until zip_close succeeds, a refusal ends here and drops the pending archive, leaving the output
// path untouched.
struct ArchiveDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

void write_archive(const QString& output, const std::vector<ScriptFile>& files) {
  const QString failed = QStringLiteral("脚本包写入失败：") + output;
  int error = 0;
  std::unique_ptr<zip_t, ArchiveDiscard> archive(
      zip_open(QFile::encodeName(output).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
  if (!archive) refuse(failed);
  for (const ScriptFile& file : files) {
    // libzip reads the buffer at zip_close and frees it then; an empty file
    // has no buffer (libzip would never free one of no length).
    const auto size = static_cast<std::size_t>(file.content.size());
    void* copy = nullptr;
    if (size > 0) {
      copy = std::malloc(size);
      if (copy == nullptr) refuse(failed);
      std::memcpy(copy, file.content.constData(), size);
    }
    // The last argument hands the copy to the source, which frees it from then on. If no source
    // could be made, the copy is still ours to free.
    zip_source_t* source =
        zip_source_buffer(archive.get(), copy, static_cast<zip_uint64_t>(size), copy != nullptr);
    if (source == nullptr) {
      std::free(copy);
      refuse(failed);
    }
    if (zip_file_add(archive.get(), file.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
      // Frees the copy along with the source; once zip_file_add succeeds, the archive owns both.
      zip_source_free(source);
      refuse(failed);
    }
  }
  // zip_close writes a temporary file beside the output and moves it into place.
  if (zip_close(archive.get()) != 0) refuse(failed);
  // A successful zip_close has already freed the handle, so the deleter must not run on it. After
  // a failed one the handle is still open and the deleter discards it.
  archive.release();
}

void say(const QString& line) {
  std::fputs((line + u'\n').toUtf8().constData(), stderr);
  std::fflush(stderr);
}

const char* usage() {
  return "用法：VelquaAI --velqua-script-package 脚本目录 --key 私钥.pem [--key-id 密钥编号] "
         "--output 脚本包.vqscript\n"
         "      VelquaAI --velqua-script-public-key 私钥.pem [--key-id 密钥编号]\n"
         "私钥是未加密的 Ed25519 PEM 文件，只留在脚本作者手里；第二条命令打印"
         " script_trusted_keys.json 中 keys 的一行。\n";
}

}  // namespace script_package_builder_cpp

namespace script_package_builder {

using namespace script_package_builder_cpp;

void build_package(const QString& source_dir, const QString& private_key_path,
                   const QString& key_id, const QString& output) {
  if (!output.endsWith(QLatin1String(ScriptPackageStore::package_extension), Qt::CaseInsensitive)) {
    refuse(QStringLiteral("请选择 .vqscript 格式的Velqua脚本包。"));
  }
  std::vector<ScriptFile> files = package_files(source_dir);
  // The digest is taken before the signature document is added, since the document cannot cover
  // itself.
  const ordered_json document = script_signature::create_signature_document(
      script_signature::calculate_content_digest(files), private_key_path, key_id);
  files.push_back(
      {QString::fromLatin1(script_signature::SIGNATURE_FILENAME), document_bytes(document)});
  write_archive(output, files);
}

ordered_json registry_row(const QString& private_key_path, const QString& key_id) {
  const QString id = key_id.trimmed();
  if (id.isEmpty())
    throw script_signature::ScriptSignatureError(QStringLiteral("签名密钥编号不能为空。"));
  return {{"key_id", id.toStdString()},
          {"public_key", script_signature::public_key_base64(private_key_path).toStdString()},
          {"algorithm", script_signature::SIGNATURE_ALGORITHM},
          {"status", "active"}};
}

std::optional<int> run_command(int argc, char** argv, std::FILE* out) {
  int flag = -1;
  bool package = false;
  // No break: the last of the two flags in argv decides, and words before it are not examined as
  // options.
  for (int i = 1; i < argc; ++i) {
    const std::string_view word(argv[i]);
    if (word == PACKAGE_COMMAND || word == PUBLIC_KEY_COMMAND) {
      flag = i;
      package = word == PACKAGE_COMMAND;
    }
  }
  if (flag < 0) return std::nullopt;
  if (flag + 1 >= argc) {
    std::fputs(usage(), stderr);
    return 2;
  }
  const QString subject = QString::fromLocal8Bit(argv[flag + 1]);
  // For the public-key command the word after the flag is itself the key path, which is why
  // `--key` is not accepted there.
  QString key = package ? QString() : subject;
  QString key_id = QString::fromLatin1(script_signature::DEFAULT_OFFICIAL_KEY_ID);
  QString output;
  // Options come in name and value pairs. In `--velqua-script-package dir --key k.pem --output
  // a.vqscript` the flag is at 1, so pairs start at 3 and 5; a name without a value is a usage
  // error.
  for (int i = flag + 2; i < argc; i += 2) {
    const std::string_view name(argv[i]);
    if (i + 1 >= argc) {
      std::fputs(usage(), stderr);
      return 2;
    }
    const QString value = QString::fromLocal8Bit(argv[i + 1]);
    if (name == "--key" && package) {
      key = value;
    } else if (name == "--key-id") {
      key_id = value;
    } else if (name == "--output" && package) {
      output = value;
    } else {
      say(QStringLiteral("参数无法识别：") + QString::fromLocal8Bit(argv[i]) + u' ' + value);
      std::fputs(usage(), stderr);
      return 2;
    }
  }
  if (key.isEmpty() || (package && output.isEmpty())) {
    std::fputs(usage(), stderr);
    return 2;
  }
  try {
    if (package) {
      build_package(subject, key, key_id, output);
      say(QStringLiteral("脚本包已签名并写入：%1（签名密钥 %2）").arg(output, key_id.trimmed()));
    } else {
      const std::string row = registry_row(key, key_id).dump(2, ' ', false) + "\n";
      // The row goes to `out` on its own, so it can be redirected to a file without the messages.
      std::fputs(row.c_str(), out);
      std::fflush(out);
    }
  } catch (const 无效值错误& error) {
    say(error.消息());
    return 2;
  }
  return 0;
}

}  // namespace script_package_builder
