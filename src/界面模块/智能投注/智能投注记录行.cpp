/*
 * Turns engine records and platform ledger records into the cells of a table widget, by two paths.
 * For a row written whole, row_texts merges the engine's texts with a ledger record kept earlier
 * by remember, and set_row puts the result into the table. For a row already shown, apply_ledger
 * patches single cells through set_cell and then calls style_row. Both paths take colours, fonts
 * and tooltips from make_item, so a row looks alike either way. Cells are addressed by header text
 * through column, whose answers are cached, so the table's headers must be in place before the
 * first lookup.
 */
#include "界面模块/智能投注/智能投注记录行.h"

#include "common/decimal.h"
#include "界面模块/智能投注/智能投注记录列.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

namespace 智能投注记录行_文件 {

namespace cols = smart_betting_record_columns;
namespace overlay = smart_betting_execution_overlay;

const QString kContent = QStringLiteral("投注内容");
const QString kStatus = QStringLiteral("开奖状态");
const QString kRemark = QStringLiteral("备注");

// The statuses that a platform label must not overwrite, both when a row is built and when it is
// patched.
bool judged_or_cancelled(const QString& status) {
  const QString s = status.trimmed();
  return s == QStringLiteral("中") || s == QStringLiteral("挂") || s == QStringLiteral("已撤单");
}

// A record a stop left behind: it takes no part in the run any more, but the
// platform may still settle its order.
bool detached(const QString& status) {
  const QString s = status.trimmed();
  return s == QStringLiteral("已退出") || s == smart_betting_record_columns::kSettledAfterStop;
}

// The profit the platform settled a real order at; none before the platform
// settled it with a profit.
std::optional<Decimal> settled_profit(const BettingExecutionLedgerRecord& ledger) {
  // latest_status is optional; a record without one compares unequal and yields no profit.
  if (ledger.latest_status() != LedgerStatus::Settled) return std::nullopt;
  // Thousands separators are dropped before parsing, so "1,234.50" is read as 1234.50. A text that
  // does not parse gives no profit, and the callers then treat the order as not settled yet.
  return Decimal::try_parse(ledger.settlement_profit_text.trimmed().remove(QLatin1Char(',')));
}

// That profit signed as the engine writes profits.
std::optional<QString> settled_profit_text(const BettingExecutionLedgerRecord& ledger) {
  const std::optional<Decimal> profit = settled_profit(ledger);
  if (!profit) return std::nullopt;
  return betting_engine_records::signed_amount_text(*profit);
}

QString settled_after_stop_tooltip(const QString& profit) {
  return QStringLiteral("本记录在停止后由平台结算，平台盈亏 %1；它已不参与本轮的倍投和后续投注。")
      .arg(profit);
}

// The content cell widget's record, text and colours, to keep it when they stay.
const char* const kWidgetRecord = "recordId";
const char* const kWidgetText = "displayText";
const char* const kWidgetColors = "rowColors";

// The roles a row's item carries: two items with the same values look the same.
bool same_look(const QTableWidgetItem& a, const QTableWidgetItem& b) {
  // This list has to cover every role that make_item sets. If one were missing, a change in that
  // role alone would count as the same look and set_row would keep the old item.
  for (const int role :
       {static_cast<int>(Qt::DisplayRole), static_cast<int>(Qt::UserRole),
        SmartBettingRecordRows::RECORD_ID_ROLE, static_cast<int>(Qt::ForegroundRole),
        static_cast<int>(Qt::BackgroundRole), static_cast<int>(Qt::FontRole),
        static_cast<int>(Qt::ToolTipRole), static_cast<int>(Qt::TextAlignmentRole)}) {
    if (a.data(role) != b.data(role)) return false;
  }
  return true;
}

QTableWidgetItem* centred(const QString& text, const QString& data) {
  auto* item = new QTableWidgetItem(text);
  // The text is stored a second time as data because current_texts and cell_text read Qt::UserRole
  // before the visible text. The caller owns the item until it is handed to the table.
  item->setData(Qt::UserRole, data);
  item->setTextAlignment(Qt::AlignCenter);
  return item;
}

}  // namespace 智能投注记录行_文件

SmartBettingRecordRows::SmartBettingRecordRows(QTableWidget* table) : m_table(table) {}

