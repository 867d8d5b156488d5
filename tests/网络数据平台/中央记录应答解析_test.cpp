#include "网络数据平台/中央记录应答解析.h"

#include "common/json_file.h"
#include "support/json_kinds.h"
#include "网络数据平台/中央数据HTTP来源.h"

#include <gtest/gtest.h>

#include <cstdio>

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

// The data object the fast path keeps against the full parse's: the same
// members and kinds, its record list cut to the first record.
void expect_same_data(const QByteArray& body, const QString& lottery, const std::string& label) {
  const auto fast = 中央记录应答::快速解析(body, lottery);
  if (!fast) return;
  const 结果 full = by_full_parse(body, lottery);
  ASSERT_TRUE(full.error.isEmpty())
      << label << ": the fast path took a body the full parse refuses";
  json expected = full.data;
  if (auto records = expected.find("records"); records != expected.end() && records->size() > 1) {
    records->erase(records->begin() + 1, records->end());
  }
  EXPECT_TRUE(same_kinds(fast->数据, expected))
      << label << " fast " << fast->数据.dump() << " full " << expected.dump();
  EXPECT_EQ(fast->记录数, static_cast<qint64>(full.records.size())) << label;
}

// Each field of a two-record answer missing, of every other kind, duplicated
// and out of range; every cut of a whole answer; what may follow it; nesting
// around the full parse's limit; escaped keys and raw control characters. The
// record reader gives the records, data and failure text of the full parse.
TEST(中央记录应答, 逐字段变体截断与嵌套都与整树解析相同) {
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"lottery_code", R"("pl3")"},     {"issue", R"("2026001")"},
      {"numbers", R"("1,2,3")"},        {"open_time", R"("2026-01-01 10:00:00")"},
      {"source_name", R"("中央采集")"}, {"source_issue", R"("2026001a")"},
      {"greenwich_issue", R"("g1")"},   {"block_number", R"("70000001")"},
      {"raw_hash", R"("abé")"},         {"data_status", R"("待确认")"},
  };
  const char* others[] = {"1",
                          "-1",
                          "0",
                          "-0",
                          "1.5",
                          "-0.0",
                          "1e3",
                          "true",
                          "false",
                          "null",
                          "[]",
                          "[1,\"a\"]",
                          "{}",
                          "{\"x\":null}",
                          "\"\"",
                          "\"  \"",
                          "18446744073709551615",
                          "18446744073709551616",
                          "-9223372036854775809",
                          "1e400",
                          "01",
                          "1.",
                          "tru",
                          "\"\\x\""};
  const auto record = [&](std::size_t changed, const std::string& with, bool twice) {
    std::string out = "{";
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i == changed && with.empty()) continue;
      if (out.size() > 1) out += ',';
      out += '"' + fields[i].first + "\":" + (i == changed && !twice ? with : fields[i].second);
      if (i == changed && twice) out += ",\"" + fields[i].first + "\":" + with;
    }
    return out + "}";
  };
  const auto answer = [](const std::string& first, const std::string& second) {
    return R"({"success":true,"data":{"lottery_code":"pl3","records":[)" + first + "," + second +
           R"(],"server_latest_cursor":9,"has_more":false},"message":"ok"})";
  };
  std::vector<std::string> bodies;
  const std::string plain = record(fields.size(), "", false);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    bodies.push_back(answer(plain, record(i, "", false)));  // missing from the second
    bodies.push_back(answer(record(i, "", false), plain));  // missing from the first
    for (const char* other : others) {
      for (const bool twice : {false, true}) {
        bodies.push_back(answer(plain, record(i, other, twice)));
        bodies.push_back(answer(record(i, other, twice), plain));
      }
    }
  }
  const std::string whole = answer(plain, record(2, R"("4,5,6")", false));
  for (std::size_t cut = 0; cut < whole.size(); ++cut) bodies.push_back(whole.substr(0, cut));
  for (const char* after :
       {" ", "\n\t ", "x", "}", "]", ",", "{}", "[]", "0", "\"\"", "null", " {\"a\":1}", "\x01"}) {
    bodies.push_back(whole + after);
  }
  // Nesting of 255 to 257 containers in all, within a record (four containers
  // out), within data (two) and beside data (one).
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  for (const int depth : {255, 256, 257}) {
    bodies.push_back(answer(plain, R"({"issue":"2","x":)" + nested(depth - 4) + "}"));
    bodies.push_back(R"({"success":true,"data":{"records":[],"x":)" + nested(depth - 2) + "}}");
    bodies.push_back(R"({"success":true,"x":)" + nested(depth - 1) + R"(,"data":{"records":[]}})");
  }
  bodies.push_back(answer(plain, R"({"\u0069ssue":"2","numb\u0065rs":"4","issue\"":"5"})"));
  bodies.push_back(answer(plain, R"({"issue":"2","raw_hash":"a\u0000b\\\"\/\ud83d\ude00"})"));
  bodies.push_back(answer(plain, "{\"issue\":\"2\",\"numbers\":\"tab\there\"}"));
  bodies.push_back(answer(plain, "{\"issue\":\"2\",\"numbers\":\"4\" }"));
  bodies.push_back(answer(plain, "{\"issue\":\"2\",\"numbers\":\"4\"\"5\"}"));
  // An escape at every place of texts from one to forty characters long
  // (three words of sixteen bytes) and of a hash's sixty-four.
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string text(length, 'a');
      text.replace(at, 1, "\\n");
      bodies.push_back(answer(plain, R"({"issue":"2","numbers":")" + text + R"("})"));
    }
  }
  for (std::size_t at = 0; at < 64; ++at) {
    std::string hash(64, 'f');
    hash.replace(at, 1, "\\/");
    bodies.push_back(answer(plain, R"({"issue":"2","raw_hash":")" + hash + R"("})"));
  }
  // A later duplicate that is the default's own text, empty, or of another kind
  // replaces a text already put into the record.
  for (const char* twice : {R"("source_name":"中央采集","source_name":"中央数据服务")",
                            R"("source_name":"中央数据服务","source_name":"中央采集")",
                            R"("source_name":"中央采集","source_name":" ")",
                            R"("data_status":"待确认","data_status":"正式")",
                            R"("data_status":"待确认","data_status":"")",
                            R"("data_status":"待确认","data_status":null)",
                            R"("issue":"2","issue":"","numbers":"1","numbers":7)",
                            R"("issue":"2","source_issue":"2a","source_issue":"")",
                            R"("lottery_code":"fc3d","lottery_code":"pl3","issue":"2")",
                            R"("lottery_code":"pl3","lottery_code":"fc3d","issue":"2")"}) {
    bodies.push_back(answer(plain, "{" + std::string(twice) + "}"));
  }
  // Texts filling the blocks they are laid out in part way through a record,
  // one longer than a block, escapes among them: three hundred records.
  std::string many;
  for (int i = 0; i < 300; ++i) {
    std::string hash(static_cast<std::size_t>(i * 37 % 700), static_cast<char>('a' + i % 26));
    if (i % 3 == 0) hash += R"(\\x\u4e2d)";
    if (i == 150) hash = std::string(5000, 'h') + R"(\")";
    many += (i == 0 ? "" : ",") + std::string(R"({"lottery_code":"pl3","issue":")") +
            std::to_string(1000 + i) + R"(","raw_hash":")" + hash + R"(","source_name":"中央)" +
            std::string(static_cast<std::size_t>(i % 5), '.') + R"("})";
  }
  const std::string many_records = answer(plain, many);
  bodies.push_back(many_records);
  // Names and statuses repeating from record to record, changing, coming
  // back, with blanks, an escape, of another kind, twice in a record, then
  // new on every record, past what the texts kept for the program hold.
  std::string repeating;
  for (const char* member : {R"("source_name":"中央采集")",
                             R"("source_name":"中央采集")",
                             R"("source_name":" 中央采集")",
                             R"("source_name":"中央采集")",
                             R"("source_name":"\u4e2d\u592e采集")",
                             R"("source_name":"中央\\采集")",
                             R"("source_name":"中央\\采集")",
                             R"("source_name":"中央采集X")",
                             R"("source_name":"中央采集")",
                             R"("source_name":"")",
                             R"("source_name":"中央采集")",
                             R"("source_name":7)",
                             R"("source_name":"中央采集")",
                             R"("source_name":"中央采集","source_name":"")",
                             R"("source_name":"中央采集")",
                             R"("source_name":"中央采集","source_name":"中央数据服务")",
                             R"("source_name":" ")",
                             R"("source_name":" ")",
                             R"("source_name":" ","data_status":" ")",
                             R"("source_name":"中央数据服务")",
                             R"("data_status":"待确认")",
                             R"("data_status":"待确认")",
                             R"("data_status":"已修正")",
                             R"("data_status":"待确认 ")",
                             R"("data_status":"待确认")",
                             R"("data_status":"正式")",
                             R"("data_status":"待确认")",
                             R"("data_status":null)",
                             R"("data_status":"待确认","data_status":"正式")"}) {
    repeating += R"({"issue":"1",)" + std::string(member) + "},";
  }
  for (int i = 0; i < 700; ++i) {
    const std::string name =
        "来源" + std::string(static_cast<std::size_t>(i % 31), 'n') + std::to_string(i);
    repeating += R"({"issue":"2","source_name":")" + name + R"(","data_status":"态)" +
                 std::to_string(i) + R"("},)";
  }
  repeating += R"({"issue":"3","source_name":"中央采集","data_status":"待确认"})";
  bodies.push_back(answer(plain, repeating));
  bodies.push_back(answer(plain, R"({"issue":"2"} {"issue":"3"})"));
  bodies.push_back(answer(plain, R"({"issue":"2",})"));
  bodies.push_back(answer(plain, R"({"issue" "2"})"));
  bodies.push_back(R"({"success":true,"success":false,"data":{"records":[]}})");
  bodies.push_back(R"({"success":false,"success":true,"data":{"records":[]}})");
  bodies.push_back(R"({"success":true,"data":{"records":[]},"data":{"records":[]}})");
  bodies.push_back(R"({"success":true,"data":{"records":[],"records":[]}})");
  bodies.push_back(R"({"success":true,"data":{"records":[]}})");
  bodies.push_back(R"({ "success" : true , "data" : { "records" : [ ] } } )");
  for (const std::string& text : bodies) {
    const QByteArray body = QByteArray::fromStdString(text);
    EXPECT_EQ(by_record_reader(body, "pl3"), by_full_parse(body, "pl3")) << text;
    expect_same_data(body, "pl3", text);
  }
  // The ordinary answers take the fast path.
  EXPECT_TRUE(中央记录应答::快速解析(QByteArray::fromStdString(whole), "pl3"));
  EXPECT_TRUE(中央记录应答::快速解析(QByteArray::fromStdString(many_records), "pl3"));
}

