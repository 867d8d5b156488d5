#pragma once

#include "数据模块/script_manifest.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <vector>

// What a script is given and what it returns. The context and the returned
// dictionary cross into Python as JSON-like values; inside the program both
// are typed.

struct ScriptPosition {
  QString position_name;
  std::vector<int> position_indices;  // 0 is 万 … 4 is 个
  bool operator==(const ScriptPosition&) const = default;
};

struct ScriptDigitSet {
  QString position_name;
  std::vector<int> position_indices;
  std::vector<int> digits;  // 0-9, ascending
  QString label;
  QString source_number;
  qint64 span = -1;
  bool operator==(const ScriptDigitSet&) const = default;
};

struct ScriptHistoryDraw {
  QString issue;
  QString number;  // the drawn digits without separators
  QString time;
  qint64 sum = 0;
  qint64 span = 0;
  bool operator==(const ScriptHistoryDraw&) const = default;
};

struct ScriptRunContext {
  QString lottery_code;
  QString lottery_name;
  QString script_id;
  QString script_name;
  int star = 1;
  QString position_name;
  std::vector<int> position_indices;
  std::vector<int> supported_stars;
  QStringList supported_lotteries;
  ScriptSameScreenMode same_screen_mode = ScriptSameScreenMode::单图;
  std::vector<ScriptPosition> same_screen_positions;                            // at most 10
  nlohmann::ordered_json script_parameters = nlohmann::ordered_json::object();  // key → value
  int history_limit = 200;
  std::vector<ScriptHistoryDraw> history;  // newest first

  // The dictionary the script receives, Chinese twins beside the English keys.
  nlohmann::ordered_json to_json() const;
  bool operator==(const ScriptRunContext&) const = default;
};

struct ScriptRunResult {
  QString script_id;
  QString name;
  QStringList numbers;
  int star = 1;
  std::vector<int> position_indices;
  QString position_name;
  QString trend_type;
  QString play_name;
  QString summary;
  QString risk;
  QString created_at;
  QString lottery_code;
  QString lottery_name;
  qint64 history_limit = 0;
  std::vector<ScriptPosition> same_screen_positions;
  std::vector<ScriptDigitSet> position_digit_sets;
  nlohmann::ordered_json raw_result;
  // Why the returned dictionary has no JSON form (a set, an object of the
  // script's own); empty when it has one. Only the run record needs it.
  QString raw_result_fault;
  bool operator==(const ScriptRunResult&) const = default;
};

namespace script_run_result {

// The returned dictionary read into a result stamped `created_at`;
// ScriptPackageError on the first rule it breaks.
ScriptRunResult normalize(const nlohmann::ordered_json& raw, const ScriptManifest& manifest,
                          const nlohmann::ordered_json& context, const QString& created_at);

// The record file's name for a result ("20260105-163000-<id>.json").
QString record_file_name(const ScriptRunResult& result);
// The record document; 系统错误 when the result holds what JSON cannot write.
nlohmann::ordered_json record_document(const ScriptRunResult& result,
                                       const nlohmann::ordered_json& context);

}  // namespace script_run_result
