#pragma once

// Inside the readers of large answers only: the texts of a run of records
// written straight from the parser's UTF-8 into shared blocks of UTF-16.

#include <QString>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

namespace 记录文本 {

// QChar::isSpace on one UTF-16 unit, which is what QString::trimmed removes
// (Qt's blanks are \t to \r, the separators and U+0085; none lies between
// U+0100 and U+167F or above U+3000).
// The ranges without a blank are told apart here, so the common Chinese
// characters at either end of a text cost no call.
[[gnu::noinline]] inline bool wide_blank(char16_t unit) { return QChar::isSpace(unit); }
inline bool blank(char16_t unit) {
  if (unit < 0x80) return unit == ' ' || (unit >= '\t' && unit <= '\r');
  if (unit > 0xFF && (unit < 0x1680 || unit > 0x3000)) return false;
  return wide_blank(unit);
}

// Eight bytes of plain ASCII; in a text as the body holds it (`Raw`), none a
// backslash, which would begin an escape.
template <bool Raw = false>
inline bool ascii8(const unsigned char* at) {
  std::uint64_t bytes;
  std::memcpy(&bytes, at, 8);
  if ((bytes & 0x8080808080808080ULL) != 0) return false;
  if constexpr (Raw) {
    const std::uint64_t other = bytes ^ 0x5C5C5C5C5C5C5C5CULL;  // a zero byte for each backslash
    return ((other - 0x0101010101010101ULL) & ~other & 0x8080808080808080ULL) == 0;
  }
  return true;
}

inline void widen8(const unsigned char* at, char16_t* to) {
#if defined(__SSE2__)
  const __m128i wide =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), _mm_setzero_si128());
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), wide);
#else
  for (int i = 0; i < 8; ++i) to[i] = at[i];
#endif
}

// Widens the plain ASCII at the start of [at, end), sixteen or eight bytes at a time.
template <bool Raw>
inline void widen_ascii(const unsigned char*& at, const unsigned char* end, char16_t*& to) {
#if defined(__SSE2__)
  while (end - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i stops = bytes;
    if constexpr (Raw) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
    if (_mm_movemask_epi8(stops) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8),
                     _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
    at += 16;
    to += 16;
  }
#endif
  while (end - at >= 8 && ascii8<Raw>(at)) {
    widen8(at, to);
    at += 8;
    to += 8;
  }
}

// Decodes UTF-8 the parser validated into `to` (as many units as bytes at
// most); false for anything else, which the caller then converts through
// QString::fromUtf8. Qt's decoder writing into a block
// (QStringDecoder::appendToBuffer) made a 10,000-record answer about 35 %
// slower on these short texts. A text as the body holds it (`Raw`) is also
// false at a backslash: the caller unescapes it first.
template <bool Raw = false>
inline bool decode_utf8(std::string_view text, char16_t*& to) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = at + text.size();
  const auto continuation = [&](int count, char32_t value) -> std::optional<char32_t> {
    if (end - at < count) return std::nullopt;
    for (int i = 0; i < count; ++i, ++at) {
      if ((*at & 0xC0) != 0x80) return std::nullopt;
      value = (value << 6) | (*at & 0x3F);
    }
    return value;
  };
  widen_ascii<Raw>(at, end, to);
  if (const auto rest = end - at;
      rest > 0 && rest < 8 && text.size() >= 8 && ascii8<Raw>(end - 8)) {
    // Plain ASCII throughout: the last eight bytes, overlapping those done.
    widen8(end - 8, to - (8 - rest));
    to += rest;
    return true;
  }
  while (at != end) {
    const unsigned char lead = *at++;
    if (lead < 0x80) {
      if (Raw && lead == '\\') return false;
      *to++ = lead;
      continue;
    }
    // The three bytes of a Chinese character, checked as below.
    if ((lead & 0xF0) == 0xE0 && end - at >= 2 && (at[0] & 0xC0) == 0x80 &&
        (at[1] & 0xC0) == 0x80) {
      const auto code =
          static_cast<char16_t>(((lead & 0x0F) << 12) | ((at[0] & 0x3F) << 6) | (at[1] & 0x3F));
      if (code < 0x800 || (code >= 0xD800 && code < 0xE000)) return false;
      *to++ = code;
      at += 2;
      continue;
    }
    std::optional<char32_t> code;
    if ((lead & 0xE0) == 0xC0) {
      code = continuation(1, lead & 0x1F);
    } else if ((lead & 0xF0) == 0xE0) {
      code = continuation(2, lead & 0x0F);
    } else if ((lead & 0xF8) == 0xF0) {
      code = continuation(3, lead & 0x07);
    }
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    if (!code || *code < least[length] || (*code >= 0xD800 && *code < 0xE000) || *code > 0x10FFFF) {
      return false;
    }
    if (*code >= 0x10000) {
      *to++ = static_cast<char16_t>(0xD7C0 + (*code >> 10));
      *to++ = static_cast<char16_t>(0xDC00 | (*code & 0x3FF));
    } else {
      *to++ = static_cast<char16_t>(*code);
    }
  }
  return true;
}

