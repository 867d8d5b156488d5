#pragma once

#include "数据模块/趋势刷新记录.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

using 标签号码包映射 = std::vector<std::pair<QString, QStringList>>;

// What a chart's numbers depend on besides its scope record: the page's
// real package maps and its selection fields used as fallbacks.
struct 图表号码环境 {
  标签号码包映射 随机号码包映射;
  标签号码包映射 黄金号码包映射;
  标签号码包映射 多底号码包映射;
  QString 分类名称;
  QString 位置名称;
  std::vector<int> 位置索引列表;
  int 星级 = 0;
  趋势注数映射 单式注数映射;
};

// Digits 0..9 in first-seen order, no repeats.
std::vector<int> 规范化右键数字列表(const std::vector<int>& 数字列表);
// The digits of each package; other lengths and repeats dropped.
QStringList 规范化右键号码包列表(const QStringList& 号码包列表, int 位置数量);

std::vector<int> 获取图表位置索引列表(const 图表口径& 口径, const 图表号码环境& 环境);
int 获取图表位置数量(const 图表口径& 口径, const 图表号码环境& 环境);
QString 获取图表位置名称(const 图表口径& 口径, const 图表号码环境& 环境);

// The first non-empty package list of the label in the random, golden and
// multi-base maps, cleaned.
QStringList 获取图表真实号码包列表(const 图表号码环境& 环境, const VelquaAI图表标签& 标签,
                                   int 位置数量);

// Whether one number (the digits at the chart's positions) belongs to one
// chart. Package lists are turned into a set once, since a complement tests
// every draw of the window against its source.
class 图表号码判定器 {
 public:
  图表号码判定器(const VelquaAI图表标签& 标签, const 图表口径& 口径, const 图表号码环境& 环境,
                 QStringList 真实号码包列表);
  bool 命中(const QString& 号码) const;

 private:
  enum class 规则 { 反集, 号码包, 条件包, 分类, 号码集合, 子标签数字, 号码筛选, 标签数字, 不命中 };
  规则 m_规则 = 规则::不命中;
  std::unique_ptr<图表号码判定器> m_原图;
  QSet<QString> m_号码包;
  nlohmann::ordered_json m_条件;
  QString m_分类名称;
  QString m_分类标签;
  集合匹配模式 m_模式 = 集合匹配模式::任一;
  std::vector<int> m_数字;
  std::vector<int> m_胆码;
  std::vector<int> m_配码;
  QChar m_单数字;
};

// The straight numbers a chart stands for: its real packages, else its
// scope's packages, else every number of the positions that belongs.
QStringList 生成图表直选号码列表(const VelquaAI图表标签& 标签, const 图表口径& 口径,
                                 const 图表号码环境& 环境);
// How many numbers the chart holds: known counts first, else counted by
// testing every number of the 10^n space (10^5 tests at most).
long long 估算图表原始注数(const VelquaAI图表标签& 标签, const 图表口径& 口径,
                           const 图表号码环境& 环境, int 位置数量);

// Each number with its digits sorted; repeats dropped, first-seen order kept.
QStringList 转换为组选号码列表(const QStringList& 直选号码列表);
// 20 numbers a line separated by single blanks, lines joined by a line feed.
QString 格式化复制号码文本(const QStringList& 号码列表);

// The complement chart "反集": one omission series, hit where the source
// chart misses; the condition holds the source label and scope.
std::pair<VelquaAIK线组, 图表口径> 生成反集K线组(const std::vector<开奖数据行>& 开奖数据列表,
                                                 const nlohmann::ordered_json& 反集条件,
                                                 const 图表号码环境& 环境, const QString& 彩种代码);
