/*
 * Builds the betting record table with its footer and keeps its rows in line with the engine's
 * ledger. New and changed records go to a row writer, and a delayed flush writes them in slices,
 * then filters, scrolls and repairs painting once for the whole batch. Display settings (order,
 * row limit, status filter, compact columns) are read while building and passed to the writer as a
 * placement whenever rows are written. A separate check compares the table with the engine's count
 * and rebuilds it from a snapshot if it still differs. Deferred work is merged through queued
 * flags, and its callbacks hold a QPointer because the table object may be gone when they run. The
 * build step must come first, since most entry points return early without a table.
 */
#include "界面模块/智能投注/智能投注记录表.h"

#include "common/延后执行.h"
#include "数据模块/betting_platforms/ledger_record.h"
#include "日志模块/日志工具.h"
#include "界面模块/智能投注/智能投注引擎事件.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注记录列.h"
#include "界面模块/智能投注/智能投注设置.h"
#include "界面模块/智能投注/智能投注页面上下文.h"
#include "界面模块/通用组件/table_view_utils.h"

#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include <algorithm>

namespace 智能投注记录表_文件 {

namespace cols = smart_betting_record_columns;

日志器 表格日志() { return 获取日志器("智能投注"); }

// This is a header title as well as a label: the status column is looked up by this text. If it
// stopped matching a title in the column headers, the lookup would give a negative index and
// filtering would quietly do nothing.
const QString kStatus = QStringLiteral("开奖状态");
// The reason text doubles as a switch. A check started with it waits while the writer still has
// rows to write, whereas a check with another reason writes them at once.
const QString kMetricsCheck = QStringLiteral("指标刷新后对账");

}  // namespace 智能投注记录表_文件

SmartBettingRecordTable::SmartBettingRecordTable(SmartBettingPageContext& page,
                                                 const SmartBettingSettings& settings)
    : m_page(page),
      m_settings(settings),
      m_settled_after_stop(page, this, [this](const betting_engine_records::BetRecord& record) {
        // Records reported by this helper take the same route as engine updates, so the pending
        // set and the batched row write cover them too.
        更新记录(record);
      }) {}

SmartBettingRecordTable::~SmartBettingRecordTable() = default;

// Order matters here. The rows object wraps the table and the writer refers to the rows, so they
// are created in that sequence, and both exist before the columns are configured, because hiding a
// column looks it up through the rows. The footer comes next, as the stored settings applied at
// the end also set its buttons and combo box. Those calls pass save as false, so that loading a
// setting doesn't write it back.
QFrame* SmartBettingRecordTable::build(QWidget* parent) {
  using namespace 智能投注记录表_文件;
  auto* area = new QFrame(parent);
  m_area = area;
  area->setObjectName(QStringLiteral("recordArea"));
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  m_table = new QTableWidget(0, static_cast<int>(cols::headers().size()), area);
  m_table->setObjectName(QStringLiteral("smartTable"));
  m_table->setHorizontalHeaderLabels(cols::headers());
  m_table->verticalHeader()->setVisible(false);
  m_table->verticalHeader()->setDefaultSectionSize(cols::行高);
  m_table->setAlternatingRowColors(true);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  enable_whole_row_display(m_table, cols::行高);
  m_rows = std::make_unique<SmartBettingRecordRows>(m_table);
  m_writer = std::make_unique<SmartBettingRecordWriter>(m_table, *m_rows);
  m_rows->set_content_handler([this](const QString& record_id) { open_content(record_id); });
  configure_columns();
  layout->addWidget(m_table, 1);
  m_footer = build_footer(area);
  layout->addWidget(m_footer);

  m_latest_first = m_settings.值(BET_RECORD_LATEST_FIRST_SETTING, true).toBool();
  m_compact = m_settings.值(COMPACT_VIEW_SETTING, false).toBool();
  update_order_button();
  set_compact_view(m_compact, false);
  update_display_limit(false);
  set_status_filter(m_settings.值(BET_RECORD_STATUS_FILTER_SETTING).toString(), false, true);
  同步清空按钮();
  return area;
}

// The size hint is held between the bar's own limits of 46 and 52: a hint of 40 gives 46, 49 stays
// 49, and 60 gives 52. Before the footer exists the answer is 0.
int SmartBettingRecordTable::footer_height() const {
  if (m_footer == nullptr) return 0;
  return std::clamp(m_footer->sizeHint().height(), m_footer->minimumHeight(),
                    m_footer->maximumHeight());
}

