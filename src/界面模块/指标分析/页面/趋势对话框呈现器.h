#pragma once

#include <QString>

class QWidget;
struct TrendStatAnalysisResult;
struct VelquaAI推荐结果;

// The modal boxes and windows of the trend page. The program shows them over
// the page; a test puts a recorder in their place, since a modal box would
// wait for a click that never comes.
class 趋势对话框呈现器 {
 public:
  virtual ~趋势对话框呈现器() = default;

  // The styled box of a kind word as show_styled_message takes it.
  virtual void 显示消息(QWidget* 父窗口, const QString& 标题, const QString& 文本,
                        const QString& 类型) = 0;
  virtual void 显示警告(QWidget* 父窗口, const QString& 标题, const QString& 文本) = 0;
  // The recommendation basis window.
  virtual void 打开推荐详情(QWidget* 父窗口, const VelquaAI推荐结果& 推荐) = 0;
  // The statistics dialog of one chart.
  virtual void 打开统计分析(QWidget* 父窗口, const TrendStatAnalysisResult& 结果) = 0;
};

// The program's boxes and modal dialogs.
class 模态趋势对话框 final : public 趋势对话框呈现器 {
 public:
  void 显示消息(QWidget* 父窗口, const QString& 标题, const QString& 文本,
                const QString& 类型) override;
  void 显示警告(QWidget* 父窗口, const QString& 标题, const QString& 文本) override;
  void 打开推荐详情(QWidget* 父窗口, const VelquaAI推荐结果& 推荐) override;
  void 打开统计分析(QWidget* 父窗口, const TrendStatAnalysisResult& 结果) override;
};
