#pragma once

#include "common/软件设置.h"
#include "界面模块/主窗口/设置弹窗组件.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class WeightRatioAdjustInput;

// What the dialog needs from the main window: the open work-tab page (null
// when there is none) and the status bar.
struct VelquaAI权重设置依赖 {
  std::function<QWidget*()> 当前页面;
  std::function<void(const QString& 文本, int 毫秒)> 状态消息;
};

struct VelquaAI权重设置控件 {
  QPushButton* 历史融合启用 = nullptr;
  QComboBox* 历史融合模式 = nullptr;
  QLabel* 历史融合说明 = nullptr;
  QComboBox* 权重策略 = nullptr;
  QLabel* 策略说明 = nullptr;
  std::vector<std::pair<QString, WeightRatioAdjustInput*>> 权重输入框;  // name order
  QLabel* 总和标签 = nullptr;
};

// Proportions to show and the sentence explaining them.
struct VelquaAI显示权重 {
  VelquaAI权重映射 权重;
  QString 说明;
};

// Each of the ten names with its given value; missing, non-finite values take
// the general proportion, negatives 0; all zero gives the general proportions.
// Never rescaled.
VelquaAI权重映射 补全VelquaAI自定义权重草稿(const VelquaAI权重映射& 自定义权重);
// The formal weights of a page's play adaptation, when it offers any.
std::optional<VelquaAI权重映射> 读取页面玩法适配权重(QWidget* 当前页面);
VelquaAI显示权重 读取当前VelquaAI自动适配预览权重(QWidget* 当前页面);
VelquaAI显示权重 读取VelquaAI策略显示权重(const QString& 权重策略,
                                          const VelquaAI权重映射& 自定义权重, QWidget* 当前页面);
// Drops the cached trend results and recomputes the open page's recommendation.
void 系统设置保存后刷新权重结果(const VelquaAI权重设置依赖& 依赖);
QString VelquaAI权重输入框样式();

// The outcome of "保存": the record to write, whether it changed anything
// that needs a refresh, and whether the inputs were rescaled to 100.
struct VelquaAI权重保存结果 {
  软件设置 设置;
  bool 有变化 = false;
  bool 已整理 = false;
};

// The modal "VelquaAI评分与历史融合设置" dialog over the record read when it
// opened. It writes nothing itself.
class VelquaAIWeightSettingsDialog : public SettingsDialogShell {
 public:
  VelquaAIWeightSettingsDialog(const 软件设置& 设置, VelquaAI权重设置依赖 依赖,
                               QWidget* parent = nullptr);

  const VelquaAI权重设置控件& 控件() const { return m_controls; }
  const VelquaAI权重映射& 自定义权重草稿() const { return m_draft; }
  VelquaAI权重保存结果 采集设置() const;

 private:
  QScrollArea* _创建VelquaAI权重设置页(const 软件设置& 设置);
  void 刷新历史融合状态();
  void _切换VelquaAI权重策略明细();
  void _处理VelquaAI权重明细变化();
  void _刷新VelquaAI权重总和标签();
  double 当前总和() const;

  软件设置 m_opened;
  VelquaAI权重设置依赖 m_deps;
  VelquaAI权重设置控件 m_controls;
  VelquaAI权重映射 m_draft;
};
using VelquaAI权重设置对话框 = VelquaAIWeightSettingsDialog;
