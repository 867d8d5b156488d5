/*
 * Turns a run context into the JSON a script reads, turns the script's JSON answer into a checked
 * ScriptRunResult, and lays out the JSON record of the run. ScriptRunContext::to_json writes the
 * keys that normalize and record_document later look up in their context argument, so a key
 * renamed there must be renamed in both. In normalize the star count is settled first, because the
 * helpers for numbers, digit sets and same-screen positions use it as the length an entry must
 * have. Missing essentials throw, while a malformed entry inside a list is dropped and missing
 * text gets a fallback. No result is kept between calls.
 */
#include "数据模块/script_run_result.h"

#include "数据模块/script_lookup.h"
#include "数据模块/号码位置.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <set>

namespace script_run_result_cpp {

using nlohmann::ordered_json;
using script_lookup::first_non_empty;
using script_lookup::first_present;
using script_lookup::text_form;
using script_lookup::trimmed_text;

ordered_json indices_json(const std::vector<int>& indices) {
  // Starting from array() makes an empty list come out as [], where a default-constructed value
  // would be null.
  ordered_json list = ordered_json::array();
  for (int index : indices) {
    list.push_back(index);
  }
  return list;
}

ordered_json position_json(const ScriptPosition& position) {
  // nlohmann reads nested braces as an object only when each inner item is a pair starting with a
  // string, which both items here are.
  return {{"position_name", position.position_name.toStdString()},
          {"position_indices", indices_json(position.position_indices)}};
}

ordered_json positions_json(const std::vector<ScriptPosition>& positions) {
  ordered_json list = ordered_json::array();
  for (const ScriptPosition& position : positions) {
    list.push_back(position_json(position));
  }
  return list;
}

ordered_json digit_sets_json(const std::vector<ScriptDigitSet>& sets) {
  ordered_json list = ordered_json::array();
  for (const ScriptDigitSet& set : sets) {
    // A span of -1, which digit_sets stores when no integer could be read, is written as it
    // stands.
    list.push_back({{"position_name", set.position_name.toStdString()},
                    {"position_indices", indices_json(set.position_indices)},
                    {"digits", indices_json(set.digits)},
                    {"label", set.label.toStdString()},
                    {"source_number", set.source_number.toStdString()},
                    {"span", set.span}});
  }
  return list;
}

ordered_json texts_json(const QStringList& texts) {
  ordered_json list = ordered_json::array();
  for (const QString& text : texts) {
    list.push_back(text.toStdString());
  }
  return list;
}

// Entries that are whole numbers 0 to 4, each once, in order of first appearance.
std::vector<int> index_list(const ordered_json& value) {
  std::vector<ordered_json> entries;
  if (value.is_string()) {
    // A string is split into single characters, so "0,2,4" gives 0, 2 and 4 with the commas
    // failing the pattern below. An array keeps its entries whole: "10" as an array entry is the
    // number ten and is dropped, while the string "10" gives 1 and 0.
    for (QChar c : QString::fromStdString(value.get<std::string>())) {
      entries.emplace_back(QString(c).toStdString());
    }
  } else if (value.is_array()) {
    entries.assign(value.begin(), value.end());
  }
  static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
  std::vector<int> indices;
  for (const ordered_json& entry : entries) {
    const QString text = text_form(entry).trimmed();
    if (!whole.match(text).hasMatch()) {
      continue;
    }
    bool ok = false;
    const int index = text.toInt(&ok);
    // ok is false for digit runs too long for an int, so these are skipped. Order is kept and
    // repeats are dropped: "4204" gives 4, 2, 0, which callers then compare with the star count.
    if (ok && index >= 0 && index <= 4 &&
        std::find(indices.begin(), indices.end(), index) == indices.end()) {
      indices.push_back(index);
    }
  }
  return indices;
}

QString digits_of(const QString& text) {
  QString digits;
  for (QChar c : text) {
    // The explicit range admits ASCII digits only; QChar::isDigit would also accept digits of
    // other scripts.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      digits += c;
    }
  }
  return digits;
}