TEST(中央记录应答, 与整树解析给出相同记录与失败文本) {
  const char* bodies[] = {
      // well-formed
      R"({"success":true,"data":{"lottery_code":"pl3","records":[{"issue":" 2026001 ","numbers":"1,2,3","open_time":"2026-01-01 10:00:00","source_name":"","data_status":null},{"lottery_code":"pl3","issue":2026002,"numbers":"4,5,6","source_issue":null,"block_number":70000001,"raw_hash":"ab"}],"server_latest_cursor":9}})",
      R"({"data":{"records":[{"issue":"1","numbers":"1,2,3","greenwich_issue":true,"raw_hash":1.50,"block_number":-0,"x":{"y":[1,2]}},{"issue":"2","numbers":[1,2],"block_number":1e3,"data_status":"\u6b63\u5f0f"}]},"success":true,"message":"ok"})",
      R"({"success":true,"data":{"records":[]}})",
      R"({"success":true,"data":{"server_latest_issue":"9"}})",
      R"({"success":true,"data":{"records":[{"issue":"1","block_number":123456789012345678901234}]}})",
      // keys out of order, unknown keys between, a record changing the order
      R"({"success":true,"data":{"records":[{"issue":"1","x":1,"numbers":"1,2,3","open_time":"t"},{"numbers":"4,5,6","open_tim":"u","issue":"2","raw_hashh":"h","issue_":"3"},{"raw_hash":"h","x":[{"issue":"9"}],"issue":"3"}]}})",
      // duplicate keys (the last counts), a string after a number and back
      R"({"success":true,"data":{"records":[{"issue":"1","issue":2,"numbers":3,"numbers":" 4 ","raw_hash":null,"raw_hash":"h"}]}})",
      // texts: escapes, non-ASCII with Unicode blanks, a surrogate pair, blanks only, empty
      R"({"success":true,"data":{"records":[{"issue":"\u0031\n","numbers":"\t1,2\"3\\","open_time":"\u3000 2026-01-01\u00a0","source_name":"\u2028中央\u2029","raw_hash":"😀x\ud83d\ude00","block_number":"\u2000\u200a","greenwich_issue":" ","data_status":""}]}})",
      R"({"success":true,"data":{"records":[{"issue":"1","source_name":"中央数据服务","data_status":"正式"},{"issue":"2","source_name":" 中央数据服务","data_status":"正式 "},{"issue":"3","source_name":"中央数据服务X","data_status":"待确认"},{"issue":"4","data_status":"\u6b63\u5f0f"}]}})",
      // ASCII lengths around eight and sixteen bytes, non-ASCII before, within and after
      R"({"success":true,"data":{"records":[{"issue":"12345678","numbers":"1234567890123456","open_time":"123456789","raw_hash":"1234567中","block_number":"中12345678","greenwich_issue":"1234567890123456x","source_name":"12345678中12345678 ","data_status":"\t1234567"}]}})",
      // "-0" within texts, a number zero beside them
      R"({"success":true,"data":{"records":[{"issue":"-0","numbers":"1-0","raw_hash":"a-0 b","block_number":0}]}})",
      R"({"success":true,"data":{"records":[{"issue":"-0","numbers":"-0x"}]}})",
      // byte order marks: the full parse drops one at the start of a text
      R"({"success":true,"data":{"records":[{"issue":"\ufeff1","numbers":"\ufeff\ufeff2","source_name":"\ufeff中央数据服务","raw_hash":"a\ufeff","data_status":"\ufeff"}]}})",
      // source_issue empty, null, blank, absent, a number
      R"({"success":true,"data":{"records":[{"issue":"1","source_issue":""},{"issue":"2","source_issue":null},{"issue":"3","source_issue":"  "},{"issue":" 4 "},{"issue":"5","source_issue":55},{"source_issue":"6"}]}})",
      // the lottery written with blanks, an escape, as a number, and the same text of another case
      R"({"success":true,"data":{"records":[{"lottery_code":" pl3 ","issue":"1"},{"lottery_code":"\u0070l3","issue":"2"},{"lottery_code":"pl3","issue":"3"}]}})",
      R"({"success":true,"data":{"records":[{"lottery_code":3,"issue":"1"}]}})",
      R"({"success":true,"data":{"records":[{"lottery_code":"PL3","issue":"1"}]}})",
      R"({"success":true,"data":{"records":[{"lottery_code":"pl3\u3000","issue":"1"},{"lottery_code":"pl3\u0000","issue":"2"}]}})",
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

