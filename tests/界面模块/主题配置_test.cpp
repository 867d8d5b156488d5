/*
 * Checks the stylesheet strings that 主题配置 builds. One test applies each listed sheet to a live Qt
 * widget and fails on anything Qt logs above info level, while the others pin exact fragments,
 * default arguments and shared colours. allSheets supplies name and text pairs, and
 * collectWarnings gathers Qt's messages in the global g_warnings, which must be cleared before
 * each sheet so that a failure names the right one.
 */
#include "界面模块/主题配置.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The name is there for failure messages only. A sheet left out of this list is not reached by the
// parse test.
std::vector<std::pair<const char*, QString>> allSheets() {
  using T = 主题配置;
  return {
      {"全局样式", T::全局样式()},
      {"顶部栏样式", T::顶部栏样式()},
      {"状态栏样式", T::状态栏样式()},
      {"弹窗外框样式", T::弹窗外框样式()},
      {"弹窗标题栏样式", T::弹窗标题栏样式()},
      {"菜单样式", T::菜单样式()},
      {"透明样式", T::透明样式()},
      {"面板样式", T::面板样式()},
      {"页面背景样式", T::页面背景样式()},
      {"标题文字样式", T::标题文字样式()},
      {"说明文字样式", T::说明文字样式()},
      {"图表滚动区样式", T::图表滚动区样式()},
      {"图表分组按钮样式", T::图表分组按钮样式()},
      {"图表位置按钮样式", T::图表位置按钮样式()},
      {"图表项目按钮样式", T::图表项目按钮样式()},
      {"输入框样式", T::输入框样式()},
      {"主按钮样式", T::主按钮样式()},
      {"虚线面板样式", T::虚线面板样式()},
      {"走势表格样式", T::走势表格样式()},
      {"开奖数据表格样式", T::开奖数据表格样式()},
  };
}

QStringList g_warnings;
// qInstallMessageHandler takes a plain function pointer, so the messages have to go to a global
// instead of a captured variable.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) {
    g_warnings << message;
  }
}

TEST(Theme, EverySheetIsFilledAndParsesInQt) {
  for (const auto& [name, sheet] : allSheets()) {
    // A misspelt token would survive as %名称%.
    EXPECT_FALSE(sheet.contains(QLatin1Char('%'))) << name << ": " << sheet.toStdString();
    EXPECT_FALSE(sheet.isEmpty()) << name;
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    {
      QWidget widget;
      auto* label = new QLabel(QStringLiteral("x"), &widget);
      widget.setStyleSheet(sheet);
      // Polishing makes Qt parse and apply the sheet without showing the widget. It has to happen
      // while the handler is installed, or the parse warnings would be missed.
      widget.ensurePolished();
      label->ensurePolished();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.isEmpty()) << name << ": " << g_warnings.join('\n').toStdString();
  }
}

TEST(Theme, MenuBorderAndRadius) {
  const QString standard = 主题配置::菜单样式();
  EXPECT_TRUE(standard.contains(QStringLiteral("border: 1px solid #25506f")));
  EXPECT_TRUE(
      standard.contains(QStringLiteral("QMenu { background-color: #0f2235; border: 1px "
                                       "solid #25506f; border-radius: 8px;")));
  // Zero is a real value and gives 0px, while std::nullopt for the radius falls back to the
  // default of 8px.
  const QString square = 主题配置::菜单样式(0, 0);
  EXPECT_TRUE(square.contains(QStringLiteral("border: 0px solid #25506f; border-radius: 0px;")));
  EXPECT_TRUE(主题配置::菜单样式(2, std::nullopt).contains(QStringLiteral("border-radius: 8px;")));
}

TEST(Theme, SelectorAndDeclarationBuilders) {
  EXPECT_TRUE(主题配置::面板样式(QStringLiteral("QFrame")).startsWith(QStringLiteral("QFrame {")));
  EXPECT_TRUE(主题配置::面板样式().startsWith(QStringLiteral("QWidget {")));
  EXPECT_EQ(主题配置::标题文字样式(20),
            QStringLiteral("color: #f4f8fb; font-size: 20px; font-weight: bold;"));
  EXPECT_EQ(主题配置::说明文字样式(), QStringLiteral("color: #a7bdd0; font-size: 13px;"));
  EXPECT_EQ(主题配置::透明样式(), QStringLiteral("background-color: transparent; border: none;"));
  EXPECT_TRUE(主题配置::全局样式().contains(QStringLiteral("font-family: 'Microsoft YaHei UI'")));
}

TEST(Theme, SharedValuesStaySeparateConstants) {
  EXPECT_EQ(主题配置::网格线色, 主题配置::边框色);
  EXPECT_EQ(主题配置::按钮选中色, 主题配置::面板浅色);
  EXPECT_EQ(主题配置::按钮默认色, 主题配置::输入框色);
  EXPECT_EQ(主题配置::按钮选中边框色, 主题配置::主色);
  // Equal colours at different addresses: neither name is a reference to the other, so one can
  // change alone.
  EXPECT_NE(&主题配置::按钮选中色, &主题配置::面板浅色);
}

}  // namespace
