#pragma once

#include <QString>
#include <QStringList>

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
