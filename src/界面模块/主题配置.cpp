/*
 * Produces the application's style sheets from theme constants and warms up fonts and an icon.
 * Most sheet functions write their rules with named tokens and pass the text through one shared
 * replacement routine; those with parameters then fill the numbered markers using arg. The
 * functions keep no state and build a new string on each call, so a changed constant reaches a
 * widget only when its sheet is set again.
 */
#include "界面模块/主题配置.h"

#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <utility>

namespace {

// Style sheets are written with %名称% tokens so each rule reads like the
// sheet it produces; tokens are the theme's own constant names.
QString 填充(QString sheet) {
  using T = 主题配置;
  // The closing percent sign is part of each token, so %主色% cannot match inside %主色深% and the
  // order of rows does not matter. A token without a row here stays in the sheet as plain text, so
  // a new constant needs a new row before a sheet can use it. The font name gets quotes so that a
  // family name with spaces still parses.
  const std::pair<const char*, QString> tokens[] = {
      {"%背景色%", T::背景色},
      {"%面板色%", T::面板色},
      {"%面板浅色%", T::面板浅色},
      {"%顶部栏色%", T::顶部栏色},
      {"%输入框色%", T::输入框色},
      {"%主色%", T::主色},
      {"%主色深%", T::主色深},
      {"%主色浅%", T::主色浅},
      {"%成功色%", T::成功色},
      {"%成功色深%", T::成功色深},
      {"%警告色%", T::警告色},
      {"%错误色%", T::错误色},
      {"%错误色深%", T::错误色深},
      {"%文本色%", T::文本色},
      {"%次要文本色%", T::次要文本色},
      {"%边框色%", T::边框色},
      {"%边框亮色%", T::边框亮色},
      {"%按钮默认色%", T::按钮默认色},
      {"%按钮悬停色%", T::按钮悬停色},
      {"%按钮选中色%", T::按钮选中色},
      {"%按钮选中边框色%", T::按钮选中边框色},
      {"%字体%", QStringLiteral("'%1'").arg(T::字体族)},
      {"%圆角小%", QString::number(T::圆角小)},
      {"%圆角中%", QString::number(T::圆角中)},
  };
  for (const auto& [token, value] : tokens) {
    // The token names are Chinese narrow literals, hence the explicit UTF-8 conversion. The sheet
    // was taken by value, so the caller's text is untouched.
    sheet.replace(QString::fromUtf8(token), value);
  }
  return sheet;
}

}  // namespace

// Gives code outside this file the same tokens for its own sheets. Text without tokens comes back
// unchanged.
QString 主题配置::填充样式(const QString& sheet) { return 填充(sheet); }

// A type selector also matches subclasses, so the QWidget rule gives an opaque background to every
// kind of widget under the one that carries this sheet. A child that should show its parent
// through needs a transparent background of its own. Among the button rules the checked one stands
// last and wins over hover and pressed, which have equal weight.
QString 主题配置::全局样式() {
  return 填充(QStringLiteral(
      "QMainWindow { background-color: %背景色%; }\n"
      "QWidget { background-color: %背景色%; font-family: %字体%; }\n"
      "QLabel { color: %文本色%; font-family: %字体%; }\n"
      "QPushButton { background-color: %按钮默认色%; color: %次要文本色%; "
      "border: 1px solid %边框色%; border-radius: %圆角小%px; padding: 5px 10px; "
      "font-family: %字体%; }\n"
      "QPushButton:hover { background-color: %按钮悬停色%; border-color: %主色%; "
      "color: %文本色%; }\n"
      "QPushButton:pressed { background-color: %按钮选中色%; }\n"
      "QPushButton:checked { background-color: %按钮选中色%; border-color: %按钮选中边框色%; "
      "color: %文本色%; }\n"
      "QProgressBar { border: 1px solid %边框色%; border-radius: %圆角小%px; "
      "background-color: %输入框色%; text-align: center; color: %文本色%; }\n"
      "QProgressBar::chunk { background-color: %主色%; width: 10px; margin: 0.5px; }\n"));
}