QWidget* SmartBettingRecordTable::build_footer(QWidget* parent) {
  using namespace 智能投注记录表_文件;
  auto* bar = new QFrame(parent);
  bar->setObjectName(QStringLiteral("recordFooterBar"));
  bar->setMinimumHeight(46);
  bar->setMaximumHeight(52);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 6, 8, 6);
  row->setSpacing(8);
  row->setAlignment(Qt::AlignVCenter);

  m_count_box = new QCheckBox(QStringLiteral("订单显示数量"), bar);
  m_count_box->setMinimumHeight(32);
  m_count_box->setToolTip(
      QStringLiteral("启用后只保留最近指定数量的投注记录，避免表格跑久后太长。"));
  m_count_box->setChecked(m_settings.值(BET_RECORD_DISPLAY_COUNT_ENABLED_SETTING, true).toBool());
  m_count_spin = new QSpinBox(bar);
  m_count_spin->setRange(10, 10000);
  m_count_spin->setValue(
      cols::normalize_display_count(m_settings.值(BET_RECORD_DISPLAY_COUNT_SETTING)));
  m_count_spin->setFixedSize(76, 32);
  m_count_spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  m_count_spin->setAlignment(Qt::AlignCenter);
  m_count_spin->setToolTip(QStringLiteral("当前表格最多显示多少条最近投注记录。"));
  // Both signals are connected only after the stored values have been put into the controls.
  // Connected earlier, loading them would call update_display_limit with saving on, halfway
  // through building the footer.
  connect(m_count_box, &QCheckBox::toggled, this, [this] { update_display_limit(); });
  connect(m_count_spin, &QSpinBox::valueChanged, this, [this] { update_display_limit(); });

  m_filter_combo = new QComboBox(bar);
  m_filter_combo->setObjectName(QStringLiteral("recordFilterCombo"));
  m_filter_combo->setFixedSize(92, 32);
  m_filter_combo->addItems(cols::status_filters());
  m_filter_combo->setToolTip(QStringLiteral("按开奖状态临时筛选投注记录，不影响自动投注运行。"));
  connect(m_filter_combo, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { set_status_filter(text); });

  m_order_button = new QPushButton(bar);
  m_order_button->setObjectName(QStringLiteral("compactIconButton"));
  m_order_button->setCheckable(true);
  m_order_button->setFixedSize(44, 32);
  connect(m_order_button, &QPushButton::clicked, this,
          [this](bool checked) { set_latest_first(checked); });

  const auto action = [bar](const QString& text) {
    auto* button = new QPushButton(text, bar);
    button->setObjectName(QStringLiteral("compactActionButton"));
    button->setFixedHeight(32);
    return button;
  };
  m_replay_button = action(QStringLiteral("复盘验证"));
  m_replay_button->setToolTip(QStringLiteral(
      "切换到复盘验证页，按当前启用方案和回头设置读取最近 N 期开奖做离线模拟验证。"));
  connect(m_replay_button, &QPushButton::clicked, this, [this] {
    if (m_replay_opener) m_replay_opener();
  });
  m_compact_button = action(QStringLiteral("简"));
  m_compact_button->setCheckable(true);
  connect(m_compact_button, &QPushButton::clicked, this,
          [this](bool checked) { set_compact_view(checked); });
  m_clear_button = action(QStringLiteral("清空"));
  connect(m_clear_button, &QPushButton::clicked, this, [this] { confirm_clear(); });

  row->addWidget(m_count_box);
  row->addWidget(build_stepper(m_count_spin, bar));
  row->addWidget(m_filter_combo);
  row->addWidget(m_order_button);
  row->addStretch(1);
  row->addWidget(m_replay_button);
  row->addWidget(m_compact_button);
  row->addWidget(m_clear_button);
  return bar;
}

// Replaces the spin box's own arrows, which the footer turns off, with two stacked buttons of 16
// pixels each that fill the 32 pixel height. The spin box is moved into the wrapper, so the caller
// adds the wrapper to its layout and not the spin box. A click steps the spin box, whose
// valueChanged signal then applies and saves the new limit; at either end of the range a step
// changes nothing.
QWidget* SmartBettingRecordTable::build_stepper(QSpinBox* spin, QWidget* parent) {
  auto* wrapper = new QWidget(parent);
  wrapper->setObjectName(QStringLiteral("verticalStepper"));
  wrapper->setFixedHeight(32);
  auto* row = new QHBoxLayout(wrapper);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  spin->setParent(wrapper);
  row->addWidget(spin);
  auto* column = new QVBoxLayout();
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const auto step = [wrapper](const QString& text, const QString& tip) {
    auto* button = new QToolButton(wrapper);
    button->setObjectName(QStringLiteral("miniStepButton"));
    button->setText(text);
    button->setToolTip(tip);
    button->setFixedSize(18, 16);
    return button;
  };
  QToolButton* up = step(QStringLiteral("+"), QStringLiteral("增加显示数量"));
  QToolButton* down = step(QString(QChar(0x2212)), QStringLiteral("减少显示数量"));
  connect(up, &QToolButton::clicked, spin, &QSpinBox::stepUp);
  connect(down, &QToolButton::clicked, spin, &QSpinBox::stepDown);
  column->addWidget(up);
  column->addWidget(down);
  row->addLayout(column);
  return wrapper;
}

