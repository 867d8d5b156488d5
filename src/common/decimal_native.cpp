#include "common/decimal_native.h"

#include "common/decimal_big.h"

#include <array>

namespace decimal_native {

// floor(a · 10^shift / b) for a quotient below 10^38, on limbs on the stack;
// false when it cannot be done so.
bool divide_scaled(u128 a, std::int64_t shift, u128 b, u128& q, bool& inexact) {
  if (GMP_LIMB_BITS != 64 || shift >= decimal_big::kPow10TableCount || a == 0 || b == 0)
    return false;
  const mpz_srcptr power = decimal_big::table_pow10(shift);
  const mp_size_t pn = static_cast<mp_size_t>(mpz_size(power));
  const mp_limb_t* pl = mpz_limbs_read(power);
  const std::array<mp_limb_t, 2> al = {static_cast<mp_limb_t>(a), static_cast<mp_limb_t>(a >> 64)};
  const mp_size_t an = al[1] != 0 ? 2 : 1;
  std::array<mp_limb_t, 8> n{};
  if (pn >= an) {
    mpn_mul(n.data(), pl, pn, al.data(), an);
  } else {
    mpn_mul(n.data(), al.data(), an, pl, pn);
  }
  mp_size_t nn = an + pn;
  while (nn > 0 && n[static_cast<std::size_t>(nn - 1)] == 0) --nn;
  const std::array<mp_limb_t, 2> dl = {static_cast<mp_limb_t>(b), static_cast<mp_limb_t>(b >> 64)};
  const mp_size_t dn = dl[1] != 0 ? 2 : 1;
  if (nn < dn) return false;
  std::array<mp_limb_t, 8> ql{};
  std::array<mp_limb_t, 2> rl{};
  mpn_tdiv_qr(ql.data(), rl.data(), 0, n.data(), nn, dl.data(), dn);
  const mp_size_t qn = nn - dn + 1;
  for (mp_size_t i = 2; i < qn; ++i) {
    if (ql[static_cast<std::size_t>(i)] != 0) return false;
  }
  q = static_cast<u128>(ql[0]) | (qn > 1 ? static_cast<u128>(ql[1]) << 64 : 0);
  inexact = rl[0] != 0 || (dn == 2 && rl[1] != 0);
  return q < kSmallLimit;
}

std::string native_text(u128 v) {
  std::array<char, 40> buffer{};
  std::size_t i = buffer.size();
  do {
    buffer[--i] = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  } while (v != 0);
  return std::string(buffer.data() + i, buffer.size() - i);
}

}  // namespace decimal_native
