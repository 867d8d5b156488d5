// A public collector's JSON answer (the first byte picks the collector, the
// rest is the body): only the collector's own error escapes, every record it
// returns is valid and of the lottery asked for, the compact writer of
// payloads gives dump()'s bytes for the body, and reading the body straight
// into records gives what the full parse and 响应转记录 give, failures alike.

#include "fuzz/support/fuzz_support.h"
#include "网络数据平台/采集异常.h"
#include "网络数据平台/采集来源/多趣统计采集器.h"
#include "网络数据平台/采集来源/奇趣统计采集器.h"
#include "网络数据平台/采集来源/官方福体彩采集器.h"
#include "网络数据平台/采集来源/采集公共.h"
#include "网络数据平台/采集来源/采集结果文本.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  prepare();
  if (size == 0) {
    return 0;
  }
  static const 多趣统计采集器 duoqu;
  static const 奇趣统计采集器 qiqu;
  static const 体彩官方采集器 sports;
  static const 福彩3D官方采集器 welfare;
  const int which = data[0] % 4;
  static const QString codes[] = {QStringLiteral("trx_ffc"), QStringLiteral("qiqu_tx_ffc"),
                                  QStringLiteral("pl3"), QStringLiteral("fc3d")};
  const QString& code = codes[which];
  const QByteArray text = bytes(data + 1, size - 1);
  if (which != 2) {
    const auto straight = 采集结果文本([&] {
      const 采集公共::JSON正文 body(text);
      return which == 0   ? duoqu.正文转记录(code, body)
             : which == 1 ? qiqu.正文转记录(code, body)
                          : welfare.正文转记录(body, code);
    });
    const auto full = 采集结果文本([&] {
      const nlohmann::ordered_json body = 采集公共::解析JSON(text);
      return which == 0   ? duoqu.响应转记录(code, body)
             : which == 1 ? qiqu.响应转记录(code, body)
                          : welfare.响应转记录(body, code);
    });
    require(straight == full, "reading the body straight differs from the full parse");
  }
  std::vector<标准开奖记录> records;
  try {
    const nlohmann::ordered_json body = 采集公共::解析JSON(text);
    constexpr auto replace = nlohmann::ordered_json::error_handler_t::replace;
    require(采集公共::紧凑JSON文本(body, replace) == body.dump(-1, ' ', false, replace),
            "the compact writer differs from dump()");
    switch (which) {
      case 0:
        records = duoqu.响应转记录(code, body);
        break;
      case 1:
        records = qiqu.响应转记录(code, body);
        break;
      case 2:
        records = sports.响应转记录(body, code);
        break;
      default:
        records = welfare.响应转记录(body, code);
        break;
    }
  } catch (const nlohmann::ordered_json::parse_error&) {
    return 0;
  } catch (const 采集异常&) {
    return 0;
  }
  for (const 标准开奖记录& record : records) {
    require(record.校验().isEmpty(), "a collector returned an invalid record");
    require(record.彩种代码 == code, "a collector returned another lottery's record");
  }
  return 0;
}
