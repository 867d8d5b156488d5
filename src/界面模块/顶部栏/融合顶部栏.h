#pragma once

#include "界面模块/顶部栏/开奖号码显示区.h"
#include "界面模块/顶部栏/窗口控制按钮组.h"
#include "界面模块/顶部栏/顶部标签栏.h"
#include "界面模块/顶部栏/顶部标题导航区.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QMouseEvent;
class QPushButton;

// Everything above the page stack of the frameless main window: the title
// row (title, navigation, latest draw, clock, window buttons) and the
// function tab bar. It owns no logic: every button reports to a callback
// of the main window.
class 融合顶部栏 : public QWidget {
 public:
  using 文本回调 = std::function<void(const QString&)>;
  using 索引回调 = std::function<void(int)>;
  using 动作 = std::function<void()>;
  using 鼠标回调 = std::function<void(QMouseEvent*)>;

  static inline const QStringList 固定标签名称 = {
      QStringLiteral("图表分析"), QStringLiteral("趋势分析"), QStringLiteral("随机同屏"),
      QStringLiteral("黄金分割"), QStringLiteral("胆组排序"), QStringLiteral("遗漏排序"),
      QStringLiteral("冷热排序"), QStringLiteral("脚本分析"), QStringLiteral("冷热分析"),
      QStringLiteral("遗漏分析"), QStringLiteral("计划追号"), QStringLiteral("实用工具"),
      QStringLiteral("智能投注")};
  static constexpr int 标题栏高度 = 35;
  static constexpr int 标签栏高度 = 76;

  // What the buttons of the bar report to the main window.
  struct 回调集 {
    文本回调 导航点击;  // 系统 / 工具 / 帮助 / 返回大厅, by text
    顶部标签栏::回调集 标签栏;
    动作 最小化;
    动作 最大化;  // also a double click on the title row
    动作 关闭;
  };

  融合顶部栏(const QString& 当前彩种名称, 回调集 回调, QWidget* parent = nullptr);

  void 设置拖拽事件(鼠标回调 鼠标按下回调, 鼠标回调 鼠标移动回调, 鼠标回调 鼠标释放回调 = {});
  void 设置标签栏可见(bool 是否可见);
  void 刷新标签栏高度();
  // The clock text beside the latest draw.
  void 显示时间(const QString& 文本);

  QWidget* top_bar() const { return m_标题行; }
  QPushButton* icon_button() const { return m_标题导航区->icon_button(); }
  QLabel* title_label() const { return m_标题导航区->title_label(); }
  const QList<QPushButton*>& nav_buttons() const { return m_标题导航区->nav_buttons(); }
  开奖号码显示区* numbers_widget() const { return m_开奖号码区; }
  窗口控制按钮组* window_buttons() const { return m_窗口按钮; }
  顶部标签栏* top_tab_bar() const { return m_标签栏; }
  const QList<QPushButton*>& tab_buttons() const { return m_标签栏->tab_buttons(); }
  bool 标签栏当前可见() const { return m_标签栏可见; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool 位于窗口按钮上(const QPointF& 全局位置) const;

  QWidget* m_标题行 = nullptr;
  顶部标题导航区* m_标题导航区 = nullptr;
  开奖号码显示区* m_开奖号码区 = nullptr;
  QLabel* m_时间标签 = nullptr;
  窗口控制按钮组* m_窗口按钮 = nullptr;
  顶部标签栏* m_标签栏 = nullptr;
  bool m_标签栏可见 = false;
  动作 m_最大化回调;
  鼠标回调 m_按下回调;
  鼠标回调 m_移动回调;
  鼠标回调 m_释放回调;
  bool m_已安装拖拽 = false;
};