// Sets up resizing, restores the remembered widths and installs the event filters that trigger
// later fits. The resize signal is connected only after the widths are applied and the index
// column is hidden, so that none of this setup is stored as if the user had dragged a column.
void SmartBettingRecordTable::configure_columns() {
  using namespace 智能投注记录表_文件;
  m_table->setProperty("preserveColumnWidths", true);
  m_table->installEventFilter(this);
  m_table->viewport()->installEventFilter(this);
  m_area->installEventFilter(this);
  QHeaderView* header = m_table->horizontalHeader();
  header->setStretchLastSection(false);
  header->setSectionsMovable(false);
  header->setCascadingSectionResizes(false);
  header->setMinimumSectionSize(44);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setToolTip(QStringLiteral("拖动表头分隔线可调整列宽；双击分隔线可按当前内容自动适配"));
  // Widths saved under another layout version may belong to a different set of columns. They are
  // dropped before the read below, which then falls back to the defaults, and the current version
  // is stored so that this happens once per version change.
  if (m_settings.值(LAYOUT_VERSION_SETTING, 0).toInt() != cols::BET_RECORD_COLUMN_LAYOUT_VERSION) {
    m_settings.移除(HEADER_STATE_SETTING);
    m_settings.移除(BET_RECORD_COLUMN_WIDTHS_SETTING);
    m_settings.设置值(LAYOUT_VERSION_SETTING, cols::BET_RECORD_COLUMN_LAYOUT_VERSION);
  }
  const auto remembered = cols::parse_widths(
      cols::headers(), m_settings.值(BET_RECORD_COLUMN_WIDTHS_SETTING).toString());
  m_preferred = remembered ? *remembered : cols::default_widths(cols::headers());
  resize_sections(m_preferred);
  apply_hidden_columns();
  // Fitting a column to its contents raises the same resize signal as a drag, so the fitted width
  // is remembered as the user's preference too.
  connect(header, &QHeaderView::sectionHandleDoubleClicked, m_table,
          [this](int section) { m_table->resizeColumnToContents(section); });
  connect(header, &QHeaderView::sectionResized, this, &SmartBettingRecordTable::on_section_resized);
  schedule_auto_fit();
}

// Turns a user's resize into a remembered preference. Only m_preferred and the settings change;
// the widths that automatic fitting works out never arrive here as preferences, because
// m_applying_layout is set while they are applied.
void SmartBettingRecordTable::on_section_resized(int column, int, int new_size) {
  using namespace 智能投注记录表_文件;
  // Hiding or showing a column resizes it too; only the user's drags count.
  if (m_applying_layout || column < 0 || column >= static_cast<int>(cols::headers().size()) ||
      new_size <= 0 || m_table->isColumnHidden(column)) {
    return;
  }
  if (m_preferred.empty()) m_preferred = cols::default_widths(cols::headers());
  m_preferred[column] = cols::normalize_width(cols::headers()[column], new_size);
  // The version is stored together with the widths. Without a matching version, the next start
  // would throw these widths away.
  m_settings.设置值(LAYOUT_VERSION_SETTING, cols::BET_RECORD_COLUMN_LAYOUT_VERSION);
  m_settings.设置值(BET_RECORD_COLUMN_WIDTHS_SETTING,
                    cols::serialize_widths(cols::headers(), m_preferred));
}

// Applies widths without having them recorded as preferences. The local Reset object clears the
// guard on each way out, exceptions included. It sets the flag to false and doesn't restore an
// earlier value, so a caller must not rely on holding the flag itself across this call.
void SmartBettingRecordTable::resize_sections(const std::vector<int>& widths) {
  m_applying_layout = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{m_applying_layout};
  for (int i = 0; i < m_table->columnCount() && i < static_cast<int>(widths.size()); ++i) {
    m_table->horizontalHeader()->resizeSection(i, widths[i]);
  }
}

bool SmartBettingRecordTable::eventFilter(QObject* watched, QEvent* event) {
  if (m_table == nullptr) return QObject::eventFilter(watched, event);
  if (watched == m_table || watched == m_table->viewport()) {
    const QEvent::Type type = event->type();
    // These events can change the room the columns have. The fit is queued and not run here, so a
    // burst of resize events while the window is dragged ends in one fit per turn of the event
    // loop.
    if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest) {
      schedule_auto_fit();
    }
    if (type == QEvent::StyleChange) keep_viewport_opaque();
  } else if (watched == m_area && event->type() == QEvent::ChildPolished &&
             static_cast<QChildEvent*>(event)->child() == m_table) {
    // The table's polish turns the viewport's fill off; its area is told
    // once the table is polished, whether the viewport was polished before
    // the table or after it. A widget is polished once: the area's filter
    // has done its work.
    keep_viewport_opaque();
    m_area->removeEventFilter(this);
  }
  return QObject::eventFilter(watched, event);
}

void SmartBettingRecordTable::keep_viewport_opaque() {
  // The style sheet turns the viewport's own fill off, so every repaint of
  // the rows painted the page, the tabs, the splitter and the frames beneath
  // them too. Filled with its own opaque base colour (what the sheet paints
  // there anyway) it covers them, and only the rows are painted again.
  QWidget* viewport = m_table->viewport();
  const QBrush base = viewport->palette().brush(viewport->backgroundRole());
  // Only a solid, fully opaque brush may cover what lies beneath. With a translucent or patterned
  // one the fill stays as it was, since Qt would then wrongly assume that the parents needn't be
  // painted.
  if (base.style() == Qt::SolidPattern && base.isOpaque()) viewport->setAutoFillBackground(true);
}

void SmartBettingRecordTable::schedule_auto_fit() {
  if (m_fit_queued || m_table == nullptr) return;
  m_fit_queued = true;
  QPointer<SmartBettingRecordTable> self(this);
  时钟::延后执行(m_table, 0, [self] {
    if (self == nullptr) return;
    // The flag is cleared before the fit, so a request raised during the fit queues a new one and
    // isn't lost.
    self->m_fit_queued = false;
    self->fit_columns_to_view();
  });
}

