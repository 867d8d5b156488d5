#pragma once

#include "界面模块/图表分析/走势表格模型.h"
#include "界面模块/图表分析/走势表格组件.h"

class QTableWidget;

// The three parts of a trend table: header, data and summary, which share
// their columns and scroll as one.
struct 走势表格部件 {
  QTableWidget* 表头 = nullptr;
  走势折线表格* 数据 = nullptr;
  QTableWidget* 汇总 = nullptr;
};

// Turns a worked-out model into items, spans, row heights and polylines
// (GUI thread), then scrolls the data part to the newest row.
void 填充走势表格(const 走势表格部件& 部件, const 走势表格模型& 模型);
