#pragma once

#include "数据模块/胆组排序分析服务.h"
#include "界面模块/胆组排序/胆组明细矩阵.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;
class ExternalNumberTextEdit;

// The widgets of the "胆组排序" page: built once under the page, read and
// shown through the operations here; the result matrix is its own object.
// The page wires their signals and keeps everything else (lottery, results,
// computations).
class 胆组排序视图 {
 public:
  static inline const QMap<int, QString> 星级名称{{1, QStringLiteral("一星")},
                                                  {2, QStringLiteral("二星")},
                                                  {3, QStringLiteral("三星")},
                                                  {4, QStringLiteral("四星")},
                                                  {5, QStringLiteral("五星")}};

  // Builds every widget under `页面` into `布局`.
  胆组排序视图(QWidget& 页面, QVBoxLayout& 布局);
  胆组排序视图(const 胆组排序视图&) = delete;
  胆组排序视图& operator=(const 胆组排序视图&) = delete;

  static QString 页面样式();

  // What the user chose.
  int 星级() const;
  int 胆码数量() const;
  std::vector<int> 位置索引列表() const;
  // The checked hit counts, or every count from 1 when none is checked.
  std::vector<int> 中出个数列表() const;
  QString 排序方式() const;

  // Star buttons above the lottery's digits are disabled; a checked one
  // falls back to the highest allowed.
  void 限定星级(int 号码位数);
  void 设置位置选项(const std::vector<星级位置选项>& 选项列表);
  // One button per hit count 0..最高; returns them for wiring.
  std::vector<QPushButton*> 重建中出个数按钮(int 最高);

  // Widgets, for wiring and for whoever drives the page as a user would.
  QPushButton* 星级按钮(int 星级) const { return m_star_buttons.value(星级); }
  QPushButton* 中出个数按钮(int 个数) const { return m_hit_count_buttons.value(个数); }
  int 中出个数按钮数() const { return static_cast<int>(m_hit_count_buttons.size()); }
  const std::vector<std::pair<QString, QRadioButton*>>& 排序按钮() const { return m_sort_buttons; }
  QListWidget* 位置列表() const { return m_positions; }
  QListWidget* 胆码数量列表() const { return m_group_sizes; }
  QSpinBox* 统计期数输入() const { return m_statistics_periods; }
  QSpinBox* 显示期数输入() const { return m_display_periods; }
  QSpinBox* 延迟期数输入() const { return m_delay_periods; }
  QSpinBox* 最近期数输入() const { return m_recent_periods; }
  QSpinBox* 显示组数输入() const { return m_display_groups; }
  QCheckBox* 记重复选框() const { return m_count_repeated; }
  QCheckBox* 自动排序复选框() const { return m_auto_sort; }
  QPushButton* 刷新按钮() const { return m_refresh; }
  QLineEdit* 序号输入框() const { return m_indexes; }
  QLineEdit* 中出几组输入框() const { return m_matched; }
  QPushButton* 清空序号按钮() const { return m_clear_indexes; }
  QPushButton* 清空中组按钮() const { return m_clear_matched; }
  QCheckBox* 自动显示号码复选框() const { return m_auto_output; }
  ExternalNumberTextEdit* 提取结果框() const { return m_output; }
  QLabel* 提取注数标签() const { return m_output_count; }
  QPushButton* 复制输出按钮() const { return m_copy_output; }
  QPushButton* 清空输出按钮() const { return m_clear_output; }
  QPushButton* 出图按钮() const { return m_chart; }
  胆组明细矩阵& 明细() const { return *m_matrix; }

 private:
  QButtonGroup* m_star_group = nullptr;
  QMap<int, QPushButton*> m_star_buttons;
  QListWidget* m_positions = nullptr;
  QListWidget* m_group_sizes = nullptr;
  QHBoxLayout* m_hit_count_layout = nullptr;
  QMap<int, QPushButton*> m_hit_count_buttons;
  QSpinBox* m_statistics_periods = nullptr;
  QSpinBox* m_display_periods = nullptr;
  QSpinBox* m_delay_periods = nullptr;
  QSpinBox* m_recent_periods = nullptr;
  QSpinBox* m_display_groups = nullptr;
  QCheckBox* m_count_repeated = nullptr;
  QCheckBox* m_auto_sort = nullptr;
  QButtonGroup* m_sort_group = nullptr;
  std::vector<std::pair<QString, QRadioButton*>> m_sort_buttons;
  QPushButton* m_refresh = nullptr;
  QLineEdit* m_indexes = nullptr;
  QLineEdit* m_matched = nullptr;
  QPushButton* m_clear_indexes = nullptr;
  QPushButton* m_clear_matched = nullptr;
  QCheckBox* m_auto_output = nullptr;
  ExternalNumberTextEdit* m_output = nullptr;
  QLabel* m_output_count = nullptr;
  QPushButton* m_copy_output = nullptr;
  QPushButton* m_clear_output = nullptr;
  QPushButton* m_chart = nullptr;
  std::unique_ptr<胆组明细矩阵> m_matrix;
};
