// The native fast path of Decimal (coefficients below 10^38 on 128-bit
// integers, and the inline roads of the everyday operations) against the
// reference arithmetic: the context's own roads, the big-number library and
// Python's decimal module.
#include "common/decimal_native.h"
#include "common/decimal.h"
#include "decimal_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using decimal_test::d;
using decimal_test::to_mpz;
using decimal_test::XorShift;

// The value's text with its sign, or the error the operation raised.
std::string outcome(const std::function<Decimal()>& operation) {
  // The failure code is part of the returned text, so two roads compared through this helper must
  // refuse for the same reason, not merely both refuse. Exceptions other than DecimalError pass
  // through and fail the test.
  try {
    const Decimal value = operation();
    // The sign is added from is_negative() as well as from the text, so a disagreement between the
    // printed minus and the stored sign shows up in the comparison.
    return value.to_string() + (value.is_negative() ? " -" : " +");
  } catch (const DecimalError& error) {
    return "error " + std::to_string(static_cast<int>(error.failure()));
  }
}

// The default context's operations on native values give what Decimal's
// operations give, coefficient, exponent and sign, wherever they give
// anything: random amounts of up to 30 digits at exponents -8 to 2, of
// either sign, with zeros, against the operations of a context that takes
// its own roads.
TEST(Decimal, 原生默认上下文运算与十进制一致) {
  using decimal_native::u128;
  // A constant seed makes the draws repeatable, so a failing pair can be reached again by running
  // the test once more.
  XorShift next{0x2545F4914F6CDD1DULL};
  const auto random_value = [&] {
    const int digits = static_cast<int>(next() % 31);
    // A draw of 0 digits skips the loop and leaves the coefficient at zero, which is how zeros
    // enter the mix. The sign is drawn separately, so negative zeros occur too.
    u128 coefficient = 0;
    for (int i = 0; i < digits; ++i) coefficient = coefficient * 10 + next() % 10;
    // runs of nines and of zeros make carries and ties
    if (next() % 4 == 0) coefficient = decimal_native::pow10(digits) - 1;
    // At most 30 digits times 1000 stays below 10^33 and cannot overflow 128 bits. The remainder
    // by 10^30 below then cuts it back: thirty nines become 27 nines followed by three zeros, a
    // coefficient whose low digits can be dropped exactly.
    if (next() % 5 == 0) coefficient *= 1000;
    // The braces evaluate their parts from left to right, so the draws for the exponent and the
    // sign are taken in a fixed order. The exponent is 0 to 10 less 8, that is -8 to 2.
    return Decimal::Native{coefficient % decimal_native::pow10(30),
                           static_cast<std::int64_t>(next() % 11) - 8, next() % 3 == 0};
  };
  // An empty optional counts as a mismatch. Comparing text also compares exponents, since 1.0 and
  // 1.00 print differently.
  const auto same = [](const std::optional<Decimal::Native>& native, const Decimal& value) {
    return native && Decimal::from_native(*native).to_string() == value.to_string() &&
           Decimal::from_native(*native).is_negative() == value.is_negative();
  };
  // The draw of a mode below takes the remainder by 5, so the length of this list and that number
  // have to change together.
  const DecimalRounding modes[] = {DecimalRounding::HalfEven, DecimalRounding::HalfUp,
                                   DecimalRounding::Down, DecimalRounding::Ceiling,
                                   DecimalRounding::Floor};
  // Counts the sums, quotients and ceilings that were really compared. The native roads may
  // decline a pair, and without a count the test would pass even if they declined everything.
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    auto a = random_value();
    auto b = random_value();
    // every tenth pair: a one-digit dividend over a divisor of 12 to 30
    // digits, the quotients whose remainder takes the most digits
    if (i % 10 == 0) {
      // The dividend is 1 to 9 and so not zero. A zero would give a zero quotient and miss the
      // long remainders this case is after.
      a.coefficient = 1 + next() % 9;
      // The power runs from 10^11 to 10^29, which gives the 12 to 30 digits; the 64-bit draw added
      // to it fills the low digits and keeps the divisor from being a bare power of ten.
      b.coefficient = decimal_native::pow10(11 + static_cast<int>(next() % 19)) + next();
    }
    const Decimal x = Decimal::from_native(a);
    const Decimal y = Decimal::from_native(b);
    SCOPED_TRACE(x.to_string() + " " + y.to_string());
    // A fresh context for each pair, so nothing recorded by an earlier operation is carried into
    // this one.
    DecimalContext context;
    // An empty result means the native road leaves the pair to the general one, and there is
    // nothing to compare. The last argument chooses between adding and subtracting b.
    if (const auto sum = decimal_native::default_sum(a, b, false)) {
      ASSERT_TRUE(same(sum, context.add(x, y)));
      ++checked;
    }
    if (const auto difference = decimal_native::default_sum(a, b, true)) {
      ASSERT_TRUE(same(difference, context.subtract(x, y)));
    }
    if (const auto product = decimal_native::default_product(a, b)) {
      ASSERT_TRUE(same(product, context.multiply(x, y)));
    }
    // A random b may be zero. The context's division runs only after the native one has given a
    // quotient, so a pair the native road declines does not reach it.
    if (const auto quotient = decimal_native::default_quotient(a, b)) {
      ASSERT_TRUE(same(quotient, context.divide(x, y)));
      ++checked;
    }
    // Targets run from -6 to 2 while the exponents of a run from -8 to 2, so both padding with
    // zeros and dropping of digits take place.
    const std::int64_t target = static_cast<std::int64_t>(next() % 9) - 6;
    const DecimalRounding mode = modes[next() % 5];
    // The native road takes the target exponent itself, while the context takes a number that has
    // this exponent, here 1 at the target.
    if (const auto q = decimal_native::default_quantize(a, target, mode)) {
      ASSERT_TRUE(same(q, context.quantize(x, Decimal::from_native({1, target, false}), mode)));
    }
    // There is no condition here: the conversion to an integer has to give a result for each drawn
    // value and each of the modes, because an empty one makes same() false.
    ASSERT_TRUE(same(decimal_native::default_to_integral(a, mode), context.to_integral(x, mode)));
    // The dividend goes in with its sign cleared, and the reference below uses x.abs() to match.
    // The sign of b is left as drawn.
    if (const auto ceiling =
            decimal_native::default_quotient_ceiling({a.coefficient, a.exponent, false}, b)) {
      // The reference rounds twice, first the quotient to the context's precision and then up to
      // an integer. The native ceiling must agree with this pair of steps, not with the ceiling of
      // the unrounded quotient.
      const Decimal expected =
          context.to_integral(context.divide(x.abs(), y), DecimalRounding::Ceiling);
      ASSERT_EQ(Decimal::from_native({*ceiling, 0, false}).to_string(), expected.to_string());
      ++checked;
    }
  }
  // Each of the 20000 rounds can add up to three. The bound therefore fails if the native roads
  // begin to decline most of their input, even when the few results they still give are right.
  EXPECT_GT(checked, 10000);
}

