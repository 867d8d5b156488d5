#pragma once

#include "common/decimal.h"
#include "common/decimal_native.h"

#include <cstdint>

// What the decimal tests share: a short way to write a value, a small
// xorshift generator, so that random operands are the same on every run, and
// a 128-bit value handed to the big-number library.
namespace decimal_test {

inline Decimal d(const char* text) { return Decimal::parse(text); }

struct XorShift {
  std::uint64_t state;
  std::uint64_t operator()() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
};

inline void to_mpz(mpz_t out, decimal_native::u128 v) {
  mpz_set_ui(out, static_cast<unsigned long>(v >> 64));
  mpz_mul_2exp(out, out, 64);
  mpz_add_ui(out, out, static_cast<unsigned long>(static_cast<std::uint64_t>(v)));
}

}  // namespace decimal_test