// Spreads the visible columns over the viewport's width. It works on a copy of the preferred
// widths, so squeezing columns into a narrow window leaves the preferences alone and they return
// when there is room again. With visible columns adding up to 1000 in a viewport of 900, 100 is
// handed to shrink_widths; with a sum of 800, 100 is handed to expand_widths.
void SmartBettingRecordTable::fit_columns_to_view() {
  using namespace 智能投注记录表_文件;
  if (m_table == nullptr) return;
  const QStringList& headers = cols::headers();
  std::vector<int> visible;
  for (int i = 0; i < m_table->columnCount(); ++i) {
    if (!m_table->isColumnHidden(i)) visible.push_back(i);
  }
  if (visible.empty()) return;
  std::vector<int> targets = m_preferred.empty() ? cols::default_widths(headers) : m_preferred;
  // Covers a width list shorter than the table. The current size of the list is also the index of
  // the next missing column, so with 8 widths and 10 columns the defaults of columns 8 and 9 are
  // added. Later lines index targets by column and depend on this.
  while (targets.size() < static_cast<std::size_t>(m_table->columnCount())) {
    targets.push_back(
        cols::sizing_of(headers.value(static_cast<int>(targets.size()))).default_width);
  }
  const int viewport = m_table->viewport()->width();
  // A viewport without width, as before the first layout, gives nothing to fit to. The preferred
  // widths are applied as they are, and a later resize or show event queues a proper fit.
  if (viewport <= 0) {
    resize_sections(targets);
    return;
  }
  int sum = 0;
  for (int column : visible) {
    // Raising each column to its minimum comes before the sum is taken, so the excess or spare
    // room is measured from widths that are allowed.
    targets[column] =
        std::max(targets[column], cols::sizing_of(headers.value(column)).minimum_width);
    sum += targets[column];
  }
  if (sum > viewport) {
    cols::shrink_widths(targets, headers, visible, sum - viewport);
  } else {
    cols::expand_widths(targets, headers, visible, viewport - sum);
  }
  resize_sections(targets);
  m_table->horizontalHeader()->viewport()->update();
}

void SmartBettingRecordTable::apply_hidden_columns() {
  const int index = m_rows->column(QStringLiteral("序号"));
  if (index >= 0) m_table->setColumnHidden(index, true);
}

// Shows all columns first and then hides the ones this view leaves out, so the result doesn't
// depend on the previous view. That first loop also reveals the index column, which is why
// apply_hidden_columns has to run again afterwards. The guard flag is held throughout because
// showing a column makes the header report a resize, which would otherwise be saved as a drag.
void SmartBettingRecordTable::set_compact_view(bool compact, bool save) {
  if (m_table == nullptr) return;
  m_compact = compact;
  m_applying_layout = true;
  for (int i = 0; i < m_table->columnCount(); ++i) m_table->setColumnHidden(i, false);
  if (compact) {
    for (const QString& header : {QStringLiteral("时间"), QStringLiteral("玩法")}) {
      const int index = m_rows->column(header);
      if (index >= 0) m_table->setColumnHidden(index, true);
    }
  }
  apply_hidden_columns();
  m_applying_layout = false;
  {
    const QSignalBlocker blocker(m_compact_button);
    m_compact_button->setChecked(compact);
    // The label names the view a click leads to, not the current one: it offers the full view
    // while the compact one is on.
    m_compact_button->setText(compact ? QStringLiteral("全") : QStringLiteral("简"));
    m_compact_button->setToolTip(compact ? QStringLiteral("显示投注记录全部列")
                                         : QStringLiteral("切换投注记录精简/完整列显示"));
  }
  if (save) m_settings.设置值(COMPACT_VIEW_SETTING, compact);
  schedule_auto_fit();
}

void SmartBettingRecordTable::update_order_button() {
  const QSignalBlocker blocker(m_order_button);
  m_order_button->setChecked(m_latest_first);
  m_order_button->setText(m_latest_first ? QStringLiteral("↑") : QStringLiteral("↓"));
  m_order_button->setToolTip(m_latest_first
                                 ? QStringLiteral("最新投注记录显示在第一行；点击切换到最后一行")
                                 : QStringLiteral("最新投注记录显示在最后一行；点击切换到第一行"));
}

// Switches between newest on top and newest at the bottom. With records in the engine the table is
// refilled from a copy of them, which arrives through a callback; without them the rows on screen
// are simply reversed.
void SmartBettingRecordTable::set_latest_first(bool latest_first, bool save) {
  if (m_table == nullptr) return;
  // Rows still waiting are written before m_latest_first changes, because the writer's placement
  // is taken from that field. Written afterwards, they would be placed by the new order among rows
  // that still stand in the old one.
  write_pending_rows();
  const bool changed = latest_first != m_latest_first;
  m_latest_first = latest_first;
  if (changed) {
    if (m_page.引擎().最新指标().total_records > 0) {
      m_page.引擎().读取记录副本(
          m_table, [this](std::vector<betting_engine_records::BetRecord> r) { 重建(r); });
    } else {
      reverse_rows();
    }
  }
  if (save) m_settings.设置值(BET_RECORD_LATEST_FIRST_SETTING, latest_first);
  update_order_button();
  schedule_auto_fit();
  schedule_scroll();
}

