#pragma once

#include "数据模块/VelquaAI规则评分器.h"
#include "数据模块/ai_scoring_window_policy.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <map>
#include <vector>

// The light cache-key signature of a play profile.
struct VelquaAI玩法适配签名 {
  QString 标记;  // "玩法适配"; empty for the default signature
  QString 彩种频率类型;
  int 开奖频率秒 = 0;
  int 星级 = 0;
  QString 玩法类型;
  QString 样本等级;
  QString 权重层级;
  std::vector<std::pair<QString, double>> 权重;  // sorted by name, 6 decimals

  bool operator==(const VelquaAI玩法适配签名&) const = default;
  bool 为空() const { return 标记.isEmpty(); }
  // The tuple as a list (empty for the default).
  nlohmann::ordered_json 转列表() const;
};

struct VelquaAI玩法适配档案 {
  QString 彩种代码;
  QString 彩种名称;
  QString 彩种频率类型;
  int 星级 = 0;
  QString 位置名称;
  QString 走势名称;
  QString 玩法类型;
  int 样本期数 = 0;
  int 图表数量 = 0;
  double 理论周期中位数 = 0.0;
  QString 样本等级;
  QString 权重层级;
  VelquaAI权重映射 正式权重映射;
  bool 是否允许专属候选 = false;
  bool 是否高频彩种 = false;
  int 开奖频率秒 = 0;
  VelquaAI玩法适配签名 缓存签名;
  QStringList 说明列表;

  bool operator==(const VelquaAI玩法适配档案&) const = default;
  nlohmann::ordered_json 转字典() const;
};

// Picks a conservative weight map for the play the trend page is about to
// score: a few points away from the built-in weights, and only with enough
// history. Stateless; reads only the lengths of the K-line lists.
class VelquaAI玩法适配器 {
 public:
  static const QStringList& 形态关键词();

  template <class Key>
  VelquaAI玩法适配档案 生成适配档案(const QString& 彩种代码, const QString& 彩种名称, int 星级,
                                    const QString& 位置名称, const QString& 走势名称,
                                    const 有序K线组<Key>& k线组,
                                    const std::map<Key, double>& 理论周期映射 = {},
                                    const std::map<Key, long long>& 单式注数映射 = {},
                                    int 开奖频率秒 = 0) const {
    std::vector<std::size_t> lengths;
    for (const auto& [key, lines] : k线组) lengths.push_back(lines.size());
    std::vector<double> periods;
    for (const auto& [key, period] : 理论周期映射) periods.push_back(period);
    std::vector<long long> bets;
    for (const auto& [key, count] : 单式注数映射) bets.push_back(count);
    return 生成适配档案(彩种代码, 彩种名称, 星级, 位置名称, 走势名称, lengths, periods, bets,
                        开奖频率秒);
  }

  // The same from the list lengths, the period values and the bet counts.
  VelquaAI玩法适配档案 生成适配档案(const QString& 彩种代码, const QString& 彩种名称, int 星级,
                                    const QString& 位置名称, const QString& 走势名称,
                                    const std::vector<std::size_t>& 列表长度,
                                    const std::vector<double>& 理论周期列表,
                                    const std::vector<long long>& 单式注数列表,
                                    int 开奖频率秒 = 0) const;

  // Each weight at least 0 over the ten names in built-in order, scaled to
  // 100 at 6 decimals; the rounding remainder goes to the first largest.
  static VelquaAI权重映射 _规范化权重(const VelquaAI权重映射& weights);
  static QString 判断玩法类型(const QString& 走势名称, int 星级, long long 最大注数);

 private:
  AIScoringWindowPolicy m_policy;
};
