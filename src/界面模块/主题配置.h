#pragma once

#include <QString>

#include <optional>

// The one dark colour scheme of the interface. Pages take whole style sheets
// from the builders or build their own from the constants; no page invents
// colours the theme names. Nothing here changes at run time.
class 主题配置 {
 public:
  主题配置() = delete;

  // Colours, "#rrggbb".
  static inline const QString 背景色 = QStringLiteral("#071524");
  static inline const QString 面板色 = QStringLiteral("#0f2235");
  static inline const QString 面板浅色 = QStringLiteral("#16334d");
  static inline const QString 顶部栏色 = QStringLiteral("#0b1c2e");
  static inline const QString 输入框色 = QStringLiteral("#0a1b2c");
  static inline const QString 主色 = QStringLiteral("#25d7ff");
  static inline const QString 主色深 = QStringLiteral("#123a55");
  static inline const QString 主色浅 = QStringLiteral("#7fd6ff");
  static inline const QString 强调色 = QStringLiteral("#ffd54f");
  static inline const QString 成功色 = QStringLiteral("#25c26e");
  static inline const QString 成功色深 = QStringLiteral("#1b9a57");
  static inline const QString 警告色 = QStringLiteral("#ffb020");
  static inline const QString 错误色 = QStringLiteral("#ff5c7a");
  static inline const QString 错误色深 = QStringLiteral("#c83f58");
  static inline const QString 文本色 = QStringLiteral("#f4f8fb");
  static inline const QString 次要文本色 = QStringLiteral("#a7bdd0");
  static inline const QString 边框色 = QStringLiteral("#25506f");
  // Grid lines share the border colour on purpose.
  static inline const QString 网格线色 = 边框色;
  static inline const QString 边框亮色 = QStringLiteral("#3b789a");
  static inline const QString 按钮默认色 = QStringLiteral("#0a1b2c");
  static inline const QString 按钮悬停色 = QStringLiteral("#10263b");
  static inline const QString 按钮选中色 = QStringLiteral("#16334d");
  static inline const QString 按钮选中边框色 = QStringLiteral("#25d7ff");

  static inline const QString 字体族 = QStringLiteral("Microsoft YaHei UI");
  // The tick of checked indicators: a compiled resource, so no install path
  // with spaces or a drive letter can break a style sheet's url().
  static inline const QString 勾选图标 = QStringLiteral(":/icons/ui_check_mark.svg");

  // Sizes in pixels.
  static constexpr int 圆角小 = 6;
  static constexpr int 圆角中 = 8;
  static constexpr int 间距小 = 6;
  static constexpr int 间距中 = 10;
  static constexpr int 间距大 = 16;

  // A sheet written with %名称% tokens (the constants' names, %字体%,
  // %圆角小%) with the theme's values put in.
  static QString 填充样式(const QString& sheet);

  // Whole style sheets.
  static QString 全局样式();        // the main window
  static QString 顶部栏样式();      // the top bar's container
  static QString 状态栏样式();      // the status bar
  static QString 弹窗外框样式();    // a dialog's frame
  static QString 弹窗标题栏样式();  // a frameless dialog's title bar
  // No radius means 圆角中; an explicit 0 gives square corners.
  static QString 菜单样式(int 边框宽度 = 1, std::optional<int> 圆角 = std::nullopt);
  // Declarations without selector, for a widget lying on a coloured parent.
  static QString 透明样式();
  static QString 面板样式(const QString& 控件名 = QStringLiteral("QWidget"));
  static QString 页面背景样式();
  // Declarations without selector for title and secondary labels.
  static QString 标题文字样式(int 字号 = 17);
  static QString 说明文字样式(int 字号 = 13);
  static QString 图表滚动区样式();
  static QString 图表分组按钮样式();
  static QString 图表位置按钮样式();
  static QString 图表项目按钮样式();
  static QString 输入框样式();
  static QString 主按钮样式();
  static QString 虚线面板样式();
  static QString 走势表格样式();
  static QString 开奖数据表格样式();

  // Makes once what the first page painted in the process would pay for on
  // its click: the fonts of the sheets' text sizes (normal and bold, with
  // the fallback that draws Chinese) and the SVG image reader behind the
  // sheets' icons. For an idle turn after the window is shown.
  static void 预热文字与图标();
};
