#pragma once

#include "网络数据平台/sync_audit_store.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QLayout;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class QWidget;

// Building blocks shared by the data-service status, backend status and draw
// sync maintenance pages: themed cards, read-only tables of typed records
// (sync states, download records, backend runs) and emptying a content column.
namespace 数据状态表格 {

// The lottery's shown name for its code.
QString 彩种名称文本(const QString& code);

enum class 单元格显示 {
  原文,
  彩种名称,  // the field holds a lottery code, shown by name
};

// One column of a table of `Row` records: its title and the cell's text.
template <typename Row>
struct 表格列 {
  QString 标题;
  std::function<QString(const Row&)> 文本;

  表格列(QString title, QString Row::*field, 单元格显示 shown = 单元格显示::原文)
      : 标题(std::move(title)), 文本([field, shown](const Row& row) {
          return shown == 单元格显示::彩种名称 ? 彩种名称文本(row.*field) : row.*field;
        }) {}
  表格列(QString title, qint64 Row::*field)
      : 标题(std::move(title)),
        文本([field](const Row& row) { return QString::number(row.*field); }) {}
  表格列(QString title, std::function<QString(const Row&)> text)
      : 标题(std::move(title)), 文本(std::move(text)) {}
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
QTableWidget* 创建表格(const QStringList& headers, bool stretch_all, QWidget* parent = nullptr);

template <typename Row>
QTableWidget* 创建表格(const std::vector<表格列<Row>>& columns, bool stretch_all,
                       QWidget* parent = nullptr) {
  QStringList headers;
  for (const auto& column : columns) {
    headers << column.标题;
  }
  return 创建表格(headers, stretch_all, parent);
}

// The columns of the sync-state and download-record tables. The sync
// maintenance page shows them in full (with the sync note and the invalid
// count), the data-service status page in brief.
enum class 列范围 { 简要, 完整 };
const std::vector<表格列<本地同步状态记录>>& 同步状态列(列范围 range);
const std::vector<表格列<开奖数据下载记录项>>& 下载记录列(列范围 range);

// Fills the rows, each given as its cells' texts in column order; without
// rows, one row holds the empty text in its first column. Returns the
// number of data rows.
int 填充表格(QTableWidget* table, const std::vector<QStringList>& rows, const QString& empty_text);

template <typename Row>
int 填充表格(QTableWidget* table, const std::vector<表格列<Row>>& columns,
             const std::vector<Row>& rows, const QString& empty_text) {
  std::vector<QStringList> texts;
  texts.reserve(rows.size());
  for (const Row& row : rows) {
    QStringList cells;
    for (const auto& column : columns) {
      cells << column.文本(row);
    }
    texts.push_back(std::move(cells));
  }
  return 填充表格(table, texts, empty_text);
}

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

}  // namespace 数据状态表格
