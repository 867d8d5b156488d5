#pragma once

#include "数据模块/趋势刷新记录.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What one page hands another through the window (页面交接接口.h). Widget-free.

// A package of numbers for the trend page to chart at one position: the
// sorting pages' "图", the plan page's "计划追号出图". Empty texts take the
// receiver's defaults.
struct 趋势出图数据 {
  QString 来源;  // the sending page, named in the receiver's messages
  int 星级 = 0;
  QString 位置名称;
  std::vector<int> 位置索引列表;  // 0 is 万 … 4 is 个; required
  QStringList 号码包列表;         // empty: the position's default chart
  QString 趋势类型;
  QString 对象类型;
  QString 图表显示标签;
  QString 图表显示对象类型;
  // The sender's lottery; the receiver keeps its own.
  QString 彩种代码;
  QString 彩种名称;
  std::vector<同屏位置项> 同屏位置列表;
  std::vector<按位置号码集合项> 按位置胆码列表;
};

// A trend canvas chart's numbers for the golden-section page.
struct 画布黄金分割数据 {
  QStringList 号码列表;
  QString 位置名称;
  std::vector<int> 位置索引列表;
  // Unset: the number of positions, else the first number's length.
  std::optional<int> 星级;
  QString 来源名称;  // empty: "画布数据"
};
