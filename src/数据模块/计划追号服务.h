#pragma once

#include "数据模块/开奖数据行.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// One displayed cycle of a positional dan plan.
struct 计划周期行 {
  int 序号 = 0;
  QString 计划期间;
  QString 最终截止;
  QString 计划结果;  // "中", "挂" or "进行中"
  QString 当前推荐号;
  QString 命中期号;
  QString 开奖号码;
  bool 是否命中 = false;
  bool 是否完成 = true;
  int 剩余期数 = 0;

  bool operator==(const 计划周期行&) const = default;
};

struct 计划统计摘要 {
  int 已完成周期 = 0;
  int 命中周期 = 0;
  double 准确率 = 0.0;
  int 最大连中 = 0;
  int 当前连中 = 0;
  int 最大连挂 = 0;
  int 当前连挂 = 0;
  int 当前剩余期数 = 0;
  // digit -> count, count descending then digit ascending
  std::vector<std::pair<QString, int>> 推荐号统计;
};

struct 计划生成结果 {
  QString 彩种名称;
  QString 计划名称;
  QString 公式名称;
  QString 位置名称;
  int 定码个数 = 0;
  int 数据期数 = 0;
  int 计划周期 = 0;
  QString 起始期号;
  QString 最新期号;
  QStringList 当前推荐号列表;
  std::vector<计划周期行> 周期行列表;
  计划统计摘要 统计摘要;
  QString 观察摘要;
  QString 风险提示;
  int 位置索引 = 0;
};

struct 公式搜索结果 {
  int 序号 = 0;
  int 已完成周期 = 0;
  double 准确率 = 0.0;
  int 剩余期数 = 0;
  int 最大连中 = 0;
  int 当前连中 = 0;
  int 最大连挂 = 0;
  int 当前连挂 = 0;
  QStringList 当前推荐号列表;
};

struct 定位定胆计划参数 {
  QString 彩种名称;
  int 位置索引 = 0;
  QString 位置名称;
  int 定码个数 = 5;
  int 数据期数 = 30;
  int 计划周期 = 3;
  QString 公式名称 = QStringLiteral("默认公式");
  int 显示周期数 = 18;
  std::optional<QStringList> 自定义号码;
};

struct 定位定胆公式搜索参数 {
  int 位置索引 = 0;
  int 定码个数 = 5;
  int 数据期数 = 30;
  int 计划周期 = 3;
  int 搜索数量 = 30;
  std::optional<double> 最低准确率;
  std::optional<int> 最少完成周期;
  std::optional<int> 最少剩余期数;
  std::optional<int> 最低最大连中;
  std::optional<int> 最低当前连中;
  std::optional<int> 最高最大连挂;
  std::optional<int> 最高当前连挂;
};

// Positional dan plans from digit statistics, replayed over history in fixed
// cycles, and the search of digit groups against filters.
class 计划追号服务 {
 public:
  static const QStringList& 默认数字列表();

  计划生成结果 生成定位定胆计划(const std::vector<桌面开奖记录行>& 数据列表,
                                const 定位定胆计划参数& 参数) const;
  std::pair<std::vector<公式搜索结果>, std::vector<std::pair<QString, int>>> 搜索定位定胆公式(
      const std::vector<桌面开奖记录行>& 数据列表, const 定位定胆公式搜索参数& 参数) const;

  // A purely numeric issue increased keeping its width (999 + 1 → 1000);
  // empty or anything else "待开奖".
  static QString _递增期号(const QString& 期号, int 步长);
};
