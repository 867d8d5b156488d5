#pragma once

#include "界面模块/指标分析/画布/趋势图形模式.h"
#include "界面模块/指标分析/页面/趋势出图结果.h"
#include "界面模块/指标分析/页面/趋势对话框呈现器.h"
#include "界面模块/指标分析/页面/趋势输入操作.h"
#include "界面模块/指标分析/页面/趋势页面选择.h"

#include <QString>

#include <memory>

class NumberKLineGridChart;
class QWidget;
class 趋势顶部控制区Mixin;
struct 趋势K线参数配置;

// The trend page gives each of its concern objects only the faces it uses:
// the page's data (lottery, settings, the selection and the applied result),
// its widgets and messages, the refresh engine, the selection operations and
// the summary bar. Each face is implemented by the concern that holds it
// (the refresh engine's by the page, whose subclasses shape its snapshot);
// tests may implement them over a bare widget.

// The lottery, its K-line settings and the state the concerns share.
class 趋势页面数据接口 {
 public:
  virtual ~趋势页面数据接口() = default;

  // The page's lottery and its K-line settings (the indicator bar's).
  virtual const QString& 彩种代码() const = 0;
  virtual const QString& 彩种名称() const = 0;
  virtual std::shared_ptr<趋势K线参数配置> K线参数配置() const = 0;
  // The selection concern's selection.
  virtual 趋势页面选择& 选择() = 0;
  virtual const 趋势页面选择& 选择() const = 0;
  // The refresh concern's last applied result.
  virtual 趋势出图结果& 出图结果() = 0;
  virtual const 趋势出图结果& 出图结果() const = 0;
  // The period bar's candlestick period and roll-back.
  virtual int K线聚合期数() const = 0;
  virtual int 当前退期期数() const = 0;
  virtual int _获取当前彩种最大星级() const = 0;
  virtual int _获取期数() const = 0;
  // The mode buttons' choice, which the canvas shows after a refresh.
  virtual 趋势图形模式 当前图形模式() const = 0;
};

// The page's widgets, where its boxes go and its status texts.
class 趋势页面部件接口 {
 public:
  virtual ~趋势页面部件接口() = default;

  // The star buttons, the position list and the operation grids.
  virtual 趋势顶部控制区Mixin& 顶部控制区() = 0;
  // The chart canvas; nullptr until the workspace is built.
  virtual NumberKLineGridChart* 画布() const = 0;
  virtual void 显示画布(bool 可见) = 0;
  // The input tabs' side; nullptr when the page was built without them.
  virtual 趋势输入操作* 输入操作() = 0;
  // The page widget: parent of dialogs and timers.
  virtual QWidget* 页面() = 0;
  // Where its boxes and modal windows go.
  virtual 趋势对话框呈现器& 对话框() = 0;
  // A status text (status bar, framework signal); the page's own label is hidden.
  virtual void 更新状态文本(const QString& 文本) = 0;
  // A refusal the user must act on: the status text and the styled warning.
  virtual void 显示警告(const QString& 标题, const QString& 文本) = 0;
};

// The refresh engine.
class 趋势页面刷新接口 {
 public:
  virtual ~趋势页面刷新接口() = default;

  virtual void _刷新趋势图(bool 跳过防抖, bool 实时开奖刷新, bool 复用上一期历史回测) = 0;
  void _刷新趋势图() { _刷新趋势图(false, false, false); }
  virtual void _取消待执行趋势刷新() = 0;
  virtual void _清空趋势出图结果(bool 隐藏画布) = 0;
  virtual 趋势刷新快照 _创建趋势刷新快照(int 期数, const QString& 计算指标名称,
                                         const QString& 显示指标名称) const = 0;
  // The period toolbar's side of a result: an applied result confirms its
  // roll-back, an error puts the last applied one back.
  virtual void _确认退期结果(int 退期) = 0;
  virtual void _退回已应用退期() = 0;
};
// ASCII name for the moc'ed page that implements it.
using TrendPageRefresh = 趋势页面刷新接口;

// Stars, positions and operations as the user chooses them.
class 趋势页面选择接口 {
 public:
  virtual ~趋势页面选择接口() = default;

  virtual void _退出画布单图聚焦() = 0;
  virtual void _恢复默认单位置() = 0;
  virtual void _恢复单位置选择(const QString& 位置名称) = 0;
  virtual bool _确保趋势出图位置() = 0;
  virtual void _选择控制区位置(const QString& 位置名称) = 0;
  virtual void _切换星级(int 星级) = 0;
  virtual void _选择操作区项目(const QString& 项目名称) = 0;
  virtual void _同步星级分析卡片显示(int 星级) = 0;
};

// What a page built on the trend page decides itself. Each default keeps
// the trend page's own behaviour.
class 趋势页面钩子 {
 public:
  virtual ~趋势页面钩子() = default;

  // A star switch as the page makes it (the golden page keeps its own
  // stars); the trend page switches the selection's.
  virtual void _切换星级(int 星级) = 0;
  // First thing on a star click, before the star's buttons are rebuilt.
  virtual void _星级切换前(int 星级) { (void)星级; }
  // After the selection reset (star switch, fewer lottery digits).
  virtual void _趋势选择状态已重置() {}
  // Every period change, also an unchanged one.
  virtual void _处理K线聚合期数变化(int 原期数, int 新期数) {
    (void)原期数;
    (void)新期数;
  }
};
// ASCII name for the moc'ed page that implements it.
using TrendPageHooks = 趋势页面钩子;

// The AI summary bar and the period information line.
class 趋势页面摘要接口 {
 public:
  virtual ~趋势页面摘要接口() = default;

  virtual void _更新趋势数据摘要(int 样本数, const QString& 最新期号,
                                 std::shared_ptr<const VelquaAIK线组> k线组,
                                 std::shared_ptr<const VelquaAI推荐结果> 预计算推荐) = 0;
  virtual void _刷新K线周期信息栏() = 0;
  // Opens the recommendation basis window (or says why it cannot).
  virtual void _打开VelquaAI推荐详情() = 0;
  // A failed refresh in the summary bar (the page's status label is hidden).
  virtual void 显示摘要失败(const QString& 文本) = 0;
};

// The whole page, for the concerns that reach all of it (the selection and
// the input tabs).
struct 趋势页面上下文 {
  趋势页面数据接口& 数据;
  趋势页面部件接口& 部件;
  趋势页面刷新接口& 刷新;
  趋势页面选择接口& 选择;
  趋势页面摘要接口& 摘要;
};
