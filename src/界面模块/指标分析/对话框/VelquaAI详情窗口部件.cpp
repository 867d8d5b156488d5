/*
 * Turns numbers and loosely typed JSON members into display text, and builds the styled widgets
 * the detail dialogs are assembled from. A dialog starts with 设置窗口框架, whose outer layout then
 * receives the top bar and the scroll area; cards go into the layout that 创建滚动内容 hands back.
 * Widgets are created without a parent, so placing them in a layout or scroll area is what gives
 * them an owner.
 */
#include "界面模块/指标分析/对话框/VelquaAI详情窗口部件.h"

#include "common/utf8.h"
#include "界面模块/主题配置.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace VelquaAI详情部件 {

QString 连接(const QStringList& 项) { return 项.join(QChar(0x3000)); }

QString 固定(double v, int 位数) { return QString::number(v, 'f', 位数); }

QString 带号(double v, int 位数) {
  // 固定 already prints the minus, so only the plus is added; zero gets one as well, so 0 with one
  // decimal reads "+0.0".
  return (v < 0 ? QString() : QStringLiteral("+")) + 固定(v, 位数);
}

QString 百分(double v, int 位数) { return 固定(v * 100.0, 位数) + QStringLiteral("%"); }

// Scaling comes before rounding, so 位数 counts decimals of the percentage: 0.125 with 1 gives
// "+12.5%".
QString 带号百分(double v, int 位数) { return 带号(v * 100.0, 位数) + QStringLiteral("%"); }

using json = nlohmann::ordered_json;

QString 值文本(const json& v) {
  if (v.is_null()) return {};
  if (v.is_string()) return utf8::to_qstring(v.get_ref<const std::string&>());
  // Must precede the integer test, which also accepts unsigned values and would misread those
  // above the signed range.
  if (v.is_number_unsigned()) return QString::number(v.get<unsigned long long>());
  if (v.is_number_integer()) return QString::number(v.get<long long>());
  if (v.is_number_float()) return QString::number(v.get<double>());
  // Booleans, arrays and objects end here as one-line JSON; invalid UTF-8 is replaced instead of
  // making dump throw.
  return utf8::to_qstring(v.dump(-1, ' ', false, json::error_handler_t::replace));
}

QString 键文本(const json& d, const char* key, const QString& 缺省) {
  if (!d.is_object()) return 缺省;
  const auto it = d.find(key);
  if (it == d.end() || it->is_null()) return 缺省;
  return 值文本(*it);
}

QString 非空键文本(const json& d, const char* key, const QString& 缺省) {
  const QString t = 键文本(d, key, 缺省);
  return t.isEmpty() ? 缺省 : t;
}

std::optional<double> 键数值(const json& d, const char* key) {
  if (!d.is_object()) return std::nullopt;
  const auto it = d.find(key);
  if (it == d.end()) return std::nullopt;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    bool ok = false;
    // Surrounding blanks are tolerated but the rest must be a number: " 12.5 " gives 12.5, "12%"
    // gives nothing.
    const double v = utf8::to_qstring(it->get_ref<const std::string&>()).trimmed().toDouble(&ok);
    if (ok) return v;
  }
  return std::nullopt;
}

// Returns a reference into `d`, which must outlive its use; the static empty object keeps the
// fallback reference valid.
const json& 键对象(const json& d, const char* key) {
  static const json empty = json::object();
  if (!d.is_object()) return empty;
  const auto it = d.find(key);
  return it != d.end() && it->is_object() ? *it : empty;
}

QString _正文样式(const QString& 颜色, int 字号, bool 粗体) {
  return QStringLiteral("color: %1; background: transparent; border: none; font-size: %2px;%3")
      .arg(颜色)
      .arg(字号)
      .arg(粗体 ? QStringLiteral(" font-weight: bold;") : QString());
}

