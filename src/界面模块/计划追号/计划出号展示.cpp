#include "界面模块/计划追号/计划出号展示.h"

#include "界面模块/计划追号/计划结果显示.h"

bool 计划出号展示::适用于(const 标准计划单& sheet) const {
  return sheet.计划编号 == 计划编号 && sheet.模板编号 == 模板编号 && sheet.玩法类型 == 玩法类型 &&
         sheet.星级 == 星级 && sheet.位置索引列表 == 位置索引列表 &&
         (sheet.推荐号码列表 == 推荐号码列表 || sheet.推荐号码列表 == 原始标签);
}

void 计划出号展示::整理(标准计划单& sheet) const {
  sheet.推荐号码列表 = 推荐号码列表;
  sheet.推荐号码文本 = 推荐号码文本;
}

std::shared_ptr<const 计划出号展示> 准备计划出号展示(const 标准计划单& sheet,
                                                     计划号码池生成器& pool) {
  auto display = std::make_shared<计划出号展示>();
  display->计划编号 = sheet.计划编号;
  display->模板编号 = sheet.模板编号;
  display->玩法类型 = sheet.玩法类型;
  display->星级 = sheet.星级;
  display->位置索引列表 = sheet.位置索引列表;
  display->原始标签 = sheet.推荐号码列表;
  display->推荐号码列表 = 计划结果显示::排序推荐号码列表(sheet.推荐号码列表);
  display->推荐号码文本 = display->推荐号码列表.join(u' ');
  display->展示号码列表 = 计划结果显示::生成计划展示号码列表(sheet, pool);
  display->展示号码文本 = display->展示号码列表.join(u' ');
  display->输出候选文本 = 计划结果显示::生成输出候选显示文本(sheet, pool);
  return display;
}
