/*
 * Runs the row of plan tabs and turns clicks, drags and right-clicks on it into signals. A click
 * never removes a tab here: it only emits a request carrying a tab id and an index, and 移除页签 does
 * the removal when called. The id is kept as a property of the tab's page widget, so it travels
 * with the tab when the user drags it, while an index goes stale. build() must run before the tab
 * methods, since they work on the widgets it creates.
 */
#include "界面模块/计划追号/plan_tab_strip.h"

#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>

namespace plan_tab_strip {

// Key of the tab id on both the page and its close button. tab_id_at reads the page's copy; the
// button's copy serves only when the button can no longer be found on the bar.
constexpr const char* 页签编号属性 = "plan_tab_id";

}  // namespace plan_tab_strip

using namespace plan_tab_strip;

PlanTabStrip::PlanTabStrip(QString close_icon, QObject* parent)
    : QObject(parent), m_close_icon(std::move(close_icon)) {}

QTabWidget* PlanTabStrip::build(QWidget* parent) {
  m_tabs = new QTabWidget(parent);
  m_tabs->setObjectName(QStringLiteral("planWorkTabs"));
  m_tabs->setDocumentMode(true);
  m_tabs->setMovable(true);
  m_tabs->setTabsClosable(true);
  m_tabs->setMinimumHeight(40);
  m_tabs->setMaximumHeight(42);
  m_tab_bar = m_tabs->tabBar();
  m_tab_bar->setContextMenuPolicy(Qt::CustomContextMenu);
  // The filter sees the bar's mouse events before the bar does, which lets eventFilter take a
  // release in the close area for itself.
  m_tab_bar->installEventFilter(this);
  connect(m_tabs, &QTabWidget::currentChanged, this, &PlanTabStrip::tab_changed);
  connect(m_tabs, &QTabWidget::tabCloseRequested, this, &PlanTabStrip::tab_close_clicked);
  connect(m_tab_bar, &QTabBar::tabMoved, this, [this] { Q_EMIT tab_moved(); });
  connect(m_tab_bar, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // tabAt gives -1 for the empty part of the bar, where no menu is wanted.
    const int index = m_tab_bar->tabAt(pos);
    if (index < 0) {
      return;
    }
    // Selecting first means tab_changed, if the tab was not in front yet, reaches listeners before
    // the menu request.
    m_tabs->setCurrentIndex(index);
    Q_EMIT tab_menu_requested(index, m_tab_bar->mapToGlobal(pos));
  });
  return m_tabs;
}

void PlanTabStrip::set_visible(bool visible) { m_tabs->setVisible(visible); }

// The page has no parent here; addTab takes it over. It stays empty and serves as the carrier of
// the id.
QWidget* PlanTabStrip::create_tab_page(const QString& tab_id) const {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("planTabPage"));
  page->setProperty(页签编号属性, tab_id);
  return page;
}

int PlanTabStrip::添加页签(const QString& tab_id, const QString& title) {
  // Only the tab widget's own signals are blocked, not those of its bar, so the page still
  // switches while tab_changed stays silent, even for the first tab.
  const QSignalBlocker blocker(m_tabs);
  const int index = m_tabs->addTab(create_tab_page(tab_id), title);
  install_plan_tab_close_button(index);
  m_tabs->setCurrentIndex(index);
  return index;
}

void PlanTabStrip::移除页签(int index) {
  // Fetched before removeTab, because afterwards the index belongs to the next tab. removeTab does
  // not delete the page, hence the explicit delete; with an index out of range the page is null
  // and both calls do nothing.
  QWidget* page = m_tabs->widget(index);
  m_tabs->removeTab(index);
  delete page;
}

void PlanTabStrip::选中页签(int index) { m_tabs->setCurrentIndex(index); }

void PlanTabStrip::设置页签标题(int index, const QString& title) {
  // Every new plan names its tab again, mostly alike: the bar lays out all
  // its tabs anew on each change.
  if (m_tabs->tabText(index) != title) {
    m_tabs->setTabText(index, title);
  }
}

int PlanTabStrip::当前页签() const { return m_tabs->currentIndex(); }

int PlanTabStrip::页签数量() const { return m_tabs->count(); }

