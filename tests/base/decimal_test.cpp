/*
 * Checks decimal arithmetic, rounding, text conversion, comparison and error reporting against
 * fixed expected results. Operands enter as text through d, pass through Decimal operators or a
 * DecimalContext, and usually come back as text, because numeric equality would not notice a
 * changed exponent or a lost sign on zero. Several tables sit on both sides of 10^38, where a
 * coefficient changes from native to big-number storage, so that both representations face the
 * same expectations. Expected failures run through failure_of, which turns a thrown DecimalError
 * into its kind. The tests share only the constant quantum and build their contexts locally, so
 * they can run in any order.
 */
#include "common/decimal.h"
#include "common/decimal_native.h"
#include "decimal_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using decimal_test::d;
using decimal_test::XorShift;

// The quantum's exponent, -6, fixes the places kept by quantize. It is parsed during static
// initialisation, before any test body runs.
const Decimal kMicro = d("0.000001");

// The money rules the betting code applies, in decimal.
struct MoneyCase {
  const char* what;
  // Computed while the table is being built, so an operation that throws ends the test before the
  // first comparison.
  Decimal value;
  const char* text;
};

TEST(Decimal, 金额例子) {
  // The payout row shows the tie: 9.8 × 0.000005 is 0.0000490, half of that is 0.0000245, and the
  // kept digit 4 is already even, so the result is 0.000024. In the stake rows 0.0025 goes down to
  // 0.002 and 0.0035 goes up to 0.004 by the same rule.
  const MoneyCase cases[] = {
      // a custom whole-order amount of 10 over 3 bets, cut to the micro-yuan
      {"10 / 3 bets", (d("10") / d("3")).quantize(kMicro, DecimalRounding::Down), "3.333333"},
      // one-multiple payout: prize × unit stake ÷ 2, ties to even
      {"9.8 at 0.000005", (d("9.8") * d("0.000005") / d("2")).quantize(kMicro), "0.000024"},
      {"1980 at 2角", (d("1980") * d("0.2") / d("2")).quantize(kMicro), "198.000000"},
      {"198000 at 2厘", (d("198000") * d("0.002") / d("2")).quantize(kMicro), "198.000000"},
      {"1980 at 1厘", (d("1980") * d("0.001") / d("2")).quantize(kMicro), "0.990000"},
      // stakes at 0.001, ties to even
      {"0.0025 stake", d("0.0025").quantize(d("0.001")), "0.002"},
      {"0.0035 stake", d("0.0035").quantize(d("0.001")), "0.004"},
      {"half up", d("0.0025").quantize(d("0.001"), DecimalRounding::HalfUp), "0.003"},
      {"ceiling", d("2.0001").quantize(d("1"), DecimalRounding::Ceiling), "3"},
      {"floor negative", d("-2.0001").quantize(d("1"), DecimalRounding::Floor), "-3"},
      {"kept exponent", d("500.0"), "500.0"},
      {"sum keeps the finer exponent", d("500.0") + d("0.25"), "500.25"},
      {"product exponent", d("1.10") * d("3"), "3.30"},
      {"1E+2 stays", d("1E+2"), "1E+2"},
      {"leading plus", d("+0.20"), "0.20"},
      {"28 digits", d("2") / d("3"), "0.6666666666666666666666666667"},
      {"to integral half even", d("2.5").to_integral(), "2"},
      {"divide exact keeps ideal exponent", d("1.20") / d("2"), "0.60"},
  };
  for (const auto& c : cases) {
    // Compared as text because 198 and 198.000000 are equal as values, and a wrong exponent would
    // then pass.
    EXPECT_EQ(c.value.to_string(), c.text) << c.what;
  }
}

TEST(Decimal, 比较忽略末尾零但文本不同) {
  EXPECT_EQ(d("2.0"), d("2"));
  // 500.0 is held as 5000 with exponent -1 and Decimal(500) as 500 with exponent 0, so equality
  // has to bring the two to one scale first.
  EXPECT_EQ(d("500.0"), Decimal(500));
  EXPECT_NE(d("500.0").to_string(), Decimal(500).to_string());
  EXPECT_LT(d("-0.001"), Decimal(0));
  // The larger coefficient belongs to the smaller value here, 9999999 against 1, so neither
  // coefficients nor digit counts can decide without the exponents.
  EXPECT_GT(d("1E+3"), d("999.9999"));
  // Zeros are equal whatever their sign and exponent, although they are written differently.
  EXPECT_EQ(d("0.00"), d("-0"));
}

