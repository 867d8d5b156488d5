// The text of the native fast path (coefficients below 10^38) against what
// the general roads and the big-number library write and read.
#include "common/decimal.h"
#include "common/decimal_native.h"
#include "decimal_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using decimal_test::to_mpz;
using decimal_test::XorShift;

// An amount of up to eight digits is written with all its digits made at
// once: coefficients across the whole range below 10^8 (a step that is no
// power of ten's divisor, so every digit place takes every value, and the
// neighbours of each digit place's carry) at every exponent the short form
// takes write what the form writer writes, and read back as themselves.
TEST(Decimal, 八位以内系数的文本与一般路径一致) {
  std::vector<std::uint64_t> coefficients;
  for (std::uint64_t v = 0; v < 100'000'000; v += 99'991) coefficients.push_back(v);
  for (std::uint64_t place = 10; place <= 100'000'000; place *= 10) {
    for (std::uint64_t multiple = place; multiple <= 100'000'000; multiple = multiple * 3 + place) {
      coefficients.push_back(multiple - 1);
      if (multiple < 100'000'000) coefficients.push_back(multiple);
    }
  }
  for (const std::uint64_t coefficient : coefficients) {
    for (std::int64_t exponent = -8; exponent <= 0; ++exponent) {
      for (const bool negative : {false, true}) {
        const Decimal value = Decimal::from_native({coefficient, exponent, negative});
        const std::string text = value.to_string();
        SCOPED_TRACE(std::to_string(coefficient) + "E" + std::to_string(exponent) +
                     (negative ? " -" : " +"));
        // the engineering form differs only where an exponent is written
        if (text.find('E') == std::string::npos) {
          ASSERT_EQ(text, value.to_engineering_string());
        }
        const Decimal back = Decimal::parse(text);
        ASSERT_EQ(back.native()->coefficient, coefficient);
        ASSERT_EQ(back.exponent(), exponent);
        ASSERT_EQ(back.is_negative(), negative);
      }
    }
  }
}

// Short texts are read a word at a time: every text of up to ten characters
// drawn from digits, points, signs and other characters is read as the
// general road reads it with an exponent added (the same value, or refused
// alike), also where the text is a prefix of a longer one in memory.
TEST(Decimal, 短文本整词读取与一般路径一致) {
  XorShift next{0x9E3779B97F4A7C15ULL};
  // with bytes from 0x80 up: none is part of a number, and from 0x8A up a
  // byte's test carries into the next byte's
  const std::string alphabet = "0123456789012345..-+ a\x8a\xff\xae\xb0\xb9";
  const auto read = [](std::string_view text) {
    try {
      const Decimal value = Decimal::parse(text);
      return value.to_string() + (value.is_negative() ? " -" : " +") + " " +
             std::to_string(value.exponent());
    } catch (const DecimalError& error) {
      return "error " + std::to_string(static_cast<int>(error.failure()));
    }
  };
  std::vector<std::string> texts = {"",         "-",         "+",         ".",        "-.",
                                    "0",        "-0",        "0.",        ".0",       "-0.000",
                                    "1234.567", "12345678",  "-12345678", "1.234567", "9999999.",
                                    ".9999999", "+.1234567", "00000000",  "1..2",     "12.3.4",
                                    "1 ",       " 1",        "--1",       "+-1",      "1-"};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const auto length = next() % 11;
    for (std::uint64_t j = 0; j < length; ++j) text.push_back(alphabet[next() % alphabet.size()]);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE("[" + text + "]");
    const std::string expected = read(text + "E0");
    ASSERT_EQ(read(text), expected);
    // the digits after the end of the view are never read
    const std::string longer = text + "987654321";
    ASSERT_EQ(read(std::string_view(longer).substr(0, text.size())), expected);
  }
  // and written back: the short form against the form writer
  for (const char* text :
       {"0", "-0", "0.000001", "-0.0000012", "12345678", "-12345678", "1234567.8", "-123456.7",
        "0.1234567", "9.9999999", "1234.567", "-0.000"}) {
    const Decimal value = d(text);
    ASSERT_EQ(value.to_string(), value.to_engineering_string()) << text;
  }
}

