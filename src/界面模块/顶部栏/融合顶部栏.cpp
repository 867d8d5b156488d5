#include "界面模块/顶部栏/融合顶部栏.h"

#include "界面模块/主题配置.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

融合顶部栏::融合顶部栏(const QString& 当前彩种名称, 文本回调 导航点击回调, 索引回调 标签点击回调,
                       索引回调 工作页点击回调, 索引回调 工作页关闭指定回调, 动作 工作页左移回调,
                       动作 工作页右移回调, 动作 工作页关闭回调, 动作 最小化回调, 动作 最大化回调,
                       动作 关闭回调, QWidget* parent)
    : QWidget(parent), m_最大化回调(最大化回调) {
  using T = 主题配置;
  setFixedHeight(标题栏高度 + 标签栏高度);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  top_bar = new QWidget(this);
  top_bar->setObjectName(QStringLiteral("topBar"));
  top_bar->setAttribute(Qt::WA_StyledBackground, true);
  top_bar->setFixedHeight(标题栏高度);
  top_bar->setStyleSheet(T::顶部栏样式());
  auto* row = new QHBoxLayout(top_bar);
  row->setContentsMargins(10, 0, 10, 0);
  row->setSpacing(15);
  title_nav_widget = new 顶部标题导航区(QStringLiteral("VelquaAI数字分析系统"),
                                        {QStringLiteral("系统"), QStringLiteral("工具"),
                                         QStringLiteral("帮助"), QStringLiteral("返回大厅")},
                                        std::move(导航点击回调), {}, top_bar);
  icon_button = title_nav_widget->icon_button;
  title_label = title_nav_widget->title_label;
  nav_buttons = title_nav_widget->nav_buttons;
  row->addWidget(title_nav_widget);
  row->addStretch(1);

  auto* right = new QHBoxLayout();
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(15);
  numbers_widget = new 开奖号码显示区(5, top_bar);
  numbers_widget->更新开奖信息(当前彩种名称, QString());
  numbers_widget->清空开奖信息();
  number_labels = numbers_widget->number_labels;
  time_label = new QLabel(top_bar);
  time_label->setStyleSheet(
      QStringLiteral("color: %1; font-size: 13px; font-weight: bold; padding: 0 5px; "
                     "background: transparent;")
          .arg(T::主色浅));
  window_buttons = new 窗口控制按钮组(std::move(最小化回调), std::move(最大化回调),
                                      std::move(关闭回调), top_bar);
  right->addWidget(numbers_widget);
  right->addWidget(time_label);
  right->addWidget(window_buttons);
  row->addLayout(right);
  layout->addWidget(top_bar);

  top_tab_bar = new 顶部标签栏(固定标签名称, std::move(标签点击回调), std::move(工作页点击回调),
                               std::move(工作页关闭指定回调), std::move(工作页左移回调),
                               std::move(工作页右移回调), std::move(工作页关闭回调), this);
  tab_buttons = top_tab_bar->tab_buttons;
  top_tab_bar->高度变化回调 = [this] { 刷新标签栏高度(); };
  layout->addWidget(top_tab_bar);
  设置标签栏可见(false);
}

void 融合顶部栏::设置拖拽事件(鼠标回调 鼠标按下回调, 鼠标回调 鼠标移动回调, 鼠标回调 鼠标释放回调) {
  m_按下回调 = std::move(鼠标按下回调);
  m_移动回调 = std::move(鼠标移动回调);
  m_释放回调 = std::move(鼠标释放回调);
  if (!m_已安装拖拽) {
    top_bar->installEventFilter(this);
    m_已安装拖拽 = true;
  }
}

void 融合顶部栏::设置标签栏可见(bool 是否可见) {
  标签栏当前可见 = 是否可见;
  top_tab_bar->setVisible(是否可见);
  刷新标签栏高度();
}

void 融合顶部栏::刷新标签栏高度() {
  setFixedHeight(标签栏当前可见 ? 标题栏高度 + top_tab_bar->maximumHeight() : 标题栏高度);
}

bool 融合顶部栏::位于窗口按钮上(const QPointF& 全局位置) const {
  const QRect area(window_buttons->mapToGlobal(QPoint(0, 0)), window_buttons->size());
  return area.contains(全局位置.toPoint());
}

bool 融合顶部栏::eventFilter(QObject* watched, QEvent* event) {
  if (watched != top_bar) {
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
      if (m_释放回调) {
        m_释放回调(mouse);
      }
      for (QPushButton* button :
           {window_buttons->min_btn, window_buttons->max_btn, window_buttons->close_btn}) {
        const QRect area(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (button->isVisible() && area.contains(global.toPoint())) {
          window_buttons->执行按钮动作(button);
          return true;
        }
      }
      return false;
    case QEvent::MouseMove:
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
