#pragma once

#include "数据模块/betting_scheme.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The user's betting schemes, one JSON file per scheme named by its id. No
// cache: every call reads or writes the folder.
namespace scheme_store {

inline constexpr int SCHEMA_VERSION = 1;

class SchemeStoreError : public 无效值错误 {
 public:
  using 无效值错误::无效值错误;
};

// Local time with six digits of microseconds ("2026-01-02T03:04:05.123456"),
// strictly increasing within the process so that quick creations keep their order.
QString store_timestamp();

// Natural order of names: digit runs compare as numbers, other runs as
// text, a prefix first; a digit run sorts before a text run.
int natural_compare(const QString& a, const QString& b);

class SchemeStore {
 public:
  // Default folder: 智能投注方案策略/方案 in the user data folder.
  explicit SchemeStore(const std::optional<QString>& root = std::nullopt);
  const QString& root() const { return m_root; }

  // Gives the scheme an id and creation time when it has none, stamps
  // updated_at (on the caller's object), writes the file.
  QString create_scheme(betting_scheme::BettingScheme& scheme);
  // A change of a stored scheme, made on the stored copy; the id stays.
  using SchemePatch = std::function<void(betting_scheme::BettingScheme& scheme)>;
  // Applies the patch, reads the result as a scheme file is read (the same
  // defaults and limits) and stamps updated_at.
  void update_scheme(const QString& scheme_id, const SchemePatch& patch);
  void delete_scheme(const QString& scheme_id);
  std::optional<betting_scheme::BettingScheme> get_scheme(const QString& scheme_id) const;
  std::vector<betting_scheme::BettingScheme> list_schemes(
      const std::optional<betting_scheme::SchemeStatus>& status = std::nullopt) const;
  // The stored copy: a new id, the name, disabled and "待配置".
  betting_scheme::BettingScheme duplicate_scheme(const QString& scheme_id, const QString& new_name);
  int clear_all_schemes();
  int next_scheme_number() const;
  void batch_update_status(const QStringList& ids, betting_scheme::SchemeStatus status);
  void batch_set_enabled(const QStringList& ids, bool enabled);
  QString export_schemes(const QStringList& ids) const;
  QStringList import_schemes(const QString& text);

  QString file_path(const QString& scheme_id) const;

 private:
  void write(const betting_scheme::BettingScheme& scheme) const;
  std::optional<betting_scheme::BettingScheme> read(const QString& path) const;

  QString m_root;
};

}  // namespace scheme_store