// The inline roads of quantize (amounts below 2^64, ties to even) and of a
// sum at one exponent give what the context's own operations give: the
// reciprocal division against the hardware one at every power of ten and
// at the edges of 64 bits, then random amounts, ties and 28-digit edges.
TEST(Decimal, 内联保留位数与同指数加法与上下文一致) {
  XorShift next{0x9E3779B97F4A7C15ULL};
  // 10^19 is the largest power of ten that fits 64 bits, so the cast of the divisor below loses
  // nothing; 10^20 would be cut.
  for (std::int64_t n = 1; n <= 19; ++n) {
    const auto divisor = static_cast<std::uint64_t>(decimal_native::pow10(n));
    // The product of the divisor and max / divisor is its largest multiple in 64 bits, and one
    // less is where the quotient must drop by one. For n = 19 these are 10^19 with quotient 1 and
    // 10^19 - 1 with quotient 0, where an error in a rounded reciprocal would show.
    for (const std::uint64_t x :
         {std::uint64_t{0}, std::uint64_t{1}, divisor - 1, divisor, divisor + 1,
          divisor * (std::numeric_limits<std::uint64_t>::max() / divisor),
          divisor * (std::numeric_limits<std::uint64_t>::max() / divisor) - 1,
          std::numeric_limits<std::uint64_t>::max(), next(), next() >> 20}) {
      ASSERT_EQ(decimal_native::divide_by_pow10(x, n), x / divisor) << x << " / 10^" << n;
    }
    for (int i = 0; i < 2000; ++i) {
      // A shift by 0 to 63 bits spreads the draws over all bit lengths. Unshifted draws would
      // nearly all be close to 2^64 and small dividends would hardly be tried.
      const std::uint64_t x = next() >> (next() % 64);
      ASSERT_EQ(decimal_native::divide_by_pow10(x, n), x / divisor) << x << " / 10^" << n;
    }
  }
  const auto random_value = [&] {
    // Forcing the last digit to 5 below cannot overflow: the largest 64-bit value,
    // 18446744073709551615, already ends in 5, so no result goes beyond it.
    std::uint64_t coefficient = next() >> (next() % 64);
    // exact halves and runs of nines make ties and carries
    if (next() % 4 == 0) coefficient = coefficient / 10 * 10 + 5;
    // The power is at most 10^19, so the run of nines has 0 to 19 digits and fits 64 bits. When
    // both conditions hold, this one replaces the value ending in 5.
    if (next() % 5 == 0)
      coefficient = static_cast<std::uint64_t>(decimal_native::pow10(next() % 20)) - 1;
    return Decimal::from_native(
        {coefficient, static_cast<std::int64_t>(next() % 25) - 20, next() % 3 == 0});
  };
  DecimalContext context;
  for (int i = 0; i < 20000; ++i) {
    const Decimal x = random_value();
    // The quantum's exponent runs from -22 to 8 and the value's from -20 to 4. The range is wider
    // at both ends, so amounts are padded, left alone, rounded, and rounded away entirely.
    const Decimal quantum =
        Decimal::from_native({1, static_cast<std::int64_t>(next() % 31) - 22, false});
    SCOPED_TRACE(x.to_string() + " to " + quantum.to_string());
    // Both sides go through outcome() because padding a long coefficient can need more digits than
    // the precision allows; the inline road must then raise the same failure as the context.
    ASSERT_EQ(outcome([&] { return x.quantize(quantum); }),
              outcome([&] { return context.quantize(x, quantum, DecimalRounding::HalfEven); }));
    const Decimal y = random_value();
    // Takes y's digits with x's exponent and sign, which leads to the road for equal exponents
    // without any cancellation. The unchanged y supplies the other cases, with mixed signs and
    // exponents. Reading native() relies on y having the native form.
    const Decimal same_exponent =
        Decimal::from_native({y.native()->coefficient, x.exponent(), x.is_negative()});
    for (const Decimal& other : {y, same_exponent}) {
      const Decimal sum = x + other;
      const Decimal reference = context.add(x, other);
      ASSERT_EQ(sum.to_string(), reference.to_string()) << "+ " << other.to_string();
      // The sign is compared apart from the text so that a zero sum with the wrong sign is named
      // directly.
      ASSERT_EQ(sum.is_negative(), reference.is_negative());
    }
  }
  // sums at one exponent across the 28-digit edge round as the context does
  const Decimal nines = Decimal::from_native({decimal_native::pow10(28) - 1, -3, false});
  // The starting coefficient is 28 nines. Adding 0 keeps 28 digits; adding 1 gives 10^28, whose
  // 29th digit is a zero and drops exactly; 5 gives a last digit 4 that rounds down; 1000 gives an
  // ending of 0999 that rounds up to 1000.
  for (const std::int64_t add : {0, 1, 5, 15, 1000}) {
    const Decimal other = Decimal::from_native({static_cast<unsigned>(add), -3, false});
    EXPECT_EQ((nines + other).to_string(), context.add(nines, other).to_string());
  }
}

