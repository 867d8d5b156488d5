#pragma once

#include "界面模块/指标分析/选项卡/趋势输入页面接口.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <nlohmann/json.hpp>

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The 胆拖 tab: dan and tail digits drawn as N胆配N, N胆配1, or as a
// rule-type condition package (N胆拖N, custom occurrence "12=123") that is
// tested draw by draw and never expanded.
class 胆拖选项卡 : public QWidget {
 public:
  explicit 胆拖选项卡(趋势输入页面接口& 页面, QWidget* parent = nullptr);

  const QList<QPushButton*>& 胆码按钮列表() const { return m_胆码按钮; }
  const QList<QPushButton*>& 拖码按钮列表() const { return m_拖码按钮; }
  QLineEdit* 自定义输入框() const { return m_自定义输入; }
  QCheckBox* 记重勾选框() const { return m_记重; }

  std::vector<int> 胆码列表() const;
  std::vector<int> 拖码列表() const;

  void 切换胆码选择(int 数字);
  void 切换拖码选择(int 数字);
  void 清除胆码选择();
  void 清除拖码选择();
  void 同步互斥状态();

  void N胆配N出图();
  void N胆配1出图();
  void N胆拖N出图();
  void 自定义出图();
  // The page's new-tab reset; 记重 keeps its state.
  void 重置();

  static nlohmann::ordered_json 创建N胆拖N条件(const std::vector<int>& 胆码,
                                               const std::vector<int>& 拖码,
                                               const QString& 位置名称,
                                               const std::vector<int>& 位置索引, bool 允许重号);
  static nlohmann::ordered_json 创建自定义次数条件(const std::vector<int>& 数字集合,
                                                   const std::vector<int>& 次数列表,
                                                   const QString& 位置名称,
                                                   const std::vector<int>& 位置索引, bool 记重);

 private:
  void 提示N胆拖N条件不满足(const QString& 提示);
  void 设置条件包出图状态(const nlohmann::ordered_json& 条件);

  趋势输入页面接口& m_页面;
  QList<QPushButton*> m_胆码按钮;
  QList<QPushButton*> m_拖码按钮;
  QLineEdit* m_自定义输入 = nullptr;
  QCheckBox* m_记重 = nullptr;
};