// The QWidget selector reaches the bar's children as well, so they take the bottom border too
// unless their own sheets override it.
QString 主题配置::顶部栏样式() {
  return 填充(QStringLiteral(
      "QWidget { background-color: %顶部栏色%; border-bottom: 1px solid %边框色%; }\n"));
}

// The item rule removes the frame Qt may draw around each status bar widget.
QString 主题配置::状态栏样式() {
  return 填充(
      QStringLiteral("QStatusBar { background-color: %顶部栏色%; color: %文本色%; "
                     "border-top: 1px solid %边框色%; padding: 0 10px; font-family: %字体%; "
                     "font-size: 12px; }\n"
                     "QStatusBar::item { border: none; }\n"
                     "QLabel { background-color: transparent; border: none; padding: 0 10px; "
                     "color: %文本色%; }\n"));
}

QString 主题配置::弹窗外框样式() {
  return 填充(
      QStringLiteral("QDialog { background-color: %面板色%; border: 2px solid %边框色%; "
                     "border-radius: %圆角中%px; }\n"));
}

QString 主题配置::弹窗标题栏样式() {
  return 填充(QStringLiteral(
      "QWidget { background-color: %顶部栏色%; border-top-left-radius: %圆角小%px; "
      "border-top-right-radius: %圆角小%px; border-bottom: 1px solid %边框色%; }\n"));
}

// Tokens are replaced first, then %1 and %2 take the border width and the radius. Only an absent
// radius falls back to 圆角中; an explicit 0 is kept, so 菜单样式(2, 0) gives a 2px border with square
// corners. The items keep 圆角小 in either case.
QString 主题配置::菜单样式(int 边框宽度, std::optional<int> 圆角) {
  const int radius = 圆角.value_or(圆角中);
  return 填充(QStringLiteral(
                  "QMenu { background-color: %面板色%; border: %1px solid %边框色%; "
                  "border-radius: %2px; color: %文本色%; font-family: %字体%; "
                  "font-size: 14px; padding: 5px; }\n"
                  "QMenu::item { background-color: transparent; color: %文本色%; "
                  "padding: 8px 20px; border-radius: %圆角小%px; margin: 2px; }\n"
                  "QMenu::item:selected { background-color: %主色深%; color: %文本色%; }\n"
                  "QMenu::item:disabled { background-color: transparent; color: %次要文本色%; }\n"
                  "QMenu::item:pressed { background-color: %面板浅色%; }\n"
                  "QMenu::separator { height: 1px; background-color: %边框色%; "
                  "margin: 5px 10px; }\n"))
      .arg(边框宽度)
      .arg(radius);
}

QString 主题配置::透明样式() {
  return QStringLiteral("background-color: transparent; border: none;");
}

// 控件名 is inserted as the selector, so it decides how far the rule reaches. QFrame#box styles that
// one frame, whereas plain QFrame would also draw the border around frames and labels inside it.
QString 主题配置::面板样式(const QString& 控件名) {
  return 填充(QStringLiteral("%1 { background-color: %面板色%; border: 1px solid %边框色%; "
                             "border-radius: %圆角小%px; }\n"))
      .arg(控件名);
}

// Labels are made transparent so that they do not paint the page colour over a panel they sit on.
QString 主题配置::页面背景样式() {
  return 填充(
      QStringLiteral("QWidget { background-color: %背景色%; font-family: %字体%; }\n"
                     "QLabel { background-color: transparent; border: none; }\n"));
}

// The size is in pixels, not points: 18 yields font-size: 18px. With no selector, the text suits
// any widget it is set on.
QString 主题配置::标题文字样式(int 字号) {
  return 填充(QStringLiteral("color: %文本色%; font-size: %1px; font-weight: bold;")).arg(字号);
}

