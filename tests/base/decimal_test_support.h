#pragma once

#include "common/decimal.h"

#include <cstdint>

// What the decimal tests share: a short way to write a value, and a small
// xorshift generator, so that random operands are the same on every run.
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

}  // namespace decimal_test
