#include "界面模块/计划追号/mass_send_records_dialog.h"

#include "common/时钟工具.h"
#include "数据模块/mass_send_store.h"
#include "数据模块/project_paths.h"
#include "数据模块/runtime_cache_cleanup.h"
#include "界面模块/主题配置.h"
#include "界面模块/通用组件/table_view_utils.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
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
using mass_send_records::SafeWChannelConfig;
namespace view = mass_send_records_view;

QString rd_t(const char* utf8) { return QString::fromUtf8(utf8); }
QString rd_dash(const QString& value) {
  return value.trimmed().isEmpty() ? QStringLiteral("-") : value.trimmed();
}

QString rd_error_of(const std::exception_ptr& error) {
  return 后台任务::失败文本(error, rd_t("未知错误"));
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

struct 全部 {
  std::vector<MassSendRecord> records;
  std::vector<MassSendQueueItem> queue;
  bool paused = false;
};

}  // namespace mass_send_records_dialog_cpp

using namespace mass_send_records_dialog_cpp;

MassSendRecordsDialog::MassSendRecordsDialog(MassSendRecordsDependencies dependencies,
                                             QWidget* parent)
    : QDialog(parent), m_dependencies(std::move(dependencies)) {
  m_dependencies.limit = std::max(1, m_dependencies.limit);
  setObjectName(QStringLiteral("massSendRecordsDialog"));
  setWindowTitle(rd_t("SafeW 群发中心"));
  setModal(true);
  setStyleSheet(rd_sheet());
  resize(1080, 620);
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
  load_all();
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
                                    {rd_t("待发送"), QStringLiteral("pending")}});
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
  auto button = [&](const QString& text, void (MassSendRecordsDialog::*slot)()) {
    auto* b = new QPushButton(text, page);
    connect(b, &QPushButton::clicked, this, slot);
    tools->addWidget(b);
    return b;
  };
  button(rd_t("刷新记录"), &MassSendRecordsDialog::refresh_records);
  button(rd_t("导出当前"), &MassSendRecordsDialog::export_records);
  m_retry = button(rd_t("重试发送"), &MassSendRecordsDialog::retry_record);
  button(rd_t("复制选中"), &MassSendRecordsDialog::copy_record);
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
    connect(box, &QComboBox::currentIndexChanged, this, [this] { fill_records(); });
  }
  connect(m_record_keyword, &QLineEdit::textChanged, this, [this] { fill_records(); });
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
  connect(refresh, &QPushButton::clicked, this, &MassSendRecordsDialog::refresh_queue);
  filters->addWidget(refresh);
  layout->addLayout(filters);
  auto* actions = new QHBoxLayout();
  m_queue_hint = rd_hint_label(kQueueHint, page);
  actions->addWidget(m_queue_hint, 1);
  m_pause = new QPushButton(rd_t("暂停群发"), page);
  connect(m_pause, &QPushButton::clicked, this, &MassSendRecordsDialog::toggle_pause);
  actions->addWidget(m_pause);
  m_send_now = new QPushButton(rd_t("立即发送选中"), page);
  connect(m_send_now, &QPushButton::clicked, this, &MassSendRecordsDialog::send_queue_item_now);
  actions->addWidget(m_send_now);
  auto* cancel = new QPushButton(rd_t("取消待发送"), page);
  connect(cancel, &QPushButton::clicked, this, &MassSendRecordsDialog::cancel_queue_item);
  actions->addWidget(cancel);
  auto* copy = new QPushButton(rd_t("复制队列"), page);
  connect(copy, &QPushButton::clicked, this, &MassSendRecordsDialog::copy_queue_item);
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
    connect(box, &QComboBox::currentIndexChanged, this, [this] { fill_queue(true); });
  }
  connect(m_queue_keyword, &QLineEdit::textChanged, this, [this] { fill_queue(true); });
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
  connect(refresh, &QPushButton::clicked, this, &MassSendRecordsDialog::refresh_diagnosis);
  filters->addWidget(refresh);
  layout->addLayout(filters);
  auto* actions = new QHBoxLayout();
  m_diag_hint = rd_hint_label(kDiagHint, page);
  actions->addWidget(m_diag_hint, 1);
  auto add = [&](const QString& text, void (MassSendRecordsDialog::*slot)()) {
    auto* b = new QPushButton(text, page);
    connect(b, &QPushButton::clicked, this, slot);
    actions->addWidget(b);
  };
  add(rd_t("查看相关"), &MassSendRecordsDialog::show_related);
  add(rd_t("复制诊断"), &MassSendRecordsDialog::copy_diagnosis);
  add(rd_t("导出诊断"), &MassSendRecordsDialog::export_diagnosis);
  layout->addLayout(actions);
  m_diag_table = rd_table(page,
                          {rd_t("失败类型"), rd_t("影响数量"), rd_t("来源"), rd_t("涉及格式"),
                           rd_t("最近时间"), rd_t("处理建议"), rd_t("样本原因")},
                          {5, 6});
  layout->addWidget(m_diag_table, 1);
  for (QComboBox* box : {m_diag_source, m_diag_format}) {
    connect(box, &QComboBox::currentIndexChanged, this, [this] { fill_diagnosis(true); });
  }
  connect(m_diag_keyword, &QLineEdit::textChanged, this, [this] { fill_diagnosis(true); });
  return page;
}

