/*
 * Keeps the tab records, the tab bar and the one shared set of controls in step while tabs are
 * opened, switched, moved and closed. Records and bar are matched by index, so both have to change
 * together, and m_previous_index says which record the controls belong to. A switch saves the
 * controls into that record first, then loads the new tab and schedules a plan refresh.
 */
#include "界面模块/计划追号/计划页签控制.h"

#include "数据模块/彩票开奖配置.h"
#include "数据模块/计划玩法模板.h"
#include "界面模块/主题配置.h"
#include "界面模块/计划追号/plan_tracking_science_mixin.h"
#include "界面模块/计划追号/plan_tracking_view.h"
#include "界面模块/计划追号/计划位置组合.h"

#include <QAction>
#include <QMenu>

计划页签控制::计划页签控制(计划页面数据接口& 数据, 计划页面部件接口& 部件, 计划页面协作接口& 协作)
    : m_数据(数据), m_部件(部件), m_协作(协作) {}

void 计划页签控制::连接控件() {
  PlanTrackingView& v = m_部件.视图();
  connect(&v, &PlanTrackingView::template_chosen, this, &计划页签控制::handle_template_chosen);
  PlanTabStrip& strip = v.页签栏();
  connect(&strip, &PlanTabStrip::tab_changed, this, &计划页签控制::handle_tab_changed);
  connect(&strip, &PlanTabStrip::tab_close_clicked, this,
          &计划页签控制::handle_tab_close_requested);
  connect(&strip, &PlanTabStrip::tab_moved, this, &计划页签控制::handle_plan_tab_moved);
  connect(&strip, &PlanTabStrip::tab_menu_requested, this,
          [this](int index, const QPoint& global_pos) {
            QMenu* menu = 右键菜单(index);
            // popup returns at once, so the menu has to delete itself when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(global_pos);
          });
  connect(&strip, &PlanTabStrip::close_tab_requested, this, [this](const QString& id, int index) {
    if (!id.isEmpty()) {
      关闭(id);
    } else {
      handle_tab_close_requested(index);
    }
  });
}

void 计划页签控制::重建计划库() { m_部件.视图().显示计划库(计划库分类, 获取全部计划玩法模板()); }

void 计划页签控制::handle_template_chosen(const QString& id) {
  const std::optional<计划玩法模板> t = 查找计划玩法模板(id);
  // Taking the first star of an empty list would be undefined, so such a template opens nothing.
  if (!t || t->允许星级列表.empty()) {
    return;
  }
  新建(id, t->允许星级列表.front(), false);
  m_部件.更新状态(QStringLiteral("已按左侧模板新建工作页签：%1")
                      .arg(t->名称.isEmpty() ? t->模板编号 : t->名称));
}

// Looks the template up with the star, then without it, then falls back to 直选大底. A star the
// template does not support becomes its first allowed one: asking for 5 where 2 and 3 are allowed
// gives 2.
QString 计划页签控制::新建(const QString& 模板编号, int 星级, bool 自动生成) {
  std::optional<计划玩法模板> t = 查找计划玩法模板(模板编号, 星级);
  if (!t) {
    t = 查找计划玩法模板(模板编号);
  }
  if (!t) {
    t = 查找计划玩法模板(QStringLiteral("直选大底"), 1);
  }
  int star = t->支持星级(星级) ? 星级 : t->允许星级列表.front();
  const auto combos = 计划位置组合::生成列表(star, t, 获取彩种号码位数(m_数据.当前彩种代码()));
  计划页签 tab;
  tab.页签编号 = 计划页签::生成页签编号();
  // 定位胆 is stored with star 1, though its positions were listed for the star chosen above.
  tab.参数.星级 = t->候选种类() == 计划候选类型::定位胆 ? 1 : star;
  tab.参数.模板编号 = t->模板编号;
  if (!combos.empty()) {
    tab.参数.位置名称 = combos.front().first;
    tab.参数.位置索引列表 = combos.front().second;
  }
  tab.开奖频率秒 = m_数据.开奖频率秒();
  tab.是否高频彩 = PlanTrackingScienceMixin::是否高频开奖频率(tab.开奖频率秒);

  PlanTrackingView& v = m_部件.视图();
  计划参数操作& parameters = m_协作.参数();
  // The controls still hold the tab in front; its edits would be lost once the new tab is loaded.
  // While the parameters are syncing nothing is saved.
  if (m_数据.页签集合().有效索引(v.页签栏().当前页签()) && !parameters.同步中()) {
    parameters.保存到页签(v.页签栏().当前页签());
  }
  // Title and id are taken now because the record is moved into the set below. It goes in before
  // the bar gets its tab, so the bar's index already has a record behind it.
  const QString title = 计划页签标题(tab);
  const QString id = tab.页签编号;
  m_数据.页签集合().添加(std::move(tab));
  v.set_plan_configuration_visible(true);
  const int index = v.页签栏().添加页签(id, title);
  m_previous_index = index;
  显示页签(index);
  if (自动生成) {
    parameters.run_auto_plan_refresh();
  } else {
    parameters.schedule_auto_plan_refresh();
  }
  return id;
}

