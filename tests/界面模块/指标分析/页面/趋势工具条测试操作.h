#pragma once

#include <QFrame>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

// A control of the period bar by its object name, as the bar builds it.
template <class W = QPushButton>
W* 周期条控件(const QWidget& 根, const char* 名称) {
  W* widget = 根.findChild<W*>(QString::fromUtf8(名称));
  EXPECT_NE(widget, nullptr) << 名称;
  return widget;
}

// A preset period button: 1, 3 or 5.
inline QPushButton* 周期预设按钮(const QWidget& 根, int 期数) {
  QPushButton* button = 根.findChild<QPushButton*>(QStringLiteral("K线周期按钮%1").arg(期数));
  EXPECT_NE(button, nullptr) << 期数;
  return button;
}

// The indicator bar's buttons; 根 holds the bar or is it.
inline QList<QPushButton*> 指标条按钮列表(const QWidget& 根) {
  const auto* bar = 根.objectName() == QStringLiteral("副图指标栏")
                        ? &根
                        : 根.findChild<QFrame*>(QStringLiteral("副图指标栏"));
  EXPECT_NE(bar, nullptr);
  return bar != nullptr ? bar->findChildren<QPushButton*>() : QList<QPushButton*>{};
}

// An indicator bar button by the text the user reads on it.
inline QPushButton* 指标条按钮(const QWidget& 根, const char* 文本) {
  for (QPushButton* button : 指标条按钮列表(根)) {
    if (button->text() == QString::fromUtf8(文本)) return button;
  }
  ADD_FAILURE() << "no button " << 文本;
  return nullptr;
}
