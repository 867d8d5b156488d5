#pragma once

#include "网络数据平台/数据模型.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the client draw collection service asks of a public draw source: one
// call that reads and converts. The collectors implement it themselves; the
// choice of collector (client_draw_collectors) and the chain collectors
// (client_chain_collectors) build on this.

// One read: the records, the source's own name and the address it asked.
struct 客户端采集读数 {
  std::vector<标准开奖记录> 记录;
  QString 来源名称;
  QString 请求地址;
};

// A collector behind one call; any failure leaves as an exception.
class ClientDrawCollector {
 public:
  virtual ~ClientDrawCollector() = default;
  virtual 客户端采集读数 collect(const QString& lottery_code, int count) = 0;

 protected:
  ClientDrawCollector() = default;
  ClientDrawCollector(const ClientDrawCollector&) = default;
  ClientDrawCollector& operator=(const ClientDrawCollector&) = default;
};
// Lottery code -> a fresh collector, or none when the code has no source.
using ClientCollectorFactory = std::function<std::unique_ptr<ClientDrawCollector>(const QString&)>;

// The collect step of the collectors that speak English names: read step
// read_latest_draw_response(code, count), convert step
// response_to_records(code, response, count), source get_source_name(code).
template <typename Collector>
客户端采集读数 按英文接口采集(const Collector& collector, const QString& lottery_code, int count) {
  auto read = collector.read_latest_draw_response(lottery_code, count);
  return {collector.response_to_records(lottery_code, read.响应, count),
          collector.get_source_name(lottery_code), read.请求地址};
}

// The rows of the collector choice, in the order they are tried.
enum class 客户端采集行 {
  奇趣统计,
  河内开奖网,
  体彩官方,
  福彩官方,
  全球统计TRON区块,
  全球统计TRX哈希,
  波场规则,
  无
};

// Switches read from the environment at every use: trimmed, lower-cased.
namespace 客户端采集开关 {
QString 读取(const char* name);
bool 是开启词(const QString& value);
// The words that switch a source off through its disabling variable.
bool 是关闭词(const QString& value);
bool 已开启(const char* name);
bool 已关闭(const char* name);
// The variable as a number; no value when unset or not a number.
std::optional<double> 读取数值(const char* name);
}  // namespace 客户端采集开关
