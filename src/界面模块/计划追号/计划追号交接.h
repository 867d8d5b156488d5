#pragma once

#include "数据模块/计划单模型.h"
#include "界面模块/基础架构/页面交接数据.h"
#include "界面模块/计划追号/计划页签记录.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <vector>

// What the plan page hands on about its current plan: the structured data
// outside tools read, and the trend payload the trend page charts.
// Widget-free.
namespace 计划追号交接 {

// {"状态":"无计划"} without a sheet; else the sheet's fields, the display
// list and its texts, and the tab's run state when a tab is current.
nlohmann::ordered_json 生成当前计划结构数据(const 标准计划单* sheet,
                                            const QStringList& display_numbers,
                                            const 计划页签* tab);

// Indexes 0..4 named 万 千 百 十 个: one gives "百位", several "百十个".
QString 生成趋势分析位置名称(const std::vector<int>& positions);

// The chart's wording of a dan plan: (play title, dan label); empty texts
// for other plans or without dan digits.
std::pair<QString, QString> 生成计划趋势胆码显示口径(const 标准计划单& sheet);

struct 趋势数据包结果 {
  趋势出图数据 数据包;
  QString 错误;  // empty: the chart can be drawn
  // Groups charted: number packages, else by-position dan entries.
  int 组数() const;
};

// The payload of "计划追号出图" for the current plan. `panel_text` is the
// result box's full text, read when the sheet has no display list.
趋势数据包结果 创建当前计划趋势数据包(const 标准计划单& sheet, const 计划页签* tab,
                                      const QStringList& display_numbers, const QString& panel_text,
                                      const QString& lottery_code, const QString& lottery_name);

}  // namespace 计划追号交接
