#pragma once

#include "common/取消令牌.h"
#include "网络数据平台/HTTP客户端.h"
#include "网络数据平台/candidate_source_result.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

// Which TRON API key a request may carry. Only https addresses whose host is
// the service's domain or a dot-bounded subdomain of it; other pool members
// and look-alike hosts ("trongrid.io.example.com") get none.
enum class 波场密钥类别 { 无, TronGrid, Tronscan };
波场密钥类别 波场密钥类别判断(const QString& 地址);

// The request layer and time rules that every candidate check shares.
namespace 候选来源请求 {

using json = nlohmann::ordered_json;

[[noreturn]] void 失败(const QString& 文本);
// Outside text through the one redaction step, with the configured API keys.
QString 清洗(const QString& 文本);

CandidateSourceValidationResult 候选结果(const QString& 彩种代码, const QString& 来源名称,
                                         候选验收状态 状态);
// What was read, and where.
void 设置材料(CandidateSourceValidationResult& 结果, const QString& 期号,
              const QStringList& 原始号码, const QString& 原始时间, const QString& 说明,
              const QString& 请求地址);

struct 请求设置 {
  double 超时秒 = 20.0;
  const 取消令牌* 令牌 = nullptr;
};

json JSON读取(const QString& 地址, const 查询参数列表& 查询, const 请求设置& 设置);
QString 文本读取(const QString& 地址, const 请求设置& 设置);
json JSON提交(const QString& 地址, const json& 请求体, const 请求设置& 设置);
// The answer's object; a non-empty "error" fails with "JSON-RPC 返回错误：…".
json JSON_RPC(const QString& 地址, const QString& 方法, const json& 参数, const 请求设置& 设置);

// The first address of the pool that answers with JSON, and that answer;
// when all fail, the last error.
struct 线路应答 {
  QString 地址;
  json 应答;
};
线路应答 波场GET(const QStringList& 线路池, const QString& 路径, const 请求设置& 设置);
线路应答 波场POST(const QStringList& 线路池, const QString& 路径, const json& 请求体,
                  const 请求设置& 设置);
线路应答 BNB_RPC(const QStringList& 线路池, const QString& 方法, const json& 参数,
                 const 请求设置& 设置);

// Addresses split at "," and ";", trimmed, trailing "/" removed, empty and
// repeated ones dropped (the first place kept).
QStringList 合并线路(const QString& 环境值, const QStringList& 默认线路);

// Milliseconds since the epoch of second `秒` of the draw minute, Beijing
// time: the daily-period issue decides when it parses, else the display time.
std::optional<qint64> 目标时间毫秒(const QString& 彩种代码, const QString& 开奖时间,
                                   const QString& 期号, int 秒);

QString 北京时间文本(qint64 毫秒);
// Digit values above 10^10 are milliseconds, else seconds; other text gives
// its first 19 characters; unreadable gives empty text.
QString UTC时间文本(const json& 值);
// "0x" hexadecimal, else decimal seconds.
QString RPC时间UTC文本(const QString& 值);
// An integer from a JSON number or a text of digits ("0x" hexadecimal too).
std::optional<qint64> 整数值(const json& 值);

json 成员(const json& 对象, const char* 键);
QString 文本值(const json& 值);

}  // namespace 候选来源请求