// Every UTF-16 unit around a text and as a text, one record per unit, read
// as the full parse reads a string: QString::fromUtf8 (which drops a leading
// byte order mark), then trimmed.
TEST(中央记录应答, 每个字符的首尾空白与整树解析相同) {
  std::string body = R"({"success":true,"data":{"records":[)";
  std::vector<std::pair<QString, QString>> expected;
  const auto as_full_parse = [](const QString& text) {
    return QString::fromUtf8(text.toUtf8()).trimmed();
  };
  for (char16_t unit = 1; unit != 0; ++unit) {
    if (unit >= 0xD800 && unit < 0xE000) continue;
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
    if (unit > 1) body += ',';
    body += R"({"issue":")" + std::string(escape) + "1" + escape + R"(","numbers":")" + escape +
            R"("})";
    const QString around = QChar(unit) + QStringLiteral("1") + QChar(unit);
    expected.emplace_back(as_full_parse(around), as_full_parse(QString(QChar(unit))));
  }
  body += "]}}";
  const auto answer = 中央数据HTTP来源::解析记录应答(QByteArray::fromStdString(body), "pl3");
  ASSERT_TRUE(answer.记录);
  ASSERT_EQ(answer.记录->size(), expected.size());
  int differences = 0;
  for (std::size_t i = 0; i < expected.size() && differences < 5; ++i) {
    const 标准开奖记录& record = (*answer.记录)[i];
    const auto& [issue, numbers] = expected[i];
    if (record.期号 != issue || record.开奖号码 != numbers) {
      ++differences;
      ADD_FAILURE() << "record " << i << ": " << record.期号.toStdString() << " / "
                    << record.开奖号码.toStdString() << " against " << issue.toStdString() << " / "
                    << numbers.toStdString();
    }
  }
}

