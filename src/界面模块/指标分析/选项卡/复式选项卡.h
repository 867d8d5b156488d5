#pragma once

#include "界面模块/指标分析/选项卡/复式选号计算.h"
#include "界面模块/指标分析/选项卡/趋势输入页面接口.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QBoxLayout;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// The 复式 tab: a row of digit buttons per position with a live omission
// or occurrence figure under each digit; straight and group outputs.
class 复式选项卡 : public QWidget {
 public:
  explicit 复式选项卡(趋势输入页面接口& 页面, QWidget* parent = nullptr);

  const QList<QPushButton*>& 数字按钮(int 位置) const { return m_按钮[位置]; }
  QLabel* 统计标签(int 位置, int 数字) const { return m_统计[位置][数字]; }
  QComboBox* 快速选择框(int 位置) const { return m_快选[位置]; }
  QWidget* 位置行部件(int 位置) const { return m_行[位置]; }
  QFrame* 左侧面板() const { return m_左侧面板; }
  QFrame* 右侧面板() const { return m_右侧面板; }
  QFrame* 低星区域() const { return m_低星区域; }
  QPushButton* 复式出图按钮() const { return m_出图按钮; }
  QPushButton* 组选出图按钮() const { return m_组选按钮; }
  QRadioButton* 遗漏数单选() const { return m_遗漏单选; }
  QRadioButton* 出次数单选() const { return m_出次单选; }

  std::vector<int> 当前复式位置索引列表() const;
  // Position → pressed digits; empty after the incomplete-selection message.
  std::map<int, std::vector<int>> 获取复式选择映射();

  void 数字选择变化(int 位置, int 数字);
  void 应用快速选择(int 位置);
  void 清空复式选择();
  // The page's new-tab reset: releases every digit without a message.
  void 重置();
  void 复式出图();
  void 组选出图();
  // On every star switch, position click, reset and before every output.
  void 同步复式位置行显示();
  // Also when the lottery changes or new draws arrive.
  void 刷新复式数字统计();
  复式选号计算::统计模式 当前统计模式() const;

 private:
  QWidget* 创建数字行部件(int 位置, const QString& 位置名);
  void 同步复式布局顺序(const std::vector<int>& 可见位置);
  void 设置面板行(QFrame* 面板, QVBoxLayout* 布局, const std::vector<int>& 位置);
  void 应用统计(const std::optional<QStringList>& 号码, 复式选号计算::统计模式 模式);

  趋势输入页面接口& m_页面;
  std::array<QList<QPushButton*>, 5> m_按钮;
  std::array<std::array<QLabel*, 10>, 5> m_统计{};
  std::array<QComboBox*, 5> m_快选{};
  std::array<QWidget*, 5> m_行{};
  QHBoxLayout* m_外层 = nullptr;
  QFrame* m_左侧面板 = nullptr;
  QVBoxLayout* m_左侧布局 = nullptr;
  QFrame* m_右侧面板 = nullptr;
  QVBoxLayout* m_右侧布局 = nullptr;
  QWidget* m_操作容器 = nullptr;
  QBoxLayout* m_操作列 = nullptr;
  QWidget* m_模式容器 = nullptr;
  QFrame* m_低星区域 = nullptr;
  QVBoxLayout* m_低星位置布局 = nullptr;
  QHBoxLayout* m_低星操作布局 = nullptr;
  QPushButton* m_全清按钮 = nullptr;
  QPushButton* m_出图按钮 = nullptr;
  QPushButton* m_组选按钮 = nullptr;
  QRadioButton* m_遗漏单选 = nullptr;
  QRadioButton* m_出次单选 = nullptr;
  // Drops a statistics read that a newer one overtook.
  int m_统计代次 = 0;
};
