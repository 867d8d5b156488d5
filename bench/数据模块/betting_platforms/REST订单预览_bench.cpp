// The preview of a 10,000-number five-star direct single order on Huizhong:
// number formatting, the amounts at the account's mode with the 6/4-decimal
// cuts, the request body, and that body gzipped as a large submit sends it.
// No request is made. Python baseline: REST订单预览_baseline.py.

#include "数据模块/betting_platforms/gzip_request_body.h"
#include "数据模块/betting_platforms/huizhong_adapter.h"
#include "数据模块/betting_platforms/platform_transport.h"
#include "数据模块/betting_scheme.h"

#include <benchmark/benchmark.h>

namespace {

betting_scheme::BettingScheme ten_thousand_numbers() {
  betting_scheme::BettingScheme scheme;
  scheme.lottery_code = QStringLiteral("trx_ffc");
  scheme.play_name = QStringLiteral("五星直选单式");
  scheme.star_level = 5;
  QStringList numbers;
  for (int i = 0; i < 10000; ++i) {
    numbers << QStringLiteral("%1").arg(i * 7919 % 100000, 5, 10, QLatin1Char('0'));
  }
  scheme.execution_numbers = numbers.join(QLatin1Char(' '));
  scheme.bet_count = 10000;
  scheme.amount_mode = QStringLiteral("自定义金额");
  scheme.custom_amount = Decimal(150);
  return scheme;
}

PlatformPreviewRequest request() {
  PlatformPreviewRequest r;
  r.bet_no = QStringLiteral("20261217-0001");
  r.platform_mode = QStringLiteral("1980");
  return r;
}

// No lines are configured: the adapter is only asked to compute.
const HuizhongPlatformAdapter& adapter() {
  static const HuizhongPlatformAdapter huizhong({}, QStringLiteral("/nonexistent/lines.json"));
  return huizhong;
}

void BM_Preview10000Numbers(benchmark::State& state) {
  const betting_scheme::BettingScheme scheme = ten_thousand_numbers();
  for (auto _ : state) {
    benchmark::DoNotOptimize(adapter().build_order_preview(scheme, request()));
  }
}
BENCHMARK(BM_Preview10000Numbers)->Unit(benchmark::kMillisecond);

void BM_Preview10000NumbersEncodedAndGzipped(benchmark::State& state) {
  const betting_scheme::BettingScheme scheme = ten_thousand_numbers();
  qint64 bytes = 0;
  qint64 gzip_bytes = 0;
  for (auto _ : state) {
    const PlatformOrderDraft draft = adapter().build_order_preview(scheme, request());
    const QByteArray body = encode_platform_json(draft.platform_payload);
    const QByteArray gzipped = gzip_request_body(body);
    bytes = body.size();
    gzip_bytes = gzipped.size();
    benchmark::DoNotOptimize(gzipped);
  }
  state.counters["body_bytes"] = double(bytes);
  state.counters["gzip_bytes"] = double(gzip_bytes);
}
BENCHMARK(BM_Preview10000NumbersEncodedAndGzipped)->Unit(benchmark::kMillisecond);

// The two steps after the preview on their own, to show where that path's
// time goes: writing the body, and compressing it (the part both sides pay
// alike, at the fastest level).
void BM_Encode10000NumberOrder(benchmark::State& state) {
  const PlatformOrderDraft draft = adapter().build_order_preview(ten_thousand_numbers(), request());
  for (auto _ : state) {
    benchmark::DoNotOptimize(encode_platform_json(draft.platform_payload));
  }
}
BENCHMARK(BM_Encode10000NumberOrder)->Unit(benchmark::kMillisecond);

void BM_Gzip10000NumberOrderBody(benchmark::State& state) {
  const QByteArray body = encode_platform_json(
      adapter().build_order_preview(ten_thousand_numbers(), request()).platform_payload);
  for (auto _ : state) {
    benchmark::DoNotOptimize(gzip_request_body(body));
  }
}
BENCHMARK(BM_Gzip10000NumberOrderBody)->Unit(benchmark::kMillisecond);

}  // namespace
