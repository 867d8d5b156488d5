#pragma once

#include "数据模块/开奖统计服务.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <vector>

// How hot or cold a digit came up against its theoretical count.
enum class 冷热级别 { 明显偏热, 偏热, 正常, 偏冷, 明显偏冷 };
// How long a digit has been missing against the theoretical cycle.
enum class 遗漏级别 { 刚开出, 正常, 可关注, 高位, 过高风险 };
// The detail orders of the two analyses; 按号码 keeps the digits in order.
enum class 冷热排序方式 { 按号码, 按热度, 按冷度, 按出现次数 };
enum class 遗漏排序方式 { 按遗漏, 按风险, 按最大遗漏, 按号码 };

// The words the tables, charts and sort boxes show.
QString 冷热级别文字(冷热级别 级别);
QString 遗漏级别文字(遗漏级别 级别);
QString 冷热排序方式文字(冷热排序方式 方式);
QString 遗漏排序方式文字(遗漏排序方式 方式);
// Every order's word in the sort box's order.
QStringList 冷热排序方式文字列表();
QStringList 遗漏排序方式文字列表();
// The order a sort box word picks; an unknown word keeps the digit order.
冷热排序方式 解析冷热排序方式(const QString& 文字);
遗漏排序方式 解析遗漏排序方式(const QString& 文字);

struct 冷热数字明细 {
  int 号码 = 0;
  int 出现次数 = 0;
  double 理论次数 = 0.0;
  double 冷热偏差 = 0.0;
  double 偏差率 = 0.0;
  冷热级别 冷热等级 = 冷热级别::正常;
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
  遗漏级别 遗漏等级 = 遗漏级别::正常;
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
                            冷热排序方式 排序方式 = 冷热排序方式::按号码) const;

  遗漏分析结果 计算遗漏分析(std::span<const 桌面开奖记录行> 数据列表, const 宽松数值& 统计期数,
                            const 宽松数值& 延迟期数 = 0,
                            const std::vector<宽松数值>& 位置索引列表 = {},
                            const 宽松数值& 号码位数 = {},
                            遗漏排序方式 排序方式 = 遗漏排序方式::按遗漏) const;

  const std::shared_ptr<const 开奖统计服务>& 统计服务() const { return m_stats; }

 private:
  std::shared_ptr<const 开奖统计服务> m_stats;
};

// The last n names of the template, n clamped to 1..5 (no value counts as 1).
QStringList 末位位置名称(const QStringList& 模板, const 宽松数值& 号码位数);
