#pragma once

#include "数据模块/开奖统计服务.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <vector>

struct 冷热数字明细 {
  int 号码 = 0;
  int 出现次数 = 0;
  double 理论次数 = 0.0;
  double 冷热偏差 = 0.0;
  double 偏差率 = 0.0;
  QString 冷热等级;
  int 当前遗漏 = 0;
  int 出现期数 = 0;

  bool operator==(const 冷热数字明细&) const = default;
};

struct 冷热分析结果 {
  std::vector<冷热数字明细> 明细列表;
  QString 摘要;
  std::vector<int> 热号列表;
  std::vector<int> 冷号列表;
  std::vector<int> 温号列表;
  int 实际期数 = 0;
  double 理论次数 = 0.0;
  QString 起始期号;
  QString 结束期号;
  QString 位置文本;
};

struct 遗漏数字明细 {
  int 号码 = 0;
  int 当前遗漏 = 0;
  double 平均遗漏 = 0.0;
  int 最大遗漏 = 0;
  double 理论周期 = 0.0;
  double 遗漏倍率 = 0.0;
  QString 遗漏等级;
  int 出现期数 = 0;

  bool operator==(const 遗漏数字明细&) const = default;
};

struct 遗漏分析结果 {
  std::vector<遗漏数字明细> 明细列表;
  QString 摘要;
  std::vector<int> 高位号码列表;
  std::vector<int> 风险号码列表;
  int 实际期数 = 0;
  double 理论周期 = 0.0;
  QString 起始期号;
  QString 结束期号;
  QString 位置文本;
};

// How hot or cold, and how long absent, each digit is on the chosen
// positions over the latest N draws after skipping the newest D. Runs on the
// GUI thread on every parameter change: one pass builds per-draw digit masks,
// everything else walks those.
class 冷热遗漏分析服务 {
 public:
  // The five position names, highest first; made on first use.
  static const QStringList& 位置名称模板();
  static inline const QString 空结果摘要 = QStringLiteral("暂无可分析的真实开奖数据。");

  explicit 冷热遗漏分析服务(std::shared_ptr<const 开奖统计服务> 统计服务 = nullptr);

  QStringList 生成位置名称列表(const 宽松数值& 号码位数) const;

  冷热分析结果 计算冷热分析(std::span<const 桌面开奖记录行> 数据列表, const 宽松数值& 统计期数,
                            const 宽松数值& 延迟期数 = 0,
                            const std::vector<宽松数值>& 位置索引列表 = {},
                            const 宽松数值& 号码位数 = {},
                            const QString& 排序方式 = QStringLiteral("按号码排序")) const;

  遗漏分析结果 计算遗漏分析(std::span<const 桌面开奖记录行> 数据列表, const 宽松数值& 统计期数,
                            const 宽松数值& 延迟期数 = 0,
                            const std::vector<宽松数值>& 位置索引列表 = {},
                            const 宽松数值& 号码位数 = {},
                            const QString& 排序方式 = QStringLiteral("按遗漏排序")) const;

  const std::shared_ptr<const 开奖统计服务>& 统计服务() const { return m_stats; }

 private:
  std::shared_ptr<const 开奖统计服务> m_stats;
};

// The last n names of the template, n clamped to 1..5 (no value counts as 1).
QStringList 末位位置名称(const QStringList& 模板, const 宽松数值& 号码位数);
