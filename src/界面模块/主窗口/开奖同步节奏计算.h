#pragma once

#include <QString>

#include <optional>

// The fast lane's rhythm by the lottery's draw schedule: how often it asks
// for the latest draw and how soon it may ask again. Widget-free.
namespace 开奖同步节奏计算 {

inline constexpr int 实时检查间隔毫秒 = 60000;  // no known frequency
inline constexpr int 实时最小检查间隔毫秒 = 1000;
inline constexpr int 实时高频常规检查间隔毫秒 = 3000;
inline constexpr int 实时低频检查间隔毫秒 = 300000;
inline constexpr int 开奖热窗口提前秒 = 3;
inline constexpr int 开奖热窗口延后秒 = 35;

// `时间`: Unix seconds, default now. Only lotteries drawing at least every
// 300 s have a hot window: from 3 s before a draw to 35 s after it.
bool 是否处于开奖热窗口(const QString& 彩种代码, std::optional<double> 时间 = std::nullopt);
int 实时同步间隔毫秒(const QString& 彩种代码, std::optional<double> 时间 = std::nullopt);
int 最新同步最小间隔秒(const QString& 彩种代码, std::optional<double> 时间 = std::nullopt);

}  // namespace 开奖同步节奏计算
