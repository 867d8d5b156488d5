#pragma once

#include "数据模块/VelquaAI推荐模型.h"
#include "数据模块/VelquaAI玩法适配器.h"
#include "数据模块/趋势K线参数配置.h"
#include "数据模块/趋势刷新记录.h"
#include "界面模块/指标分析/画布/趋势K线画布状态.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QFrame;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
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

  // Selection.
  QString 当前位置名称;
  std::vector<int> 当前位置索引列表;
  int 当前星级 = 0;
  QString 默认位置名称;
  // The output and its mode fields: every output entry empties the mode
  // fields first (清空模式字段).
  趋势选择 选择;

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
  std::optional<VelquaAI玩法适配档案> 当前VelquaAI玩法适配档案数据;
  std::shared_ptr<const VelquaAI历史回测结果> 当前VelquaAI历史回测结果;
  std::optional<nlohmann::ordered_json> 当前VelquaAI历史回测缓存键;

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
  QFrame* 趋势顶部参数区 = nullptr;
  std::map<int, QPushButton*> 星级按钮列表;
  QListWidget* 位置列表控件 = nullptr;
  QGridLayout* 常用按钮网格 = nullptr;
  QGridLayout* 形态按钮网格 = nullptr;
  // The dan digit buttons of the 独胆 tab (its digit rows append to it).
  std::vector<QPushButton*> 数字按钮列表;

  QLabel* 趋势数据摘要标签 = nullptr;
  QPushButton* 查看推荐依据按钮 = nullptr;

  TrendPeriodInfoLabel* K线周期信息标签 = nullptr;
  NumberKLineGridChart* 宫格图 = nullptr;
};
