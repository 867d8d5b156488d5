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

// p[0, size) for size ≤ 8, each character less '0' (a digit's value a
// byte), as a little-endian word with zeros after it: leading zeros of the
// number the digits write once they are moved to the top. Read without
// passing the end (overlapping loads give equal bytes).
inline std::uint64_t load_values(const char* p, std::size_t size) noexcept {
  if (size == 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    return word ^ kZeros;
  }
  if (size >= 4) {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + size - 4, 4);
    constexpr auto kZeros4 = static_cast<std::uint32_t>(kZeros);
    return (a ^ kZeros4) | static_cast<std::uint64_t>(b ^ kZeros4) << (8 * (size - 4));
  }
  if (size == 0) return 0;
  const auto byte = [p](std::size_t i) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i]) ^ '0') << (8 * i);
  };
  return byte(0) | byte(size / 2) | byte(size - 1);
}

// Bit 7 of every byte of `x` (load_values') that is not a digit's value
// 0..9. A byte from 0x8A up carries into the next, which may then be marked
// too: never a text the word road should take, so the general road has it.
inline std::uint64_t non_digits(std::uint64_t x) noexcept {
  return ((x + 0x7676767676767676ULL) | x) & 0x8080808080808080ULL;
}

// The number the `count` (1..8) digits in the lowest bytes of `values`
// write, a digit's value a byte: pairs in one step, then the eight from
// them in two multiplies side by side rather than one after the other, as
// the digits' value is on the way of every reading.
inline std::uint64_t digit_value(std::uint64_t values, std::size_t count) noexcept {
  // moved to the top, so that the bytes below read as leading zeros and
  // those from `count` up fall off
  std::uint64_t v = values << (8 * (8 - count));
  v = v * 10 + (v >> 8);
  constexpr std::uint64_t kMask = 0x000000FF000000FFULL;
  v = ((v & kMask) * (100 + (1000000ULL << 32)) + ((v >> 16) & kMask) * (1 + (10000ULL << 32))) >>
      32;
  return static_cast<std::uint32_t>(v);
}

// The short amount `text` writes, up to 8 digits with at most one point
// among them, as its coefficient and exponent; false for any other text
// (a sign first among them: read_short_after_sign reads the rest).
[[gnu::always_inline]] inline bool read_short(const char* p, std::size_t size,
                                              std::uint64_t& coefficient,
                                              std::int64_t& exponent) noexcept {
  if (size - 1 >= 8) return false;
  const std::uint64_t values = load_values(p, size);
  const std::uint64_t others = non_digits(values);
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

// A short amount after its sign ("-12.5"), read as read_short reads it
// but out of line, so that the signed texts' road adds little to every
// caller of the inline parse; returned in two registers, with an exponent
// above 0 for a text it does not take.
struct ShortAmount {
  std::uint64_t coefficient = 0;
  std::int64_t exponent = 1;
};
[[gnu::noinline]] inline ShortAmount read_short_after_sign(const char* p,
                                                           std::size_t size) noexcept {
  ShortAmount amount;
  if (!read_short(p, size, amount.coefficient, amount.exponent)) amount.exponent = 1;
  return amount;
}

// The eight digits of v < 10^8, a digit's value a byte, the first in the
// lowest. The quotients of v by 10^6, 10^4 and 10^2 (each a multiply by its
// reciprocal, exact below 10^8, side by side) and v itself in 16-bit lanes,
// less 100 times each lane's neighbour below, leave each lane its pair of
// digits (what passes a lane cancels in the one above); one more split of all
// lanes at once parts the pairs, a lane x into q = x / 10 and x - 10q one
// byte up as (x << 8) - q·(10·2^8 - 1), no lane going below zero or past
// its width.
inline std::uint64_t eight_digit_values(std::uint64_t v) noexcept {
  const std::uint64_t a = (v * 140737489) >> 47;  // ÷ 10^6 below 10^8
  const std::uint64_t b = (v * 109951163) >> 40;  // ÷ 10^4
  const std::uint64_t c = (v * 171798692) >> 34;  // ÷ 100
  const std::uint64_t s = a + (b << 16) + (c << 32) + (v << 48);
  const std::uint64_t y = s - 100 * (s << 16);
  const std::uint64_t z = ((y * 103) >> 10) & 0x000F000F000F000FULL;  // ÷ 10 below 100
  return (y << 8) - z * ((10ULL << 8) - 1);
}

// How the plain text of a coefficient below 10^8 with `places` decimals
// (0..6) is cut from its eight digit values: the bytes up to the last whole
// digit move one down to leave the point's byte free (none without
// decimals), the characters' offsets with the point in its byte make the
// text, its first byte is at most the last whole digit's (as bits), and
// the coefficients written so stay below `limit` (with a point the first of
// the eight digits goes, so it is a zero).
struct ShortLayout {
  std::uint64_t moved = 0;
  std::uint64_t characters = 0;
  unsigned first_bound = 0;
  std::uint64_t limit = 0;
};
inline constexpr int kShortPlaces = 6;
struct ShortLayouts {
  ShortLayout values[kShortPlaces + 1];
  constexpr ShortLayouts() : values{} {
    values[0] = {0, kZeros, 56, 100'000'000};
    for (int places = 1; places <= kShortPlaces; ++places) {
      const int whole_end = 8 - places;  // the bytes of the whole digits, leading zeros and all
      const int point = 8 * (whole_end - 1);
      values[places] = {(std::uint64_t{1} << (8 * whole_end)) - 1,
                        (kZeros & ~(std::uint64_t{0xFF} << point)) | std::uint64_t{'.'} << point,
                        static_cast<unsigned>(8 * (whole_end - 2)), 10'000'000};
    }
  }
};
// Hidden, so that position-independent code reads it where it lies rather
// than looking its address up first.
[[gnu::visibility("hidden")]] inline constexpr ShortLayouts kShortLayouts{};

// The plain text of v (below `layout`'s limit) at `layout`'s places: its
// eight digit values with the point let in, leading zeros cut to the first
// digit or the last whole one, built in one word and written into the
// string's own short buffer.
[[gnu::always_inline]] inline std::string short_plain_text(std::uint64_t v,
                                                           const ShortLayout& layout,
                                                           bool negative) {
  const std::uint64_t digits = eight_digit_values(v);
  const std::uint64_t moved = digits & layout.moved;
  const std::uint64_t spread = (moved >> 8) | (digits ^ moved);
  // the last digit always counts, so 0 writes "0"; the point's byte is 0
  // here, and the bound stops before it
  const auto leading = static_cast<unsigned>(__builtin_ctzll(spread | std::uint64_t{1} << 56));
  const unsigned first = std::min(leading, layout.first_bound) & 56;
  const std::uint64_t out = (spread | layout.characters) >> first;
  const std::size_t length = 8 - first / 8;
  // The characters are stored at fixed places, a signed text's ninth on its
  // own: a store at a varying place might reach the string's length as far
  // as the compiler knows, which it then reads back. Never longer than
  // made, so that the compiler sees the string only shortened.
  const auto text = [out](std::uint64_t word, std::size_t size, std::size_t used)
      __attribute__((always_inline)) {
    std::string made(size, '-');
    std::memcpy(made.data(), &word, 8);
    if (size > 8) made.data()[8] = static_cast<char>(out >> 56);
    made.resize(std::min(used, size));
    return made;
  };
  return negative ? text(out << 8 | '-', 9, length + 1) : text(out, 8, length);
}

}  // namespace decimal_words
