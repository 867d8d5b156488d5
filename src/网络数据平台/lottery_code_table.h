#pragma once

#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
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
CodeKey code_key(QStringView code);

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
  const Value* find(QStringView code) const {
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
