#pragma once

#include "数据模块/betting_platforms/platform_records.h"

#include <QString>

#include <initializer_list>

// How the parsers read the platforms' loosely shaped answers: a field counts
// only when present with a value that is neither null nor the empty text (a
// null is the same as a missing field), and answers come wrapped in
// "data"/"result"/... envelopes of varying depth.
namespace platform_payload_fields {

// Deeper than this a walk over an answer stops: no answer nests so far, and a
// crafted one must not exhaust the stack.
inline constexpr int MAX_WALK_DEPTH = 64;

// The member, when `object` is an object holding it with a given value.
const PlatformJson* given(const PlatformJson& object, const char* key);
// The first given member of the keys as trimmed text; "" when none is.
QString first_text(const PlatformJson& object, std::initializer_list<const char*> keys);
// Up to `times` times, while the value is an object, into its first given
// member among `keys`.
const PlatformJson& unwrap(const PlatformJson& payload, std::initializer_list<const char*> keys,
                           int times);
// The usual envelope keys: "data", "result", "info", "body", "rows", "list".
const PlatformJson& unwrap_envelope(const PlatformJson& payload);

}  // namespace platform_payload_fields
