/*
 * Builds the pages of the three tabs and moves data between their widgets and the actions object.
 * Clicks go straight to slots of the actions, while a changed filter calls one of their fill
 * methods. The actions can read the filters and the selected row from a tab and hand it the rows
 * to show; the tab writes them into its table and then calls m_shown. The widget pointers are null
 * until build has run, so build must come before the other calls that use them.
 */
#include "界面模块/计划追号/mass_send_records_tabs.h"

#include "界面模块/通用组件/table_view_utils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace mass_send_records_tabs_cpp {

using mass_send_records::MassSendQueueItem;
using mass_send_records::MassSendRecord;
namespace view = mass_send_records_view;

// Trims the value and puts "-" for an empty or blank one, so a cell without data still shows
// something: "  A1 " gives "A1", "   " gives "-".
QString rd_dash(const QString& value) {
  return value.trimmed().isEmpty() ? QStringLiteral("-") : value.trimmed();
}

// The label is what the user sees, the value is what the filter compares. An empty value means no
// restriction. The entry for "all" must stay first, because rd_show_all_with returns to it by
// index 0.
QComboBox* rd_combo(QWidget* parent, const std::vector<std::pair<QString, QString>>& items) {
  auto* box = new QComboBox(parent);
  for (const auto& [label, value] : items) box->addItem(label, value);
  return box;
}

// The stretch list holds zero-based column numbers. Those columns share the width that is left,
// the others take the width of their contents; {5, 6} therefore gives the spare room to the two
// columns with long texts.
QTableWidget* rd_table(QWidget* parent, const QStringList& headers,
                       const std::vector<int>& stretch) {
  auto* w = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  w->setHorizontalHeaderLabels(headers);
  w->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One whole row at a time, which lets rd_selected_row answer with a single number.
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  w->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w->setAlternatingRowColors(true);
  w->verticalHeader()->hide();
  for (int column = 0; column < headers.size(); ++column) {
    const bool grows = std::find(stretch.begin(), stretch.end(), column) != stretch.end();
    w->horizontalHeader()->setSectionResizeMode(
        column, grows ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  }
  return w;
}

// The table takes ownership of the item and deletes the one that was in the cell, so a refill may
// write over old rows without clearing them. Without a tooltip of its own a cell shows its full
// text there, which helps when the column is too narrow for it.
void rd_put(QTableWidget* table, int row, int column, const QString& text, bool centred = false,
            const QString& tooltip = {}) {
  auto* item = new QTableWidgetItem(text);
  item->setToolTip(tooltip.isEmpty() ? text : tooltip);
  item->setTextAlignment(centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
  table->setItem(row, column, item);
}

QLabel* rd_hint_label(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("recordsHint"));
  label->setWordWrap(true);
  return label;
}

// The queue tab starts with this text and keeps it until 设置队列提示 replaces it.
const QString kQueueHint = QString::fromUtf8(
    "待发送任务可取消或立即发送；准备素材中的图片任务可取消但需等待生成后再发送。");
const QString kDiagHint =
    QString::fromUtf8("按失败类型汇总近期发送记录和自动队列，方便先处理最主要的问题。");

// Asks the selection first, since a table can have a current cell with nothing selected. The
// answer is -1 for no selection, otherwise the row number, which is also the index in the vector
// last given to the tab's show method, because row i is filled from element i.
int rd_selected_row(const QTableWidget* table) {
  return table->selectionModel()->selectedRows().isEmpty() ? -1 : table->currentRow();
}

// Both filters back to "all", then the keyword (which refills the table).
void rd_show_all_with(QComboBox* status, QComboBox* format, QLineEdit* keyword,
                      const QString& text) {
  // The widgets signal only a real change, so each of the three steps may or may not cause a
  // refill. If nothing changes, the table is left as it is, already filled for the same filters.
  status->setCurrentIndex(0);
  format->setCurrentIndex(0);
  keyword->setText(text);
}

}  // namespace mass_send_records_tabs_cpp

using namespace mass_send_records_tabs_cpp;

