#include "网络数据平台/中央记录应答解析.h"

#include "网络数据平台/中央数据HTTP来源.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

// The records, or the failure text, the full DOM parse gives a body.
struct 结果 {
  std::vector<标准开奖记录> records;
  QString error;
  json data;
  bool operator==(const 结果&) const = default;
};

结果 by_full_parse(const QByteArray& body, const QString& lottery) {
  结果 out;
  try {
    out.data = 中央数据HTTP来源::解析响应正文(body);
    out.records = 中央数据HTTP来源::转换记录(out.data, lottery);
  } catch (const std::exception& error) {
    out.error = QString::fromUtf8(error.what());
  }
  return out;
}

结果 by_record_reader(const QByteArray& body, const QString& lottery) {
  结果 out;
  try {
    const auto answer = 中央数据HTTP来源::解析记录应答(body, lottery);
    out.data = answer.数据;
    out.records = answer.取记录(lottery);
    if (answer.记录) {
      // The fast path keeps the first record only; compare what the full parse holds.
      out.data = by_full_parse(body, lottery).data;
    }
  } catch (const std::exception& error) {
    out.error = QString::fromUtf8(error.what());
  }
  return out;
}

TEST(中央记录应答, 与整树解析给出相同记录与失败文本) {
  const char* bodies[] = {
      // well-formed
      R"({"success":true,"data":{"lottery_code":"pl3","records":[{"issue":" 2026001 ","numbers":"1,2,3","open_time":"2026-01-01 10:00:00","source_name":"","data_status":null},{"lottery_code":"pl3","issue":2026002,"numbers":"4,5,6","source_issue":null,"block_number":70000001,"raw_hash":"ab"}],"server_latest_cursor":9}})",
      R"({"data":{"records":[{"issue":"1","numbers":"1,2,3","greenwich_issue":true,"raw_hash":1.50,"block_number":-0,"x":{"y":[1,2]}},{"issue":"2","numbers":[1,2],"block_number":1e3,"data_status":"\u6b63\u5f0f"}]},"success":true,"message":"ok"})",
      R"({"success":true,"data":{"records":[]}})",
      R"({"success":true,"data":{"server_latest_issue":"9"}})",
      R"({"success":true,"data":{"records":[{"issue":"1","block_number":123456789012345678901234}]}})",
      // refusals and broken answers
      R"({"success":false,"message":"彩种未开放"})",
      R"({"success":"yes","data":{}})",
      R"({"success":true,"data":[]})",
      R"({"success":true})",
      R"([1,2])",
      R"(<html>oops</html>)",
      R"({"success":true,"data":{"records":{}}})",
      R"({"success":true,"data":{"records":[1]}})",
      R"({"success":true,"data":{"records":[{"issue":"1"},{"lottery_code":"fc3d","issue":"2"}]}})",
      R"({"success":true,"data":{"records":[{"lottery_code":null,"issue":"2"}]}})",
      R"({"success":true,"data":{"records":[{"issue":"1"},{"issue":tru}]}})",
      R"({"success":true,"data":{"records":[{"issue":"1"},{"issue":"2","x":[1,,2]}]}})",
      R"({"success":true,"data":{"records":[{"issue":"1"}]}} trailing)",
      R"({"success":true,"data":{"records":[{"issue":"1"},{"issue":"2"}]},"message":})",
      "{\"success\":true,\"data\":{\"records\":[{\"issue\":\"1\"},{\"issue\":\"\xff\xfe\"}]}}",
      R"({"success":true,"data":{"records":[{"issue":"1"},{"issue":"2"}])",
      // a colon where a comma belongs, in members the reader passes over
      R"({"success":true,"data":{"recorr]]]~ode":"trx_name":4e2d,]}})",
      R"({"success":true,"data":{"a":"x":1}})",
      R"({"success":true,"data":{"records":[]},"a":"x":1})",
  };
  for (const char* text : bodies) {
    const QByteArray body(text);
    EXPECT_EQ(by_record_reader(body, "pl3"), by_full_parse(body, "pl3")) << text;
  }
}

TEST(中央记录应答, 快速路径只接下全部属于本彩种的成功应答) {
  const QByteArray ok(
      R"({"success":true,"data":{"server_latest_issue":"2","records":[{"issue":"1"},{"issue":"2"}]}})");
  const auto fast = 中央记录应答::快速解析(ok, "pl3");
  ASSERT_TRUE(fast);
  EXPECT_EQ(fast->记录数, 2);
  EXPECT_EQ(fast->数据["server_latest_issue"], "2");
  EXPECT_EQ(fast->数据["records"].size(), 1u);
  EXPECT_FALSE(中央记录应答::快速解析(R"({"success":false})", "pl3"));
  EXPECT_FALSE(中央记录应答::快速解析(
      R"({"success":true,"data":{"records":[{"lottery_code":"fc3d","issue":"1"}]}})", "pl3"));
}

}  // namespace
