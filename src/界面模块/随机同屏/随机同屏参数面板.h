#pragma once

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <array>

class QFrame;
class 趋势页面部件接口;
class 随机同屏搜索控制;

// Numbers per package by star: half of each star's space.
int 随机同屏注数默认值(int 星级);

// The random page's parameter panel (bets, packages, all positions) and its
// action panel (auto random, the switch rule, the search buttons). The
// buttons start the searches; while one runs, they and the counts are locked.
class 随机同屏参数面板 {
 public:
  随机同屏参数面板(趋势页面部件接口& 部件, 随机同屏搜索控制& 搜索)
      : m_widgets(部件), m_search(搜索) {}

  QFrame* 创建参数面板();
  QFrame* 创建动作面板();

  int 注数() const { return m_注数->value(); }
  int 组数() const { return m_组数->value(); }
  bool 全位置同屏() const { return m_全位置同屏->isChecked(); }
  bool 开奖更新后自动随机() const { return m_自动随机 && m_自动随机->isChecked(); }

  void 设置忙碌(bool 忙碌);
  // After a search: the group count follows the all-positions switch again.
  void 放开组数();
  void 同步注数默认值(int 星级);
  // A fresh work tab: single position, ten groups, the one-star count.
  void 重置();

  QCheckBox* 全位置同屏复选框() const { return m_全位置同屏; }
  QSpinBox* 注数输入() const { return m_注数; }
  QSpinBox* 组数输入() const { return m_组数; }
  QCheckBox* 开奖更新后自动随机复选框() const { return m_自动随机; }
  QCheckBox* 中换或连挂复选框() const { return m_中换或连挂; }
  QSpinBox* 期才换号输入() const { return m_期才换号; }
  QPushButton* 随机按钮() const { return m_随机按钮; }
  QPushButton* V字图按钮() const { return m_V字按钮; }
  QPushButton* 图形搜索按钮() const { return m_图形按钮; }
  QPushButton* 指标搜索按钮() const { return m_指标按钮; }
  const std::array<QPushButton*, 3>& 随机翻组按钮() const { return m_翻组按钮; }

 private:
  void 同步全位置同屏状态(bool 是否选中);

  趋势页面部件接口& m_widgets;
  随机同屏搜索控制& m_search;

  QPointer<QCheckBox> m_全位置同屏;
  QPointer<QSpinBox> m_注数;
  QPointer<QSpinBox> m_组数;
  QPointer<QCheckBox> m_自动随机;
  QPointer<QCheckBox> m_中换或连挂;
  QPointer<QSpinBox> m_期才换号;
  std::array<QPushButton*, 3> m_翻组按钮{};
  QPointer<QPushButton> m_随机按钮;
  QPointer<QPushButton> m_V字按钮;
  QPointer<QPushButton> m_图形按钮;
  QPointer<QPushButton> m_指标按钮;
};
