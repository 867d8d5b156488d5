#pragma once

#include "网络数据平台/realtime_draw_schedule.h"
#include "网络数据平台/数据模型.h"
#include "网络数据平台/采集来源/hanoi_vietlotto_collector.h"
#include "网络数据平台/采集来源/奇趣统计采集器.h"
#include "网络数据平台/采集来源/官方福体彩采集器.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the client draw collection service asks of a public draw source, the
// switches that pick the source, and the thin adapters that put the
// collectors behind one call.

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
};
using 客户端采集器 = ClientDrawCollector;
// Lottery code -> a fresh collector, or none when the code has no source.
using ClientCollectorFactory = std::function<std::unique_ptr<ClientDrawCollector>(const QString&)>;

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

// The code sets of the collection service.
namespace 客户端采集代码 {
const QStringList& qiqu_codes();
const QStringList& hanoi_codes();
const QStringList& sporttery_codes();
const QStringList& welfare_codes();
const QStringList& qqtj_tron_codes();
const QStringList& qqtj_hash_codes();
const QStringList& tron_rule_codes();
}  // namespace 客户端采集代码

// The draw-time state the fast lane works with: a hot window of 3 s before
// to 35 s after the draw, a collect window of 45 s after it.
realtime_draw_schedule::RealtimeDrawState 读取快车道开奖状态(const QString& lottery_code,
                                                             std::int64_t interval_seconds);
// 86400 over the periods per day of the lottery's daily-period rule, rounded;
// 0 without such a rule (no schedule).
std::int64_t 按日期数推算开奖间隔秒(const QString& lottery_code);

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

struct 客户端采集选择 {
  客户端采集行 行 = 客户端采集行::无;
  QString 诊断来源名称;       // names the source in failures and cooldown messages
  QString 冷却键;             // one key per source family
  bool 区块候选模式 = false;  // "hash_ffc" under the TRON rule collector
};

// The row that decides for the trimmed code, by the switches as they stand now.
客户端采集选择 选择客户端采集来源(const QString& lottery_code);

// The built-in collectors: a fresh adapter (with a fresh collector) for the
// code's row, none for a code without a source.
std::unique_ptr<ClientDrawCollector> 创建默认客户端采集器(const QString& lottery_code);

// The adapter of the collectors that speak English names: read step
// read_latest_draw_response(code, count), convert step
// response_to_records(code, response, count), source get_source_name(code).
template <typename Collector>
class 英文接口采集器适配 : public ClientDrawCollector {
 public:
  explicit 英文接口采集器适配(Collector collector = Collector())
      : m_collector(std::move(collector)) {}
  客户端采集读数 collect(const QString& lottery_code, int count) override {
    auto read = m_collector.read_latest_draw_response(lottery_code, count);
    return {m_collector.response_to_records(lottery_code, read.响应, count),
            m_collector.get_source_name(lottery_code), read.请求地址};
  }

 private:
  Collector m_collector;
};

// The adapters of the landed collectors; each builds its collector with the
// default configuration unless it is given one.
using _HanoiCollectorAdapter = 英文接口采集器适配<HanoiVietlottoCollector>;

class _QiquCollectorAdapter : public ClientDrawCollector {
 public:
  explicit _QiquCollectorAdapter(奇趣统计采集器 collector = 奇趣统计采集器())
      : m_collector(std::move(collector)) {}
  客户端采集读数 collect(const QString& lottery_code, int count) override;

 private:
  奇趣统计采集器 m_collector;
};

// The latest draw only: the count does not reach the source.
class _SportteryCollectorAdapter : public ClientDrawCollector {
 public:
  explicit _SportteryCollectorAdapter(体彩官方采集器 collector = 体彩官方采集器())
      : m_collector(std::move(collector)) {}
  客户端采集读数 collect(const QString& lottery_code, int count) override;

 private:
  体彩官方采集器 m_collector;
};

// Page 1 with `count` rows.
class _WelfareCollectorAdapter : public ClientDrawCollector {
 public:
  explicit _WelfareCollectorAdapter(福彩3D官方采集器 collector = 福彩3D官方采集器())
      : m_collector(std::move(collector)) {}
  客户端采集读数 collect(const QString& lottery_code, int count) override;

 private:
  福彩3D官方采集器 m_collector;
};