// A failed comparison names the amounts as written, inside the framework's
// optional and container printing too.
TEST(Decimal, 失败的比较显示金额文本) {
  EXPECT_EQ(testing::PrintToString(d("12.50")), "12.50");
  EXPECT_EQ(testing::PrintToString(std::optional<Decimal>(d("-3.10"))), "(-3.10)");
  EXPECT_EQ(testing::PrintToString(std::vector<Decimal>{d("1E+3"), d("-0")}), "{ 1E+3, -0 }");
}

TEST(Decimal, 由浮点数的最短文本转换) {
  // A whole double keeps one decimal place, so the value has exponent -1 and is not written as
  // plain 2.
  EXPECT_EQ(Decimal::from_double(2.0).to_string(), "2.0");
  EXPECT_EQ(Decimal::from_double(0.1).to_string(), "0.1");
  // This sum is not the double nearest to 0.3, so it takes 17 significant digits to name it, and
  // rounding them away would hide the difference.
  EXPECT_EQ(Decimal::from_double(0.2 + 0.1).to_string(), "0.30000000000000004");
  EXPECT_EQ(Decimal::from_double(1e-7).to_string(), "1E-7");
  EXPECT_EQ(Decimal::from_double(1e16).to_string(), "1E+16");
  EXPECT_EQ(Decimal::from_double(123456.789).to_string(), "123456.789");
  // The sign of a negative zero has to survive the conversion. A numeric comparison could not show
  // this, since -0.0 equals 0.0.
  EXPECT_EQ(Decimal::from_double(-0.0).to_string(), "-0.0");
  EXPECT_THROW(Decimal::from_double(std::numeric_limits<double>::quiet_NaN()), DecimalError);
}

TEST(Decimal, 提高精度的上下文) {
  DecimalContext wide(50);
  EXPECT_EQ(wide.divide(d("1"), d("7")).to_string(),
            "0.14285714285714285714285714285714285714285714285714");
  DecimalContext narrow(3, DecimalRounding::Down);
  // Rounding down separates this context from the default: cut to three digits 1.239 gives 1.23,
  // where half even would give 1.24. Adding zero is enough to apply the precision, even though
  // parsing left the operand unrounded.
  EXPECT_EQ(narrow.add(d("1.239"), d("0")).to_string(), "1.23");
  // Checked before the next operations use the same context, so the flag can only come from the
  // addition above.
  EXPECT_TRUE(narrow.flags & decimal_flags::Inexact);
  EXPECT_EQ(narrow.divide_integer(d("7"), d("2")).to_string(), "3");
  // The remainder takes the sign of the dividend because the quotient is cut towards zero: -7 = 2
  // × -3 + -1. A floored quotient of -4 would leave +1 instead.
  EXPECT_EQ(narrow.remainder(d("-7"), d("2")).to_string(), "-1");
}

