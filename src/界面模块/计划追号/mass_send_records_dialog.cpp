#include "界面模块/计划追号/mass_send_records_dialog.h"

#include "界面模块/主题配置.h"
#include "界面模块/通用组件/dialog_screen_fit.h"
#include "界面模块/通用组件/table_view_utils.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace mass_send_records_dialog_cpp {

using mass_send_records::MassSendQueueItem;
using mass_send_records::MassSendRecord;
using mass_send_records::QueueStatus;
using mass_send_records::RecordStatus;
namespace view = mass_send_records_view;

QString rd_t(const char* utf8) { return QString::fromUtf8(utf8); }
QString rd_dash(const QString& value) {
  return value.trimmed().isEmpty() ? QStringLiteral("-") : value.trimmed();
}

QString rd_sheet() {
  return 主题配置::弹窗外框样式() + 主题配置::填充样式(QStringLiteral(R"(
QDialog { font-family: %字体%; }
QFrame#recordsHeader { background: %输入框色%; border: 1px solid %边框色%; border-radius: 8px; }
QTabWidget::pane { background: %面板色%; border: 1px solid %边框色%; border-radius: 8px; }
QWidget#recordsPage { background: %面板色%; }
QLabel { color: %次要文本色%; background: transparent; border: none; }
QLabel#recordsTitle { color: %文本色%; font-size: 17px; font-weight: bold; }
QLabel#recordsSummary { color: %主色浅%; background: %面板色%; border-radius: 6px;
  padding: 4px 10px; font-size: 13px; }
QLabel#recordsHint { font-size: 12px; color: %次要文本色%; }
QTabBar::tab { min-width: 112px; min-height: 32px; color: %次要文本色%; background: %面板色%;
  border: 1px solid %边框色%; border-bottom: none; }
QTabBar::tab:selected { color: %文本色%; background: %面板浅色%; }
QTableWidget { font-size: 12px; color: %文本色%; background: %背景色%;
  alternate-background-color: %输入框色%; gridline-color: %边框色%; border: 1px solid %边框色%; }
QHeaderView::section { background: %顶部栏色%; color: %文本色%; border: none;
  border-right: 1px solid %边框色%; padding: 4px; }
QLineEdit, QComboBox { color: %文本色%; background: %背景色%; border: 1px solid %边框色%;
  border-radius: 5px; min-height: 28px; padding: 0px 6px; }
QPushButton { color: %文本色%; background: %按钮默认色%; border: 1px solid %边框色%;
  border-radius: 6px; min-width: 86px; min-height: 32px; padding: 0px 10px; }
QPushButton:hover { background: %按钮悬停色%; }
QPushButton:disabled { color: %次要文本色%; }
QPushButton#recordsClose { background: %主色深%; border: 1px solid %主色%; }
)"));
}

QComboBox* rd_combo(QWidget* parent, const std::vector<std::pair<QString, QString>>& items) {
  auto* box = new QComboBox(parent);
  for (const auto& [label, value] : items) box->addItem(label, value);
  return box;
}

QTableWidget* rd_table(QWidget* parent, const QStringList& headers,
                       const std::vector<int>& stretch) {
  auto* w = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  w->setHorizontalHeaderLabels(headers);
  w->setSelectionBehavior(QAbstractItemView::SelectRows);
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

const QString kQueueHint = QString::fromUtf8(
    "待发送任务可取消或立即发送；准备素材中的图片任务可取消但需等待生成后再发送。");
const QString kDiagHint =
    QString::fromUtf8("按失败类型汇总近期发送记录和自动队列，方便先处理最主要的问题。");

}  // namespace mass_send_records_dialog_cpp

using namespace mass_send_records_dialog_cpp;