void MassSendRecordsDialog::set_record_hint(const QString& text) { m_record_hint->setText(text); }
void MassSendRecordsDialog::set_queue_hint(const QString& text) { m_queue_hint->setText(text); }
void MassSendRecordsDialog::set_diag_hint(const QString& text) { m_diag_hint->setText(text); }

void MassSendRecordsDialog::load_all() {
  m_tasks.启动(
      QStringLiteral("load"),
      [file = m_dependencies.store_file, limit = m_dependencies.limit](const 取消令牌&) {
        const mass_send_store::MassSendStore store(file);
        全部 all;
        all.records = store.list_records(limit);
        store.recover_stale_sending_items();
        store.recover_stale_preparing_items();
        all.queue = store.list_queue(limit);
        all.paused = store.load_safew_config().send_paused;
        return all;
      },
      [this](全部 all) {
        m_records = std::move(all.records);
        m_queue = std::move(all.queue);
        update_pause_button(all.paused);
        fill_records();
        fill_queue(m_loaded);
        fill_diagnosis(false);
        m_loaded = true;
      },
      [this](std::exception_ptr error) {
        m_loaded = true;
        set_record_hint(rd_t("SafeW发送记录读取失败：") + rd_error_of(error));
      });
}

void MassSendRecordsDialog::refresh_records() { reload_records({}); }

void MassSendRecordsDialog::reload_records(const QString& after) {
  m_tasks.启动(
      QStringLiteral("records"),
      [file = m_dependencies.store_file, limit = m_dependencies.limit](const 取消令牌&) {
        return mass_send_store::MassSendStore(file).list_records(limit);
      },
      [this, after](std::vector<MassSendRecord> records) {
        m_records = std::move(records);
        fill_records();
        fill_diagnosis(false);
        if (!after.isEmpty()) set_record_hint(after);
      },
      [this](std::exception_ptr error) {
        set_record_hint(rd_t("SafeW发送记录读取失败：") + rd_error_of(error));
      });
}

void MassSendRecordsDialog::refresh_queue() { reload_queue({}); }

void MassSendRecordsDialog::reload_queue(const QString& after) {
  m_tasks.启动(
      QStringLiteral("queue"),
      [file = m_dependencies.store_file, limit = m_dependencies.limit](const 取消令牌&) {
        const mass_send_store::MassSendStore store(file);
        store.recover_stale_sending_items();
        store.recover_stale_preparing_items();
        全部 all;
        all.queue = store.list_queue(limit);
        all.paused = store.load_safew_config().send_paused;
        return all;
      },
      [this, after](全部 all) {
        m_queue = std::move(all.queue);
        update_pause_button(all.paused);
        fill_queue(true);
        fill_diagnosis(false);
        if (!after.isEmpty()) set_queue_hint(after);
      },
      [this](std::exception_ptr error) {
        set_queue_hint(rd_t("SafeW自动队列读取失败：") + rd_error_of(error));
      });
}

