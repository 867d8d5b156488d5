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

// "{:.Nf}": fixed notation with `digits` decimals of the binary value.
QString format_fixed(double value, int digits);

}  // namespace py_math
