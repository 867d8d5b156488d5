/*
 * Turns star and position choices into the page's selection and keeps the top area, canvas,
 * summary and input tabs in step with it. A star switch rebuilds the buttons and the position
 * list, resets the old choice and selects the first position. A position click records the
 * position, then either asks for a refresh or hides the canvas, depending on whether an operation
 * is chosen. Both paths write m_选择, so the widgets must be filled before a step that reads them
 * back.
 */
#include "界面模块/指标分析/页面/趋势选择控制Mixin.h"

#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/页面/趋势操作分类控制Mixin.h"
#include "界面模块/指标分析/页面/趋势顶部控制区Mixin.h"

#include <set>

const QStringList& 趋势选择控制Mixin::_获取多星常用按钮列表() {
  static const QStringList list{
      QStringLiteral("和值大小"), QStringLiteral("和值单双"),  QStringLiteral("和值012路"),
      QStringLiteral("和尾大小"), QStringLiteral("和尾012路"), QStringLiteral("和尾号码"),
      QStringLiteral("和尾质合"), QStringLiteral("跨度"),      QStringLiteral("跨度012路"),
      QStringLiteral("大小比"),   QStringLiteral("单双比"),    QStringLiteral("质合比"),
      QStringLiteral("阴阳比"),   QStringLiteral("曲直比"),    QStringLiteral("连号形态")};
  return list;
}

// Star 1 puts all its buttons in the first grid and leaves the second empty. Star 5 gets no 全位置同屏,
// as its position list holds one entry, and a star outside 1 to 5 gives two empty lists.
std::pair<QStringList, QStringList> 趋势选择控制Mixin::星级操作按钮(int 星级) {
  const QString all = QStringLiteral("全位置同屏");
  switch (星级) {
    case 1:
      return {QStringList{QStringLiteral("大"), QStringLiteral("小"), QStringLiteral("单"),
                          QStringLiteral("双"), QStringLiteral("质"), QStringLiteral("合"),
                          QStringLiteral("阴"), QStringLiteral("阳"), QStringLiteral("曲"),
                          QStringLiteral("直"), all, QStringLiteral("全形态同屏")},
              {}};
    case 2:
      return {_获取多星常用按钮列表(),
              QStringList{QStringLiteral("大大"), QStringLiteral("小小"), QStringLiteral("大小"),
                          QStringLiteral("小大"), QStringLiteral("单单"), QStringLiteral("双双"),
                          QStringLiteral("单双"), QStringLiteral("双单"), QStringLiteral("质质"),
                          QStringLiteral("合合"), QStringLiteral("质合"), QStringLiteral("合质"),
                          QStringLiteral("阴阴"), QStringLiteral("阳阳"), QStringLiteral("阴阳"),
                          QStringLiteral("阳阴"), QStringLiteral("曲曲"), QStringLiteral("直直"),
                          QStringLiteral("曲直"), QStringLiteral("直曲"), QStringLiteral("龙"),
                          QStringLiteral("虎"),   QStringLiteral("和"),   all}};
    case 3:
      return {_获取多星常用按钮列表(), QStringList{QStringLiteral("组六"), QStringLiteral("组三"),
                                                   QStringLiteral("豹子"), all}};
    case 4:
      return {_获取多星常用按钮列表(),
              QStringList{QStringLiteral("组24"), QStringLiteral("组12"), QStringLiteral("组6"),
                          QStringLiteral("组4"), QStringLiteral("豹子"), all}};
    case 5:
      return {
          _获取多星常用按钮列表(),
          QStringList{QStringLiteral("组选120"), QStringLiteral("组选60"), QStringLiteral("组选30"),
                      QStringLiteral("组选20"), QStringLiteral("组选10"), QStringLiteral("组选5"),
                      QStringLiteral("豹子")}};
    default:
      return {};
  }
}

void 趋势选择控制Mixin::_刷新星级操作按钮(int 星级) {
  const auto [common, forms] = 星级操作按钮(星级);
  // These names must match the button texts above: stars 1 to 4 mark 全位置同屏, and star 1 also marks
  // 全形态同屏.
  std::set<QString> same_screen;
  if (星级 >= 1 && 星级 <= 4) same_screen.insert(QStringLiteral("全位置同屏"));
  if (星级 == 1) same_screen.insert(QStringLiteral("全形态同屏"));
  // On false the star cards keep their present look.
  if (!m_ctx.部件.顶部控制区().设置操作按钮(common, forms, same_screen)) return;
  _同步星级分析卡片显示(星级);
}

void 趋势选择控制Mixin::_重建位置按钮(int 星级) {
  m_ctx.部件.顶部控制区().填充位置列表(趋势位置::星级位置列表(星级));
}