// Reads all texts and record ids before writing any row, since writing row 0 in place would
// destroy what the last row needs. The filter runs again afterwards because Qt ties a row's hidden
// state to its position and not to the record in it.
void SmartBettingRecordTable::reverse_rows() {
  const int rows = m_table->rowCount();
  if (rows < 2) return;
  std::vector<std::pair<Texts, QString>> all;
  for (int row = 0; row < rows; ++row) {
    const QTableWidgetItem* first = m_table->item(row, 0);
    all.emplace_back(m_rows->current_texts(row),
                     first == nullptr ? QString() : first->data(RECORD_ID_ROLE).toString());
  }
  std::reverse(all.begin(), all.end());
  for (int row = 0; row < rows; ++row) m_rows->set_row(row, all[row].first, all[row].second);
  apply_filter();
  schedule_scroll();
}

bool SmartBettingRecordTable::display_limit_enabled() const {
  return m_count_box == nullptr || m_count_box->isChecked();
}

int SmartBettingRecordTable::display_count() const {
  return m_count_spin == nullptr ? 100 : std::max(1, m_count_spin->value());
}

void SmartBettingRecordTable::update_display_limit(bool save) {
  if (m_table == nullptr) return;
  m_count_spin->setEnabled(display_limit_enabled());
  if (save) {
    m_settings.设置值(BET_RECORD_DISPLAY_COUNT_ENABLED_SETTING, display_limit_enabled());
    m_settings.设置值(BET_RECORD_DISPLAY_COUNT_SETTING, m_count_spin->value());
  }
  m_writer->trim(placement());
  apply_filter();
  schedule_scroll();
}

// A limit of -1 means no limit. Order and limit are read at the moment of writing, so records
// queued before a settings change are placed by the settings in force when they are written.
SmartBettingRecordWriter::Placement SmartBettingRecordTable::placement() const {
  return {m_latest_first, display_limit_enabled() ? display_count() : -1};
}

// The text is normalized before use, so a stored or missing setting goes through the same path as
// a choice in the combo box. The combo box is set with its signals blocked; otherwise
// currentTextChanged would call this method again with its default save and message behaviour,
// even during the silent call made while building.
void SmartBettingRecordTable::set_status_filter(const QString& status, bool save, bool silent) {
  if (m_table == nullptr) return;
  const QString normalized = smart_betting_record_columns::normalize_status_filter(status);
  m_filter = normalized;
  {
    const QSignalBlocker blocker(m_filter_combo);
    m_filter_combo->setCurrentText(normalized);
  }
  if (save) m_settings.设置值(BET_RECORD_STATUS_FILTER_SETTING, normalized);
  apply_filter();
  if (silent) return;
  m_page.写状态(normalized == QStringLiteral("全部")
                    ? QStringLiteral("投注记录已显示全部状态。")
                    : QStringLiteral("投注记录已只显示「%1」状态。").arg(normalized));
}

// Hides rows whose status cell differs from the chosen filter; a row without a status item counts
// as empty text and is hidden as well. m_filter_hidden_rows records that a filter has been
// applied, so with the show-all filter the usual call after a batch returns at once and doesn't
// walk every row.
void SmartBettingRecordTable::apply_filter() {
  using namespace 智能投注记录表_文件;
  const int status = m_rows->column(kStatus);
  if (status < 0) return;
  if (m_filter == QStringLiteral("全部")) {
    if (!m_filter_hidden_rows) return;
    for (int row = 0; row < m_table->rowCount(); ++row) m_table->setRowHidden(row, false);
    m_filter_hidden_rows = false;
    schedule_scroll();
    return;
  }
  for (int row = 0; row < m_table->rowCount(); ++row) {
    const QTableWidgetItem* item = m_table->item(row, status);
    const QString text = item == nullptr ? QString() : item->text().trimmed();
    m_table->setRowHidden(row, text != m_filter);
  }
  m_filter_hidden_rows = true;
  schedule_scroll();
}

// Queues a single scroll to the end where the newest record stands. The direction is read when the
// callback runs, so if the order changes in between, the scroll follows the new order.
void SmartBettingRecordTable::schedule_scroll() {
  if (m_scroll_queued || m_table == nullptr) return;
  m_scroll_queued = true;
  QPointer<SmartBettingRecordTable> self(this);
  时钟::延后执行(m_table, 0, [self] {
    if (self == nullptr) return;
    self->m_scroll_queued = false;
    if (self->m_table->rowCount() == 0) return;
    if (self->m_latest_first) {
      self->m_table->scrollToTop();
    } else {
      self->m_table->scrollToBottom();
    }
  });
}

// Waits 40 ms so that records arriving close together share one flush: three updates within that
// time lead to one pass of filtering and scrolling, not three.
void SmartBettingRecordTable::schedule_post_update() {
  if (m_table == nullptr || m_disposing || m_post_update_queued) return;
  m_post_update_queued = true;
  QPointer<SmartBettingRecordTable> self(this);
  时钟::延后执行(m_table, 40, [self] {
    if (self != nullptr) self->flush_post_update();
  });
}

