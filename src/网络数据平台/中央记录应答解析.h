#pragma once

#include "网络数据平台/数据模型.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>
#include <vector>

// The large answers of the central API (record lists) read with an
// on-demand parser straight into records; nlohmann stays for everything
// else. The fast reader takes on only what it reads exactly as the full
// parse would: anything else (a malformed body, a refusal, a record of
// another lottery) gives no value and the caller takes the full parse,
// which produces the system's own failure text.
namespace 中央记录应答 {

inline constexpr const char* 默认来源名称 = "中央数据服务";
inline constexpr const char* 载荷说明 = "中央 HTTP API 下载";

// Static texts: ten thousand records share them without counting references.
inline const QString& 默认来源名称文本() {
  static const QString text = QStringLiteral("中央数据服务");
  return text;
}
inline const QString& 载荷说明文本() {
  static const QString text = QStringLiteral("中央 HTTP API 下载");
  return text;
}

// A JSON value as the text a record field holds (numbers in decimal).
QString 值文本(const nlohmann::ordered_json& value);

// One record object of the answer; fields looked up by `get(key)`, which
// gives no value for an absent key. Throws nothing.
template <typename Get>
标准开奖记录 生成记录(Get&& get, const QString& lottery) {
  auto field = [&](const char* key, const QString& fallback = {}) {
    const std::optional<QString> value = get(key);
    return value && !value->isEmpty() ? *value : fallback;
  };
  const QString issue = field("issue");
  QString source_issue = get("source_issue") ? field("source_issue") : issue;
  return 标准开奖记录(lottery, issue, field("numbers"), field("open_time"),
                      field("source_name", 默认来源名称文本()), std::move(source_issue),
                      field("greenwich_issue"), field("block_number"), field("raw_hash"),
                      field("data_status", QStringLiteral("正式")), 载荷说明文本());
}

// A record object as the full parse reads it: whether it belongs to the
// lottery (its lottery_code, when it has one, is the lottery's), and the record.
bool 属于彩种(const nlohmann::ordered_json& item, const QString& lottery);
标准开奖记录 从对象生成记录(const nlohmann::ordered_json& item, const QString& lottery);

struct 快速结果 {
  // The data object; its "records" list keeps only the first record (for
  // the latest issue a payload names).
  nlohmann::ordered_json 数据 = nlohmann::ordered_json::object();
  std::vector<标准开奖记录> 记录;
  qint64 记录数 = 0;
};

// A successful envelope {success: true, data: {..., records: [...]}} whose
// records all belong to the lottery; no value for anything else.
std::optional<快速结果> 快速解析(const QByteArray& body, const QString& lottery);

}  // namespace 中央记录应答

namespace simdjson::dom {
class element;
class parser;
}  // namespace simdjson::dom

// The whole text read by the fast parser into the value the full parse
// (json_file::parse) gives, member order and number kinds alike; no value for
// anything it does not take on (malformed text, numbers past 64 bits, "-0",
// deep nesting), which the full parse then decides.
namespace 快速JSON {
std::optional<nlohmann::ordered_json> 解析(std::string_view text);
// Building blocks for readers of their own: what 解析 gives for a value the
// fast parser read; whether the text may hold a "-0", which only the full
// parse reads as a signed integer; this thread's fast parser, no deeper than
// the full parse (null when it could not be set up).
nlohmann::ordered_json 从快速值(const simdjson::dom::element& value);
bool 可能有负零(std::string_view text);
simdjson::dom::parser* 线程解析器() noexcept;
}  // namespace 快速JSON
