/*
 * Writes a coefficient's decimal digits backwards from a buffer's end.
 */
#include "common/decimal_native.h"

#include <array>

namespace decimal_native {

std::string native_text(u128 v) {
  std::array<char, 40> buffer{};
  std::size_t i = buffer.size();
  // Tested after the step, so 0 still gives "0".
  do {
    buffer[--i] = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  } while (v != 0);
  return std::string(buffer.data() + i, buffer.size() - i);
}

}  // namespace decimal_native
