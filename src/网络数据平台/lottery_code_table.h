#pragma once

#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

// Small fixed tables keyed by lottery code. Rules are looked up for every
// issue handled (plans, gap scans, comparisons), so a lookup allocates
// nothing and takes one hash and one comparison.
namespace lottery_code_table {

// A code of up to 16 ASCII characters as one number, a byte a character
// (the first in the lowest), so that no two codes share one; 0 for any other
// code (longer, beyond ASCII or with a NUL) and for the empty one, which no
// table lists. No listed code is longer.
using CodeKey = unsigned __int128;

namespace detail {

// Four characters in 16-bit lanes as four bytes, the first the lowest.
[[gnu::always_inline]] inline std::uint64_t packed_lanes(std::uint64_t lanes) noexcept {
  lanes = (lanes | (lanes >> 8)) & 0x0000FFFF0000FFFF;
  return (lanes | (lanes >> 16)) & 0xFFFFFFFF;
}

// The lanes of `lanes` that are not between 1 and 0x7F; `unused` holds a 1
// in each lane the code does not fill (left zero), which so passes.
[[gnu::always_inline]] inline std::uint64_t bad_lanes(std::uint64_t lanes,
                                                      std::uint64_t unused) noexcept {
  constexpr std::uint64_t kAboveAscii = 0xFF80FF80FF80FF80;
  constexpr std::uint64_t kToBit7 = 0x007F007F007F007F;
  constexpr std::uint64_t kBit7 = 0x0080008000800080;
  // a lane above 0x7F is caught by the first term, whatever its sum carries
  return (lanes & kAboveAscii) | (~((lanes | unused) + kToBit7) & kBit7);
}

// Characters 4·g to 4·g + 3 of the code's `size` as bytes, zeros past the
// end; the lanes that are no character of a key into `bad`.
[[gnu::always_inline]] inline std::uint64_t code_group(const QChar* p, std::size_t size,
                                                       std::size_t g, std::uint64_t& bad) noexcept {
  const std::size_t at = 4 * g;
  if (at >= size) {
    return 0;
  }
  std::uint64_t lanes = 0;
  std::uint64_t unused = 0;
  if (at + 4 <= size) {
    std::memcpy(&lanes, p + at, sizeof lanes);
  } else {
    const std::size_t rest = size - at;
    if (at != 0) {
      std::memcpy(&lanes, p + size - 4, sizeof lanes);
      lanes >>= 16 * (4 - rest);
    } else {
      const auto lane = [p](std::size_t i) { return std::uint64_t{p[i].unicode()} << (16 * i); };
      lanes = lane(0) | lane(rest / 2) | lane(rest - 1);
    }
    unused = 0x0001000100010001ULL << (16 * rest);
  }
  bad |= bad_lanes(lanes, unused);
  return packed_lanes(lanes);
}

}  // namespace detail

// Inline, four characters a step, the last one to three read as the four
// that end the code (one by one for a code shorter than four), each step
// into a register of its own: a lookup costs as much as a comparison's work.
[[gnu::always_inline]] inline CodeKey code_key(QStringView code) noexcept {
  const auto size = static_cast<std::size_t>(code.size());
  if (size == 0 || size > 16) {
    return 0;
  }
  const QChar* const p = code.data();
  std::uint64_t bad = 0;
  const std::uint64_t low =
      detail::code_group(p, size, 0, bad) | detail::code_group(p, size, 1, bad) << 32;
  const std::uint64_t high =
      detail::code_group(p, size, 2, bad) | detail::code_group(p, size, 3, bad) << 32;
  if (bad != 0) {
    return 0;
  }
  return CodeKey(high) << 64 | low;
}

template <typename Value>
struct CodeEntry {
  std::u16string_view code;
  Value value;
};

// Where each listed key stands, by a multiplicative hash no two of them
// share. The multiplier is searched once, when the table is built.
class CodeSlots {
 public:
  static constexpr std::uint8_t kEmpty = 0xFF;
  static constexpr std::size_t kMaxKeys = 63;
  // Throws std::logic_error when no multiplier tells two keys apart (a code
  // listed twice).
  CodeSlots(const CodeKey* keys, std::size_t count);

  // The index of the listed key that may be `key`, or kEmpty.
  std::uint8_t operator[](CodeKey key) const { return m_slots[slot(key)]; }

 private:
  static constexpr int kSlotBits = 7;

  std::size_t slot(CodeKey key) const {
    const auto folded = static_cast<std::uint64_t>(key) ^ static_cast<std::uint64_t>(key >> 64);
    return static_cast<std::size_t>((folded * m_multiplier) >> (64 - kSlotBits));
  }
  // Whether the multiplier gives every key a slot of its own.
  bool spread(const CodeKey* keys, std::size_t count);

  std::array<std::uint8_t, std::size_t(1) << kSlotBits> m_slots{};
  std::uint64_t m_multiplier = 0x9E3779B97F4A7C15;
};

// A listed code's key; throws std::logic_error for a code no key stands for.
CodeKey listed_key(std::u16string_view code);

template <typename Value, std::size_t N>
class CodeTable {
  static_assert(N <= CodeSlots::kMaxKeys);

 public:
  explicit CodeTable(const CodeEntry<Value> (&listed)[N])
      : CodeTable(listed, std::make_index_sequence<N>{}) {}

  // The listed value of `code` (trimmed by the caller), or null. A pointer:
  // an optional of a small value built in memory and read back in registers
  // waits for its stores.
  [[gnu::always_inline]] const Value* find(QStringView code) const {
    const CodeKey key = code_key(code);
    const std::uint8_t index = m_slots[key];
    if (key == 0 || index == CodeSlots::kEmpty || m_keys[index] != key) {
      return nullptr;
    }
    return &m_values[index];
  }

 private:
  template <std::size_t... I>
  CodeTable(const CodeEntry<Value> (&listed)[N], std::index_sequence<I...>)
      : m_keys{listed_key(listed[I].code)...},
        m_values{listed[I].value...},
        m_slots(m_keys.data(), N) {}

  std::array<CodeKey, N> m_keys;
  std::array<Value, N> m_values;
  CodeSlots m_slots;
};

template <typename Value, std::size_t N>
CodeTable<Value, N> code_table(const CodeEntry<Value> (&listed)[N]) {
  return CodeTable<Value, N>(listed);
}

}  // namespace lottery_code_table