void MassSendRecordsDialog::refresh_diagnosis() { fill_diagnosis(true); }

void MassSendRecordsDialog::fill_records() {
  const view::筛选 filter{m_record_status->currentData().toString(),
                          m_record_format->currentData().toString(), m_record_keyword->text()};
  m_shown_records.clear();
  for (const MassSendRecord& r : m_records) {
    if (view::record_matches(r, filter)) m_shown_records.push_back(r);
  }
  m_record_table->setRowCount(static_cast<int>(m_shown_records.size()));
  for (int row = 0; row < static_cast<int>(m_shown_records.size()); ++row) {
    const MassSendRecord& r = m_shown_records[static_cast<std::size_t>(row)];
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
  set_record_hint(m_records.empty() ? rd_t("当前暂无 SafeW 发送记录。")
                  : m_shown_records.empty()
                      ? rd_t("当前筛选条件下没有记录。")
                      : rd_t("可导出当前筛选结果，或选中一行复制详情和处理建议。"));
}

void MassSendRecordsDialog::fill_queue(bool asked) {
  const view::筛选 filter{m_queue_status->currentData().toString(),
                          m_queue_format->currentData().toString(), m_queue_keyword->text()};
  m_shown_queue.clear();
  for (const MassSendQueueItem& q : m_queue) {
    if (view::queue_matches(q, filter)) m_shown_queue.push_back(q);
  }
  m_queue_table->setRowCount(static_cast<int>(m_shown_queue.size()));
  for (int row = 0; row < static_cast<int>(m_shown_queue.size()); ++row) {
    const MassSendQueueItem& q = m_shown_queue[static_cast<std::size_t>(row)];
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
  if (asked) {
    set_queue_hint(m_queue.empty()         ? rd_t("当前暂无 SafeW 自动队列任务。")
                   : m_shown_queue.empty() ? rd_t("当前筛选条件下没有队列任务。")
                                           : kQueueHint);
  }
}

void MassSendRecordsDialog::fill_diagnosis(bool asked) {
  m_diag_items = view::diagnosis_items(m_records, m_queue);
  view::诊断筛选 filter;
  const QString source = m_diag_source->currentData().toString();
  if (source == QLatin1String("records")) filter.source = view::诊断来源::Records;
  if (source == QLatin1String("queue")) filter.source = view::诊断来源::Queue;
  filter.format = m_diag_format->currentData().toString();
  filter.keyword = m_diag_keyword->text();
  std::vector<view::诊断项> shown;
  for (const view::诊断项& item : m_diag_items) {
    if (view::diagnosis_matches(item, filter)) shown.push_back(item);
  }
  m_diag_rows = view::group_diagnosis(shown);
  m_diag_table->setRowCount(static_cast<int>(m_diag_rows.size()));
  for (int row = 0; row < static_cast<int>(m_diag_rows.size()); ++row) {
    const view::诊断行& r = m_diag_rows[static_cast<std::size_t>(row)];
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
  if (asked) {
    set_diag_hint(m_diag_items.empty() ? rd_t("当前没有需要诊断的失败或跳过记录。")
                  : m_diag_rows.empty()
                      ? rd_t("当前筛选条件下没有诊断结果。")
                      : rd_t("建议先处理影响数量最多的失败类型，再回到发送记录页按规则重试。"));
  }
}

void MassSendRecordsDialog::update_summary() {
  const int tab = m_tabs ? m_tabs->currentIndex() : 0;
  if (tab == 1) {
    std::map<QueueStatus, int> n;
    for (const MassSendQueueItem& q : m_queue) ++n[q.status];
    m_summary->setText(rd_t("队列 %1 条  当前 %2 条  待发 %3  准备 %4  发送中 %5  成功 %6  失败 %7 "
                            " 跳过 %8  取消 %9")
                           .arg(m_queue.size())
                           .arg(m_shown_queue.size())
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
    for (const view::诊断行& row : m_diag_rows) {
      items += row.count;
      records += row.record_count;
      queue += row.queue_count;
    }
    m_summary->setText(rd_t("诊断 %1 类  影响 %2 条  记录 %3  队列 %4")
                           .arg(m_diag_rows.size())
                           .arg(items)
                           .arg(records)
                           .arg(queue));
  } else {
    std::map<RecordStatus, int> n;
    for (const MassSendRecord& r : m_records) ++n[r.status];
    m_summary->setText(rd_t("共 %1 条  当前 %2 条  成功 %3  失败 %4  跳过 %5  待发 %6")
                           .arg(m_records.size())
                           .arg(m_shown_records.size())
                           .arg(n[RecordStatus::Success])
                           .arg(n[RecordStatus::Failed])
                           .arg(n[RecordStatus::Skipped])
                           .arg(n[RecordStatus::Pending]));
  }
}

void MassSendRecordsDialog::update_pause_button(bool paused) {
  m_pause->setText(paused ? rd_t("恢复群发") : rd_t("暂停群发"));
  m_pause->setToolTip(paused ? rd_t("当前已暂停，点击后恢复 SafeW 自动群发")
                             : rd_t("点击后暂停 SafeW 自动群发，适合异常时临时刹车"));
}

std::optional<MassSendRecord> MassSendRecordsDialog::selected_record() const {
  const int row = m_record_table->currentRow();
  const auto selected = m_record_table->selectionModel()->selectedRows();
  if (row < 0 || selected.isEmpty() || row >= static_cast<int>(m_shown_records.size())) {
    return std::nullopt;
  }
  return m_shown_records[static_cast<std::size_t>(row)];
}

std::optional<MassSendQueueItem> MassSendRecordsDialog::selected_queue_item() const {
  const int row = m_queue_table->currentRow();
  const auto selected = m_queue_table->selectionModel()->selectedRows();
  if (row < 0 || selected.isEmpty() || row >= static_cast<int>(m_shown_queue.size())) {
    return std::nullopt;
  }
  return m_shown_queue[static_cast<std::size_t>(row)];
}

void MassSendRecordsDialog::copy_record() {
  const std::optional<MassSendRecord> record = selected_record();
  if (!record) {
    set_record_hint(rd_t("请先选中一条发送记录。"));
    return;
  }
  QApplication::clipboard()->setText(view::record_copy_text(*record));
  set_record_hint(rd_t("已复制选中发送记录。"));
}

void MassSendRecordsDialog::copy_queue_item() {
  const std::optional<MassSendQueueItem> item = selected_queue_item();
  if (!item) {
    set_queue_hint(rd_t("请先选中一条自动队列任务。"));
    return;
  }
  QApplication::clipboard()->setText(view::queue_copy_text(*item));
  set_queue_hint(rd_t("已复制选中队列任务。"));
}

void MassSendRecordsDialog::copy_diagnosis() {
  if (m_diag_rows.empty()) {
    set_diag_hint(rd_t("当前没有可复制的诊断结果。"));
    return;
  }
  QApplication::clipboard()->setText(view::diagnosis_report(m_diag_rows));
  set_diag_hint(rd_t("已复制当前失败诊断报告。"));
}

QString MassSendRecordsDialog::write_export(const QString& prefix, const QByteArray& document) {
  const QString folder =
      m_dependencies.export_folder.isEmpty()
          ? QDir(project_paths::get_runtime_cache_dir()).filePath(MASS_SEND_EXPORT_DIR)
          : m_dependencies.export_folder;
  if (!QDir().mkpath(folder)) throw 无效值错误(rd_t("无法创建导出文件夹：") + folder);
  const QString path =
      QDir(folder).filePath(prefix + 时钟::本地时间().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                            QStringLiteral(".csv"));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() ||
      !file.commit()) {
    throw 无效值错误(rd_t("导出文件写入失败：") + path);
  }
  return path;
}

void MassSendRecordsDialog::export_records() {
  if (m_shown_records.empty()) {
    set_record_hint(rd_t("当前没有可导出的发送记录。"));
    return;
  }
  std::vector<QStringList> rows;
  for (const MassSendRecord& r : m_shown_records) rows.push_back(view::record_csv_row(r));
  try {
    m_last_export = write_export(QStringLiteral("safew-send-records-"),
                                 view::csv_document(view::record_csv_header(), rows));
    set_record_hint(rd_t("已导出当前筛选记录：") + m_last_export);
  } catch (const 无效值错误& error) {
    set_record_hint(rd_t("导出失败：") + error.消息());
  }
}

void MassSendRecordsDialog::export_diagnosis() {
  if (m_diag_rows.empty()) {
    set_diag_hint(rd_t("当前没有可导出的诊断结果。"));
    return;
  }
  std::vector<QStringList> rows;
  for (const view::诊断行& r : m_diag_rows) rows.push_back(view::diagnosis_csv_row(r));
  try {
    m_last_export = write_export(QStringLiteral("safew-failure-diagnosis-"),
                                 view::csv_document(view::diagnosis_csv_header(), rows));
    set_diag_hint(rd_t("已导出当前诊断报告：") + m_last_export);
  } catch (const 无效值错误& error) {
    set_diag_hint(rd_t("导出失败：") + error.消息());
  }
}

void MassSendRecordsDialog::show_related() {
  const int row = m_diag_table->currentRow();
  if (row < 0 || row >= static_cast<int>(m_diag_rows.size()) ||
      m_diag_table->selectionModel()->selectedRows().isEmpty()) {
    set_diag_hint(rd_t("请先选中一个失败类型。"));
    return;
  }
  const view::诊断行& chosen = m_diag_rows[static_cast<std::size_t>(row)];
  const QString category = chosen.category;
  if (chosen.record_count > 0) {
    m_tabs->setCurrentIndex(0);
    m_record_status->setCurrentIndex(0);
    m_record_format->setCurrentIndex(0);
    m_record_keyword->setText(category);
    set_record_hint(rd_t("已定位失败类型：") + category);
  } else {
    m_tabs->setCurrentIndex(1);
    m_queue_status->setCurrentIndex(0);
    m_queue_format->setCurrentIndex(0);
    m_queue_keyword->setText(category);
    set_queue_hint(rd_t("已定位失败类型：") + category);
  }
}

void MassSendRecordsDialog::cancel_queue_item() {
  const std::optional<MassSendQueueItem> item = selected_queue_item();
  if (!item) {
    set_queue_hint(rd_t("请先选中一条待发送队列任务。"));
    return;
  }
  if (item->status != QueueStatus::Pending && item->status != QueueStatus::Preparing) {
    set_queue_hint(rd_t("只有待发送或准备素材中的队列任务可以取消，已完成或失败任务不再改状态。"));
    return;
  }
  m_tasks.启动(
      QStringLiteral("cancel"),
      [file = m_dependencies.store_file, id = item->queue_id](const 取消令牌&) {
        return mass_send_store::MassSendStore(file).cancel_queue_item(id);
      },
      [this](MassSendQueueItem) { reload_queue(rd_t("已取消选中的队列任务。")); },
      [this](std::exception_ptr error) { set_queue_hint(rd_error_of(error)); });
}

void MassSendRecordsDialog::toggle_pause() {
  m_tasks.启动(
      QStringLiteral("pause"),
      [file = m_dependencies.store_file](const 取消令牌&) {
        const mass_send_store::MassSendStore store(file);
        SafeWChannelConfig config = store.load_safew_config();
        config.send_paused = !config.send_paused;
        return store.save_safew_config(config).send_paused;
      },
      [this](bool paused) {
        update_pause_button(paused);
        if (m_dependencies.queue_state_changed) m_dependencies.queue_state_changed();
        set_queue_hint(paused ? rd_t("SafeW 自动群发已暂停，队列会继续保留但不会自动发送。")
                              : rd_t("SafeW 自动群发已恢复，后续到期队列可继续发送。"));
      },
      [this](std::exception_ptr error) {
        set_queue_hint(rd_t("SafeW群发暂停开关保存失败：") + rd_error_of(error));
      });
}

bool MassSendRecordsDialog::refuse_while_busy(QLabel* hint) {
  if (!m_action_running) return false;
  hint->setText(rd_t("SafeW 正在后台处理上一条任务，请稍候。"));
  return true;
}

void MassSendRecordsDialog::send_queue_item_now() {
  if (refuse_while_busy(m_queue_hint)) return;
  const std::optional<MassSendQueueItem> item = selected_queue_item();
  if (!item) {
    set_queue_hint(rd_t("请先选中一条待发送队列任务。"));
    return;
  }
  if (item->status == QueueStatus::Preparing) {
    set_queue_hint(rd_t("图片素材还在准备中，生成完成后才能立即发送。"));
    return;
  }
  if (item->status != QueueStatus::Pending) {
    set_queue_hint(rd_t("只有待发送队列任务可以立即发送。"));
    return;
  }
  m_action_running = true;
  m_send_now->setEnabled(false);
  set_queue_hint(rd_t("选中队列正在后台发送，界面可继续查看记录。"));
  m_tasks.启动(
      QStringLiteral("queue-send"),
      [file = m_dependencies.store_file, http = m_dependencies.http,
       id = item->queue_id](const 取消令牌&) {
        auto store = std::make_shared<const mass_send_store::MassSendStore>(file);
        const mass_send_service::MassSendService service(store, http);
        return service.process_safew_queue_item(id, store->load_safew_config());
      },
      [this](mass_send_service::MassSendQueueProcessResult result) {
        m_action_running = false;
        m_send_now->setEnabled(true);
        QString hint;
        if (!result.processed) {
          hint = result.message.isEmpty() ? rd_t("队列任务未发送。") : result.message;
        } else if (result.send_result && result.send_result->success) {
          hint = rd_t("选中队列任务发送成功，已写入发送记录。");
        } else if (result.send_result &&
                   result.send_result->record.status == RecordStatus::Skipped) {
          hint = rd_t("选中队列任务已跳过：此前已成功发送过相同内容。");
        } else {
          const QString message = result.send_result ? result.send_result->message : result.message;
          hint = rd_t("选中队列任务发送失败：") +
                 (message.isEmpty() ? rd_t("请查看发送记录。") : message);
        }
        reload_records({});
        reload_queue(hint);
      },
      [this](std::exception_ptr error) {
        m_action_running = false;
        m_send_now->setEnabled(true);
        set_queue_hint(rd_t("选中队列任务发送失败：") + rd_error_of(error));
      });
}

void MassSendRecordsDialog::retry_record() {
  const std::optional<MassSendRecord> record = selected_record();
  if (!record) {
    set_record_hint(rd_t("请先选中一条失败的文本记录。"));
    return;
  }
  if (record->status != RecordStatus::Failed) {
    set_record_hint(rd_t("只有失败记录可以重试，成功或已跳过记录不会重复发送。"));
    return;
  }
  struct 重试控制 {
    SafeWChannelConfig config;
    int retries = 0;
  };
  m_tasks.启动(
      QStringLiteral("retry-check"),
      [file = m_dependencies.store_file, id = record->record_id](const 取消令牌&) {
        const mass_send_store::MassSendStore store(file);
        重试控制 out;
        out.config = store.load_safew_config();
        if (!id.trimmed().isEmpty()) out.retries = store.count_retry_records(id);
        return out;
      },
      [this, record = *record](重试控制 control) {
        if (control.config.send_paused) {
          set_record_hint(rd_t("SafeW 群发已全局暂停，请先在群发设置中关闭暂停开关。"));
          return;
        }
        const qint64 max = control.config.max_retry_count;
        if (max <= 0) {
          set_record_hint(rd_t("当前最多重试次数为 0，失败记录不会执行重试。"));
          return;
        }
        if (record.record_id.trimmed().isEmpty()) {
          set_record_hint(rd_t("这条旧记录缺少记录编号，无法安全统计重试次数。"));
          return;
        }
        if (control.retries >= max) {
          set_record_hint(rd_t("这条失败记录已达到最多重试次数（%1/%2），不会继续发送。")
                              .arg(control.retries)
                              .arg(max));
          return;
        }
        const qint64 index = control.retries + 1;
        if (view::record_format(record) != rd_t("文本")) {
          media_retry(record, index);
        } else {
          text_retry(record, index, control.config);
        }
      },
      [this](std::exception_ptr error) {
        set_record_hint(rd_t("重试发送失败：") + rd_error_of(error));
      });
}

void MassSendRecordsDialog::media_retry(const MassSendRecord& record, qint64 index) {
  const QString format = view::record_format(record);
  if (!m_dependencies.media_retry) {
    set_record_hint(format + rd_t("重发失败：当前窗口无法重新生成图片。"));
    return;
  }
  QPointer<MassSendRecordsDialog> self(this);
  m_dependencies.media_retry(record, record.record_id, index, [self, format](媒体重发结果 done) {
    if (!self) return;
    if (done.outcome == 媒体重发结果::结果::失败) {
      self->set_record_hint(format + rd_t("重发失败：") + done.error);
      return;
    }
    if (done.outcome == 媒体重发结果::结果::已取消 || !done.result) {
      self->set_record_hint(rd_t("已取消重发。"));
      return;
    }
    self->refresh_records();
    const mass_send_service::MassSendResult& result = *done.result;
    if (result.success) {
      self->set_record_hint(format + rd_t("重发成功，已新增一条成功记录。"));
    } else if (result.record.status == RecordStatus::Skipped) {
      self->set_record_hint(format + rd_t("重发已跳过：此前已成功发送过相同内容。"));
    } else {
      self->set_record_hint(format + rd_t("重发未完成：") +
                            (result.message.isEmpty() ? rd_t("请查看最新记录") : result.message));
    }
  });
}

void MassSendRecordsDialog::text_retry(const MassSendRecord& record, qint64 index,
                                       const SafeWChannelConfig& stored) {
  const QString content = record.retry_content.trimmed();
  if (content.isEmpty()) {
    set_record_hint(rd_t("这条旧记录没有保存完整发送正文，无法安全重试。"));
    return;
  }
  SafeW发送确认内容 confirm;
  confirm.target_name = view::target_label(record.target_chat_name, record.target_chat_id);
  confirm.send_summary = rd_t("文本重试");
  confirm.send_text = QStringList{rd_t("即将重试发送失败文本记录。"),
                                  rd_t("计划编号：") + rd_dash(record.plan_id),
                                  rd_t("失败原因：") + rd_dash(record.error_message),
                                  QString(),
                                  rd_t("重试正文："),
                                  content}
                          .join(QLatin1Char('\n'));
  const bool accepted = m_dependencies.confirm
                            ? m_dependencies.confirm(this, confirm)
                            : SafeWSendConfirmDialog(confirm, this).exec() == QDialog::Accepted;
  if (!accepted) {
    set_record_hint(rd_t("已取消重试发送。"));
    return;
  }
  if (refuse_while_busy(m_record_hint)) return;
  mass_send_service::MassSendTask task;
  task.plan_id = record.plan_id.trimmed().isEmpty() ? rd_t("未关联计划") : record.plan_id;
  task.content = content;
  SafeWChannelConfig config = stored;
  if (!record.target_chat_id.trimmed().isEmpty()) {
    config.target_chat_id = record.target_chat_id.trimmed();
    config.target_chat_name = record.target_chat_name.trimmed();
  }
  task.target_chat_id = config.target_chat_id;
  task.target_chat_name = config.target_chat_name;
  task.retry_of_record_id = record.record_id;
  task.retry_index = index;
  m_action_running = true;
  m_retry->setEnabled(false);
  set_record_hint(rd_t("失败文本正在后台重试发送，完成后会刷新记录。"));
  m_tasks.启动(
      QStringLiteral("text-retry"),
      [file = m_dependencies.store_file, http = m_dependencies.http, task,
       config](const 取消令牌&) {
        auto store = std::make_shared<const mass_send_store::MassSendStore>(file);
        return mass_send_service::MassSendService(store, http).send_safew_text(task, config);
      },
      [this](mass_send_service::MassSendResult result) {
        m_action_running = false;
        m_retry->setEnabled(true);
        reload_records(result.success ? rd_t("重试发送成功，已新增一条成功记录。")
                                      : rd_t("重试未完成：") + (result.message.isEmpty()
                                                                    ? rd_t("请查看最新记录")
                                                                    : result.message));
      },
      [this](std::exception_ptr error) {
        m_action_running = false;
        m_retry->setEnabled(true);
        set_record_hint(rd_t("重试发送失败：") + rd_error_of(error));
      });
}
