#pragma once

#include "数据模块/号码排序公共.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QVBoxLayout;
class QWidget;
class ExternalNumberTextEdit;

// The controls the number sorting pages (hot/cold, omission) share: a fixed
// left panel of position choice, parameters and number box, and on the
// right the star buttons over the sorting table. What differs between them
// is named here; the rest is the same on both.
struct 号码排序页外观 {
  QString 左栏名;         // object name of the left panel
  QString 标题;           // the left panel's title, also the page name
  QString 表格名;         // object name of the sorting table
  QString 号码框名称;     // accessible name of the number box
  bool 手形光标 = false;  // buttons show the pointing hand
  std::optional<int> 位置头间距 = std::nullopt;
  bool 任选选中 = false;  // "任选" checked at start
  QString 任选提示;
  bool 透明工作区 = false;  // the right side in a transparent widget of its own
};

using 位置复选框列表 = std::vector<std::pair<QString, QCheckBox*>>;

// A section of the left panel ("innerPanel") and its layout.
QFrame* 创建排序内框(QWidget* parent, QVBoxLayout** layout);

struct 号码排序左栏 {
  QFrame* 框 = nullptr;
  QVBoxLayout* 列 = nullptr;
  QPushButton* 全选按钮 = nullptr;
  QPushButton* 全清按钮 = nullptr;
  QGridLayout* 位置网格 = nullptr;  // the page fills it, two boxes a row
  QCheckBox* 任选复选框 = nullptr;
};
// The left panel (width 330) with its title and the position section; the
// page adds its parameter section next.
号码排序左栏 创建号码排序左栏(QWidget* parent, const 号码排序页外观& 外观);

struct 出号动作行 {
  QHBoxLayout* 行 = nullptr;
  QPushButton* 生成按钮 = nullptr;
  QCheckBox* 自动生成复选框 = nullptr;
  QLabel* 数量标签 = nullptr;
};
// "号码生成", "开奖后自动生成号码" and the count label.
出号动作行 创建出号动作行(QWidget* parent, const 号码排序页外观& 外观);

struct 出号区 {
  ExternalNumberTextEdit* 号码框 = nullptr;
  QPushButton* 复制按钮 = nullptr;
  QPushButton* 清空按钮 = nullptr;
  QPushButton* 出图按钮 = nullptr;
};
// The number box (stretch 1) and its buttons row, at the end of the left panel.
出号区 添加出号区(const 号码排序左栏& 左栏, const 号码排序页外观& 外观);

// A button of the pages' light tool style.
QPushButton* 创建轻量按钮(const QString& text, QWidget* parent, bool 手形光标);

// One exclusive, checkable button per star level (76 x 30) in a row ending in
// a stretch; a click calls 点击 with the level.
QHBoxLayout* 创建星级按钮行(QWidget* parent, const QMap<int, QString>& 星级名称,
                            QMap<int, QPushButton*>& 映射, bool 手形光标,
                            const std::function<void(int)>& 点击);

// The level of the checked star button, 缺省 when none is.
int 读取选中星级(const QMap<int, QPushButton*>& 映射, int 缺省);

// The sorting table: single whole-row selection, clickable header with a
// sort indicator, whole rows of 行高 only.
QTableWidget* 创建号码排序表格(QWidget* parent, const QString& 名称, int 行高);

// One row of the sorting table: the number, its value per position option
// (missing ones show 0) and its "任选" value.
struct 号码排序行 {
  const QString* 号码 = nullptr;
  const std::vector<int>* 数值 = nullptr;
  int 任选值 = 0;
};

struct 号码排序表格布局 {
  QStringList 表头;  // "序号", "号码", the options, "任选"
  int 号码列宽 = 70;
  int 行高 = 26;
  int 排序列 = 0;
  Qt::SortOrder 顺序 = Qt::AscendingOrder;
};

// Fills the table: the rank column, the number, one column per option and
// "任选", each value also as Qt::UserRole.
void 填充号码排序表格(QTableWidget& 表格, const 号码排序表格布局& 布局,
                      const std::vector<号码排序行>& 行列表);

// The table of a page that has nothing to show: one column "暂无数据".
void 显示号码排序空表(QTableWidget& 表格);

// Checks or unchecks every position box and "任选" without their handlers.
void 设置全部位置(const 位置复选框列表& 复选框, QCheckBox* 任选, bool 选中);

// The option the chart takes: the sort column's, else the first checked
// box's, else the first option.
std::optional<号码排序::PositionOption> 读取出图位置选项(
    const std::vector<号码排序::PositionOption>& 选项列表, const QString& 排序列名,
    const 位置复选框列表& 复选框);

// Puts the numbers (repeats dropped) into the box, 每行 a line, and their
// count followed by "注" into the label; returns what the box holds.
QStringList 设置出号框号码(QTextEdit& 号码框, QLabel& 数量标签, const QStringList& 号码列表,
                           int 每行);
