#pragma once

#include "数据模块/开奖数据行.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class 桌面开奖查询服务;
class 取消令牌;

// The hot and dan-code base searches of the golden-section page: the
// numbers of the full k-digit space whose digits were drawn most often at
// the chosen positions, optionally only those meeting a dan condition.

// Per chosen position, how often each digit 0..9 was drawn there.
using 黄金热度表 = std::vector<std::array<int, 10>>;

enum class 黄金大底类型 { 最热大底, 胆码大底 };
QString 黄金大底类型文本(黄金大底类型 类型);

// "123=23": the dan digits (typed order, repeats kept) and the hit range.
struct 黄金胆码条件 {
  QStringList 胆码列表;
  std::optional<int> 最少命中;
  std::optional<int> 最多命中;
  bool 有命中范围 = false;
};

// The dan field's text read, "=" or the full-width "＝" opening the range.
黄金胆码条件 解析黄金胆码条件(const QString& 文本);
// The refusal text, empty when the condition may be searched.
QString 校验黄金胆码条件(const 黄金胆码条件& 条件, int 位置数量);

// 10^k × 0.8 without the fraction, within 1..100000.
int 计算黄金默认搜索注数(int 位置数量);
inline constexpr int 黄金搜索注数上限 = 100000;

// The heat table of the draws (newest first) at the positions.
黄金热度表 计算黄金数字热度(const std::vector<开奖数据行>& 开奖数据列表,
                            const std::vector<int>& 位置索引列表, int 位置数量);

// The n best-scoring candidates of the space, best first, ties by the
// smaller number; only the best n are ever kept while candidates stream by.
QStringList 生成黄金大底搜索号码包(int 位置数量, int 注数, const 黄金热度表& 热度表,
                                   bool 使用胆码 = false, const QStringList& 胆码列表 = {},
                                   std::optional<int> 胆码最少命中 = std::nullopt,
                                   std::optional<int> 胆码最多命中 = std::nullopt);
// Given numbers ordered by that score (highest first, ties by the smaller).
QStringList 按黄金热度排序号码(const QStringList& 候选号码, const 黄金热度表& 热度表);

struct 黄金大底搜索结果 {
  long long 任务编号 = 0;
  黄金大底类型 类型 = 黄金大底类型::最热大底;
  QStringList 号码包;
  double 耗时秒 = 0.0;  // rounded to 3 decimals
};

// One search with everything it reads: the draws are read inside the task
// (a failed read leaves every heat at 0), so the GUI thread never waits.
struct 黄金大底搜索Worker {
  long long 任务编号 = 0;
  int 位置数量 = 0;
  int 注数 = 0;
  黄金大底类型 类型 = 黄金大底类型::最热大底;
  bool 使用胆码 = false;
  黄金胆码条件 胆码;
  std::shared_ptr<const 桌面开奖查询服务> 数据服务;
  QString 彩种代码;
  std::vector<int> 位置索引列表;
  int 热度期数 = 0;
  int 退期期数 = 0;

  黄金大底搜索结果 运行(const 取消令牌& 令牌) const;
};
