/*
 * Shows the betting schemes as table rows and turns clicks into signals that carry a scheme id; it
 * stores nothing itself. refresh_schemes copies the list and rebuilds the rows, and from then on
 * row i of the table stands for m_schemes[i], which selection, double click and runtime updates
 * rely on. Enabling goes through a checkbox in each row or one laid over the header. The
 * configuration lock stops enabling, editing, copying, deleting and clearing, while selection and
 * runtime updates go on.
 */
#include "界面模块/智能投注/scheme_list_panel.h"

#include "界面模块/通用组件/table_view_utils.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace scheme_list_panel_cpp {

using betting_scheme::BettingScheme;

constexpr int kRowHeight = 36;
// Each row checkbox carries its scheme's id under this property, so its handler needs no row
// number.
const char* const kSchemeIdProperty = "scheme_id";

QString unlocked_tooltip() { return QStringLiteral("勾选后，该方案可参与自动投注启动预审。"); }
QString locked_tooltip() {
  return QStringLiteral("自动投注运行中，方案启用状态已锁定；关闭自动投注后可修改。");
}

// The tooltip repeats the text so that it can be read in full when the column is too narrow for
// it.
QTableWidgetItem* text_item(const QString& text, Qt::Alignment alignment) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(alignment);
  item->setToolTip(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

QString or_default(const QString& text, const QString& fallback) {
  return text.isEmpty() ? fallback : text;
}

}  // namespace scheme_list_panel_cpp

SchemeListPanel::SchemeListPanel(QWidget* parent) : QWidget(parent) {
  using namespace scheme_list_panel_cpp;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);

  auto* actions = new QHBoxLayout();
  actions->setContentsMargins(0, 0, 0, 0);
  actions->setSpacing(6);
  actions->addStretch(1);
  const QStringList texts = {QStringLiteral("编辑"), QStringLiteral("复制"), QStringLiteral("删除"),
                             QStringLiteral("清空")};
  // The order of the texts fixes the meaning of the indexes used in the connections below: 0 edit,
  // 1 copy, 2 delete, 3 clear.
  for (int i = 0; i < 4; ++i) {
    m_buttons[i] = new QPushButton(texts[i], this);
    m_buttons[i]->setObjectName(QStringLiteral("secondaryButton"));
    actions->addWidget(m_buttons[i]);
  }
  layout->addLayout(actions);

  m_table = new QTableWidget(0, static_cast<int>(_COLUMNS.size()), this);
  m_table->setObjectName(QStringLiteral("schemeTable"));
  m_table->setHorizontalHeaderLabels(_COLUMNS);
  m_table->verticalHeader()->setVisible(false);
  m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setAlternatingRowColors(true);
  // The smallest width that shows every column: the play column counts with its own minimum
  // instead of its listed width, because it is the one that stretches, and the frame is added once
  // for each side.
  int fixed_width = _PLAY_MIN_WIDTH + 2 * m_table->frameWidth();
  for (int column = 0; column < static_cast<int>(_COL_WIDTHS.size()); ++column) {
    if (column != _PLAY_COL) fixed_width += _COL_WIDTHS[column];
  }
  m_table->setMinimumWidth(fixed_width);
  m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  QHeaderView* header = m_table->horizontalHeader();
  header->setStretchLastSection(false);
  for (int column = 0; column < static_cast<int>(_COL_WIDTHS.size()); ++column) {
    header->resizeSection(column, _COL_WIDTHS[column]);
  }
  // This overload sets the mode of all sections, so it has to come before the exceptions below;
  // placed after them it would undo the fixed and stretching columns.
  header->setSectionResizeMode(QHeaderView::Interactive);
  for (const int fixed : {_ENABLE_COL, _PROFIT_COL, _STATUS_COL}) {
    header->setSectionResizeMode(fixed, QHeaderView::Fixed);
  }
  header->setSectionResizeMode(_PLAY_COL, QHeaderView::Stretch);
  layout->addWidget(m_table, 1);
  enable_whole_row_display(m_table, kRowHeight);

  // Over the header, not a header item: the header cannot hold a widget.
  m_header_checkbox = new QCheckBox(header);
  m_header_checkbox->setToolTip(QStringLiteral("点击全选或全取消启用状态"));
  // No layout manages this box, so it must take its size here; position_header_checkbox centres it
  // by that size.
  m_header_checkbox->adjustSize();
  m_header_checkbox->raise();
  connect(header, &QHeaderView::sectionResized, this, [this] { position_header_checkbox(); });
  connect(header, &QHeaderView::geometriesChanged, this, [this] { position_header_checkbox(); });
  // toggled also fires when code changes the box, which is why sync_header_checkbox blocks its
  // signals.
  connect(m_header_checkbox, &QCheckBox::toggled, this,
          [this](bool checked) { on_header_checkbox_changed(checked); });

  connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] { on_selection_changed(); });
  connect(m_table, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { on_cell_double_clicked(row); });
  connect(m_buttons[0], &QPushButton::clicked, this,
          [this] { emit_for_selected(&SchemeListPanel::scheme_edit_requested); });
  connect(m_buttons[1], &QPushButton::clicked, this,
          [this] { emit_for_selected(&SchemeListPanel::scheme_copy_requested); });
  connect(m_buttons[2], &QPushButton::clicked, this,
          [this] { emit_for_selected(&SchemeListPanel::scheme_delete_requested); });
  // Clearing concerns the whole list, so unlike the other three buttons it needs no selected row.
  connect(m_buttons[3], &QPushButton::clicked, this, [this] {
    if (!m_configuration_locked) Q_EMIT schemes_clear_requested();
  });
  position_header_checkbox();
}

