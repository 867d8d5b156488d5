/*
 * Two fake chain nodes register handlers on a shared HTTP server fake and compute each block from
 * its height when asked, so no chain is stored. The constructors fix start, newest height and
 * interval; the setters change how later answers look. Handlers, setters and the locking readers
 * share one mutex per node, so a setting can change between requests. The handlers hold a bare
 * this, so a node must outlive every request the server may still pass to it.
 */
#include "fakes/波场链仿真.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

using json = nlohmann::ordered_json;

namespace {

std::string sha256_hex(const std::string& seed) {
  return QCryptographicHash::hash(QByteArray::fromStdString(seed), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

// Gives -1 when the body is no JSON object or has no "num". "/wallet/getblockbynum" then answers
// {}, while "/wallet/getblockbylatestnum" raises it to a count of 1.
std::int64_t requested_height(const std::string& body) {
  const json parsed = json::parse(body, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("num")) return -1;
  return parsed["num"].get<std::int64_t>();
}

std::string hex(std::int64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
  return buffer;
}

}  // namespace

波场链仿真::波场链仿真(公开开奖来源仿真& server, std::int64_t 起始毫秒, std::int64_t 最新高度,
                       std::int64_t 间隔毫秒)
    : m_start(起始毫秒), m_latest(最新高度), m_interval(间隔毫秒) {
  using 应答 = 公开开奖来源仿真::应答;
  server.设置处理("/wallet/getnowblock", [this](const auto&) {
    std::lock_guard lock(m_mutex);
    return 公开开奖来源仿真::JSON应答(block_locked(m_latest));
  });
  server.设置处理("/wallet/getblockbynum", [this](const auto& request) {
    std::lock_guard lock(m_mutex);
    const std::int64_t height = requested_height(request.正文);
    if (height < 0 || height > m_latest) return 应答{200, "{}"};
    json block = block_locked(height);
    // A missing block is an empty object here; without this check, operator[] would create a
    // header for it. Only the number changes: the blockID still belongs to the height asked for.
    if (m_height_lie != 0 && block.contains("block_header")) {
      block["block_header"]["raw_data"]["number"] = height + m_height_lie;
    }
    return 公开开奖来源仿真::JSON应答(block);
  });
  server.设置处理("/wallet/getblockbylatestnum", [this](const auto& request) {
    std::lock_guard lock(m_mutex);
    const std::int64_t count = std::max<std::int64_t>(1, requested_height(request.正文));
    json blocks = json::array();
    // With newest height 100 and count 5 this walks 96 to 100. Missing heights are left out, not
    // replaced by older ones, so the answer can hold fewer blocks than asked.
    for (std::int64_t h = std::max<std::int64_t>(0, m_latest - count + 1); h <= m_latest; ++h) {
      if (!m_missing.count(h)) blocks.push_back(block_locked(h));
    }
    std::reverse(blocks.begin(), blocks.end());  // the node's order is no promise
    return 公开开奖来源仿真::JSON应答(json{{"block", blocks}});
  });
}

std::string 波场链仿真::区块哈希(std::int64_t 高度) {
  // Real block ids start with the height in hex; the rest is a digest.
  char prefix[17];
  std::snprintf(prefix, sizeof prefix, "%016llx", static_cast<unsigned long long>(高度));
  // 16 digits of height plus 48 of digest make the 64 characters.
  return std::string(prefix) + sha256_hex("tron-" + std::to_string(高度)).substr(0, 48);
}

// The caller must hold m_mutex, which is not recursive. Shifts add up: start 0, interval 3000 and
// shifts of 3000 from block 5 and 6000 from block 8 put block 10 at 30000 + 9000 = 39000.
std::int64_t 波场链仿真::time_locked(std::int64_t height) const {
  std::int64_t time = m_start + height * m_interval;
  for (const auto& [from, shift] : m_shifts) {
    if (height >= from) time += shift;
  }
  return time;
}

json 波场链仿真::block_locked(std::int64_t height) const {
  if (m_missing.count(height)) return json::object();
  const std::int64_t time = time_locked(height);
  json raw{{"number", m_text_numbers ? json(std::to_string(height)) : json(height)},
           {"txTrieRoot", sha256_hex("trie-" + std::to_string(height))},
           {"timestamp", m_text_numbers ? json(std::to_string(time)) : json(time)}};
  json block = json::object();
  if (!m_no_block_id) block["blockID"] = 区块哈希(height);
  block["block_header"] = json{{"raw_data", raw}};
  return block;
}

std::int64_t 波场链仿真::区块时间(std::int64_t 高度) const {
  std::lock_guard lock(m_mutex);
  return time_locked(高度);
}

json 波场链仿真::区块(std::int64_t 高度) const {
  std::lock_guard lock(m_mutex);
  return block_locked(高度);
}

std::int64_t 波场链仿真::首个不早于(std::int64_t 毫秒) const {
  std::lock_guard lock(m_mutex);
  // Dividing by the interval would not do, because shifts move the times and missing heights must
  // be passed over.
  for (std::int64_t h = 0; h <= m_latest; ++h) {
    if (!m_missing.count(h) && time_locked(h) >= 毫秒) return h;
  }
  throw std::runtime_error("no block at or after the time");
}

void 波场链仿真::设置高度谎报(std::int64_t 差值) {
  std::lock_guard lock(m_mutex);
  m_height_lie = 差值;
}

void 波场链仿真::设置缺失(std::set<std::int64_t> 高度) {
  std::lock_guard lock(m_mutex);
  // Replaces the whole set, so an empty one brings every block back.
  m_missing = std::move(高度);
}

void 波场链仿真::添加时间偏移(std::int64_t 高度, std::int64_t 毫秒) {
  std::lock_guard lock(m_mutex);
  // A second shift at the same height adds to the first, since a new map entry starts at 0.
  m_shifts[高度] += 毫秒;
}

void 波场链仿真::设置数字为文本(bool on) {
  std::lock_guard lock(m_mutex);
  m_text_numbers = on;
}

void 波场链仿真::设置缺少区块ID(bool on) {
  std::lock_guard lock(m_mutex);
  m_no_block_id = on;
}

// Block and time are taken as given, so the caller must keep them in line with the chain fake.
json 波场转账行(const std::string& from, const std::string& to, const std::string& amount,
                std::int64_t block, std::int64_t timestamp_ms, const std::string& hash) {
  return json{{"block", block},
              {"hash", hash},
              {"timestamp", timestamp_ms},
              {"from", from},
              {"to", to},
              {"amount", amount},
              {"contract_type", "TransferContract"},
              {"contract_ret", "SUCCESS"},
              {"revert", false},
              {"confirmed", true}};
}

链RPC仿真::链RPC仿真(公开开奖来源仿真& server, const std::string& path, std::int64_t 起始秒,
                     std::int64_t 最新高度, std::int64_t 间隔秒)
    : m_start(起始秒), m_latest(最新高度), m_interval(间隔秒) {
  server.设置处理(path, [this](const auto& request) {
    std::lock_guard lock(m_mutex);
    // Counted before the error check, so calls answered with an error count too.
    ++m_calls;
    const json call = json::parse(request.正文, nullptr, false);
    if (!m_error.is_null()) {
      return 公开开奖来源仿真::JSON应答(json{{"jsonrpc", "2.0"}, {"id", 1}, {"error", m_error}});
    }
    const std::string which = call["params"][0].get<std::string>();
    // "0x1f" loses its prefix and reads as 31.
    const std::int64_t height =
        which == "latest" ? m_latest : std::stoll(which.substr(2), nullptr, 16);
    if (height < 0 || height > m_latest) {
      return 公开开奖来源仿真::JSON应答(json{{"jsonrpc", "2.0"}, {"id", 1}, {"result", nullptr}});
    }
    const std::int64_t seconds = m_start + height * m_interval;
    json block{{"number", m_decimal ? std::to_string(height) : hex(height)},
               {"hash", "0x" + 区块哈希(height)},
               {"timestamp", m_decimal ? std::to_string(seconds) : hex(seconds)}};
    return 公开开奖来源仿真::JSON应答(json{{"jsonrpc", "2.0"}, {"id", 1}, {"result", block}});
  });
}

std::string 链RPC仿真::区块哈希(std::int64_t 高度) {
  return sha256_hex("rpc-" + std::to_string(高度));
}

void 链RPC仿真::设置十进制(bool on) {
  std::lock_guard lock(m_mutex);
  m_decimal = on;
}

void 链RPC仿真::设置错误(json error) {
  std::lock_guard lock(m_mutex);
  // A null value turns the error off again, as the handler tests for null.
  m_error = std::move(error);
}

std::size_t 链RPC仿真::调用次数() const {
  std::lock_guard lock(m_mutex);
  return m_calls;
}
