#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>

// The same value with the same kind at every level (0u and 0 compare equal
// as values, but a caller reading is_number_unsigned sees the difference).
inline bool same_kinds(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    auto x = a.begin();
    for (auto y = b.begin(); y != b.end(); ++x, ++y) {
      if (x.key() != y.key() || !same_kinds(*x, *y)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!same_kinds(a[i], b[i])) return false;
    }
    return true;
  }
  return a.dump() == b.dump();
}