// The edges of the word roads, each read and written back: 8 characters
// (the longest word) against 9 and past, a sign before them (read by the
// signed texts' out-of-line road), leading and trailing zeros, the point first or
// last, 6 decimals (the longest short text) against 7, the digit counts a
// 64-bit coefficient reads whole (16 to 19, eight a step and the rest one
// by one) and the first past it, the
// characters beside '0' and '9' and bytes past ASCII, and the exponent's
// limit.
TEST(Decimal, 短文本边界按表读写) {
  struct Row {
    const char* text;
    const char* coefficient;  // nullptr: refused
    std::int64_t exponent;
    bool negative;
    const char* written;
  };
  const Row rows[] = {
      {"0", "0", 0, false, "0"},
      {"-0", "0", 0, true, "-0"},
      {"+0", "0", 0, false, "0"},
      {"-0.000000", "0", -6, true, "-0.000000"},
      {"0.0000000", "0", -7, false, "0E-7"},
      {"12345678", "12345678", 0, false, "12345678"},
      {"-12345678", "12345678", 0, true, "-12345678"},
      {"+12345678", "12345678", 0, false, "12345678"},
      {"123456789", "123456789", 0, false, "123456789"},
      {"00000000", "0", 0, false, "0"},
      {"00000001", "1", 0, false, "1"},
      {"0001.500", "1500", -3, false, "1.500"},
      {"1234.567", "1234567", -3, false, "1234.567"},
      {"-1234.567", "1234567", -3, true, "-1234.567"},
      {"-.5", "5", -1, true, "-0.5"},
      {".1234567", "1234567", -7, false, "0.1234567"},
      {"1234567.", "1234567", 0, false, "1234567"},
      {"1.234567", "1234567", -6, false, "1.234567"},
      {"9.999999", "9999999", -6, false, "9.999999"},
      {"0.000001", "1", -6, false, "0.000001"},
      {"-0.000001", "1", -6, true, "-0.000001"},
      {"0.0000001", "1", -7, false, "1E-7"},
      {"1.2345678", "12345678", -7, false, "1.2345678"},
      {"1234567.8", "12345678", -1, false, "1234567.8"},
      {"10.000000", "10000000", -6, false, "10.000000"},
      {"3.000000", "3000000", -6, false, "3.000000"},
      {"99000000", "99000000", 0, false, "99000000"},
      {"1000001", "1000001", 0, false, "1000001"},
      {"999999.9", "9999999", -1, false, "999999.9"},
      {"1234567890123456", "1234567890123456", 0, false, "1234567890123456"},
      {"12345678901234567", "12345678901234567", 0, false, "12345678901234567"},
      {"123456789012345678", "123456789012345678", 0, false, "123456789012345678"},
      {"9999999999999999999", "9999999999999999999", 0, false, "9999999999999999999"},
      {"-999999999.9999999999", "9999999999999999999", -10, true, "-999999999.9999999999"},
      {"1234567812345678", "1234567812345678", 0, false, "1234567812345678"},
      {"12345.6789", "123456789", -4, false, "12345.6789"},
      {"1.23456789", "123456789", -8, false, "1.23456789"},
      {"1234567E-8", "1234567", -8, false, "0.01234567"},
      {"12345678.12345678", "1234567812345678", -8, false, "12345678.12345678"},
      {"1234567.123456789", "1234567123456789", -9, false, "1234567.123456789"},
      {"00000000.000000012", "12", -9, false, "1.2E-8"},
      {"0.1234567890123456789", "1234567890123456789", -19, false, "0.1234567890123456789"},
      {"18446744073709551616", "18446744073709551616", 0, false, "18446744073709551616"},
      {"99999999999999999999", "99999999999999999999", 0, false, "99999999999999999999"},
      {"1E+18", "1", 18, false, "1E+18"},
      {"1E1000000000000000000", "1", 1'000'000'000'000'000'000, false, "1E+1000000000000000000"},
      {"0.1E-999999999999999999", "1", -1'000'000'000'000'000'000, false, "1E-1000000000000000000"},
      {"", nullptr, 0, false, ""},
      {".", nullptr, 0, false, ""},
      {"-", nullptr, 0, false, ""},
      {"+.", nullptr, 0, false, ""},
      {"-+1", nullptr, 0, false, ""},
      {"1.2.3", nullptr, 0, false, ""},
      {"12/4", nullptr, 0, false, ""},
      {"12:4", nullptr, 0, false, ""},
      {"/", nullptr, 0, false, ""},
      {":", nullptr, 0, false, ""},
      {"1234567-", nullptr, 0, false, ""},
      {"-1234567/", nullptr, 0, false, ""},
      {"12345678/", nullptr, 0, false, ""},
      {"1234567:8", nullptr, 0, false, ""},
      {"12345678.1234567/", nullptr, 0, false, ""},
      // full-width digits and a currency sign, as typed with an input method
      {"１２", nullptr, 0, false, ""},
      {"1２", nullptr, 0, false, ""},
      {"２.5", nullptr, 0, false, ""},
      {"¥5", nullptr, 0, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("[") + row.text + "]");
    const auto value = Decimal::try_parse(row.text);
    if (row.coefficient == nullptr) {
      EXPECT_FALSE(value);
      continue;
    }
    ASSERT_TRUE(value);
    ASSERT_TRUE(value->native());
    decimal_native::u128 coefficient = 0;
    for (const char* c = row.coefficient; *c != '\0'; ++c) {
      coefficient = coefficient * 10 + static_cast<unsigned>(*c - '0');
    }
    EXPECT_TRUE(value->native()->coefficient == coefficient);
    EXPECT_EQ(value->exponent(), row.exponent);
    EXPECT_EQ(value->is_negative(), row.negative);
    EXPECT_EQ(value->to_string(), row.written);
  }
  // a last digit's place past 10^±10^18 is too large, not unreadable
  for (const char* text : {"1E1000000000000000001", "0.1E-1000000000000000000"}) {
    try {
      Decimal::parse(text);
      ADD_FAILURE() << text;
    } catch (const DecimalError& error) {
      EXPECT_EQ(error.failure(), DecimalFailure::TooLarge) << text;
    }
  }
}

