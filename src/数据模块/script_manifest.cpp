/*
 * Turns the JSON manifest of a script package into a ScriptManifest. build_manifest reads the
 * fields in turn; an id, name, entry, star list or permission that breaks its rule throws through
 * refuse, so no partly filled manifest is returned. Optional fields fall back to defaults, and
 * normalize_parameters drops unusable parameters instead of failing. The signature result and
 * package hash are copied in as given, without being checked here.
 */
#include "数据模块/script_manifest.h"

#include "数据模块/script_lookup.h"

#include <QRegularExpression>

#include <algorithm>

namespace script_manifest_cpp {

using nlohmann::ordered_json;
using script_lookup::first_non_empty;
using script_lookup::first_present;
using script_lookup::trimmed_text;

// Marked noreturn because it always throws; the checks after a call to it may rely on the refused
// condition being false.
[[noreturn]] void refuse(const QString& message) { throw ScriptPackageError(message); }

// Returns the trimmed entry as written, not the two parts joined again. "main : run" passes and
// keeps its inner blanks, so users of the entry need split_entry, which trims both parts.
QString checked_entry(const ordered_json& manifest) {
  QString entry = trimmed_text(first_non_empty(manifest, {"entry"}));
  if (entry.isEmpty()) {
    entry = QStringLiteral("main:run");
  }
  if (!entry.contains(QLatin1Char(':'))) {
    refuse(QStringLiteral("脚本入口格式应为 module:function，例如 main:run。"));
  }
  const script_manifest::ScriptEntry parts = script_manifest::split_entry(entry);
  if (parts.module_path.isEmpty() || parts.function_name.isEmpty()) {
    refuse(QStringLiteral("脚本入口模块名和函数名不能为空。"));
  }
  // Dots are allowed in the module, where they separate folders, but not in the function. Slashes
  // match neither pattern, which matters because member_name turns the module into a path.
  static const QRegularExpression module(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
  static const QRegularExpression function(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!module.match(parts.module_path).hasMatch()) {
    refuse(QStringLiteral("脚本入口模块名只能使用英文、数字、下划线和点。"));
  }
  if (!function.match(parts.function_name).hasMatch()) {
    refuse(QStringLiteral("脚本入口函数名只能使用英文、数字和下划线。"));
  }
  return entry;
}

// Without a list, all five levels are supported. A list is filtered to readable values from 1 to
// 5, each kept once in the order given: [3, "3", 9, 1] gives 3, 1.
std::vector<int> supported_stars(const ordered_json& manifest) {
  const auto field = manifest.find("supported_stars");
  if (field == manifest.end() || !field->is_array()) {
    return {1, 2, 3, 4, 5};
  }
  std::vector<int> stars;
  for (const auto& item : *field) {
    const auto star = script_lookup::read_integer(item);
    if (star && *star >= 1 && *star <= 5 &&
        std::find(stars.begin(), stars.end(), static_cast<int>(*star)) == stars.end()) {
      stars.push_back(static_cast<int>(*star));
    }
  }
  // A list that is present but holds nothing usable is refused, not widened to the default of all
  // five.
  if (stars.empty()) {
    refuse(QStringLiteral("脚本至少需要支持一个 1-5 星级。"));
  }
  return stars;
}

// A list of trimmed texts without empties; `fallback` when it is no list or nothing is left.
QStringList text_list(const ordered_json& manifest, const char* key, const QStringList& fallback) {
  // Items of other types are taken by their text form: [1, " a ", ""] gives "1" and "a".
  const auto field = manifest.find(key);
  QStringList texts;
  if (field != manifest.end() && field->is_array()) {
    for (const auto& item : *field) {
      const QString text = script_lookup::text_form(item).trimmed();
      if (!text.isEmpty()) {
        texts << text;
      }
    }
  }
  return texts.isEmpty() ? fallback : texts;
}

// Serves both as the permitted words and as the default: a manifest that lists no permissions gets
// all of these.
const QStringList& allowed_permissions() {
  static const QStringList words{QStringLiteral("read_history"), QStringLiteral("output_numbers"),
                                 QStringLiteral("trend_chart")};
  return words;
}

QStringList permissions(const ordered_json& manifest) {
  const QStringList listed = text_list(manifest, "permissions", allowed_permissions());
  // The unsupported words are collected before refusing, so one message names them all.
  QStringList unsupported;
  for (const QString& permission : listed) {
    if (!allowed_permissions().contains(permission)) {
      unsupported << permission;
    }
  }
  if (!unsupported.isEmpty()) {
    refuse(QStringLiteral("脚本权限不受支持：") + unsupported.join(QStringLiteral(", ")));
  }
  return listed;
}

// Several spellings lead to one type, in any case. A missing or unknown word gives a text field,
// so a parameter is not lost over its type.
ScriptParameterType parameter_type(const ordered_json& raw) {
  const QString word = trimmed_text(first_non_empty(raw, {"type", "控件类型"})).toLower();
  if (word == QStringLiteral("int") || word == QStringLiteral("number") ||
      word == QStringLiteral("integer")) {
    return ScriptParameterType::整数;
  }
  if (word == QStringLiteral("bool") || word == QStringLiteral("switch") ||
      word == QStringLiteral("boolean") || word == QStringLiteral("checkbox")) {
    return ScriptParameterType::开关;
  }
  if (word == QStringLiteral("enum") || word == QStringLiteral("choice") ||
      word == QStringLiteral("select")) {
    return ScriptParameterType::选择;
  }
  return ScriptParameterType::文本;
}

// Uses first_present so that an explicit 0 counts. A value that does not read as an integer gives
// the fallback; later keys are not tried.
qint64 integer_or(const ordered_json& raw, std::initializer_list<const char*> keys,
                  qint64 fallback) {
  const ordered_json* value = first_present(raw, keys);
  const auto number = value ? script_lookup::read_integer(*value) : std::nullopt;
  return number.value_or(fallback);
}

std::vector<ScriptParameterOption> options(const ordered_json& raw) {
  const ordered_json* list = first_present(raw, {"options", "选项"});
  std::vector<ScriptParameterOption> result;
  if (list == nullptr || !list->is_array()) {
    return result;
  }
  for (const auto& item : *list) {
    ScriptParameterOption option;
    if (item.is_object()) {
      option.label = trimmed_text(first_non_empty(item, {"label", "name", "名称", "value"}));
      const ordered_json* value = first_present(item, {"value", "值"});
      // An option without a value uses its label as the value: {"label": "A"} gives "A" for both.
      option.value = value ? *value : ordered_json(option.label.toStdString());
    } else {
      option.label = script_lookup::text_form(item).trimmed();
      // A plain item keeps its JSON type as the value: 5 is shown as "5" but stays the number 5.
      option.value = item;
    }
    if (!option.label.isEmpty()) {
      result.push_back(std::move(option));
    }
  }
  return result;
}

}  // namespace script_manifest_cpp

QString script_parameter_type_word(ScriptParameterType type) {
  switch (type) {
    case ScriptParameterType::整数:
      return QStringLiteral("int");
    case ScriptParameterType::开关:
      return QStringLiteral("bool");
    case ScriptParameterType::选择:
      return QStringLiteral("select");
    case ScriptParameterType::文本:
      break;
  }
  return QStringLiteral("text");
}

QString script_same_screen_mode_word(ScriptSameScreenMode mode) {
  switch (mode) {
    case ScriptSameScreenMode::选中同屏:
      return QStringLiteral("selected");
    case ScriptSameScreenMode::全位置:
      return QStringLiteral("all_positions");
    case ScriptSameScreenMode::脚本决定:
      return QStringLiteral("script");
    case ScriptSameScreenMode::单图:
      break;
  }
  return QStringLiteral("single");
}

ScriptSameScreenMode parse_script_same_screen_mode(const QString& word) {
  // Searches the words of script_same_screen_mode_word, so both directions share one list of
  // spellings. "single", an empty text and unknown words reach the final return.
  for (ScriptSameScreenMode mode : {ScriptSameScreenMode::选中同屏, ScriptSameScreenMode::全位置,
                                    ScriptSameScreenMode::脚本决定}) {
    if (script_same_screen_mode_word(mode) == word) {
      return mode;
    }
  }
  return ScriptSameScreenMode::单图;
}

QString ScriptManifest::display_name() const { return name + QStringLiteral("  v") + version; }

namespace script_manifest {

bool is_valid_script_id(const QString& id) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.-]{2,64}$"));
  // Ids made of dots alone, such as "..", pass the first pattern but would mean a folder reference
  // in a path.
  static const QRegularExpression dots(QStringLiteral("^\\.+$"));
  return pattern.match(id).hasMatch() && !dots.match(id).hasMatch();
}

