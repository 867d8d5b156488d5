/*
 * Maps a lottery code to one source row and builds the collector for that row. The choice walks
 * the code sets in a fixed order and takes the first match, with environment switches deciding
 * where sets overlap. The factory repeats that choice on each call, so a changed switch takes
 * effect with the next collector. Apart from this, it turns a lottery's periods per day into a
 * draw interval and reads the draw-time state with fixed windows.
 */
#include "网络数据平台/client_draw_collectors.h"

#include "网络数据平台/client_chain_collectors.h"

#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/采集来源/hanoi_vietlotto_collector.h"
#include "网络数据平台/采集来源/奇趣统计采集器.h"
#include "网络数据平台/采集来源/官方福体彩采集器.h"

#include <QStringList>

#include <cmath>

namespace 客户端采集代码 {

const QStringList& qiqu_codes() {
  static const QStringList codes = {QStringLiteral("qiqu_qq_3fc"), QStringLiteral("qiqu_qq_5fc"),
                                    QStringLiteral("qiqu_qq_ffc"), QStringLiteral("qiqu_tx_3fc"),
                                    QStringLiteral("qiqu_tx_5fc"), QStringLiteral("qiqu_tx_ffc")};
  return codes;
}
const QStringList& hanoi_codes() {
  static const QStringList codes = {QStringLiteral("hanoi_ffc"), QStringLiteral("hanoi_5fc")};
  return codes;
}
const QStringList& sporttery_codes() {
  static const QStringList codes = {QStringLiteral("pl3"), QStringLiteral("pl5")};
  return codes;
}
const QStringList& welfare_codes() {
  static const QStringList codes = {QStringLiteral("fc3d")};
  return codes;
}
// "trx_30s" is missing from tron_rule_codes, so this set holds its only source; the other three
// codes appear in both.
const QStringList& qqtj_tron_codes() {
  static const QStringList codes = {QStringLiteral("trx_30s"), QStringLiteral("trx_3fc"),
                                    QStringLiteral("trx_5fc"), QStringLiteral("trx_ffc")};
  return codes;
}
const QStringList& qqtj_hash_codes() {
  static const QStringList codes = {QStringLiteral("hash_3fc"), QStringLiteral("hash_5fc"),
                                    QStringLiteral("hash_ffc")};
  return codes;
}
// Overlaps both qqtj sets, which makes the rule collector the fallback when their switches are
// off.
const QStringList& tron_rule_codes() {
  static const QStringList codes = {QStringLiteral("trx_3fc"),  QStringLiteral("trx_5fc"),
                                    QStringLiteral("trx_ffc"),  QStringLiteral("hash_3fc"),
                                    QStringLiteral("hash_5fc"), QStringLiteral("hash_ffc")};
  return codes;
}

}  // namespace 客户端采集代码

namespace {

namespace 开关 = 客户端采集开关;
namespace 代码 = 客户端采集代码;

// The disabling variable is read first; an empty enabling variable means on.
bool hash_fast_source_enabled() {
  if (开关::已关闭("VELQUA_DISABLE_QQTJ_HASH_FAST_SOURCE")) {
    return false;
  }
  const QString enable = 开关::读取("VELQUA_ENABLE_QQTJ_HASH_FAST_SOURCE");
  // Any other non-empty text, such as "0" or "off", turns the source off.
  return enable.isEmpty() || 开关::是开启词(enable);
}

}  // namespace

realtime_draw_schedule::RealtimeDrawState 读取快车道开奖状态(const QString& code,
                                                             std::int64_t interval) {
  realtime_draw_schedule::RealtimeDrawOptions options;
  options.hot_before_seconds = 3;
  options.hot_after_seconds = 35;
  options.collect_after_seconds = 45;
  return realtime_draw_schedule::read_realtime_draw_state(code, interval, options);
}

std::int64_t 按日期数推算开奖间隔秒(const QString& code) {
  const auto rule = issue_sequence::get_daily_period_issue_rule(code);
  // The zero check comes before the division. For example, 288 periods give 300 s, and 7 periods
  // give 12342.86, rounded to 12343 s.
  return rule && rule->periods_per_day > 0 ? std::lround(86400.0 / rule->periods_per_day) : 0;
}

