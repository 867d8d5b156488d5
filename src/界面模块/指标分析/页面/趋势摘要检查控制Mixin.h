#pragma once

#include "common/后台任务.h"
#include "界面模块/指标分析/页面/趋势页面上下文.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class TrendPeriodInfoLabel;
class 趋势刷新计算上下文;

// The AI summary bar and the K-line period information line of the trend
// page; it builds and owns their widgets and is the page's summary face.
// Every operation first checks that its widget exists.
class 趋势摘要检查控制Mixin final : public 趋势页面摘要接口 {
 public:
  static inline const QString 默认摘要文本 =
      QStringLiteral("VelquaAI分析：请选择星级、位置和走势，系统会显示推荐、推荐理由和预测分析。");

  趋势摘要检查控制Mixin(趋势页面数据接口& 数据, 趋势页面部件接口& 部件, 趋势页面刷新接口& 刷新)
      : m_数据(数据), m_部件(部件), m_刷新(刷新) {}

  // The summary bar below the top area: the summary text and the
  // "recommendation basis" button.
  QFrame* _创建趋势数据摘要栏();
  // The information line the period bar places at its end.
  TrendPeriodInfoLabel* 创建周期信息标签();
  QLabel* 摘要标签() const { return m_摘要标签; }
  QPushButton* 推荐依据按钮() const { return m_推荐依据按钮; }
  TrendPeriodInfoLabel* 周期信息标签() const { return m_周期信息标签; }
  // A failed refresh: the text escaped into the summary label as it is.
  void 显示摘要失败(const QString& 文本) override;

  void _更新趋势数据摘要(int 样本数, const QString& 最新期号,
                         std::shared_ptr<const VelquaAIK线组> k线组,
                         std::shared_ptr<const VelquaAI推荐结果> 预计算推荐) override;
  void _设置推荐依据按钮状态(bool 启用);
  QString _生成VelquaAI分析文本(int 样本数, const QString& 最新期号,
                                const std::shared_ptr<const VelquaAIK线组>& k线组);
  // Off the GUI thread (it reruns the back-test): true when it was started;
  // the recommendation shows once it is there, unless the charts changed.
  bool _重新计算VelquaAI当前推荐();
  void _打开VelquaAI推荐详情() override;
  void _刷新K线周期信息栏() override;
  std::optional<VelquaAI图表标签> _获取周期信息目标标签() const;
  QString _生成理论周期摘要(int 样本数) const;
  // The line's rich text for the current state (empty text: no widget needed).
  // The period information line, most important segment first.
  QStringList 生成周期信息片段() const;

  // For the AI settings dialog: the formal weights of the page's play
  // adaptation (its own, else one made for its charts), forgetting the
  // recommendation state, and the summary text.
  std::optional<VelquaAI权重映射> VelquaAI玩法适配正式权重() const;
  void 清除VelquaAI推荐状态();
  bool 设置趋势数据摘要(const QString& 文本);

 private:
  // A computation context over the page's current selection and result maps.
  std::unique_ptr<趋势刷新计算上下文> 计算上下文() const;
  std::shared_ptr<const VelquaAI推荐结果> 计算完整推荐(const QString& 最新期号);
  void 显示推荐(std::shared_ptr<const VelquaAI推荐结果> 推荐);
  void 应用重算推荐(std::shared_ptr<const VelquaAI推荐结果> 推荐);
  后台任务组& 重算任务();

  趋势页面数据接口& m_数据;
  趋势页面部件接口& m_部件;
  趋势页面刷新接口& m_刷新;
  std::unique_ptr<后台任务组> m_recompute;
  QLabel* m_摘要标签 = nullptr;
  QPushButton* m_推荐依据按钮 = nullptr;
  TrendPeriodInfoLabel* m_周期信息标签 = nullptr;
};
