/*
 * Lays out the title row and the tab bar beneath it, and turns mouse events on the title row into
 * drag, maximise and window button actions. The callbacks given to the constructor are passed on
 * to the child widgets; the drag callbacks come later through 设置拖拽事件, which also installs the
 * event filter. The total height follows the tab bar, which reports its own height changes.
 */
#include "界面模块/顶部栏/融合顶部栏.h"

#include "界面模块/主题配置.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

// The maximise callback is copied here, before the body moves the original into the window
// buttons, so the double click and the button each hold one.
融合顶部栏::融合顶部栏(const QString& 当前彩种名称, 回调集 回调, QWidget* parent)
    : QWidget(parent), m_最大化回调(回调.最大化) {
  using T = 主题配置;
  setFixedHeight(标题栏高度 + 标签栏高度);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  m_标题行 = new QWidget(this);
  m_标题行->setObjectName(QStringLiteral("topBar"));
  m_标题行->setAttribute(Qt::WA_StyledBackground, true);
  m_标题行->setFixedHeight(标题栏高度);
  m_标题行->setStyleSheet(T::顶部栏样式());
  auto* row = new QHBoxLayout(m_标题行);
  row->setContentsMargins(10, 0, 10, 0);
  row->setSpacing(15);
  m_标题导航区 = new 顶部标题导航区(QStringLiteral("VelquaAI数字分析系统"),
                                    {QStringLiteral("系统"), QStringLiteral("工具"),
                                     QStringLiteral("帮助"), QStringLiteral("返回大厅")},
                                    std::move(回调.导航点击), {}, m_标题行);
  row->addWidget(m_标题导航区);
  row->addStretch(1);

  auto* right = new QHBoxLayout();
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(15);
  m_开奖号码区 = new 开奖号码显示区(5, m_标题行);
  // The update shows the draw area and the clear hides it again, so the bar starts with no draw on
  // view.
  m_开奖号码区->更新开奖信息(当前彩种名称, QString());
  m_开奖号码区->清空开奖信息();
  m_时间标签 = new QLabel(m_标题行);
  m_时间标签->setStyleSheet(
      QStringLiteral("color: %1; font-size: 13px; font-weight: bold; padding: 0 5px; "
                     "background: transparent;")
          .arg(T::主色浅));
  m_窗口按钮 = new 窗口控制按钮组(std::move(回调.最小化), std::move(回调.最大化),
                                  std::move(回调.关闭), m_标题行);
  right->addWidget(m_开奖号码区);
  right->addWidget(m_时间标签);
  right->addWidget(m_窗口按钮);
  row->addLayout(right);
  layout->addWidget(m_标题行);

  m_标签栏 = new 顶部标签栏(固定标签名称, std::move(回调.标签栏), this);
  m_标签栏->设置高度变化回调([this] { 刷新标签栏高度(); });
  layout->addWidget(m_标签栏);
  设置标签栏可见(false);
}

void 融合顶部栏::设置拖拽事件(鼠标回调 鼠标按下回调, 鼠标回调 鼠标移动回调, 鼠标回调 鼠标释放回调) {
  m_按下回调 = std::move(鼠标按下回调);
  m_移动回调 = std::move(鼠标移动回调);
  m_释放回调 = std::move(鼠标释放回调);
  // The filter is installed on the first call; a later call only replaces the callbacks.
  if (!m_已安装拖拽) {
    m_标题行->installEventFilter(this);
    m_已安装拖拽 = true;
  }
}

void 融合顶部栏::设置标签栏可见(bool 是否可见) {
  m_标签栏可见 = 是否可见;
  m_标签栏->setVisible(是否可见);
  刷新标签栏高度();
}

void 融合顶部栏::显示时间(const QString& 文本) { m_时间标签->setText(文本); }

void 融合顶部栏::刷新标签栏高度() {
  // The tab bar fixes its own height, so its maximum is the height it wants, even before a layout
  // pass has resized it.
  setFixedHeight(m_标签栏可见 ? 标题栏高度 + m_标签栏->maximumHeight() : 标题栏高度);
}

bool 融合顶部栏::位于窗口按钮上(const QPointF& 全局位置) const {
  const QRect area(m_窗口按钮->mapToGlobal(QPoint(0, 0)), m_窗口按钮->size());
  return area.contains(全局位置.toPoint());
}

bool 融合顶部栏::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_标题行) {
    return QWidget::eventFilter(watched, event);
  }
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseMove && type != QEvent::MouseButtonDblClick) {
    return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPointF global = mouse->globalPosition();
  switch (type) {
    case QEvent::MouseButtonPress:
      if (mouse->button() == Qt::LeftButton && !位于窗口按钮上(global) && m_按下回调) {
        m_按下回调(mouse);
      }
      return false;
    case QEvent::MouseButtonRelease:
      if (mouse->button() != Qt::LeftButton) {
        return false;
      }
      // Unlike the press, the release is reported wherever it happens, so a drag can end over the
      // window buttons too. It runs before any button action.
      if (m_释放回调) {
        m_释放回调(mouse);
      }
      // A release that reaches the title row may still lie over a window button, so the position
      // is compared with each visible button in screen coordinates.
      for (QPushButton* button :
           {m_窗口按钮->min_btn(), m_窗口按钮->max_btn(), m_窗口按钮->close_btn()}) {
        const QRect area(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (button->isVisible() && area.contains(global.toPoint())) {
          m_窗口按钮->执行按钮动作(button);
          return true;
        }
      }
      return false;
    case QEvent::MouseMove:
      // A move event has no button of its own; the held ones are in buttons().
      if ((mouse->buttons() & Qt::LeftButton) && m_移动回调) {
        m_移动回调(mouse);
      }
      return false;
    default:  // double click
      if (mouse->button() == Qt::LeftButton && !位于窗口按钮上(global) && m_最大化回调) {
        m_最大化回调();
        return true;
      }
      return false;
  }
}
