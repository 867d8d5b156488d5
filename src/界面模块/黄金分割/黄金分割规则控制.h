#pragma once

#include "界面模块/黄金分割/黄金分割分桶.h"
#include "界面模块/黄金分割/黄金分割起点.h"
#include "界面模块/黄金分割/黄金大底控制.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>

// Charts the golden page shows at once.
inline constexpr int 黄金分割最大同屏图数 = 10;

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class 后台任务组;
class 趋势页面刷新接口;
class 趋势页面摘要接口;
class 趋势页面选择接口;
struct 黄金面板部件;
struct 趋势刷新快照;

// The golden page's rule panel: the rule buttons, the start point with its
// automatic choice, the inverse switch and the number extraction. It owns
// the split drawn last and hands it to the refresh snapshot; the base box
// is the box concern's, read through it.
class 黄金分割规则控制 {
 public:
  struct 页面面 {
    黄金大底页面接口& 黄金;
    趋势页面数据接口& 数据;
    趋势页面部件接口& 部件;
    趋势页面刷新接口& 刷新;
    趋势页面选择接口& 选择;
    趋势页面摘要接口& 摘要;
  };
  黄金分割规则控制(页面面 页面, 黄金大底控制& 大底, 后台任务组& 后台)
      : m_page(页面), m_大底(大底), m_background(后台) {}

  QFrame* 创建规则面板(黄金面板部件& 面板部件);

  // A rule click: "N中N-1" over the base set, from the current start or an
  // automatically chosen one.
  void 应用规则出图(const QString& 规则文本);
  // The split goes; a golden chart on the canvas goes with it.
  void 清空出图状态();
  // Everything but the rule: the split, the box's source, the choice, the start.
  void 重置黄金状态();
  // A fresh page: rule "5中4", no split, no choice, start 0 (the box is the box's).
  void 初始化();
  // The panel's switches as a new page has them.
  void 重置面板();
  // The box changed under the split: the choice and the split drawn from it go.
  void 大底已变化();
  void 取消反集();

  // From a rule click with "自动优选" until its split is drawn or dropped.
  bool 自动优选运行中() const;
  bool 图表已显示() const;
  // The split as the refresh snapshot carries it.
  void 填充快照(趋势刷新快照& 快照) const;

  // The state the concern owns and its widgets, for the page and tests.
  const 黄金分割结果& 当前黄金分割() const { return m_分割; }
  const QString& 当前规则() const { return m_规则; }
  const 黄金分割起点控制& 起点控制() const { return m_起点; }
  QPushButton* 规则按钮(const QString& 规则) const;
  QPushButton* 起点按钮(const QString& 文本) const;
  QCheckBox* 反集勾选框() const { return m_反集; }
  QCheckBox* 自动优选起点勾选框() const { return m_自动优选; }
  QComboBox* 号码提取框() const { return m_提取框; }

 private:
  // A rule's split as the rule click asked for it.
  struct 出图请求 {
    QString 规则;
    int 分割数 = 0;
    int 命中数 = 0;
    QStringList 基础号码;
    QString 来源;
  };
  std::pair<QStringList, QString> 基础号码包(int 位置数量) const;
  void 设置规则选中状态(const QString& 规则);
  void 启动自动优选任务(出图请求 请求);
  void 作废自动优选任务();
  void 按当前起点出图(const 出图请求& 请求);
  void 设置出图状态(const 黄金分割结果& 结果, const QString& 前缀);
  void 处理号码提取选择(int 索引);
  void 移动起点(int 步数);
  void 重置起点();
  long long 起点范围() const;
  黄金起点场景 当前起点场景(long long 范围) const;
  void 起点变化后出图(const QString& 无图文本);

  页面面 m_page;
  黄金大底控制& m_大底;
  后台任务组& m_background;

  黄金分割结果 m_分割;
  QString m_规则 = QStringLiteral("5中4");
  黄金分割起点控制 m_起点;
  bool m_出图中 = false;

  std::map<QString, QPushButton*> m_规则按钮;
  std::map<QString, QPushButton*> m_起点按钮;
  QCheckBox* m_反集 = nullptr;
  QCheckBox* m_自动优选 = nullptr;
  QComboBox* m_提取框 = nullptr;
};