void SmartBettingRecordRows::remember(const BettingExecutionLedgerRecord& record) {
  // Records that are not real never enter the map, which lets row_texts return early while it is
  // empty.
  if (!record.is_real()) return;
  const auto key = smart_betting_execution_overlay::ledger_key(record);
  m_ledger[key] = record;
  // The record is stored under the full and the coarser summary key, so a row whose full key
  // differs can still find it. A later record with the same key replaces the earlier one.
  m_ledger[smart_betting_execution_overlay::summary_key(key)] = record;
}

SmartBettingRecordRows::Texts SmartBettingRecordRows::row_texts(
    const betting_engine_records::BetRecord& record) const {
  using namespace 智能投注记录行_文件;
  Texts texts = record.to_table_row();
  // A simulated run has no ledger records to lay over its rows.
  if (m_ledger.empty()) return texts;
  // The key is built from the engine's own amount, count and multiple, so it must be made before
  // the put calls below replace those texts with the ledger's.
  const auto full =
      overlay::record_key(record.scheme_id, record.scheme_name, record.issue_number,
                          texts.value(column(QStringLiteral("投注金额"))),
                          QString::number(record.bet_count), QString::number(record.multiplier));
  auto found = m_ledger.find(full);
  // The exact key goes first; the summary key is a fallback and may hold the record of another bet
  // that shares it.
  if (found == m_ledger.end()) found = m_ledger.find(overlay::summary_key(full));
  if (found == m_ledger.end()) return texts;
  const BettingExecutionLedgerRecord& ledger = found->second;
  const auto put = [&](const QString& header, const QString& text) {
    const int index = column(header);
    // A header the table lacks gives index -1, and the text is then dropped silently.
    if (index >= 0 && index < texts.size()) texts[index] = text;
  };
  // A count or multiple of 0 in the ledger means no value here and leaves the engine's text
  // standing.
  if (ledger.zhushu > 0) put(QStringLiteral("注数"), QString::number(ledger.zhushu));
  if (ledger.multiple > 0) put(QStringLiteral("倍数"), QString::number(ledger.multiple));
  const QString actual = overlay::actual_pricing_amount_text(ledger);
  if (!actual.isEmpty()) put(QStringLiteral("投注金额"), overlay::format_amount_for_table(actual));
  const QString label = overlay::status_label(ledger);
  // The branch below is chosen by the engine's status, not by a platform label, because it decides
  // whether the record still takes part in the run.
  const QString engine_status = betting_engine_records::draw_status_text(record.draw_status);
  if (detached(engine_status)) {
    // Without a settled profit a left-behind row keeps its engine status and profits, and the
    // platform label is not written over it either. With a scheme profit of 10 and a settlement of
    // -4, 方案盈亏 shows the signed form of 6.
    if (const std::optional<Decimal> profit = settled_profit(ledger)) {
      put(QStringLiteral("盈亏"), betting_engine_records::signed_amount_text(*profit));
      // The scheme's profit after this record, as a judged record carries it:
      // where the scheme stood when the run left it, plus what it settled at.
      put(QStringLiteral("方案盈亏"),
          betting_engine_records::signed_amount_text(record.scheme_profit_loss + *profit));
      put(kStatus, smart_betting_record_columns::kSettledAfterStop);
    }
  } else if (!label.isEmpty() && !judged_or_cancelled(engine_status)) {
    put(kStatus, label);
  }
  const int remark = column(kRemark);
  if (remark >= 0 && remark < texts.size()) {
    // The platform part is merged into the remark for every matched record, whichever status
    // branch was taken.
    texts[remark] =
        overlay::replace_platform_status_remark(texts[remark], overlay::row_platform_part(ledger));
  }
  return texts;
}