MassSendRecordsDialog::MassSendRecordsDialog(MassSendRecordsDependencies dependencies,
                                             QWidget* parent)
    : QDialog(parent),
      m_actions(std::make_unique<MassSendRecordsActions>(static_cast<MassSendRecordsFace&>(*this),
                                                         std::move(dependencies))) {
  setObjectName(QStringLiteral("massSendRecordsDialog"));
  setWindowTitle(rd_t("SafeW 群发中心"));
  setModal(true);
  setStyleSheet(rd_sheet());
  // 1080 × 620 where the screen has room; the tables scroll when it has less.
  fit_dialog_to_screen(*this, parent, QSize(1080, 620), QSize(960, 560));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 14, 14, 12);
  layout->setSpacing(10);

  auto* header = new QFrame(this);
  header->setObjectName(QStringLiteral("recordsHeader"));
  auto* head = new QHBoxLayout(header);
  auto* titles = new QVBoxLayout();
  auto* title = new QLabel(rd_t("SafeW 群发中心"), header);
  title->setObjectName(QStringLiteral("recordsTitle"));
  titles->addWidget(title);
  titles->addWidget(new QLabel(rd_t("查看发送记录和自动队列，处理失败、取消待发送任务。"), header));
  head->addLayout(titles, 1);
  m_summary = new QLabel(header);
  m_summary->setObjectName(QStringLiteral("recordsSummary"));
  head->addWidget(m_summary);
  layout->addWidget(header);

  m_tabs = new QTabWidget(this);
  m_tabs->addTab(build_records_tab(), rd_t("发送记录"));
  m_tabs->addTab(build_queue_tab(), rd_t("自动队列"));
  m_tabs->addTab(build_diagnosis_tab(), rd_t("失败诊断"));
  connect(m_tabs, &QTabWidget::currentChanged, this, [this] { update_summary(); });
  layout->addWidget(m_tabs, 1);

  auto* bottom = new QHBoxLayout();
  bottom->addWidget(new QLabel(rd_t("本机只保存群发审计和队列信息，不展示完整 Bot Token。"), this),
                    1);
  auto* close = new QPushButton(rd_t("关闭"), this);
  close->setObjectName(QStringLiteral("recordsClose"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  bottom->addWidget(close);
  layout->addLayout(bottom);
  update_summary();
  m_actions->load_all();
}

MassSendRecordsDialog::~MassSendRecordsDialog() = default;

QWidget* MassSendRecordsDialog::build_records_tab() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("recordsPage"));
  auto* layout = new QVBoxLayout(page);
  auto* tools = new QHBoxLayout();
  m_record_status = rd_combo(page, {{rd_t("全部状态"), {}},
                                    {rd_t("成功"), QStringLiteral("success")},
                                    {rd_t("失败"), QStringLiteral("failed")},
                                    {rd_t("已跳过"), QStringLiteral("skipped")},
                                    {rd_t("待发送"), QStringLiteral("pending")},
                                    {rd_t("发送中"), QStringLiteral("sending")},
                                    {rd_t("结果未知"), QStringLiteral("unknown")}});
  m_record_format = rd_combo(page, {{rd_t("全部格式"), {}},
                                    {rd_t("文本"), rd_t("文本")},
                                    {rd_t("图片计划"), rd_t("图片计划")},
                                    {rd_t("趋势K线"), rd_t("趋势K线")}});
  m_record_keyword = new QLineEdit(page);
  m_record_keyword->setPlaceholderText(rd_t("搜索目标群、计划编号、失败类型或建议"));
  m_record_keyword->setMinimumWidth(260);
  tools->addWidget(m_record_status);
  tools->addWidget(m_record_format);
  tools->addWidget(m_record_keyword, 1);
  auto button = [&](const QString& text, void (MassSendRecordsActions::*slot)()) {
    auto* b = new QPushButton(text, page);
    connect(b, &QPushButton::clicked, m_actions.get(), slot);
    tools->addWidget(b);
    return b;
  };
  button(rd_t("刷新记录"), &MassSendRecordsActions::refresh_records);
  button(rd_t("导出当前"), &MassSendRecordsActions::export_records);
  m_retry = button(rd_t("重试发送"), &MassSendRecordsActions::retry_record);
  button(rd_t("复制选中"), &MassSendRecordsActions::copy_record);
  layout->addLayout(tools);
  m_record_hint = rd_hint_label(QString(), page);
  layout->addWidget(m_record_hint);
  m_record_table =
      rd_table(page,
               {rd_t("发送时间"), rd_t("状态"), rd_t("格式"), rd_t("目标群"), rd_t("计划编号"),
                rd_t("内容摘要"), rd_t("失败类型/原因"), rd_t("消息ID")},
               {5, 6});
  enable_whole_row_display(m_record_table);
  layout->addWidget(m_record_table, 1);
  for (QComboBox* box : {m_record_status, m_record_format}) {
    connect(box, &QComboBox::currentIndexChanged, this, [this] { m_actions->fill_records(); });
  }
  connect(m_record_keyword, &QLineEdit::textChanged, this, [this] { m_actions->fill_records(); });
  return page;
}