void SmartBettingRecordTable::flush_post_update() {
  m_post_update_queued = false;
  if (m_table == nullptr || m_disposing) return;
  QElapsedTimer started;
  started.start();
  // A draw brings a row write per scheme: they go in slices, the event loop
  // running between them, so that 50 schemes never hold the window up.
  write_pending_rows(写入批量);
  if (!m_writer->idle()) {
    // The queued flag is set again for the follow-up slice, so records arriving between slices
    // don't start a second chain of flushes; the running chain picks them up. Filtering, scrolling
    // and paint repair wait until the writer is idle.
    m_post_update_queued = true;
    QPointer<SmartBettingRecordTable> self(this);
    时钟::延后执行(m_table, 0, [self] {
      if (self != nullptr) self->flush_post_update();
    });
  }
  apply_filter();
  schedule_scroll();
  recover_paint();
  log_slow_step("合并整理投注记录表", started,
                QStringLiteral("筛选=1, 滚动=1, 行数=%1").arg(m_table->rowCount()), 80);
}

void SmartBettingRecordTable::同步清空按钮() {
  if (m_clear_button == nullptr) return;
  const bool running = m_page.引擎().运行中();
  m_clear_button->setEnabled(!running);
  m_clear_button->setToolTip(running
                                 ? QStringLiteral("自动投注运行中不能清空；请先关闭自动投注。")
                                 : QStringLiteral("清空表格投注记录，并把顶部运行统计全部归零。"));
}

// Clears the table, the pending set, the engine's records and the real-bet figures together, after
// a confirmation. The running state is tested here too, because the button only reflects it as of
// the last 同步清空按钮 call; if the two disagree, the button is brought up to date.
void SmartBettingRecordTable::confirm_clear() {
  if (m_table == nullptr) return;
  if (m_page.引擎().运行中()) {
    m_page.对话框().警告(m_page.页面(), QStringLiteral("运行中不能清空"),
                         QStringLiteral("自动投注正在运行中，投注记录和顶部统计属于当前运行账本。"
                                        "\n\n请先关闭自动投注，再清空投注记录和统计数据。"));
    同步清空按钮();
    return;
  }
  // Waiting rows are written first so that the number in the question includes them. rowCount also
  // counts rows hidden by the status filter, so the number can be higher than what the user sees.
  write_pending_rows();
  const int rows = m_table->rowCount();
  const auto records = m_page.引擎().最新指标().total_records;
  if (rows == 0 && records == 0) {
    m_page.写状态(QStringLiteral("当前没有投注记录可清空。"));
    return;
  }
  const QString question =
      QStringLiteral(
          "将清空当前表格中的 %1 条投注记录，并把顶部真实/模拟的当前盈亏、最大盈利、最大亏损、累"
          "计下注、单期最大投注，以及连中连挂、准确率、投注期数和投注记录数全部归零。\n\n方案设"
          "置不会被删除；平台执行审计历史会保留，但旧订单不会再参与自动查单、方案锁定、倍投恢复"
          "或后续投注。\n\n确定要清空吗？")
          .arg(rows);
  if (!m_page.对话框().询问(m_page.页面(), QStringLiteral("确认清空投注记录"), question)) return;
  m_table->setRowCount(0);
  m_pending.clear();
  m_page.引擎().在引擎线程执行([](BettingEngine& engine) { engine.clear_records(true); });
  // The real figures start afresh and the old orders leave the order scan.
  m_page.订单结算().真实统计已清空();
  m_page.刷新方案列表();
  m_page.写状态(
      QStringLiteral(
          "已清空投注记录和运行统计，旧订单已与后续运行脱钩；表格 %1 条，真实统计 %2 条。")
          .arg(rows)
          .arg(0));
}

int SmartBettingRecordTable::pending_count() const { return static_cast<int>(m_pending.size()); }

// Keeps m_pending as the set of ids that are still undecided. Because it is a set, a record
// reported twice counts once, and erasing an id that was never in it does nothing.
void SmartBettingRecordTable::note_status(const betting_engine_records::BetRecord& record) {
  if (record.is_pending()) {
    m_pending.insert(record.record_id);
  } else {
    m_pending.erase(record.record_id);
  }
}

// Rows.

void SmartBettingRecordTable::open_content(const QString& record_id) {
  // The full package stays with the engine; it is read when asked for.
  QPointer<SmartBettingRecordTable> self(this);
  m_page.引擎().读取<QString>(
      m_table,
      [record_id](BettingEngine& engine) {
        const auto records = engine.get_bet_records();
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
          if (*it && (*it)->record_id.startsWith(record_id)) return (*it)->bet_content;
        }
        return QString();
      },
      [self, record_id](QString content) {
        if (self == nullptr) return;
        if (self->m_content_opener) {
          self->m_content_opener(record_id, content);
          return;
        }
        self->m_page.对话框().信息(
            self->m_page.页面(), QStringLiteral("投注内容"),
            content.trimmed().isEmpty() ? QStringLiteral("本条投注记录没有投注内容。") : content);
      });
}

// The pending set is updated at once, but the row goes through the writer and the delayed flush.
// Code that needs the row in the table must call write_pending_rows first.
void SmartBettingRecordTable::添加记录(const betting_engine_records::BetRecord& record) {
  if (m_table == nullptr) return;
  note_status(record);
  m_writer->add(record);
  schedule_post_update();
}