// Each cell is built as a fresh item and compared with the shown one, then either discarded or
// handed over. The row must already exist in the table.
void SmartBettingRecordRows::set_row(int row, const Texts& texts, const QString& record_id) {
  using namespace 智能投注记录行_文件;
  const LookColumns& look = look_columns();
  const QString status = texts.value(look.status);
  const auto colors = cols::status_colors(status);
  for (int i = 0; i < texts.size() && i < m_table->columnCount(); ++i) {
    QTableWidgetItem* wanted = make_item(i, texts, record_id, colors);
    const QTableWidgetItem* shown = m_table->item(row, i);
    if (shown != nullptr && same_look(*shown, *wanted)) {
      // The unused item never joined the table, so it has to be deleted here.
      delete wanted;
    } else {
      // The table takes ownership of the new item and deletes the one it replaces.
      m_table->setItem(row, i, wanted);
    }
    if (i != look.content) continue;
    const QString display = cols::content_display_text(texts[i]);
    QWidget* cell = m_table->cellWidget(row, i);
    // A content already short and with its blanks collapsed is shown by the plain item alone.
    // Anything that reads differently gets the widget with the button, including an empty content,
    // which is displayed as "--".
    if (display == texts[i]) {
      if (cell != nullptr) m_table->removeCellWidget(row, i);
    } else if (cell != nullptr && cell->property(kWidgetRecord).toString() == record_id &&
               cell->property(kWidgetText).toString() == display) {
      // Record and text are unchanged, so the widget stays and just its colours may change. The
      // record id has to match because the button's click handler holds the id it was created
      // with.
      style_content_widget(cell, status);
    } else {
      // A widget for another record or text is removed and built anew, which also replaces its
      // click handler.
      if (cell != nullptr) m_table->removeCellWidget(row, i);
      set_content_widget(row, i, display, record_id, status);
    }
  }
}

const SmartBettingRecordRows::LookColumns& SmartBettingRecordRows::look_columns() const {
  using namespace 智能投注记录行_文件;
  // Lookups run once, at the first row written or styled. A header not found at that moment stays
  // -1 for the life of this object.
  if (!m_look_columns) {
    m_look_columns =
        LookColumns{column(kContent), column(kStatus), column(QStringLiteral("方案")),
                    column(QStringLiteral("盈亏")), column(QStringLiteral("方案盈亏"))};
  }
  return *m_look_columns;
}

QTableWidgetItem* SmartBettingRecordRows::make_item(
    int index, const Texts& texts, const QString& record_id,
    const smart_betting_record_columns::RowColors& colors) const {
  using namespace 智能投注记录行_文件;
  const LookColumns& look = look_columns();
  const QString& full = texts[index];
  const QString display = index == look.content ? cols::content_display_text(full) : full;
  // For the content column both data and text are the display form, so a long content cannot be
  // read back from its cell; the full text is reached through the content handler.
  QTableWidgetItem* item =
      centred(display, display == full || index != look.content ? full : display);
  // Column 0 carries the id by which find_row and row_index recognise the row.
  if (index == 0) item->setData(RECORD_ID_ROLE, record_id);
  item->setForeground(colors.text);
  // The content item gets no background of its own, unlike the other cells.
  if (index == look.content) {
    item->setToolTip(display != full ? QStringLiteral("投注内容较长，点击详情查看完整号码包。")
                                     : display);
  } else {
    item->setBackground(colors.background);
    item->setToolTip(full.isEmpty() ? display : full);
  }
  if (index == look.scheme || index == look.status) {
    QFont bold;
    bold.setBold(true);
    item->setFont(bold);
    item->setForeground(colors.accent);
  }
  // This comes last so that a signed profit overrides the row's text colour; a text without a
  // leading sign keeps the colour set above.
  if (index == look.profit || index == look.scheme_profit) {
    if (const auto color = cols::profit_color(display)) item->setForeground(*color);
  }
  return item;
}

void SmartBettingRecordRows::set_content_widget(int row, int column_index, const QString& display,
                                                const QString& record_id, const QString& status) {
  using namespace 智能投注记录行_文件;
  auto* cell = new QWidget(m_table);
  cell->setObjectName(QStringLiteral("betContentCellWidget"));
  // These two properties are what set_row compares to decide whether the widget can stay.
  cell->setProperty(kWidgetRecord, record_id);
  cell->setProperty(kWidgetText, display);
  auto* layout = new QHBoxLayout(cell);
  layout->setContentsMargins(8, 4, 6, 4);
  layout->setSpacing(6);
  auto* label = new QLabel(display, cell);
  label->setObjectName(QStringLiteral("betContentCellLabel"));
  label->setAlignment(Qt::AlignCenter);
  label->setToolTip(QStringLiteral("点击右侧 ... 查看完整投注内容"));
  auto* button = new QPushButton(QStringLiteral("..."), cell);
  button->setObjectName(QStringLiteral("betContentDetailButton"));
  button->setFixedSize(30, 26);
  button->setCursor(Qt::PointingHandCursor);
  button->setToolTip(QStringLiteral("查看完整投注内容"));
  layout->addWidget(label, 1);
  layout->addWidget(button);
  // The id is captured by value, so the button keeps working when the row moves. The connection
  // ends with the button or the table, not with this object, which must therefore outlive both or
  // at least any click.
  QObject::connect(button, &QPushButton::clicked, m_table, [this, record_id] {
    // The handler is looked up at the click, so it may be set after the rows were written; with
    // none set, a click does nothing.
    if (m_on_content) m_on_content(record_id);
  });
  style_content_widget(cell, status);
  m_table->setCellWidget(row, column_index, cell);
}

