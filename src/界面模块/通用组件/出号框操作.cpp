/*
 * Carries out the number box's copy and chart actions and exports a table as text. The chart
 * action passes the text through 读取出图号码, then looks for the trend interface on the page's window,
 * and hands over the packed numbers only when both steps succeed. Each refusal writes one status
 * and returns early.
 */
#include "界面模块/通用组件/出号框操作.h"

#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/通用组件/出号框工具.h"

#include <QApplication>
#include <QClipboard>
#include <QTableWidget>
#include <QTextEdit>

void 复制出号框文本(BaseModule& 页面, const QTextEdit& 号码框, const QString& 空提示,
                    const QString& 已复制) {
  const QString text = 号码框.toPlainText().trimmed();
  if (text.isEmpty()) {
    页面.update_status(空提示);
    return;
  }
  QApplication::clipboard()->setText(text);
  页面.update_status(已复制);
}

void 打开号码包趋势图(BaseModule& 页面, const QString& 号码框文本, const 号码包出图请求& 请求) {
  const 出图号码读取结果 read = 读取出图号码(号码框文本, 请求.星级, 请求.非法字符提示);
  if (!read.错误.isEmpty()) {
    页面.update_status(read.错误);
    return;
  }
  auto* opener = 页面接口<趋势分析打开者>(页面.window());
  if (opener == nullptr) {
    页面.update_status(QStringLiteral("当前窗口暂时无法打开趋势分析图"));
    return;
  }
  opener->打开趋势分析并接收胆组位置(号码包出图数据(请求.来源, 请求.星级, 请求.位置名称,
                                                    请求.位置索引列表, read.号码列表, 请求.彩种代码,
                                                    请求.彩种名称));
  // The count is taken after repeats are dropped, so "012 012 345" is reported as 2注.
  页面.update_status(QStringLiteral("已按出号框%1注号码打开%2趋势图")
                         .arg(read.号码列表.size())
                         .arg(请求.位置名称));
}

QString 表格制表文本(const QTableWidget& 表格) {
  QStringList lines;
  QStringList cells;
  for (int c = 0; c < 表格.columnCount(); ++c) {
    const QTableWidgetItem* item = 表格.horizontalHeaderItem(c);
    // A missing header item still adds an empty cell, as missing body items do below, so every
    // line has the same number of tabs.
    cells << (item == nullptr ? QString()
                              : item->text().replace(QLatin1Char('\n'), QLatin1Char('/')));
  }
  lines << cells.join(QLatin1Char('\t'));
  for (int r = 0; r < 表格.rowCount(); ++r) {
    cells.clear();
    for (int c = 0; c < 表格.columnCount(); ++c) {
      const QTableWidgetItem* item = 表格.item(r, c);
      cells << (item == nullptr ? QString() : item->text());
    }
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}