// Lays out one row of filters and buttons, the hint below it and the table in the remaining space.
// The widgets hang on the page, which Qt deletes with its parent, so the tab's pointers are not
// deleted by hand.
QWidget* MassSendRecordListTab::build(QWidget* parent, MassSendRecordsActions& actions) {
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("recordsPage"));
  auto* layout = new QVBoxLayout(page);
  auto* tools = new QHBoxLayout();
  // The values are compared with record_status_text in record_matches. A value spelled differently
  // from that text would match no record.
  m_status = rd_combo(page, {{QStringLiteral("全部状态"), {}},
                             {QStringLiteral("成功"), QStringLiteral("success")},
                             {QStringLiteral("失败"), QStringLiteral("failed")},
                             {QStringLiteral("已跳过"), QStringLiteral("skipped")},
                             {QStringLiteral("待发送"), QStringLiteral("pending")},
                             {QStringLiteral("发送中"), QStringLiteral("sending")},
                             {QStringLiteral("结果未知"), QStringLiteral("unknown")}});
  // The three values equal the words record_format can return, so a record whose stored format is
  // unknown is still found under the format worked out for it.
  m_format = rd_combo(page, {{QStringLiteral("全部格式"), {}},
                             {QStringLiteral("文本"), QStringLiteral("文本")},
                             {QStringLiteral("图片计划"), QStringLiteral("图片计划")},
                             {QStringLiteral("趋势K线"), QStringLiteral("趋势K线")}});
  m_keyword = new QLineEdit(page);
  m_keyword->setPlaceholderText(QStringLiteral("搜索目标群、计划编号、失败类型或建议"));
  m_keyword->setMinimumWidth(260);
  tools->addWidget(m_status);
  tools->addWidget(m_format);
  tools->addWidget(m_keyword, 1);
  // Returns the button so that a caller can keep it, as the retry button is kept for 设置重试可用. The
  // local references it captures are used during build and not by the clicks, which go to the
  // actions directly.
  auto button = [&](const QString& text, void (MassSendRecordsActions::*slot)()) {
    auto* b = new QPushButton(text, page);
    QObject::connect(b, &QPushButton::clicked, &actions, slot);
    tools->addWidget(b);
    return b;
  };
  button(QStringLiteral("刷新记录"), &MassSendRecordsActions::refresh_records);
  button(QStringLiteral("导出当前"), &MassSendRecordsActions::export_records);
  m_retry = button(QStringLiteral("重试发送"), &MassSendRecordsActions::retry_record);
  button(QStringLiteral("复制选中"), &MassSendRecordsActions::copy_record);
  layout->addLayout(tools);
  // Starts empty; the text comes later through 设置记录提示.
  m_hint = rd_hint_label(QString(), page);
  layout->addWidget(m_hint);
  // The column order is repeated by number in 显示记录, so a column moved here must move there as
  // well, and {5, 6} must follow the two long text columns.
  m_table =
      rd_table(page,
               {QStringLiteral("发送时间"), QStringLiteral("状态"), QStringLiteral("格式"),
                QStringLiteral("目标群"), QStringLiteral("计划编号"), QStringLiteral("内容摘要"),
                QStringLiteral("失败类型/原因"), QStringLiteral("消息ID")},
               {5, 6});
  enable_whole_row_display(m_table);
  layout->addWidget(m_table, 1);
  // Connected only now that the boxes have their entries: the first addItem moves the index from
  // -1 to 0 and would otherwise start a fill in the middle of build.
  for (QComboBox* box : {m_status, m_format}) {
    QObject::connect(box, &QComboBox::currentIndexChanged, page,
                     [&actions] { actions.fill_records(); });
  }
  // Runs on each change of the text, typed or set by show_all_with. The page is the context
  // object, so the connection ends when the page is deleted.
  QObject::connect(m_keyword, &QLineEdit::textChanged, page,
                   [&actions] { actions.fill_records(); });
  return page;
}

void MassSendRecordListTab::show_all_with(const QString& keyword) {
  rd_show_all_with(m_status, m_format, m_keyword, keyword);
}

