#pragma once

#include "common/decimal.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>

// How the betting records read the loosely typed values of their files and
// parameter mappings: a missing, null, false, zero or empty value counts as
// "not given", numbers are read from their text, integers from numbers
// (truncated) or from integer text.
namespace betting_values {

using json = nlohmann::ordered_json;

bool truthy(const json& value);
// The member, or null when `object` is no object or lacks it.
const json& member(const json& object, const char* key);
// The first of the members that is given (truthy); null when none is.
const json& first_truthy(const json& object, std::initializer_list<const char*> keys);

// A number (fractions cut towards zero), true/false as 1/0, or a text of an
// optionally signed integer; nothing for anything else.
std::optional<std::int64_t> to_integer(const json& value);
// The decimal the value's text writes (2.0 reads "2.0", 500 reads "500");
// nothing for non-numbers and texts that are not numbers.
std::optional<Decimal> to_decimal(const json& value);
// The value as text: a string itself, a number in its shortest form, true
// and false as "True" and "False", null as "".
QString to_text(const json& value);

// A name Windows accepts for a file: forbidden characters (<>:"/\|?* and
// control characters) become "_", blanks and dots go from both ends.
QString windows_safe_stem(const QString& name);

}  // namespace betting_values
