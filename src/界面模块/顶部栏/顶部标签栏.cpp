/*
 * Shows a row of fixed launch tabs and, below it, a row of open work tabs with scroll, move and
 * close buttons. Clicks go out through the callback set, and the window answers with 设置工作页签, which
 * holds the names and the current index. That call rebuilds or rechecks the tabs, fits their
 * width, then updates the control buttons and the bar's height. Resizes refit both rows: the fixed
 * one from resizeEvent, the work one from the event filter on the scroll viewport.
 */
#include "界面模块/顶部栏/顶部标签栏.h"

#include "界面模块/主题配置.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace 顶部标签栏_文件 {

// Calling an empty std::function throws, so a callback that was not set is skipped.
void 调用(const std::function<void()>& action) {
  if (action) {
    action();
  }
}

QString 固定标签样式(int 内边距) {
  using T = 主题配置;
  // The arg calls fill the lowest markers still open, so their order matters: three strings for %1
  // to %3, the radius for %4, five strings for %5 to %9, then the padding. "%10" is read as marker
  // ten, not as %1 followed by a zero.
  return QStringLiteral(
             "QPushButton { border: 1px solid transparent; background-color: %1; color: %2; "
             "padding: 5px %10px; font-family: '%3'; font-size: 14px; font-weight: bold; "
             "border-radius: %4px; }\n"
             "QPushButton:hover { background-color: %5; color: %6; border-color: %7; }\n"
             "QPushButton:checked { background-color: %1; color: %8; border-color: %9; "
             "border-bottom-color: %9; }\n")
      .arg(T::按钮默认色, T::次要文本色, T::字体族)
      .arg(T::圆角小)
      .arg(T::按钮悬停色, T::文本色, T::边框色, T::主色浅, T::主色)
      .arg(内边距);
}

}  // namespace 顶部标签栏_文件

using namespace 顶部标签栏_文件;