// Sums and quantizations of native values that need no rounding skip the
// general steps: at every edge of that shortcut (carries across 10^18, 2^64,
// 10^28 and 10^38, signed zeros, ties, the ends of the exponent range) the
// results and flags are the reference arithmetic's.
TEST(Decimal, 原生快速路径的边界) {
  using namespace decimal_flags;
  const DecimalContext standard;
  // Five digits with exponents from -10 to 10 bring the ends of the range within reach of short
  // literals. The smallest exponent a digit can have is -10 - (5 - 1) = -14, as in 1.2345E-10.
  const DecimalContext narrow(5, DecimalRounding::HalfEven, 10, -10);
  // The last argument turns clamping on. The highest exponent for a full coefficient is then 10 -
  // (5 - 1) = 6, so 2E+7 is written as 2.0E+7 and raises Clamped, where the context above keeps
  // 2E+7.
  const DecimalContext narrow_clamped(5, DecimalRounding::HalfEven, 10, -10, true);
  // Rounding toward minus infinity also decides the sign of an exact zero from operands of
  // opposite sign: 1.5 + -1.5 is -0.0 here and 0.0 under the standard context.
  const DecimalContext floor(28, DecimalRounding::Floor);
  struct Case {
    const char* a;
    const char* b;
    const char* sum;  // nullptr: refused
    // Compared for equality, so a flag raised without need fails a row just as a missing one does.
    unsigned flags;
    const DecimalContext* context;
  };
  // Rounded and Inexact are told apart by what is dropped. 28 nines plus 1 is 10^28, with 29
  // digits: the dropped digit is 0, so only Rounded is set. The same nines plus 0.1 drop a 1 and
  // set both. In the last row 99999E+6 + 1E+6 is 1E+11, above the largest exponent 10, and is
  // refused.
  const Case sums[] = {
      {"999999999999999999", "1", "1000000000000000000", 0, &standard},
      {"-999999999999999999", "-1", "-1000000000000000000", 0, &standard},
      {"1000000000000000000", "-1", "999999999999999999", 0, &standard},
      {"18446744073709551615", "1", "18446744073709551616", 0, &standard},
      {"9999999999999999999999999999", "1", "1.000000000000000000000000000E+28", Rounded,
       &standard},
      {"9999999999999999999999999999", "0.1", "9999999999999999999999999999", Rounded | Inexact,
       &standard},
      {"999999999999999999999999999.9", "0.1", "1000000000000000000000000000", Rounded, &standard},
      {"99999999999999999999999999999999999999", "1", "1.000000000000000000000000000E+38", Rounded,
       &standard},
      {"0.000000000000000001", "999999999999999999", "999999999999999999.0000000000",
       Rounded | Inexact, &standard},
      {"1E+38", "1", "1.000000000000000000000000000E+38", Rounded | Inexact, &standard},
      {"1", "1E-40", "1.000000000000000000000000000", Rounded | Inexact, &standard},
      {"98765.432", "1234.567", "99999.999", 0, &standard},
      {"1.5", "-1.5", "0.0", 0, &standard},
      {"0.1", "-0.10", "0.00", 0, &standard},
      {"-0.001", "0.001", "0.000", 0, &standard},
      {"-0", "0", "0", 0, &standard},
      {"-0", "-0", "-0", 0, &standard},
      {"-0.00", "0.0", "0.00", 0, &standard},
      {"1.5", "-1.5", "-0.0", 0, &floor},
      {"-0", "0", "-0", 0, &floor},
      {"0E-30", "12.5", "12.50000000000000000000000000", Rounded, &standard},
      {"12.5", "0E+5", "12.5", 0, &standard},
      {"1E+7", "0", "1.0000E+7", Rounded, &narrow},
      {"1E+6", "0E+6", "1E+6", 0, &narrow},
      {"12E+5", "3E+5", "1.5E+6", 0, &narrow},
      {"1E+7", "1E+7", "2E+7", 0, &narrow},
      {"1E+7", "1E+7", "2.0E+7", Clamped, &narrow_clamped},
      {"1E-10", "2E-10", "3E-10", 0, &narrow},
      {"1E-11", "1E-11", "2E-11", Subnormal, &narrow},
      {"1.2345E-10", "1E-14", "1.2346E-10", 0, &narrow},
      {"1.2345E-10", "1.5E-14", "1.2346E-10", Rounded | Inexact, &narrow},
      {"99999E+6", "1E+6", nullptr, 0, &narrow},
  };
  for (const Case& c : sums) {
    SCOPED_TRACE(std::string(c.a) + " + " + c.b);
    // A copy, because the operations write flags and the shared contexts are const. Each row
    // starts with the flags clear whatever the rows before it raised.
    DecimalContext context = *c.context;
    if (c.sum == nullptr) {
      EXPECT_THROW(context.add(d(c.a), d(c.b)), DecimalError);
      continue;
    }
    EXPECT_EQ(context.add(d(c.a), d(c.b)).to_string(), c.sum);
    // Read before the swapped sum below, which runs on the same context and would write its own
    // flags there.
    EXPECT_EQ(context.flags, c.flags);
    context.flags = 0;
    // The sum must not depend on which operand comes first, although a road that aligns exponents
    // treats the operand with the larger exponent differently.
    EXPECT_EQ(context.add(d(c.b), d(c.a)).to_string(), c.sum);
  }
  struct Quantize {
    const char* a;
    const char* exponent_of;
    DecimalRounding rounding;
    const char* result;  // nullptr: refused
    unsigned flags;
    const DecimalContext* context;
  };
  constexpr auto even = DecimalRounding::HalfEven;
  // Ties go to the even digit: 2.5 gives 2 and 3.5 gives 4. 28 digits is the limit of the result,
  // not of the input: 9999999999999999999999999998.5 rounds down and fits, but the same with 9
  // before the point would round up to 10^28, with 29 digits, and is refused. Dropping the zero of
  // 0.0020 is Rounded without being Inexact.
  const Quantize quantizations[] = {
      {"2.5", "1", even, "2", Rounded | Inexact, &standard},
      {"3.5", "1", even, "4", Rounded | Inexact, &standard},
      {"-2.5", "1", even, "-2", Rounded | Inexact, &standard},
      {"0.0025", "0.001", even, "0.002", Rounded | Inexact, &standard},
      {"0.0035", "0.001", even, "0.004", Rounded | Inexact, &standard},
      {"0.0020", "0.001", even, "0.002", Rounded, &standard},
      {"0.0005", "0.001", even, "0.000", Rounded | Inexact, &standard},
      {"0.00049999", "0.001", even, "0.000", Rounded | Inexact, &standard},
      {"-0.0004", "0.001", even, "-0.000", Rounded | Inexact, &standard},
      {"0.0015", "0.001", even, "0.002", Rounded | Inexact, &standard},
      {"999999999999999999.5", "1", even, "1000000000000000000", Rounded | Inexact, &standard},
      {"999999999999999998.5", "1", even, "999999999999999998", Rounded | Inexact, &standard},
      {"12345678901234567890.5", "1", even, "12345678901234567890", Rounded | Inexact, &standard},
      {"9999999999999999999999999998.5", "1", even, "9999999999999999999999999998",
       Rounded | Inexact, &standard},
      {"9999999999999999999999999999.5", "1", even, nullptr, 0, &standard},
      {"1", "0.000000000000000000000000001", even, "1.000000000000000000000000000", 0, &standard},
      {"10", "0.000000000000000000000000001", even, nullptr, 0, &standard},
      {"0.0000000000000000000000000000000000000000005", "1", DecimalRounding::Up, "1",
       Rounded | Inexact, &standard},
      {"0.5", "1", DecimalRounding::HalfDown, "0", Rounded | Inexact, &standard},
      {"0.51", "1", DecimalRounding::HalfDown, "1", Rounded | Inexact, &standard},
      {"-0.5", "1", DecimalRounding::Floor, "-1", Rounded | Inexact, &standard},
      {"0.05", "0.1", DecimalRounding::ZeroFiveUp, "0.1", Rounded | Inexact, &standard},
      {"-0", "0.001", even, "-0.000", 0, &standard},
      {"0E-50", "1", even, "0", 0, &standard},
      {"5", "0.01", even, "5.00", 0, &standard},
      {"45678.98765", "0.001", even, "45678.988", Rounded | Inexact, &standard},
      {"1.5", "1E+6", even, "0E+6", Rounded | Inexact, &narrow},
      {"15E+5", "1E+6", even, "2E+6", Rounded | Inexact, &narrow},
      {"0.5E-10", "1E-10", even, "0E-10", Rounded | Inexact, &narrow},
      {"1.23", "1E-11", even, nullptr, 0, &narrow},
      {"1", "1E-10", even, nullptr, 0, &narrow},
  };
  for (const Quantize& c : quantizations) {
    SCOPED_TRACE(std::string(c.a) + " to " + c.exponent_of);
    DecimalContext context = *c.context;
    if (c.result == nullptr) {
      // A refused row checks only that the operation throws; its flags column is not looked at.
      EXPECT_THROW(context.quantize(d(c.a), d(c.exponent_of), c.rounding), DecimalError);
      continue;
    }
    EXPECT_EQ(context.quantize(d(c.a), d(c.exponent_of), c.rounding).to_string(), c.result);
    EXPECT_EQ(context.flags, c.flags);
  }
}

