/*
 * Reads fields out of loosely shaped JSON answers. The decision of what counts as a value sits in
 * given, and the lookups and unwrapping build on it, so absence, null and empty text look the same
 * to them. Returned pointers and references lead into the caller's payload, which must outlive
 * them.
 */
#include "数据模块/betting_platforms/platform_payload_fields.h"

namespace platform_payload_fields {

const PlatformJson* given(const PlatformJson& object, const char* key) {
  if (!object.is_object()) {
    return nullptr;
  }
  const auto it = object.find(key);
  if (it == object.end() || it->is_null() ||
      (it->is_string() && it->get_ref<const std::string&>().empty())) {
    return nullptr;
  }
  return &*it;
}

QString first_text(const PlatformJson& object, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (const PlatformJson* value = given(object, key)) {
      return json_value_text(*value).trimmed();
    }
  }
  return QString();
}

const PlatformJson& unwrap(const PlatformJson& payload, std::initializer_list<const char*> keys,
                           int times) {
  const PlatformJson* current = &payload;
  // An array is no object and ends the walk: {"data":{"rows":[1]}} unwraps to [1] in two steps.
  for (int i = 0; i < times && current->is_object(); ++i) {
    const PlatformJson* inner = nullptr;
    for (const char* key : keys) {
      if ((inner = given(*current, key)) != nullptr) {
        break;
      }
    }
    if (inner == nullptr) {
      break;
    }
    current = inner;
  }
  return *current;
}

const PlatformJson& unwrap_envelope(const PlatformJson& payload) {
  return unwrap(payload, {"data", "result", "info", "body", "rows", "list"}, 4);
}

}  // namespace platform_payload_fields