void SmartBettingRecordTable::更新记录(const betting_engine_records::BetRecord& record) {
  if (m_table == nullptr) return;
  note_status(record);
  m_writer->update(record);
  schedule_post_update();
}

void SmartBettingRecordTable::write_pending_rows(std::size_t at_most) {
  if (m_table == nullptr || m_writer == nullptr) return;
  m_writer->write(placement(), at_most);
}

// Pending ids are collected from all records, hidden ones included, while only displayable records
// become rows. pending_count can therefore be higher than the undecided rows on screen.
void SmartBettingRecordTable::重建(const std::vector<betting_engine_records::BetRecord>& records) {
  if (m_table == nullptr) return;
  m_pending.clear();
  for (const auto& record : records) note_status(record);
  std::vector<const betting_engine_records::BetRecord*> shown;
  for (const auto& record : records) {
    if (!record.hidden_from_display) shown.push_back(&record);
  }
  fill_rows(std::move(shown));
}

void SmartBettingRecordTable::fill_rows(
    std::vector<const betting_engine_records::BetRecord*> shown) {
  // Painting is off while the rows are replaced, so no half-filled table is drawn. It must be on
  // again before recover_paint runs, which would otherwise take the disabled state for damage and
  // repaint everything.
  m_table->setUpdatesEnabled(false);
  m_writer->fill(std::move(shown), placement());
  // With the show-all filter this sets the flag to false, which makes apply_filter return early.
  // Rows left hidden by an earlier filter are therefore revealed by the loop here.
  m_filter_hidden_rows = m_filter != QStringLiteral("全部");
  if (m_filter == QStringLiteral("全部")) {
    for (int row = 0; row < m_table->rowCount(); ++row) m_table->setRowHidden(row, false);
  }
  apply_filter();
  schedule_scroll();
  m_table->setUpdatesEnabled(true);
  recover_paint();
  schedule_auto_fit();
}

void SmartBettingRecordTable::recover_paint() {
  if (m_table == nullptr) return;
  QHeaderView* header = m_table->horizontalHeader();
  // Only a repair asks the layouts again: after every batch write that would
  // lay the whole page out anew.
  bool repaired = false;
  // isHidden is true only for a widget hidden in its own right. A table that is merely on a page
  // not currently shown isn't taken for damaged.
  if (m_table->isHidden()) {
    m_table->setVisible(true);
    repaired = true;
  }
  for (QWidget* widget : {static_cast<QWidget*>(m_table), m_table->viewport(),
                          static_cast<QWidget*>(header), header->viewport()}) {
    if (widget->updatesEnabled()) continue;
    widget->setUpdatesEnabled(true);
    repaired = true;
  }
  if (header->isHidden()) {
    header->setVisible(true);
    repaired = true;
  }
  if (m_table->verticalHeader()->defaultSectionSize() <= 0) {
    m_table->verticalHeader()->setDefaultSectionSize(smart_betting_record_columns::行高);
    repaired = true;
  }
  // The rows written ask for their own repaint: the whole table is painted
  // again only after a repair.
  if (!repaired) return;
  m_table->updateGeometry();
  m_table->viewport()->update();
  header->viewport()->update();
}

// One check at most is waiting. Further requests are dropped until it has run, along with their
// delay, and a negative delay counts as 0.
void SmartBettingRecordTable::schedule_consistency_check(int delay_ms) {
  if (m_check_queued || m_table == nullptr || m_disposing) return;
  m_check_queued = true;
  QPointer<SmartBettingRecordTable> self(this);
  时钟::延后执行(m_table, std::max(0, delay_ms), [self] {
    if (self == nullptr) return;
    self->m_check_queued = false;
    self->ensure_matches_engine(智能投注记录表_文件::kMetricsCheck);
  });
}

// Tests whether the table can be a true picture of that many records. With a limit of 100, 250
// records should give 100 rows and 30 records should give 30; without a limit the row count must
// equal the record count. It also looks for disabled painting, a hidden table or header, no
// visible column, and a first or last row without an issue number.
bool SmartBettingRecordTable::shows_wrongly(std::int64_t records) const {
  const int expected = display_limit_enabled()
                           ? static_cast<int>(std::min<std::int64_t>(records, display_count()))
                           : static_cast<int>(records);
  bool any_visible_column = false;
  for (int i = 0; i < m_table->columnCount(); ++i)
    any_visible_column |= !m_table->isColumnHidden(i);
  bool hidden_row = false;
  // Hidden rows are a fault only when all statuses are shown, as any other filter hides rows on
  // purpose.
  if (m_filter == QStringLiteral("全部")) {
    for (int row = 0; row < m_table->rowCount() && !hidden_row; ++row) {
      hidden_row = m_table->isRowHidden(row);
    }
  }
  const auto blank_issue = [this](int row) {
    return row < 0 || row >= m_table->rowCount() ||
           m_rows->cell_text(row, QStringLiteral("期数")).isEmpty();
  };
  return m_table->rowCount() != expected || !m_table->updatesEnabled() ||
         !m_table->viewport()->updatesEnabled() || m_table->isHidden() ||
         m_table->horizontalHeader()->isHidden() || (expected > 0 && !any_visible_column) ||
         hidden_row || (expected > 0 && (blank_issue(0) || blank_issue(m_table->rowCount() - 1)));
}

