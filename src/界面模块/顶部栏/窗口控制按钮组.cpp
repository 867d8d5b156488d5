/*
 * Builds the window buttons and runs the callback stored for each. A button's action is looked up
 * in one hash, which both the event filter (mouse) and the click signal (keyboard) reach through
 * 执行按钮动作. The window reports its state back through 设置最大化状态, which changes only the look of the
 * middle button.
 */
#include "界面模块/顶部栏/窗口控制按钮组.h"

#include "界面模块/主题配置.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>

窗口控制按钮组::窗口控制按钮组(动作 最小化回调, 动作 最大化回调, 动作 关闭回调, QWidget* parent)
    : QWidget(parent),
      m_最小化回调(std::move(最小化回调)),
      m_最大化回调(std::move(最大化回调)),
      m_关闭回调(std::move(关闭回调)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The buttons are made in the body because 创建按钮 copies the callback members, which the
  // initialiser list has filled by then.
  m_min_btn = 创建按钮(QStringLiteral("—"), QStringLiteral("最小化"));
  m_max_btn = 创建按钮(QStringLiteral("□"), QStringLiteral("最大化"));
  m_close_btn = 创建按钮(QStringLiteral("✕"), QStringLiteral("关闭"), true);
  for (QPushButton* button : {m_min_btn, m_max_btn, m_close_btn}) {
    layout->addWidget(button);
  }
}

QPushButton* 窗口控制按钮组::创建按钮(const QString& 文本, const QString& 提示, bool close_button) {
  using T = 主题配置;
  auto* button = new QPushButton(文本, this);
  button->setToolTip(提示);
  button->setFixedSize(30, 30);
  button->setFocusPolicy(Qt::NoFocus);
  button->setStyleSheet(
      QStringLiteral("QPushButton { background: transparent; border: none; color: %1; font-size: "
                     "16px; font-weight: bold; }\nQPushButton:hover { background-color: %2; }\n"
                     "QPushButton:pressed { background-color: %3; }\n")
          .arg(T::文本色, close_button ? T::错误色 : T::面板浅色, T::面板色));
  // The action is fixed under the tooltip the button is created with. When 设置最大化状态 later changes
  // that tooltip, the stored action stays the same.
  m_按钮动作.insert(button, _按钮兜底回调(提示));
  button->installEventFilter(this);
  // Keyboard activation still goes through the click signal.
  connect(button, &QPushButton::clicked, this, [this, button] { 执行按钮动作(button); });
  return button;
}

窗口控制按钮组::动作 窗口控制按钮组::_按钮兜底回调(const QString& 提示) const {
  if (提示 == QStringLiteral("最小化")) {
    return m_最小化回调;
  }
  if (提示 == QStringLiteral("最大化")) {
    return m_最大化回调;
  }
  return m_关闭回调;
}

void 窗口控制按钮组::执行按钮动作(QPushButton* button) const {
  const auto it = m_按钮动作.constFind(button);
  if (it != m_按钮动作.constEnd() && *it) {
    (*it)();
  }
}

void 窗口控制按钮组::设置最大化状态(bool 已最大化) {
  m_max_btn->setText(已最大化 ? QStringLiteral("❐") : QStringLiteral("□"));
  m_max_btn->setToolTip(已最大化 ? QStringLiteral("还原到普通窗口") : QStringLiteral("最大化"));
}

bool 窗口控制按钮组::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<QPushButton*>(watched);
  if (button != nullptr && event->type() == QEvent::MouseButtonRelease &&
      m_按钮动作.contains(button)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && button->rect().contains(mouse->position().toPoint())) {
      // The filter swallows this release, so the button never handles it: it emits no click, which
      // keeps the action from running twice, and its pressed look must be reset by hand.
      button->setDown(false);
      执行按钮动作(button);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