// Collects candidates from a string or an array, then keeps those with exactly star digits, each
// once and in order of appearance. Null or any other JSON type gives an empty list.
QStringList numbers(const ordered_json* value, int star) {
  QStringList candidates;
  if (value == nullptr || value->is_null()) {
    return {};
  }
  if (value->is_string()) {
    static const QRegularExpression runs(QStringLiteral("[0-9]+"));
    // In a string every non-digit separates numbers: with star 3, "123,45 678,123" yields the
    // candidates 123, 45, 678, 123 and the result 123, 678.
    auto match = runs.globalMatch(QString::fromStdString(value->get<std::string>()));
    while (match.hasNext()) {
      candidates << match.next().captured();
    }
  } else if (value->is_array()) {
    for (const auto& entry : *value) {
      // In an array each entry is one number and its separators are removed, so the entry "1-2-3"
      // becomes 123, whereas the plain string "1-2-3" would give three one-digit candidates.
      candidates << digits_of(text_form(entry));
    }
  }
  QStringList taken;
  for (const QString& number : candidates) {
    if (number.size() == star && !taken.contains(number)) {
      taken << number;
    }
  }
  return taken;
}

// Accepts an object with named keys or a pair such as ["x", "01"], meaning the name and then the
// indices. The value may come from the script's result or from the run context, so both pass the
// same checks.
std::vector<ScriptPosition> same_screen(const ordered_json* value, int star) {
  std::vector<ScriptPosition> positions;
  if (value == nullptr || !value->is_array()) {
    return positions;
  }
  for (const auto& entry : *value) {
    ScriptPosition position;
    if (entry.is_object()) {
      position.position_name =
          trimmed_text(first_non_empty(entry, {"position_name", "位置名称", "name"}));
      const ordered_json* indices = first_present(entry, {"position_indices", "位置索引列表"});
      position.position_indices = indices ? index_list(*indices) : std::vector<int>{};
    } else if (entry.is_array() && entry.size() >= 2) {
      position.position_name = text_form(entry[0]).trimmed();
      position.position_indices = index_list(entry[1]);
    } else {
      continue;
    }
    // The length must equal star, which normalize keeps at 1 or more, so an entry without usable
    // indices is dropped here too. Duplicates are compared in order: 0,1 and 1,0 count as
    // different positions.
    if (static_cast<int>(position.position_indices.size()) != star ||
        std::any_of(positions.begin(), positions.end(), [&](const ScriptPosition& earlier) {
          return earlier.position_indices == position.position_indices;
        })) {
      continue;
    }
    if (position.position_name.isEmpty()) {
      position.position_name = 位置组合名称(position.position_indices);
    }
    positions.push_back(std::move(position));
    // The limit counts accepted entries, so dropped ones do not use up a place.
    if (positions.size() == 10) {
      break;
    }
  }
  return positions;
}

std::vector<int> digits(const ordered_json* value) {
  // The set removes repeats and sorts, so the string "8518" gives 1, 5, 8 whatever order the
  // script used.
  std::set<int> found;
  if (value != nullptr && value->is_string()) {
    for (QChar c : QString::fromStdString(value->get<std::string>())) {
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        found.insert(c.unicode() - '0');
      }
    }
  } else if (value != nullptr && value->is_array()) {
    static const QRegularExpression all_digits(QStringLiteral("^[0-9]+$"));
    for (const auto& entry : *value) {
      const QString text = text_form(entry).trimmed();
      // An array entry is read as one number: "07" counts as 7 and "12" is dropped, while the
      // string "12" gives both 1 and 2.
      if (all_digits.match(text).hasMatch() && text.toInt() <= 9) {
        found.insert(text.toInt());
      }
    }
  }
  return {found.begin(), found.end()};
}

