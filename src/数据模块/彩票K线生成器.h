#pragma once

#include "数据模块/开奖数据行.h"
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
// may serve several threads. The number K-line groups and the theoretical
// cycles are their own concerns, held as members; the Kronos adapter
// (彩票Kronos适配Mixin) builds on this class.
class 彩票K线生成器 {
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

  // The number K-line groups.
  号码K线组 生成号码K线组(const std::vector<开奖数据行>& 开奖数据列表, const QString& 彩种代码,
                          const QString& 指标名称 = QStringLiteral("号码遗漏"),
                          const std::vector<int>& 号码列表 = {},
                          const 位置索引列表类型& 位置索引列表 = std::nullopt) const {
    return m_号码K线.生成号码K线组(开奖数据列表, 彩种代码, 指标名称, 号码列表, 位置索引列表);
  }
  标签K线组 生成号码集合K线组(const std::vector<开奖数据行>& 开奖数据列表, const QString& 彩种代码,
                              const 号码集合映射类型& 号码集合映射,
                              const 位置索引列表类型& 位置索引列表 = std::nullopt) const {
    return m_号码K线.生成号码集合K线组(开奖数据列表, 彩种代码, 号码集合映射, 位置索引列表);
  }
  标签K线组 生成必含号码K线组(const std::vector<开奖数据行>& 开奖数据列表, const QString& 彩种代码,
                              const 号码集合映射类型& 必含号码映射,
                              const 位置索引列表类型& 位置索引列表 = std::nullopt) const {
    return m_号码K线.生成必含号码K线组(开奖数据列表, 彩种代码, 必含号码映射, 位置索引列表);
  }
  标签K线组 生成胆配K线组(const std::vector<开奖数据行>& 开奖数据列表, const QString& 彩种代码,
                          const 胆配列表类型& 胆配列表,
                          const 位置索引列表类型& 位置索引列表 = std::nullopt) const {
    return m_号码K线.生成胆配K线组(开奖数据列表, 彩种代码, 胆配列表, 位置索引列表);
  }
  标签K线组 生成N胆配NK线组(const std::vector<开奖数据行>& 开奖数据列表, const QString& 彩种代码,
                            const N胆配N条件映射类型& 条件映射,
                            const 位置索引列表类型& 位置索引列表 = std::nullopt) const {
    return m_号码K线.生成N胆配NK线组(开奖数据列表, 彩种代码, 条件映射, 位置索引列表);
  }
  标签K线组 生成分类K线组(const std::vector<开奖数据行>& 开奖数据列表, const QString& 彩种代码,
                          const QString& 分类名称, const QStringList& 分类列表,
                          const 位置索引列表类型& 位置索引列表 = std::nullopt) const {
    return m_号码K线.生成分类K线组(开奖数据列表, 彩种代码, 分类名称, 分类列表, 位置索引列表);
  }
  标签K线组 生成组合号码包K线组(const std::vector<开奖数据行>& 开奖数据列表,
                                const QString& 彩种代码, const QStringList& 号码包列表,
                                const 位置索引列表类型& 位置索引列表 = std::nullopt) const {
    return m_号码K线.生成组合号码包K线组(开奖数据列表, 彩种代码, 号码包列表, 位置索引列表);
  }

  // The theoretical cycles.
  double 计算号码理论周期(const 位置索引列表类型& 位置索引列表 = std::nullopt,
                          const QString& 开奖号码示例 = QString()) const {
    return m_理论周期.计算号码理论周期(位置索引列表, 开奖号码示例);
  }
  double 计算号码集合理论周期(const std::vector<int>& 号码集合,
                              const 位置索引列表类型& 位置索引列表 = std::nullopt,
                              const QString& 开奖号码示例 = QString()) const {
    return m_理论周期.计算号码集合理论周期(号码集合, 位置索引列表, 开奖号码示例);
  }
  double 计算必含号码理论周期(const std::vector<int>& 必含号码集合,
                              const 位置索引列表类型& 位置索引列表 = std::nullopt,
                              const QString& 开奖号码示例 = QString()) const {
    return m_理论周期.计算必含号码理论周期(必含号码集合, 位置索引列表, 开奖号码示例);
  }
  long long 计算胆配理论注数(const QVariant& 胆码, const QVariant& 配码,
                             const 位置索引列表类型& 位置索引列表 = std::nullopt,
                             const QString& 开奖号码示例 = QString()) const {
    return m_理论周期.计算胆配理论注数(胆码, 配码, 位置索引列表, 开奖号码示例);
  }
  double 计算胆配理论周期(const QVariant& 胆码, const QVariant& 配码,
                          const 位置索引列表类型& 位置索引列表 = std::nullopt,
                          const QString& 开奖号码示例 = QString()) const {
    return m_理论周期.计算胆配理论周期(胆码, 配码, 位置索引列表, 开奖号码示例);
  }
  long long 计算N胆配N理论注数(const QVariantList& 胆码组, const QVariantList& 配码组,
                               const 位置索引列表类型& 位置索引列表 = std::nullopt,
                               const QString& 开奖号码示例 = QString()) const {
    return m_理论周期.计算N胆配N理论注数(胆码组, 配码组, 位置索引列表, 开奖号码示例);
  }
  double 计算N胆配N理论周期(const QVariantList& 胆码组, const QVariantList& 配码组,
                            const 位置索引列表类型& 位置索引列表 = std::nullopt,
                            const QString& 开奖号码示例 = QString()) const {
    return m_理论周期.计算N胆配N理论周期(胆码组, 配码组, 位置索引列表, 开奖号码示例);
  }
  double 计算组合号码包理论周期(const QStringList& 号码包列表,
                                const 位置索引列表类型& 位置索引列表 = std::nullopt,
                                const QString& 开奖号码示例 = QString()) const {
    return m_理论周期.计算组合号码包理论周期(号码包列表, 位置索引列表, 开奖号码示例);
  }
  double 计算分类理论周期(const QString& 分类名称, const QString& 目标分类,
                          const 位置索引列表类型& 位置索引列表 = std::nullopt,
                          const QString& 开奖号码示例 = QString()) const {
    return m_理论周期.计算分类理论周期(分类名称, 目标分类, 位置索引列表, 开奖号码示例);
  }
  double 估算历史理论周期(const 彩票K线列表& k线列表) const {
    return m_理论周期.估算历史理论周期(k线列表);
  }

 private:
  int _计算位置数量(const 位置索引列表类型& 位置索引列表 = std::nullopt,
                    const QString& 开奖号码示例 = QString()) const {
    return K线规则::计算位置数量(位置索引列表, 开奖号码示例);
  }

  彩票号码K线生成Mixin m_号码K线;
  彩票理论周期计算Mixin m_理论周期;
};
