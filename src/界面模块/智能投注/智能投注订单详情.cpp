/*
 * Shows a bet record in full through a table context menu and two modal dialogs. A right click
 * turns the row into a context of header and cell text pairs, which goes to the caller's open
 * callback; the detail dialog formats such a context as plain text. Its refresh button switches to
 * the busy state and then calls the handler, and it stays disabled until 复位刷新按钮 is called. Cells
 * can hold a stored value beside the visible text, and both reading and marking a row respect that
 * pair.
 */
#include "界面模块/智能投注/智能投注订单详情.h"

#include "界面模块/主题配置.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace 智能投注订单详情_文件 {

// Passing the dialog to the constructor installs the layout on it and gives it ownership, so
// callers only add to the result.
QVBoxLayout* dialog_layout(QDialog* dialog) {
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(10, 10, 10, 8);
  layout->setSpacing(8);
  return layout;
}

// A missing header item and a blank header both give an empty string, which 行上下文 takes as a column
// to skip.
QString header_text(QTableWidget* table, int column) {
  const QTableWidgetItem* item = table->horizontalHeaderItem(column);
  return item == nullptr ? QString() : item->text().trimmed();
}

// The stored value wins whenever one was set, even an empty one; the visible text counts only when
// the role holds nothing. Code that changes a cell must therefore write both, as 标记已撤单 does.
QString cell_full_text(QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  if (item == nullptr) return {};
  const QVariant stored = item->data(Qt::UserRole);
  return stored.isValid() ? stored.toString() : item->text();
}

// The leftmost match wins. Callers must test for -1 before they ask the table for an item.
int column_of(QTableWidget* table, const QString& header) {
  for (int column = 0; column < table->columnCount(); ++column) {
    if (header_text(table, column) == header) return column;
  }
  return -1;
}

}  // namespace 智能投注订单详情_文件

QString smart_betting_detail_dialog_style() {
  return 主题配置::填充样式(QStringLiteral(
      "QDialog { background: %面板色%; font-family: \"%字体族%\"; }"
      "QTextEdit { color: %文本色%; background: %背景色%; border: 1px solid %边框色%;"
      " border-radius: %圆角小%px; padding: 8px; font-size: 13px; }"
      "QPushButton { color: %主色浅%; background: %按钮默认色%; border: 1px solid %边框色%;"
      " border-radius: %圆角小%px; padding: 6px 14px; min-width: 72px; font-weight: bold; }"
      "QPushButton:hover { color: %文本色%; background: %按钮悬停色%; border: 1px solid %主色%; }"
      "QPushButton:disabled { color: %次要文本色%; }"));
}

LaptopDialogGeometry laptop_dialog_geometry(const QSize& available, const QSize& preferred,
                                            const QSize& minimum) {
  // Integer arithmetic, rounded down. With 640 x 480 available, preferred 600 x 460 and minimum
  // 430 x 300, the shares are 550 and 393, so the result is 550 x 393. With 400 available the
  // share is 344 and the minimum of 430 wins, even though it is wider than the area.
  const int width =
      std::min(preferred.width(), std::max(minimum.width(), available.width() * 86 / 100));
  const int height =
      std::min(preferred.height(), std::max(minimum.height(), available.height() * 82 / 100));
  // This matters when the preferred size is below the minimum: preferred 300 with minimum 430
  // gives width 300, and a minimum left at 430 would force the dialog wider again.
  return {QSize(width, height),
          QSize(std::min(minimum.width(), width), std::min(minimum.height(), height))};
}

void apply_laptop_dialog_geometry(QDialog* dialog, int preferred_width, int preferred_height,
                                  int minimum_width, int minimum_height, QScreen* fallback) {
  // The dialog's own screen comes first, then the caller's fallback, then the primary one. With no
  // screen at all the preferred and minimum sizes are applied as given.
  QScreen* screen = dialog->screen();
  if (screen == nullptr) screen = fallback;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  LaptopDialogGeometry geometry{QSize(preferred_width, preferred_height),
                                QSize(minimum_width, minimum_height)};
  if (screen != nullptr) {
    geometry =
        laptop_dialog_geometry(screen->availableGeometry().size(), geometry.size, geometry.minimum);
  }
  dialog->setMinimumSize(geometry.minimum);
  dialog->resize(geometry.size);
  dialog->setSizeGripEnabled(true);
}