std::vector<ScriptDigitSet> digit_sets(const ordered_json* value, int star) {
  std::vector<ScriptDigitSet> sets;
  if (value == nullptr || !value->is_array()) {
    return sets;
  }
  for (const auto& entry : *value) {
    if (!entry.is_object()) {
      continue;
    }
    ScriptDigitSet set;
    const ordered_json* indices = first_present(entry, {"position_indices", "位置索引列表"});
    set.position_indices = indices ? index_list(*indices) : std::vector<int>{};
    // Only sets already accepted are compared, so an entry dropped below for having no digits does
    // not block a later entry with the same indices.
    if (static_cast<int>(set.position_indices.size()) != star ||
        std::any_of(sets.begin(), sets.end(), [&](const ScriptDigitSet& earlier) {
          return earlier.position_indices == set.position_indices;
        })) {
      continue;
    }
    set.digits = digits(first_present(entry, {"digits", "胆码列表", "推荐胆码"}));
    if (set.digits.empty()) {
      continue;
    }
    set.position_name = trimmed_text(first_non_empty(entry, {"position_name", "位置名称"}));
    if (set.position_name.isEmpty()) {
      set.position_name = 位置组合名称(set.position_indices);
    }
    set.label = trimmed_text(first_non_empty(entry, {"label", "标签"}));
    // The fallback label joins the sorted digits: 1, 5, 8 becomes "158胆码".
    if (set.label.isEmpty()) {
      for (int digit : set.digits) {
        set.label += QString::number(digit);
      }
      set.label += QStringLiteral("胆码");
    }
    set.source_number = trimmed_text(first_non_empty(entry, {"source_number", "当期号码"}));
    const ordered_json* span = first_present(entry, {"span", "跨度"});
    // -1 stands for a span that is absent or cannot be read as an integer, keeping it apart from a
    // real span of 0.
    set.span = (span ? script_lookup::read_integer(*span) : std::nullopt).value_or(-1);
    sets.push_back(std::move(set));
    if (sets.size() == 10) {
      break;
    }
  }
  return sets;
}

// Returns the value first_non_empty finds under the given keys as text, or the fallback when it
// finds none. Passing trim as false keeps surrounding spaces, as normalize does for the script
// name and the lottery fields.
QString text_or(const ordered_json& object, std::initializer_list<const char*> keys,
                const QString& fallback, bool trim = true) {
  const ordered_json* value = first_non_empty(object, keys);
  if (value == nullptr) {
    return fallback;
  }
  return trim ? text_form(*value).trimmed() : text_form(*value);
}

// The first number JSON cannot write (NaN, infinity), if any.
bool has_non_finite(const ordered_json& value) {
  // Only floating-point values can be non-finite; arrays and objects are searched recursively
  // through their values, and an empty one yields false.
  if (value.is_number_float()) {
    return !std::isfinite(value.get<double>());
  }
  if (value.is_structured()) {
    return std::any_of(value.begin(), value.end(), has_non_finite);
  }
  return false;
}

ordered_json context_value(const ordered_json& context, const char* key) {
  // A context that is not an object takes the end() branch, so both a wrong type and a missing key
  // give a null value instead of an exception.
  const auto found = context.is_object() ? context.find(key) : context.end();
  return found == context.end() ? ordered_json() : *found;
}

}  // namespace script_run_result_cpp

