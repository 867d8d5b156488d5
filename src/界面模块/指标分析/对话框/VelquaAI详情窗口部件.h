#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <optional>

class QBoxLayout;
class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The building blocks the VelquaAI detail dialogs share, so that the basis,
// background and candidate-report windows look like one family.
namespace VelquaAI详情部件 {

// The items of one line are separated by one ideographic space.
QString 连接(const QStringList& 项);
QString 固定(double v, int 位数);
// "+" before values that are not negative.
QString 带号(double v, int 位数);
// The value × 100 with a "%" sign.
QString 百分(double v, int 位数);
QString 带号百分(double v, int 位数);

// Values of the dictionaries the caches store. A text as it is, a whole
// number without decimals, anything else in its JSON form; null is empty.
QString 值文本(const nlohmann::ordered_json& v);
// A missing or null key shows `缺省`; an empty text stays empty.
QString 键文本(const nlohmann::ordered_json& d, const char* key,
               const QString& 缺省 = QStringLiteral("--"));
// A missing, null or empty value shows `缺省`.
QString 非空键文本(const nlohmann::ordered_json& d, const char* key,
                   const QString& 缺省 = QStringLiteral("--"));
// A number, or a text that reads as one.
std::optional<double> 键数值(const nlohmann::ordered_json& d, const char* key);
// The member when it is an object, else an empty one.
const nlohmann::ordered_json& 键对象(const nlohmann::ordered_json& d, const char* key);

QString _正文样式(const QString& 颜色, int 字号, bool 粗体 = false);
QString _窗口样式();
// Rich text would fold the ideographic spaces between items.
QString 保留空白(const QString& html);

// A word-wrapped plain label, 13 px, secondary text colour.
QLabel* _创建说明标签(const QString& 文字);
// A word-wrapped rich-text label: the title in bold, "：", the content (both escaped).
QLabel* _创建段落(const QString& 标题, const QString& 内容);
// A card frame added to `容器`, titled; returns its layout for the card's lines.
QVBoxLayout* _创建卡片(QVBoxLayout* 容器, const QString& 标题);
// A block on the input colour inside a card; the caller gives it a layout
// with margins 10, 8, 10, 8.
QFrame* 创建明细块();
void 设置明细块边距(QBoxLayout* layout, int 间距);

// Title, stretch, then the buttons; the whole bar goes into `outer`.
void 创建顶栏(QVBoxLayout* outer, const QString& 标题, const QList<QPushButton*>& 按钮);
// A pointing-hand button.
QPushButton* 创建按钮(const QString& 文字);
// The dialog's outer layout (margins 16, spacing 12) and window style.
QVBoxLayout* 设置窗口框架(QDialog* dialog, const QString& 标题, int 宽, int 高);
// The content-resizable scroll area, added to `outer` with all free height.
QScrollArea* 创建滚动区(QVBoxLayout* outer);
// A transparent content widget with a vertical layout, margins 0, spacing 12.
QWidget* 创建滚动内容(QVBoxLayout** cards);

}  // namespace VelquaAI详情部件