QWidget* MassSendRecordsDialog::build_queue_tab() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("recordsPage"));
  auto* layout = new QVBoxLayout(page);
  auto* filters = new QHBoxLayout();
  m_queue_status = rd_combo(page, {{rd_t("全部状态"), {}},
                                   {rd_t("待发送"), QStringLiteral("pending")},
                                   {rd_t("准备素材"), QStringLiteral("preparing")},
                                   {rd_t("发送中"), QStringLiteral("sending")},
                                   {rd_t("成功"), QStringLiteral("success")},
                                   {rd_t("失败"), QStringLiteral("failed")},
                                   {rd_t("已跳过"), QStringLiteral("skipped")},
                                   {rd_t("已取消"), QStringLiteral("cancelled")}});
  m_queue_format = rd_combo(page, {{rd_t("全部格式"), {}},
                                   {rd_t("文本"), rd_t("文本")},
                                   {rd_t("图片计划"), rd_t("图片计划")},
                                   {rd_t("趋势K线"), rd_t("趋势K线")}});
  m_queue_keyword = new QLineEdit(page);
  m_queue_keyword->setPlaceholderText(rd_t("搜索目标群、计划编号、队列内容或失败类型"));
  m_queue_keyword->setMinimumWidth(320);
  filters->addWidget(m_queue_status);
  filters->addWidget(m_queue_format);
  filters->addWidget(m_queue_keyword, 1);
  auto* refresh = new QPushButton(rd_t("刷新队列"), page);
  connect(refresh, &QPushButton::clicked, m_actions.get(), &MassSendRecordsActions::refresh_queue);
  filters->addWidget(refresh);
  layout->addLayout(filters);
  auto* actions = new QHBoxLayout();
  m_queue_hint = rd_hint_label(kQueueHint, page);
  actions->addWidget(m_queue_hint, 1);
  m_pause = new QPushButton(rd_t("暂停群发"), page);
  connect(m_pause, &QPushButton::clicked, m_actions.get(), &MassSendRecordsActions::toggle_pause);
  actions->addWidget(m_pause);
  m_send_now = new QPushButton(rd_t("立即发送选中"), page);
  connect(m_send_now, &QPushButton::clicked, m_actions.get(),
          &MassSendRecordsActions::send_queue_item_now);
  actions->addWidget(m_send_now);
  auto* cancel = new QPushButton(rd_t("取消待发送"), page);
  connect(cancel, &QPushButton::clicked, m_actions.get(),
          &MassSendRecordsActions::cancel_queue_item);
  actions->addWidget(cancel);
  auto* copy = new QPushButton(rd_t("复制队列"), page);
  connect(copy, &QPushButton::clicked, m_actions.get(), &MassSendRecordsActions::copy_queue_item);
  actions->addWidget(copy);
  layout->addLayout(actions);
  m_queue_table =
      rd_table(page,
               {rd_t("计划发送时间"), rd_t("状态"), rd_t("格式"), rd_t("目标群"), rd_t("计划编号"),
                rd_t("内容摘要"), rd_t("失败类型/建议"), rd_t("关联记录")},
               {5, 6});
  enable_whole_row_display(m_queue_table);
  layout->addWidget(m_queue_table, 1);
  for (QComboBox* box : {m_queue_status, m_queue_format}) {
    connect(box, &QComboBox::currentIndexChanged, this, [this] { m_actions->fill_queue(true); });
  }
  connect(m_queue_keyword, &QLineEdit::textChanged, this, [this] { m_actions->fill_queue(true); });
  return page;
}

QWidget* MassSendRecordsDialog::build_diagnosis_tab() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("recordsPage"));
  auto* layout = new QVBoxLayout(page);
  auto* filters = new QHBoxLayout();
  m_diag_source = rd_combo(page, {{rd_t("全部来源"), {}},
                                  {rd_t("发送记录"), QStringLiteral("records")},
                                  {rd_t("自动队列"), QStringLiteral("queue")}});
  m_diag_format = rd_combo(page, {{rd_t("全部格式"), {}},
                                  {rd_t("文本"), rd_t("文本")},
                                  {rd_t("图片计划"), rd_t("图片计划")},
                                  {rd_t("趋势K线"), rd_t("趋势K线")}});
  m_diag_keyword = new QLineEdit(page);
  m_diag_keyword->setPlaceholderText(rd_t("搜索失败类型、建议、目标群或计划编号"));
  m_diag_keyword->setMinimumWidth(360);
  filters->addWidget(m_diag_source);
  filters->addWidget(m_diag_format);
  filters->addWidget(m_diag_keyword, 1);
  auto* refresh = new QPushButton(rd_t("刷新诊断"), page);
  connect(refresh, &QPushButton::clicked, m_actions.get(),
          &MassSendRecordsActions::refresh_diagnosis);
  filters->addWidget(refresh);
  layout->addLayout(filters);
  auto* actions = new QHBoxLayout();
  m_diag_hint = rd_hint_label(kDiagHint, page);
  actions->addWidget(m_diag_hint, 1);
  auto add = [&](const QString& text, void (MassSendRecordsActions::*slot)()) {
    auto* b = new QPushButton(text, page);
    connect(b, &QPushButton::clicked, m_actions.get(), slot);
    actions->addWidget(b);
  };
  add(rd_t("查看相关"), &MassSendRecordsActions::show_related);
  add(rd_t("复制诊断"), &MassSendRecordsActions::copy_diagnosis);
  add(rd_t("导出诊断"), &MassSendRecordsActions::export_diagnosis);
  layout->addLayout(actions);
  m_diag_table = rd_table(page,
                          {rd_t("失败类型"), rd_t("影响数量"), rd_t("来源"), rd_t("涉及格式"),
                           rd_t("最近时间"), rd_t("处理建议"), rd_t("样本原因")},
                          {5, 6});
  layout->addWidget(m_diag_table, 1);
  for (QComboBox* box : {m_diag_source, m_diag_format}) {
    connect(box, &QComboBox::currentIndexChanged, this,
            [this] { m_actions->fill_diagnosis(true); });
  }
  connect(m_diag_keyword, &QLineEdit::textChanged, this,
          [this] { m_actions->fill_diagnosis(true); });
  return page;
}

