#pragma once

#include "common/软件设置.h"
#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_scheme.h"
#include "数据模块/mass_send_records.h"
#include "数据模块/计划追号外接取号缓存.h"
#include "数据模块/趋势K线参数配置.h"
#include "网络数据平台/数据模型.h"

#include <QString>

#include <vector>

// What the crash-kill child writes and the parent expects to find: both build
// the content of write number k the same way.
namespace 崩溃写入 {

inline constexpr int 批量条数 = 40;      // draws per batch save
inline constexpr int 替换窗口条数 = 60;  // draws per full replacement
inline const QString 批量彩种 = QStringLiteral("trx_ffc");
inline const QString 替换彩种 = QStringLiteral("bnb_ffc");

// Batch k holds issues k*批量条数+1 ... (k+1)*批量条数 of 批量彩种.
std::vector<标准开奖记录> 批量(int k);
// Replacement k: issues 1 ... 替换窗口条数 of 替换彩种, each drawn with k's digits.
std::vector<标准开奖记录> 替换窗口(int k);
QString 替换号码(int k);

软件设置 设置(int k);

// Scheme k: its own file (id 方案编号(k)); every write also renames the shared scheme.
inline const QString 共享方案编号 = QStringLiteral("0000000000000000000000000000shared");
QString 方案编号(int k);
betting_scheme::BettingScheme 方案(int k);
QString 共享方案名称(int k);
// Overwrite k of the one saved strategy "崩溃策略": multiples 1 and k + 1.
inline const QString 策略名称 = QStringLiteral("崩溃策略");
nlohmann::ordered_json 策略倍数(int k);
趋势K线参数配置 K线设置(int k);
// Bet record k of the records file; every fifth carries a large number
// package, which goes to a detail file.
QString 投注记录编号(int k);
betting_engine_records::BetRecord 投注记录(int k);

// Write k of the outside-tool cache pair: plan "JH-k", its own numbers in
// the text file and the same numbers in the structured data.
外接取号内容 外接取号(int k);
// The mass-send store: write k is a channel configuration when k % 5 == 4
// (token and interval from k), otherwise the send record of k.
inline bool 群发写配置(int k) { return k % 5 == 4; }
mass_send_records::MassSendRecord 群发记录(int k);
mass_send_records::SafeWChannelConfig 群发配置(int k);
// Queue item k (pending, due now) and the k back from its id.
mass_send_records::MassSendQueueItem 群发队列项(int k);
int 群发队列序号(const QString& queue_id);

}  // namespace 崩溃写入