顶部标签栏::顶部标签栏(const QStringList& 名称列表, 回调集 回调, QWidget* parent)
    : QWidget(parent), m_回调(std::move(回调)), m_标签名称列表(名称列表) {
  using T = 主题配置;
  setObjectName(QStringLiteral("functionTabBar"));
  // A plain QWidget subclass paints its style sheet background only with this attribute. The
  // object name in the selector keeps the border off the child widgets.
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("QWidget#functionTabBar { background-color: %1; border-top: 1px "
                               "solid %2; border-bottom: 1px solid %3; }\n")
                    .arg(T::面板色, T::边框色, T::边框亮色));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 0, 8, 0);
  layout->setSpacing(2);

  auto* fixed_row = new QHBoxLayout();
  fixed_row->setContentsMargins(0, 2, 0, 0);
  fixed_row->setSpacing(4);
  m_固定标签布局 = fixed_row;
  for (int i = 0; i < m_标签名称列表.size(); ++i) {
    QPushButton* button = 创建标签按钮(m_标签名称列表.at(i));
    connect(button, &QPushButton::clicked, this, [this, i, button] {
      if (m_回调.标签点击) {
        m_回调.标签点击(i);
      }
      // A fixed tab only launches: the open work tab carries the checked
      // state, so a click the window refused must not leave it lit.
      button->setChecked(false);
    });
    m_标签按钮 << button;
    fixed_row->addWidget(button);
  }
  fixed_row->addStretch(1);
  layout->addLayout(fixed_row);

  m_工作页行 = new QWidget(this);
  m_工作页行->setObjectName(QStringLiteral("workTabRow"));
  m_工作页行->setAttribute(Qt::WA_StyledBackground, true);
  m_工作页行->setFixedHeight(36);
  m_工作页行->setStyleSheet(QStringLiteral("QWidget#workTabRow { background-color: %1; border: 1px "
                                           "solid %2; border-top-left-radius: %3px; "
                                           "border-top-right-radius: %3px; }\n")
                                .arg(T::顶部栏色, T::边框色)
                                .arg(T::圆角小));
  auto* row = new QHBoxLayout(m_工作页行);
  row->setContentsMargins(8, 3, 8, 0);
  row->setSpacing(6);
  // Many open tabs first narrow (labels elided), then scroll, as a tab bar
  // does; never on top of each other or of the buttons beside them.
  m_工作页滚动区 = new QScrollArea(m_工作页行);
  m_工作页滚动区->setObjectName(QStringLiteral("workTabScroll"));
  m_工作页滚动区->setFrameShape(QFrame::NoFrame);
  m_工作页滚动区->setWidgetResizable(true);
  m_工作页滚动区->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_工作页滚动区->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_工作页滚动区->setStyleSheet(T::透明样式());
  m_工作页滚动区->viewport()->setAutoFillBackground(false);
  // The viewport, not this widget, receives the wheel and the resize that decide the room for work
  // tabs, so eventFilter watches it.
  m_工作页滚动区->viewport()->installEventFilter(this);
  // It has no parent at first; setWidget hands it to the scroll area, which then owns it.
  auto* container = new QWidget();
  container->setStyleSheet(T::透明样式());
  m_工作页布局 = new QHBoxLayout(container);
  m_工作页布局->setContentsMargins(0, 0, 0, 0);
  m_工作页布局->setSpacing(工作页间距);
  // The trailing stretch takes the spare room, so the tabs stay packed to the left.
  m_工作页布局->addStretch(1);
  m_工作页滚动区->setWidget(container);
  row->addWidget(m_工作页滚动区, 1);
  m_向左滚动按钮 = 创建滚动按钮(Qt::LeftArrow);
  m_向右滚动按钮 = 创建滚动按钮(Qt::RightArrow);
  connect(m_向左滚动按钮, &QToolButton::clicked, this, [this] { 滚动工作页(-1); });
  connect(m_向右滚动按钮, &QToolButton::clicked, this, [this] { 滚动工作页(1); });
  // Both signals are needed: the range decides whether the arrows show at all, the value which of
  // them is enabled.
  connect(m_工作页滚动区->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
          [this] { 刷新滚动按钮(); });
  connect(m_工作页滚动区->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { 刷新滚动按钮(); });
  auto* arrows = new QHBoxLayout();
  arrows->setContentsMargins(0, 0, 0, 0);
  arrows->setSpacing(2);
  arrows->addWidget(m_向左滚动按钮);
  arrows->addWidget(m_向右滚动按钮);
  row->addLayout(arrows);
  m_左移按钮 = 创建控制按钮(QStringLiteral("← 左移"), 72, false);
  m_右移按钮 = 创建控制按钮(QStringLiteral("右移 →"), 72, false);
  m_关闭按钮 = 创建控制按钮(QStringLiteral("关闭 ×"), 78, true);
  connect(m_左移按钮, &QPushButton::clicked, this, [this] { 调用(m_回调.左移); });
  connect(m_右移按钮, &QPushButton::clicked, this, [this] { 调用(m_回调.右移); });
  connect(m_关闭按钮, &QPushButton::clicked, this, [this] { 调用(m_回调.关闭); });
  row->addWidget(m_左移按钮);
  row->addWidget(m_右移按钮);
  row->addWidget(m_关闭按钮);
  layout->addWidget(m_工作页行);
  // This comes last because it uses the work row and the three control buttons. With no tabs yet,
  // it hides the row and sets the lower height.
  刷新控制按钮与可见性();
}

QPushButton* 顶部标签栏::创建标签按钮(const QString& 名称) {
  auto* button = new QPushButton(名称, this);
  button->setCheckable(true);
  button->setFixedHeight(32);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  button->setStyleSheet(固定标签样式(m_固定标签内边距));
  return button;
}

QPushButton* 顶部标签栏::创建工作页按钮(const QString& 名称) {
  using T = 主题配置;
  // Created without a parent; adding it to the work tab layout gives it to the scrolled container.
  auto* button = new QPushButton(名称);
  button->setCheckable(true);
  button->setFixedSize(118, 30);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  // With this policy a right click emits customContextMenuRequested, which 设置工作页签 connects to the
  // close menu.
  button->setContextMenuPolicy(Qt::CustomContextMenu);
  button->setStyleSheet(
      QStringLiteral(
          "QPushButton { border: 1px solid %1; border-bottom: 2px solid %1; background-color: %2; "
          "color: %3; padding: 4px 8px; font-family: '%4'; font-size: 13px; font-weight: bold; "
          "border-top-left-radius: %5px; border-top-right-radius: %5px; }\n"
          "QPushButton:hover { color: %6; background-color: %7; border-color: %8; }\n"
          "QPushButton:checked { background-color: %2; color: %9; border-color: %8; "
          "border-bottom: 2px solid %8; }\n")
          .arg(T::边框色, T::按钮默认色, T::次要文本色, T::字体族)
          .arg(T::圆角小)
          .arg(T::文本色, T::按钮悬停色, T::主色, T::主色浅));
  return button;
}

