#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QToolButton;

// The thirteen fixed function tabs and, below them, the row of open work
// tabs with the move and close buttons.
class 顶部标签栏 : public QWidget {
 public:
  using 索引回调 = std::function<void(int)>;
  using 动作 = std::function<void()>;

  static constexpr int 功能标签高度 = 38;
  static constexpr int 完整标签高度 = 76;
  static constexpr int 工作页标准宽度 = 118;
  static constexpr int 工作页最小宽度 = 64;
  static constexpr int 工作页间距 = 5;
  // A fixed tab's side padding: the designed one, and the least it narrows
  // to before its label is elided.
  static constexpr int 固定标签内边距 = 18;
  static constexpr int 固定标签最小内边距 = 4;

  // What the bar reports; an empty one is not called.
  struct 回调集 {
    索引回调 标签点击;        // a fixed tab, by index
    索引回调 工作页点击;      // an open work tab, by position
    索引回调 工作页关闭指定;  // "关闭" in a work tab's menu
    动作 左移;
    动作 右移;
    动作 关闭;
  };

  顶部标签栏(const QStringList& 标签名称列表, 回调集 回调, QWidget* parent = nullptr);

  // Shows the open work tabs, tab 当前索引 checked (-1 for none). The same
  // titles only move the checked state; other titles rebuild the row.
  void 设置工作页签(const QStringList& 页签名称列表, int 当前索引);

  // Called after the bar's own height changed (the top bar re-fixes its height).
  void 设置高度变化回调(动作 回调) { m_高度变化回调 = std::move(回调); }

  const QStringList& 标签名称列表() const { return m_标签名称列表; }
  const QList<QPushButton*>& tab_buttons() const { return m_标签按钮; }
  const QList<QPushButton*>& work_tab_buttons() const { return m_工作页按钮; }
  const QStringList& 工作页签列表() const { return m_工作页签列表; }
  int 当前工作页索引() const { return m_当前工作页索引; }
  QWidget* 工作页行() const { return m_工作页行; }
  QPushButton* 左移按钮() const { return m_左移按钮; }
  QPushButton* 右移按钮() const { return m_右移按钮; }
  QPushButton* 关闭按钮() const { return m_关闭按钮; }
  QScrollArea* 工作页滚动区() const { return m_工作页滚动区; }
  // Shown while the open tabs do not fit; each moves the row by one tab.
  QToolButton* 向左滚动按钮() const { return m_向左滚动按钮; }
  QToolButton* 向右滚动按钮() const { return m_向右滚动按钮; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Narrows the fixed tabs' padding to the row's width, so that all
  // thirteen labels stay whole where the designed padding does not fit.
  void 适配固定标签宽度();
  // Narrows the work tabs to the room there is (labels elided, full title
  // as tooltip) and keeps the current one in view.
  void 适配工作页宽度();
  // Moves the row by `步数` tabs (negative: towards the first).
  void 滚动工作页(int 步数);
  void 刷新滚动按钮();
  QToolButton* 创建滚动按钮(Qt::ArrowType 方向);
  void 显示工作页菜单(int 索引, const QPoint& 位置);
  void 刷新控制按钮与可见性();
  QPushButton* 创建标签按钮(const QString& 名称);
  QPushButton* 创建工作页按钮(const QString& 名称);
  QPushButton* 创建控制按钮(const QString& 文本, int 宽度, bool 是否危险);

  回调集 m_回调;
  动作 m_高度变化回调;
  QStringList m_标签名称列表;
  QList<QPushButton*> m_标签按钮;
  QHBoxLayout* m_固定标签布局 = nullptr;
  int m_固定标签内边距 = 固定标签内边距;
  QList<QPushButton*> m_工作页按钮;
  QStringList m_工作页签列表;
  int m_当前工作页索引 = -1;
  QWidget* m_工作页行 = nullptr;
  QPushButton* m_左移按钮 = nullptr;
  QPushButton* m_右移按钮 = nullptr;
  QPushButton* m_关闭按钮 = nullptr;
  QHBoxLayout* m_工作页布局 = nullptr;
  QScrollArea* m_工作页滚动区 = nullptr;
  QToolButton* m_向左滚动按钮 = nullptr;
  QToolButton* m_向右滚动按钮 = nullptr;
};
