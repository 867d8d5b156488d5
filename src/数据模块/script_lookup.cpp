/*
 * Reads loosely typed JSON values by alternative keys and writes them as text the way Python does.
 * The lookups return pointers into the object passed in, so that object must outlive them
 * unchanged. text_form writes scalars itself and hands lists and objects to repr, which returns to
 * text_form for its non-string scalars; strings stay bare at the top level and are quoted inside
 * containers.
 */
#include "数据模块/script_lookup.h"

#include "common/json_file.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string>

namespace script_lookup {

namespace script_lookup_cpp {

// repr() of a float: the shortest text that reads back, in fixed notation
// for decimal exponents -4 to 15, else "1e+16" style; integral values keep ".0".
QString float_text(double value) {
  // NaN and infinity are handled first, since their text has no exponent for the code below to
  // find.
  if (std::isnan(value)) {
    return QStringLiteral("nan");
  }
  if (std::isinf(value)) {
    return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
  }
  char buffer[64];
  // Without a precision argument, to_chars gives the fewest digits that read back to the same
  // value, here always with an exponent: 0.00015 becomes "1.5e-04".
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string scientific(buffer, result.ptr);
  const auto e = scientific.find('e');
  const int exponent = std::stoi(scientific.substr(e + 1));
  std::string mantissa = scientific.substr(0, e);
  const bool negative = mantissa.front() == '-';
  if (negative) {
    mantissa.erase(0, 1);
  }
  // The digits without sign and point, to be laid out again around the exponent: "1.5e-04" leaves
  // "15" and -4.
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') {
      digits.push_back(c);
    }
  }
  std::string text;
  // Three layouts: 0.00015 has exponent -4 and gets three zeros after "0."; 1500 has digits "15"
  // and exponent 3, so it is padded to "1500" and gets ".0"; 12.5 has exponent 1 and is split
  // after two digits.
  if (exponent >= -4 && exponent < 16) {
    if (exponent < 0) {
      text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<int>(digits.size()) <= exponent + 1) {
      text =
          digits + std::string(static_cast<std::size_t>(exponent + 1) - digits.size(), '0') + ".0";
    } else {
      text = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
             digits.substr(static_cast<std::size_t>(exponent + 1));
    }
  } else {
    text = digits.substr(0, 1);
    if (digits.size() > 1) {
      text += "." + digits.substr(1);
    }
    char exp_text[16];
    // The exponent carries a sign and at least two digits, as in "1.5e-07".
    std::snprintf(exp_text, sizeof exp_text, "e%c%02d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    text += exp_text;
  }
  return QString::fromStdString((negative ? "-" : "") + text);
}

QString quoted(const QString& text) {
  // repr() of a str: single quotes unless the text holds one and no double quote.
  const bool use_double = text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('"'));
  const QChar quote = use_double ? QLatin1Char('"') : QLatin1Char('\'');
  QString out(quote);
  for (QChar c : text) {
    if (c == QLatin1Char('\\')) {
      out += QStringLiteral("\\\\");
    } else if (c == quote) {
      // Just the surrounding quote needs escaping. A text with both kinds is set in single quotes,
      // so its double quotes stay as they are.
      out += QLatin1Char('\\') + c;
    } else if (c == QLatin1Char('\n')) {
      out += QStringLiteral("\\n");
    } else if (c == QLatin1Char('\r')) {
      out += QStringLiteral("\\r");
    } else if (c == QLatin1Char('\t')) {
      out += QStringLiteral("\\t");
    } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
      // Remaining control characters become two hex digits, such as \x1b.
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  return out + quote;
}

// Recurses through lists and objects: {"a": [1, "x", null]} becomes {'a': [1, 'x', None]}.
QString repr(const ordered_json& value) {
  if (value.is_string()) {
    return quoted(QString::fromStdString(value.get<std::string>()));
  }
  if (value.is_array()) {
    QStringList parts;
    for (const auto& item : value) {
      parts << repr(item);
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
  }
  if (value.is_object()) {
    QStringList parts;
    for (const auto& [key, item] : value.items()) {
      parts << quoted(QString::fromStdString(key)) + QStringLiteral(": ") + repr(item);
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
  }
  return text_form(value);
}

}  // namespace script_lookup_cpp

// A key holding null, 0 or "" still counts as found and hides the later keys; first_non_empty
// passes over such values.
const ordered_json* first_present(const ordered_json& object,
                                  std::initializer_list<const char*> keys) {
  if (!object.is_object()) {
    return nullptr;
  }
  for (const char* key : keys) {
    const auto found = object.find(key);
    if (found != object.end()) {
      return &*found;
    }
  }
  return nullptr;
}

bool is_empty(const ordered_json& value) {
  if (value.is_null()) {
    return true;
  }
  if (value.is_boolean()) {
    return !value.get<bool>();
  }
  if (value.is_number_float()) {
    return value.get<double>() == 0.0;
  }
  if (value.is_number()) {
    return value.get<qint64>() == 0;
  }
  if (value.is_string() || value.is_array() || value.is_object()) {
    // A text of blanks or "0" is not empty here; callers that care about blanks trim the text
    // afterwards.
    return value.empty() || (value.is_string() && value.get_ref<const std::string&>().empty());
  }
  return false;
}

// With the keys "name" and "title", {"name": "", "title": "A"} gives "A".
const ordered_json* first_non_empty(const ordered_json& object,
                                    std::initializer_list<const char*> keys) {
  if (!object.is_object()) {
    return nullptr;
  }
  for (const char* key : keys) {
    const auto found = object.find(key);
    if (found != object.end() && !is_empty(*found)) {
      return &*found;
    }
  }
  return nullptr;
}

std::optional<qint64> read_integer(const ordered_json& value) {
  if (value.is_boolean()) {
    // A bool is an int in Python.
    return value.get<bool>() ? 1 : 0;
  }
  if (value.is_number()) {
    return json_file::integer(value);
  }
  if (value.is_string()) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    if (!whole.match(text).hasMatch()) {
      return std::nullopt;
    }
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // A whole number beyond 64 bits passes the pattern but fails the conversion, so it gives no
    // value.
    return ok ? std::optional<qint64>(number) : std::nullopt;
  }
  return std::nullopt;
}

QString text_form(const ordered_json& value) {
  if (value.is_string()) {
    return QString::fromStdString(value.get<std::string>());
  }
  if (value.is_null()) {
    return QStringLiteral("None");
  }
  if (value.is_boolean()) {
    return value.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
  }
  // Unsigned must be tested first: the library reports unsigned numbers as integers too, and
  // values above the signed range need quint64.
  if (value.is_number_unsigned()) {
    return QString::number(value.get<quint64>());
  }
  if (value.is_number_integer()) {
    return QString::number(value.get<qint64>());
  }
  if (value.is_number_float()) {
    return script_lookup_cpp::float_text(value.get<double>());
  }
  return script_lookup_cpp::repr(value);
}

std::optional<ordered_json> parse_document(const QByteArray& bytes) {
  // The JSON reader would skip a byte-order mark; a script author's file must not carry one.
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    return std::nullopt;
  }
  return json_file::parse(bytes);
}

// Accepts a null pointer so that a lookup result can be passed straight in. A JSON null that is
// present reads as "None", which first_non_empty avoids by skipping it.
QString trimmed_text(const ordered_json* value) {
  return value == nullptr ? QString() : text_form(*value).trimmed();
}

}  // namespace script_lookup
