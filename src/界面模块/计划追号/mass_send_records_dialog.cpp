/*
 * Builds the mass-send window and keeps the one-line summary above its three tabs current. The
 * constructor ties the tab objects to one actions object, lays out the header, then the tab pages,
 * and starts the first load last. After that a filled table calls update_summary, which reads the
 * actions' lists again and words the line for the tab in front. The tab indexes 0, 1 and 2 are
 * fixed by the order of the addTab calls, and update_summary and 定位失败类型 rely on them.
 */
#include "界面模块/计划追号/mass_send_records_dialog.h"

#include "界面模块/主题配置.h"
#include "界面模块/通用组件/dialog_screen_fit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>

namespace mass_send_records_dialog_cpp {

using mass_send_records::MassSendQueueItem;
using mass_send_records::MassSendRecord;
using mass_send_records::QueueStatus;
using mass_send_records::RecordStatus;
namespace view = mass_send_records_view;

// The #names must match the object names set in the constructor and by the tabs' pages and hints;
// a renamed widget silently loses its rule. QPushButton#recordsClose outranks QPushButton:hover
// because an id weighs more than a pseudo-state, so the close button keeps its colour under the
// mouse.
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

}  // namespace mass_send_records_dialog_cpp

using namespace mass_send_records_dialog_cpp;

// The tabs are members declared ahead of m_actions, so they exist when the face is put together
// here. Their widgets do not exist yet: those come from the build calls below, which in turn need
// m_actions.
MassSendRecordsDialog::MassSendRecordsDialog(MassSendRecordsDependencies dependencies,
                                             QWidget* parent)
    : QDialog(parent),
      m_actions(std::make_unique<MassSendRecordsActions>(
          MassSendRecordsFace{m_records_tab, m_queue_tab, m_diagnosis_tab, *this},
          std::move(dependencies))) {
  setObjectName(QStringLiteral("massSendRecordsDialog"));
  setWindowTitle(QStringLiteral("SafeW 群发中心"));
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
  auto* title = new QLabel(QStringLiteral("SafeW 群发中心"), header);
  title->setObjectName(QStringLiteral("recordsTitle"));
  titles->addWidget(title);
  titles->addWidget(
      new QLabel(QStringLiteral("查看发送记录和自动队列，处理失败、取消待发送任务。"), header));
  head->addLayout(titles, 1);
  // Created ahead of the tabs, since update_summary writes to it without a null check.
  m_summary = new QLabel(header);
  m_summary->setObjectName(QStringLiteral("recordsSummary"));
  head->addWidget(m_summary);
  layout->addWidget(header);

  m_tabs = new QTabWidget(this);
  // The order of these three calls gives the indexes 0 for records, 1 for the queue and 2 for the
  // diagnosis. A tab put in between means changing update_summary and 定位失败类型 too.
  m_tabs->addTab(m_records_tab.build(this, *m_actions), QStringLiteral("发送记录"));
  m_tabs->addTab(m_queue_tab.build(this, *m_actions), QStringLiteral("自动队列"));
  m_tabs->addTab(m_diagnosis_tab.build(this, *m_actions), QStringLiteral("失败诊断"));
  // Connected after the pages were added, because adding the first page already emits
  // currentChanged. The first text comes from the direct call below.
  connect(m_tabs, &QTabWidget::currentChanged, this, [this] { update_summary(); });
  layout->addWidget(m_tabs, 1);

  auto* bottom = new QHBoxLayout();
  bottom->addWidget(
      new QLabel(QStringLiteral("本机只保存群发审计和队列信息，不展示完整 Bot Token。"), this), 1);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  close->setObjectName(QStringLiteral("recordsClose"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  bottom->addWidget(close);
  layout->addLayout(bottom);
  update_summary();
  // Comes last so that results find built tables, hints and buttons to write to.
  m_actions->load_all();
}

MassSendRecordsDialog::~MassSendRecordsDialog() = default;

void MassSendRecordsDialog::update_summary() {
  // No tab widget counts as the records tab, and so does an index of -1, which falls to the last
  // branch.
  const int tab = m_tabs ? m_tabs->currentIndex() : 0;
  if (tab == 1) {
    std::map<QueueStatus, int> n;
    // Counts the whole queue, not just the shown part. The map starts a missing status at 0, so a
    // status without items can still be read below.
    for (const MassSendQueueItem& q : m_actions->queue()) ++n[q.status];
    m_summary->setText(
        QStringLiteral("队列 %1 条  当前 %2 条  待发 %3  准备 %4  发送中 %5  成功 %6  失败 %7 "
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
    // Adds up the groups: one with 2 records and 1 queue item plus one with a single queue item
    // reads 2 categories, 4 affected, 2 records, 2 queue.
    for (const view::诊断行& row : m_actions->diagnosis_rows()) {
      items += row.count;
      records += row.record_count;
      queue += row.queue_count;
    }
    m_summary->setText(QStringLiteral("诊断 %1 类  影响 %2 条  记录 %3  队列 %4")
                           .arg(m_actions->diagnosis_rows().size())
                           .arg(items)
                           .arg(records)
                           .arg(queue));
  } else {
    std::map<RecordStatus, int> n;
    // The four status figures need not add up to the total, as records can also have statuses that
    // get no figure here.
    for (const MassSendRecord& r : m_actions->records()) ++n[r.status];
    m_summary->setText(QStringLiteral("共 %1 条  当前 %2 条  成功 %3  失败 %4  跳过 %5  待发 %6")
                           .arg(m_actions->records().size())
                           .arg(m_actions->shown_records().size())
                           .arg(n[RecordStatus::Success])
                           .arg(n[RecordStatus::Failed])
                           .arg(n[RecordStatus::Skipped])
                           .arg(n[RecordStatus::Pending]));
  }
}

void MassSendRecordsDialog::定位失败类型(bool 在记录中, const QString& category) {
  if (在记录中) {
    // Brings the tab forward, then lets its own filters do the search: the category goes in as a
    // keyword, and both match functions look at the category.
    m_tabs->setCurrentIndex(0);
    m_records_tab.show_all_with(category);
  } else {
    m_tabs->setCurrentIndex(1);
    m_queue_tab.show_all_with(category);
  }
}