QTextEdit* build_detail_text_edit(const QString& object_name, const QString& text,
                                  QWidget* parent) {
  auto* edit = new QTextEdit(parent);
  edit->setObjectName(object_name);
  edit->setReadOnly(true);
  edit->setLineWrapMode(QTextEdit::WidgetWidth);
  // Plain text keeps angle brackets in remarks or bet content visible instead of having them read
  // as rich text.
  edit->setPlainText(text);
  return edit;
}

SmartBettingOrderDetailDialog::SmartBettingOrderDetailDialog(SmartBettingRowContext context,
                                                             QWidget* parent)
    : QDialog(parent), m_context(std::move(context)) {
  using namespace 智能投注订单详情_文件;
  setObjectName(QStringLiteral("betRecordDetailDialog"));
  setWindowTitle(QStringLiteral("订单详情"));
  setStyleSheet(smart_betting_detail_dialog_style());
  setModal(true);
  QVBoxLayout* layout = dialog_layout(this);
  // Reads the member, because the parameter has already been moved from in the initializer list.
  m_text = build_detail_text_edit(QStringLiteral("betRecordDetailText"),
                                  format_bet_record_detail_text(m_context), this);
  layout->addWidget(m_text, 1);
  auto* buttons = new QHBoxLayout();
  m_refresh_button = new QPushButton(QStringLiteral("刷新状态"), this);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  buttons->addWidget(m_refresh_button);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(m_refresh_button, &QPushButton::clicked, this, [this] {
    // The busy state has to come before the handler. A handler that finishes at once and resets
    // the button would otherwise have its reset overwritten.
    显示刷新中();
    if (m_refresh) m_refresh(this);
  });
  apply_laptop_dialog_geometry(this, 600, 460, 430, 300,
                               parent != nullptr ? parent->screen() : nullptr);
}

// Replaces the whole context, so entries found only in the old one disappear from the text. The
// refresh button is left alone and needs its own call to 复位刷新按钮.
void SmartBettingOrderDetailDialog::显示上下文(const SmartBettingRowContext& context) {
  m_context = context;
  m_text->setPlainText(format_bet_record_detail_text(m_context));
}

// Ends the busy state. An empty reason, as order_refresh_block_reason returns when nothing stands
// in the way, enables the button; otherwise the reason becomes the tooltip of the disabled button.
void SmartBettingOrderDetailDialog::复位刷新按钮(const QString& block_reason) {
  m_refresh_button->setText(QStringLiteral("刷新状态"));
  m_refresh_button->setEnabled(block_reason.isEmpty());
  m_refresh_button->setToolTip(block_reason.isEmpty() ? REFRESH_TOOLTIP : block_reason);
}

void SmartBettingOrderDetailDialog::显示刷新中() {
  // A disabled button takes no clicks, so a second refresh cannot be started from this dialog
  // while one is running.
  m_refresh_button->setEnabled(false);
  m_refresh_button->setText(QStringLiteral("刷新中..."));
  m_refresh_button->setToolTip(QStringLiteral("正在后台只读刷新平台订单状态，请稍候。"));
}

SmartBettingContentDialog::SmartBettingContentDialog(const QString& content,
                                                     std::function<void()> copied, QWidget* parent)
    : QDialog(parent) {
  using namespace 智能投注订单详情_文件;
  // Trimmed once and kept, so the text shown, the text copied and 显示文本 agree, the placeholder for
  // blank content included.
  m_text = content.trimmed().isEmpty() ? QStringLiteral("无投注内容") : content.trimmed();
  setObjectName(QStringLiteral("betContentDetailDialog"));
  setWindowTitle(QStringLiteral("投注内容"));
  setStyleSheet(smart_betting_detail_dialog_style());
  setModal(true);
  QVBoxLayout* layout = dialog_layout(this);
  layout->addWidget(build_detail_text_edit(QStringLiteral("betContentDetailText"), m_text, this),
                    1);
  auto* buttons = new QHBoxLayout();
  auto* copy = new QPushButton(QStringLiteral("复制"), this);
  copy->setObjectName(QStringLiteral("compactActionButton"));
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  close->setObjectName(QStringLiteral("compactActionButton"));
  buttons->addWidget(copy);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(copy, &QPushButton::clicked, this, [this, copied = std::move(copied)] {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(m_text);
    if (copied) copied();
  });
  apply_laptop_dialog_geometry(this, 560, 420, 400, 280,
                               parent != nullptr ? parent->screen() : nullptr);
}