// Same plan as the records page, but the buttons that act on the queue get a second row beside the
// hint. The pause and send-now buttons are kept as members because the actions change them later.
QWidget* MassSendQueueTab::build(QWidget* parent, MassSendRecordsActions& actions) {
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("recordsPage"));
  auto* layout = new QVBoxLayout(page);
  auto* filters = new QHBoxLayout();
  // Not the same list as for the records: the queue has preparing and cancelled, and no unknown.
  // The values must equal what queue_status_text gives, which queue_matches compares with them.
  m_status = rd_combo(page, {{QStringLiteral("全部状态"), {}},
                             {QStringLiteral("待发送"), QStringLiteral("pending")},
                             {QStringLiteral("准备素材"), QStringLiteral("preparing")},
                             {QStringLiteral("发送中"), QStringLiteral("sending")},
                             {QStringLiteral("成功"), QStringLiteral("success")},
                             {QStringLiteral("失败"), QStringLiteral("failed")},
                             {QStringLiteral("已跳过"), QStringLiteral("skipped")},
                             {QStringLiteral("已取消"), QStringLiteral("cancelled")}});
  m_format = rd_combo(page, {{QStringLiteral("全部格式"), {}},
                             {QStringLiteral("文本"), QStringLiteral("文本")},
                             {QStringLiteral("图片计划"), QStringLiteral("图片计划")},
                             {QStringLiteral("趋势K线"), QStringLiteral("趋势K线")}});
  m_keyword = new QLineEdit(page);
  m_keyword->setPlaceholderText(QStringLiteral("搜索目标群、计划编号、队列内容或失败类型"));
  m_keyword->setMinimumWidth(320);
  filters->addWidget(m_status);
  filters->addWidget(m_format);
  filters->addWidget(m_keyword, 1);
  auto* refresh = new QPushButton(QStringLiteral("刷新队列"), page);
  QObject::connect(refresh, &QPushButton::clicked, &actions,
                   &MassSendRecordsActions::refresh_queue);
  filters->addWidget(refresh);
  layout->addLayout(filters);
  auto* row = new QHBoxLayout();
  m_hint = rd_hint_label(kQueueHint, page);
  row->addWidget(m_hint, 1);
  // The label is for the running state; 显示暂停 swaps it once the real state is known.
  m_pause = new QPushButton(QStringLiteral("暂停群发"), page);
  QObject::connect(m_pause, &QPushButton::clicked, &actions, &MassSendRecordsActions::toggle_pause);
  row->addWidget(m_pause);
  m_send_now = new QPushButton(QStringLiteral("立即发送选中"), page);
  QObject::connect(m_send_now, &QPushButton::clicked, &actions,
                   &MassSendRecordsActions::send_queue_item_now);
  row->addWidget(m_send_now);
  auto* cancel = new QPushButton(QStringLiteral("取消待发送"), page);
  QObject::connect(cancel, &QPushButton::clicked, &actions,
                   &MassSendRecordsActions::cancel_queue_item);
  row->addWidget(cancel);
  auto* copy = new QPushButton(QStringLiteral("复制队列"), page);
  QObject::connect(copy, &QPushButton::clicked, &actions, &MassSendRecordsActions::copy_queue_item);
  row->addWidget(copy);
  layout->addLayout(row);
  // The cells are written by column number in 显示队列, so the two orders have to stay the same.
  m_table =
      rd_table(page,
               {QStringLiteral("计划发送时间"), QStringLiteral("状态"), QStringLiteral("格式"),
                QStringLiteral("目标群"), QStringLiteral("计划编号"), QStringLiteral("内容摘要"),
                QStringLiteral("失败类型/建议"), QStringLiteral("关联记录")},
               {5, 6});
  enable_whole_row_display(m_table);
  layout->addWidget(m_table, 1);
  for (QComboBox* box : {m_status, m_format}) {
    QObject::connect(box, &QComboBox::currentIndexChanged, page,
                     [&actions] { actions.fill_queue(true); });
  }
  QObject::connect(m_keyword, &QLineEdit::textChanged, page,
                   [&actions] { actions.fill_queue(true); });
  return page;
}

void MassSendQueueTab::show_all_with(const QString& keyword) {
  rd_show_all_with(m_status, m_format, m_keyword, keyword);
}