QString 主题配置::说明文字样式(int 字号) {
  return 填充(QStringLiteral("color: %次要文本色%; font-size: %1px;")).arg(字号);
}

// The minimum handle height keeps the handle usable when the content is very long, and zero-height
// line buttons remove the arrows.
QString 主题配置::图表滚动区样式() {
  return 填充(QStringLiteral(
      "QScrollArea { background-color: transparent; border: none; }\n"
      "QScrollBar:vertical { background-color: %面板浅色%; width: 8px; margin: 0; }\n"
      "QScrollBar::handle:vertical { background-color: %边框亮色%; min-height: 24px; "
      "border-radius: 4px; }\n"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }\n"));
}

// Hover and checked have equal weight, so the later rule wins. Keep checked last, or a checked
// button would lose its colours under the pointer.
QString 主题配置::图表分组按钮样式() {
  return 填充(
      QStringLiteral("QToolButton { color: %次要文本色%; background-color: %按钮默认色%; "
                     "border: 1px solid %边框色%; border-radius: %圆角小%px; padding: 0 12px; "
                     "font-size: 13px; font-weight: bold; text-align: left; }\n"
                     "QToolButton:hover { color: %文本色%; background-color: %按钮悬停色%; "
                     "border-color: %主色%; }\n"
                     "QToolButton:checked { color: %文本色%; background-color: %按钮选中色%; "
                     "border-color: %按钮选中边框色%; font-weight: bold; }\n"));
}

// The transparent border holds one pixel of space on each side, so hovering or checking only
// recolours it and the text does not shift.
QString 主题配置::图表位置按钮样式() {
  return 填充(
      QStringLiteral("QToolButton { color: %次要文本色%; background-color: %按钮默认色%; "
                     "border: 1px solid transparent; border-radius: %圆角小%px; padding: 0 10px; "
                     "font-size: 12px; font-weight: bold; text-align: left; }\n"
                     "QToolButton:hover { background-color: %按钮悬停色%; color: %文本色%; "
                     "border-color: %边框色%; }\n"
                     "QToolButton:checked { color: %文本色%; background-color: %按钮选中色%; "
                     "border-color: %按钮选中边框色%; }\n"));
}

// Uses the same transparent border for a steady layout. Checking also makes the text bold and
// therefore wider, so a button sized tightly to its normal text may cut it off.
QString 主题配置::图表项目按钮样式() {
  return 填充(
      QStringLiteral("QPushButton { color: %次要文本色%; background-color: %按钮默认色%; "
                     "border: 1px solid transparent; border-radius: %圆角小%px; padding: 4px 12px; "
                     "font-size: 13px; text-align: left; }\n"
                     "QPushButton:hover { background-color: %按钮悬停色%; color: %文本色%; "
                     "border-color: %边框色%; }\n"
                     "QPushButton:checked { background-color: %按钮选中色%; "
                     "border-color: %按钮选中边框色%; color: %文本色%; font-weight: bold; }\n"));
}

QString 主题配置::输入框样式() {
  return 填充(
      QStringLiteral("QLineEdit { color: %文本色%; background-color: %输入框色%; "
                     "border: 1px solid %边框色%; border-radius: %圆角小%px; font-size: 13px; }\n"
                     "QLineEdit:focus { border-color: %主色%; }\n"));
}

// The pressed rule sets only the background, so during a click the text and border colours still
// come from the hover rule.
QString 主题配置::主按钮样式() {
  return 填充(
      QStringLiteral("QPushButton { color: %主色浅%; background-color: %按钮默认色%; "
                     "border: 1px solid %主色%; border-radius: %圆角小%px; font-size: 13px; "
                     "font-weight: bold; }\n"
                     "QPushButton:hover { color: %文本色%; background-color: %按钮悬停色%; "
                     "border-color: %主色浅%; }\n"
                     "QPushButton:pressed { background-color: %按钮选中色%; }\n"));
}

// The QFrame selector matches labels too, so a label inside the panel needs border: none to avoid
// a dashed box of its own.
QString 主题配置::虚线面板样式() {
  return 填充(
      QStringLiteral("QFrame { background-color: %背景色%; border: 1px dashed %边框亮色%; "
                     "border-radius: %圆角小%px; }\n"));
}

namespace {

// Shared by both table sheets. It still holds raw tokens, so it must be joined to the sheet before
// 填充 runs, not after.
const char* const 表格竖向滚动条 =
    "QScrollBar:vertical { background-color: %面板色%; width: 10px; margin: 0px; }\n"
    "QScrollBar::handle:vertical { background-color: %边框亮色%; min-height: 30px; "
    "border-radius: 5px; }\n"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }\n";

}  // namespace

