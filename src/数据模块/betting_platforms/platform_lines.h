#pragma once

#include "数据模块/betting_platforms/platform_records.h"

#include <QString>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

// A profile's lines: which to try, how probe results sort, and the short
// cache of the last measurement per adapter.

std::optional<PlatformLine> platform_get_line(const PlatformProfile& profile,
                                              const QString& line_id = {});
std::vector<PlatformLine> platform_candidate_lines(const PlatformProfile& profile,
                                                   const QString& line_id = {},
                                                   bool require_api_base = false);

// A line the user gave a web or API address; one without is not configured
// (never probed, never counted as unreachable).
bool platform_line_has_address(const PlatformLine& line);
bool platform_line_has_address(const PlatformLineLatency& latency);

// Reachable first, then latency (unknown as 999999), then line id.
void sort_line_latencies(std::vector<PlatformLineLatency>& latencies);

// The requested line id and every candidate's (id, web base, API base),
// trimmed: a change of any line's address misses the cache.
QString line_latency_cache_key(const QString& line_id, const std::vector<PlatformLine>& lines);

// Shared by the threads that use one adapter: every read, store and clear is atomic.
class LineLatencyCache {
 public:
  // The cached list when it is no older than `ttl_seconds` (equal still counts).
  std::optional<std::vector<PlatformLineLatency>> find(const QString& key, double now,
                                                       double ttl_seconds) const;
  void store(const QString& key, double now, std::vector<PlatformLineLatency> latencies);
  void clear();

 private:
  struct Entry {
    double measured_at;
    std::vector<PlatformLineLatency> latencies;
  };
  mutable std::mutex m_mutex;
  std::map<QString, Entry> m_entries;
};