void SmartBettingRecordRows::style_content_widget(QWidget* cell, const QString& status) const {
  using namespace 智能投注记录行_文件;
  // A style sheet costs a repolish of the cell: set only when the colours change.
  const auto colors = cols::status_colors(status);
  // The three colour names joined make a fingerprint of the style; two statuses with the same
  // colours share it and cause no restyle.
  const QString key = colors.background.name() + colors.text.name() + colors.accent.name();
  if (cell->property(kWidgetColors).toString() == key) return;
  cell->setProperty(kWidgetColors, key);
  // The selectors match the object names given in set_content_widget; renaming one there without
  // the other would lose its style. The accent colour %3 serves both the button's text and its
  // border.
  cell->setStyleSheet(
      QStringLiteral(
          "#betContentCellWidget { background: %1; border: none; }"
          "#betContentCellLabel { color: %2; background: transparent; border: none; "
          "font-weight: 600; }"
          "#betContentDetailButton { color: %3; background: rgba(255, 255, 255, 0.06); "
          "border: 1px solid %3; border-radius: 3px; padding: 0px; font-size: 11px; "
          "font-weight: bold; }"
          "#betContentDetailButton:hover { color: #e6edf7; background: rgba(255, 255, 255, "
          "0.14); }")
          .arg(colors.background.name(), colors.text.name(), colors.accent.name()));
}

void SmartBettingRecordRows::style_row(int row, const Texts& texts) {
  using namespace 智能投注记录行_文件;
  const int content_col = column(kContent);
  const auto colors = cols::status_colors(texts.value(column(kStatus)));
  for (int i = 0; i < m_table->columnCount() && i < texts.size(); ++i) {
    QTableWidgetItem* item = m_table->item(row, i);
    if (item == nullptr) continue;
    // A throwaway item supplies the look, and only the four roles below are copied from it. The
    // empty record id therefore never reaches the table, and the id in column 0 survives.
    std::unique_ptr<QTableWidgetItem> wanted(make_item(i, texts, QString(), colors));
    for (const int role :
         {static_cast<int>(Qt::ForegroundRole), static_cast<int>(Qt::BackgroundRole),
          static_cast<int>(Qt::FontRole), static_cast<int>(Qt::ToolTipRole)}) {
      const QVariant value = wanted->data(role);
      // Writing unchanged values is avoided, since each write makes the table announce a change.
      if (item->data(role) != value) item->setData(role, value);
    }
  }
  if (QWidget* cell = m_table->cellWidget(row, content_col)) {
    style_content_widget(cell, texts.value(column(kStatus)));
  }
}

SmartBettingRecordRows::Texts SmartBettingRecordRows::current_texts(int row) const {
  Texts texts;
  for (int i = 0; i < m_table->columnCount(); ++i) {
    const QTableWidgetItem* item = m_table->item(row, i);
    if (item == nullptr) {
      // A missing cell still takes a place in the list, so that the index of a text stays its
      // column number.
      texts << QString();
      continue;
    }
    const QVariant data = item->data(Qt::UserRole);
    texts << (data.isValid() ? data.toString() : item->text());
  }
  return texts;
}

QString SmartBettingRecordRows::cell_text(int row, const QString& header) const {
  // An unknown header gives column -1, for which the table has no item, so the result is empty.
  const QTableWidgetItem* item = m_table->item(row, column(header));
  if (item == nullptr) return {};
  const QVariant data = item->data(Qt::UserRole);
  return (data.isValid() ? data.toString() : item->text()).trimmed();
}