// Texts repeating on every record (the lottery, a source's name) are one
// text the records share; each record's copy stays a value of its own.
TEST(中央记录应答, 重复的文本各自独立) {
  const QByteArray body(
      R"({"success":true,"data":{"records":[{"issue":"1","source_name":"中央采集"},{"issue":"2","source_name":"中央采集","data_status":"待确认"},{"issue":"3","source_name":"中央采集","data_status":"待确认"}]}})");
  auto answer = 中央数据HTTP来源::解析记录应答(body, "pl3");
  ASSERT_TRUE(answer.记录);
  std::vector<标准开奖记录> records = std::move(answer).取记录("pl3");
  ASSERT_EQ(records.size(), 3u);
  records[1].彩种代码.append(u'x');
  records[1].来源名称[0] = u'东';
  records[1].数据状态.append(u'!');
  EXPECT_EQ(records[1].彩种代码, "pl3x");
  EXPECT_EQ(records[1].来源名称, "东央采集");
  EXPECT_EQ(records[1].数据状态, "待确认!");
  for (const std::size_t i : {0u, 2u}) {
    EXPECT_EQ(records[i].彩种代码, "pl3") << i;
    EXPECT_EQ(records[i].来源名称, "中央采集") << i;
  }
  EXPECT_EQ(records[2].数据状态, "待确认");
  // The next answers read the same texts again, each with its own lottery.
  for (const QString& lottery : {QStringLiteral("pl3"), QStringLiteral("fc3d")}) {
    auto again = 中央数据HTTP来源::解析记录应答(body, lottery);
    ASSERT_TRUE(again.记录);
    EXPECT_EQ((*again.记录)[2].来源名称, "中央采集");
    EXPECT_EQ((*again.记录)[2].彩种代码, lottery);
  }
}

