#pragma once

#include <QString>

#include <map>
#include <utility>
#include <vector>

class ExternalNumberTextEdit;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The golden page's three parameter panels (rules and start point, the
// base box, the search), made in the page's look at their designed size.
// The page connects them and keeps what it reads.
namespace 黄金分割参数面板 {

struct 规则面板部件 {
  QFrame* 面板 = nullptr;
  QGridLayout* 规则网格 = nullptr;
  std::vector<std::pair<QString, QPushButton*>> 规则按钮;  // "5中4" …, in rule order
  std::map<QString, QPushButton*> 起点按钮;                // "<", ">", "|<"
  QCheckBox* 反集 = nullptr;
  QCheckBox* 自动优选 = nullptr;
  QComboBox* 提取框 = nullptr;
};

struct 大底面板部件 {
  QFrame* 面板 = nullptr;
  QLabel* 注数标签 = nullptr;
  ExternalNumberTextEdit* 大底框 = nullptr;
  QPushButton* 粘贴 = nullptr;
  QPushButton* 清空 = nullptr;
};

struct 搜索面板部件 {
  QFrame* 面板 = nullptr;
  QPushButton* 最热按钮 = nullptr;
  QLineEdit* 注数输入 = nullptr;
  QPushButton* 胆码按钮 = nullptr;
  QLineEdit* 胆码输入 = nullptr;
};

规则面板部件 创建规则面板();
大底面板部件 创建大底面板();
搜索面板部件 创建搜索面板(int 默认注数);
// The top frame holding the three panels, by its object name.
QString 顶部参数区样式();

}  // namespace 黄金分割参数面板