客户端采集选择 选择客户端采集来源(const QString& lottery_code) {
  const QString code = lottery_code.trimmed();
  if (代码::qiqu_codes().contains(code)) {
    // This row and the next three use the code itself as cooldown key, while the chain rows below
    // share one key per row.
    return {客户端采集行::奇趣统计, QStringLiteral("奇趣统计"), code};
  }
  if (代码::hanoi_codes().contains(code)) {
    return {客户端采集行::河内开奖网, QStringLiteral("河内开奖网"), code};
  }
  if (代码::sporttery_codes().contains(code)) {
    return {客户端采集行::体彩官方, QStringLiteral("体彩官方数据"), code};
  }
  if (代码::welfare_codes().contains(code)) {
    return {客户端采集行::福彩官方, QStringLiteral("福彩官方数据"), code};
  }
  // "trx_30s" skips the switch because no later row would take it. With the switch unset,
  // "trx_3fc" falls through to the TRON rule row.
  if (代码::qqtj_tron_codes().contains(code) &&
      (code == QStringLiteral("trx_30s") || 开关::已开启("VELQUA_ENABLE_QQTJ_TRON_FAST_SOURCE"))) {
    return {客户端采集行::全球统计TRON区块, QStringLiteral("全球统计TRON区块"),
            QStringLiteral("qqtj_tron")};
  }
  // Must stay ahead of the rule row, which also holds these codes and would otherwise take them
  // first. Unlike the TRON switch above, this one is on by default.
  if (代码::qqtj_hash_codes().contains(code) && hash_fast_source_enabled()) {
    return {客户端采集行::全球统计TRX哈希, QStringLiteral("全球统计TRX哈希"),
            QStringLiteral("qqtj_hash")};
  }
  if (代码::tron_rule_codes().contains(code)) {
    // Reached by "hash_ffc" only when the hash fast source is off, so the candidate switch has no
    // effect while that source is on.
    const bool candidate = code == QStringLiteral("hash_ffc") &&
                           开关::已开启("VELQUA_ENABLE_HASH_TRON_FAST_CANDIDATE");
    QString name = QStringLiteral("波场公开规则源");
    if (candidate) {
      name = QStringLiteral("哈希分分彩波场快显候选");
    } else if (code.startsWith(QStringLiteral("hash_"))) {
      name = QStringLiteral("波场固定转账数据");
    }
    return {客户端采集行::波场规则, name, QStringLiteral("tron_rule"), candidate};
  }
  // An empty code gets the key "unknown", so the key is never empty.
  return {客户端采集行::无, QString(), code.isEmpty() ? QStringLiteral("unknown") : code};
}

std::unique_ptr<ClientDrawCollector> 创建默认客户端采集器(const QString& lottery_code) {
  const 客户端采集选择 choice = 选择客户端采集来源(lottery_code);
  switch (choice.行) {
    case 客户端采集行::奇趣统计:
      return std::make_unique<奇趣统计采集器>();
    case 客户端采集行::河内开奖网:
      return std::make_unique<HanoiVietlottoCollector>();
    case 客户端采集行::体彩官方:
      return std::make_unique<体彩官方采集器>();
    case 客户端采集行::福彩官方:
      return std::make_unique<福彩3D官方采集器>();
    case 客户端采集行::全球统计TRON区块:
    case 客户端采集行::全球统计TRX哈希:
    case 客户端采集行::波场规则: {
      客户端链上采集设置 settings;
      settings.校验超时秒 = 客户端链上校验超时秒();
      settings.区块候选模式 = choice.区块候选模式;
      // The code is trimmed again because the choice carries only the row's shared key for these
      // rows, not the lottery code.
      return 创建客户端链上采集器(choice.行, lottery_code.trimmed(), settings);
    }
    case 客户端采集行::无:
      break;
  }
  return nullptr;
}