SchemeListPanel::~SchemeListPanel() {
  // The table and its header die with the base class, after this part of
  // the panel: a resize they report then must not reach the panel's slots.
  m_table->horizontalHeader()->disconnect(this);
  m_table->disconnect(this);
  m_header_checkbox->disconnect(this);
}

void SchemeListPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Header sizes can still change up to the moment the panel is shown, so the box is placed again
  // here.
  position_header_checkbox();
}

void SchemeListPanel::refresh_schemes(const std::vector<betting_scheme::BettingScheme>& schemes) {
  m_schemes = schemes;
  populate_table();
}

void SchemeListPanel::populate_table() {
  using namespace scheme_list_panel_cpp;
  const int old_row = selected_row();
  const QString remembered = old_row >= 0 && old_row < static_cast<int>(m_schemes.size())
                                 ? m_schemes[old_row].scheme_id
                                 : QString();
  {
    // Keeps the table from reporting selection changes while rows are removed and refilled. The
    // scope ends before a row is selected below, so that selection does reach on_selection_changed
    // and is announced through scheme_selected.
    const QSignalBlocker blocker(m_table);
    m_table->clearContents();
    // Dropping to zero rows removes the old rows together with their checkbox widgets before new
    // ones are made.
    m_table->setRowCount(0);
    m_table->setRowCount(static_cast<int>(m_schemes.size()));
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    for (int row = 0; row < static_cast<int>(m_schemes.size()); ++row) {
      const BettingScheme& scheme = m_schemes[row];
      m_table->setCellWidget(row, _ENABLE_COL, create_enable_widget(scheme));
      m_table->setItem(row, _NAME_COL,
                       text_item(or_default(scheme.scheme_name, QStringLiteral("未命名")), left));
      m_table->setItem(row, _PLAY_COL,
                       text_item(or_default(scheme.play_name, QStringLiteral("-")), left));
      m_table->setItem(
          row, _STRATEGY_COL,
          text_item(or_default(scheme.betting_method, QStringLiteral("-")), Qt::AlignCenter));
      // A rebuild resets profit to this placeholder and status to the scheme's own; live values
      // return with the next update_scheme_runtime.
      m_table->setItem(row, _PROFIT_COL, text_item(QStringLiteral("--"), Qt::AlignCenter));
      m_table->setItem(row, _STATUS_COL, text_item(_scheme_status_text(scheme), Qt::AlignCenter));
    }
  }
  sync_header_checkbox();
  if (!remembered.isEmpty()) {
    select_scheme_by_id(remembered);
  } else if (!m_schemes.empty()) {
    m_table->selectRow(0);
  }
}

