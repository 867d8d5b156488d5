#pragma once

#include "数据模块/VelquaAI推荐模型.h"
#include "数据模块/VelquaAI玩法适配器.h"
#include "数据模块/趋势K线参数配置.h"
#include "数据模块/趋势刷新记录.h"
#include "界面模块/指标分析/画布/趋势K线画布状态.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class NumberKLineGridChart;
class TrendPeriodInfoLabel;
struct TrendStatAnalysisResult;

// The selection and result state of the trend page, shared by its concerns.
// GUI thread only; the refresh copies the selection into a snapshot.
struct 趋势页面状态 {
  QString 当前彩种代码;
  QString 当前彩种名称;
  std::shared_ptr<趋势K线参数配置> K线参数配置;
  QString 当前主图均线指标;
  QString 当前技术副图指标;
  int Kronos默认历史期数 = 10000;

  // Selection.
  QString 当前位置名称;
  std::vector<int> 当前位置索引列表;
  int 当前星级 = 0;
  QString 默认位置名称;
  // The output and its mode fields: every output entry empties the mode
  // fields first (清空模式字段).
  趋势选择 选择;

  QString 当前图形模式 = QStringLiteral("K线图");
  int K线聚合期数 = 1;
  int 当前退期期数 = 0;
  int 已应用退期期数 = 0;

  // The applied result.
  std::shared_ptr<const VelquaAIK线组> 当前K线组;
  std::shared_ptr<const 图表口径映射> 当前图表口径映射;
  趋势理论周期映射 当前理论周期映射;
  趋势注数映射 当前单式注数映射;
  std::optional<VelquaAI图表标签> 当前推荐图表标签;
  std::shared_ptr<const VelquaAI推荐结果> 当前VelquaAI推荐结果;
  std::optional<VelquaAI玩法适配档案> 当前VelquaAI玩法适配档案;
  std::optional<nlohmann::ordered_json> 当前VelquaAI玩法适配档案数据;
  std::shared_ptr<const VelquaAI历史回测结果> 当前VelquaAI历史回测结果;
  std::optional<nlohmann::ordered_json> 当前VelquaAI历史回测缓存键;
  nlohmann::ordered_json 当前Kronos适配数据包组 = nlohmann::ordered_json::object();
  QString 最近趋势刷新结果缓存状态;
  QString 最近趋势刷新缓存键摘要;
  QString 最近VelquaAI回测执行方式;
  double 最近VelquaAI回测进程耗时秒 = 0.0;

  // Empties every mode field (match mode back to "任一").
  void 清空模式字段();
  // Empties the K-line group and what was derived from it.
  void 清空结果字段();
  bool 有图表() const;
};

// The widgets of the page that its concerns reach. Absent (nullptr) when a
// page built on this one did not make them; every user checks first.
struct 趋势页面控件 {
  QFrame* 趋势顶部控制区 = nullptr;
  QFrame* 趋势顶部选择区 = nullptr;
  QFrame* 趋势顶部参数区 = nullptr;
  QButtonGroup* 星级按钮组 = nullptr;
  std::map<int, QPushButton*> 星级按钮列表;
  QListWidget* 位置列表控件 = nullptr;
  QTabWidget* 分析选项卡 = nullptr;
  std::map<QString, int> 分析选项卡索引;
  QWidget* 常用选项卡页 = nullptr;
  QWidget* 形态选项卡页 = nullptr;
  // Empty pages with a vertical layout each, filled by the tab modules.
  QWidget* 独胆选项卡页 = nullptr;
  QWidget* 胆拖选项卡页 = nullptr;
  QWidget* 复式选项卡页 = nullptr;
  QWidget* 大底选项卡页 = nullptr;
  QGridLayout* 常用按钮网格 = nullptr;
  QGridLayout* 形态按钮网格 = nullptr;
  QPlainTextEdit* 号码输入框 = nullptr;
  QPushButton* 号码粘贴按钮 = nullptr;
  QPushButton* 号码清空按钮 = nullptr;
  QPushButton* 多底按钮 = nullptr;
  QPushButton* 号码出图按钮 = nullptr;
  // The dan digit buttons of the 独胆 tab (its digit rows append to it).
  std::vector<QPushButton*> 数字按钮列表;

  QFrame* 趋势数据摘要栏 = nullptr;
  QLabel* 趋势数据摘要标签 = nullptr;
  QPushButton* 查看推荐依据按钮 = nullptr;

  QWidget* 图形工作区 = nullptr;
  QWidget* 左侧图形标尺 = nullptr;
  QPushButton* K线图按钮 = nullptr;
  QPushButton* 遗漏图按钮 = nullptr;
  QFrame* 黑色画布 = nullptr;
  // Slot of the K-line period toolbar above the canvas: a horizontal layout
  // ending with the period information line; the toolbar inserts its
  // widgets before it.
  QWidget* K线周期工具条槽 = nullptr;
  QHBoxLayout* K线周期工具条布局 = nullptr;
  TrendPeriodInfoLabel* K线周期信息标签 = nullptr;
  NumberKLineGridChart* 宫格图 = nullptr;
  // Slot of the indicator bar below the canvas (vertical layout, empty).
  QWidget* 副图指标栏槽 = nullptr;
  QVBoxLayout* 副图指标栏布局 = nullptr;
};

// What the concerns built elsewhere (tabs, toolbars, right-click actions,
// details window) plug into the page. Unset members do nothing.
struct 趋势页面钩子 {
  // 独胆 tab: untick the dan digits and re-derive the pairing buttons.
  std::function<void()> _取消独胆胆码勾选;
  // 独胆 and 复式 tabs: the star-1 look (pairing row, output titles).
  std::function<void(bool 是否一星)> _同步独胆卡片显示;
  std::function<void(bool 是否一星)> _同步复式卡片显示;
  // 复式 tab: re-lay its rows for the current positions.
  std::function<void()> _同步复式位置行显示;
  // 复式 tab: compound digit statistics (refreshed after new draws).
  std::function<void()> _刷新复式数字统计;
  // Input tabs: clear their temporary choices at the new-tab reset
  // (number box, multi-base mapping, condition package, digit and pair
  // buttons, 胆拖 and 复式 choices).
  std::function<void()> _清空输入控件;
  // 大底 tab buttons.
  std::function<void()> _清空号码输入;
  std::function<void()> _多底出图;
  std::function<void()> _号码输入出图;
  // Package charts from outside pages (numbers, trend type, object type,
  // same-screen positions, per-position sets, display label and type).
  std::function<void(const QStringList& 号码包列表, const QString& 趋势类型,
                     const QString& 对象类型, const std::vector<同屏位置项>& 同屏位置列表,
                     const std::vector<按位置号码集合项>& 按位置号码集合列表,
                     const QString& 显示标签, const QString& 显示对象类型)>
      _设置号码包出图状态;
  // Canvas callback: chart-label click.
  std::function<void(const 图表标签& 标签)> _同步点击胆码图选中状态;
};
