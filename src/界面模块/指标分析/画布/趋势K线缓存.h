#pragma once

#include "common/后台释放.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>

// A cache key: a kind tag followed by components, packed into bytes.
class 缓存键 {
 public:
  缓存键(const char* 标记, long long 数据版本);

  缓存键& 加(long long value);
  缓存键& 加(int value) { return 加(static_cast<long long>(value)); }
  缓存键& 加(bool value) { return 加(static_cast<long long>(value ? 1 : 0)); }
  // The exact binary value.
  缓存键& 加(double value);
  // The value rounded to 6 decimals (the precision charts are told apart by).
  缓存键& 加六位(double value);
  // The value rounded to 3 decimals (pixel geometry).
  缓存键& 加三位(double value);
  缓存键& 加(const QString& value);
  // An object's identity. Only with an anchor that keeps the object alive
  // while the entry lives (see 趋势K线缓存表::获取).
  缓存键& 加(const void* identity);

  const std::string& 字节() const { return m_bytes; }

 private:
  void 追加(const void* data, std::size_t size);
  std::string m_bytes;
};

// Content digest of a value series, standing in for the whole rounded series
// inside other keys.
struct 序列签名 {
  std::size_t 长度 = 0;
  std::uint64_t 摘要1 = 0;
  std::uint64_t 摘要2 = 0;
  bool operator==(const 序列签名&) const = default;
};

// Feeds rounded values into a 序列签名.
class 签名累加器 {
 public:
  void 加六位(double value);
  序列签名 结果() const { return {m_count, m_h1, m_h2}; }

 private:
  std::size_t m_count = 0;
  std::uint64_t m_h1 = 0x9e3779b97f4a7c15ULL;
  std::uint64_t m_h2 = 0xc2b2ae3d27d4eb4fULL;
};

// Get-or-compute memo of the canvas. Bounded coarsely: a new key arriving
// while more than `上限` entries are held empties it whole. Values are handed
// out shared, so a paint keeps what it holds when the cache is emptied under
// it.
class 趋势K线缓存表 {
 public:
  explicit 趋势K线缓存表(std::size_t 上限) : m_limit(上限) {}

  // `锚点` is kept with the entry: an identity in the key then never names a
  // later object that reuses the address.
  template <class T, class F>
  std::shared_ptr<const T> 获取(const 缓存键& key, F&& 计算,
                                std::shared_ptr<const void> 锚点 = {}) {
    const auto found = m_entries.find(key.字节());
    if (found != m_entries.end() && found->second.类型 == std::type_index(typeid(T))) {
      return std::static_pointer_cast<const T>(found->second.值);
    }
    if (m_entries.size() > m_limit) 清空();
    ++m_computed;
    auto value = std::make_shared<const T>(计算());
    m_entries.insert_or_assign(key.字节(),
                               条目{std::type_index(typeid(T)), value, std::move(锚点)});
    return value;
  }

  // The values (lines and shapes of 10000 bars) are freed on the pool.
  void 清空() {
    ++m_generation;
    if (m_entries.empty()) return;
    后台释放(std::exchange(m_entries, {}));
  }
  // Takes the entries of a table filled elsewhere (a paint on the pool) that
  // this one lacks, and counts its computations as this table's.
  void 并入(趋势K线缓存表&& other) {
    for (auto& [key, entry] : other.m_entries) m_entries.try_emplace(key, std::move(entry));
    m_computed += other.m_computed;
    other.m_computed = 0;
    后台释放(std::exchange(other.m_entries, {}));
  }
  // Grows with every emptying: entries computed for a table of an older
  // generation may no longer be wanted in it.
  long long 代() const { return m_generation; }
  std::size_t size() const { return m_entries.size(); }
  bool 包含(const 缓存键& key) const { return m_entries.count(key.字节()) != 0; }
  // How many values were computed so far (misses).
  long long 计算次数() const { return m_computed; }

 private:
  struct 条目 {
    std::type_index 类型;
    std::shared_ptr<const void> 值;
    std::shared_ptr<const void> 锚点;
  };
  std::size_t m_limit;
  std::unordered_map<std::string, 条目> m_entries;
  long long m_computed = 0;
  long long m_generation = 0;
};