nlohmann::ordered_json ScriptRunContext::to_json() const {
  using namespace script_run_result_cpp;
  ordered_json history_list = ordered_json::array();
  for (const ScriptHistoryDraw& draw : history) {
    // Each character becomes a string of its own: the number "012" is sent as "012" and also as
    // ["0", "1", "2"].
    ordered_json digits = ordered_json::array();
    for (QChar c : draw.number) {
      digits.push_back(QString(c).toStdString());
    }
    history_list.push_back({{"issue", draw.issue.toStdString()},
                            {"number", draw.number.toStdString()},
                            {"digits", std::move(digits)},
                            {"time", draw.time.toStdString()},
                            {"sum", draw.sum},
                            {"span", draw.span}});
  }
  ordered_json stars = indices_json(supported_stars);
  ordered_json positions = positions_json(same_screen_positions);
  ordered_json context;
  context["lottery_code"] = lottery_code.toStdString();
  context["lottery_name"] = lottery_name.toStdString();
  context["script_id"] = script_id.toStdString();
  context["script_name"] = script_name.toStdString();
  // Several values are written under an English and a Chinese key so a script can read either.
  // Both must be given the same value when one changes.
  context["star"] = star;
  context["星级"] = star;
  context["position_name"] = position_name.toStdString();
  context["位置名称"] = position_name.toStdString();
  context["position_indices"] = indices_json(position_indices);
  context["位置索引列表"] = indices_json(position_indices);
  context["supported_stars"] = stars;
  context["supported_lotteries"] = texts_json(supported_lotteries);
  context["same_screen_mode"] = script_same_screen_mode_word(same_screen_mode).toStdString();
  // Depends on whether any positions are listed, not on same_screen_mode.
  context["same_screen_enabled"] = !same_screen_positions.empty();
  context["same_screen_positions"] = positions;
  context["同屏位置列表"] = positions;
  context["script_parameters"] = script_parameters;
  context["脚本参数"] = script_parameters;
  context["history_limit"] = history_limit;
  context["history"] = std::move(history_list);
  return context;
}

