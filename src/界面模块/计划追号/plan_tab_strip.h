#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QEvent;
class QMenu;
class QPoint;
class QTabBar;
class QTabWidget;
class QToolButton;
class QWidget;

// The plan tabs of the plan page: one tab per plan id, each with its own
// close button. What the user does on the bar is reported as signals; where
// a tab may have moved meanwhile, its id goes first.
class PlanTabStrip : public QObject {
  Q_OBJECT

 public:
  // `close_icon` is the tab close cross; a missing file leaves the buttons
  // without an icon.
  explicit PlanTabStrip(QString close_icon, QObject* parent = nullptr);

  // The tab widget, made once as a child of `parent`.
  QTabWidget* build(QWidget* parent);
  void set_visible(bool visible);

  // A tab (with its close button) for the tab id, put in front without
  // tab_changed; its index.
  int 添加页签(const QString& tab_id, const QString& title);
  void 移除页签(int index);
  // As the user's choice of a tab: tab_changed follows.
  void 选中页签(int index);
  void 设置页签标题(int index, const QString& title);
  int 当前页签() const;
  int 页签数量() const;
  QString tab_id_at(int index) const;
  // The tab ids in the bar's order.
  QStringList 页签编号列表() const;
  // A context menu of the tab bar, shown by the caller.
  QMenu* 新建页签菜单();

  bool eventFilter(QObject* watched, QEvent* event) override;

 Q_SIGNALS:
  // A close button or the close area of a tab was clicked; the id goes
  // first so a tab moved meanwhile is still the one closed.
  void close_tab_requested(const QString& tab_id, int index);
  // The tab in front changed (not for 添加页签).
  void tab_changed(int index);
  void tab_close_clicked(int index);
  // A tab was dragged to another place.
  void tab_moved();
  // A tab was right-clicked; it is in front now.
  void tab_menu_requested(int index, const QPoint& global_pos);

 private:
  friend class PlanTrackingViewProbe;

  QWidget* create_tab_page(const QString& tab_id) const;
  void install_plan_tab_close_button(int index);
  // Whether the point (in tab-bar coordinates) hit a tab's close area; the
  // close request is emitted then.
  bool close_plan_tab_at_position(const QPoint& point);
  void close_plan_tab_from_button(QToolButton* button);

  QString m_close_icon;
  QTabWidget* m_tabs = nullptr;
  QTabBar* m_tab_bar = nullptr;
};
