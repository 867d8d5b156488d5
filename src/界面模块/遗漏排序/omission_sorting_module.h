#pragma once

#include "数据模块/omission_sorting_service.h"
#include "界面模块/基础架构/base_module.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class ExternalNumberTextEdit;
class 桌面开奖查询服务;

// The work page "遗漏排序": every 1- to 3-digit number ranked by how many
// draws it has been missing per position option; numbers at chosen ranks go
// into an outside-readable number box, to copy or to chart on the trend
// page. The read and the walk run in the background (each draw recomputes);
// a newer refresh makes an older one stale.
class OmissionSortingModule : public BaseModule {
  Q_OBJECT

 public:
  static inline const QMap<int, QString> 星级名称{
      {1, QStringLiteral("一星")}, {2, QStringLiteral("二星")}, {3, QStringLiteral("三星")}};
  static inline const QMap<int, QString> 默认序号范围{
      {1, QStringLiteral("5-9")}, {2, QStringLiteral("50-99")}, {3, QStringLiteral("500-999")}};
  static constexpr int 历史上限 = 10000;
  static constexpr int 表格行高 = 26;

  explicit OmissionSortingModule(QWidget* parent = nullptr,
                                 std::shared_ptr<const 桌面开奖查询服务> 数据服务 = nullptr);

  void update_data(const QVariantMap& context = {}) override;
  void refresh_analysis();
  void change_star_level(int star_level);
  void handle_header_clicked(int column);
  void generate_numbers();
  void update_auto_output();
  void open_trend_chart();
  void copy_output();
  void clear_output();
  void select_all_positions();
  void clear_position_selection();
  void copy_detail();
  bool 刷新中() const;

  QString 当前彩种代码;
  QString 当前彩种名称;
  bool 已接收彩种上下文 = false;
  std::shared_ptr<const OmissionSortingService> 分析服务;
  QMap<int, QPushButton*> 星级按钮映射;
  std::vector<std::pair<QString, QCheckBox*>> 位置复选框映射;
  std::optional<OmissionSortingResult> 最近分析结果;
  QStringList 最近出号号码列表;
  QString _当前排序列名 = QStringLiteral("任选");
  bool _当前排序升序 = true;

  QCheckBox* 任选复选框 = nullptr;
  QPushButton* 全选按钮 = nullptr;
  QPushButton* 全清按钮 = nullptr;
  QLineEdit* 序号范围输入框 = nullptr;
  QPushButton* 生成按钮 = nullptr;
  QCheckBox* 自动生成复选框 = nullptr;
  QLabel* 数量标签 = nullptr;
  ExternalNumberTextEdit* 号码框 = nullptr;
  QPushButton* 复制按钮 = nullptr;
  QPushButton* 清空按钮 = nullptr;
  QPushButton* 出图按钮 = nullptr;
  QTableWidget* 排序表格 = nullptr;

 protected:
  void init_ui() override;

 private:
  void _重建星级按钮状态();
  int _读取当前星级() const;
  void _重建位置选择();
  void _设置全部位置(bool 选中);
  void _填充表格();
  QStringList _读取生成口径列表() const;
  std::optional<OmissionPositionOption> _读取出图位置选项() const;
  void _设置出号结果(const QStringList& 号码列表);
  void _显示空状态(const QString& text);
  int _号码位数() const;
  QString _页面样式() const;

  std::shared_ptr<const 桌面开奖查询服务> m_service;
  QGridLayout* m_position_grid = nullptr;
};

using 遗漏排序模块 = OmissionSortingModule;
using omission_sorting_module = OmissionSortingModule;

void 注册遗漏排序页面();
