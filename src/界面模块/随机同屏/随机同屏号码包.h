#pragma once

#include "数据模块/开奖数据行.h"
#include "数据模块/彩票K线.h"
#include "数据模块/趋势K线参数配置.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

// What every random same-screen search draws and measures a package with:
// the random source, the packages as whole numbers of the star's space, the
// rows' numbers at a chart's positions and the bars a package makes over
// them. Plain functions of their arguments.

// Random packages are not reproducible: each thread draws from its own
// generator seeded from system entropy, so searches of several pages never
// share one. Tests hand in a seeded generator instead.
using 随机数引擎 = std::mt19937_64;
随机数引擎& 线程随机数引擎();

namespace 随机同屏号码包 {

// The space of star k; stars above 6 would not fit in memory and do not exist.
int 有效星级(int 星级);
int 十的幂(int k);
double 三位(double value);
QString 号码文本(int number, int k);
std::optional<std::vector<int>> 位置或整号(const std::vector<int>& positions);
// A digit text as a whole number, or -1 when it is not exactly `digits`
// digits long.
int 号码代码(const QString& text, int digits);

// The numbers the rows show at the chart's positions, oldest first, as whole
// numbers of `位数` digits (-1 where a row shows something else). Built once
// per search; every candidate then tests its hits by lookup.
struct 位置号码序列 {
  int 位数 = 0;
  std::vector<int> 代码;
  std::vector<const 开奖数据行*> 行;  // oldest first
};
位置号码序列 读取位置号码(const std::vector<开奖数据行>& rows, const std::vector<int>& positions);

// A package as a lookup table over the space of the rows' numbers, and the
// count of its distinct numbers (texts that cannot be a drawn number count
// too, though they never hit).
struct 号码包表 {
  std::vector<std::uint8_t> 含有;
  int 不同数量 = 0;
};
号码包表 构建号码包表(const QStringList& package, int 位数);
// The same table for a package drawn as whole numbers of the star's space.
号码包表 构建号码包表(const std::vector<int>& package, int k, int 位数);
bool 命中(const 号码包表& table, int code);

double 理论周期(std::size_t 位置数, int 不同数量);
std::vector<double> 动能值(const 位置号码序列& numbers, const 号码包表& table, std::size_t 位置数);
彩票K线列表 遗漏K线(const 位置号码序列& numbers, const 号码包表& table, const QString& code,
                    const QString& metric);
彩票K线列表 绘图K线(彩票K线列表 bars, std::size_t 位置数, int 不同数量, int 聚合期数,
                    const std::optional<趋势K线参数配置>& settings);

// `n` distinct numbers of 0 .. 10^k - 1 in the order drawn.
std::vector<int> 抽取号码(int k, int n, 随机数引擎& random);
QStringList 号码文本列表(const std::vector<int>& numbers, int k);

}  // namespace 随机同屏号码包
