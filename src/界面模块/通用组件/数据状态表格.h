#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QLayout;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class QWidget;

// Building blocks shared by the data-service status page and the draw sync
// maintenance page: themed cards, read-only tables of sync states and
// download records, and emptying a content column.
namespace 数据状态表格 {

struct 表格列 {
  QString 标题;
  QString 键;
  bool 按彩种名称 = false;  // the key holds a lottery code, shown by name
  bool 数值 = false;        // a missing value shows 0
};

struct 页面框架 {
  QPushButton* 刷新按钮 = nullptr;
  QWidget* 内容区 = nullptr;
  QVBoxLayout* 内容列 = nullptr;
};

// The shared page frame: page background, margins 14/12/14/12 and spacing 10
// on the main layout, a top row with the title (22 px), the word-wrapped note
// and the "刷新状态" button at the right, then a resizing scroll area whose
// content column has no margins and spacing 12.
页面框架 搭建页面框架(QWidget* page, QVBoxLayout* main_layout, const QString& title,
                      const QString& note);

// A frame in the panel style with a titled column; returns both.
std::pair<QFrame*, QVBoxLayout*> 创建卡片(const QString& title, int title_size, QList<int> margins,
                                          int spacing);

// Read-only, whole-row single selection, alternating rows, no row header,
// every cell centred; all columns stretched, or only the last.
QTableWidget* 创建表格(const std::vector<表格列>& columns, bool stretch_all,
                       QWidget* parent = nullptr);

// Fills the rows (non-mappings skipped); without rows, one row holds the
// empty text in its first column. Returns the number of data rows.
int 填充表格(QTableWidget* table, const std::vector<表格列>& columns, const QVariantList& rows,
             const QString& empty_text);

// A state badge "title：state" ("-" for an empty state), bold 13 px on the
// given background, small radius, padding 7 by 12; object name "stateBadge".
QLabel* 创建状态徽标(const QString& title, const QString& state, const QString& background);

// A metric block: title (12 px note style) over the value in the title style
// of the given size, "-" when empty; the value label is "metricValue".
QFrame* 创建指标块(const QString& title, const QString& value, int value_size);

// Every item taken out; widgets deleted later; nested layouts emptied first.
void 清空布局(QLayout* layout);

// Outside text for a label: plain text, one line of blanks, cut to a sane length.
QLabel* 创建纯文本标签(const QString& text, const QString& style, QWidget* parent = nullptr);

QVariantList 转变体列表(const std::vector<nlohmann::ordered_json>& rows);

}  // namespace 数据状态表格