// The texts of one record share one block; each stays a value of its own.
TEST(中央记录应答, 同一记录的文本各自独立) {
  const QByteArray body(
      R"({"success":true,"data":{"records":[{"issue":"2026001","numbers":"1,2,3","open_time":"2026-01-01 10:00:00","raw_hash":"abc"}]}})");
  auto answer = 中央数据HTTP来源::解析记录应答(body, "pl3");
  ASSERT_TRUE(answer.记录);
  std::vector<标准开奖记录> records = std::move(answer).取记录("pl3");
  ASSERT_EQ(records.size(), 1u);
  标准开奖记录 copy = records[0];
  records[0].期号.append(u'9');
  records[0].开奖号码[0] = u'7';
  EXPECT_EQ(records[0].期号, "20260019");
  EXPECT_EQ(records[0].来源期号, "2026001");
  EXPECT_EQ(records[0].开奖号码, "7,2,3");
  EXPECT_EQ(copy.开奖号码, "1,2,3");
  EXPECT_EQ(copy.开奖时间, "2026-01-01 10:00:00");
  QString hash = copy.原始哈希;
  records.clear();
  copy = {};
  // The last string on the block may now grow in place.
  hash.append(QStringLiteral("def"));
  EXPECT_EQ(hash, "abcdef");
  EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(hash.utf16())), "abcdef");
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

// "-0" is a signed integer to the full parse and "0" an unsigned one: the
// fast path reads either as a number anywhere, after numbers whose kinds
// differ, into the full parse's records and data, kinds included; a "-0"
// within a text is text.
TEST(中央记录应答, 负零数值不论在哪都与整树解析相同) {
  const char* bodies[] = {
      R"({"success":true,"data":{"records":[{"issue":"1","block_number":%s}]}})",
      R"({"success":true,"data":{"records":[{"issue":"1","x":%s}]}})",
      R"({"success":true,"data":{"records":[{"issue":"1","x":[7782220156096217088,%s]}]}})",
      R"({"success":true,"data":{"records":[{"issue":"1","x":[1e216,%s]}]}})",
      R"({"success":true,"data":{"records":[{"x":[18446744073709551615,"a",1.5,{"y":%s}]}]}})",
      R"({"success":true,"data":{"records":[{"issue":"1"},{"issue":"2","block_number":%s}]}})",
      R"({"success":true,"data":{"records":[],"server_latest_cursor":%s}})",
      R"({"message":%s,"success":true,"data":{"records":[]}})",
      R"({"success":true,"data":{"records":[{"issue":"1"}]},"z":[true,null,%s]})",
  };
  for (const char* body : bodies) {
    for (const char* zero : {"-0", "0"}) {
      char text[512];
      std::snprintf(text, sizeof text, body, zero);
      EXPECT_TRUE(中央记录应答::快速解析(QByteArray(text), "pl3")) << text;
      EXPECT_EQ(by_record_reader(QByteArray(text), "pl3"), by_full_parse(QByteArray(text), "pl3"))
          << text;
      expect_same_data(QByteArray(text), "pl3", text);
    }
  }
  EXPECT_TRUE(
      中央记录应答::快速解析(R"({"success":true,"data":{"records":[{"issue":"-0"}]}})", "pl3"));
}

}  // namespace

