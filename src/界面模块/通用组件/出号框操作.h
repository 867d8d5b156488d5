#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class BaseModule;
class QTableWidget;
class QTextEdit;

// The number box's text to the clipboard; the page's status says 已复制, or
// 空提示 when the box holds nothing but white space.
void 复制出号框文本(BaseModule& 页面, const QTextEdit& 号码框, const QString& 空提示,
                    const QString& 已复制);

// What a sorting page hands the trend page: where the numbers come from and
// which positions they stand on.
struct 号码包出图请求 {
  QString 来源;  // "冷热排序", "遗漏排序", "胆组排序"
  int 星级 = 1;
  QString 位置名称;
  std::vector<int> 位置索引列表;
  QString 非法字符提示;
  QString 彩种代码;
  QString 彩种名称;
};

// Reads the number box for the request's star level and hands the numbers
// to the page's window, which opens the trend page on them. Every refusal
// (a box the chart cannot take, a window that opens no trend page) and the
// success go to the page's status.
void 打开号码包趋势图(BaseModule& 页面, const QString& 号码框文本, const 号码包出图请求& 请求);

// A table as tab-separated lines, the header line first (line breaks in a
// header text become "/"), the lines joined by "\n".
QString 表格制表文本(const QTableWidget& 表格);