// Coefficients below 10^38 are worked on natively, the others with the big
// numbers: results across that line agree with the reference arithmetic.
TEST(Decimal, 原生与大数边界) {
  struct Case {
    // With 28 digits the long results must be rounded. With 60 digits the sums, differences and
    // products mostly stay exact, which shows the low digits that rounding would hide.
    std::int64_t precision;
    const char* a;
    const char* b;
    const char* sum;
    const char* difference;
    const char* product;
    const char* quotient;
    int order;
  };
  // The first two pairs stand on the two sides of the storage limit: 10^38 - 1 is the largest
  // native coefficient and 10^38 the first long one. At 28 digits both round to the same text, so
  // the rows with 60 digits are the ones that tell them apart.
  const std::vector<Case> cases = {
      {28, "99999999999999999999999999999999999999", "1", "1.000000000000000000000000000E+38",
       "1.000000000000000000000000000E+38", "1.000000000000000000000000000E+38",
       "1.000000000000000000000000000E+38", 1},
      {28, "100000000000000000000000000000000000000", "1", "1.000000000000000000000000000E+38",
       "1.000000000000000000000000000E+38", "1.000000000000000000000000000E+38",
       "1.000000000000000000000000000E+38", 1},
      {28, "1", "3333333333333333333333333", "3333333333333333333333334",
       "-3333333333333333333333332", "3333333333333333333333333",
       "3.000000000000000000000000300E-25", -1},
      {28, "2446932374108219657276828.000", "3333333333333333333333333",
       "5780265707441552990610161.000", "-886400959225113676056505.000",
       "8.156441247027398857589425851E+48", "0.7340797122324658971830484734", -1},
      {28, "123456789012345678901234567890.12345678", "-18446744073709551616",
       "1.234567889938989348275250163E+29", "1.234567890307924229749441195E+29",
       "-2.277375791072698140248390838E+48", "-6692605942.763486917667474935", 1},
      {28, "340282366920938463463374607431768211455", "0.0000000000000000000000000000000000007",
       "3.402823669209384634633746074E+38", "3.402823669209384634633746074E+38",
       "238.1976568446569244243622252", "4.861176670299120906619637249E+74", 1},
      {28, "99999999999999999999999999999999999999", "99999999999999999999999999999999999999",
       "2.000000000000000000000000000E+38", "0", "1.000000000000000000000000000E+76", "1", 0},
      {28, "3333333333333333333333333", "2446932374108219657276828.000",
       "5780265707441552990610161.000", "886400959225113676056505.000",
       "8.156441247027398857589425851E+48", "1.362249880137435754969278804", 1},
      {60, "99999999999999999999999999999999999999", "1", "100000000000000000000000000000000000000",
       "99999999999999999999999999999999999998", "99999999999999999999999999999999999999",
       "99999999999999999999999999999999999999", 1},
      {60, "100000000000000000000000000000000000000", "1",
       "100000000000000000000000000000000000001", "99999999999999999999999999999999999999",
       "100000000000000000000000000000000000000", "100000000000000000000000000000000000000", 1},
      {60, "1", "3333333333333333333333333", "3333333333333333333333334",
       "-3333333333333333333333332", "3333333333333333333333333",
       "3.00000000000000000000000030000000000000000000000003000000000E-25", -1},
      {60, "2446932374108219657276828.000", "3333333333333333333333333",
       "5780265707441552990610161.000", "-886400959225113676056505.000",
       "8156441247027398857589425851022541963926780907724.000",
       "0.734079712232465897183048473407971223246589718304847340797122", -1},
      {60, "123456789012345678901234567890.12345678", "-18446744073709551616",
       "123456788993898934827525016274.12345678", "123456789030792422974944119506.12345678",
       "-2277375791072698140248390838024839083636235474137.75515648",
       "-6692605942.76348691766747493498971800849998980975641416080180", 1},
      {60, "340282366920938463463374607431768211455", "0.0000000000000000000000000000000000007",
       "340282366920938463463374607431768211455.000000000000000000000",
       "340282366920938463463374607431768211455.000000000000000000000",
       "238.1976568446569244243622252022377480185",
       "4.86117667029912090661963724902526016364285714285714285714286E+74", 1},
      {60, "99999999999999999999999999999999999999", "99999999999999999999999999999999999999",
       "199999999999999999999999999999999999998", "0",
       "9.99999999999999999999999999999999999980000000000000000000000E+75", "1", 0},
      {60, "3333333333333333333333333", "2446932374108219657276828.000",
       "5780265707441552990610161.000", "886400959225113676056505.000",
       "8156441247027398857589425851022541963926780907724.000",
       "1.36224988013743575496927880358290708411799038613546576526716", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b + " @" + std::to_string(c.precision));
    DecimalContext context(c.precision);
    // Parsing takes no context, so a 38-digit operand stays whole even in a row with precision 28.
    // Only the results below are rounded.
    const Decimal a = d(c.a);
    const Decimal b = d(c.b);
    EXPECT_EQ(context.add(a, b).to_string(), c.sum);
    EXPECT_EQ(context.subtract(a, b).to_string(), c.difference);
    EXPECT_EQ(context.multiply(a, b).to_string(), c.product);
    EXPECT_EQ(context.divide(a, b).to_string(), c.quotient);
    EXPECT_EQ(DecimalContext::compare(a, b), c.order);
    // Swapping the operands must negate the answer exactly, so compare has to return -1, 0 or 1
    // and not just a number of the right sign.
    EXPECT_EQ(DecimalContext::compare(b, a), -c.order);
    // A copy, a move and an assignment keep the value on either side of the line.
    Decimal copy = a;
    Decimal moved = std::move(copy);
    Decimal assigned = b;
    // The target already holds b, so the assignment may have to change the kind of storage: with a
    // = 10^38 and b = 1 a long coefficient replaces a native one. The moved-from copy is not read
    // again.
    assigned = moved;
    EXPECT_EQ(assigned.to_string(), a.to_string());
  }
}