QString ScriptEntry::member_name() const {
  // The copy is needed because replace changes the string it is called on: "pkg.tool" gives
  // "pkg/tool.py" and module_path stays as it was.
  return QString(module_path).replace(QLatin1Char('.'), QLatin1Char('/')) + QStringLiteral(".py");
}

// Cuts at the first colon, so "a:b:c" gives the function "b:c", which checked_entry then refuses.
// Without a colon both parts would be the whole text, so callers test for one first.
ScriptEntry split_entry(const QString& entry) {
  const qsizetype colon = entry.indexOf(QLatin1Char(':'));
  return {entry.left(colon).trimmed(), entry.mid(colon + 1).trimmed()};
}

std::vector<ScriptParameter> normalize_parameters(const nlohmann::ordered_json& raw) {
  using namespace script_manifest_cpp;
  std::vector<ScriptParameter> parameters;
  if (!raw.is_array()) {
    return parameters;
  }
  static const QRegularExpression key_pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,31}$"));
  // Counts skipped items too: a third item without a key becomes param_3 even when the first two
  // were dropped.
  int place = 0;
  for (const auto& item : raw) {
    ++place;
    if (!item.is_object()) {
      continue;
    }
    ScriptParameter parameter;
    parameter.key = trimmed_text(first_non_empty(item, {"key", "name", "id"}));
    if (parameter.key.isEmpty()) {
      parameter.key = QStringLiteral("param_%1").arg(place);
    }
    // Of parameters with the same key the first one stays; keys have at most 32 characters.
    if (!key_pattern.match(parameter.key).hasMatch() ||
        std::any_of(parameters.begin(), parameters.end(),
                    [&](const ScriptParameter& earlier) { return earlier.key == parameter.key; })) {
      continue;
    }
    parameter.type = parameter_type(item);
    parameter.label = trimmed_text(first_non_empty(item, {"label", "title", "名称"}));
    if (parameter.label.isEmpty()) {
      parameter.label = parameter.key;
    }
    const ordered_json* default_value = first_present(item, {"default", "默认值"});
    // The default keeps its JSON type and is not matched against the parameter type; without one
    // it is an empty text.
    parameter.default_value = default_value ? *default_value : ordered_json("");
    parameter.min = integer_or(item, {"min", "最小值"}, 0);
    parameter.max = integer_or(item, {"max", "最大值"}, 9999);
    parameter.options = options(item);
    parameter.description = trimmed_text(first_non_empty(item, {"description", "说明"}));
    parameters.push_back(std::move(parameter));
  }
  // The limit applies after filtering, so dropped items do not use up any of the 12 places.
  if (parameters.size() > 12) {
    parameters.resize(12);
  }
  return parameters;
}