// A native quotient is rounded once, from the remainder of a division of
// exactly the precision's digits: across 10^18, 2^63, 2^64, 10^28 and just
// below 10^38, with every rounding mode and its ties, exact quotients that
// keep the ideal exponent and results at the ends of the range, the digits
// and flags are those of Python's decimal module.
TEST(Decimal, 原生除法一次舍入) {
  using namespace decimal_flags;
  struct Division {
    const char* a;
    const char* b;
    // Set for each row, because a short precision turns small fractions into ties: 1/8 = 0.125 at
    // 2 digits lies exactly between 0.12 and 0.13.
    std::int64_t precision;
    DecimalRounding rounding;
    const char* quotient;
    unsigned flags;
  };
  // Exact quotients keep the ideal exponent, the dividend's less the divisor's, where they can:
  // 1.20 / 2 is 0.60, not 0.6. A carry may lengthen the digits: 99.95 / 100 at 3 digits is 0.9995,
  // a tie that becomes 1.00. ZeroFiveUp moves away from zero only if the last kept digit is 0 or
  // 5: 51 / 100.1 = 0.509... gives 0.6, and 2 / 3 also gives 0.6 by plain cutting.
  const Division divisions[] = {
      {"1", "3", 28, DecimalRounding::HalfEven, "0.3333333333333333333333333333",
       Inexact | Rounded},
      {"2", "3", 28, DecimalRounding::HalfEven, "0.6666666666666666666666666667",
       Inexact | Rounded},
      {"-2", "3", 28, DecimalRounding::HalfEven, "-0.6666666666666666666666666667",
       Inexact | Rounded},
      {"1", "4", 28, DecimalRounding::HalfEven, "0.25", 0},
      {"10", "2", 28, DecimalRounding::HalfEven, "5", 0},
      {"1.20", "2", 28, DecimalRounding::HalfEven, "0.60", 0},
      {"1000000000000000000", "3", 28, DecimalRounding::HalfEven, "333333333333333333.3333333333",
       Inexact | Rounded},
      {"9223372036854775808", "7", 28, DecimalRounding::HalfEven, "1317624576693539401.142857143",
       Inexact | Rounded},
      {"18446744073709551616", "3", 28, DecimalRounding::HalfEven, "6148914691236517205.333333333",
       Inexact | Rounded},
      {"18446744073709551615", "18446744073709551616", 28, DecimalRounding::HalfEven,
       "0.9999999999999999999457898914", Inexact | Rounded},
      {"10000000000000000000000000000", "3", 28, DecimalRounding::HalfEven,
       "3333333333333333333333333333", Inexact | Rounded},
      {"99999999999999999999999999999999999999", "7", 28, DecimalRounding::HalfEven,
       "1.428571428571428571428571429E+37", Inexact | Rounded},
      {"99999999999999999999999999999999999999", "99999999999999999999999999999999999998", 28,
       DecimalRounding::HalfEven, "1.000000000000000000000000000", Inexact | Rounded},
      {"1", "99999999999999999999999999999999999999", 28, DecimalRounding::HalfEven,
       "1.000000000000000000000000000E-38", Inexact | Rounded},
      {"1", "99999999999999999999999999999999999999", 38, DecimalRounding::HalfEven,
       "1.0000000000000000000000000000000000000E-38", Inexact | Rounded},
      {"7", "99999999999999999999999999999999999999", 38, DecimalRounding::Up,
       "7.0000000000000000000000000000000000001E-38", Inexact | Rounded},
      {"12345", "24691358024691358024691358024691", 28, DecimalRounding::HalfEven,
       "4.999725000000000000000000000E-28", Inexact | Rounded},
      {"10.123", "2446932374108219657276828.000", 28, DecimalRounding::HalfEven,
       "4.137016660989378644266203212E-24", Inexact | Rounded},
      {"1", "8", 2, DecimalRounding::HalfEven, "0.12", Inexact | Rounded},
      {"3", "8", 2, DecimalRounding::HalfEven, "0.38", Inexact | Rounded},
      {"5", "8", 2, DecimalRounding::HalfEven, "0.62", Inexact | Rounded},
      {"-5", "8", 2, DecimalRounding::HalfEven, "-0.62", Inexact | Rounded},
      {"1", "8", 2, DecimalRounding::HalfUp, "0.13", Inexact | Rounded},
      {"-1", "8", 2, DecimalRounding::HalfUp, "-0.13", Inexact | Rounded},
      {"1", "8", 2, DecimalRounding::HalfDown, "0.12", Inexact | Rounded},
      {"3", "8", 2, DecimalRounding::HalfDown, "0.37", Inexact | Rounded},
      {"1", "3", 2, DecimalRounding::Down, "0.33", Inexact | Rounded},
      {"-1", "3", 2, DecimalRounding::Down, "-0.33", Inexact | Rounded},
      {"1", "3", 2, DecimalRounding::Up, "0.34", Inexact | Rounded},
      {"-1", "3", 2, DecimalRounding::Up, "-0.34", Inexact | Rounded},
      {"1", "3", 2, DecimalRounding::Floor, "0.33", Inexact | Rounded},
      {"-1", "3", 2, DecimalRounding::Floor, "-0.34", Inexact | Rounded},
      {"1", "3", 2, DecimalRounding::Ceiling, "0.34", Inexact | Rounded},
      {"-1", "3", 2, DecimalRounding::Ceiling, "-0.33", Inexact | Rounded},
      {"1", "3", 2, DecimalRounding::ZeroFiveUp, "0.33", Inexact | Rounded},
      {"1", "6", 1, DecimalRounding::ZeroFiveUp, "0.1", Inexact | Rounded},
      {"2", "3", 1, DecimalRounding::ZeroFiveUp, "0.6", Inexact | Rounded},
      {"51", "100.1", 1, DecimalRounding::ZeroFiveUp, "0.6", Inexact | Rounded},
      {"999", "1000.1", 2, DecimalRounding::HalfEven, "1.0", Inexact | Rounded},
      {"99.95", "100", 3, DecimalRounding::HalfEven, "1.00", Inexact | Rounded},
      {"9.995", "1", 3, DecimalRounding::HalfUp, "10.0", Inexact | Rounded},
      {"-9.995", "1", 3, DecimalRounding::Floor, "-10.0", Inexact | Rounded},
      {"1E+10", "3", 28, DecimalRounding::HalfEven, "3333333333.333333333333333333",
       Inexact | Rounded},
      {"1E-10", "3E+5", 28, DecimalRounding::HalfEven, "3.333333333333333333333333333E-16",
       Inexact | Rounded},
      {"123456789012345678901234567890", "1", 28, DecimalRounding::HalfEven,
       "1.234567890123456789012345679E+29", Inexact | Rounded},
      {"12345678901234567890123456789", "10", 28, DecimalRounding::HalfEven,
       "1234567890123456789012345679", Inexact | Rounded},
      {"1", "1E-999990", 28, DecimalRounding::HalfEven, "1E+999990", 0},
      {"1", "3E+999990", 28, DecimalRounding::HalfEven, "3.333333333333333333333333333E-999991",
       Inexact | Rounded},
      {"1E-999999", "3", 28, DecimalRounding::HalfEven, "3.33333333333333333333333333E-1000000",
       Inexact | Rounded | Subnormal | Underflow},
      {"4", "2E+999999", 28, DecimalRounding::HalfEven, "2E-999999", 0},
      {"1", "7", 38, DecimalRounding::HalfEven, "0.14285714285714285714285714285714285714",
       Inexact | Rounded},
      {"99999999999999999999999999999999999999", "3", 38, DecimalRounding::HalfEven,
       "33333333333333333333333333333333333333", 0},
      {"2", "3", 38, DecimalRounding::Ceiling, "0.66666666666666666666666666666666666667",
       Inexact | Rounded},
      {"340282366920938463463374607431768211455", "7", 28, DecimalRounding::HalfEven,
       "4.861176670299120906619637249E+37", Inexact | Rounded},
      // a dividend 11 or more digits shorter than the divisor takes more
      // remainder digits than the powers of ten run to
      {"1", "123456789012", 28, DecimalRounding::HalfEven, "8.100000072922680656508309414E-12",
       Inexact | Rounded},
      {"1", "1234567890123", 36, DecimalRounding::HalfEven,
       "8.10000007290299765615395301451835409E-13", Inexact | Rounded},
      {"3", "12345678901234567890123456789012345678", 38, DecimalRounding::HalfEven,
       "2.4300000218700001990170018110547164808E-37", Inexact | Rounded},
      {"0.5", "123456789012345678901234567890.1", 28, DecimalRounding::HalfEven,
       "4.050000036450000331695003018E-30", Inexact | Rounded},
  };
  for (const Division& c : divisions) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    // Only the precision and the rounding vary. The exponent range stays at the default, which the
    // rows with exponents near 999999 depend on.
    DecimalContext context(c.precision, c.rounding);
    EXPECT_EQ(context.divide(d(c.a), d(c.b)).to_string(), c.quotient);
    EXPECT_EQ(context.flags, c.flags);
  }
}