QToolButton* 顶部标签栏::创建滚动按钮(Qt::ArrowType 方向) {
  using T = 主题配置;
  auto* button = new QToolButton(this);
  // The style draws the arrow: no font glyph to squash or miss.
  button->setArrowType(方向);
  button->setFixedSize(20, 30);
  // Holding the arrow down keeps scrolling, one tab per repeat.
  button->setAutoRepeat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  button->setToolTip(方向 == Qt::LeftArrow ? QStringLiteral("向左滚动工作页签")
                                           : QStringLiteral("向右滚动工作页签"));
  button->setStyleSheet(
      QStringLiteral("QToolButton { background-color: %1; border: 1px solid %2; "
                     "border-radius: %3px; }\n"
                     "QToolButton:hover { background-color: %4; border-color: %5; }\n"
                     "QToolButton:disabled { background-color: %6; border-color: %2; }\n")
          .arg(T::按钮默认色, T::边框亮色)
          .arg(T::圆角小)
          .arg(T::按钮悬停色, T::主色, T::输入框色));
  // Stays hidden until 刷新滚动按钮 finds that the tabs overflow.
  button->hide();
  return button;
}

void 顶部标签栏::滚动工作页(int 步数) {
  if (m_工作页按钮.isEmpty() || m_工作页滚动区 == nullptr) {
    return;
  }
  QScrollBar* bar = m_工作页滚动区->horizontalScrollBar();
  // 适配工作页宽度 gives the work tabs one common width, so the first tab plus the gap is the step for
  // any of them. The scroll bar limits the value itself, so a step past either end stops there.
  const int step = m_工作页按钮.front()->width() + 工作页间距;
  bar->setValue(bar->value() + 步数 * step);
}

void 顶部标签栏::刷新滚动按钮() {
  const QScrollBar* bar = m_工作页滚动区->horizontalScrollBar();
  // A maximum above zero means the row is wider than the viewport. Showing or hiding the arrows
  // changes the viewport's room, and its resize then leads back to 适配工作页宽度.
  const bool overflow = bar->maximum() > 0;
  m_向左滚动按钮->setVisible(overflow);
  m_向右滚动按钮->setVisible(overflow);
  m_向左滚动按钮->setEnabled(bar->value() > bar->minimum());
  m_向右滚动按钮->setEnabled(bar->value() < bar->maximum());
}

QPushButton* 顶部标签栏::创建控制按钮(const QString& 文本, int 宽度, bool 是否危险) {
  using T = 主题配置;
  auto* button = new QPushButton(文本, this);
  button->setFixedSize(宽度, 30);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  const QString text_colour = 是否危险 ? T::文本色 : T::次要文本色;
  const QString border = 是否危险 ? T::错误色 : T::边框亮色;
  const QString hover_bg = 是否危险 ? T::错误色深 : T::按钮悬停色;
  const QString hover_border = 是否危险 ? T::错误色 : T::主色;
  button->setStyleSheet(
      QStringLiteral(
          "QPushButton { color: %1; background-color: %2; border: 1px solid %3; "
          "border-radius: %4px; font-size: 12px; font-weight: bold; padding: 0px 8px; }\n"
          "QPushButton:hover { color: %5; background-color: %6; border-color: %7; }\n"
          "QPushButton:disabled { color: %8; background-color: %9; border-color: %8; }\n")
          .arg(text_colour, T::按钮默认色, border)
          .arg(T::圆角小)
          .arg(T::文本色, hover_bg, hover_border, T::边框色, T::输入框色));
  return button;
}