// 挂接 compares the chosen action with this label, so the wording must be changed in both places.
QStringList SmartBettingRecordMenu::菜单项() { return {QStringLiteral("查看订单详情")}; }

SmartBettingRowContext SmartBettingRecordMenu::行上下文(
    QTableWidget* table, int row, const std::function<QString(int row)>& full_content) {
  using namespace 智能投注订单详情_文件;
  SmartBettingRowContext context;
  // An empty context means there is no such row, and 挂接 tests for that. A valid row has at least
  // 行号.
  if (table == nullptr || row < 0 || row >= table->rowCount()) return context;
  // This is a position, not an identity: 标记已撤单 reads it back, so it fits only while the rows keep
  // their places.
  context.set(QStringLiteral("行号"), QString::number(row));
  for (int column = 0; column < table->columnCount(); ++column) {
    const QString header = header_text(table, column);
    // If two columns share a header, the right one overwrites the left one.
    if (!header.isEmpty()) context.set(header, cell_full_text(table, row, column));
  }
  // The callback's content comes first, then the 投注内容 column; if both are blank the entry is still
  // written and the formatter shows its placeholder.
  QString content = full_content ? full_content(row) : QString();
  if (content.trimmed().isEmpty()) content = context.value(QStringLiteral("投注内容"));
  context.set(QStringLiteral("完整投注内容"), content);
  return context;
}

void SmartBettingRecordMenu::挂接(QTableWidget* table, std::function<QString(int row)> full_content,
                                  std::function<void(SmartBettingRowContext)> open) {
  if (table == nullptr) return;
  // Without this policy the table does not emit customContextMenuRequested.
  table->setContextMenuPolicy(Qt::CustomContextMenu);
  // With the table as context object the connection ends when the table is destroyed, which keeps
  // the captured pointer valid for each call. A second call for the same table adds another
  // connection, and one click would then open two menus in turn.
  QObject::connect(
      table, &QWidget::customContextMenuRequested, table,
      [table, full_content = std::move(full_content), open = std::move(open)](const QPoint& pos) {
        QTableWidgetItem* item = table->itemAt(pos);
        if (item == nullptr) return;
        table->selectRow(item->row());
        // Built before the menu opens, because exec() runs an event loop in which the table may
        // change. The item pointer is not used after that.
        SmartBettingRowContext context = 行上下文(table, item->row(), full_content);
        if (context.empty()) return;
        QMenu menu(table);
        menu.setObjectName(QStringLiteral("betRecordContextMenu"));
        menu.setStyleSheet(主题配置::菜单样式(1, 主题配置::圆角小));
        for (const QString& label : 菜单项()) menu.addAction(label);
        // The position is in viewport coordinates, hence the mapping through the viewport. A
        // dismissed menu returns null.
        const QAction* chosen = menu.exec(table->viewport()->mapToGlobal(pos));
        if (chosen != nullptr && chosen->text() == QStringLiteral("查看订单详情") && open)
          open(std::move(context));
      });
}

void SmartBettingRecordMenu::标记已撤单(QTableWidget* table, const SmartBettingRowContext& context,
                                        const QString& remark) {
  using namespace 智能投注订单详情_文件;
  if (table == nullptr) return;
  bool ok = false;
  // A context without 行号 yields an empty string, the conversion fails, and nothing is marked.
  const int row = context.value(QStringLiteral("行号")).trimmed().toInt(&ok);
  if (!ok || row < 0 || row >= table->rowCount()) return;
  const int status_column = column_of(table, QStringLiteral("开奖状态"));
  if (QTableWidgetItem* status = status_column >= 0 ? table->item(row, status_column) : nullptr) {
    status->setText(QStringLiteral("已撤单"));
    status->setData(Qt::UserRole, QStringLiteral("已撤单"));
  }
  const int remark_column = column_of(table, QStringLiteral("备注"));
  QTableWidgetItem* note = remark_column >= 0 ? table->item(row, remark_column) : nullptr;
  if (note != nullptr && !remark.trimmed().isEmpty()) {
    // Appends to the stored text rather than the visible one. An old "A" with remark "B" becomes
    // "A；B", with the separator that split_betting_progress_notes splits at. Calling this twice
    // appends the remark twice.
    const QString old = cell_full_text(table, row, remark_column).trimmed();
    const QString text =
        old.isEmpty() ? remark.trimmed() : old + QStringLiteral("；") + remark.trimmed();
    note->setText(text);
    note->setData(Qt::UserRole, text);
  }
}