QStringList PlanTabStrip::页签编号列表() const {
  QStringList ids;
  for (int i = 0; i < m_tabs->count(); ++i) {
    ids.append(tab_id_at(i));
  }
  return ids;
}

// The bar owns the menu, so one the caller does not delete lives as long as the bar.
QMenu* PlanTabStrip::新建页签菜单() { return new QMenu(m_tab_bar); }

// An index without a page gives an empty id.
QString PlanTabStrip::tab_id_at(int index) const {
  const QWidget* page = m_tabs->widget(index);
  return page == nullptr ? QString() : page->property(页签编号属性).toString();
}

void PlanTabStrip::install_plan_tab_close_button(int index) {
  if (index < 0 || index >= m_tab_bar->count()) {
    return;
  }
  auto* button = new QToolButton(m_tab_bar);
  button->setObjectName(QStringLiteral("planTabCloseButton"));
  if (QFile::exists(m_close_icon)) {
    button->setIcon(QIcon(m_close_icon));
  }
  button->setIconSize(QSize(14, 14));
  button->setToolTip(QStringLiteral("关闭当前计划"));
  button->setAccessibleName(QStringLiteral("关闭当前计划"));
  button->setCursor(Qt::PointingHandCursor);
  button->setAutoRaise(true);
  button->setFixedSize(22, 22);
  // A copy of the id at creation, for close_plan_tab_from_button when its search finds nothing.
  button->setProperty(页签编号属性, tab_id_at(index));
  connect(button, &QToolButton::clicked, this,
          [this, button] { close_plan_tab_from_button(button); });
  // setTabsClosable makes the style put its own close button on the left or the right, depending
  // on the platform. setTabButton only hides a button it replaces, so both sides are cleared and
  // the old widgets deleted, or they would pile up under the bar.
  if (QWidget* left = m_tab_bar->tabButton(index, QTabBar::LeftSide)) {
    m_tab_bar->setTabButton(index, QTabBar::LeftSide, nullptr);
    left->deleteLater();
  }
  if (QWidget* old = m_tab_bar->tabButton(index, QTabBar::RightSide)) {
    m_tab_bar->setTabButton(index, QTabBar::RightSide, nullptr);
    old->deleteLater();
  }
  m_tab_bar->setTabButton(index, QTabBar::RightSide, button);
}

void PlanTabStrip::close_plan_tab_from_button(QToolButton* button) {
  // Where the button sits now goes before the id it was given, which may be
  // stale after a move.
  for (int index = 0; index < m_tab_bar->count(); ++index) {
    if (m_tab_bar->tabButton(index, QTabBar::RightSide) == button) {
      Q_EMIT close_tab_requested(tab_id_at(index), index);
      return;
    }
  }
  // The button is on no tab any more: index -1 tells the receiver to go by the id alone.
  Q_EMIT close_tab_requested(button->property(页签编号属性).toString(), -1);
}

// Two areas count as a hit: the button's rectangle grown by 5 pixels on each side, and a strip
// along the tab's right edge. With a tab at x 100 and 120 wide, right() is 219, so the strip
// covers x 186 to 219 over the tab's full height.
bool PlanTabStrip::close_plan_tab_at_position(const QPoint& point) {
  const int index = m_tab_bar->tabAt(point);
  if (index < 0) {
    return false;
  }
  const QRect rect = m_tab_bar->tabRect(index);
  const QWidget* button = m_tab_bar->tabButton(index, QTabBar::RightSide);
  const bool on_button =
      button != nullptr && button->geometry().adjusted(-5, -5, 5, 5).contains(point);
  const bool on_edge = point.x() >= rect.right() - 33 && point.x() <= rect.right() &&
                       point.y() >= rect.top() && point.y() <= rect.bottom();
  if (!on_button && !on_edge) {
    return false;
  }
  Q_EMIT close_tab_requested(tab_id_at(index), index);
  return true;
}

// A click on the button itself goes to the button; one beside it lands on the bar and is handled
// here. Returning true keeps that release from the bar, while other events pass on unchanged.
bool PlanTabStrip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_tab_bar && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton &&
        close_plan_tab_at_position(mouse->position().toPoint())) {
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
