#include "界面模块/计划追号/计划页签控制.h"

#include "数据模块/彩票开奖配置.h"
#include "数据模块/计划玩法模板.h"
#include "界面模块/主题配置.h"
#include "界面模块/计划追号/plan_tracking_science_mixin.h"
#include "界面模块/计划追号/plan_tracking_view.h"
#include "界面模块/计划追号/计划交接控制.h"
#include "界面模块/计划追号/计划位置组合.h"
#include "界面模块/计划追号/计划结果面板控制.h"
#include "界面模块/计划追号/计划自动参数控制.h"

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace 计划页签控制_cpp {

constexpr int 类型角色 = Qt::UserRole;
constexpr int 编号角色 = Qt::UserRole + 1;

}  // namespace 计划页签控制_cpp

using namespace 计划页签控制_cpp;

计划页签控制::计划页签控制(计划追号页面上下文& 上下文) : m_ctx(上下文) {}

void 计划页签控制::连接控件() {
  PlanTrackingView& v = m_ctx.视图();
  connect(v.项目树(), &QTreeWidget::itemClicked, this, &计划页签控制::handle_project_clicked);
  connect(v.计划页签控件(), &QTabWidget::currentChanged, this, &计划页签控制::handle_tab_changed);
  connect(v.计划页签控件(), &QTabWidget::tabCloseRequested, this,
          &计划页签控制::handle_tab_close_requested);
  connect(v.plan_tab_bar(), &QTabBar::tabMoved, this, &计划页签控制::handle_plan_tab_moved);
  connect(v.plan_tab_bar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QTabBar* bar = m_ctx.视图().plan_tab_bar();
    const int index = bar->tabAt(pos);
    if (index < 0) {
      return;
    }
    m_ctx.视图().计划页签控件()->setCurrentIndex(index);
    QMenu* menu = 右键菜单(index);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(bar->mapToGlobal(pos));
  });
  connect(&v, &PlanTrackingView::close_tab_requested, this, [this](const QString& id, int index) {
    if (!id.isEmpty()) {
      关闭(id);
    } else {
      handle_tab_close_requested(index);
    }
  });
}

void 计划页签控制::重建计划库() {
  QTreeWidget* tree = m_ctx.视图().项目树();
  tree->clear();
  QMap<QString, QTreeWidgetItem*> categories;
  for (const QString& category : 计划库分类) {
    auto* item = new QTreeWidgetItem(tree, {category, QStringLiteral("模板")});
    item->setData(0, 类型角色, QStringLiteral("大分类"));
    item->setForeground(1, QColor(主题配置::主色浅));
    categories.insert(category, item);
  }
  int placed = 0;
  for (const 计划玩法模板& t : 获取全部计划玩法模板()) {
    QTreeWidgetItem* parent = categories.value(t.分类);
    if (parent == nullptr) {
      continue;
    }
    auto* child = new QTreeWidgetItem(
        parent, {t.名称, t.是否趋势模板 ? QStringLiteral("趋势") : QStringLiteral("号码")});
    child->setData(0, 类型角色, QStringLiteral("模板"));
    child->setData(0, 编号角色, t.模板编号);
    child->setToolTip(0, t.说明);
    child->setForeground(1, QColor(t.是否趋势模板 ? 主题配置::警告色 : 主题配置::成功色));
    ++placed;
  }
  tree->expandAll();
  m_ctx.视图().显示计划库数量(placed);
}

void 计划页签控制::handle_project_clicked(QTreeWidgetItem* item, int) {
  if (item == nullptr || item->data(0, 类型角色).toString() != QStringLiteral("模板")) {
    return;
  }
  const QString id = item->data(0, 编号角色).toString();
  const std::optional<计划玩法模板> t = 查找计划玩法模板(id);
  if (!t || t->允许星级列表.empty()) {
    return;
  }
  新建(id, t->允许星级列表.front(), false);
  m_ctx.更新状态(QStringLiteral("已按左侧模板新建工作页签：%1")
                     .arg(t->名称.isEmpty() ? t->模板编号 : t->名称));
}