namespace script_run_result {

// Builds the result in a fixed order: star, positions matching it, then the lists filtered by it,
// then the texts. Throws ScriptPackageError when star or positions are missing, when their counts
// differ, or when neither numbers nor digit sets survive filtering.
ScriptRunResult normalize(const nlohmann::ordered_json& raw, const ScriptManifest& manifest,
                          const nlohmann::ordered_json& context, const QString& created_at) {
  using namespace script_run_result_cpp;
  ScriptRunResult result;
  result.script_id = manifest.script_id;
  const ordered_json* star = first_present(raw, {"star", "星级"});
  if (star == nullptr || star->is_null()) {
    throw ScriptPackageError(QStringLiteral("脚本没有返回星级，请在脚本结果中提供 star 或 星级。"));
  }
  // Out-of-range stars are pulled into 1 to 5, so 9 becomes 5, and an unreadable one becomes 1.
  // The position count below must still match the adjusted value.
  result.star =
      static_cast<int>(std::clamp<qint64>(script_lookup::read_integer(*star).value_or(1), 1, 5));
  const ordered_json* indices = first_present(raw, {"position_indices", "位置索引列表"});
  if (indices == nullptr || indices->is_null()) {
    throw ScriptPackageError(
        QStringLiteral("脚本没有返回位置，请在脚本结果中提供 position_indices 或 位置索引列表。"));
  }
  result.position_indices = index_list(*indices);
  // The count is taken after index_list has dropped bad and repeated entries: with star 3, "0012"
  // passes as 0, 1, 2, but "015" leaves only 0, 1 and throws.
  if (static_cast<int>(result.position_indices.size()) != result.star) {
    throw ScriptPackageError(
        QStringLiteral("脚本返回的位置数量与星级不一致，请检查脚本出号逻辑。"));
  }
  result.position_name =
      text_or(raw, {"position_name", "位置名称"}, 位置组合名称(result.position_indices));
  result.position_digit_sets = digit_sets(
      first_present(raw, {"position_digit_sets", "按位置胆码列表", "位置胆码列表"}), result.star);
  result.numbers =
      numbers(first_present(raw, {"numbers", "号码包列表", "推荐号码列表"}), result.star);
  // Either list alone is enough, so later code must cope with empty numbers or empty digit sets.
  if (result.numbers.isEmpty() && result.position_digit_sets.empty()) {
    throw ScriptPackageError(QStringLiteral("脚本没有返回有效号码包或按位置胆码列表。"));
  }
  const ordered_json* screen = first_present(raw, {"same_screen_positions", "同屏位置列表"});
  // The context's positions are used only when the script result has neither key. They are
  // filtered by the result's star, so positions made for another star count drop out.
  if (screen == nullptr) {
    screen = first_present(context, {"same_screen_positions", "同屏位置列表"});
  }
  result.same_screen_positions = same_screen(screen, result.star);
  result.name = text_or(raw, {"name", "脚本名称"}, manifest.name, false);
  result.trend_type =
      text_or(raw, {"trend_type", "趋势类型", "玩法"}, QStringLiteral("脚本分析出图"));
  // 玩法 is the last key for both trend_type and play_name, so a script that gives only this key
  // fills both fields.
  result.play_name = text_or(raw, {"play_name", "玩法名称", "玩法"}, manifest.name);
  result.summary = text_or(raw, {"summary", "分析说明"}, {});
  result.risk =
      text_or(raw, {"risk", "风险提示"}, QStringLiteral("脚本结果仅用于数据分析，不承诺中奖。"));
  result.created_at = created_at;
  result.lottery_code = text_or(context, {"lottery_code", "彩种代码"}, {}, false);
  result.lottery_name = text_or(context, {"lottery_name", "彩种名称"}, {}, false);
  const ordered_json limit = context_value(context, "history_limit");
  result.history_limit = script_lookup::read_integer(limit).value_or(0);
  // The whole answer is kept, including entries dropped above, so record_document can store it
  // under 原始返回.
  result.raw_result = raw;
  return result;
}

QString record_file_name(const ScriptRunResult& result) {
  QString stamp = result.created_at;
  // Dashes must go before T is turned into one, or the separator between day and time would be
  // removed as well. A time part "T12:34:56" ends up as "-123456".
  stamp.remove(QLatin1Char('-'))
      .remove(QLatin1Char(':'))
      .replace(QLatin1Char('T'), QLatin1Char('-'));
  return stamp + QLatin1Char('-') + result.script_id + QStringLiteral(".json");
}

nlohmann::ordered_json record_document(const ScriptRunResult& result,
                                       const nlohmann::ordered_json& context) {
  using namespace script_run_result_cpp;
  // Checked before anything is built, because nlohmann writes NaN and infinity as null and the
  // record would silently differ from the data. The whole context is searched, history included,
  // although only some of its keys are stored. A fault already noted in raw_result_fault takes
  // precedence in the message.
  if (!result.raw_result_fault.isEmpty() || has_non_finite(result.raw_result) ||
      has_non_finite(context)) {
    const QString why = result.raw_result_fault.isEmpty()
                            ? QStringLiteral("结果含有 NaN 或无穷大的数值")
                            : result.raw_result_fault;
    throw 系统错误(QStringLiteral("运行记录无法写成 JSON：") + why + QStringLiteral("。"));
  }
  ordered_json parameters;
  for (const char* key : {"star", "position_indices", "position_name", "same_screen_mode",
                          "same_screen_positions", "script_parameters", "history_limit"}) {
    // These are the values the run was started with, while the fields below come from the
    // normalized result, so the two can differ. A key missing from the context is still written,
    // as null.
    parameters[key] = context_value(context, key);
  }
  ordered_json record;
  record["记录时间"] = result.created_at.toStdString();
  record["脚本编号"] = result.script_id.toStdString();
  record["脚本名称"] = result.name.toStdString();
  record["彩种代码"] = result.lottery_code.toStdString();
  record["彩种名称"] = result.lottery_name.toStdString();
  record["星级"] = result.star;
  record["位置索引列表"] = indices_json(result.position_indices);
  record["位置名称"] = result.position_name.toStdString();
  record["同屏位置列表"] = positions_json(result.same_screen_positions);
  record["趋势类型"] = result.trend_type.toStdString();
  record["玩法名称"] = result.play_name.toStdString();
  record["参考期数"] = result.history_limit;
  record["号码数量"] = result.numbers.size();
  record["号码包列表"] = texts_json(result.numbers);
  record["按位置胆码列表"] = digit_sets_json(result.position_digit_sets);
  record["分析说明"] = result.summary.toStdString();
  record["风险提示"] = result.risk.toStdString();
  record["运行参数"] = std::move(parameters);
  record["原始返回"] = result.raw_result;
  return record;
}

}  // namespace script_run_result
