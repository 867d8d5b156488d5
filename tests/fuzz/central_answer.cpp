// A central service answer body: only the client's own error escapes, the
// fast record reader agrees with the full parse, and the count matches.

#include "fuzz/support/fuzz_support.h"
#include "网络数据平台/中央数据HTTP来源.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  prepare();
  const QByteArray body = bytes(data, size);
  const QString lottery = QStringLiteral("trx_ffc");
  std::optional<std::vector<标准开奖记录>> full;
  try {
    full = 中央数据HTTP来源::转换记录(中央数据HTTP来源::解析响应正文(body), lottery);
  } catch (const 中央数据服务错误&) {
  }
  try {
    const auto answer = 中央数据HTTP来源::解析记录应答(body, lottery);
    const std::vector<标准开奖记录> records = answer.取记录(lottery);
    require(full.has_value(), "the fast reader took an answer the full parse refuses");
    require(records == *full, "the fast reader and the full parse give different records");
    require(answer.记录数 == static_cast<qint64>(records.size()),
            "the record count differs from the records");
    for (const 标准开奖记录& record : records) {
      require(record.彩种代码 == lottery, "a record of another lottery");
    }
  } catch (const 中央数据服务错误&) {
    require(!full.has_value(), "the fast reader refuses an answer the full parse takes");
  }
  return 0;
}
