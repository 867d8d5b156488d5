#pragma once

#include "common/错误类型.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The ZIP reader of script packages. It only reads: names come back as the
// archive spells them (UTF-8 when a member's language-encoding flag is set,
// code page 437 otherwise, backslashes read as "/"), and a member's data
// must match its declared size and CRC-32, so a member can never yield more
// bytes than its declaration says.
class ScriptArchiveError : public 系统错误 {
 public:
  ScriptArchiveError();
};

struct ScriptArchiveMember {
  QString name;
  bool is_directory = false;  // the name ends with "/"
  bool is_symlink = false;    // a Unix link entry; its data is a path, never a file
  quint64 declared_size = 0;
  quint64 index = 0;
};

class ScriptPackageArchive {
 public:
  // Opens the archive held in `bytes`; ScriptArchiveError when it is none.
  static ScriptPackageArchive open(QByteArray bytes);
  // The members as the central directory lists them, read without the ZIP
  // library (which refuses an archive with two members of one name, so the
  // caller can still say why); nothing when the directory cannot be read.
  static std::optional<std::vector<ScriptArchiveMember>> listed_members(const QByteArray& bytes);

  ScriptPackageArchive(ScriptPackageArchive&&) noexcept;
  ScriptPackageArchive& operator=(ScriptPackageArchive&&) noexcept;
  ~ScriptPackageArchive();

  const std::vector<ScriptArchiveMember>& members() const;
  // The member's data, exactly its declared size; ScriptArchiveError when it
  // is encrypted, compressed other than stored or deflated, shorter or longer
  // than declared, or fails its CRC.
  QByteArray read(const ScriptArchiveMember& member) const;

 private:
  struct Impl;
  explicit ScriptPackageArchive(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};
