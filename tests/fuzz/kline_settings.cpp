// The K-line settings file: any content loads without failing, and what was
// loaded saves and loads back equal.

#include "fuzz/support/fuzz_support.h"
#include "数据模块/趋势K线参数配置.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  static const QString path = prepare() + QStringLiteral("/trend_kline_settings.json");
  write_file(path, bytes(data, size));
  const 趋势K线参数配置 loaded = 加载趋势K线参数配置(path);
  require(保存趋势K线参数配置(loaded, path), "saving what was loaded failed");
  require(加载趋势K线参数配置(path) == loaded, "the saved K-line settings load back different");
  return 0;
}
