/*
 * Declares the widget that shows icon, title and navigation buttons and reports clicks through two
 * stored callbacks, with accessors to its child widgets.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// Application icon, title and the navigation buttons of the title row.
class 顶部标题导航区 : public QWidget {
 public:
  using 文本回调 = std::function<void(const QString&)>;

  顶部标题导航区(const QString& 标题, const QStringList& 导航项列表, 文本回调 导航点击回调,
                 std::function<void()> 图标点击回调 = {}, QWidget* parent = nullptr);

  // Makes a styled button that reports 文本 when clicked; adding it to the layout and to
  // m_nav_buttons is left to the caller.
  QPushButton* 创建导航按钮(const QString& 文本);

  QPushButton* icon_button() const { return m_icon_button; }
  QLabel* title_label() const { return m_title_label; }
  const QList<QPushButton*>& nav_buttons() const { return m_nav_buttons; }

 private:
  QPushButton* m_icon_button = nullptr;
  QLabel* m_title_label = nullptr;
  QList<QPushButton*> m_nav_buttons;
  文本回调 m_导航点击回调;
  std::function<void()> m_图标点击回调;
};