// A text Qt decodes (and trims): one past the block's room or not the UTF-8
// the decoder above takes.
[[gnu::noinline]] inline QString decoded_apart(std::string_view utf8, bool trim) {
  QString whole = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  return trim ? std::move(whole).trimmed() : whole;
}

// The string texts of a run of records laid out in blocks of UTF-16, each
// text with its terminator, so some thirty records cost one allocation
// instead of one per field (a text kept alone keeps its 8 KiB block). A
// block's count of references is kept by plain loads and stores while only
// this thread holds its strings; each string is an ordinary QString on the
// block, which a change detaches as with any shared string.
class 记录文本块 {
 public:
  记录文本块() = default;
  ~记录文本块() { release(); }
  记录文本块(const 记录文本块&) = delete;
  记录文本块& operator=(const 记录文本块&) = delete;

  // Room for `units` more UTF-16 units; a new block takes `wanted` (what
  // the records still to come may need) up to 4096.
  void reserve(qsizetype units, qsizetype wanted) {
    if (m_end - m_next >= units) return;
    release();
    const qsizetype capacity = std::max(units, std::min<qsizetype>(4096, wanted));
    std::tie(m_data, m_begin) = QTypedArrayData<char16_t>::allocate(capacity);
    if (m_data == nullptr) throw std::bad_alloc();
    m_next = m_begin;
    m_end = m_begin + capacity;
  }