// A coefficient read as a GMP integer and a value made from one: the same
// text and sign either side of 10^38, and a short one made native again, so
// that it takes the native roads.
TEST(Decimal, 大数系数读写) {
  for (const char* text : {"-1234.5678", "99999999999999999999999999999999999999",
                           "-1.00000000000000000000000000000000000000E+40", "0E-3",
                           "340282366920938463463374607431768211456.001"}) {
    SCOPED_TRACE(text);
    const Decimal value = d(text);
    mpz_t coefficient;
    mpz_init(coefficient);
    // A null pointer means that the coefficient is native. A value has exactly one of the two
    // forms, which the check in this branch and the native access in the other rely on.
    if (const mpz_srcptr big = value.big_coefficient()) {
      EXPECT_FALSE(value.native());
      // Copied into an integer owned by the test, because the one behind the pointer belongs to
      // the value and the sign change below must not touch it.
      mpz_set(coefficient, big);
    } else {
      const unsigned __int128 native = value.native()->coefficient;
      // GMP's _ui calls take an unsigned long, so the 128-bit coefficient goes over in two halves:
      // the high 64 bits are set, shifted up by 64, and the low 64 bits added. The order matters,
      // since shifting after the addition would move the low half too. This needs an unsigned long
      // of 64 bits.
      mpz_set_ui(coefficient, static_cast<unsigned long>(native >> 64));
      mpz_mul_2exp(coefficient, coefficient, 64);
      mpz_add_ui(coefficient, coefficient, static_cast<unsigned long>(native));
    }
    // the magnitude counts, whatever the integer's sign
    if (value.is_negative()) mpz_neg(coefficient, coefficient);
    const Decimal made =
        Decimal::from_coefficient(coefficient, value.exponent(), value.is_negative());
    EXPECT_EQ(made.to_string(), value.to_string());
    // Equal text is not enough: a short coefficient left in big-number form would print the same
    // and still miss the native code.
    EXPECT_EQ(made.native().has_value(), value.big_coefficient() == nullptr);
    // Pairs with mpz_init in the same pass. The checks between them are EXPECT, which carry on
    // after a failure, so this line is still reached.
    mpz_clear(coefficient);
  }
}

