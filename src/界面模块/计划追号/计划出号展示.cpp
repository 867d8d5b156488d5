/*
 * Builds the texts shown for one plan sheet once and lets later callers reuse them. A display
 * records the sheet's identity and its labels both as given and in display order, and the other
 * methods compare a sheet with that record. List storage is compared first, since sheets copied
 * from one another usually share it.
 */
#include "界面模块/计划追号/计划出号展示.h"

#include "界面模块/计划追号/计划结果显示.h"

namespace 计划出号展示_cpp {

// The same list storage: equal without comparing tens of thousands of
// labels (a package already in display order equals its ordered copy
// only label by label).
bool 同一列表(const QStringList& a, const QStringList& b) {
  // QStringList shares its data until one copy is changed, so the same data pointer and size mean
  // the same labels.
  return a.size() == b.size() && a.constData() == b.constData();
}

}  // namespace 计划出号展示_cpp

using namespace 计划出号展示_cpp;

bool 计划出号展示::适用于(const 标准计划单& sheet) const {
  if (sheet.计划编号 != 计划编号 || sheet.模板编号 != 模板编号 || sheet.玩法类型 != 玩法类型 ||
      sheet.星级 != 星级 || sheet.位置索引列表 != 位置索引列表) {
    return false;
  }
  const QStringList& labels = sheet.推荐号码列表;
  // The cheap storage checks come first; the full comparisons run for lists that were built
  // separately.
  return 同一列表(labels, 推荐号码列表) || 同一列表(labels, 原始标签) || labels == 推荐号码列表 ||
         labels == 原始标签;
}

QString 计划出号展示::取号文本(const 标准计划单& sheet) const {
  if (同一列表(sheet.推荐号码列表, 原始标签)) {
    return 原始取号文本;
  }
  if (同一列表(sheet.推荐号码列表, 推荐号码列表)) {
    return 整理取号文本;
  }
  return sheet.取号文本();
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
  display->原始取号文本 = sheet.取号文本();
  // A scratch sheet with just the ordered labels yields the second text, so the caller's sheet
  // keeps its own order.
  标准计划单 ordered;
  ordered.推荐号码列表 = display->推荐号码列表;
  display->整理取号文本 = ordered.取号文本();
  return display;
}
