// A script package's ZIP member table: any bytes open as an archive or are
// refused; every name comes back with "/" for a backslash; a member reads as
// exactly its declared size or is refused; a name the import would accept
// stays below the folder it is written to; and the archive's digest is the
// digest of the members as read.

#include "fuzz/support/fuzz_support.h"
#include "数据模块/script_package_archive.h"
#include "数据模块/script_signature.h"

#include <QDir>

#include <algorithm>

namespace zip_members_fuzz {

// The import's own member rule: no link, no absolute or ".." form, no NUL,
// no empty or "." component.
bool accepted(const ScriptArchiveMember& member, const QString& name) {
  if (member.is_symlink || script_signature::is_unsafe_name(name) || name.contains(QChar(0))) {
    return false;
  }
  QString path = name;
  if (member.is_directory) path.chop(1);
  const QStringList parts = path.split(QLatin1Char('/'));
  return std::none_of(parts.begin(), parts.end(), [](const QString& part) {
    return part.isEmpty() || part == QStringLiteral(".");
  });
}

}  // namespace zip_members_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  static const QString folder = QDir::cleanPath(prepare() + QStringLiteral("/unpacked"));
  std::optional<ScriptPackageArchive> archive;
  try {
    archive.emplace(ScriptPackageArchive::open(bytes(data, size)));
  } catch (const ScriptArchiveError& error) {
    require(!error.消息().isEmpty(), "a refusal without a message");
    return 0;
  }
  std::vector<script_signature::ScriptFile> files;
  bool all_read = true;
  for (const ScriptArchiveMember& member : archive->members()) {
    require(!member.name.contains(QLatin1Char('\\')), "a name kept its backslash");
    require(member.is_directory == member.name.endsWith(QLatin1Char('/')),
            "a folder entry and its name disagree");
    const QString name = script_signature::normalized_name(member.name);
    if (zip_members_fuzz::accepted(member, name)) {
      const QString written = QDir::cleanPath(folder + QLatin1Char('/') + name);
      require(written.startsWith(folder + QLatin1Char('/')), "an accepted name leaves its folder");
    }
    if (member.is_directory || script_signature::is_excluded_name(member.name)) continue;
    try {
      const QByteArray content = archive->read(member);
      require(static_cast<quint64>(content.size()) == member.declared_size,
              "a member read as another size than declared");
      files.push_back({member.name, content});
    } catch (const ScriptArchiveError&) {
      all_read = false;
    }
  }
  if (all_read) {
    try {
      require(script_signature::calculate_archive_digest(*archive) ==
                  script_signature::calculate_content_digest(files),
              "the archive's digest is not that of its members");
    } catch (const script_signature::ScriptSignatureError&) {
    }
  }
  return 0;
}