// Long coefficients at one exponent add and subtract in one step of the
// big-number library: the sign of a difference, an exact zero (negative only
// when rounding to the floor), a carry and a borrow across a limb, and a sum
// that still rounds to the precision; the figures are Python's decimal module.
TEST(Decimal, 同指数的长系数加减) {
  struct Case {
    std::int64_t precision;
    // Matters even for exact results: x - x gives 0.00 under half even and -0.00 under floor.
    DecimalRounding rounding;
    const char* a;
    const char* b;
    const char* sum;
    const char* difference;
  };
  // The pair ending in 455 and 457 is 2^128 - 1 and 2^128 + 1, so one fills two 64-bit limbs and
  // the other needs a third, while their difference is only -2. In the rows with 40 digits the
  // operands have up to 41, so doubling 10^41 - 1 gives a 42-digit sum that rounds to 2 followed
  // by 39 zeros, E+41.
  const Case cases[] = {
      {60, DecimalRounding::HalfEven, "123456789012345678901234567890123456789012345.67",
       "987654321098765432109876543210987654321098765.43",
       "1111111110111111111011111111101111111110111111.10",
       "-864197532086419753208641975320864197532086419.76"},
      {60, DecimalRounding::HalfEven, "-123456789012345678901234567890123456789012345.67",
       "987654321098765432109876543210987654321098765.43",
       "864197532086419753208641975320864197532086419.76",
       "-1111111110111111111011111111101111111110111111.10"},
      {60, DecimalRounding::HalfEven, "123456789012345678901234567890123456789012345.67",
       "123456789012345678901234567890123456789012345.67",
       "246913578024691357802469135780246913578024691.34", "0.00"},
      {60, DecimalRounding::Floor, "123456789012345678901234567890123456789012345.67",
       "123456789012345678901234567890123456789012345.67",
       "246913578024691357802469135780246913578024691.34", "-0.00"},
      {60, DecimalRounding::HalfEven, "340282366920938463463374607431768211455",
       "340282366920938463463374607431768211457", "680564733841876926926749214863536422912", "-2"},
      {60, DecimalRounding::HalfEven, "18446744073709551615999999999999999999999", "1",
       "18446744073709551616000000000000000000000", "18446744073709551615999999999999999999998"},
      {40, DecimalRounding::HalfEven, "99999999999999999999999999999999999999999",
       "99999999999999999999999999999999999999999", "2.000000000000000000000000000000000000000E+41",
       "0"},
      {40, DecimalRounding::HalfEven, "-0.99999999999999999999999999999999999999999",
       "0.00000000000000000000000000000000000000005", "-0.9999999999999999999999999999999999999999",
       "-1.000000000000000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    DecimalContext context(c.precision, c.rounding);
    const Decimal a = d(c.a);
    const Decimal b = d(c.b);
    EXPECT_EQ(context.add(a, b).to_string(), c.sum);
    EXPECT_EQ(context.subtract(a, b).to_string(), c.difference);
    // into a value that already holds long digits, as the loops reuse them
    Decimal into = d("-98765432109876543210987654321098765432109876543210");
    // The target starts with 50 digits and a minus sign. Limbs or a sign left over from it would
    // show most clearly in the rows whose difference is 0 or -2.
    context.subtract(into, a, b);
    EXPECT_EQ(into.to_string(), c.difference);
    // The target now holds the difference, so this also covers growing from a short result back to
    // a long one.
    context.add(into, a, b);
    EXPECT_EQ(into.to_string(), c.sum);
  }
}

// The ceiling of a quotient from one division: where the 28-digit quotient
// rounds its tail away first (ties to even) and where it cannot; the
// figures are Python's decimal module.
TEST(Decimal, 商的上取整一次除法) {
  struct Case {
    const char* a;
    const char* b;
    const char* ceiling;  // nullptr: left to the decimal operations
  };
  // In the first row 3 × 9000000000000000000000000007 leaves a remainder of 1, so the true
  // quotient lies just above 3. The 28-digit quotient rounds that tail away, and the ceiling is 3,
  // not the 4 that the exact quotient would give. With 6…02 over 2…00 the excess is one whole unit
  // of the 28th digit, so it survives and the ceiling becomes 4.
  const Case cases[] = {
      {"27000000000000000000000000022", "9000000000000000000000000007", "3"},  // tail < ½ unit
      {"6000000000000000000000000001", "2000000000000000000000000000", "3"},   // a tie, to even
      {"8000000000000000000000000001", "2000000000000000000000000000", "4"},   // a tie, to even
      {"6000000000000000000000000002", "2000000000000000000000000000", "4"},
      {"5999999999999999999999999998", "1999999999999999999999999999", "4"},
      {"10.200", "197.8", "1"},
      {"0.001", "7", "1"},
      {"12", "4", "3"},
      {"12.0", "0.4", "30"},
      {"1", "3", "1"},
      {"1E+1", "3", "4"},                              // the ideal exponent is above 0
      {"2E+1", "1", nullptr},                          // exact, so it keeps that exponent
      {"1", "0", nullptr},                             // refused by the division
      {"0", "3", nullptr},                             // an exact zero keeps its exponent
      {"-7", "2", nullptr},                            // not below 0 either
      {"1000000000000000000000000000", "1", nullptr},  // 28 whole digits
      {"0.1", "3", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    // Both optionals are dereferenced unchecked, which holds because the operands in the table
    // have far fewer than 38 digits. A longer operand must not be added here.
    const auto got = decimal_native::default_quotient_ceiling(*d(c.a).native(), *d(c.b).native());
    if (c.ceiling == nullptr) {
      // An empty result means that the shortcut declines the pair, not that the ceiling is zero.
      EXPECT_FALSE(got);
      continue;
    }
    // ASSERT and not EXPECT, because the next line dereferences the result.
    ASSERT_TRUE(got);
    EXPECT_EQ(Decimal::from_native({*got, 0, false}).to_string(), c.ceiling);
    // The ordinary route rounds twice, first the quotient to 28 digits and then to a whole number.
    // The shortcut must give the same text, or callers would see results depend on the route
    // taken.
    EXPECT_EQ((d(c.a) / d(c.b)).to_integral(DecimalRounding::Ceiling).to_string(), c.ceiling);
  }
}

// A value whose digits all lie more than 38 places below the quantum: only
// the rounding's side of one half decides; the figures are Python's.
TEST(Decimal, 远低于量子的值取整) {
  struct Case {
    const char* value;
    DecimalRounding rounding;
    const char* result;
  };
  // The first value has 30 digits and so exponent -49, which is 43 places below the quantum's -6.
  // It is far less than half a unit, so the half modes and Down give zero, while Up and Ceiling
  // give one unit. ZeroFiveUp also steps away from zero because the digit it would keep is 0. A
  // true zero stays zero under Up, and a negative value keeps its sign when it rounds to zero.
  const Case cases[] = {
      {"1.23456789012345678901234567890E-20", DecimalRounding::HalfEven, "0.000000"},
      {"1.23456789012345678901234567890E-20", DecimalRounding::HalfUp, "0.000000"},
      {"1.23456789012345678901234567890E-20", DecimalRounding::Down, "0.000000"},
      {"1.23456789012345678901234567890E-20", DecimalRounding::Up, "0.000001"},
      {"1.23456789012345678901234567890E-20", DecimalRounding::Ceiling, "0.000001"},
      {"1.23456789012345678901234567890E-20", DecimalRounding::Floor, "0.000000"},
      {"1.23456789012345678901234567890E-20", DecimalRounding::ZeroFiveUp, "0.000001"},
      {"-9.99999999999999999999999999999E-40", DecimalRounding::HalfEven, "-0.000000"},
      {"-9.99999999999999999999999999999E-40", DecimalRounding::Up, "-0.000001"},
      {"-9.99999999999999999999999999999E-40", DecimalRounding::Ceiling, "-0.000000"},
      {"-9.99999999999999999999999999999E-40", DecimalRounding::Floor, "-0.000001"},
      {"-9.99999999999999999999999999999E-40", DecimalRounding::ZeroFiveUp, "-0.000001"},
      {"0E-50", DecimalRounding::Up, "0.000000"},
      {"-0E-60", DecimalRounding::Floor, "-0.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(d(c.value).quantize(kMicro, c.rounding).to_string(), c.result);
    DecimalContext context;
    EXPECT_EQ(context.quantize(d(c.value), kMicro, c.rounding).to_string(), c.result);
    // No nonzero digit can survive at this distance, so the result is inexact exactly when the
    // value is not zero.
    const bool inexact = !d(c.value).is_zero();
    EXPECT_EQ((context.flags & decimal_flags::Inexact) != 0, inexact);
  }
}

// Runs the action and returns the kind of DecimalError it throws. Exceptions of other types are
// not caught and pass on to the caller.
DecimalFailure failure_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const DecimalError& error) {
    return error.failure();
  }
  // Marks the test as failed by itself, so the value returned next is only a filler: a row that
  // expects TooLarge still fails when nothing is thrown.
  ADD_FAILURE() << "no error";
  return DecimalFailure::TooLarge;
}

TEST(Decimal, 错误由调用方看到) {
  struct Case {
    const char* what;
    // Kept as a callable so that the exception is thrown inside failure_of and not while the table
    // is being built.
    std::function<void()> action;
    DecimalFailure failure;
  };
  // Zero divisors come in two kinds: 1 / 0 is DivisionByZero, but 0 / 0 is InvalidOperation.
  // Writing 1E+30 with two decimals takes 33 digits, more than the default 28, so quantize refuses
  // it instead of rounding. 9E+999999 parses, and only the product passes the default exponent
  // limit.
  const Case cases[] = {
      {"blank around", [] { d(" 1"); }, DecimalFailure::Unparsable},
      {"trailing blank", [] { d("1 "); }, DecimalFailure::Unparsable},
      {"empty", [] { d(""); }, DecimalFailure::Unparsable},
      {"point only", [] { d("."); }, DecimalFailure::Unparsable},
      {"letters", [] { d("abc"); }, DecimalFailure::Unparsable},
      {"NaN", [] { d("NaN"); }, DecimalFailure::Unparsable},
      {"Infinity", [] { d("Infinity"); }, DecimalFailure::Unparsable},
      {"underscore", [] { d("1_000"); }, DecimalFailure::Unparsable},
      {"exponent only", [] { d("1E"); }, DecimalFailure::Unparsable},
      {"division by zero", [] { (void)(d("1") / d("0")); }, DecimalFailure::DivisionByZero},
      {"zero by zero", [] { (void)(d("0") / d("0.0")); }, DecimalFailure::InvalidOperation},
      {"remainder by zero", [] { DecimalContext().remainder(d("1"), d("0")); },
       DecimalFailure::InvalidOperation},
      {"quantize too many digits", [] { (void)d("1E+30").quantize(d("0.01")); },
       DecimalFailure::InvalidOperation},
      {"overflow", [] { (void)(d("9E+999999") * d("10")); }, DecimalFailure::Overflow},
      {"huge exponent", [] { d("1E+99999999999999999999999"); }, DecimalFailure::TooLarge},
      {"huge exponent via fraction", [] { d("1E-9999999999999999999"); }, DecimalFailure::TooLarge},
      {"bad precision", [] { DecimalContext(0); }, DecimalFailure::InvalidOperation},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_of(c.action), c.failure) << c.what;
}

// Parse and to_string agree at the exponent limit: every value parse takes
// reads back from its text as the same coefficient and exponent, whatever
// its digit count, and a value past the limit is refused however it is
// written.
TEST(Decimal, 指数上限附近文本往返) {
  // Far enough below the int64 maximum, about 9.22 × 10^18, that adding the step and up to 59
  // digit places cannot overflow.
  constexpr std::int64_t limit = 1'000'000'000'000'000'000;
  // A fixed seed repeats the same digits on every run. It must not be zero, since xorshift would
  // then return zero for ever.
  decimal_test::XorShift next{0xD1B54A32D192ED03ULL};
  const auto digits_of = [&](int count) {
    // The first digit is 1 to 9, because a leading zero would shorten the coefficient and change
    // the exponent that to_string writes.
    std::string digits(1, static_cast<char>('1' + next() % 9));
    while (static_cast<int>(digits.size()) < count) digits += static_cast<char>('0' + next() % 10);
    return digits;
  };
  int kept = 0;
  // The counts step over the limits of storage: 19 and 20 digits around 64 bits, 38 and 39 around
  // the native limit.
  for (const int count : {1, 2, 3, 19, 20, 38, 39, 60}) {
    for (int sign = -1; sign <= 1; sign += 2) {
      // Steps up to 0 lie within the limit and must round-trip, while steps 1 and 2 lie past it
      // and must be refused.
      for (std::int64_t step = -3; step <= 2; ++step) {
        const std::string digits = digits_of(count);
        // the stored exponent (the last digit's place), written plain and
        // with a point after the first digit
        const std::int64_t stored = sign * (limit + step);
        // Putting the point after the first digit moves count - 1 digits behind it, so the written
        // exponent grows by that much. With 3 digits and a stored exponent of 10^18 the text ends
        // in 10^18 + 2, which must still be accepted.
        const std::int64_t written = stored + count - 1;
        const std::string plain = digits + "E" + std::to_string(stored);
        // For a single digit nothing follows the point, so this also covers a text such as 7.E
        // with its exponent.
        const std::string pointed =
            digits.substr(0, 1) + "." + digits.substr(1) + "E" + std::to_string(written);
        SCOPED_TRACE(plain);
        if (stored > limit || stored < -limit) {
          EXPECT_EQ(failure_of([&] { d(plain.c_str()); }), DecimalFailure::TooLarge);
          EXPECT_EQ(failure_of([&] { d(pointed.c_str()); }), DecimalFailure::TooLarge);
          continue;
        }
        for (const std::string& text : {plain, pointed}) {
          const Decimal value = d(text.c_str());
          // Both spellings must give the same stored exponent. The limit applies to that one and
          // not to the exponent as written.
          ASSERT_EQ(value.exponent(), stored) << text;
          const std::string again = value.to_string();
          // try_parse reports a refusal as an empty optional, so the assertion below can name the
          // text instead of the test ending in an exception.
          const auto back = Decimal::try_parse(again);
          ASSERT_TRUE(back.has_value()) << again;
          EXPECT_EQ(back->exponent(), value.exponent()) << again;
          EXPECT_EQ(back->to_string(), again);
          ++kept;
        }
      }
    }
  }
  // Guards against a loop that refuses everything and so would pass without a single round trip.
  EXPECT_GT(kept, 0);
  // the case that was seen: the stored exponent at the limit, written one
  // past it by the digits after the first
  const Decimal seen = d("47782400000001004600E1000000000000000000");
  // The coefficient has 20 digits, so the first one stands 19 places above the stored exponent,
  // and the text shows 10^18 + 19.
  EXPECT_EQ(seen.to_string(), "4.7782400000001004600E+1000000000000000019");
  EXPECT_EQ(d(seen.to_string().c_str()).to_string(), seen.to_string());
}

// Values at one exponent compare by their coefficients, native or not.
TEST(Decimal, 同指数比较) {
  struct Order {
    const char* a;
    const char* b;
    int expected;
  };
  // The first pair sets a long coefficient against a native one only 1 smaller.
  // 18446744073709551616.000 and 18446744073709551615.999 also differ by 1 in the coefficient once
  // both are held at exponent -3. Between two negative values the larger magnitude is the smaller
  // value, and a negative zero ranks equal to zero but above -0.01.
  const Order orders[] = {
      {"100000000000000000000000000000000000000", "99999999999999999999999999999999999999", 1},
      {"-100000000000000000000000000000000000000", "99999999999999999999999999999999999999", -1},
      {"-100000000000000000000000000000000000000", "-99999999999999999999999999999999999999", -1},
      {"1000000000000000000000000000000000000000.1", "1000000000000000000000000000000000000000.2",
       -1},
      {"340282366920938463463374607431768211456", "340282366920938463463374607431768211455", 1},
      {"18446744073709551616.000", "18446744073709551615.999", 1},
      {"-0.00", "0.00", 0},
      {"-0.00", "0.01", -1},
      {"-0.01", "-0.00", -1},
      {"-0.02", "-0.01", -1},
      {"12.30", "12.30", 0},
  };
  for (const Order& c : orders) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(DecimalContext::compare(d(c.a), d(c.b)), c.expected);
    EXPECT_EQ(DecimalContext::compare(d(c.b), d(c.a)), -c.expected);
    // The operators are checked beside compare so that the two cannot drift apart.
    EXPECT_EQ(d(c.a) == d(c.b), c.expected == 0);
    EXPECT_EQ(d(c.a) < d(c.b), c.expected < 0);
  }
}