// The wide division under the native quotients against the big-number
// library, on random operands of every limb length.
// Whether the big-number library's n / d has quotient `q` and remainder `r`.
bool library_divides(const mpz_t n, const mpz_t d, decimal_native::u128 q, decimal_native::u128 r) {
  // An mpz_t is an array of one element, so in the lists below the names turn into pointers and
  // the loops set up and release these very variables, not copies.
  mpz_t expected_q, expected_r, got;
  for (auto* z : {expected_q, expected_r, got}) mpz_init(z);
  // Division truncating toward zero, which for the non-negative operands used here is the same as
  // unsigned integer division. The divisor must not be zero; the callers see to that.
  mpz_tdiv_qr(expected_q, expected_r, n, d);
  to_mpz(got, q);
  bool same = mpz_cmp(got, expected_q) == 0;
  to_mpz(got, r);
  same = same && mpz_cmp(got, expected_r) == 0;
  // The function has a single exit after this loop, so the numbers are released on a mismatch as
  // well. An early return above would leak them.
  for (auto* z : {expected_q, expected_r, got}) mpz_clear(z);
  return same;
}

// Each round uses one set of operands for three helpers: a 256-bit by 128-bit division, a 128-bit
// division, and the 128-bit product with its two halves. The big-number library judges the first
// and the last, the language's own operators the second.
TEST(Decimal, 原生宽除法与大数库一致) {
  using decimal_native::u128;
  XorShift next{0x9E3779B97F4A7C15ULL};
  const auto random128 = [&](int bits) {
    u128 v = (static_cast<u128>(next()) << 64) | next();
    // The mask is skipped at 128 bits because shifting a 128-bit value by its full width is
    // undefined.
    if (bits < 128) v &= (static_cast<u128>(1) << bits) - 1;
    return v;
  };
  mpz_t n, dv, q, r;
  for (auto* z : {n, dv, q, r}) mpz_init(z);
  for (int i = 0; i < 20000; ++i) {
    const int d_bits = 1 + static_cast<int>(next() % 128);
    // Setting the top bit gives the divisor exactly d_bits bits, so each length is really tried,
    // and it also rules out zero.
    u128 d = random128(d_bits) | (static_cast<u128>(1) << (d_bits - 1));
    // high < d, so that the quotient fits 128 bits
    const u128 high = random128(128) % d;
    const u128 low = random128(1 + static_cast<int>(next() % 128));
    u128 quotient = 0;
    u128 remainder = 0;
    // The dividend is high * 2^128 + low. With high < d it is below d * 2^128, which bounds the
    // quotient by 2^128; for d = 1 this forces high to 0.
    decimal_native::divide_wide(high, low, d, quotient, remainder);
    to_mpz(n, high);
    // Puts the two halves together as the library's number: high is moved up by 128 bits and low
    // is added, with r serving only as scratch space.
    mpz_mul_2exp(n, n, 128);
    to_mpz(r, low);
    mpz_add(n, n, r);
    to_mpz(dv, d);
    ASSERT_TRUE(library_divides(n, dv, quotient, remainder)) << i;
    u128 nq = 0;
    u128 nr = 0;
    decimal_native::divide_native(low, d, nq, nr);
    ASSERT_TRUE(nq == low / d && nr == low % d) << i;
    u128 product_high = 0;
    u128 product_low = 0;
    decimal_native::multiply_wide(low, d, product_high, product_low);
    // From here n holds the expected product instead of the dividend, while dv still holds d from
    // the division check.
    to_mpz(n, low);
    mpz_mul(n, n, dv);
    to_mpz(q, product_high);
    // The halves are joined in the same way as the dividend was, so a carry lost between the low
    // and the high half makes the comparison fail.
    mpz_mul_2exp(q, q, 128);
    to_mpz(r, product_low);
    mpz_add(q, q, r);
    ASSERT_EQ(mpz_cmp(q, n), 0) << i;
  }
  for (auto* z : {n, dv, q, r}) mpz_clear(z);
}