QString _窗口样式() {
  using T = 主题配置;
  return QStringLiteral(
             "QDialog { background-color: %1; color: %2; font-family: \"%3\"; }\n"
             "QPushButton { background-color: %4; color: %2; border: 1px solid %5; "
             "border-radius: 6px; padding: 6px 12px; }\n"
             "QPushButton:hover { background-color: %6; border: 1px solid %7; }\n"
             "QProgressBar { background-color: %1; border: none; border-radius: 4px; }\n"
             "QProgressBar::chunk { background-color: %7; border-radius: 4px; }\n")
      .arg(T::背景色, T::文本色, T::字体族, T::主色深, T::边框亮色, T::面板浅色, T::主色);
}

// Inserts the markup as it is, so callers escape their data first, as _创建段落 does.
QString 保留空白(const QString& html) {
  return QStringLiteral("<span style=\"white-space: pre-wrap;\">%1</span>").arg(html);
}

QLabel* _创建说明标签(const QString& 文字) {
  auto* label = new QLabel(文字);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setStyleSheet(_正文样式(主题配置::次要文本色, 13));
  return label;
}

QLabel* _创建段落(const QString& 标题, const QString& 内容) {
  // Escaping makes a "<" in the data show as text, and filling both markers in one call keeps a
  // "%2" in the title literal.
  auto* label = new QLabel(
      保留空白(QStringLiteral("<b>%1</b>：%2").arg(标题.toHtmlEscaped(), 内容.toHtmlEscaped())));
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setStyleSheet(_正文样式(主题配置::次要文本色, 13));
  return label;
}

QVBoxLayout* _创建卡片(QVBoxLayout* 容器, const QString& 标题) {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("detailCard"));
  // The selector names this one frame because QLabel derives from QFrame; a bare QFrame rule would
  // border the labels inside too.
  card->setStyleSheet(
      QStringLiteral("QFrame#detailCard { background-color: %1; border: 1px solid %2; "
                     "border-radius: 8px; }")
          .arg(主题配置::面板色, 主题配置::边框色));
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(8);
  auto* title = new QLabel(标题);
  title->setStyleSheet(主题配置::标题文字样式(15));
  layout->addWidget(title);
  容器->addWidget(card);
  return layout;
}

QFrame* 创建明细块() {
  auto* block = new QFrame;
  block->setObjectName(QStringLiteral("detailBlock"));
  block->setStyleSheet(
      QStringLiteral("QFrame#detailBlock { background-color: %1; border: 1px solid %2; "
                     "border-radius: 6px; }")
          .arg(主题配置::输入框色, 主题配置::边框色));
  return block;
}

void 设置明细块边距(QBoxLayout* layout, int 间距) {
  layout->setContentsMargins(10, 8, 10, 8);
  layout->setSpacing(间距);
}

QPushButton* 创建按钮(const QString& 文字) {
  auto* button = new QPushButton(文字);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

void 创建顶栏(QVBoxLayout* outer, const QString& 标题, const QList<QPushButton*>& 按钮) {
  auto* top = new QHBoxLayout;
  auto* title = new QLabel(标题);
  title->setStyleSheet(主题配置::标题文字样式(18));
  top->addWidget(title);
  top->addStretch(1);
  for (QPushButton* b : 按钮) top->addWidget(b);
  outer->addLayout(top);
}

QVBoxLayout* 设置窗口框架(QDialog* dialog, const QString& 标题, int 宽, int 高) {
  dialog->setWindowTitle(标题);
  dialog->setModal(true);
  dialog->resize(宽, 高);
  dialog->setStyleSheet(_窗口样式());
  // Installs the layout on the dialog, so this runs once per dialog; a widget accepts no second
  // layout.
  auto* outer = new QVBoxLayout(dialog);
  outer->setContentsMargins(16, 16, 16, 16);
  outer->setSpacing(12);
  return outer;
}

QScrollArea* 创建滚动区(QVBoxLayout* outer) {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(主题配置::图表滚动区样式());
  outer->addWidget(scroll, 1);
  return scroll;
}

// `cards` must not be null: it receives the layout to fill, while the returned widget still has to
// be placed by the caller.
QWidget* 创建滚动内容(QVBoxLayout** cards) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("detailContent"));
  content->setStyleSheet(QStringLiteral("QWidget#detailContent { background: transparent; }"));
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  *cards = layout;
  return content;
}

}  // namespace VelquaAI详情部件