  // QString::fromUtf8(utf8).trimmed() (untrimmed if not `trim`), a leading
  // byte order mark dropped as there.
  QString text(std::string_view utf8, bool trim = true) {
    const std::optional<片段> placed = decode(utf8, trim);
    if (!placed) return decoded_apart(utf8, trim);
    return placed->size == 0 ? QString() : on_block(placed->data, placed->size);
  }
  // The same text into a field of a record being built, left as it is when
  // the text is empty: straight into the field, with no string on the way.
  void put(std::string_view utf8, QString& to, bool trim = true) {
    const std::optional<片段> placed = decode(utf8, trim);
    if (!placed) {
      if (QString whole = decoded_apart(utf8, trim); !whole.isEmpty()) to = std::move(whole);
    } else if (placed->size != 0) {
      place(to, placed->data, placed->size);
    }
  }
  // The same for a string's text as the body holds it, between its quotes:
  // false, with nothing written, when it holds an escape or Qt has to decode
  // it; the caller then puts its unescaped text.
  bool put_raw(std::string_view json_text, QString& to) {
    const std::optional<片段> placed = decode<true>(json_text, true);
    if (!placed) return false;
    if (placed->size != 0) place(to, placed->data, placed->size);
    return true;
  }
  // A copy of a text on the block (room reserved for it and its terminator),
  // which the block's strings then share without counting atomically.
  QString copy_in(const QString& text) {
    std::copy_n(data_of(text), text.size(), m_next);
    return take(m_next + text.size());
  }
  // Whether a text lies on the block now being filled.
  bool holds(const QString& text) const { return on_this_block(text); }
  // QString::number of an integer (room for 25 units).
  template <typename Integer>
  QString number(Integer value) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    return take(std::copy(digits, written.ptr, m_next));
  }
  // A copy of a text, on the block when the text is on it.
  QString copy(const QString& text) {
    if (!on_this_block(text)) return text;
    return on_block(const_cast<char16_t*>(data_of(text)), text.size());
  }
  // The same into a field of a record being built.
  void put_copy(const QString& text, QString& to) {
    if (!on_this_block(text)) return set_new(to, text);
    place(to, const_cast<char16_t*>(data_of(text)), text.size());
  }
  // A field of a record being built (null, or a static text as its default
  // is) set to a copy of `text` without Qt's out-of-line assignment.
  static void set_new(QString& to, const QString& text) {
    QString::DataPointer& slot = to.data_ptr();
    if (slot.d_ptr() != nullptr) {
      to = text;
      return;
    }
    // The field holds nothing to let go of: the copy takes its place.
    std::construct_at(&slot, text.data_ptr());
  }

  // For texts written in place: where the room reserved begins, and the text
  // written from there up to `end` (room for its terminator included).
  char16_t* next() const { return m_next; }
  QString take(char16_t* end) {
    char16_t* const begin = m_next;
    if (end == begin) return {};
    *end = u'\0';
    m_next = end + 1;
    return on_block(begin, end - begin);
  }

 private:
  struct 片段 {
    char16_t* data;
    qsizetype size;
  };
  // `utf8` decoded onto the block and trimmed (an empty piece when nothing
  // is left); none when Qt has to decode it.
  template <bool Raw = false>
  std::optional<片段> decode(std::string_view& utf8, bool trim) {
    if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
    char16_t* const begin = m_next;
    char16_t* end = begin;
    if (static_cast<qsizetype>(utf8.size()) >= m_end - begin || !decode_utf8<Raw>(utf8, end)) {
      return std::nullopt;
    }
    // A text that begins and ends with a printable ASCII character has nothing to trim.
    const auto printable = [](char c) { return c > ' ' && static_cast<unsigned char>(c) < 0x80; };
    char16_t* first = begin;
    if (trim && !(!utf8.empty() && printable(utf8.front()) && printable(utf8.back()))) {
      while (first != end && blank(*first)) ++first;
      while (end != first && blank(end[-1])) --end;
    }
    if (first == end) return 片段{nullptr, 0};
    *end = u'\0';
    m_next = end + 1;
    return 片段{first, end - first};
  }

  static const char16_t* data_of(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.constData());
  }
  bool on_this_block(const QString& text) const {
    const char16_t* const data = data_of(text);
    return !text.isEmpty() && data >= m_begin && data < m_end;
  }

  QString on_block(char16_t* text, qsizetype size) {
    m_data->ref_.storeRelaxed(m_data->ref_.loadRelaxed() + 1);
    return QString(QString::DataPointer(m_data, text, size));
  }
  void place(QString& to, char16_t* text, qsizetype size) {
    QString::DataPointer& slot = to.data_ptr();
    if (slot.d_ptr() != nullptr) {
      to = on_block(text, size);
      return;
    }
    m_data->ref_.storeRelaxed(m_data->ref_.loadRelaxed() + 1);
    std::construct_at(&slot, m_data, text, size);
  }

  // Lets go of the block's own reference, made at the allocation.
  void release() {
    if (m_data == nullptr) return;
    const int count = m_data->ref_.loadRelaxed();
    if (count == 1) {
      QTypedArrayData<char16_t>::deallocate(m_data);
    } else {
      m_data->ref_.storeRelaxed(count - 1);
    }
    m_data = nullptr;
    m_begin = m_next = m_end = nullptr;
  }

  QTypedArrayData<char16_t>* m_data = nullptr;
  char16_t* m_begin = nullptr;
  char16_t* m_next = nullptr;
  char16_t* m_end = nullptr;
};

}  // namespace 记录文本