// Division by a divisor's reciprocal (of 128-bit and of 64-bit dividends)
// gives the quotient and remainder of the hardware division and of the
// big-number library: divisors 1, 2, 3, ten's
// powers, every power of two and its neighbours, the largest ones, a table's
// unit profit, and drawn ones of every length; dividends 0, around the
// divisor and its multiples (remainders 0 and divisor - 1), around 2^64 and
// 2^128, and drawn ones of every length.
TEST(Decimal, 定除数倒数除法与硬件除法和大数库一致) {
  using decimal_native::u128;
  // 2^128 - 1, the largest dividend.
  constexpr u128 kTop = ~static_cast<u128>(0);
  XorShift next{0xD1B54A32D192ED03ULL};
  const auto drawn = [&](int bits) {
    const u128 v = (static_cast<u128>(next()) << 64) | next();
    return bits >= 128 ? v : v & ((static_cast<u128>(1) << bits) - 1);
  };
  std::vector<std::uint64_t> divisors{1,
                                      2,
                                      3,
                                      7,
                                      10,
                                      17800,
                                      19800,
                                      1'000'000'007,
                                      10'000'000'000'000'000'000ULL,
                                      ~std::uint64_t{0},
                                      ~std::uint64_t{0} - 1};
  // At bit 0 the lower neighbour of the power would be 0, which cannot divide, so 1 is used in its
  // place. At bit 63 the upper neighbour still fits 64 bits.
  for (int bit = 0; bit < 64; ++bit) {
    const std::uint64_t power = std::uint64_t{1} << bit;
    divisors.insert(divisors.end(), {power, power + 1, power - 1 == 0 ? 1 : power - 1});
  }
  // The lengths go round from 1 to 64 bits. The lowest bit is set so that a draw of zero becomes a
  // valid divisor; the drawn divisors are therefore odd, and the even ones come from the lists
  // above.
  for (int i = 0; i < 300; ++i)
    divisors.push_back(static_cast<std::uint64_t>(drawn(1 + i % 64)) | 1);
  mpz_t n, dv;
  mpz_init(n);
  mpz_init(dv);
  int checked = 0;
  for (const std::uint64_t d : divisors) {
    // Built once per divisor and used for all its dividends, so the stored reciprocal must hold
    // across the whole 128-bit range.
    const decimal_native::FixedDivisor divisor(d);
    ASSERT_EQ(divisor.divisor(), d);
    // kTop / d * d is the largest multiple of d in 128 bits, with remainder 0, and one less has
    // remainder d - 1. At these places a quotient estimated one too high or too low is most likely
    // to show.
    std::vector<u128> dividends{0,
                                1,
                                d - 1,
                                d,
                                static_cast<u128>(d) + 1,
                                2 * static_cast<u128>(d) - 1,
                                ~std::uint64_t{0},
                                static_cast<u128>(1) << 64,
                                kTop,
                                kTop - d,
                                kTop / d * d,
                                kTop / d * d - 1};
    for (int i = 0; i < 200; ++i) {
      const u128 v = drawn(1 + static_cast<int>(next() % 128));
      // a multiple and the multiple less one: remainders 0 and d - 1
      const u128 multiple = (v / d) * d;
      // For d = 7 and v = 25 the multiple is 21, and 20 leaves remainder 6. If v is below d the
      // multiple is 0, and subtracting one would wrap round to 2^128 - 1, so v is used again.
      dividends.insert(dividends.end(), {v, multiple, multiple == 0 ? v : multiple - 1});
    }
    to_mpz(dv, d);
    for (const u128 value : dividends) {
      u128 quotient = 0;
      std::uint64_t remainder = 0;
      divisor.divide(value, quotient, remainder);
      u128 hardware_q = 0;
      u128 hardware_r = 0;
      decimal_native::divide_native(value, d, hardware_q, hardware_r);
      ASSERT_TRUE(quotient == hardware_q && remainder == hardware_r)
          << "divisor " << d << " dividend high " << static_cast<std::uint64_t>(value >> 64)
          << " low " << static_cast<std::uint64_t>(value);
      to_mpz(n, value);
      ASSERT_TRUE(library_divides(n, dv, quotient, remainder)) << d;
      // The overload for 64-bit dividends can take only values whose high half is zero. It has to
      // agree with the wide one, which has just been checked twice.
      if ((value >> 64) == 0) {
        std::uint64_t narrow_r = 0;
        const std::uint64_t narrow_q = divisor.divide(static_cast<std::uint64_t>(value), narrow_r);
        ASSERT_TRUE(narrow_q == quotient && narrow_r == remainder) << d;
      }
      ++checked;
    }
  }
  mpz_clear(n);
  mpz_clear(dv);
  // The lists hold 11 + 3 * 64 + 300 = 503 divisors with 12 + 600 = 612 dividends each, about
  // 308000 checks. The bound guards against the lists being shortened by accident.
  EXPECT_GT(checked, 100000);
}

