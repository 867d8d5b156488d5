#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Text is QString inside the program and UTF-8 at every boundary.
namespace utf8 {

inline QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string from_qstring(const QString& text) { return text.toStdString(); }

// Length in code points (not UTF-16 units), as user-facing limits count it.
qsizetype code_point_count(const QString& text);

// The first `count` code points.
QString left_code_points(const QString& text, qsizetype count);
// The last `count` code points.
QString right_code_points(const QString& text, qsizetype count);

// The UTF-8 bytes of the text; lone surrogates have no UTF-8 form and are
// dropped, not replaced.
QByteArray encodable_bytes(const QString& text);

namespace detail {
template <typename Word>
bool same_words(const char* a, const char* b, std::size_t size) {
  Word x[2], y[2];
  std::memcpy(&x[0], a, sizeof(Word));
  std::memcpy(&x[1], a + size - sizeof(Word), sizeof(Word));
  std::memcpy(&y[0], b, sizeof(Word));
  std::memcpy(&y[1], b + size - sizeof(Word), sizeof(Word));
  return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}
}  // namespace detail

// Byte-equal texts, the short ones (keys, codes) by two overlapping words
// without a call: for the readers that compare the same few keys row after row.
[[gnu::always_inline]] inline bool same_text(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (size != b.size()) return false;
  if (size >= 8 && size <= 16) return detail::same_words<std::uint64_t>(a.data(), b.data(), size);
  if (size >= 4 && size < 8) return detail::same_words<std::uint32_t>(a.data(), b.data(), size);
  return a == b;
}

}  // namespace utf8