void 顶部标签栏::设置工作页签(const QStringList& 页签名称列表, int 当前索引) {
  // The click handlers capture positions, so buttons are kept only while the names and their order
  // are unchanged; then just the checked state moves. This spares a rebuild on a plain tab switch.
  const bool same = 页签名称列表 == m_工作页签列表 && m_工作页按钮.size() == 页签名称列表.size();
  // Stored before anything else, because the width fitting scrolls to this index and the control
  // buttons are enabled from it.
  m_当前工作页索引 = 当前索引;
  if (same) {
    for (int i = 0; i < m_工作页按钮.size(); ++i) {
      m_工作页按钮[i]->setChecked(i == 当前索引);
    }
  } else {
    m_工作页签列表 = 页签名称列表;
    // The layout also holds the stretch, an item without a widget, so the widget is tested while
    // the item itself is deleted in either case.
    while (QLayoutItem* item = m_工作页布局->takeAt(0)) {
      if (QWidget* widget = item->widget()) {
        widget->hide();
        // Deletion waits for the event loop, because this method may be called from the click of
        // one of these very buttons. Until then the old button is still a child of the container,
        // hence the hide above.
        widget->deleteLater();
      }
      delete item;
    }
    m_工作页按钮.clear();
    for (int i = 0; i < 页签名称列表.size(); ++i) {
      QPushButton* button = 创建工作页按钮(页签名称列表.at(i));
      button->setChecked(i == 当前索引);
      connect(button, &QPushButton::clicked, this, [this, i] {
        // The checked state follows the window's answer, not the click.
        if (i < m_工作页按钮.size()) {
          m_工作页按钮[i]->setChecked(i == m_当前工作页索引);
        }
        if (m_回调.工作页点击) {
          m_回调.工作页点击(i);
        }
      });
      connect(
          button, &QWidget::customContextMenuRequested, this,
          [this, i, button](const QPoint& pos) { 显示工作页菜单(i, button->mapToGlobal(pos)); });
      m_工作页按钮 << button;
      m_工作页布局->addWidget(button);
    }
    m_工作页布局->addStretch(1);
    // A layout shows a widget added to a visible parent a turn later, after
    // the page beneath has painted; shown now, the row is laid out and
    // painted with it.
    for (QPushButton* button : m_工作页按钮) {
      button->show();
    }
  }
  // Runs after both branches, since even an unchanged list may have a new current tab to scroll
  // into view.
  适配工作页宽度();
  for (QPushButton* button : m_标签按钮) {
    button->setChecked(false);
  }
  刷新控制按钮与可见性();
}

void 顶部标签栏::显示工作页菜单(int 索引, const QPoint& 位置) {
  QMenu menu(this);
  menu.setStyleSheet(主题配置::菜单样式());
  QAction* close = menu.addAction(QStringLiteral("关闭"));
  connect(close, &QAction::triggered, this, [this, 索引] {
    if (m_回调.工作页关闭指定) {
      m_回调.工作页关闭指定(索引);
    }
  });
  // The call blocks until the menu closes, so the menu can live on the stack. It expects a screen
  // position, which is why the caller maps the point first.
  menu.exec(位置);
}

void 顶部标签栏::刷新控制按钮与可见性() {
  const int count = static_cast<int>(m_工作页签列表.size());
  // An index outside the list, such as -1, means no current tab: the row can still show, but all
  // three buttons are off. With three tabs and index 0, left is off while right and close are on;
  // at index 2, right is off.
  const bool active = m_当前工作页索引 >= 0 && m_当前工作页索引 < count;
  m_左移按钮->setEnabled(active && m_当前工作页索引 > 0);
  m_右移按钮->setEnabled(active && m_当前工作页索引 < count - 1);
  m_关闭按钮->setEnabled(active);
  const bool visible = count > 0;
  m_工作页行->setVisible(visible);
  // The height must be set before the callback, because the enclosing bar reads this widget's
  // maximum height in it.
  setFixedHeight(visible ? 完整标签高度 : 功能标签高度);
  if (m_高度变化回调) {
    m_高度变化回调();
  }
}

void 顶部标签栏::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  适配固定标签宽度();
}