// Far-apart exponents and a raised precision cost no giant numbers.
TEST(Decimal, 巨大指数不分配巨大数字) {
  // The exponent limits are widened because the default ones would reject a result near
  // 1E+999999999999.
  DecimalContext wide(28, DecimalRounding::HalfEven, DecimalContext::kMaxExponent,
                      -DecimalContext::kMaxExponent);
  // Lining up the two exponents literally would take about 2 × 10^12 digits. The small operand
  // cannot reach the 28 kept digits, so the sum is just 1 padded with zeros to full precision.
  EXPECT_EQ(wide.add(d("1E+999999999999"), d("1E-999999999999")).to_string(),
            "1.000000000000000000000000000E+999999999999");
  EXPECT_LT(d("1E-900000000000000000"), d("1E+900000000000000000"));
  // The result would need about 9 × 10^17 digits, so the refusal has to come from the exponents
  // alone, before any scaling is tried.
  EXPECT_THROW((void)d("1E+900000000000000000").quantize(d("1")), DecimalError);
  EXPECT_THROW((void)d("1").quantize(d("1E-900000000000000000")), DecimalError);
}

TEST(Decimal, 整数转换) {
  // The fraction is cut towards zero for both signs, so -12.9 becomes -12 and not -13.
  EXPECT_EQ(d("12.9").to_int64(), 12);
  EXPECT_EQ(d("-12.9").to_int64(), -12);
  EXPECT_EQ(d("1E+3").to_int64(), 1000);
  // 10^30 is beyond the int64 range, and the conversion answers with an empty optional instead of
  // wrapping or throwing.
  EXPECT_EQ(d("1E+30").to_int64(), std::nullopt);
  EXPECT_EQ(Decimal(-42).to_string(), "-42");
  // 0.25 is a power of two and so exact in binary, which keeps rounding out of this check.
  EXPECT_DOUBLE_EQ(d("0.25").to_double(), 0.25);
}

}  // namespace
