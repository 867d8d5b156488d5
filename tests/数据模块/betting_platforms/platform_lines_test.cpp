/*
 * Checks how a platform's lines are picked, ordered as candidates, sorted by measured latency and
 * cached. The tests share one three-line profile in which b has no API address, so a filter on
 * that address shows in the results. Latencies are cached under a key built from the line
 * addresses. The caller passes the time in, so ageing is tested without real waiting.
 */
#include "数据模块/betting_platforms/platform_lines.h"

#include <gtest/gtest.h>

namespace {

PlatformProfile profile(const QString& default_line) {
  PlatformProfile p;
  p.platform_id = "blueprint";
  p.default_line_id = default_line;
  p.lines = {{"a", "A", "https://a.example/", "https://a.example/api", ""},
             {"b", "B", "https://b.example/", "", ""},
             {"c", "C", "https://c.example/", "https://c.example/api", ""}};
  return p;
}

PlatformLineLatency latency(const char* id, bool reachable, std::optional<qint64> ms) {
  PlatformLineLatency l;
  l.line_id = id;
  l.reachable = reachable;
  l.latency_ms = ms;
  return l;
}

TEST(PlatformLinesTest, GetLineFallsBackOnlyForTheDefault) {
  EXPECT_EQ(platform_get_line(profile("c"))->line_id, "c");
  EXPECT_EQ(platform_get_line(profile("gone"))->line_id, "a");  // first line
  EXPECT_EQ(platform_get_line(profile("c"), " b ")->line_id, "b");
  // A line id named by the caller gets no fallback: an unknown one gives nothing, where an unknown
  // default gave the first line.
  EXPECT_FALSE(platform_get_line(profile("c"), "zz"));
  EXPECT_FALSE(platform_get_line(PlatformProfile{}));
}

TEST(PlatformLinesTest, CandidatesPutTheDefaultFirstOnceEach) {
  const auto ids = [](const std::vector<PlatformLine>& lines) {
    QStringList out;
    for (const PlatformLine& l : lines) out << l.line_id;
    return out.join(',');
  };
  EXPECT_EQ(ids(platform_candidate_lines(profile("b"))), "b,a,c");
  // The last argument leaves out lines without an API address, so even the default b is dropped,
  // and naming b gives an empty list.
  EXPECT_EQ(ids(platform_candidate_lines(profile("b"), {}, true)), "a,c");
  EXPECT_EQ(ids(platform_candidate_lines(profile("b"), "b", true)), "");
  EXPECT_EQ(ids(platform_candidate_lines(profile("b"), "c")), "c");
  EXPECT_EQ(ids(platform_candidate_lines(profile("b"), "zz")), "");
}

TEST(PlatformLinesTest, SortsReachableByLatencyThenId) {
  std::vector<PlatformLineLatency> lines = {
      latency("z", false, std::nullopt), latency("b", true, 40), latency("a", true, 40),
      latency("c", true, 5), latency("d", true, std::nullopt)};
  // The two latencies of 40 are ordered by id, a before b. Reachable d has no measured time, so it
  // follows the timed lines but still precedes unreachable z.
  sort_line_latencies(lines);
  QStringList order;
  for (const auto& l : lines) order << l.line_id;
  EXPECT_EQ(order.join(','), "c,a,b,d,z");
}

TEST(PlatformLinesTest, CacheKeyChangesWithAnyLineAddress) {
  const PlatformProfile p = profile("a");
  const QString key = line_latency_cache_key("", p.lines);
  EXPECT_EQ(line_latency_cache_key(" ", p.lines), key);
  PlatformProfile moved = p;
  // One changed address must change the key, or latencies measured at the old address would be
  // reused for the new one.
  moved.lines[1].web_base_url = "https://b2.example/";
  EXPECT_NE(line_latency_cache_key("", moved.lines), key);
  EXPECT_NE(line_latency_cache_key("a", p.lines), key);

  LineLatencyCache cache;
  cache.store(key, 100.0, {latency("a", true, 3)});
  EXPECT_TRUE(cache.find(key, 190.0, 90.0));  // age equal to the limit still counts
  EXPECT_FALSE(cache.find(key, 190.5, 90.0));
  EXPECT_FALSE(cache.find(line_latency_cache_key("", moved.lines), 100.0, 90.0));
  cache.clear();
  EXPECT_FALSE(cache.find(key, 100.0, 90.0));
}

}  // namespace