// The enabled flag outranks the stored status: an enabled scheme marked Unconfigured still reads
// as enabled. Cases that break out of the switch share the paused text at the end, and so does
// Unknown with no stored word.
QString SchemeListPanel::_scheme_status_text(const betting_scheme::BettingScheme& scheme) {
  using betting_scheme::SchemeStatus;
  if (scheme.enabled) return betting_scheme::scheme_status_text(SchemeStatus::Enabled);
  // A switched-off scheme that was saved or enabled reads as paused; a word
  // of another version shows as it is stored.
  switch (scheme.status) {
    case SchemeStatus::Unconfigured:
    case SchemeStatus::Paused:
      return betting_scheme::scheme_status_text(scheme.status);
    case SchemeStatus::Unknown:
      if (!scheme.foreign_status_word.isEmpty()) return scheme.foreign_status_word;
      break;
    case SchemeStatus::Saved:
    case SchemeStatus::Enabled:
      break;
  }
  return betting_scheme::scheme_status_text(SchemeStatus::Paused);
}

QWidget* SchemeListPanel::create_enable_widget(const betting_scheme::BettingScheme& scheme) {
  // Created without a parent because setCellWidget hands it to the table, which deletes it with
  // the row.
  auto* holder = new QWidget();
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* box = new QCheckBox(holder);
  // Set before toggled is connected, so filling the table does not report a change of state.
  box->setChecked(scheme.enabled);
  box->setProperty(scheme_list_panel_cpp::kSchemeIdProperty, scheme.scheme_id);
  apply_row_checkbox_lock(box);
  layout->addWidget(box, 0, Qt::AlignCenter);
  connect(box, &QCheckBox::toggled, this, [this, box] { on_checkbox_changed(box); });
  return holder;
}

void SchemeListPanel::apply_row_checkbox_lock(QCheckBox* box) const {
  using namespace scheme_list_panel_cpp;
  box->setEnabled(!m_configuration_locked);
  box->setToolTip(m_configuration_locked ? locked_tooltip() : unlocked_tooltip());
}

// Rows without a cell widget are skipped, so an index in the result need not be a row number.
std::vector<QCheckBox*> SchemeListPanel::row_checkboxes() const {
  std::vector<QCheckBox*> boxes;
  for (int row = 0; row < m_table->rowCount(); ++row) {
    if (QWidget* holder = m_table->cellWidget(row, _ENABLE_COL)) {
      boxes.push_back(holder->findChild<QCheckBox*>());
    }
  }
  return boxes;
}

void SchemeListPanel::sync_header_checkbox() {
  // An empty list counts as not all enabled, which leaves the header box unticked.
  bool all = !m_schemes.empty();
  for (const auto& scheme : m_schemes) all = all && scheme.enabled;
  m_all_checked = all;
  // Without the blocker, unticking the box because one of three schemes is off would run
  // on_header_checkbox_changed(false) and switch the other two off as well.
  const QSignalBlocker blocker(m_header_checkbox);
  m_header_checkbox->setChecked(all);
}

