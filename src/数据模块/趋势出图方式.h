#pragma once

#include <QString>

// The chart kinds whose 趋势类型 word picks a builder or a page path of its
// own. The word itself is free text: category items, hand-off sources and
// the input tabs all name the chart with it, and it is stored and shown as
// written. Every word not listed here draws the ordinary charts.
enum class 趋势出图方式 {
  普通,
  随机同屏,
  V字图,
  图形搜索,
  指标搜索,
  黄金分割,
  多底出图,
  反集,
  N胆拖N,
  胆拖自定义出图,
  频率K线,
  输入胆码,
  输入号码包,
};

// The word a page writes for the kind; empty for 普通.
QString 趋势出图方式文字(趋势出图方式 方式);
// The kind a 趋势类型 word picks; any other word (empty too) is 普通.
趋势出图方式 解析趋势出图方式(const QString& 趋势类型);
// The random same-screen charts, drawn from the selection's random packages.
bool 是随机出图方式(趋势出图方式 方式);
// One chart built from the selection's condition package.
bool 是条件包出图方式(趋势出图方式 方式);
