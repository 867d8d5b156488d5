#pragma once

#include "数据模块/开奖数据行.h"
#include "数据模块/彩票Kronos适配Mixin.h"
#include "数据模块/彩票K线.h"
#include "数据模块/彩票分类规则计算器.h"
#include "数据模块/彩票号码K线生成Mixin.h"
#include "数据模块/彩票理论周期计算Mixin.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Turns a lottery's draw history into K-lines, momentum bars, N-draw bars,
// number K-line groups and theoretical cycles. Every operation reads only its
// arguments (class cycles come from one process-wide table), so one instance
// may serve several threads.
class 彩票K线生成器 : public 彩票理论周期计算Mixin,
                      public 彩票Kronos适配Mixin,
                      public 彩票号码K线生成Mixin {
 public:
  static constexpr int 默认历史上限期数 = 10000;
  static constexpr int Kronos默认预测步数 = 1;
  static constexpr int Kronos默认适配K线数 = 400;
  static constexpr int Kronos推荐历史期数 = 400;
  static constexpr int Kronos最大上下文K线数 = 512;
  static const QStringList& 支持指标();
  static const QStringList& 支持号码指标();

  彩票分类规则计算器 分类规则计算器;

  // Metric K-lines ("和值", "跨度", "和尾", "振幅"), oldest first.
  彩票K线列表 生成K线列表(const std::vector<开奖数据行>& 开奖数据列表, const QString& 彩种代码,
                          const QString& 指标名称 = QStringLiteral("和值")) const;

  // N-draw bars; "后对齐"/"当前期对齐" end the newest group at the newest bar,
  // any other word starts the oldest group at the oldest bar.
  彩票K线列表 聚合K线列表(const 彩票K线列表& k线列表, long long 聚合期数,
                          const QString& 对齐方式 = QStringLiteral("后对齐")) const;

  // Theory-cycle momentum: a hit climbs by cycle - 1, a miss falls by 1. An
  // absent or zero cycle falls back to the history estimate.
  彩票K线列表 生成理论周期动能K线列表(const 彩票K线列表& k线列表,
                                      std::optional<double> 理论周期 = std::nullopt) const;
  // The same walk, emitting only the last `尾部K线数` bars.
  彩票K线列表 生成理论周期动能尾部K线列表(const 彩票K线列表& k线列表,
                                          std::optional<double> 理论周期 = std::nullopt,
                                          std::optional<long long> 尾部K线数 = std::nullopt) const;
  彩票K线列表 生成理论周期动能聚合K线列表(const 彩票K线列表& 原始K线列表,
                                          std::optional<double> 理论周期, long long 聚合期数 = 1,
                                          const QString& 对齐方式 = QStringLiteral("后对齐")) const;

  // The same conversions consuming their input: the texts of the bars move
  // instead of being shared again, which a search worker judging hundreds of
  // candidates notices.
  彩票K线列表 聚合K线列表(彩票K线列表&& k线列表, long long 聚合期数,
                          const QString& 对齐方式 = QStringLiteral("后对齐")) const;
  彩票K线列表 生成理论周期动能尾部K线列表(彩票K线列表&& k线列表,
                                          std::optional<double> 理论周期 = std::nullopt,
                                          std::optional<long long> 尾部K线数 = std::nullopt) const;
  彩票K线列表 生成理论周期动能聚合K线列表(彩票K线列表&& 原始K线列表, std::optional<double> 理论周期,
                                          long long 聚合期数 = 1,
                                          const QString& 对齐方式 = QStringLiteral("后对齐")) const;

  bool _判断K线是否命中(const 彩票K线& k线) const { return K线规则::判断K线是否命中(k线); }
  int _计算位置数量(const 位置索引列表类型& 位置索引列表 = std::nullopt,
                    const QString& 开奖号码示例 = QString()) const {
    return K线规则::计算位置数量(位置索引列表, 开奖号码示例);
  }

  // Forwarded to the classification rules.
  分类标签集合 _计算当期分类集合(const QString& 开奖号码, const QString& 分类名称,
                                 const 位置索引列表类型& 位置索引列表 = std::nullopt) const {
    return 分类规则计算器.计算当期分类集合(开奖号码, 分类名称, 位置索引列表);
  }
  分类标签集合 _计算号码属性分类集合(const std::vector<int>& 号码列表,
                                     const QString& 号码文本) const {
    return 分类规则计算器.计算号码属性分类集合(号码列表, 号码文本);
  }
  分类标签集合 _计算单数字属性集合(int 号码, const QString& 号码文本 = QString()) const {
    return 分类规则计算器.计算单数字属性集合(号码, 号码文本);
  }
  分类标签集合 _计算二星形态集合(const std::vector<int>& 号码列表, const QString& 号码文本) const {
    return 分类规则计算器.计算二星形态集合(号码列表, 号码文本);
  }
  QString _计算连号形态(const std::vector<int>& 号码列表) const {
    return 分类规则计算器.计算连号形态(号码列表);
  }
  QString _计算组选名称(const std::vector<int>& 号码列表, int 位数) const {
    return 分类规则计算器.计算组选名称(号码列表, 位数);
  }
  static QString _按位置筛选号码(const QString& 开奖号码,
                                 const 位置索引列表类型& 位置索引列表 = std::nullopt) {
    return 彩票分类规则计算器::按位置筛选号码(开奖号码, 位置索引列表);
  }
};

using LotteryKLineGenerator = 彩票K线生成器;
