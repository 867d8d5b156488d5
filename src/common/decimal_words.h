#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

// The word roads of Decimal's text: an amount of up to eight characters read
// and written as one 64-bit word, a digit's value a byte. Inline, so that a
// caller's parse or to_string of an everyday amount makes no call and its
// value never goes through memory; the general text roads are in
// decimal_text.cpp.
namespace decimal_words {

// "00000000", the digits' offset in each byte of a word.
inline constexpr std::uint64_t kZeros = 0x3030303030303030ULL;

// The `count` lowest bytes of a word set, count up to 8.
inline std::uint64_t low_bytes(std::size_t count) noexcept {
  return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
}

// p[0, size) for size ≤ 8 as a little-endian word with zeros after it, read
// without passing the end (overlapping loads write equal bytes).
inline std::uint64_t load_short(const char* p, std::size_t size) noexcept {
  std::uint64_t word = 0;
  if (size == 8) {
    std::memcpy(&word, p, 8);
  } else if (size >= 4) {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + size - 4, 4);
    word = a | static_cast<std::uint64_t>(b) << (8 * (size - 4));
  } else if (size > 0) {
    const auto byte = [p](std::size_t i) {
      return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    };
    word = byte(0) | byte(size / 2) | byte(size - 1);
  }
  return word;
}

// Bit 7 of every byte that is not a digit '0'..'9', from the bytes less the
// zeros' offset (bytes ^ kZeros); no carry crosses a byte.
inline std::uint64_t non_digits(std::uint64_t x) noexcept {
  return (((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7676767676767676ULL) | x) & 0x8080808080808080ULL;
}

// The number the `count` (1..8) digits in the lowest bytes of `values`
// write, a digit's value a byte: pairs, then fours, then the eight, each
// step one multiply for all of them.
inline std::uint64_t digit_value(std::uint64_t values, std::size_t count) noexcept {
  constexpr std::uint64_t kMask = 0x000000FF000000FFULL;
  // moved to the top, so that the bytes below read as leading zeros and
  // those from `count` up fall off
  std::uint64_t v = values << (8 * (8 - count));
  v = v * 10 + (v >> 8);
  v = ((v & kMask) * (100 + (1000000ULL << 32)) + ((v >> 16) & kMask) * (1 + (10000ULL << 32))) >>
      32;
  return static_cast<std::uint32_t>(v);
}

// The short amount `text` writes, an optional sign and up to 8 digits with
// at most one point among them, as its coefficient, exponent and sign; false
// for any other text, which the general reading takes.
[[gnu::always_inline]] inline bool read_short(const char* p, std::size_t size,
                                              std::uint64_t& coefficient, std::int64_t& exponent,
                                              bool& negative) noexcept {
  negative = size != 0 && p[0] == '-';
  if (size != 0 && (negative || p[0] == '+')) {
    ++p;
    --size;
  }
  if (size - 1 >= 8) return false;
  // a digit's value a byte
  const std::uint64_t values = load_short(p, size) ^ kZeros;
  // the characters that are not digits, the zeros after the text left out
  const std::uint64_t others = non_digits(values) & (~std::uint64_t{0} >> (64 - 8 * size));
  if (others == 0) {
    coefficient = digit_value(values, size);
    exponent = 0;
    return true;
  }
  // one point among digits: taken out, the digits after it close up
  const auto at = static_cast<unsigned>(__builtin_ctzll(others)) - 7;  // the point's first bit
  if ((others & (others - 1)) != 0 || ((values >> at) & 0xFF) != ('.' ^ '0') || size == 1) {
    return false;
  }
  const std::uint64_t before = (others >> 7) - 1;
  const std::uint64_t digits = (values & before) | ((values >> 8) & ~before);
  coefficient = digit_value(digits, size - 1);
  exponent = static_cast<std::int64_t>(at / 8 + 1) - static_cast<std::int64_t>(size);
  return true;
}

// The eight digits of v < 10^8, a digit's value a byte, the first in the
// lowest: halves, quarters and eighths of the number split for all lanes at
// once.
// Each split of a lane x into q = x / d and x - q·d one lane width up is
// (x << width) - q·(d·2^width - 1): one multiply and one subtraction, as no
// lane's value goes below zero or past its width.
inline std::uint64_t eight_digit_values(std::uint64_t v) noexcept {
  const std::uint64_t q = (v * 109951163) >> 40;  // ÷ 10^4 below 10^8
  std::uint64_t y = (v << 32) - q * ((10000ULL << 32) - 1);
  std::uint64_t z = ((y * 10486) >> 20) & 0x0000007F0000007FULL;  // ÷ 100 below 10^4
  y = (y << 16) - z * ((100ULL << 16) - 1);
  z = ((y * 103) >> 10) & 0x000F000F000F000FULL;  // ÷ 10 below 100
  return (y << 8) - z * ((10ULL << 8) - 1);
}

// The number of digits `values` (eight_digit_values') writes without its
// leading zeros, 1 for zero (the last digit always counts).
inline std::int64_t digit_count(std::uint64_t values) noexcept {
  return 8 - static_cast<std::int64_t>(
                 static_cast<unsigned>(__builtin_ctzll(values | std::uint64_t{1} << 56)) / 8);
}

// The plain form of the number `digits` writes (eight_digit_values' as
// characters) with `places` decimals and `whole` digits before the point (at
// least 1), when those and the point take at most 8 characters: built in one
// word and written into the string's own short buffer.
[[gnu::always_inline]] inline std::string short_plain_text(std::uint64_t digits,
                                                           std::int64_t places, std::int64_t whole,
                                                           bool negative) {
  std::uint64_t out = 0;
  std::int64_t length = whole;
  if (places == 0) {
    out = digits >> (8 * (8 - whole));
  } else {
    // with a point the number has at most seven digits, so the first is a zero
    const std::uint64_t seven = digits >> 8;
    const std::int64_t point = 7 - places;  // the first decimal's byte
    const std::uint64_t spread = (seven & low_bytes(static_cast<std::size_t>(point))) |
                                 static_cast<std::uint64_t>('.') << (8 * point) |
                                 (seven >> (8 * point)) << (8 * (point + 1));
    out = spread >> (8 * (point - whole));
    length += 1 + places;
  }
  // The sign goes into the word and the ninth character a byte of its own,
  // both at fixed places: a store at a varying place might reach the
  // string's length as far as the compiler knows, which it then reads back.
  const std::size_t sign = negative ? 1 : 0;
  const std::uint64_t first = negative ? out << 8 | '-' : out;
  std::string text(15, '-');
  std::memcpy(text.data(), &first, 8);
  text.data()[8] = static_cast<char>(out >> 56);
  // never above 9; bounded so that the compiler sees the string only shortened
  text.resize(std::min<std::size_t>(sign + static_cast<std::size_t>(length), 15));
  return text;
}

}  // namespace decimal_words
