#pragma once

#include "界面模块/智能投注/智能投注订单详情文本.h"

#include <QDialog>
#include <QSize>
#include <QString>

#include <functional>

class QPushButton;
class QTableWidget;
class QTextEdit;
class QScreen;

// The record table's right-click menu, the order detail dialog and the bet
// content dialog. What they show comes from a row context; what a refresh
// does is the caller's (it runs in the background and hands the new context
// back through 显示上下文).

// The shared sheet of the detail dialogs, from the theme.
QString smart_betting_detail_dialog_style();
struct LaptopDialogGeometry {
  QSize size;
  QSize minimum;
};
// The preferred size within 86 % x 82 % of the available area (but never
// below the minimum), the minimums lowered to the chosen size.
LaptopDialogGeometry laptop_dialog_geometry(const QSize& available, const QSize& preferred,
                                            const QSize& minimum);
// The same for the dialog's screen; a size grip.
void apply_laptop_dialog_geometry(QDialog* dialog, int preferred_width, int preferred_height,
                                  int minimum_width, int minimum_height,
                                  QScreen* fallback = nullptr);
QTextEdit* build_detail_text_edit(const QString& object_name, const QString& text, QWidget* parent);

class SmartBettingOrderDetailDialog : public QDialog {
 public:
  static inline const QString REFRESH_TOOLTIP =
      QStringLiteral("只读查询平台订单状态并回写本机执行账本");

  SmartBettingOrderDetailDialog(SmartBettingRowContext context, QWidget* parent);

  const SmartBettingRowContext& 上下文() const { return m_context; }
  void 显示上下文(const SmartBettingRowContext& context);
  // Enabled exactly when no reason blocks a refresh.
  void 复位刷新按钮(const QString& block_reason);
  void 显示刷新中();
  // The refresh button was clicked (after it shows "刷新中...").
  void 设置刷新处理(std::function<void(SmartBettingOrderDetailDialog*)> handler) {
    m_refresh = std::move(handler);
  }
  QPushButton* 刷新按钮() const { return m_refresh_button; }
  QTextEdit* 文本框() const { return m_text; }

 private:
  SmartBettingRowContext m_context;
  QTextEdit* m_text = nullptr;
  QPushButton* m_refresh_button = nullptr;
  std::function<void(SmartBettingOrderDetailDialog*)> m_refresh;
};

class SmartBettingContentDialog : public QDialog {
 public:
  // `copied` runs after "复制" put the text on the clipboard.
  SmartBettingContentDialog(const QString& content, std::function<void()> copied, QWidget* parent);
  QString 显示文本() const { return m_text; }

 private:
  QString m_text;
};

// The right-click menu of the record table: one entry, "查看订单详情".
class SmartBettingRecordMenu {
 public:
  static QStringList 菜单项();
  // `full_content` gives a row's whole content; `open` gets the row's context.
  static void 挂接(QTableWidget* table, std::function<QString(int row)> full_content,
                   std::function<void(SmartBettingRowContext)> open);
  // 行号, every column under its header (stored data first), 完整投注内容.
  static SmartBettingRowContext 行上下文(QTableWidget* table, int row,
                                         const std::function<QString(int row)>& full_content);
  // Marks a row 已撤单, appending the remark; nothing for a row outside the table.
  static void 标记已撤单(QTableWidget* table, const SmartBettingRowContext& context,
                         const QString& remark = {});
};