int 计划页签控制::当前索引() const {
  const int index = m_部件.视图().页签栏().当前页签();
  return m_数据.页签集合().有效索引(index) ? index : -1;
}

void 计划页签控制::设置标题(int index, const QString& title) {
  m_部件.视图().页签栏().设置页签标题(index, title);
}

void 计划页签控制::显示页签(int index) {
  计划页签* tab = m_数据.页签集合().按索引(index);
  if (tab == nullptr) {
    return;
  }
  m_协作.参数().载入页签(*tab);
  m_协作.结果().显示页签(*tab);
  m_部件.视图().显示列表提示(计划页签标题(*tab));
  m_协作.交接().刷新发送按钮();
}

void 计划页签控制::handle_tab_changed(int index) {
  // During a removal m_previous_index may point at a different record, and saving the controls
  // there would overwrite another tab's parameters.
  if (m_removing || m_协作.参数().同步中()) {
    return;
  }
  if (m_数据.页签集合().有效索引(m_previous_index)) {
    m_协作.参数().保存到页签(m_previous_index);
  }
  m_previous_index = index;
  显示页签(index);
  m_协作.参数().schedule_auto_plan_refresh();
}

void 计划页签控制::移除(int index) {
  PlanTrackingView& v = m_部件.视图();
  m_removing = true;
  if (const 计划页签* tab = m_数据.页签集合().按索引(index)) {
    // Needs the tab's id, so it comes before the record is erased.
    m_协作.结果().移除展示(tab->页签编号);
  }
  m_数据.页签集合().移除(index);
  v.页签栏().移除页签(index);
  m_removing = false;
  if (m_数据.页签集合().数量() == 0) {
    显示空页签();
  } else {
    m_previous_index = v.页签栏().当前页签();
    显示页签(m_previous_index);
  }
  m_部件.更新状态(QStringLiteral("计划页签已关闭，后台跟踪已停止"));
}

void 计划页签控制::显示空页签() {
  m_previous_index = -1;
  m_部件.视图().set_plan_configuration_visible(false);
  m_协作.结果().显示无页签();
}

void 计划页签控制::handle_tab_close_requested(int index) {
  if (!m_数据.页签集合().有效索引(index)) {
    return;
  }
  m_协作.参数().停止自动刷新();
  m_协作.参数().保存到页签(std::nullopt);
  移除(index);
}

void 计划页签控制::关闭(const QString& 页签编号) {
  // An unknown id gives -1, which the request handler ignores.
  handle_tab_close_requested(m_数据.页签集合().查找索引(页签编号));
}

// The bar has already moved its tab, and the records follow its order of ids. The front tab may
// have a new index, so m_previous_index is read again; otherwise the next switch would save into
// the wrong record.
void 计划页签控制::handle_plan_tab_moved() {
  PlanTrackingView& v = m_部件.视图();
  m_数据.页签集合().按编号重排(v.页签栏().页签编号列表());
  m_previous_index = v.页签栏().当前页签();
  显示页签(m_previous_index);
}

QMenu* 计划页签控制::右键菜单(int index) {
  QMenu* menu = m_部件.视图().页签栏().新建页签菜单();
  menu->setStyleSheet(主题配置::菜单样式(1, 主题配置::圆角小));
  // The id is kept because the index may name another tab by the time the action is clicked; the
  // index serves only a tab without an id.
  const QString id = m_部件.视图().页签栏().tab_id_at(index);
  connect(menu->addAction(QStringLiteral("关闭当前计划")), &QAction::triggered, this,
          [this, id, index] {
            if (!id.isEmpty()) {
              关闭(id);
            } else {
              handle_tab_close_requested(index);
            }
          });
  return menu;
}