void SmartBettingRecordRows::set_cell(int row, const QString& header, const QString& text,
                                      const QString& tooltip) {
  const int index = column(header);
  if (index < 0) return;
  QTableWidgetItem* item = m_table->item(row, index);
  if (item == nullptr) {
    // The new item is plain; colours and font come from the style_row call that apply_ledger makes
    // after its writes.
    item = 智能投注记录行_文件::centred(text, text);
    m_table->setItem(row, index, item);
  }
  item->setText(text);
  // Text and data must change together, because readers prefer the data and would otherwise see
  // the old value.
  item->setData(Qt::UserRole, text);
  if (!tooltip.isEmpty()) item->setToolTip(tooltip);
}

// Scans from the top on each call; for many lookups, row_index gives the same mapping in one pass,
// except that for a repeated id it keeps the last row and this keeps the first.
int SmartBettingRecordRows::find_row(const QString& record_id) const {
  for (int row = 0; row < m_table->rowCount(); ++row) {
    const QTableWidgetItem* first = m_table->item(row, 0);
    if (first != nullptr && first->data(RECORD_ID_ROLE).toString() == record_id) return row;
  }
  return -1;
}

bool SmartBettingRecordRows::row_matches(int row,
                                         const BettingExecutionLedgerRecord& record) const {
  namespace overlay = smart_betting_execution_overlay;
  const QString issue = record.issue_no.trimmed();
  const QString name = record.scheme_name.trimmed();
  // When the ledger names an issue or scheme, the row must show exactly that text; an empty cell
  // counts as a mismatch.
  if (!issue.isEmpty() && cell_text(row, QStringLiteral("期数")) != issue) return false;
  if (!name.isEmpty() && cell_text(row, QStringLiteral("方案")) != name) return false;
  // Issue and scheme together settle the match, so count, multiple and amount are not compared
  // then. They matter when one of the two names is missing.
  if (!issue.isEmpty() && !name.isEmpty()) return true;
  const QString count = cell_text(row, QStringLiteral("注数"));
  // Count and multiple can rule a row out just when both sides have a value: a ledger count of 5
  // rejects a row showing 6 but accepts one with an empty cell.
  if (record.zhushu != 0 && !count.isEmpty() && count != QString::number(record.zhushu)) {
    return false;
  }
  const QString multiple = cell_text(row, QStringLiteral("倍数"));
  if (record.multiple != 0 && !multiple.isEmpty() && multiple != QString::number(record.multiple)) {
    return false;
  }
  const QString amount = cell_text(row, QStringLiteral("投注金额"));
  const QString known = record.amount_text.trimmed();
  // An amount missing on either side does not speak against the row.
  if (known.isEmpty() || amount.isEmpty()) return true;
  return overlay::decimal_text_equal(known, amount);
}

int SmartBettingRecordRows::find_row(const BettingExecutionLedgerRecord& record) const {
  for (int row = 0; row < m_table->rowCount(); ++row) {
    if (row_matches(row, record)) return row;
  }
  return -1;
}

int SmartBettingRecordRows::column(const QString& header) const {
  if (m_table == nullptr) return -1;
  const auto cached = m_columns.constFind(header);
  if (cached != m_columns.cend()) return *cached;
  int found = -1;
  for (int i = 0; i < m_table->columnCount() && found < 0; ++i) {
    const QTableWidgetItem* item = m_table->horizontalHeaderItem(i);
    if (item != nullptr && item->text().trimmed() == header) found = i;
  }
  // A miss is cached as -1 too, so a header added afterwards would not be found.
  m_columns.insert(header, found);
  return found;
}

QHash<QString, int> SmartBettingRecordRows::row_index() const {
  QHash<QString, int> rows;
  rows.reserve(m_table->rowCount());
  for (int row = 0; row < m_table->rowCount(); ++row) {
    const QTableWidgetItem* first = m_table->item(row, 0);
    // A repeated id overwrites the earlier entry, and rows whose first cell has no id share the
    // empty key.
    if (first != nullptr) rows.insert(first->data(RECORD_ID_ROLE).toString(), row);
  }
  return rows;
}

