#pragma once

#include "界面模块/指标分析/页面/趋势页面上下文.h"

#include <QString>

#include <memory>

class 桌面开奖查询服务;
class 趋势选择控制Mixin;
class 趋势数据生成控制Mixin;
class 趋势图形工作区;

// The lottery the trend page shows and the draw service it reads. It is
// the page's data face: the selection, the applied result and the chart
// settings it reads from the concerns that own them.
class 趋势彩种数据 final : public 趋势页面数据接口 {
 public:
  趋势彩种数据(趋势选择控制Mixin& 选择, 趋势数据生成控制Mixin& 刷新, 趋势图形工作区& 工作区,
               std::shared_ptr<const 桌面开奖查询服务> 数据服务)
      : m_选择(选择), m_刷新(刷新), m_工作区(工作区), m_service(std::move(数据服务)) {}

  // The default lottery and, when none was given, the desktop service.
  void 初始化();
  // A refresh's lottery (an empty code or name keeps the current one); the
  // service forgets the lottery left and the one now shown.
  void 采用彩种(const QString& 彩种代码, const QString& 彩种名称);
  // The service forgets the lottery shown.
  void 清理缓存() const;
  std::shared_ptr<const 桌面开奖查询服务> 数据服务() const { return m_service; }

  // 趋势页面数据接口.
  const QString& 彩种代码() const override { return m_彩种代码; }
  const QString& 彩种名称() const override { return m_彩种名称; }
  std::shared_ptr<趋势K线参数配置> K线参数配置() const override;
  趋势页面选择& 选择() override;
  const 趋势页面选择& 选择() const override;
  趋势出图结果& 出图结果() override;
  const 趋势出图结果& 出图结果() const override;
  int K线聚合期数() const override;
  int 当前退期期数() const override;
  int _获取当前彩种最大星级() const override;
  int _获取期数() const override;
  趋势图形模式 当前图形模式() const override;

 private:
  趋势选择控制Mixin& m_选择;
  趋势数据生成控制Mixin& m_刷新;
  趋势图形工作区& m_工作区;
  std::shared_ptr<const 桌面开奖查询服务> m_service;
  QString m_彩种代码;
  QString m_彩种名称;
};