// The scientific form written by its rule from the big-number library's
// digits: the point among the digits while the exponent is 0 or below and
// the first digit's place is 10^-6 or above, else one digit before the point
// and the first digit's place as the exponent.
std::string reference_text(decimal_native::u128 coefficient, std::int64_t exponent, bool negative) {
  mpz_t z;
  mpz_init(z);
  to_mpz(z, coefficient);
  std::string digits(mpz_sizeinbase(z, 10) + 2, '\0');
  mpz_get_str(digits.data(), 10, z);
  mpz_clear(z);
  digits.resize(std::strlen(digits.c_str()));
  const auto count = static_cast<std::int64_t>(digits.size());
  const std::int64_t adjusted = exponent + count - 1;
  const std::string sign = negative ? "-" : "";
  if (exponent <= 0 && adjusted >= -6) {
    const std::int64_t point = count + exponent;  // the digits before the point
    if (exponent == 0) return sign + digits;
    if (point <= 0) {
      return sign + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    }
    return sign + digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
  }
  return sign + digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + "E" +
         (adjusted >= 0 ? "+" : "-") + std::to_string(adjusted >= 0 ? adjusted : -adjusted);
}

// Every road of the text writes what the rule writes from the big-number
// library's digits, and reads back as the same value: 0, 10^k - 1, 10^k and
// 10^k + 1 at every k up to 38, the ends of 64 bits, drawn coefficients of
// every length and the same with trailing zeros, at every exponent from -30
// to 3, of either sign (-0 among them).
TEST(Decimal, 文本与大数库位数按规则一致) {
  using decimal_native::u128;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const u128 limit = decimal_native::pow10(38);
  std::vector<u128> coefficients = {
      0, 1, 7, kMax - 1, kMax, static_cast<u128>(kMax) + 1, u128{1} << 63, limit - 1};
  for (int k = 1; k <= 38; ++k) {
    const u128 power = decimal_native::pow10(k);
    coefficients.push_back(power - 1);
    if (k < 38) {
      coefficients.push_back(power);
      coefficients.push_back(power + 1);
    }
  }
  XorShift next{0x2545F4914F6CDD1DULL};
  for (int i = 0; i < 380; ++i) {
    const u128 drawn =
        ((static_cast<u128>(next()) << 64) | next()) % decimal_native::pow10(1 + i % 38);
    coefficients.push_back(drawn);
    // the same digits ending in zeros
    const int zeros = 1 + static_cast<int>(next() % 8);
    if (drawn < decimal_native::pow10(38 - zeros)) {
      coefficients.push_back(drawn * decimal_native::pow10(zeros));
    }
  }
  for (const u128 coefficient : coefficients) {
    for (std::int64_t exponent = -30; exponent <= 3; ++exponent) {
      for (const bool negative : {false, true}) {
        const Decimal value = Decimal::from_native({coefficient, exponent, negative});
        const std::string expected = reference_text(coefficient, exponent, negative);
        ASSERT_EQ(value.to_string(), expected);
        const Decimal back = Decimal::parse(expected);
        ASSERT_TRUE(back.native()) << expected;
        ASSERT_TRUE(back.native()->coefficient == coefficient) << expected;
        ASSERT_EQ(back.exponent(), exponent) << expected;
        ASSERT_EQ(back.is_negative(), negative) << expected;
      }
    }
  }
}

// A short coefficient's digits are made pair by pair from one fraction,
// each pair of its own: at every pair's value and its neighbours' edges (the
// pair before it at 00, 01, 50, 98 and 99, the digits after it all 0 or all
// 9), in every place of eight digits, the text is the integer's own digits.
TEST(Decimal, 八位系数逐对数字与整数文本一致) {
  const std::uint64_t edges[] = {0, 1, 50, 98, 99};
  for (std::uint64_t place = 1; place <= 1'000'000; place *= 100) {
    for (std::uint64_t pair = 0; pair < 100; ++pair) {
      for (const std::uint64_t before : edges) {
        for (const std::uint64_t after : {std::uint64_t{0}, place - 1, place / 2}) {
          const std::uint64_t v = (before * 100 + pair) * place + after;
          if (v >= 100'000'000) continue;
          for (const bool negative : {false, true}) {
            const Decimal value = Decimal::from_native({v, 0, negative});
            ASSERT_EQ(value.to_string(), (negative ? "-" : "") + std::to_string(v));
            // the same digits with a point among them
            const Decimal fraction = Decimal::from_native({v, -3, negative});
            ASSERT_EQ(fraction.to_string(), reference_text(v, -3, negative));
          }
        }
      }
    }
  }
}

}  // namespace
