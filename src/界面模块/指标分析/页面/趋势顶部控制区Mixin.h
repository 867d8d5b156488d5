#pragma once

#include "界面模块/指标分析/页面/趋势页面上下文.h"

#include <QString>

#include <map>
#include <set>
#include <vector>

class QButtonGroup;
class QFrame;
class QGridLayout;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// What the top area builds for the input tabs: the empty pages (vertical
// layout each) the 独胆, 胆拖 and 复式 tabs fill, the 大底 tab's number box,
// and the tab widget that shows them (so a page is filled when first shown).
struct 趋势输入选项卡页 {
  QTabWidget* 选项卡 = nullptr;
  QWidget* 独胆 = nullptr;
  QWidget* 胆拖 = nullptr;
  QWidget* 复式 = nullptr;
  QPlainTextEdit* 号码输入框 = nullptr;
};

// The top strip of the trend page: the star column, the position list and
// the analysis tabs with the operation grids. It owns those widgets; the
// selection decides what they show through the operations below.
class 趋势顶部控制区Mixin {
 public:
  static constexpr int TREND_TOP_CONTROL_HEIGHT = 190;
  static constexpr int 复式出次数默认统计期数 = 120;
  static constexpr int 大底集合最大图数 = 9;
  static inline const QStringList 选项卡名称{QStringLiteral("常用"), QStringLiteral("形态"),
                                             QStringLiteral("独胆"), QStringLiteral("胆拖"),
                                             QStringLiteral("复式"), QStringLiteral("大底")};

  趋势顶部控制区Mixin(趋势页面数据接口& 数据, 趋势页面部件接口& 部件, 趋势页面选择接口& 选择)
      : m_数据(数据), m_部件(部件), m_选择操作(选择) {}

  QFrame* _创建顶部控制区();
  // With a page's own parameter area in place of the tabs (nullptr: the tabs).
  QFrame* _创建顶部控制区(QFrame* 参数区);
  void _设置分析选项卡可见(const QString& 名称, bool 是否可见);
  // -1: the current star. Star 0 looks like stars 2 to 5.
  void _同步星级分析卡片显示(int 星级 = -1);
  // Digits (list indexes) of the pressed and enabled buttons, ascending.
  static std::vector<int> _获取按钮列表选中数字(const std::vector<QPushButton*>& 按钮列表);
  bool _确保趋势出图位置();
  void _清空胆拖复式选择();

  // The analysis tabs (nullptr when a page put its own parameter area in
  // their place) and a tab's index by name (-1 when absent).
  QTabWidget* 分析选项卡() const { return m_分析选项卡; }
  int 分析选项卡索引(const QString& 名称) const;
  // Built with the analysis tabs; all nullptr without them.
  const 趋势输入选项卡页& 输入选项卡页() const { return m_输入选项卡页; }
  QButtonGroup* 星级按钮组() const { return m_星级按钮组; }
  // The new-tab reset: no star button checked, an empty number box.
  void 清除星级勾选();
  void 清空号码输入框();

  // Star buttons (nullptr for a star without one).
  QPushButton* 星级按钮(int 星级) const;
  void 勾选星级按钮(int 星级);
  // Shows the buttons of the stars from 最低 to 最高, hides the others.
  void 设置星级按钮可见范围(int 最低, int 最高);

  // The position list: its entries, the current row and the selected entries.
  QListWidget* 位置列表() const { return m_位置列表; }
  void 填充位置列表(const QStringList& 名称列表);
  QStringList 位置列表项() const;
  void 设为当前位置行(int 行);
  // Selects exactly the entries of these names, without a click signal.
  void 选中位置(const QStringList& 名称列表);
  void 清除位置选中();
  QStringList 已选位置() const;

  // Refills both operation grids; a click chooses the button's text in the
  // operation area. False when the page has no grids (its own parameter area).
  bool 设置操作按钮(const QStringList& 常用, const QStringList& 形态,
                    const std::set<QString>& 同屏按钮);
  QGridLayout* 常用按钮网格() const { return m_常用按钮网格; }
  QGridLayout* 形态按钮网格() const { return m_形态按钮网格; }
  QFrame* 顶部控制区框() const { return m_控制区框; }
  // The analysis tabs' area, or the page's own parameter area.
  QFrame* 顶部参数区() const { return m_参数区; }

 private:
  // Each part is made inside its parent, and a parent's sheet is set before
  // its children are made: a styled widget put into a parent later takes its
  // whole subtree through the style sheets again.
  QFrame* _创建顶部选择区(QWidget* 父部件);
  QWidget* _创建顶部星级栏(QWidget* 父部件);
  QWidget* _创建顶部位置栏(QWidget* 父部件);
  QFrame* _创建顶部参数区(QWidget* 父部件);
  void _填充按钮网格页(QWidget* 页, QGridLayout*& 网格);
  void _填充大底页(QWidget* 页);
  void 填充操作按钮网格(QGridLayout* 网格, const QStringList& 按钮文本列表,
                        const std::set<QString>& 同屏按钮集合);

  趋势页面数据接口& m_数据;
  趋势页面部件接口& m_部件;
  趋势页面选择接口& m_选择操作;
  QTabWidget* m_分析选项卡 = nullptr;
  std::map<QString, int> m_分析选项卡索引;
  趋势输入选项卡页 m_输入选项卡页;
  QButtonGroup* m_星级按钮组 = nullptr;
  std::map<int, QPushButton*> m_星级按钮列表;
  QListWidget* m_位置列表 = nullptr;
  QGridLayout* m_常用按钮网格 = nullptr;
  QGridLayout* m_形态按钮网格 = nullptr;
  QFrame* m_控制区框 = nullptr;
  QFrame* m_参数区 = nullptr;
};
