// A Hanoi history page (HTML): the page reader never fails, every draw it
// finds has five balls, and the records made of the page are valid.

#include "fuzz/support/fuzz_support.h"
#include "网络数据平台/采集异常.h"
#include "网络数据平台/采集来源/hanoi_vietlotto_collector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  prepare();
  const std::string html(reinterpret_cast<const char*>(data), size);
  for (const HanoiRawDrawRecord& draw : parse_hanoi_history_page(html)) {
    require(draw.digits.size() == 5, "a draw without exactly five balls");
  }
  static const HanoiVietlottoCollector collector;
  const QString code = hanoi_lottery_rules().front().lottery_code;
  nlohmann::ordered_json response = {
      {"source_name", collector.get_source_name(code).toStdString()},
      {"lottery_code", code.toStdString()},
      {"pages",
       nlohmann::ordered_json::array({{{"url", "https://example.invalid/"}, {"html", html}}})}};
  try {
    for (const 标准开奖记录& record : collector.response_to_records(code, response, 300)) {
      require(record.校验().isEmpty(), "an invalid record made of the page");
      require(record.彩种代码 == code, "a record of another lottery");
    }
  } catch (const 采集异常&) {
  }
  return 0;
}