// Filters by source instead of status, and its rows stand for groups of failures rather than
// single sends. The related, copy and export buttons need no member, since nothing in this class
// changes them after build.
QWidget* MassSendDiagnosisTab::build(QWidget* parent, MassSendRecordsActions& actions) {
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("recordsPage"));
  auto* layout = new QVBoxLayout(page);
  auto* filters = new QHBoxLayout();
  // 诊断筛选 translates these two words into the enum; an entry added here needs a line there, or it
  // would act like "all".
  m_source = rd_combo(page, {{QStringLiteral("全部来源"), {}},
                             {QStringLiteral("发送记录"), QStringLiteral("records")},
                             {QStringLiteral("自动队列"), QStringLiteral("queue")}});
  m_format = rd_combo(page, {{QStringLiteral("全部格式"), {}},
                             {QStringLiteral("文本"), QStringLiteral("文本")},
                             {QStringLiteral("图片计划"), QStringLiteral("图片计划")},
                             {QStringLiteral("趋势K线"), QStringLiteral("趋势K线")}});
  m_keyword = new QLineEdit(page);
  m_keyword->setPlaceholderText(QStringLiteral("搜索失败类型、建议、目标群或计划编号"));
  m_keyword->setMinimumWidth(360);
  filters->addWidget(m_source);
  filters->addWidget(m_format);
  filters->addWidget(m_keyword, 1);
  auto* refresh = new QPushButton(QStringLiteral("刷新诊断"), page);
  QObject::connect(refresh, &QPushButton::clicked, &actions,
                   &MassSendRecordsActions::refresh_diagnosis);
  filters->addWidget(refresh);
  layout->addLayout(filters);
  auto* row = new QHBoxLayout();
  m_hint = rd_hint_label(kDiagHint, page);
  row->addWidget(m_hint, 1);
  auto add = [&](const QString& text, void (MassSendRecordsActions::*slot)()) {
    auto* b = new QPushButton(text, page);
    QObject::connect(b, &QPushButton::clicked, &actions, slot);
    row->addWidget(b);
  };
  add(QStringLiteral("查看相关"), &MassSendRecordsActions::show_related);
  add(QStringLiteral("复制诊断"), &MassSendRecordsActions::copy_diagnosis);
  add(QStringLiteral("导出诊断"), &MassSendRecordsActions::export_diagnosis);
  layout->addLayout(row);
  // Seven columns in the order 显示诊断 writes them, the same order that diagnosis_csv_header uses.
  m_table =
      rd_table(page,
               {QStringLiteral("失败类型"), QStringLiteral("影响数量"), QStringLiteral("来源"),
                QStringLiteral("涉及格式"), QStringLiteral("最近时间"), QStringLiteral("处理建议"),
                QStringLiteral("样本原因")},
               {5, 6});
  layout->addWidget(m_table, 1);
  for (QComboBox* box : {m_source, m_format}) {
    QObject::connect(box, &QComboBox::currentIndexChanged, page,
                     [&actions] { actions.fill_diagnosis(true); });
  }
  QObject::connect(m_keyword, &QLineEdit::textChanged, page,
                   [&actions] { actions.fill_diagnosis(true); });
  return page;
}

// Takes the values behind the labels, not the labels. The keyword goes out as typed; rv_keyword_in
// trims it and ignores case.
view::筛选 MassSendRecordListTab::记录筛选() const {
  return {m_status->currentData().toString(), m_format->currentData().toString(),
          m_keyword->text()};
}

view::筛选 MassSendQueueTab::队列筛选() const {
  return {m_status->currentData().toString(), m_format->currentData().toString(),
          m_keyword->text()};
}

// The source stays unset for "all", and diagnosis_matches then skips that test. Format and keyword
// work as in the other tabs.
view::诊断筛选 MassSendDiagnosisTab::诊断筛选() const {
  view::诊断筛选 filter;
  const QString source = m_source->currentData().toString();
  if (source == QLatin1String("records")) filter.source = view::诊断来源::Records;
  if (source == QLatin1String("queue")) filter.source = view::诊断来源::Queue;
  filter.format = m_format->currentData().toString();
  filter.keyword = m_keyword->text();
  return filter;
}

int MassSendRecordListTab::选中记录行() const { return rd_selected_row(m_table); }
int MassSendQueueTab::选中队列行() const { return rd_selected_row(m_table); }
int MassSendDiagnosisTab::选中诊断行() const { return rd_selected_row(m_table); }

