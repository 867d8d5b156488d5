#pragma once

#include "数据模块/开奖数据行.h"
#include "数据模块/彩票K线.h"
#include "数据模块/彩票分类规则计算器.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

// A label with a collection of digits ("任一" / "全含" sets).
using 号码集合映射类型 = std::vector<std::pair<K线标签, std::vector<int>>>;

struct N胆配N条件 {
  std::vector<int> 胆码;
  std::vector<int> 配码;
};
using N胆配N条件映射类型 = std::vector<std::pair<K线标签, N胆配N条件>>;

// (dan digit, companion digit) pairs; checked when their labels are made.
using 胆配列表类型 = std::vector<std::pair<QVariant, QVariant>>;

// One raw K-line series per chart object, keyed by the object's label in the
// order given. Every builder is one pass over the draws; apart from digit
// frequencies every series is an omission count (0 on the draw that hits).
class 彩票号码K线生成Mixin {
 public:
  号码K线组 生成号码K线组(const std::vector<开奖数据行>& 开奖数据列表, const QString& 彩种代码,
                          const QString& 指标名称 = QStringLiteral("号码遗漏"),
                          const std::vector<int>& 号码列表 = {},
                          const 位置索引列表类型& 位置索引列表 = std::nullopt) const;
  标签K线组 生成号码集合K线组(const std::vector<开奖数据行>& 开奖数据列表, const QString& 彩种代码,
                              const 号码集合映射类型& 号码集合映射,
                              const 位置索引列表类型& 位置索引列表 = std::nullopt) const;
  标签K线组 生成必含号码K线组(const std::vector<开奖数据行>& 开奖数据列表, const QString& 彩种代码,
                              const 号码集合映射类型& 必含号码映射,
                              const 位置索引列表类型& 位置索引列表 = std::nullopt) const;
  标签K线组 生成胆配K线组(const std::vector<开奖数据行>& 开奖数据列表, const QString& 彩种代码,
                          const 胆配列表类型& 胆配列表,
                          const 位置索引列表类型& 位置索引列表 = std::nullopt) const;
  标签K线组 生成N胆配NK线组(const std::vector<开奖数据行>& 开奖数据列表, const QString& 彩种代码,
                            const N胆配N条件映射类型& 条件映射,
                            const 位置索引列表类型& 位置索引列表 = std::nullopt) const;
  标签K线组 生成分类K线组(const std::vector<开奖数据行>& 开奖数据列表, const QString& 彩种代码,
                          const QString& 分类名称, const QStringList& 分类列表,
                          const 位置索引列表类型& 位置索引列表 = std::nullopt) const;
  标签K线组 生成组合号码包K线组(const std::vector<开奖数据行>& 开奖数据列表,
                                const QString& 彩种代码, const QStringList& 号码包列表,
                                const 位置索引列表类型& 位置索引列表 = std::nullopt) const;

  // Digit characters only, length n, repeats dropped (first occurrence kept).
  static QStringList _规范化组合号码包(const QStringList& 号码包列表, int 位置数量);
  // Whole digits 0..9, repeats dropped, first-occurrence order.
  static std::vector<int> _规范化单数字列表(const std::vector<int>& 数字列表);
  // Conditions with both groups non-empty; a blank label becomes 胆…配….
  static std::vector<std::pair<QString, N胆配N条件>> _规范化N胆配N条件映射(
      const N胆配N条件映射类型& 条件映射);
};
