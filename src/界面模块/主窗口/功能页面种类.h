#pragma once

#include <QString>

// The window's function pages, as the window decides on them; each page's
// registered name stays its word ("指标分析" is shown as "趋势分析").
enum class 功能页面种类 {
  图表分析,
  指标分析,
  随机同屏,
  黄金分割,
  胆组排序,
  遗漏排序,
  冷热排序,
  脚本分析,
  冷热分析,
  遗漏分析,
  计划追号,
  实用工具,
  智能投注,
  数据服务状态,
  其他,  // a page the window does not know by name (a test's stand-in)
};

// The registered page name; empty for 其他.
QString 功能页面名称文字(功能页面种类 种类);
// The kind of a registered page name; "趋势分析" (the trend page's shown
// name) is 指标分析; any other name is 其他.
功能页面种类 功能页面种类从名称(const QString& 名称);
// What a tab shows for a page name: "趋势分析" for 指标分析, else the name.
QString 功能页面显示名称(const QString& 名称);
// A page that opens without the lottery's draw history.
bool 功能页面无需开奖历史(功能页面种类 种类);
// A page built on the trend page's K-line base.
bool 功能页面基于趋势底座(功能页面种类 种类);
// A page that holds the trend canvas and its K-line groups (the trend page
// and the pages built on its widget).
bool 功能页面持有趋势画布(功能页面种类 种类);
