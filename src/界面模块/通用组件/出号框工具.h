#pragma once

#include "界面模块/基础架构/页面交接数据.h"

#include <QString>
#include <QStringList>

#include <vector>

// The outcome of reading a number box for a chart: the numbers, or the
// reason they cannot be charted.
struct 出图号码读取结果 {
  QStringList 号码列表;
  QString 错误;
};

// A number box's text as numbers of exactly 星级 digits, repeats dropped in
// first-occurrence order. Only digits, white space, "," "，" ";" "；" may
// stand in it; anything else gives 非法字符提示.
出图号码读取结果 读取出图号码(const QString& 文本, int 星级, const QString& 非法字符提示);

// Numbers 每行 a line, single spaces, lines joined by "\n".
QString 格式化号码行(const QStringList& 号码列表, int 每行);

// Repeats dropped, first occurrence kept.
QStringList 去除重复号码(const QStringList& 号码列表);

// The number-package hand-off to the trend page, with 趋势类型 "{来源}出图"
// and 对象类型 "{来源}号码包".
趋势出图数据 号码包出图数据(const QString& 来源, int 星级, const QString& 位置名称,
                            const std::vector<int>& 位置索引列表, const QStringList& 号码列表,
                            const QString& 彩种代码, const QString& 彩种名称);
