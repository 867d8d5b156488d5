/*
 * Turns loosely typed JSON values into truth values, integers, decimals and text, and cleans names
 * for use as Windows file names. member answers an absent key with a shared null, so its result
 * can go straight into the converters, and first_truthy combines it with truthy. The numeric
 * converters return an empty optional for input they cannot read.
 */
#include "数据模块/betting_values.h"

#include "common/json_file.h"

#include <cmath>

namespace betting_values {

namespace {

// Static because member and first_truthy return references, which must outlive the call.
const json& null_value() {
  static const json value;
  return value;
}

}  // namespace

bool truthy(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return false;
    case json::value_t::boolean:
      return value.get<bool>();
    case json::value_t::number_integer:
      return value.get<std::int64_t>() != 0;
    case json::value_t::number_unsigned:
      return value.get<std::uint64_t>() != 0;
    case json::value_t::number_float:
      return value.get<double>() != 0.0;
    case json::value_t::string:
      // Any non-empty text counts as given, "0" and "false" included.
      return !value.get_ref<const std::string&>().empty();
    case json::value_t::array:
    case json::value_t::object:
      return !value.empty();
    default:
      return true;
  }
}

// The result may point into `object`, so do not pass a temporary and keep the reference.
const json& member(const json& object, const char* key) {
  if (!object.is_object()) return null_value();
  const auto it = object.find(key);
  return it == object.end() ? null_value() : *it;
}

const json& first_truthy(const json& object, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const json& value = member(object, key);
    if (truthy(value)) return value;
  }
  return null_value();
}

std::optional<std::int64_t> to_integer(const json& value) {
  // nlohmann::json does not count booleans as numbers, so they need their own branch.
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_number()) return json_file::integer(value);
  if (!value.is_string()) return std::nullopt;
  const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
  bool ok = false;
  // The whole text must be an integer within 64 bits: "12" gives 12, while "2.0" and an
  // overflowing text give nothing.
  const qint64 number = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return number;
}

std::optional<Decimal> to_decimal(const json& value) {
  try {
    if (value.is_number_integer() || value.is_number_unsigned()) {
      // Going through the text keeps every digit; a double would lose some above 2^53.
      return Decimal::parse(value.dump());
    }
    if (value.is_number_float()) return Decimal::from_double(value.get<double>());
    if (value.is_string()) return Decimal::try_parse(value.get_ref<const std::string&>());
  } catch (const DecimalError&) {
  }
  return std::nullopt;
}

QString to_text(const json& value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_null()) return {};
  if (value.is_boolean())
    return value.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
  if (value.is_number_float()) {
    try {
      return Decimal::from_double(value.get<double>()).to_qstring();
    } catch (const DecimalError&) {
      return QString::fromStdString(value.dump());
    }
  }
  return QString::fromStdString(json_file::dump(value));
}

QString windows_safe_stem(const QString& name) {
  static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
  QString safe;
  for (const QChar c : name) {
    safe.append(c.unicode() < 32 || forbidden.contains(c) ? QLatin1Char('_') : c);
  }
  // Trimmed after the replacement: " .a:. " becomes " .a_. " and then "a_". The result can be
  // empty.
  qsizetype start = 0;
  qsizetype end = safe.size();
  const auto strip = [](QChar c) { return c == QLatin1Char('.') || c.isSpace(); };
  while (start < end && strip(safe[start])) ++start;
  while (end > start && strip(safe[end - 1])) --end;
  return safe.mid(start, end - start);
}

}  // namespace betting_values
