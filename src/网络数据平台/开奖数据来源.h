#pragma once

#include "common/错误类型.h"
#include "网络数据平台/数据模型.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <atomic>
#include <optional>
#include <variant>
#include <vector>

// The contract of a central draw-data source: what the download service asks
// it (the mode and the request), what it may hand back and what it remembers
// of its last answers, and the error a refused or failed download raises.

// The four download modes; the words are the ones stored in the audit rows.
enum class 开奖下载模式 { 最近期数, 期号范围, 增量同步, 服务器最新检测 };
inline constexpr 开奖下载模式 全部下载模式[] = {开奖下载模式::最近期数, 开奖下载模式::期号范围,
                                                开奖下载模式::增量同步,
                                                开奖下载模式::服务器最新检测};
QString 下载模式文本(开奖下载模式 mode);
// The trimmed word; an empty text is "最近期数"; no value for an unknown word.
std::optional<开奖下载模式> 解析下载模式(const QString& text);
// The same, raising 开奖数据下载错误 "不支持的下载模式：…" for an unknown word.
开奖下载模式 读取下载模式(const QString& text);

// What to fetch. The source receives it too, after validation (count capped,
// texts trimmed) and, for the latest-issue check, rewritten as a window.
struct 开奖数据下载请求 {
  QString 彩种代码;
  开奖下载模式 下载模式 = 开奖下载模式::最近期数;
  int 期数 = 500;
  QString 起始期号{};
  QString 结束期号{};
  qint64 起始游标 = 0;

  bool operator==(const 开奖数据下载请求&) const = default;
};

// What a source may hand back: a standard record, or a mapping with the
// record's fields under Chinese or English keys. Anything else is invalid.
using 来源开奖条目 = std::variant<标准开奖记录, nlohmann::ordered_json>;

// The source contract. The first three operations are required; the others
// read what the source remembers of its last answers, and a source that does
// not offer one returns no value (a failure inside one counts the same).
class 中央开奖数据来源 {
 public:
  virtual ~中央开奖数据来源() = default;

  virtual std::vector<来源开奖条目> 下载开奖记录(const 开奖数据下载请求& request) = 0;
  virtual QString 读取服务器最新期号(const QString& lottery) = 0;
  virtual qint64 读取服务器最新游标() = 0;

  virtual std::optional<QString> 读取服务器当前最新期号(const QString&) { return std::nullopt; }
  virtual std::optional<qint64> 读取本次下载游标() { return std::nullopt; }
  virtual std::optional<bool> 本次是否还有更多() { return std::nullopt; }
  virtual std::optional<nlohmann::ordered_json> 读取最近按需采集结果() { return std::nullopt; }
  virtual std::optional<nlohmann::ordered_json> 读取最近开奖时间状态() { return std::nullopt; }
  virtual std::optional<nlohmann::ordered_json> 读取最近数据质量诊断() { return std::nullopt; }
  virtual std::optional<nlohmann::ordered_json> 读取最近服务器记录诊断() { return std::nullopt; }

  // The secrets the source's requests carry (keys, tokens, the address), so
  // that texts built from its failures can be redacted before they are kept.
  virtual QStringList 敏感信息() const { return {}; }
  // A set flag aborts the request under way and any retry wait.
  virtual void 设置取消标志(const std::atomic<bool>*) {}
};

// Whether a failed run may succeed when asked again a little later: the
// central service's network faults, outages and broken answers may; refusals
// (credentials, settings, a missing interface) and local faults do not.
enum class 下载故障类别 { 持久, 临时 };

// Raised with a Chinese sentence for the user, and the kind callers decide on.
class 开奖数据下载错误 : public 无效值错误 {
 public:
  explicit 开奖数据下载错误(const QString& message, 下载故障类别 kind = 下载故障类别::持久)
      : 无效值错误(message), m_kind(kind) {}
  下载故障类别 故障类别() const noexcept { return m_kind; }

 private:
  下载故障类别 m_kind;
};
