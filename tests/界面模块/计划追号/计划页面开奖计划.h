#pragma once

// The plans the plan page's draw tests hand their tabs: straight plans on
// the last three positions (a draw hits when its last three digits are a
// label) and large five-star packages.
#include "数据模块/计划单模型.h"
#include "界面模块/计划追号/计划周期判定.h"

#include <QString>
#include <QStringList>

namespace plan_draw_page_test {

inline const QString k三分 = QStringLiteral("hash_3fc");
inline const QString k分分 = QStringLiteral("hash_ffc");

inline QString 名称(const QString& code) {
  return code == k三分 ? QStringLiteral("哈希3分彩") : QStringLiteral("哈希分分彩");
}

// Three-star straight plan on the last three positions: a draw hits when
// its last three digits are one of the labels.
inline 标准计划单 三星计划(const QString& code, const QString& latest,
                           const QStringList& labels = {QStringLiteral("345")}) {
  标准计划单 plan;
  plan.计划编号 = 生成计划编号();
  plan.彩种代码 = code;
  plan.彩种名称 = 名称(code);
  plan.玩法类型 = QStringLiteral("直选大底");
  plan.玩法名称 = QStringLiteral("直选大底");
  plan.模板编号 = QStringLiteral("直选大底");
  plan.星级 = QStringLiteral("三星");
  plan.位置索引列表 = {2, 3, 4};
  plan.位置名称 = QStringLiteral("百十个");
  plan.推荐号码列表 = labels;
  plan.推荐号码文本 = labels.join(u' ');
  plan.计划周期 = 3;
  plan.最新期号 = latest;
  plan.起始期号 = 递增计划期号(latest, 1, code);
  plan.截止期号 = 递增计划期号(latest, 3, code);
  plan.输出注数 = static_cast<int>(labels.size());
  plan.计划状态 = QStringLiteral("正式候选");
  return plan;
}

// Five-star straight plan of `count` even numbers (a large package).
inline 标准计划单 五星计划(const QString& latest, int count) {
  QStringList labels;
  for (int i = count - 1; i >= 0; --i)
    labels << QStringLiteral("%1").arg(i * 2, 5, 10, QLatin1Char('0'));
  标准计划单 plan = 三星计划(k三分, latest, labels);
  plan.星级 = QStringLiteral("五星");
  plan.位置索引列表 = {0, 1, 2, 3, 4};
  plan.位置名称 = QStringLiteral("五星全位");
  return plan;
}

}  // namespace plan_draw_page_test
