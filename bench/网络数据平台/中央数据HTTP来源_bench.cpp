// Parsing and converting a gzip "/records/recent" answer of 10000 draws, the
// size of the history window fetched after a lottery switch.
#include "网络数据平台/HTTP客户端.h"
#include "网络数据平台/中央数据HTTP来源.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

using json = nlohmann::ordered_json;

QByteArray recent_answer_gzip(int count) {
  json records = json::array();
  for (int i = 0; i < count; ++i) {
    // Counts down, so the first record has the highest issue. For 10000 records n + 10000 runs
    // from 110000 to 100001, which keeps every issue at the same length. The drawn numbers are the
    // digits of n, lowest first: n = 99998 gives "8,9,9,9,9".
    const int n = 100000 - i;
    records.push_back(
        {{"lottery_code", "hash_ffc"},
         {"issue", "20260101" + std::to_string(10000 + n)},
         {"numbers", std::to_string(n % 10) + "," + std::to_string(n / 10 % 10) + "," +
                         std::to_string(n / 100 % 10) + "," + std::to_string(n / 1000 % 10) + "," +
                         std::to_string(n / 10000 % 10)},
         {"open_time", "2026-01-01 12:34:56"},
         {"source_name", "中央采集"},
         {"block_number", std::to_string(70000000 + n)},
         {"raw_hash", "0000000004a3f1c2b7e9d8a6c5b4a39281706f5e4d3c2b1a09f8e7d6c5b4a392"},
         {"data_status", "正式"}});
  }
  // A braced list of pairs that each begin with a string becomes a JSON object, so this is the
  // answer's envelope with the records under "data". server_latest_issue comes from records[0],
  // the highest issue, so count must be at least 1.
  const std::string text = json{
      {"success", true},
      {"message", "ok"},
      {"data",
       {{"lottery_code", "hash_ffc"},
        {"records", records},
        {"server_latest_issue", records[0]["issue"]},
        {"server_latest_cursor", 123456},
        {"has_more", false}}}}.dump();
  // The whole output has to fit, as deflate is called just once. compressBound allows for the
  // smaller zlib wrapper; the 64 spare bytes cover the longer gzip header and trailer.
  uLongf size = compressBound(static_cast<uLong>(text.size())) + 64;
  QByteArray out(static_cast<qsizetype>(size), '\0');
  z_stream stream{};
  // 15 is the largest window, 32 KB; adding 16 makes zlib write a gzip wrapper instead of its own.
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  // Cuts off the unused zero-filled tail, so that the body ends with the gzip trailer.
  out.resize(static_cast<qsizetype>(stream.total_out));
  deflateEnd(&stream);
  return out;
}

// What the client does with a record list: inflate, on-demand parse into records.
void BM_解析最近一万期gzip应答(benchmark::State& state) {
  const QByteArray body = recent_answer_gzip(10000);
  for (auto _ : state) {
    const QByteArray plain = HTTP客户端::解压gzip(body, 128LL * 1024 * 1024);
    auto answer = 中央数据HTTP来源::解析记录应答(plain, QStringLiteral("hash_ffc"));
    // std::move makes this a call on an rvalue, so the records can be moved out; answer must not
    // be used afterwards. It is declared without const for the same reason.
    auto records = std::move(answer).取记录(QStringLiteral("hash_ffc"));
    benchmark::DoNotOptimize(records);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  // Reports the compressed size beside the time, since the cost of inflating depends on it.
  state.counters["gzip_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_解析最近一万期gzip应答)->Unit(benchmark::kMillisecond);

// The same with the records copied out of the answer, as a download sharing
// the answer with a status read did before it took them: the copy it saves.
void BM_解析并复制最近一万期gzip应答(benchmark::State& state) {
  const QByteArray body = recent_answer_gzip(10000);
  for (auto _ : state) {
    const QByteArray plain = HTTP客户端::解压gzip(body, 128LL * 1024 * 1024);
    const auto answer = 中央数据HTTP来源::解析记录应答(plain, QStringLiteral("hash_ffc"));
    // A const answer has to keep its records, so this call can only hand out a copy.
    auto records = answer.取记录(QStringLiteral("hash_ffc"));
    benchmark::DoNotOptimize(records);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_解析并复制最近一万期gzip应答)->Unit(benchmark::kMillisecond);

// The full DOM parse the client used before, kept for comparison.
void BM_整树解析最近一万期gzip应答(benchmark::State& state) {
  const QByteArray body = recent_answer_gzip(10000);
  for (auto _ : state) {
    const QByteArray plain = HTTP客户端::解压gzip(body, 128LL * 1024 * 1024);
    // Builds the tree for the whole answer, envelope and all records, before the first record is
    // converted.
    const json payload = 中央数据HTTP来源::解析响应正文(plain);
    auto records = 中央数据HTTP来源::转换记录(payload, QStringLiteral("hash_ffc"));
    benchmark::DoNotOptimize(records);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_整树解析最近一万期gzip应答)->Unit(benchmark::kMillisecond);

// This bench and the two below time the three steps of the full DOM path one by one: inflating,
// parsing, converting. Each prepares the input of its step outside the loop, which shows where the
// time of the whole path goes.
void BM_仅解压(benchmark::State& state) {
  const QByteArray body = recent_answer_gzip(10000);
  for (auto _ : state) benchmark::DoNotOptimize(HTTP客户端::解压gzip(body, 128LL * 1024 * 1024));
}
BENCHMARK(BM_仅解压)->Unit(benchmark::kMillisecond);
void BM_仅解析信封(benchmark::State& state) {
  const QByteArray plain = HTTP客户端::解压gzip(recent_answer_gzip(10000), 128LL * 1024 * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(中央数据HTTP来源::解析响应正文(plain));
}
BENCHMARK(BM_仅解析信封)->Unit(benchmark::kMillisecond);
void BM_仅转换记录(benchmark::State& state) {
  // Parsed once and only read in the loop, so every iteration converts the same tree.
  const json payload = 中央数据HTTP来源::解析响应正文(
      HTTP客户端::解压gzip(recent_answer_gzip(10000), 128LL * 1024 * 1024));
  for (auto _ : state)
    benchmark::DoNotOptimize(中央数据HTTP来源::转换记录(payload, QStringLiteral("hash_ffc")));
}
BENCHMARK(BM_仅转换记录)->Unit(benchmark::kMillisecond);

}  // namespace
