/*
 * Makes the keys, script files and ZIP archives that the package tests feed to the code under
 * test. A package comes about in steps: the script's files are listed, a digest over them is
 * signed and added as one more file, and the result is written as an archive. Tests can also enter
 * at a lower step, writing raw members with write_zip or altering a finished archive, to get
 * packages that the normal way would not produce. Nothing is shared between calls; files are left
 * at the paths the caller gives.
 */
#include "script_package_fixture.h"

#include "数据模块/script_manifest.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace script_package_fixture {

TestKey make_key(const QString& folder, const QString& key_id) {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (key == nullptr) {
    throw std::runtime_error("key generation failed");
  }
  // The file is named after the key id, so two ids in one folder do not overwrite each other.
  const QString path = QDir(folder).filePath(key_id + QStringLiteral(".pem"));
  BIO* bio = BIO_new(BIO_s_mem());
  // No cipher and no password are passed, so the PEM is unencrypted and can be read back without a
  // prompt.
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  // The pointer leads into the BIO's own memory, so the bytes must be written to the file before
  // BIO_free.
  const long size = BIO_get_mem_data(bio, &data);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(data, size);
  // Closed here, not at the end of the scope, because public_key_base64 reads the file again on
  // the last line and needs all its bytes on disk.
  file.close();
  BIO_free(bio);
  EVP_PKEY_free(key);
  return {key_id, path, script_signature::public_key_base64(path)};
}

void write_zip(const QString& path, const std::vector<ZipMember>& members, bool stored) {
  int error = 0;
  // An archive already at the path is replaced, not added to.
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    throw std::runtime_error("zip_open failed");
  }
  for (const ZipMember& member : members) {
    const QByteArray name = member.name.toUtf8();
    zip_int64_t index = -1;
    if (member.directory) {
      index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
    } else {
      // libzip keeps the buffer until zip_close: hand it a copy it frees.
      void* copy =
          std::malloc(static_cast<std::size_t>(std::max<qsizetype>(member.content.size(), 1)));
      // An empty member still gets a block of one byte, since malloc(0) may return null; nothing
      // is copied then.
      std::memcpy(copy, member.content.constData(),
                  static_cast<std::size_t>(member.content.size()));
      zip_source_t* source =
          zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(member.content.size()), 1);
      index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
    }
    if (index < 0) {
      throw std::runtime_error(zip_strerror(archive));
    }
    if (stored && !member.directory) {
      // Stored members keep their bytes as they are, so compressed and uncompressed size agree
      // until a test changes the header.
      zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (member.symlink) {
      // ZIP keeps the Unix mode in the upper 16 bits of the external attributes, hence the shift.
      // With the link type set there, the member's content is the link's target.
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       (S_IFLNK | 0777U) << 16);
    }
  }
  // libzip writes the archive only now, so errors in reading the members or writing the file show
  // up here and not at zip_open.
  if (zip_close(archive) != 0) {
    throw std::runtime_error("zip_close failed");
  }
}

QByteArray json_bytes(const nlohmann::ordered_json& value) {
  return QByteArray::fromStdString(value.dump(2, ' ', false));
}

// The body is appended right after the def line, so the caller must supply its indentation and
// line ends.
std::vector<script_signature::ScriptFile> simple_script(const QString& script_id,
                                                        const QByteArray& run_body) {
  const nlohmann::ordered_json manifest = {{"script_id", script_id.toStdString()},
                                           {"name", "测试脚本"},
                                           {"version", "1.2.0"},
                                           {"entry", "main:run"}};
  return {{QStringLiteral("manifest.json"), json_bytes(manifest)},
          {QStringLiteral("main.py"), "def run(context):\n" + run_body}};
}

std::vector<script_signature::ScriptFile> signed_files(
    std::vector<script_signature::ScriptFile> files, const TestKey& key) {
  // The digest is taken before the signature file joins the list, because a signature cannot cover
  // itself.
  const QString digest = script_signature::calculate_content_digest(files);
  // The signing time is fixed, so it does not vary from run to run.
  const auto document = script_signature::create_signature_document(
      digest, key.private_key_path, key.key_id, QStringLiteral("2026-01-05T08:30:00+00:00"));
  files.push_back(
      {QString::fromLatin1(script_signature::SIGNATURE_FILENAME), json_bytes(document)});
  return files;
}

// Signs on its own, so pass the files without a signature; a list from signed_files would be
// signed twice. Returns the path so that the call can stand inside another.
QString write_package(const QString& path, const std::vector<script_signature::ScriptFile>& files,
                      const TestKey& key) {
  std::vector<ZipMember> members;
  for (const auto& file : signed_files(files, key)) {
    members.push_back({file.name, file.content});
  }
  write_zip(path, members);
  return path;
}

// Catches ScriptPackageError only; any other exception reaches the test and fails it.
QString refusal(const std::function<void()>& action) {
  try {
    action();
  } catch (const ScriptPackageError& error) {
    return error.消息();
  }
  return {};
}

void patch_first_declared_size(const QString& path, quint32 size) {
  QFile file(path);
  file.open(QIODevice::ReadWrite);
  QByteArray bytes = file.readAll();
  // Writes the value in four bytes, lowest first, as ZIP requires: 0x1234 becomes 34 12 00 00.
  auto put = [&bytes](qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i) {
      bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xffU);
    }
  };
  put(22, size);  // local header: uncompressed size
  // Finds the first central directory entry by its signature. The length is given explicitly so
  // that exactly these four bytes are searched.
  const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
  // The uncompressed size lies 24 bytes into a central entry, against 22 in the local header. Both
  // are changed, so the two headers still agree with each other but not with the data.
  put(central + 24, size);
  // readAll left the position at the end; without going back, the changed bytes would be appended.
  // The length is unchanged, so the old content is fully overwritten.
  file.seek(0);
  file.write(bytes);
}

}  // namespace script_package_fixture
