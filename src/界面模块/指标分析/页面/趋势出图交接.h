#pragma once

#include "界面模块/基础架构/页面交接数据.h"

#include <QString>

class 趋势页面数据接口;
class 趋势页面部件接口;
class 趋势页面刷新接口;
class 趋势页面选择接口;

// Charts handed over by another page (plan chasing, dan group ranking): the
// payload's position and star chosen on the page, its packages drawn as
// one chart, same-screen or per-position charts, else the position's
// default chart. A payload the page cannot draw is refused with a warning.
class 趋势出图交接 {
 public:
  趋势出图交接(趋势页面数据接口& 数据, 趋势页面部件接口& 部件, 趋势页面刷新接口& 刷新,
               趋势页面选择接口& 选择)
      : m_数据(数据), m_部件(部件), m_刷新(刷新), m_选择(选择) {}

  // False, with the warning shown and the failure logged, when nothing was drawn.
  bool 接收(const 趋势出图数据& 数据包, const QString& 默认来源);

 private:
  bool 应用(const 趋势出图数据& 数据包, const QString& 来源);

  趋势页面数据接口& m_数据;
  趋势页面部件接口& m_部件;
  趋势页面刷新接口& m_刷新;
  趋势页面选择接口& m_选择;
};
