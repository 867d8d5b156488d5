#pragma once

#include "common/错误类型.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// The fixed multiplier tables saved from the betting calculators. Every
// overwrite makes a new version and keeps the previous file as a snapshot,
// so a scheme pinned to a version and hash keeps reading its table.
namespace betting_strategy_store {

using json = nlohmann::ordered_json;

inline const QString REGULAR_STRATEGY_TYPE = QStringLiteral("regular_multiplier_sequence");
inline const QString ADVANCED_STRATEGY_TYPE = QStringLiteral("advanced_rule_table");
inline const QString PUSH_STRATEGY_TYPE = QStringLiteral("push_static_table");
inline constexpr int MAX_ADVANCED_RULE_COUNT = 500;
inline constexpr int SCHEMA_VERSION = 2;
inline const QString STRATEGY_SOURCE = QStringLiteral("实用工具/倍投计算器");

// The three type ids in order, and their display (and folder) names.
const std::vector<QString>& FIXED_STRATEGY_TYPES();
QString strategy_type_name(const QString& type);  // empty for an unknown type

class BettingStrategyError : public 无效值错误 {
 public:
  using 无效值错误::无效值错误;
};
class StrategyAlreadyExistsError : public BettingStrategyError {
 public:
  using BettingStrategyError::BettingStrategyError;
};

struct SavedBettingStrategy {
  QString strategy_name;
  QString strategy_type;
  QString strategy_type_name;
  QString file_path;
  json content;
};

// SHA-256 (lowercase hex) of the canonical text: keys sorted, no blanks,
// non-ASCII unescaped.
QString content_hash(const json& content);
QString canonical_text(const json& content);
// Windows-safe, at most 80 characters, runs of "_" collapsed.
QString safe_file_name(const QString& cleaned_name);

// What list_strategies gives, and the files of each strategy id in that order.
struct StrategyListing {
  struct Entry {
    QString file_path;
    QString strategy_type;
  };
  std::vector<json> strategies;
  std::map<QString, std::vector<Entry>> by_id;
};

class BettingStrategyStore {
 public:
  // Default folder: 智能投注方案策略/倍投策略 in the user data folder.
  explicit BettingStrategyStore(const std::optional<QString>& root = std::nullopt);
  const QString& root() const { return m_root; }

  // `multipliers`: an array of integers (or integer texts).
  SavedBettingStrategy save_regular_strategy(const QString& name, const json& multipliers,
                                             bool overwrite = false);
  // `rules`: an array of {round_no, multiplier, hit_jump, miss_jump}.
  SavedBettingStrategy save_advanced_strategy(const QString& name, const json& rules,
                                              bool overwrite = false);
  // `rows`: an array of {sequence, wave, wave_period, multiplier, …}.
  SavedBettingStrategy save_push_strategy(const QString& name, const json& rows,
                                          bool overwrite = false);

  bool strategy_exists(const QString& name, const QString& type) const;
  QString strategy_path(const QString& name, const QString& type) const;
  // Every readable strategy file plus its `file_path`, newest first.
  std::vector<json> list_strategies() const;
  // The current file, or the version (and/or content hash) asked for.
  std::optional<json> get_strategy(const QString& strategy_id, std::int64_t version = 0,
                                   const QString& hash = {}) const;

 private:
  SavedBettingStrategy save(const QString& name, const QString& type, const json& content,
                            bool overwrite);
  // The listing, shared while the store's folders are unchanged.
  std::shared_ptr<const StrategyListing> listing() const;
  QString m_root;
};

}  // namespace betting_strategy_store
