#pragma once

#include "界面模块/图表分析/分析列表组件.h"
#include "界面模块/图表分析/走势表格模型.h"
#include "界面模块/图表分析/走势表格组件.h"
#include "界面模块/基础架构/base_module.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class DrawDataTable;
class 桌面开奖查询服务;

// What an item's table shows; the words end the item names ("万千形态分析").
enum class 走势分析类型 { 综合分析, 指标分析, 形态分析 };
QString 走势分析类型文字(走势分析类型 类型);

// The result of parsing an item name such as 万千形态分析; no type for a
// name that is no item.
struct 分析项目解析 {
  QString 位置名称;
  std::optional<走势分析类型> 分析类型;
  std::vector<int> 位置索引列表;
  int 星级 = 0;
};

// The work page "图表分析": trend tables over the latest draws of the
// current lottery for a chosen star level and combination of positions.
// The draw read and the table model are worked out in the background; the
// GUI thread only turns the model into items.
class ChartAnalysisModule : public BaseModule {
  Q_OBJECT

 public:
  static const 分析项目表& 分析项目();

  explicit ChartAnalysisModule(QWidget* parent = nullptr,
                               std::shared_ptr<const 桌面开奖查询服务> 数据服务 = nullptr);

  void update_data(const 页面刷新上下文& context = {}) override;

  // As a click on an item of the analysis list.
  void 选择分析项目(const QString& 分组名称, const QString& 项目名称);
  // Position characters map to the digits of a lottery of 号码位数 digits.
  static 分析项目解析 解析项目名称(const QString& 项目名称, int 号码位数 = 5);
  bool 刷新中() const;

  // What the page shows, for whoever drives it as a user would.
  const std::optional<QString>& 当前项目名称() const { return m_当前项目名称; }
  int 当前星级() const { return m_当前星级; }
  图表分析列表组件* 分析列表() const { return m_分析列表; }
  QFrame* 工作区头部() const { return m_工作区头部; }
  QLabel* 工作区标题() const { return m_工作区标题; }
  QLabel* 工作区说明() const { return m_工作区说明; }
  QLineEdit* 期数输入框() const { return m_期数输入框; }
  QPushButton* 刷新按钮() const { return m_刷新按钮; }
  QFrame* 图表占位区() const { return m_图表占位区; }
  QLabel* 图表空态() const { return m_图表空态; }
  QLabel* 图表空态说明() const { return m_图表空态说明; }
  QWidget* 五星指标表格() const { return m_五星指标表格; }
  QTableWidget* 五星指标表头表格() const { return m_五星指标表头表格; }
  走势折线表格* 五星指标数据表格() const { return m_五星指标数据表格; }
  QTableWidget* 五星指标汇总表格() const { return m_五星指标汇总表格; }
  DrawDataTable* 开奖数据表格() const { return m_开奖数据表格; }

 protected:
  void init_ui() override;

 private:
  void _更新走势表格(const 走势表格模型& 模型);
  void _同步走势横向滚动(int value);
  void _同步彩种可用分析分组();
  void _重置分析选择状态();
  void _显示刷新失败(const QString& error);
  QString _描述文本(int 期数) const;

  void _刷新当前项目();
  int _读取统计期数();
  int _获取当前彩种最大星级() const;

  std::shared_ptr<const 桌面开奖查询服务> m_service;
  QString m_当前彩种代码;
  QString m_当前彩种名称;
  std::optional<QString> m_当前分组名称;
  std::optional<QString> m_当前项目名称;
  QString m_当前位置名称;
  std::optional<走势分析类型> m_当前分析类型;
  std::vector<int> m_当前位置索引列表;
  int m_当前星级 = 0;
  走势分区列表 m_当前走势分区列表;
  QHash<QString, std::vector<走势列统计>> m_走势统计;
  图表分析列表组件* m_分析列表 = nullptr;
  QFrame* m_工作区头部 = nullptr;
  QLabel* m_工作区标题 = nullptr;
  QLabel* m_工作区说明 = nullptr;
  QLineEdit* m_期数输入框 = nullptr;
  QPushButton* m_刷新按钮 = nullptr;
  QFrame* m_图表占位区 = nullptr;
  QLabel* m_图表空态 = nullptr;
  QLabel* m_图表空态说明 = nullptr;
  QWidget* m_五星指标表格 = nullptr;
  QTableWidget* m_五星指标表头表格 = nullptr;
  走势折线表格* m_五星指标数据表格 = nullptr;
  QTableWidget* m_五星指标汇总表格 = nullptr;
  DrawDataTable* m_开奖数据表格 = nullptr;
};

using 图表分析模块 = ChartAnalysisModule;

void 注册图表分析页面();
