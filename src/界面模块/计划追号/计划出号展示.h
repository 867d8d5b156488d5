#pragma once

#include "数据模块/计划单模型.h"
#include "数据模块/计划号码池生成器.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// What the result panel and the outside-tool files show of one plan sheet:
// its labels in display order and the numbers they expand to. A large plan
// expands to as many as 100000 numbers, so this is built once per plan (on
// the generation worker when the plan comes from there) and then shared
// read-only by the panel, the bottom bar, the cache files and the copies.
struct 计划出号展示 {
  // What the display was built from: the plan, its play and its labels.
  QString 计划编号;
  QString 模板编号;
  QString 玩法类型;
  QString 星级;
  std::vector<int> 位置索引列表;
  QStringList 原始标签;
  QStringList 推荐号码列表;  // those labels in display order
  QString 推荐号码文本;      // the ordered labels joined by one space
  QStringList 展示号码列表;  // the numbers of the box
  QString 展示号码文本;      // the display numbers joined by one space
  QString 输出候选文本;
  // 取号文本() of the labels as given and in display order: joining a
  // large package takes a millisecond or more, and the rounds, the review
  // rows and the archive each want it.
  QString 原始取号文本;
  QString 整理取号文本;

  // Built from this sheet's labels (as given or already in display order).
  bool 适用于(const 标准计划单& sheet) const;
  // Puts the sheet's labels in display order.
  void 整理(标准计划单& sheet) const;
  // The sheet's 取号文本(): the one built here when the sheet holds this
  // display's labels themselves (not only equal ones), else built now.
  QString 取号文本(const 标准计划单& sheet) const;
};

// Any thread, with a pool of the caller's own (its expansion cache is not
// shared between threads).
std::shared_ptr<const 计划出号展示> 准备计划出号展示(const 标准计划单& sheet,
                                                     计划号码池生成器& pool);