void 顶部标签栏::适配固定标签宽度() {
  const auto count = static_cast<int>(m_标签按钮.size());
  if (count == 0) {
    return;
  }
  const QMargins outer = layout()->contentsMargins();
  const QMargins row = m_固定标签布局->contentsMargins();
  // The room for the buttons alone: the width less the margins of both layouts and the gaps
  // between tabs.
  const int room = width() - outer.left() - outer.right() - row.left() - row.right() -
                   m_固定标签布局->spacing() * (count - 1);
  int text = 0;
  for (int i = 0; i < count; ++i) {
    // The font comes from the style sheet, so the button must be polished before its metrics are
    // right. The full name is measured, as the button may be showing a shortened one.
    m_标签按钮[i]->ensurePolished();
    text += m_标签按钮[i]->fontMetrics().horizontalAdvance(m_标签名称列表.value(i));
  }
  // Each button has a 1 px border on both sides (style sheet); the padding
  // gives way evenly, so the row keeps the look of equal tabs.
  const int spare = room - text - 2 * count;
  // For example, 10 tabs in a room of 1000 with 680 px of text leave 1000 - 680 - 20 = 300 spare,
  // or 300 / 20 = 15 px per side before the limits apply.
  const int padding = std::clamp(spare / (2 * count), 固定标签最小内边距, 固定标签内边距);
  // Setting a style sheet makes the button restyle itself, so it is done only when the padding
  // really changes.
  if (padding != m_固定标签内边距) {
    m_固定标签内边距 = padding;
    for (QPushButton* button : m_标签按钮) {
      button->setStyleSheet(固定标签样式(padding));
    }
  }
  // Narrower than the smallest padding allows (a window below its usual
  // minimum): equal shares, the label elided with its name as tooltip.
  const bool elide = spare < 2 * count * 固定标签最小内边距;
  // What one tab leaves for its text: an equal part of the room less the two border pixels and the
  // padding on both sides. It can fall to zero or below in a very narrow window, hence the minimum
  // of 1 in the call below.
  const int share = room / count - 2 - 2 * padding;
  for (int i = 0; i < count; ++i) {
    QPushButton* button = m_标签按钮[i];
    const QString name = m_标签名称列表.value(i);
    const QString shown =
        elide ? button->fontMetrics().elidedText(name, Qt::ElideRight, std::max(1, share)) : name;
    button->setText(shown);
    button->setToolTip(shown == name ? QString() : name);
  }
}

bool 顶部标签栏::eventFilter(QObject* watched, QEvent* event) {
  if (m_工作页滚动区 != nullptr && watched == m_工作页滚动区->viewport()) {
    if (event->type() == QEvent::Resize) {
      适配工作页宽度();
    } else if (event->type() == QEvent::Wheel) {
      // Either wheel direction moves the row sideways, one tab per notch,
      // as a tab bar does.
      const auto* wheel = static_cast<QWheelEvent*>(event);
      const QPoint delta = wheel->angleDelta();
      // The vertical delta wins, and the horizontal one counts only when there is no vertical
      // movement. A positive delta scrolls to the left.
      const int notch = delta.y() != 0 ? delta.y() : delta.x();
      if (notch != 0) {
        滚动工作页(notch > 0 ? -1 : 1);
      }
      // The wheel event ends here, so the scroll area does not scroll a second time by its own
      // step.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void 顶部标签栏::适配工作页宽度() {
  const auto count = static_cast<int>(m_工作页按钮.size());
  if (count == 0 || m_工作页滚动区 == nullptr) {
    return;
  }
  const int room = m_工作页滚动区->viewport()->width();
  // The gaps lie only between tabs. Four tabs in 606 px with a gap of 2, say, get (606 - 6) / 4 =
  // 150 px each before the limits; once the minimum applies, the row outgrows the viewport and
  // scrolls.
  const int share = (room - 工作页间距 * (count - 1)) / count;
  const int width = std::clamp(share, 工作页最小宽度, 工作页标准宽度);
  for (int i = 0; i < count; ++i) {
    QPushButton* button = m_工作页按钮[i];
    // The full title comes from the list, because the button's own text may already be shortened
    // and could not grow back.
    const QString title = i < m_工作页签列表.size() ? m_工作页签列表[i] : button->text();
    button->ensurePolished();
    button->setFixedSize(width, 30);
    // 8 px of padding on each side and the border, from the style sheet.
    const QString shown =
        button->fontMetrics().elidedText(title, Qt::ElideRight, std::max(8, width - 18));
    button->setText(shown);
    button->setToolTip(shown == title ? QString() : title);
  }
  // Applies the new fixed widths at once; otherwise the container would keep its old size hint
  // until a later layout pass.
  m_工作页布局->activate();
  // The scroll area learns the row's new width now rather than on its next
  // layout pass, so the scroll range and the current tab's place hold at once.
  m_工作页滚动区->setWidgetResizable(true);
  // Called directly as well, because the scroll bar signals nothing when neither its range nor its
  // value has changed.
  刷新滚动按钮();
  // Without a valid current tab the scroll position is left alone.
  if (m_当前工作页索引 >= 0 && m_当前工作页索引 < count) {
    m_工作页滚动区->ensureWidgetVisible(m_工作页按钮[m_当前工作页索引], 0, 0);
  }
}
