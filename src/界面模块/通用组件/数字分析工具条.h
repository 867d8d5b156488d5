#pragma once

#include <QMap>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QFrame;
class QPushButton;
class QSpinBox;
class QWidget;

// The parameter tool bar of the digit analysis pages (hot/cold, omission):
// period box with presets, delay box, sort choice, "刷新" and "复制明细" in
// the first row, the position buttons in the second. The page wires them.
struct 数字分析工具条 {
  QFrame* 框 = nullptr;
  QSpinBox* 期数输入框 = nullptr;
  QSpinBox* 延迟输入框 = nullptr;
  QComboBox* 排序选择 = nullptr;
  QPushButton* 刷新按钮 = nullptr;
  QPushButton* 复制按钮 = nullptr;
  std::vector<QPushButton*> 期数预设按钮列表;
  QWidget* 位置区 = nullptr;
};

数字分析工具条 创建数字分析工具条(QWidget* parent, const std::vector<int>& 期数预设,
                                  const QStringList& 排序选项);

// Replaces the position buttons in 位置区 with one checkable segment button
// per name, the first checked; a click calls 点击.
void 重建位置分段按钮(QWidget* 位置区, QMap<int, QPushButton*>& 映射, const QStringList& 名称列表,
                      const std::function<void()>& 点击);

// The indexes of the checked buttons, ascending.
std::vector<int> 读取选中位置(const QMap<int, QPushButton*>& 映射);

// Checks exactly the presets whose text is the value.
void 同步期数预设(const std::vector<QPushButton*>& 预设, int 期数);