view::筛选 MassSendRecordsDialog::记录筛选() const {
  return {m_record_status->currentData().toString(), m_record_format->currentData().toString(),
          m_record_keyword->text()};
}

view::筛选 MassSendRecordsDialog::队列筛选() const {
  return {m_queue_status->currentData().toString(), m_queue_format->currentData().toString(),
          m_queue_keyword->text()};
}

view::诊断筛选 MassSendRecordsDialog::诊断筛选() const {
  view::诊断筛选 filter;
  const QString source = m_diag_source->currentData().toString();
  if (source == QLatin1String("records")) filter.source = view::诊断来源::Records;
  if (source == QLatin1String("queue")) filter.source = view::诊断来源::Queue;
  filter.format = m_diag_format->currentData().toString();
  filter.keyword = m_diag_keyword->text();
  return filter;
}

namespace mass_send_records_dialog_cpp {

int rd_selected_row(const QTableWidget* table) {
  return table->selectionModel()->selectedRows().isEmpty() ? -1 : table->currentRow();
}

}  // namespace mass_send_records_dialog_cpp

int MassSendRecordsDialog::选中记录行() const { return rd_selected_row(m_record_table); }
int MassSendRecordsDialog::选中队列行() const { return rd_selected_row(m_queue_table); }
int MassSendRecordsDialog::选中诊断行() const { return rd_selected_row(m_diag_table); }

void MassSendRecordsDialog::显示记录(const std::vector<MassSendRecord>& shown) {
  m_record_table->setRowCount(static_cast<int>(shown.size()));
  for (int row = 0; row < static_cast<int>(shown.size()); ++row) {
    const MassSendRecord& r = shown[static_cast<std::size_t>(row)];
    const view::失败说明 failure = view::record_failure(r);
    rd_put(m_record_table, row, 0, view::record_time(r));
    rd_put(m_record_table, row, 1, view::record_status_word(r), true);
    rd_put(m_record_table, row, 2, view::record_format(r), true);
    rd_put(m_record_table, row, 3, view::target_label(r.target_chat_name, r.target_chat_id));
    rd_put(m_record_table, row, 4, rd_dash(r.plan_id));
    rd_put(m_record_table, row, 5, rd_dash(r.content_preview));
    rd_put(m_record_table, row, 6, failure.summary, false, failure.tooltip);
    rd_put(m_record_table, row, 7, r.safe_w_message_id);
  }
  update_summary();
}

void MassSendRecordsDialog::显示队列(const std::vector<MassSendQueueItem>& shown) {
  m_queue_table->setRowCount(static_cast<int>(shown.size()));
  for (int row = 0; row < static_cast<int>(shown.size()); ++row) {
    const MassSendQueueItem& q = shown[static_cast<std::size_t>(row)];
    const view::失败说明 failure = view::queue_failure(q);
    rd_put(m_queue_table, row, 0, view::queue_planned_time(q));
    rd_put(m_queue_table, row, 1, view::queue_status_word(q), true);
    rd_put(m_queue_table, row, 2, view::queue_format(q), true);
    rd_put(m_queue_table, row, 3, view::target_label(q.target_chat_name, q.target_chat_id));
    rd_put(m_queue_table, row, 4, rd_dash(q.plan_id));
    rd_put(m_queue_table, row, 5, view::queue_content_preview(q.content));
    rd_put(m_queue_table, row, 6, failure.summary, false, failure.tooltip);
    rd_put(m_queue_table, row, 7, rd_dash(q.sent_record_id));
  }
  update_summary();
}

