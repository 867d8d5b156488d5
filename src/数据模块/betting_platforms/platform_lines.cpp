/*
 * Chooses lines from a profile, orders measured latencies and keeps recent measurements by key.
 * The candidate list goes into line_latency_cache_key, and the resulting key serves both find and
 * store, so a changed line leads to a new entry. The cache does not read a clock: the caller
 * passes the time, and find and store must be given times from the same clock, in seconds.
 */
#include "数据模块/betting_platforms/platform_lines.h"

#include <algorithm>
#include <tuple>

// A named line must exist, while an empty request falls back to the default and then to the first
// line. With lines "1", "2" and default "9", an empty id gives "1" but "9" gives nothing.
std::optional<PlatformLine> platform_get_line(const PlatformProfile& profile,
                                              const QString& line_id) {
  const QString wanted = line_id.trimmed();
  const QString id = wanted.isEmpty() ? profile.default_line_id.trimmed() : wanted;
  for (const PlatformLine& line : profile.lines) {
    if (line.line_id == id) {
      return line;
    }
  }
  if (wanted.isEmpty() && !profile.lines.empty()) {
    return profile.lines.front();
  }
  return std::nullopt;
}

// A named line yields one candidate at most. An empty id yields the default first and the others
// in profile order: lines "1", "2", "3" with default "2" give "2", "1", "3".
std::vector<PlatformLine> platform_candidate_lines(const PlatformProfile& profile,
                                                   const QString& line_id, bool require_api_base) {
  const auto usable = [&](const PlatformLine& line) {
    return !require_api_base || !line.api_base_url.trimmed().isEmpty();
  };
  std::vector<PlatformLine> out;
  const QString wanted = line_id.trimmed();
  if (!wanted.isEmpty()) {
    for (const PlatformLine& line : profile.lines) {
      if (line.line_id == wanted) {
        if (usable(line)) {
          out.push_back(line);
        }
        // Stops even when the named line was not usable, so a request for one line never turns
        // into a try of another.
        break;
      }
    }
    return out;
  }
  // The default line is offered twice, once by each loop below; the id check keeps its first,
  // leading place and drops the repeat.
  const auto add = [&](const PlatformLine& line) {
    const bool seen = std::any_of(out.begin(), out.end(),
                                  [&](const PlatformLine& l) { return l.line_id == line.line_id; });
    if (!seen && usable(line)) {
      out.push_back(line);
    }
  };
  for (const PlatformLine& line : profile.lines) {
    if (line.line_id == profile.default_line_id.trimmed()) {
      add(line);
      break;
    }
  }
  for (const PlatformLine& line : profile.lines) {
    add(line);
  }
  return out;
}

bool platform_line_has_address(const PlatformLine& line) {
  return !line.web_base_url.trimmed().isEmpty() || !line.api_base_url.trimmed().isEmpty();
}

bool platform_line_has_address(const PlatformLineLatency& latency) {
  return !latency.web_base_url.trimmed().isEmpty() || !latency.api_base_url.trimmed().isEmpty();
}

void sort_line_latencies(std::vector<PlatformLineLatency>& latencies) {
  std::stable_sort(latencies.begin(), latencies.end(),
                   [](const PlatformLineLatency& a, const PlatformLineLatency& b) {
                     // `!reachable` is false for a reachable line, and false sorts before true.
                     // Ids compare as text, so on equal latency "10" comes before "2"; the stable
                     // sort keeps the given order for fully equal keys.
                     const auto key = [](const PlatformLineLatency& l) {
                       return std::make_tuple(!l.reachable, l.latency_ms.value_or(999999),
                                              l.line_id);
                     };
                     return key(a) < key(b);
                   });
}

QString line_latency_cache_key(const QString& line_id, const std::vector<PlatformLine>& lines) {
  QStringList parts{line_id.trimmed()};
  for (const PlatformLine& line : lines) {
    parts << line.line_id.trimmed() << line.web_base_url.trimmed() << line.api_base_url.trimmed();
  }
  // The control character keeps neighbouring fields apart; joined without it, "1" and "23" would
  // read the same as "12" and "3". The order of the lines is part of the key too.
  return parts.join(QChar(0x1f));
}

// Returns a copy made under the lock, so the caller may sort or change it freely. Measured at 100
// with a ttl of 60, an entry still counts at 160 and misses at 161. An expired entry is not
// removed here; it stays until store replaces it or clear runs.
std::optional<std::vector<PlatformLineLatency>> LineLatencyCache::find(const QString& key,
                                                                       double now,
                                                                       double ttl_seconds) const {
  std::lock_guard lock(m_mutex);
  const auto it = m_entries.find(key);
  if (it == m_entries.end() || now - it->second.measured_at > ttl_seconds) {
    return std::nullopt;
  }
  return it->second.latencies;
}

void LineLatencyCache::store(const QString& key, double now,
                             std::vector<PlatformLineLatency> latencies) {
  std::lock_guard lock(m_mutex);
  m_entries[key] = Entry{now, std::move(latencies)};
}

void LineLatencyCache::clear() {
  std::lock_guard lock(m_mutex);
  m_entries.clear();
}