QString 计划页签控制::新建(const QString& 模板编号, int 星级, bool 自动生成) {
  std::optional<计划玩法模板> t = 查找计划玩法模板(模板编号, 星级);
  if (!t) {
    t = 查找计划玩法模板(模板编号);
  }
  if (!t) {
    t = 查找计划玩法模板(QStringLiteral("直选大底"), 1);
  }
  int star = t->支持星级(星级) ? 星级 : t->允许星级列表.front();
  const auto combos = 计划位置组合::生成列表(star, t, 获取彩种号码位数(m_ctx.当前彩种代码()));
  计划页签 tab;
  tab.页签编号 = 计划页签::生成页签编号();
  tab.参数.星级 = t->候选类型 == 计划位置组合::定位胆候选类型 ? 1 : star;
  tab.参数.模板编号 = t->模板编号;
  if (!combos.empty()) {
    tab.参数.位置名称 = combos.front().first;
    tab.参数.位置索引列表 = combos.front().second;
  }
  tab.开奖频率秒 = m_ctx.开奖频率秒();
  tab.是否高频彩 = PlanTrackingScienceMixin::是否高频开奖频率(tab.开奖频率秒);

  PlanTrackingView& v = m_ctx.视图();
  QTabWidget* tabs = v.计划页签控件();
  计划自动参数控制& parameters = m_ctx.参数();
  if (m_ctx.页签集合().有效索引(tabs->currentIndex()) && !parameters.同步中()) {
    parameters.保存到页签(tabs->currentIndex());
  }
  const QString title = 生成标题(tab);
  const QString id = tab.页签编号;
  m_ctx.页签集合().添加(std::move(tab));
  v.set_plan_configuration_visible(true);
  int index = -1;
  {
    const QSignalBlocker blocker(tabs);
    index = tabs->addTab(v.create_tab_page(id), title);
    v.install_plan_tab_close_button(index);
    tabs->setCurrentIndex(index);
  }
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
  const int index = m_ctx.视图().计划页签控件()->currentIndex();
  return m_ctx.页签集合().有效索引(index) ? index : -1;
}

QString 计划页签控制::生成标题(const 计划页签& tab) {
  const QString position = tab.参数.位置名称.isEmpty() ? QStringLiteral("位置") : tab.参数.位置名称;
  const QString id = tab.参数.模板编号.isEmpty() ? QStringLiteral("直选大底") : tab.参数.模板编号;
  const std::optional<计划玩法模板> t = 查找计划玩法模板(id, tab.参数.星级);
  const QString name = t ? t->名称 : (id.isEmpty() ? QStringLiteral("计划") : id);
  const QString count = tab.参数.出号数量 == 0 ? QString() : QString::number(tab.参数.出号数量);
  return position + u'-' + name + count;
}

void 计划页签控制::设置标题(int index, const QString& title) {
  m_ctx.视图().计划页签控件()->setTabText(index, title);
}

void 计划页签控制::显示页签(int index) {
  计划页签* tab = m_ctx.页签集合().按索引(index);
  if (tab == nullptr) {
    return;
  }
  m_ctx.参数().载入页签(*tab);
  m_ctx.结果().显示页签(*tab);
  m_ctx.视图().显示列表提示(生成标题(*tab));
  m_ctx.交接().刷新发送按钮();
}

void 计划页签控制::handle_tab_changed(int index) {
  if (m_removing || m_ctx.参数().同步中()) {
    return;
  }
  if (m_ctx.页签集合().有效索引(m_previous_index)) {
    m_ctx.参数().保存到页签(m_previous_index);
  }
  m_previous_index = index;
  显示页签(index);
  m_ctx.参数().schedule_auto_plan_refresh();
}

void 计划页签控制::移除(int index) {
  QTabWidget* tabs = m_ctx.视图().计划页签控件();
  m_removing = true;
  if (const 计划页签* tab = m_ctx.页签集合().按索引(index)) {
    m_ctx.结果().移除展示(tab->页签编号);
  }
  m_ctx.页签集合().移除(index);
  QWidget* page = tabs->widget(index);
  tabs->removeTab(index);
  delete page;
  m_removing = false;
  if (m_ctx.页签集合().数量() == 0) {
    显示空页签();
  } else {
    m_previous_index = tabs->currentIndex();
    显示页签(m_previous_index);
  }
  m_ctx.更新状态(QStringLiteral("计划页签已关闭，后台跟踪已停止"));
}

void 计划页签控制::显示空页签() {
  m_previous_index = -1;
  m_ctx.视图().set_plan_configuration_visible(false);
  m_ctx.结果().显示无页签();
}

void 计划页签控制::handle_tab_close_requested(int index) {
  if (!m_ctx.页签集合().有效索引(index)) {
    return;
  }
  m_ctx.参数().停止自动刷新();
  m_ctx.参数().保存到页签(std::nullopt);
  移除(index);
}

void 计划页签控制::关闭(const QString& 页签编号) {
  handle_tab_close_requested(m_ctx.页签集合().查找索引(页签编号));
}

void 计划页签控制::handle_plan_tab_moved(int, int) {
  PlanTrackingView& v = m_ctx.视图();
  QStringList ids;
  for (int i = 0; i < v.计划页签控件()->count(); ++i) {
    ids.append(v.tab_id_at(i));
  }
  m_ctx.页签集合().按编号重排(ids);
  m_previous_index = v.计划页签控件()->currentIndex();
  显示页签(m_previous_index);
}

QMenu* 计划页签控制::右键菜单(int index) {
  auto* menu = new QMenu(m_ctx.视图().plan_tab_bar());
  menu->setStyleSheet(主题配置::菜单样式(1, 主题配置::圆角小));
  const QString id = m_ctx.视图().tab_id_at(index);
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