// The steps depend on their order: cell values first, then the status, then the restyle that reads
// those values back, and finally the special tooltips, which the restyle would replace.
void SmartBettingRecordRows::apply_ledger(int row, const BettingExecutionLedgerRecord& record) {
  using namespace 智能投注记录行_文件;
  if (record.zhushu > 0) set_cell(row, QStringLiteral("注数"), QString::number(record.zhushu));
  if (record.multiple > 0) set_cell(row, QStringLiteral("倍数"), QString::number(record.multiple));
  const QString actual = overlay::actual_pricing_amount_text(record);
  if (!actual.isEmpty()) {
    set_cell(row, QStringLiteral("投注金额"), overlay::format_amount_for_table(actual));
  }
  const QString label = overlay::status_label(record);
  // Read before any status is written, so the decision rests on what the row showed on entry.
  const QString shown = cell_text(row, kStatus);
  const bool left_behind = detached(shown);
  // A row already marked as settled by the platform keeps that text here instead of falling back
  // to the general label; the terminal step further down may still change it.
  if (!label.isEmpty() && !left_behind && !judged_or_cancelled(shown) &&
      shown != QStringLiteral("平台已结算")) {
    set_cell(row, kStatus, label);
  }
  QString part = QStringLiteral("平台状态：") + overlay::platform_status_text(record);
  const QString summary = overlay::settlement_summary(record);
  if (!summary.isEmpty()) part += QStringLiteral("，") + summary;
  // The new platform part is worked into the remark the cell holds now, and the result serves as
  // both text and tooltip.
  const QString remark = overlay::replace_platform_status_remark(cell_text(row, kRemark), part);
  set_cell(row, kRemark, remark, remark);
  // Left-behind rows finish here and skip the terminal statuses below. The status written in this
  // branch also counts as detached, so applying the record again takes the same path.
  if (left_behind) {
    if (const std::optional<QString> profit = settled_profit_text(record)) {
      set_cell(row, QStringLiteral("盈亏"), *profit);
      set_cell(row, kStatus, smart_betting_record_columns::kSettledAfterStop);
    }
    // Runs without a settled profit too, since the count, amount or remark may have changed above.
    style_row(row, current_texts(row));
    if (const std::optional<QString> profit = settled_profit_text(record)) {
      // The profit is present, so set_cell has just made sure that the status cell exists.
      m_table->item(row, column(kStatus))->setToolTip(settled_after_stop_tooltip(*profit));
    }
    return;
  }
  // Terminal status: settled rows say whether the platform's amounts are complete.
  const QString now = cell_text(row, kStatus);
  const std::optional<LedgerStatus> platform = record.latest_status();
  if (!judged_or_cancelled(now) && platform == LedgerStatus::Settled) {
    // Either amount is enough: a payout of "0" with an empty profit counts as complete, while
    // blanks in both do not.
    const bool complete = !record.settlement_payout_text.trimmed().isEmpty() ||
                          !record.settlement_profit_text.trimmed().isEmpty();
    set_cell(row, kStatus, complete ? QStringLiteral("平台已结算") : QStringLiteral("结算同步中"));
  } else if (!judged_or_cancelled(now) && platform == LedgerStatus::Cancelled) {
    set_cell(row, kStatus, QStringLiteral("已撤单"));
  }
  // The row's colours follow the status cell, so this has to come after the terminal status is
  // written.
  style_row(row, current_texts(row));
  // After the restyle, which gives every cell its text as tooltip.
  if (!actual.isEmpty()) {
    if (QTableWidgetItem* amount = m_table->item(row, column(QStringLiteral("投注金额")))) {
      amount->setToolTip(overlay::amount_tooltip(record));
    }
  }
  // The check uses the status from before the terminal step, so it holds for exactly the rows
  // whose settled status was written above.
  if (platform == LedgerStatus::Settled && !judged_or_cancelled(now)) {
    // The cell is read back to learn which of the two settled texts it was given.
    const bool complete = cell_text(row, kStatus) == QStringLiteral("平台已结算");
    m_table->item(row, column(kStatus))
        ->setToolTip(complete
                         ? QStringLiteral(
                               "平台订单已经返回完整结算金额，本地开奖数据同步后会自动回写中/挂。")
                         : QStringLiteral("平台只显示已开奖，返奖和盈亏尚未齐全；本轮不会按挂推进，"
                                          "也不会投注下一期。"));
  }
}
