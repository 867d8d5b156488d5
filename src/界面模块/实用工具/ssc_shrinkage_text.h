#pragma once
// The user's texts of the shrinkage engine: digit sets written with
// keywords, ranges and digits, and whole-number ranges.
#include "界面模块/实用工具/ssc_shrinkage.h"

#include <string_view>

namespace ssc_shrinkage {

// Never fails: keywords, ranges and digits anywhere in the text.
Digits parse_digit_text(std::string_view text, PrimeMode prime_mode = PrimeMode::lottery);
RangeLimit parse_range_text(std::string_view text, std::string_view field_name = "范围");

}  // namespace ssc_shrinkage
