#include "界面模块/指标分析/页面/趋势图形模式控制.h"

#include "界面模块/主题配置.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

QPushButton* 趋势图形模式控制::_创建图形模式按钮(const QString& 文本, 趋势图形模式 模式,
                                                 QWidget* 父部件) {
  auto* button = new QPushButton(文本, 父部件);
  button->setCheckable(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  button->setFixedWidth(30);
  QObject::connect(button, &QPushButton::clicked, button, [this, 模式] { _切换图形模式(模式); });
  return button;
}

QWidget* 趋势图形模式控制::_创建图形模式按钮栏(QWidget* 父部件) {
  auto* strip = new QWidget(父部件);
  strip->setFixedWidth(30);
  // The buttons' one sheet, held by the strip (it matches only them).
  strip->setStyleSheet(
      // No padding: the window's button padding would leave 8 of the 30 px
      // to the vertical text and squeeze its glyphs.
      QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                     " padding: 0px; font-size: 12px; font-weight: bold; }"
                     "QPushButton:hover { color: %4; background: %5; border-color: %6; }"
                     "QPushButton:checked { color: %4; background: %7; border-color: %8; }")
          .arg(主题配置::次要文本色, 主题配置::按钮默认色, 主题配置::边框色, 主题配置::文本色,
               主题配置::按钮悬停色, 主题配置::主色, 主题配置::按钮选中色,
               主题配置::按钮选中边框色));
  auto* column = new QVBoxLayout(strip);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_K线图按钮 = _创建图形模式按钮(QStringLiteral("K\n线\n图"), 趋势图形模式::K线图, strip);
  m_遗漏图按钮 = _创建图形模式按钮(QStringLiteral("遗\n漏\n图"), 趋势图形模式::遗漏图, strip);
  column->addWidget(m_K线图按钮, 1);
  column->addWidget(m_遗漏图按钮, 1);
  设置模式(m_模式);
  return strip;
}

void 趋势图形模式控制::设置模式(趋势图形模式 模式) {
  m_模式 = 模式;
  if (m_K线图按钮) m_K线图按钮->setChecked(模式 == 趋势图形模式::K线图);
  if (m_遗漏图按钮) m_遗漏图按钮->setChecked(模式 == 趋势图形模式::遗漏图);
}

void 趋势图形模式控制::_切换图形模式(趋势图形模式 模式) {
  设置模式(模式);
  if (auto* canvas = m_page.画布()) {
    // The canvas resets zoom and offset itself; an unchanged mode keeps them.
    if (canvas->状态().显示模式 != 模式) canvas->设置显示模式(模式);
    canvas->update();
  }
  m_page.更新状态文本(QStringLiteral("已切换到%1").arg(趋势图形模式文字(模式)));
}
