// Parsing a 1000-draw answer of each public collector: the JSON body (or the
// HTML page) read and turned into checked standard draw records. The answers
// are the ones that 公开采集来源_bench.py builds, byte for byte.
#include "网络数据平台/采集来源/hanoi_vietlotto_collector.h"
#include "网络数据平台/采集来源/多趣统计采集器.h"
#include "网络数据平台/采集来源/奇趣统计采集器.h"
#include "网络数据平台/采集来源/官方福体彩采集器.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <cstdio>

namespace {

using json = nlohmann::ordered_json;
constexpr int kDraws = 1000;

// Writes n digits of a number derived from i, lowest digit first, with sep between them but not at
// the ends. i = 0 starts from 12345 and gives "5,4,3,2,1" for n = 5 and "5,4,3" for n = 3. The
// largest i used, 999, gives 7923426, well within an int.
std::string digits_of(int i, int n, const char* sep) {
  std::string out;
  int v = i * 7919 + 12345;
  for (int k = 0; k < n; ++k) {
    if (k > 0) out += sep;
    out += static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return out;
}

// One draw a minute, the first at 00:01:00 and the 1000th at 16:40:00, so all stay on one date.
// UTC keeps the text independent of the machine's time zone and of clock changes.
std::string minute_text(int i) {
  return QDateTime(QDate(2026, 6, 7), QTime(0, 0), Qt::UTC)
      .addSecs(60LL * (i + 1))
      .toString("yyyy-MM-dd HH:mm:ss")
      .toStdString();
}

// Codes count down from 2026150000 to 2026149001, highest first, while the date is the same in
// every row.
QByteArray welfare_body() {
  json result = json::array();
  for (int i = 0; i < kDraws; ++i) {
    result.push_back({{"name", "3d"},
                      {"code", std::to_string(2026150000 - i)},
                      {"date", "2026-06-07(五)"},
                      {"red", digits_of(i, 3, ",")},
                      {"blue", ""}});
  }
  return QByteArray::fromStdString(
      json{{"state", 0}, {"message", "查询成功"}, {"result", result}}.dump());
}

QByteArray qiqu_body() {
  json list = json::array();
  for (int i = 0; i < kDraws; ++i) {
    // onlinenumber is a JSON number here, not a string, and grows by 7 a minute.
    list.push_back({{"onlinetime", minute_text(i)}, {"onlinenumber", 123456789 + i * 7}});
  }
  return QByteArray::fromStdString(json{{"data", list}}.dump());
}

QByteArray duoqu_body() {
  json list = json::array();
  for (int i = 0; i < kDraws; ++i) {
    // Eight date digits, four counter digits and the terminating zero take 13 of the 16 bytes. The
    // counter runs from 0001 to 1000 and equals the minute in openTime.
    char gmt[16];
    std::snprintf(gmt, sizeof gmt, "20260607%04d", i + 1);
    list.push_back({{"betNo", std::to_string(50000000 + i)},
                    {"gmtBetNo", gmt},
                    {"openNumber", digits_of(i, 5, ",")},
                    {"openTime", minute_text(i)},
                    {"block", 81234567 + i},
                    {"hash", "0x" + std::to_string(1000000007LL * (i + 1))}});
  }
  return QByteArray::fromStdString(json{{"info", "success"}, {"data", list}}.dump());
}

// Builds the page as plain ASCII, with the Vietnamese letters as character references. The empty
// separator makes digits_of return bare digits, so that each one gets an <em> of its own.
std::string hanoi_page() {
  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><div class=\"list\">";
  for (int i = 0; i < kDraws; ++i) {
    html += "<div class=\"row item\"><p class=\"time\">Ng&agrave;y m&#7903; th&#432;&#7903;ng: " +
            minute_text(i) + " (gi&#7901; H&agrave; N&#7897;i)</p><p class=\"date\">K&#7923; " +
            std::to_string(900000 + i) + "</p><div class=\"ball\">";
    for (char c : digits_of(i, 5, "")) html += std::string("<em>") + c + "</em>";
    html += "</div></div>";
  }
  return html + "</div></body></html>";
}

void BM_福彩官方1000期(benchmark::State& state) {
  const QByteArray body = welfare_body();
  const 福彩3D官方采集器 collector;
  // The body is parsed to JSON inside the loop, so the result covers both reading the text and
  // converting the draws; the same holds for the next two benches.
  for (auto _ : state) {
    benchmark::DoNotOptimize(collector.正文转记录(采集公共::JSON正文(body)));
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}

void BM_奇趣统计1000期(benchmark::State& state) {
  const QByteArray body = qiqu_body();
  const 奇趣统计采集器 collector;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        collector.正文转记录(QStringLiteral("qiqu_qq_ffc"), 采集公共::JSON正文(body), 300));
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}

void BM_多趣统计1000期(benchmark::State& state) {
  const QByteArray body = duoqu_body();
  const 多趣统计采集器 collector;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        collector.正文转记录(QStringLiteral("trx_ffc"), 采集公共::JSON正文(body)));
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}

void BM_河内页面1000期(benchmark::State& state) {
  const std::string html = hanoi_page();
  const HanoiVietlottoCollector collector;
  for (auto _ : state) {
    // The response is built anew in each iteration, so copying the page text into the JSON value
    // is part of the measured time.
    const json response{{"source_name", "河内开奖网"},
                        {"lottery_code", "hanoi_ffc"},
                        {"pages", {json{{"url", "u"}, {"html", html}}}}};
    benchmark::DoNotOptimize(
        collector.response_to_records(QStringLiteral("hanoi_ffc"), response, 300));
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}

}  // namespace

// Registered outside the unnamed namespace, whose names stay visible in the rest of this source
// file.
BENCHMARK(BM_福彩官方1000期)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_奇趣统计1000期)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_多趣统计1000期)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_河内页面1000期)->Unit(benchmark::kMillisecond);
