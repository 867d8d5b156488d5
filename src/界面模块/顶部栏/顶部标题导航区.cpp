/*
 * Builds the row of icon button, title and navigation buttons, and turns clicks into calls of the
 * two callbacks given at construction. The constructor creates the children in layout order and
 * goes through 创建导航按钮 for each navigation item. The title label stores its full text apart from
 * the text on show, so it can shrink with the row and grow back. Resizes are handled inside that
 * label, clicks in lambdas bound to the widget's lifetime.
 */
#include "界面模块/顶部栏/顶部标题导航区.h"

#include "界面模块/主题配置.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace 顶部标题导航区_文件 {

// The title is the one part of the title row that carries no live data, so
// it is the one that gives way when the row is short (a 1000 px window with
// a long lottery name and issue): it is elided, the whole title as tooltip.
class 可省略标题 : public QLabel {
 public:
  可省略标题(const QString& 全文, QWidget* parent) : QLabel(全文, parent), m_全文(全文) {
    setTextFormat(Qt::PlainText);
  }

  // Measured from the full title, not from the text on show; otherwise a label once elided would
  // ask for less room and not grow back.
  QSize sizeHint() const override { return 宽度为(fontMetrics().horizontalAdvance(m_全文)); }
  QSize minimumSizeHint() const override {
    return 宽度为(fontMetrics().horizontalAdvance(QStringLiteral("…")));
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    const QString shown = fontMetrics().elidedText(m_全文, Qt::ElideRight, contentsRect().width());
    // setText asks for a new layout, but both width hints come from m_全文, so the shorter text does
    // not change them and the resizing settles.
    setText(shown);
    setToolTip(shown == m_全文 ? QString() : m_全文);
  }

 private:
  QSize 宽度为(int 文本宽) const {
    const QMargins m = contentsMargins();
    // The height has to come from the qualified QLabel::sizeHint(): the override calls this
    // method, so an unqualified call would recurse without end.
    return {文本宽 + m.left() + m.right(), QLabel::sizeHint().height()};
  }

  QString m_全文;
};

}  // namespace 顶部标题导航区_文件

顶部标题导航区::顶部标题导航区(const QString& 标题, const QStringList& 导航项列表,
                               文本回调 导航点击回调, std::function<void()> 图标点击回调,
                               QWidget* parent)
    : QWidget(parent),
      m_导航点击回调(std::move(导航点击回调)),
      m_图标点击回调(std::move(图标点击回调)) {
  using T = 主题配置;
  setStyleSheet(T::透明样式());
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);

  m_icon_button = new QPushButton(this);
  m_icon_button->setObjectName(QStringLiteral("appIconButton"));
  m_icon_button->setFixedSize(20, 20);
  m_icon_button->setFocusPolicy(Qt::NoFocus);
  m_icon_button->setIcon(QApplication::windowIcon());
  m_icon_button->setStyleSheet(
      QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; border-radius: "
                     "10px; }\nQPushButton:hover { background-color: %3; border-color: %4; }\n"
                     "QPushButton:pressed { background-color: %5; }\n")
          .arg(T::按钮选中色, T::主色, T::按钮悬停色, T::主色浅, T::按钮默认色));
  connect(m_icon_button, &QPushButton::clicked, this, [this] {
    // The callback defaults to an empty std::function, and calling an empty one throws.
    if (m_图标点击回调) {
      m_图标点击回调();
    }
  });
  layout->addWidget(m_icon_button);

  m_title_label = new 顶部标题导航区_文件::可省略标题(标题, this);
  m_title_label->setStyleSheet(
      QStringLiteral("color: %1; font-family: '%2'; font-size: 14px; font-weight: bold; "
                     "background: transparent; border: none;")
          .arg(T::文本色, T::字体族));
  layout->addWidget(m_title_label);

  auto* nav = new QHBoxLayout();
  nav->setContentsMargins(0, 0, 0, 0);
  nav->setSpacing(15);
  for (const QString& item : 导航项列表) {
    QPushButton* button = 创建导航按钮(item);
    m_nav_buttons << button;
    nav->addWidget(button);
  }
  layout->addLayout(nav);
}

QPushButton* 顶部标题导航区::创建导航按钮(const QString& 文本) {
  using T = 主题配置;
  auto* button = new QPushButton(文本, this);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  // Each arg() call fills the lowest-numbered markers left: %1 to %4, then the radius as %5, then
  // %6 to %9, so the calls cannot change places.
  button->setStyleSheet(
      QStringLiteral(
          "QPushButton { color: %1; background-color: %2; border: 1px solid %3; "
          "padding: 5px 10px; font-family: '%4'; font-size: 13px; border-radius: %5px; }\n"
          "QPushButton:hover { color: %6; background-color: %7; border-color: %8; }\n"
          "QPushButton:pressed { background-color: %9; }\n")
          .arg(T::次要文本色, T::按钮默认色, T::边框色, T::字体族)
          .arg(T::圆角小)
          .arg(T::文本色, T::按钮悬停色, T::主色, T::按钮选中色));
  // 文本 is captured by value because the caller's string may be gone by the time of a click. Two
  // equal items get two buttons that report the same text.
  connect(button, &QPushButton::clicked, this, [this, 文本] {
    if (m_导航点击回调) {
      m_导航点击回调(文本);
    }
  });
  return button;
}
