#pragma once

#include "数据模块/开奖统计服务.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <utility>
#include <vector>

struct 胆组行记录 {
  QString 期号;
  QString 开奖号码;  // digits written together

  bool operator==(const 胆组行记录&) const = default;
};

struct 胆组列明细 {
  int 序号 = 0;  // display position after sorting and cutting, from 1
  QString 胆组名称;
  std::vector<int> 胆组数字;
  QStringList 单元格文本列表;  // displayed rows, newest first
  std::vector<bool> 命中列表;  // displayed rows, newest first
  int 连中数量 = 0;
  int 连挂数量 = 0;
  int 最近中数量 = 0;
  int 最近挂数量 = 0;
  int 最大连中 = 0;
  int 最大连挂 = 0;

  bool operator==(const 胆组列明细&) const = default;
};

struct 胆组排序结果 {
  std::vector<胆组行记录> 行记录列表;
  std::vector<胆组列明细> 列明细列表;
  QString 摘要;
  QString 起始期号;
  QString 结束期号;
  int 实际期数 = 0;
  QString 位置文本;
  int 星级 = 1;
  int 胆组大小 = 1;
  QString 中出个数文本;
};

using 星级位置选项 = std::pair<QString, std::vector<int>>;

// One analysis: the positions and group size, the window, the hit rule and
// how the columns are sorted and cut. Values out of range are clamped.
struct 胆组排序请求 {
  宽松数值 星级{};  // 0 or nothing: as many as positions chosen
  宽松数值 胆组大小 = 1;
  std::vector<宽松数值> 位置索引列表{};
  宽松数值 统计期数 = 100;
  宽松数值 显示期数 = 50;
  宽松数值 最近期数 = 50;
  宽松数值 延迟期数 = 0;
  宽松数值 号码位数{};                   // nothing: read from the draws
  std::vector<宽松数值> 中出个数列表{};  // empty: every non-zero count
  bool 记重 = true;
  QString 排序方式 = QStringLiteral("按连中最多排序");
  宽松数值 显示组数 = 80;
};

// Marks every draw of the window as hit or miss for each of the C(10, k)
// groups and sorts the groups by their runs. Stateless apart from the digit
// cleaner: the page runs it on a worker thread. Each draw's picked digits
// are read once; a hit test is then a few bit operations, and cell texts
// are built only for the displayed rows of the kept columns.
class 胆组排序分析服务 {
 public:
  static const QStringList& 位置名称模板();  // the same names as the hot-cold analysis
  static const QStringList 排序选项;

  explicit 胆组排序分析服务(std::shared_ptr<const 开奖统计服务> 统计服务 = nullptr);

  QStringList 生成位置名称列表(const 宽松数值& 号码位数) const;
  std::vector<星级位置选项> 生成星级位置选项(const 宽松数值& 号码位数, const 宽松数值& 星级) const;

  胆组排序结果 计算胆组排序(std::span<const 桌面开奖记录行> 数据列表,
                            const 胆组排序请求& 请求) const;

 private:
  std::shared_ptr<const 开奖统计服务> m_stats;
};
