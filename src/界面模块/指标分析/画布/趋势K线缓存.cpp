/*
 * Packs cache keys into bytes and digests value series so that a long series can stand in a key as
 * a few numbers. Each component is a one-byte tag plus raw bytes, with the length ahead of a text,
 * so neighbouring components cannot run together.
 */
#include "界面模块/指标分析/画布/趋势K线缓存.h"

#include <cmath>
#include <cstring>

namespace {

// The result stays scaled: 1.2345678 with a scale of 1e6 gives 1234568. Infinities and NaN pass
// through unchanged.
double 按位数取整(double value, double scale) {
  if (!std::isfinite(value)) return value;
  // Ties to even (the default rounding mode), like the texts' rounding.
  const double rounded = std::nearbyint(value * scale);
  return rounded == 0.0 ? 0.0 : rounded;  // -0 and 0 are one key
}

std::uint64_t 混合(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

}  // namespace

缓存键::缓存键(const char* 标记, long long 数据版本) {
  m_bytes.reserve(96);
  m_bytes.append(标记);
  m_bytes.push_back('\0');
  加(数据版本);
}

void 缓存键::追加(const void* data, std::size_t size) {
  m_bytes.append(static_cast<const char*>(data), size);
}

缓存键& 缓存键::加(long long value) {
  m_bytes.push_back('i');
  追加(&value, sizeof value);
  return *this;
}

缓存键& 缓存键::加(double value) {
  m_bytes.push_back('d');
  // The raw bits count here, so 0 and -0 make different keys, unlike in the rounded forms.
  追加(&value, sizeof value);
  return *this;
}

缓存键& 缓存键::加六位(double value) {
  const double rounded = 按位数取整(value, 1e6);
  m_bytes.push_back('6');
  追加(&rounded, sizeof rounded);
  return *this;
}

缓存键& 缓存键::加三位(double value) {
  const double rounded = 按位数取整(value, 1e3);
  m_bytes.push_back('3');
  追加(&rounded, sizeof rounded);
  return *this;
}

缓存键& 缓存键::加(const QString& value) {
  const auto size = static_cast<long long>(value.size());
  m_bytes.push_back('s');
  追加(&size, sizeof size);
  追加(value.constData(), static_cast<std::size_t>(value.size()) * sizeof(QChar));
  return *this;
}

缓存键& 缓存键::加(const void* identity) {
  m_bytes.push_back('p');
  追加(&identity, sizeof identity);
  return *this;
}

void 签名累加器::加六位(double value) {
  const double rounded = 按位数取整(value, 1e6);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &rounded, sizeof bits);
  // Counted before mixing, so the position of a value enters the first digest as well as the value
  // itself.
  ++m_count;
  m_h1 = 混合(m_h1 ^ bits) + m_count;
  m_h2 = 混合(m_h2 + bits * 0x9e3779b97f4a7c15ULL) ^ (m_h2 >> 17);
}
