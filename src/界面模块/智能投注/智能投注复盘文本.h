#pragma once

#include "common/decimal.h"
#include "数据模块/betting_replay_validation.h"
#include "数据模块/betting_scheme.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

// The replay tab's texts and numbers that need no widget: the period count,
// the draws to read, the summary paragraph, the table rows and the curve's
// points and amounts.
namespace smart_betting_replay_text {

inline constexpr int 默认验证期数 = 300;
inline constexpr int 最少验证期数 = 10;
inline constexpr int 期数步长 = 10;
inline constexpr int 明细行数上限 = 500;
inline constexpr int 曲线点数上限 = 1800;
// The most draws one read of the draw store gives.
inline constexpr int 开奖读取上限 = 10000;
inline constexpr int 最大预热期数 = 180;
// The most periods that still leave room for the longest warm-up in one read.
inline constexpr int 最多验证期数 = 开奖读取上限 - 最大预热期数;

// A stored period count as the spin box shows it: 0, empty or unreadable
// give 300; then held to 10..最多验证期数.
int 验证期数(const QVariant& stored);

// The draws before the window the first numbers come from: the largest
// reference period count (from 100), held to 10..160, plus 20.
int 预热期数(const std::vector<betting_scheme::BettingScheme>& schemes);
// Periods plus the warm-up.
int 开奖读取条数(const std::vector<betting_scheme::BettingScheme>& schemes, int periods);

// Two decimals, halves to the even digit; signed puts "+" before 0 and gains.
QString 两位金额(const Decimal& value, bool signed_text = false);

// The user-facing name of a lottery code: "--" for none; the page's name
// for the page's lottery; the official name; "波场分分彩" for the two
// fallback codes; else the code.
QString 彩种显示名称(const QString& code, const QString& page_code, const QString& page_name);

QString 回头文本(const betting_replay_validation::ReplayValidationResult& result);
QString 摘要文本(const betting_replay_validation::ReplayValidationResult& result,
                 const QString& lottery_name);
// The last `limit` records, newest first, 11 cells each.
std::vector<QStringList> 明细行(const betting_replay_validation::ReplayValidationResult& result,
                                int limit = 明细行数上限);

// One point per judged issue after the start point ("起点", 0), the issues
// in issue order; then thinned to at most 曲线点数上限 points.
using 曲线点 = std::pair<QString, Decimal>;
std::vector<曲线点> 盈亏曲线点(const std::vector<betting_engine_records::BetRecord>& records);
// The first and last points and each bucket's lowest and highest.
std::vector<曲线点> 抽稀(std::vector<曲线点> points, int limit = 曲线点数上限);
// "+1.23万", "-250.0万", "+0.00", "980.00".
QString 曲线金额(const Decimal& value, bool signed_text = true);
// The trimmed issue, its last 8 characters when longer.
QString 短期号(const QString& issue);

}  // namespace smart_betting_replay_text
