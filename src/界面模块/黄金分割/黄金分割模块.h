#pragma once

#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/指标分析/指标分析模块.h"
#include "界面模块/黄金分割/黄金分割规则控制.h"
#include "界面模块/黄金分割/黄金分割面板布局.h"
#include "界面模块/黄金分割/黄金大底控制.h"

#include <QString>
#include <QStringList>

class QFrame;

// The golden-section page ("黄金分割"): the trend page with the rule, base
// and search panels in place of its tabs. A rule "N中N-1" splits a base set
// (the box's numbers, else the whole k-digit space), rotated by the start
// point, into N balanced buckets; chart i keeps every bucket but i. The page
// only writes the split into the refresh snapshot; the trend engine draws it.
// The rule panel with its start point (分割规则()) and the base box with
// its searches (大底()) are concerns of their own.
class GoldenSectionModule : public TrendAnalysisModule,
                            public GoldenSectionCanvasReceiver,
                            private 黄金大底页面接口 {
  Q_OBJECT

 public:
  static inline const QString 模块标题 = QStringLiteral("黄金分割");
  static constexpr int _最大同屏图数 = 黄金分割最大同屏图数;
  static constexpr double 默认搜索注数比例 = 0.8;

  explicit GoldenSectionModule(QWidget* parent = nullptr, 趋势页面依赖 依赖 = {});

  // BaseModule and the hand-offs.
  void update_data(const 页面刷新上下文& context = {}) override;
  bool 重置为新工作页签() override;
  bool 接收画布黄金分割数据(const 画布黄金分割数据& 数据包) override;

  // The trend page's hooks, golden here.
  void _切换星级(int 星级) override;

  // The page's golden positions.
  int _当前黄金位置数量() const override;
  bool _确保黄金出图位置() override;

  // The rule panel, the base box and its searches.
  黄金分割规则控制& 分割规则() { return m_分割规则; }
  const 黄金分割规则控制& 分割规则() const { return m_分割规则; }
  黄金大底控制& 大底() { return m_大底; }
  const 黄金大底控制& 大底() const { return m_大底; }
  黄金面板布局 当前黄金面板布局() const { return m_面板布局; }

 protected:
  long long _当前有效注数(const VelquaAI图表标签& 标签) const override;
  趋势刷新快照 _创建趋势刷新快照(int 期数, const QString& 计算指标名称,
                                 const QString& 显示指标名称) const override;
  趋势刷新快照 _页面选择() const override;
  std::optional<QStringList> _获取黄金标签号码列表(const QString& 标签) const override;

  void init_ui() override;
  QFrame* _创建顶部参数区() override;

 private:
  void 初始化黄金状态();
  void 同步黄金页面外观();
  void _同步黄金星级显示();
  void _确保黄金默认星级可用();

  // 黄金大底页面接口
  void 黄金大底已变化() override;
  std::shared_ptr<const 桌面开奖查询服务> 黄金数据服务() const override {
    return 数据().数据服务();
  }

  void _选择黄金面板布局(int 行宽度);

  黄金大底控制 m_大底{*this, 数据(), 部件(), worker_thread};
  黄金分割规则控制 m_分割规则{
      {*this, 数据(), 部件(), *this, 选择控制(), 摘要检查()}, m_大底, worker_thread};
  黄金面板部件 m_面板部件;
  黄金面板布局 m_面板布局 = 黄金面板布局::宽版;
};

using 黄金分割模块 = GoldenSectionModule;

// Registers the page under its list name "黄金分割".
void 注册黄金分割页面();
