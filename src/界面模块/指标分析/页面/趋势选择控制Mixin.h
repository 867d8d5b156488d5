#pragma once

#include "界面模块/指标分析/页面/趋势页面上下文.h"

#include "界面模块/指标分析/页面/趋势页面选择.h"

#include <QString>
#include <QStringList>

class 趋势操作分类控制Mixin;

// Star levels, positions and the per-star operation buttons of the trend
// page, and the selection reset. It owns the page's selection and is the
// page's selection face: a star switch goes through the page's hook, the
// operation grid is the operations concern's, the star cards the top area's.
class 趋势选择控制Mixin final : public 趋势页面选择接口 {
 public:
  趋势选择控制Mixin(趋势页面上下文 上下文, 趋势操作分类控制Mixin& 操作分类, 趋势页面钩子& 钩子)
      : m_ctx(上下文), m_操作分类(操作分类), m_钩子(钩子) {}

  趋势页面选择& 选择() { return m_选择; }
  const 趋势页面选择& 选择() const { return m_选择; }

  // (常用 grid, 形态 grid) of a star.
  static std::pair<QStringList, QStringList> 星级操作按钮(int 星级);

  // The page's star switch (its hook's default).
  void _执行切换星级(int 星级);
  void _刷新星级操作按钮(int 星级);
  void _同步彩种可用趋势分组();

  // 趋势页面选择接口.
  void _切换星级(int 星级) override { m_钩子._切换星级(星级); }
  void _选择控制区位置(const QString& 位置名称) override;
  void _恢复默认单位置() override;
  void _恢复单位置选择(const QString& 位置名称) override;
  void _退出画布单图聚焦() override;
  void _选择操作区项目(const QString& 项目名称) override;
  bool _确保趋势出图位置() override;
  void _同步星级分析卡片显示(int 星级) override;

 private:
  static const QStringList& _获取多星常用按钮列表();
  void _重建位置按钮(int 星级);
  void _默认选中第一个趋势位置();
  void _重置趋势选择状态(bool 保留星级 = false);
  void 同步复式行();

  趋势页面上下文 m_ctx;
  趋势操作分类控制Mixin& m_操作分类;
  趋势页面钩子& m_钩子;
  趋势页面选择 m_选择;
};
