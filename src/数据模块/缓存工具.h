#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// Seconds since the epoch (with fractions) from the program clock, so a test
// clock set through 时钟::测试时钟 reaches every cache too.
double 缓存当前秒();
using 缓存时钟函数 = std::function<double()>;

// A cache limited in size and in age. An entry lives `expire_time` seconds
// from its last store (reads do not renew it); a hit makes it the most
// recently used; a store into a full cache evicts the least recently used
// entry. Query services are reached from worker threads, so every operation
// runs under the instance's mutex, and none calls out while holding it.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LRUCache {
 public:
  using 时钟函数 = 缓存时钟函数;

  explicit LRUCache(int capacity = 10, double expire_time = 300, 时钟函数 clock = {})
      : m_capacity(capacity < 1 ? 1 : capacity),
        m_expire_time(expire_time),
        m_clock(clock ? std::move(clock) : 时钟函数(&缓存当前秒)) {}

  LRUCache(const LRUCache&) = delete;
  LRUCache& operator=(const LRUCache&) = delete;

  int capacity() const { return m_capacity; }
  double expire_time() const { return m_expire_time; }

  std::optional<Value> get(const Key& key) {
    const double now = m_clock();
    std::lock_guard lock(m_mutex);
    auto found = m_index.find(key);
    if (found == m_index.end()) {
      return std::nullopt;
    }
    if (expired(*found->second, now)) {
      m_entries.erase(found->second);
      m_index.erase(found);
      return std::nullopt;
    }
    m_entries.splice(m_entries.end(), m_entries, found->second);
    return found->second->value;
  }

  void put(const Key& key, Value value) {
    const double now = m_clock();
    std::lock_guard lock(m_mutex);
    if (auto found = m_index.find(key); found != m_index.end()) {
      m_entries.erase(found->second);
      m_index.erase(found);
    }
    while (m_entries.size() >= static_cast<std::size_t>(m_capacity)) {
      m_index.erase(m_entries.front().key);
      m_entries.pop_front();
    }
    m_entries.push_back(Entry{key, std::move(value), now});
    m_index.emplace(key, std::prev(m_entries.end()));
  }

  void clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_index.clear();
  }

  int prune_expired() {
    const double now = m_clock();
    std::lock_guard lock(m_mutex);
    int removed = 0;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
      if (expired(*it, now)) {
        m_index.erase(it->key);
        it = m_entries.erase(it);
        ++removed;
      } else {
        ++it;
      }
    }
    return removed;
  }

  void remove(const Key& key) {
    std::lock_guard lock(m_mutex);
    if (auto found = m_index.find(key); found != m_index.end()) {
      m_entries.erase(found->second);
      m_index.erase(found);
    }
  }

  // True when missing or expired; removes nothing, keeps the recency order.
  bool is_expired(const Key& key) const {
    const double now = m_clock();
    std::lock_guard lock(m_mutex);
    auto found = m_index.find(key);
    return found == m_index.end() || expired(*found->second, now);
  }

  // Expired entries included.
  std::size_t size() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
  }

  // Present and alive; an expired entry met here is removed. Recency untouched.
  bool contains(const Key& key) {
    const double now = m_clock();
    std::lock_guard lock(m_mutex);
    auto found = m_index.find(key);
    if (found == m_index.end()) {
      return false;
    }
    if (expired(*found->second, now)) {
      m_entries.erase(found->second);
      m_index.erase(found);
      return false;
    }
    return true;
  }

  // A copy of the keys, least recently used first, expired ones included.
  std::vector<Key> keys() const {
    std::lock_guard lock(m_mutex);
    std::vector<Key> result;
    result.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
      result.push_back(entry.key);
    }
    return result;
  }

 private:
  struct Entry {
    Key key;
    Value value;
    double stored_at;
  };

  bool expired(const Entry& entry, double now) const {
    return now - entry.stored_at > m_expire_time;
  }

  const int m_capacity;
  const double m_expire_time;
  const 时钟函数 m_clock;
  mutable std::mutex m_mutex;
  std::list<Entry> m_entries;  // least recently used first
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> m_index;
};