void MassSendRecordsDialog::显示诊断(const std::vector<view::诊断行>& rows) {
  m_diag_table->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const view::诊断行& r = rows[static_cast<std::size_t>(row)];
    const QString tip = r.description();
    rd_put(m_diag_table, row, 0, rd_dash(r.category), false, tip);
    rd_put(m_diag_table, row, 1, QString::number(r.count), true, tip);
    rd_put(m_diag_table, row, 2, r.source_summary(), false, tip);
    rd_put(m_diag_table, row, 3, r.format_summary(), false, tip);
    rd_put(m_diag_table, row, 4, rd_dash(r.latest_time), false, tip);
    rd_put(m_diag_table, row, 5, rd_dash(r.hint), false, tip);
    rd_put(m_diag_table, row, 6, rd_dash(r.sample), false, tip);
  }
  update_summary();
}

void MassSendRecordsDialog::update_summary() {
  const int tab = m_tabs ? m_tabs->currentIndex() : 0;
  if (tab == 1) {
    std::map<QueueStatus, int> n;
    for (const MassSendQueueItem& q : m_actions->queue()) ++n[q.status];
    m_summary->setText(rd_t("队列 %1 条  当前 %2 条  待发 %3  准备 %4  发送中 %5  成功 %6  失败 %7 "
                            " 跳过 %8  取消 %9")
                           .arg(m_actions->queue().size())
                           .arg(m_actions->shown_queue().size())
                           .arg(n[QueueStatus::Pending])
                           .arg(n[QueueStatus::Preparing])
                           .arg(n[QueueStatus::Sending])
                           .arg(n[QueueStatus::Success])
                           .arg(n[QueueStatus::Failed])
                           .arg(n[QueueStatus::Skipped])
                           .arg(n[QueueStatus::Cancelled]));
  } else if (tab == 2) {
    int items = 0;
    int records = 0;
    int queue = 0;
    for (const view::诊断行& row : m_actions->diagnosis_rows()) {
      items += row.count;
      records += row.record_count;
      queue += row.queue_count;
    }
    m_summary->setText(rd_t("诊断 %1 类  影响 %2 条  记录 %3  队列 %4")
                           .arg(m_actions->diagnosis_rows().size())
                           .arg(items)
                           .arg(records)
                           .arg(queue));
  } else {
    std::map<RecordStatus, int> n;
    for (const MassSendRecord& r : m_actions->records()) ++n[r.status];
    m_summary->setText(rd_t("共 %1 条  当前 %2 条  成功 %3  失败 %4  跳过 %5  待发 %6")
                           .arg(m_actions->records().size())
                           .arg(m_actions->shown_records().size())
                           .arg(n[RecordStatus::Success])
                           .arg(n[RecordStatus::Failed])
                           .arg(n[RecordStatus::Skipped])
                           .arg(n[RecordStatus::Pending]));
  }
}

void MassSendRecordsDialog::显示暂停(bool paused) {
  m_pause->setText(paused ? rd_t("恢复群发") : rd_t("暂停群发"));
  m_pause->setToolTip(paused ? rd_t("当前已暂停，点击后恢复 SafeW 自动群发")
                             : rd_t("点击后暂停 SafeW 自动群发，适合异常时临时刹车"));
}

void MassSendRecordsDialog::设置记录提示(const QString& text) { m_record_hint->setText(text); }
void MassSendRecordsDialog::设置队列提示(const QString& text) { m_queue_hint->setText(text); }
void MassSendRecordsDialog::设置诊断提示(const QString& text) { m_diag_hint->setText(text); }

void MassSendRecordsDialog::设置立即发送可用(bool enabled) { m_send_now->setEnabled(enabled); }

void MassSendRecordsDialog::设置重试可用(bool enabled) { m_retry->setEnabled(enabled); }

void MassSendRecordsDialog::定位失败类型(bool 在记录中, const QString& category) {
  if (在记录中) {
    m_tabs->setCurrentIndex(0);
    m_record_status->setCurrentIndex(0);
    m_record_format->setCurrentIndex(0);
    m_record_keyword->setText(category);
  } else {
    m_tabs->setCurrentIndex(1);
    m_queue_status->setCurrentIndex(0);
    m_queue_format->setCurrentIndex(0);
    m_queue_keyword->setText(category);
  }
}
