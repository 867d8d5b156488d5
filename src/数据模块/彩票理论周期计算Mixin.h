#pragma once

#include "数据模块/彩票K线.h"
#include "数据模块/彩票分类规则计算器.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <vector>

// Theoretical cycles: the mean number of draws between two hits when every
// digit is drawn uniformly. n is the number of positions looked at (the
// index list's length, else the example draw's digit count, else 1).
// Infinity means the object can never hit.
class 彩票理论周期计算Mixin {
 public:
  double 计算号码理论周期(const 位置索引列表类型& 位置索引列表 = std::nullopt,
                          const QString& 开奖号码示例 = QString()) const;
  double 计算号码集合理论周期(const std::vector<int>& 号码集合,
                              const 位置索引列表类型& 位置索引列表 = std::nullopt,
                              const QString& 开奖号码示例 = QString()) const;
  double 计算必含号码理论周期(const std::vector<int>& 必含号码集合,
                              const 位置索引列表类型& 位置索引列表 = std::nullopt,
                              const QString& 开奖号码示例 = QString()) const;
  long long 计算胆配理论注数(const QVariant& 胆码, const QVariant& 配码,
                             const 位置索引列表类型& 位置索引列表 = std::nullopt,
                             const QString& 开奖号码示例 = QString()) const;
  double 计算胆配理论周期(const QVariant& 胆码, const QVariant& 配码,
                          const 位置索引列表类型& 位置索引列表 = std::nullopt,
                          const QString& 开奖号码示例 = QString()) const;
  long long 计算N胆配N理论注数(const QVariantList& 胆码组, const QVariantList& 配码组,
                               const 位置索引列表类型& 位置索引列表 = std::nullopt,
                               const QString& 开奖号码示例 = QString()) const;
  double 计算N胆配N理论周期(const QVariantList& 胆码组, const QVariantList& 配码组,
                            const 位置索引列表类型& 位置索引列表 = std::nullopt,
                            const QString& 开奖号码示例 = QString()) const;
  double 计算组合号码包理论周期(const QStringList& 号码包列表,
                                const 位置索引列表类型& 位置索引列表 = std::nullopt,
                                const QString& 开奖号码示例 = QString()) const;
  // Classifies all 10^n numbers once per (classification, n) for the whole
  // process; later requests, from any thread, read the table.
  double 计算分类理论周期(const QString& 分类名称, const QString& 目标分类,
                          const 位置索引列表类型& 位置索引列表 = std::nullopt,
                          const QString& 开奖号码示例 = QString()) const;
  double 估算历史理论周期(const 彩票K线列表& k线列表) const {
    return K线规则::估算历史理论周期(k线列表);
  }
};

// The process-wide class-cycle table behind 计算分类理论周期.
namespace 分类理论周期表 {
// How many 10^n walks have run since the last reset (for tests).
std::uint64_t 遍历次数();
// Forgets every table (tests only).
void 重置();
}  // namespace 分类理论周期表