// Returns -1 when nothing is selected. Selection is by single rows, so the first range is the
// selected row.
int SchemeListPanel::selected_row() const {
  const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
  return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

QString SchemeListPanel::get_selected_scheme_id() const {
  const int row = selected_row();
  if (row < 0 || row >= static_cast<int>(m_schemes.size())) return {};
  return m_schemes[row].scheme_id;
}

// An id that is not in the list leaves the selection as it is.
void SchemeListPanel::select_scheme_by_id(const QString& scheme_id) {
  for (int row = 0; row < static_cast<int>(m_schemes.size()); ++row) {
    if (m_schemes[row].scheme_id == scheme_id) {
      m_table->selectRow(row);
      return;
    }
  }
}

// Not guarded by the lock, so schemes can still be looked at while their configuration is locked.
void SchemeListPanel::on_selection_changed() {
  const QString id = get_selected_scheme_id();
  if (!id.isEmpty()) Q_EMIT scheme_selected(id);
}

void SchemeListPanel::on_cell_double_clicked(int row) {
  if (m_configuration_locked || row < 0 || row >= static_cast<int>(m_schemes.size())) return;
  Q_EMIT scheme_edit_requested(m_schemes[row].scheme_id);
}

// Takes the signal as a member pointer, so edit, copy and delete share one check of the lock and
// the selection. With no row selected nothing is emitted.
void SchemeListPanel::emit_for_selected(void (SchemeListPanel::*signal)(const QString&)) {
  if (m_configuration_locked) return;
  const QString id = get_selected_scheme_id();
  if (!id.isEmpty()) Q_EMIT(this->*signal)(id);
}

void SchemeListPanel::on_checkbox_changed(QCheckBox* box) {
  if (m_configuration_locked) return;
  const QString id = box->property(scheme_list_panel_cpp::kSchemeIdProperty).toString();
  if (id.isEmpty()) return;
  Q_EMIT scheme_enabled_changed(id, box->isChecked());
  sync_header_checkbox();
}

void SchemeListPanel::on_header_checkbox_changed(bool checked) {
  if (m_configuration_locked) return;
  m_all_checked = checked;
  for (QCheckBox* box : row_checkboxes()) {
    // Blocked so that a row does not also report through on_checkbox_changed; the loop below does
    // the reporting.
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
  }
  for (auto& scheme : m_schemes) {
    // Only real changes are announced: with states on, off, on, ticking the header emits once, for
    // the second scheme.
    if (scheme.enabled == checked) continue;
    scheme.enabled = checked;
    Q_EMIT scheme_enabled_changed(scheme.scheme_id, checked);
  }
}

// Touches only the profit and status cells of the matching row, so selection and checkboxes stay
// as they are. An unknown id changes nothing, and an empty tooltip falls back to the cell's text.
void SchemeListPanel::update_scheme_runtime(const QString& scheme_id, const QString& profit_text,
                                            const QString& status_text,
                                            const QString& profit_tooltip,
                                            const QString& status_tooltip) {
  for (int row = 0; row < static_cast<int>(m_schemes.size()); ++row) {
    if (m_schemes[row].scheme_id != scheme_id) continue;
    if (QTableWidgetItem* profit = m_table->item(row, _PROFIT_COL)) {
      if (profit->text() != profit_text) profit->setText(profit_text);
      profit->setToolTip(profit_tooltip.isEmpty() ? profit_text : profit_tooltip);
    }
    if (QTableWidgetItem* status = m_table->item(row, _STATUS_COL)) {
      if (status->text() != status_text) status->setText(status_text);
      status->setToolTip(status_tooltip.isEmpty() ? status_text : status_tooltip);
    }
    return;
  }
}

void SchemeListPanel::set_configuration_locked(bool locked) {
  // Set before the row boxes are visited, because apply_row_checkbox_lock reads it. Rows built
  // later pick up the lock through create_enable_widget.
  m_configuration_locked = locked;
  for (QPushButton* button : m_buttons) button->setEnabled(!locked);
  m_header_checkbox->setEnabled(!locked);
  for (QCheckBox* box : row_checkboxes()) apply_row_checkbox_lock(box);
}

void SchemeListPanel::position_header_checkbox() {
  const QHeaderView* header = m_table->horizontalHeader();
  const QSize box = m_header_checkbox->size();
  // The viewport position follows a horizontal scroll of the table.
  const int x = header->sectionViewportPosition(_ENABLE_COL) +
                (header->sectionSize(_ENABLE_COL) - box.width()) / 2;
  const int y = (header->height() - box.height()) / 2;
  m_header_checkbox->move(x, y);
  m_header_checkbox->raise();
}
