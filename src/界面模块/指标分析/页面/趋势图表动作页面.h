#pragma once

#include "界面模块/指标分析/页面/趋势右键菜单控制.h"

#include <QString>
#include <QStringList>

#include <optional>

class 趋势页面数据接口;
class 趋势页面部件接口;
class 趋势页面刷新接口;
class 趋势页面选择接口;

// What a page built on the trend page decides for its chart actions: the
// selection record, a chart's bets and the golden page's own packages.
class TrendChartActionHooks {
 public:
  virtual ~TrendChartActionHooks() = default;

  virtual 趋势刷新快照 _页面选择() const = 0;
  // Effective bets of a chart; throws on charts it cannot count.
  virtual long long _当前有效注数(const VelquaAI图表标签& 标签) const = 0;
  virtual std::optional<QStringList> _获取黄金标签号码列表(const QString&) const {
    return std::nullopt;
  }
};
// ASCII name for the moc'ed page that implements it.
using 趋势图表动作页面钩子 = TrendChartActionHooks;

// The chart actions' side of the trend page: the selection and the last
// applied result read and rewritten through the page's faces, its boxes
// and windows through its dialog presenter, and the hooks through 钩子.
class 趋势图表动作页面 final : public 趋势右键菜单页面接口 {
 public:
  趋势图表动作页面(趋势页面数据接口& 数据, 趋势页面部件接口& 部件, 趋势页面刷新接口& 刷新,
                   趋势页面选择接口& 选择, 趋势图表动作页面钩子& 钩子)
      : m_数据(数据), m_部件(部件), m_刷新(刷新), m_选择(选择), m_钩子(钩子) {}

  趋势刷新快照 _页面选择() const override { return m_钩子._页面选择(); }
  void _设置页面选择(const 趋势刷新快照& 选择) override;
  QString _默认位置名称() const override;
  void _设置默认位置名称(const QString& 名称) override;
  const 图表口径映射& _当前图表口径映射() const override;
  void _清空图表口径映射() override;
  const 趋势理论周期映射& _当前理论周期映射() const override;
  const 趋势注数映射& _当前单式注数映射() const override;
  彩票K线列表 _图表K线列表(const VelquaAI图表标签& 标签) const override;
  long long _当前有效注数(const VelquaAI图表标签& 标签) const override {
    return m_钩子._当前有效注数(标签);
  }
  void _退出画布单图聚焦() override;
  void _恢复单位置选择(const QString& 位置名称) override;
  void 显示画布(bool 可见) override;
  void _刷新趋势图() override;
  void 更新状态文本(const QString& 文本) override;
  void show_styled_message(const QString& 标题, const QString& 文本, const QString& 类型) override;
  std::optional<QStringList> _获取黄金标签号码列表(const QString& 标签) const override {
    return m_钩子._获取黄金标签号码列表(标签);
  }
  bool _打开黄金分割并接收画布数据(const 画布黄金分割数据& 数据) override;
  void _打开统计分析窗口(const TrendStatAnalysisResult& 结果) override;

 private:
  趋势页面数据接口& m_数据;
  趋势页面部件接口& m_部件;
  趋势页面刷新接口& m_刷新;
  趋势页面选择接口& m_选择;
  趋势图表动作页面钩子& m_钩子;
};