// The parts are joined inside the 填充 call so that one pass resolves the tokens in all of them. The
// handle radius of 5px is half the bar's 10px thickness, which gives the handles round ends.
QString 主题配置::走势表格样式() {
  return 填充(
      QStringLiteral(
          "QTableWidget { background-color: %背景色%; color: %文本色%; border: none; "
          "gridline-color: %边框色%; font-family: %字体%; font-size: 12px; }\n"
          "QTableWidget::item { padding: 2px; border: none; }\n"
          "QTableWidget::item:selected { background-color: %面板浅色%; color: %文本色%; }\n") +
      QString::fromUtf8(表格竖向滚动条) +
      QStringLiteral("QScrollBar:horizontal { background-color: %面板色%; height: 10px; "
                     "margin: 0px; }\n"
                     "QScrollBar::handle:horizontal { background-color: %边框亮色%; "
                     "min-width: 30px; border-radius: 5px; }\n"
                     "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal "
                     "{ width: 0px; }\n"));
}

// The alternate rule shows only on a table that has alternating row colours switched on. The page
// rule clears the track above and below the handle.
QString 主题配置::开奖数据表格样式() {
  return 填充(
      QStringLiteral("QTableWidget { background-color: %背景色%; color: %文本色%; border: none; "
                     "gridline-color: %边框色%; font-family: %字体%; font-size: 14px; }\n"
                     "QTableWidget::item { padding: 8px; border: none; }\n"
                     "QTableWidget::item:selected { background-color: %面板浅色%; }\n"
                     "QTableWidget::item:alternate { background-color: %输入框色%; }\n"
                     "QHeaderView::section { background-color: %面板色%; color: %主色浅%; "
                     "padding: 8px; border: none; border-bottom: 2px solid %边框色%; "
                     "font-weight: bold; font-size: 14px; }\n") +
      QString::fromUtf8(表格竖向滚动条) +
      QStringLiteral("QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical "
                     "{ background: none; }\n"));
}

// Draws into a tiny off-screen image that is thrown away; what remains is Qt's font caches, so the
// first real page does not pay for loading them. It needs a running GUI application, since fonts
// are unavailable without one.
void 主题配置::预热文字与图标() {
  // Digits, Latin and one Chinese character: each size's engine, its
  // fallback for Chinese and the glyphs every page's numbers use.
  const QString sample = QStringLiteral("0123456789.,:%-+ABCabc中");
  QImage canvas(8, 8, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&canvas);
  // Sizes 9 to 17 in three weights make 27 fonts, each prepared separately. They are set in pixels
  // to match the px sizes in the sheets, and DemiBold and Bold correspond to weights 600 and 700
  // there.
  for (int pixels = 9; pixels <= 17; ++pixels) {
    for (const QFont::Weight weight : {QFont::Normal, QFont::DemiBold, QFont::Bold}) {
      QFont font(字体族);
      font.setPixelSize(pixels);
      font.setWeight(weight);
      painter.setFont(font);
      painter.drawText(0, pixels, sample);
    }
  }
  painter.end();
  // Decodes the icon once and drops the image. A failed read yields a null image and is ignored,
  // so warming up cannot stop the start.
  QImageReader(勾选图标).read();
}
