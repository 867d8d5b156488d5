#pragma once

#include "fakes/公开开奖来源仿真.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

// A synthetic TRON full node on a loopback source fake: block n is made at
// 起始毫秒 + n × 间隔毫秒 (3 s by default), plus the shifts of skipped slots,
// with a hash that follows from n alone. Answers "/wallet/getnowblock",
// "/wallet/getblockbynum" and "/wallet/getblockbylatestnum"; a missing block
// answers {} as a full node does.
class 波场链仿真 {
 public:
  波场链仿真(公开开奖来源仿真& server, std::int64_t 起始毫秒, std::int64_t 最新高度,
             std::int64_t 间隔毫秒 = 3000);

  // 64 hex characters, different for every height.
  static std::string 区块哈希(std::int64_t 高度);
  std::int64_t 区块时间(std::int64_t 高度) const;
  nlohmann::ordered_json 区块(std::int64_t 高度) const;
  // The lowest existing block at or after the time, by scanning every block.
  std::int64_t 首个不早于(std::int64_t 毫秒) const;

  void 设置缺失(std::set<std::int64_t> 高度);
  // Blocks from `高度` on are `毫秒` later (slots the chain skipped).
  void 添加时间偏移(std::int64_t 高度, std::int64_t 毫秒);
  // "/wallet/getblockbynum" answers block n under the height n + 差值.
  void 设置高度谎报(std::int64_t 差值);
  // Heights and times as texts instead of JSON numbers.
  void 设置数字为文本(bool on);
  // Answers without "blockID" (only the transaction-trie root).
  void 设置缺少区块ID(bool on);

 private:
  nlohmann::ordered_json block_locked(std::int64_t height) const;
  std::int64_t time_locked(std::int64_t height) const;

  mutable std::mutex m_mutex;
  std::int64_t m_start;
  std::int64_t m_latest;
  std::int64_t m_interval;
  std::set<std::int64_t> m_missing;
  std::map<std::int64_t, std::int64_t> m_shifts;
  bool m_text_numbers = false;
  bool m_no_block_id = false;
  std::int64_t m_height_lie = 0;
};

// A Tronscan TRX transfer row between the given addresses.
nlohmann::ordered_json 波场转账行(const std::string& from, const std::string& to,
                                  const std::string& amount, std::int64_t block,
                                  std::int64_t timestamp_ms, const std::string& hash);

// An Ethereum-style JSON-RPC node (BNB Smart Chain, Ethereum) with blocks of
// 间隔秒 seconds: "eth_getBlockByNumber" with "latest" or a "0x" height.
class 链RPC仿真 {
 public:
  链RPC仿真(公开开奖来源仿真& server, const std::string& path, std::int64_t 起始秒,
            std::int64_t 最新高度, std::int64_t 间隔秒 = 3);

  static std::string 区块哈希(std::int64_t 高度);
  std::int64_t 区块秒(std::int64_t 高度) const { return m_start + 高度 * m_interval; }
  // Heights and timestamps in decimal instead of "0x" hexadecimal.
  void 设置十进制(bool on);
  // Every call answers this JSON-RPC error object.
  void 设置错误(nlohmann::ordered_json error);
  std::size_t 调用次数() const;

 private:
  mutable std::mutex m_mutex;
  std::int64_t m_start;
  std::int64_t m_latest;
  std::int64_t m_interval;
  bool m_decimal = false;
  nlohmann::ordered_json m_error;
  std::size_t m_calls = 0;
};
