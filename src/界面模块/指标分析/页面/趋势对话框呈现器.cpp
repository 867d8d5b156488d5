/*
 * Shows messages through the shared styled box and runs the detail windows as stack dialogs with
 * exec, so each of those calls returns after its window closes.
 */
#include "界面模块/指标分析/页面/趋势对话框呈现器.h"

#include "界面模块/指标分析/对话框/VelquaAI推荐详情窗口.h"
#include "界面模块/指标分析/对话框/趋势统计分析窗口.h"
#include "界面模块/通用组件/消息弹窗.h"

void 模态趋势对话框::显示消息(QWidget* 父窗口, const QString& 标题, const QString& 文本,
                              const QString& 类型) {
  show_styled_message(父窗口, 标题, 文本, 类型);
}

void 模态趋势对话框::显示警告(QWidget* 父窗口, const QString& 标题, const QString& 文本) {
  show_styled_message(父窗口, 标题, 文本, 消息类型::警告);
}

void 模态趋势对话框::打开推荐详情(QWidget* 父窗口, const VelquaAI推荐结果& 推荐) {
  VelquaAI推荐详情窗口 dialog(父窗口, 推荐);
  dialog.exec();
}

void 模态趋势对话框::打开统计分析(QWidget* 父窗口, const TrendStatAnalysisResult& 结果) {
  TrendStatAnalysisDialog dialog(父窗口, 结果);
  dialog.exec();
}