// The everyday roads of the text and of exact division give what the
// general roads give for the same numbers: the plain text against the form
// writer (the engineering form is the same text wherever the plain one is
// written), reading it back, the same text with an exponent or a sign or
// leading zeros, and quotients against the context's division and against
// the big-number library's on the same numbers written with 40 more digits.
TEST(Decimal, 文本与整除的快速路径与一般路径一致) {
  using decimal_native::u128;
  XorShift next{0xD1B54A32D192ED03ULL};
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::vector<u128> coefficients = {0,
                                    1,
                                    5,
                                    9,
                                    10,
                                    99,
                                    100,
                                    101,
                                    999999,
                                    1000000,
                                    1234567,
                                    9999999,
                                    10000000,
                                    12345678,
                                    99999999,
                                    100000000,
                                    9999999999999999999ULL,
                                    10000000000000000000ULL,
                                    kMax - 1,
                                    kMax,
                                    static_cast<u128>(kMax) + 1,
                                    decimal_native::pow10(28) - 1,
                                    decimal_native::pow10(38) - 1};
  // every digit count's bounds, where a count of digits may slip
  for (int k = 1; k <= 19; ++k) {
    // The doubled power keeps the digit count of the power itself but may need one more bit; for k
    // = 19 it is 2 * 10^19, above 2^64, so the coefficient leaves 64 bits while still having 20
    // digits.
    for (const u128 near : {decimal_native::pow10(k) - 1, decimal_native::pow10(k),
                            decimal_native::pow10(k) + 1, decimal_native::pow10(k) * 2}) {
      coefficients.push_back(near);
    }
  }
  for (int i = 0; i < 300; ++i) coefficients.push_back(next() >> (next() % 64));
  // Compares the stored parts and not the text, because the text is what is being tested here: a
  // fault shared by the writer and the comparison would hide itself. Both values must have the
  // native form.
  const auto same = [](const Decimal& a, const Decimal& b) {
    return a.native() && b.native() && a.native()->coefficient == b.native()->coefficient &&
           a.exponent() == b.exponent() && a.is_negative() == b.is_negative();
  };
  for (const u128 coefficient : coefficients) {
    for (std::int64_t exponent = -27; exponent <= 0; ++exponent) {
      for (const bool negative : {false, true}) {
        const Decimal value = Decimal::from_native({coefficient, exponent, negative});
        const std::string text = value.to_string();
        SCOPED_TRACE(text);
        // Reading the text back must restore the exponent and the sign as well as the number, so
        // 0.00 may not come back as 0, nor -0 as 0.
        ASSERT_TRUE(same(Decimal::parse(text), value));
        // Very small values are written with an exponent: 1 at exponent -7 is 1E-7, while 1 at -6
        // is still 0.000001. The checks below need plain text, since they append an exponent of
        // their own.
        if (text.find('E') != std::string::npos) continue;
        ASSERT_EQ(text, value.to_engineering_string());
        // An exponent of zero leaves the value as it is but takes the text out of the plain form,
        // so both ways of reading must agree.
        ASSERT_TRUE(same(Decimal::parse(text + "E+0"), value));
        // The minus has to come off before zeros are put in front, so that -0.05 becomes -0000.05.
        // Positive values get an explicit plus and so test that sign as well.
        const std::string unsigned_text = negative ? text.substr(1) : text;
        const std::string sign = negative ? "-" : "+";
        ASSERT_TRUE(same(Decimal::parse(sign + "000" + unsigned_text), value));
      }
    }
  }
  // These pin the border between the two forms by literal text; the loop above only checks that
  // writer and reader agree with each other.
  ASSERT_EQ(d("0.0000001").to_string(), "1E-7");
  ASSERT_EQ(d("-0.000001").to_string(), "-0.000001");
  ASSERT_EQ(d("-0").to_string(), "-0");
  ASSERT_EQ(d("-0.000").to_string(), "-0.000");
  ASSERT_EQ(d("1234.567").to_string(), "1234.567");

  // the same number with a coefficient of 40 more digits, which only the
  // big-number library holds
  const auto widened = [](const Decimal& value) {
    const Decimal::Native n = *value.native();
    std::string digits;
    // Digits come out lowest first and are put in at the front. The test for an empty string lets
    // zero yield one digit, as the loop would otherwise not run at all.
    for (u128 v = n.coefficient; v != 0 || digits.empty(); v /= 10)
      digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    // Forty zeros more and an exponent lower by 40 leave the number unchanged: 7E-3 becomes 7
    // followed by 40 zeros, E-43. Because both operands are widened, the difference of their
    // exponents, which an exact quotient aims at, is unchanged too.
    return Decimal::parse((n.negative ? "-" : "") + digits + std::string(40, '0') + "E" +
                          std::to_string(n.exponent - 40));
  };
  const std::int64_t exponents[] = {0, -3, -8, 2, -999999, 999972, 999973, -27};
  DecimalContext context;
  for (int i = 0; i < 3000; ++i) {
    // The list contains 0, so divisions by zero and of zero by zero occur; outcome() turns them
    // into failure codes that are compared like results.
    const u128 divisor = coefficients[next() % coefficients.size()];
    // A multiple of the divisor makes the quotient exact. With the largest divisors the product
    // wraps modulo 2^128, which is defined for unsigned values and merely gives another dividend.
    u128 dividend = divisor * (next() >> (next() % 64));
    if (i % 4 == 0) dividend += next() % 7;  // mostly exact, some not
    if (i % 5 == 0) dividend = kMax;
    // Coefficients of 10^38 and above are outside the native range this test draws from, so such
    // products are passed over.
    if (dividend >= decimal_native::pow10(38)) continue;
    const Decimal x = Decimal::from_native({dividend, exponents[next() % 8], next() % 2 == 0});
    const Decimal y = Decimal::from_native({divisor, exponents[next() % 8], next() % 2 == 0});
    SCOPED_TRACE(x.to_string() + " / " + y.to_string());
    const std::string quotient = outcome([&] { return x / y; });
    ASSERT_EQ(quotient, outcome([&] { return context.divide(x, y); }));
    // The third road: with coefficients this long the same quotient has to come from the
    // big-number library, with the same text, sign or failure.
    ASSERT_EQ(quotient, outcome([&] { return widened(x) / widened(y); }));
  }
}

}  // namespace
