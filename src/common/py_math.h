#pragma once

#include <QString>

#include <cstdint>

// Arithmetic with the semantics that stored values and displayed texts were
// defined with: floor division and modulo, and rounding of the binary value
// with ties to even.
namespace py_math {

std::int64_t floor_div(std::int64_t a, std::int64_t b);
std::int64_t floor_mod(std::int64_t a, std::int64_t b);
double floor_mod(double a, double b);

// round(x, digits): the binary value rounded, exact ties to even.
double round_half_even(double value, int digits = 0);

// format_fixed's text of a finite value written from `out`, which has room
// for kFixedRoom characters and max(digits, 6) more; returns where it ends.
inline constexpr int kFixedRoom = 330;
char* write_fixed(char* out, double value, int digits, bool plus = false);

// "{:.Nf}" ("{:+.Nf}" with `plus`): fixed notation with `digits` decimals of
// the binary value; a plus sign for zero and above when asked.
QString format_fixed(double value, int digits, bool plus = false);

// "{:.N%}" ("{:+.N%}"): the value times 100 in fixed notation, then "%".
QString format_percent(double value, int digits = 0, bool plus = false);

// "{:+d}": a whole number with its sign, "+0" for zero.
QString format_signed(long long value);

}  // namespace py_math
