#pragma once

#include <QString>

#include <optional>

class QWidget;

// The script analysis page's file dialog and boxes. The program shows them
// over the page; a test puts a recorder in their place, since a modal one
// would wait for a click that never comes.
class 脚本分析对话框呈现器 {
 public:
  virtual ~脚本分析对话框呈现器() = default;

  // The chosen package file; none when the dialog was cancelled.
  virtual std::optional<QString> 选择脚本包(QWidget* 父窗口, const QString& 标题,
                                            const QString& 过滤器) = 0;
  virtual void 显示警告(QWidget* 父窗口, const QString& 标题, const QString& 文本) = 0;
  // True only for Yes.
  virtual bool 询问(QWidget* 父窗口, const QString& 标题, const QString& 文本) = 0;
};

// The program's file dialog and styled boxes.
class 模态脚本分析对话框 final : public 脚本分析对话框呈现器 {
 public:
  std::optional<QString> 选择脚本包(QWidget* 父窗口, const QString& 标题,
                                    const QString& 过滤器) override;
  void 显示警告(QWidget* 父窗口, const QString& 标题, const QString& 文本) override;
  bool 询问(QWidget* 父窗口, const QString& 标题, const QString& 文本) override;
};