// Compares in two steps. The engine's metrics give a cheap first test, and only a mismatch there
// requests a snapshot, which rebuild_if_still_wrong then judges. An engine without records just
// empties the table.
void SmartBettingRecordTable::ensure_matches_engine(const QString& reason) {
  if (m_table == nullptr || m_disposing) return;
  if (reason == 智能投注记录表_文件::kMetricsCheck && !m_writer->idle()) {
    // Rows still on their way: the check looks again once they are written.
    schedule_consistency_check();
    return;
  }
  write_pending_rows();
  const auto total = m_page.引擎().最新指标().total_records;
  if (total <= 0) {
    if (m_table->rowCount() > 0) m_table->setRowCount(0);
    return;
  }
  if (!shows_wrongly(total)) return;
  // The engine's metrics run ahead of its new-record signals, so a count
  // that differs may only be a row on its way. The engine's own answer
  // arrives after every record it reported before it: only a table that is
  // still wrong then is rebuilt, from the rows it can show.
  const int limit = display_limit_enabled() ? display_count() : -1;
  QPointer<SmartBettingRecordTable> self(this);
  m_page.引擎().读取<RecordSnapshot>(
      m_table,
      [limit](BettingEngine& engine) {
        RecordSnapshot snapshot;
        const auto& records = engine.get_bet_records();
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
          if (!*it) continue;
          if ((*it)->is_pending()) snapshot.pending.push_back((*it)->record_id);
          if ((*it)->hidden_from_display) continue;
          ++snapshot.shown_total;
          // Walking from the back keeps the latest records when the limit cuts in, and the reverse
          // below restores ledger order. With records A, B, C, D and a limit of 2, D and C are
          // collected and become C, D, while shown_total is still 4. Pending ids are gathered
          // before the hidden test and regardless of the limit.
          if (limit < 0 || static_cast<int>(snapshot.shown.size()) < limit) {
            snapshot.shown.push_back(**it);
          }
        }
        std::reverse(snapshot.shown.begin(), snapshot.shown.end());
        return snapshot;
      },
      [self, reason](RecordSnapshot snapshot) {
        if (self != nullptr) self->rebuild_if_still_wrong(reason, snapshot);
      });
}

void SmartBettingRecordTable::rebuild_if_still_wrong(const QString& reason,
                                                     const RecordSnapshot& snapshot) {
  if (m_table == nullptr || m_disposing) return;
  write_pending_rows();
  // The second test uses the snapshot's count of displayable records, not the metrics total, and
  // runs after waiting rows are written. A row that was merely late has arrived by now, and the
  // rebuild is skipped.
  if (!shows_wrongly(static_cast<std::int64_t>(snapshot.shown_total))) return;
  const int expected =
      display_limit_enabled()
          ? static_cast<int>(std::min<std::size_t>(snapshot.shown_total, display_count()))
          : static_cast<int>(snapshot.shown_total);
  int visible_rows = 0;
  for (int row = 0; row < m_table->rowCount(); ++row)
    visible_rows += m_table->isRowHidden(row) ? 0 : 1;
  智能投注记录表_文件::表格日志()->info(
      "智能投注投注表与账本不一致，自动重建：原因={}，表格行={}，期望行={}，可见行={}，表格重绘={}"
      "，"
      "表头可见={}",
      (reason.isEmpty() ? QStringLiteral("未说明") : reason).toStdString(), m_table->rowCount(),
      expected, visible_rows, m_table->updatesEnabled(), !m_table->horizontalHeader()->isHidden());
  m_pending = std::set<QString>(snapshot.pending.begin(), snapshot.pending.end());
  std::vector<const betting_engine_records::BetRecord*> shown;
  shown.reserve(snapshot.shown.size());
  // These pointers refer to records inside the snapshot, which the calling lambda owns until this
  // method returns. They must not be kept beyond that.
  for (const auto& record : snapshot.shown) shown.push_back(&record);
  fill_rows(std::move(shown));
}

// The platform's facts of a real bet.

void SmartBettingRecordTable::更新执行记录(const BettingExecutionLedgerRecord& record) {
  if (m_ledger_listener) m_ledger_listener(record);
  if (m_rows == nullptr) return;
  // The bet's own row may still be waiting in the writer, so it is written before the search;
  // otherwise find_row could miss it. The record is also handed to remember before the search, so
  // this happens even if no row is found.
  write_pending_rows();
  m_rows->remember(record);
  const int row = m_rows->find_row(record);
  if (row < 0) return;
  m_rows->apply_ledger(row, record);
  // The ledger data may have changed the status cell, so the row may now belong on the other side
  // of the filter.
  apply_filter();
  // The cell is read back after the update, and only a row that now carries the settled-after-stop
  // status has its stored record id passed on. What m_settled_after_stop reports in turn comes
  // back through 更新记录.
  if (m_rows->cell_text(row, 智能投注记录表_文件::kStatus) ==
      smart_betting_record_columns::kSettledAfterStop) {
    const QTableWidgetItem* first = m_table->item(row, 0);
    if (first != nullptr) m_settled_after_stop.settled(first->data(RECORD_ID_ROLE).toString());
  }
}
