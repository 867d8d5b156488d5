/*
 * Reads ZIP packages held in memory and hands out a member table and member data. open() gives
 * libzip a view of the caller's bytes, checks the archive for consistency and fills the table
 * once; read() later goes back to the same archive by a member's index. listed_members() parses
 * the central directory by hand and shares no state with an opened archive, so it can still answer
 * when open() refuses. Failures in open() and read() surface as ScriptArchiveError, which has one
 * message for the user.
 */
#include "数据模块/script_package_archive.h"

#include <zip.h>

#include <sys/stat.h>

#include <limits>

namespace script_package_archive_cpp {

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The upper 16 bits of the external attributes hold the Unix mode, and they mean that only when
// the entry's system is Unix. An entry whose attributes cannot be read counts as no link.
bool is_unix_symlink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) {
    return false;
  }
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Builds the value from the highest byte down: bytes 34 12 at width 2 give 0x12, then 0x1234.
// There is no bounds check here, so the caller must know that `at + width` lies within the bytes.
quint32 little_endian(const QByteArray& bytes, qsizetype at, int width) {
  quint32 value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<quint8>(bytes[at + i]);
  }
  return value;
}

}  // namespace script_package_archive_cpp

ScriptArchiveError::ScriptArchiveError()
    : 系统错误(QStringLiteral("脚本包无法打开，请确认文件没有损坏。"), 错误类别::解码错误) {}

struct ScriptPackageArchive::Impl {
  QByteArray bytes;  // libzip reads from this buffer for the archive's lifetime
  // Declared after `bytes`, so it is destroyed first, while the buffer it reads still exists.
  std::unique_ptr<zip_t, script_package_archive_cpp::ArchiveCloser> archive;
  std::vector<ScriptArchiveMember> members;
};

ScriptPackageArchive::ScriptPackageArchive(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
ScriptPackageArchive::ScriptPackageArchive(ScriptPackageArchive&&) noexcept = default;
ScriptPackageArchive& ScriptPackageArchive::operator=(ScriptPackageArchive&&) noexcept = default;
ScriptPackageArchive::~ScriptPackageArchive() = default;

ScriptPackageArchive ScriptPackageArchive::open(QByteArray bytes) {
  using namespace script_package_archive_cpp;
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with Impl: libzip neither copies nor frees it. Moving a
  // ScriptPackageArchive moves just the pointer to Impl, so the buffer's address stays valid.
  zip_source_t* source = zip_source_buffer_create(
      impl->bytes.constData(), static_cast<zip_uint64_t>(impl->bytes.size()), 0, &error);
  if (source == nullptr) {
    zip_error_fini(&error);
    throw ScriptArchiveError();
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    // A failed open leaves the source with the caller; after a successful one the archive owns it.
    zip_source_free(source);
    throw ScriptArchiveError();
  }
  impl->archive.reset(archive);
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0) {
    throw ScriptArchiveError();
  }
  for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, ZIP_FL_ENC_STRICT, &stat) != 0 ||
        (stat.valid & ZIP_STAT_NAME) == 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
      throw ScriptArchiveError();
    }
    ScriptArchiveMember member;
    member.name = QString::fromUtf8(stat.name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    member.is_directory = member.name.endsWith(QLatin1Char('/'));
    member.is_symlink = is_unix_symlink(archive, index);
    member.declared_size = stat.size;
    member.index = index;
    impl->members.push_back(std::move(member));
  }
  return ScriptPackageArchive(std::move(impl));
}

std::optional<std::vector<ScriptArchiveMember>> ScriptPackageArchive::listed_members(
    const QByteArray& bytes) {
  using namespace script_package_archive_cpp;
  constexpr qsizetype end_record = 22;  // the end of central directory record, comment aside
  constexpr qsizetype entry_header = 46;
  const qsizetype size = bytes.size();
  qsizetype end = -1;
  // Searches backwards because a comment of up to 65535 bytes may follow the record. A 100-byte
  // archive with no comment matches at 78, the first position tried; fewer than 22 bytes never
  // enter the loop.
  for (qsizetype at = size - end_record; at >= 0 && at >= size - end_record - 65535; --at) {
    if (little_endian(bytes, at, 4) == 0x06054b50U) {
      end = at;
      break;
    }
  }
  if (end < 0) return std::nullopt;
  const quint32 count = little_endian(bytes, end + 10, 2);
  qsizetype at = little_endian(bytes, end + 16, 4);
  std::vector<ScriptArchiveMember> members;
  for (quint32 index = 0; index < count; ++index) {
    // The bounds test comes first so that the signature read stays within the bytes; entries must
    // end before the end record.
    if (at < 0 || at + entry_header > end || little_endian(bytes, at, 4) != 0x02014b50U) {
      return std::nullopt;
    }
    const qsizetype name_length = little_endian(bytes, at + 28, 2);
    const qsizetype skipped = little_endian(bytes, at + 30, 2) + little_endian(bytes, at + 32, 2);
    if (at + entry_header + name_length + skipped > end) return std::nullopt;
    const QByteArray raw = bytes.mid(at + entry_header, name_length);
    ScriptArchiveMember member;
    member.name = ((little_endian(bytes, at + 8, 2) & 0x0800U) != 0 ? QString::fromUtf8(raw)
                                                                    : QString::fromLatin1(raw))
                      .replace(QLatin1Char('\\'), QLatin1Char('/'));
    member.is_directory = member.name.endsWith(QLatin1Char('/'));
    member.is_symlink = (little_endian(bytes, at + 4, 2) >> 8) == ZIP_OPSYS_UNIX &&
                        ((little_endian(bytes, at + 38, 4) >> 16) & S_IFMT) == S_IFLNK;
    member.declared_size = little_endian(bytes, at + 24, 4);
    member.index = index;
    members.push_back(std::move(member));
    // A name of 13 bytes with no extra field or comment puts the next header 59 bytes on.
    at += entry_header + name_length + skipped;
  }
  return members;
}

const std::vector<ScriptArchiveMember>& ScriptPackageArchive::members() const {
  return m_impl->members;
}

QByteArray ScriptPackageArchive::read(const ScriptArchiveMember& member) const {
  using namespace script_package_archive_cpp;
  zip_t* archive = m_impl->archive.get();
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, member.index, 0, &stat) != 0 ||
      (stat.valid & ZIP_STAT_COMP_METHOD) == 0 ||
      (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE) ||
      ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE)) {
    throw ScriptArchiveError();
  }
  // The declaration is capped by the caller's total; reading one byte past
  // it shows a member that inflates to more than it says.
  if (member.declared_size > static_cast<quint64>(std::numeric_limits<qsizetype>::max() - 1)) {
    throw ScriptArchiveError();
  }
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, member.index, 0));
  if (!file) {
    throw ScriptArchiveError();
  }
  QByteArray data(static_cast<qsizetype>(member.declared_size) + 1, Qt::Uninitialized);
  qsizetype filled = 0;
  // For 100 declared bytes the buffer holds 101: a good member fills 100, and the next read
  // returns 0. Reaching that end is also what makes libzip compare the CRC, so stopping at 100
  // would skip the check.
  while (filled < data.size()) {
    const zip_int64_t got = zip_fread(file.get(), data.data() + filled,
                                      static_cast<zip_uint64_t>(data.size() - filled));
    if (got < 0) {
      throw ScriptArchiveError();
    }
    if (got == 0) {
      break;
    }
    filled += static_cast<qsizetype>(got);
  }
  if (static_cast<quint64>(filled) != member.declared_size) {
    throw ScriptArchiveError();
  }
  data.truncate(filled);
  return data;
}