namespace {

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

// Whatever the fast reader gives is what the full parse gives, member order
// and number kinds included; what it leaves (malformed text among it) the
// full parse decides. The ordinary answers take the fast path.
TEST(快速JSON, 与整树解析给出相同的值或不给值) {
  struct Case {
    std::string text;
    bool fast;  // the fast reader is expected to take it
  };
  const Case cases[] = {
      {R"({"state":0,"message":"查询成功","result":[{"code":"2026150000","red":"1,2,3"}]})", true},
      {R"([{"onlinetime":"2026-06-07 00:01:00","onlinenumber":123456789}])", true},
      {R"({"a":1,"b":-2,"c":18446744073709551615,"d":9223372036854775808,"e":1.5})", true},
      {R"({"f":1e2,"g":-0.0,"h":1.0,"i":0,"j":-9223372036854775808,"k":true,"l":null})", true},
      {R"({"k":1,"k":2,"m":3})", true},  // a later duplicate replaces in place
      {R"({"s":"\u4e2d\u6587\n\t\"\\\/","t":"\ud83d\ude00","u":"a\u0000b"})", true},
      {R"(  "text"  )", true},
      {"123", true},
      {" \r\n\t{} ", true},
      {nested(256), true},
      {R"({"date":"2026-06-07","n":-0.5,"m":-0e1,"p":-0E2})", true},
      {R"({"k":-01})", false},
      {"-0", false},  // a signed zero to the full parse
      {"[-0]", false},
      // "-0" inside a string is text; after an escaped quote or a closed string it is a number
      {R"({"text":"a-0 b","scheme":"scheme-0","n":0})", true},
      {R"({"t":"\"-0","u":"\\\"-0"})", true},
      {R"({"t":"\\","n":-0})", false},
      {R"({"t":"a-0","n":[1,-0]})", false},
      {R"({"n":-0})", false},
      {"18446744073709551616", false},
      {"-9223372036854775809", false},
      {"1e400", false},
      {nested(257), false},
      {"\xEF\xBB\xBF{\"bom\":1}", false},
      {"", false},
      {"   ", false},
      {R"({"a":1,})", false},
      {R"({"a":1} x)", false},
      {R"({"a":1}{"b":2})", false},
      {R"({"a":01})", false},
      {R"({"a":.5})", false},
      {R"({"a":1.})", false},
      {R"({'a':1})", false},
      {R"({"a":NaN})", false},
      {R"({"a":"\ud800"})", false},
      {R"({"a":"\udc00x"})", false},
      {R"({"a":"\x"})", false},
      {"{\"a\":\"tab\there\"}", false},
      {"{\"a\":\"\xC3\x28\"}", false},
      {"{\"a\":\"\xED\xA0\x80\"}", false},
      {"{\"a\":\"\xF4\x90\x80\x80\"}", false},
      {R"({"a":[1,2)", false},
      {R"(tru)", false},
      {R"([1,,2])", false},
  };
  for (const Case& c : cases) {
    const std::optional<json> full = json_file::parse(std::string_view(c.text));
    const std::optional<json> fast = 快速JSON::解析(c.text);
    EXPECT_EQ(fast.has_value(), c.fast) << c.text.substr(0, 60);
    if (fast) {
      ASSERT_TRUE(full.has_value()) << c.text.substr(0, 60);
      EXPECT_TRUE(same_kinds(*fast, *full))
          << c.text.substr(0, 60) << " fast " << fast->dump() << " full " << full->dump();
    }
  }
}