// The first broken rule ends the reading, so the order of the checks decides which message appears
// when several fields are wrong.
ScriptManifest build_manifest(const nlohmann::ordered_json& manifest, const QString& installed_dir,
                              const QString& package_hash,
                              const script_signature::SignatureVerification& verification) {
  using namespace script_manifest_cpp;
  ScriptManifest result;
  result.script_id = trimmed_text(first_non_empty(manifest, {"script_id"}));
  if (!is_valid_script_id(result.script_id)) {
    refuse(QStringLiteral("脚本编号只能使用英文、数字、点、横线和下划线，长度 2-64。"));
  }
  result.name = trimmed_text(first_non_empty(manifest, {"name"}));
  if (result.name.isEmpty()) {
    refuse(QStringLiteral("脚本包缺少脚本名称。"));
  }
  // The second test is needed for a text of blanks, which first_non_empty accepts but which is
  // empty once trimmed.
  auto text_or = [&manifest](const char* key, const QString& fallback) {
    const QString text = trimmed_text(first_non_empty(manifest, {key}));
    return text.isEmpty() ? fallback : text;
  };
  result.version = text_or("version", QStringLiteral("1.0.0"));
  result.author = text_or("author", QStringLiteral("Tovren"));
  result.entry = checked_entry(manifest);
  result.supported_stars = supported_stars(manifest);
  result.permissions = permissions(manifest);
  result.supported_lotteries = text_list(manifest, "supported_lotteries", {QStringLiteral("*")});
  result.description = trimmed_text(first_non_empty(manifest, {"description", "summary"}));
  // "parameters" hides "params" whenever it is present, even as an empty list.
  const ordered_json* parameters = first_present(manifest, {"parameters", "params"});
  if (parameters != nullptr) {
    result.parameters = normalize_parameters(*parameters);
  }
  result.default_same_screen_mode =
      parse_script_same_screen_mode(text_or("default_same_screen_mode", {}));
  result.min_app_version = text_or("min_app_version", {});
  result.installed_dir = installed_dir;
  result.package_hash = package_hash;
  result.signature_status = verification.status;
  result.signature_key_id = verification.key_id;
  result.signed_at = verification.signed_at;
  return result;
}

}  // namespace script_manifest