// Setting the row count first drops surplus rows or adds empty ones, then each cell is written
// anew. With 5 rows on screen and 2 records to show, rows 2 to 4 go and rows 0 and 1 are
// overwritten; an empty vector leaves an empty table.
void MassSendRecordListTab::显示记录(const std::vector<MassSendRecord>& shown) {
  m_table->setRowCount(static_cast<int>(shown.size()));
  for (int row = 0; row < static_cast<int>(shown.size()); ++row) {
    const MassSendRecord& r = shown[static_cast<std::size_t>(row)];
    const view::失败说明 failure = view::record_failure(r);
    rd_put(m_table, row, 0, view::record_time(r));
    rd_put(m_table, row, 1, view::record_status_word(r), true);
    rd_put(m_table, row, 2, view::record_format(r), true);
    rd_put(m_table, row, 3, view::target_label(r.target_chat_name, r.target_chat_id));
    rd_put(m_table, row, 4, rd_dash(r.plan_id));
    rd_put(m_table, row, 5, rd_dash(r.content_preview));
    // The cell has the short reason, the tooltip adds the advice. If both are empty, the cell
    // stays blank, because record_failure puts in no dash.
    rd_put(m_table, row, 6, failure.summary, false, failure.tooltip);
    rd_put(m_table, row, 7, r.safe_w_message_id);
  }
  // Called after the last cell, also for an empty result, so that the summary line follows each
  // refill.
  m_shown();
}

// Works like 显示记录. The content is shortened by queue_content_preview here, while a record brings
// its own preview, and the reason cell shows "-" rather than nothing because queue_failure fills
// it in.
void MassSendQueueTab::显示队列(const std::vector<MassSendQueueItem>& shown) {
  m_table->setRowCount(static_cast<int>(shown.size()));
  for (int row = 0; row < static_cast<int>(shown.size()); ++row) {
    const MassSendQueueItem& q = shown[static_cast<std::size_t>(row)];
    const view::失败说明 failure = view::queue_failure(q);
    rd_put(m_table, row, 0, view::queue_planned_time(q));
    rd_put(m_table, row, 1, view::queue_status_word(q), true);
    rd_put(m_table, row, 2, view::queue_format(q), true);
    rd_put(m_table, row, 3, view::target_label(q.target_chat_name, q.target_chat_id));
    rd_put(m_table, row, 4, rd_dash(q.plan_id));
    rd_put(m_table, row, 5, view::queue_content_preview(q.content));
    rd_put(m_table, row, 6, failure.summary, false, failure.tooltip);
    rd_put(m_table, row, 7, rd_dash(q.sent_record_id));
  }
  m_shown();
}

// Each cell of a row gets the description of the whole group as its tooltip, so the details can be
// read wherever the mouse rests, including texts cut off in the table.
void MassSendDiagnosisTab::显示诊断(const std::vector<view::诊断行>& rows) {
  m_table->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const view::诊断行& r = rows[static_cast<std::size_t>(row)];
    const QString tip = r.description();
    rd_put(m_table, row, 0, rd_dash(r.category), false, tip);
    rd_put(m_table, row, 1, QString::number(r.count), true, tip);
    rd_put(m_table, row, 2, r.source_summary(), false, tip);
    rd_put(m_table, row, 3, r.format_summary(), false, tip);
    rd_put(m_table, row, 4, rd_dash(r.latest_time), false, tip);
    rd_put(m_table, row, 5, rd_dash(r.hint), false, tip);
    rd_put(m_table, row, 6, rd_dash(r.sample), false, tip);
  }
  m_shown();
}

// The button names what a click will do, not the present state: while sending is paused it offers
// to resume. It changes the wording only; the pause itself is switched by toggle_pause in the
// actions.
void MassSendQueueTab::显示暂停(bool paused) {
  m_pause->setText(paused ? QStringLiteral("恢复群发") : QStringLiteral("暂停群发"));
  m_pause->setToolTip(paused ? QStringLiteral("当前已暂停，点击后恢复 SafeW 自动群发")
                             : QStringLiteral("点击后暂停 SafeW 自动群发，适合异常时临时刹车"));
}

void MassSendRecordListTab::设置记录提示(const QString& text) { m_hint->setText(text); }
void MassSendQueueTab::设置队列提示(const QString& text) { m_hint->setText(text); }
void MassSendDiagnosisTab::设置诊断提示(const QString& text) { m_hint->setText(text); }

// The tab does not judge by itself whether the selected item may be sent; the caller decides and
// the button follows.
void MassSendQueueTab::设置立即发送可用(bool enabled) { m_send_now->setEnabled(enabled); }

void MassSendRecordListTab::设置重试可用(bool enabled) { m_retry->setEnabled(enabled); }
