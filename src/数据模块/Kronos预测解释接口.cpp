/*
 * Turns a forecast interpretation into JSON: the figures first, then the texts converted by
 * utf8::from_qstring, then one object per indicator, in an order that ordered_json keeps.
 */
#include "数据模块/Kronos预测解释接口.h"

#include "common/utf8.h"

using json = nlohmann::ordered_json;

json Kronos预测解释结果::转字典() const {
  json out;
  out["预测步数"] = 预测步数;
  out["偏中K线数"] = 偏中K线数;
  out["偏挂K线数"] = 偏挂K线数;
  out["十字K线数"] = 十字K线数;
  out["净动能"] = 净动能;
  out["平均实体"] = 平均实体;
  out["历史平均实体"] = 历史平均实体;
  out["波动倍率"] = 波动倍率;
  out["方向"] = utf8::from_qstring(方向);
  out["强度"] = utf8::from_qstring(强度);
  out["风险"] = utf8::from_qstring(风险);
  out["简要结论"] = utf8::from_qstring(简要结论);
  // Created as an array, so a result without indicators gives [] and not null.
  json items = json::array();
  for (const auto& item : 指标解释) {
    items.push_back({{"名称", utf8::from_qstring(item.名称)},
                     {"状态", utf8::from_qstring(item.状态)},
                     {"倾向", utf8::from_qstring(item.倾向)},
                     {"说明", utf8::from_qstring(item.说明)}});
  }
  out["指标解释"] = std::move(items);
  return out;
}