void 趋势选择控制Mixin::同步复式行() {
  if (趋势输入操作* 输入 = m_ctx.部件.输入操作()) 输入->同步复式位置行显示();
}

// The hook runs while the old selection is still in place. The reset empties the positions, so the
// default position can be chosen only after it, from the list just rebuilt.
void 趋势选择控制Mixin::_执行切换星级(int 星级) {
  m_钩子._星级切换前(星级);
  _刷新星级操作按钮(星级);
  _重建位置按钮(星级);
  _重置趋势选择状态(true);
  // Stays in force if the position list is empty; otherwise 选定位置 sets the star again from the
  // position name.
  m_选择.设置星级(星级);
  _默认选中第一个趋势位置();
  // The reset already laid the rows out, but for no positions, so they are laid out again.
  同步复式行();
}

void 趋势选择控制Mixin::_默认选中第一个趋势位置() {
  const QStringList items = m_ctx.部件.顶部控制区().位置列表项();
  if (items.isEmpty()) return;
  const QString name = items.front();
  m_ctx.部件.顶部控制区().设为当前位置行(0);
  _恢复单位置选择(name);
  m_选择.选定位置(name);
}

// Any same-screen output is dropped: the type goes back to 频率K线 and the same-screen list is
// emptied before the refresh reads the selection.
void 趋势选择控制Mixin::_选择控制区位置(const QString& 位置名称) {
  m_选择.选定位置(位置名称);
  m_选择.设置趋势类型(趋势出图方式文字(趋势出图方式::频率K线));
  m_选择.设置同屏位置列表({});
  m_ctx.数据.出图结果().清空图表口径映射();
  _恢复单位置选择(位置名称);
  同步复式行();
  if (m_选择.操作区已选择()) {
    _退出画布单图聚焦();
    m_ctx.部件.显示画布(true);
    m_ctx.刷新._刷新趋势图();
  } else {
    m_ctx.部件.显示画布(false);
  }
}

// Falls back from the remembered default to the first list item, and does nothing if both are
// missing. 设置位置 leaves the star and the default name as they are.
void 趋势选择控制Mixin::_恢复默认单位置() {
  QString name = m_选择.默认位置名称();
  if (name.isEmpty()) {
    const QStringList items = m_ctx.部件.顶部控制区().位置列表项();
    if (!items.isEmpty()) name = items.front();
  }
  if (name.isEmpty()) return;
  _恢复单位置选择(name);
  m_选择.设置位置(name, 趋势位置::解析位置索引列表(name));
  m_选择.设置同屏位置列表({});
}

void 趋势选择控制Mixin::_恢复单位置选择(const QString& 位置名称) {
  m_ctx.部件.顶部控制区().选中位置({位置名称});
}

void 趋势选择控制Mixin::_同步彩种可用趋势分组() {
  const int highest = m_ctx.数据._获取当前彩种最大星级();
  m_ctx.部件.顶部控制区().设置星级按钮可见范围(1, highest);
  // With a highest star of 3, a selected star 5 is reset to 0 with no position, while star 3 is
  // kept.
  if (m_选择.星级() > highest) _重置趋势选择状态(false);
}

void 趋势选择控制Mixin::_重置趋势选择状态(bool 保留星级) {
  // Cancelled first, before the selection and result are emptied.
  m_ctx.刷新._取消待执行趋势刷新();
  m_选择.清空位置();
  m_选择.取消输出();
  m_ctx.数据.出图结果().清空图表();
  if (!保留星级) m_选择.设置星级(0);
  m_ctx.部件.顶部控制区().清除位置选中();
  if (NumberKLineGridChart* canvas = m_ctx.部件.画布()) canvas->清除图表聚焦();
  m_ctx.部件.显示画布(false);
  同步复式行();
  m_ctx.摘要._更新趋势数据摘要(0, QStringLiteral("--"), nullptr, nullptr);
  m_ctx.摘要._刷新K线周期信息栏();
  // Comes last, so the hook sees the finished reset.
  m_钩子._趋势选择状态已重置();
}

void 趋势选择控制Mixin::_退出画布单图聚焦() { m_操作分类._退出画布单图聚焦(); }

void 趋势选择控制Mixin::_选择操作区项目(const QString& 项目名称) {
  m_操作分类._选择操作区项目(项目名称);
}

bool 趋势选择控制Mixin::_确保趋势出图位置() { return m_ctx.部件.顶部控制区()._确保趋势出图位置(); }

void 趋势选择控制Mixin::_同步星级分析卡片显示(int 星级) {
  m_ctx.部件.顶部控制区()._同步星级分析卡片显示(星级);
}
