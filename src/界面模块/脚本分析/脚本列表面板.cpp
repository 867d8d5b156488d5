/*
 * Builds the list of scripts with its import, refresh, delete and run buttons, and reports user
 * actions to the page as signals. The panel holds the manifests, while the list items carry only a
 * script's id, through which the selection and the tooltips find their manifest again. Refilling
 * the list silences the list widget and then emits script_changed once, so listeners see the
 * finished state. Two flags, one for a running script and one for a busy store, together decide
 * which buttons are enabled.
 */
#include "界面模块/脚本分析/脚本列表面板.h"

#include "界面模块/脚本分析/脚本分析规则.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace 脚本列表面板_文件 {

constexpr int 编号角色 = Qt::UserRole;

QString 普通提示(const ScriptManifest& script) {
  return script.description.isEmpty() ? script.name : script.description;
}

}  // namespace 脚本列表面板_文件

ScriptListPanel::ScriptListPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("scriptListPanel"));
  setFixedWidth(面板宽度);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(5);
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  auto* title = new QLabel(QStringLiteral("官方脚本列表"), this);
  title->setObjectName(QStringLiteral("scriptPanelTitle"));
  row->addWidget(title, 1);
  const auto make = [&](const QString& text, const char* name) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedHeight(26);
    row->addWidget(button);
    return button;
  };
  m_import = make(QStringLiteral("导入"), "scriptImportButton");
  m_import->setToolTip(QStringLiteral("导入Tovren提供的 .vqscript 脚本包"));
  m_refresh = make(QStringLiteral("刷新"), "scriptRefreshButton");
  m_delete = make(QStringLiteral("删除"), "scriptDeleteButton");
  m_run = make(QStringLiteral("运行"), "scriptRunButton");
  m_run->setToolTip(QStringLiteral("运行当前官方脚本"));
  layout->addLayout(row);

  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("scriptList"));
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setFlow(QListView::LeftToRight);
  m_list->setWrapping(true);
  m_list->setResizeMode(QListView::Adjust);
  m_list->setSpacing(3);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(m_list, 1);

  connect(m_import, &QPushButton::clicked, this, &ScriptListPanel::import_clicked);
  connect(m_refresh, &QPushButton::clicked, this, &ScriptListPanel::refresh_clicked);
  connect(m_delete, &QPushButton::clicked, this, &ScriptListPanel::delete_clicked);
  connect(m_run, &QPushButton::clicked, this, &ScriptListPanel::run_clicked);
  connect(m_list, &QListWidget::currentItemChanged, this, &ScriptListPanel::当前项变化);
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // A double click runs the script only on an enabled item, which keeps the notice item from
    // starting anything.
    if (item != nullptr && (item->flags() & Qt::ItemIsEnabled)) {
      Q_EMIT run_clicked();
    }
  });
}

void ScriptListPanel::显示脚本(std::vector<ScriptManifest> 脚本列表, const QString& 选中编号) {
  using namespace 脚本列表面板_文件;
  // Clearing, filling and choosing the row would each be able to fire currentItemChanged, with the
  // list and m_scripts out of step. The blocker covers the list widget only, so the panel's own
  // signal at the end still goes out.
  const QSignalBlocker quiet(m_list);
  m_list->clear();
  // Pointers handed out earlier by 当前脚本 point into the old vector and are invalid from here on.
  m_scripts = std::move(脚本列表);
  int row = 0;
  for (std::size_t i = 0; i < m_scripts.size(); ++i) {
    const ScriptManifest& script = m_scripts[i];
    auto* item = new QListWidgetItem(script.display_name(), m_list);
    item->setData(编号角色, script.script_id);
    item->setToolTip(普通提示(script));
    // Should an id occur twice, the last match becomes the current row; without a match the row
    // stays 0.
    if (script.script_id == 选中编号) {
      row = static_cast<int>(i);
    }
  }
  if (!m_scripts.empty()) {
    m_list->setCurrentRow(row);
    // With signals blocked 当前项变化 does not run, so the detailed tooltip of the current item is set
    // by hand.
    m_list->item(row)->setToolTip(
        脚本分析规则::脚本详情提示(m_scripts[static_cast<std::size_t>(row)]));
  }
  Q_EMIT script_changed();
}

void ScriptListPanel::显示提示项(const QString& 文本) {
  {
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    m_scripts.clear();
    auto* item = new QListWidgetItem(文本, m_list);
    // Without flags the item is neither enabled nor selectable, which is what the double-click
    // handler and 当前脚本 test to tell it from a script.
    item->setFlags(Qt::NoItemFlags);
  }
  Q_EMIT script_changed();
}

const ScriptManifest* ScriptListPanel::当前脚本() const {
  const QListWidgetItem* item = m_list->currentItem();
  if (item == nullptr || !(item->flags() & Qt::ItemIsSelectable)) {
    return nullptr;
  }
  const QString id = item->data(脚本列表面板_文件::编号角色).toString();
  for (const ScriptManifest& script : m_scripts) {
    if (script.script_id == id) {
      // The pointer refers to an element of m_scripts, so it must not be kept beyond the next
      // refill of the list.
      return &script;
    }
  }
  return nullptr;
}

// Moves the six-line tooltip along with the current item: the one left behind gets its short text
// back. Either pointer may be null, when there was no current item before or there is none now.
void ScriptListPanel::当前项变化(QListWidgetItem* 当前, QListWidgetItem* 之前) {
  using namespace 脚本列表面板_文件;
  for (const ScriptManifest& script : m_scripts) {
    const QString id = script.script_id;
    if (之前 != nullptr && 之前->data(编号角色).toString() == id) {
      之前->setToolTip(普通提示(script));
    }
    if (当前 != nullptr && 当前->data(编号角色).toString() == id) {
      当前->setToolTip(脚本分析规则::脚本详情提示(script));
    }
  }
  Q_EMIT script_changed();
}

void ScriptListPanel::设置运行中(bool 运行中) {
  m_running = 运行中;
  同步按钮();
}

void ScriptListPanel::设置脚本库忙(bool 忙) {
  m_store_busy = 忙;
  同步按钮();
}

// Derives all buttons from both flags, so the end of one activity cannot enable a button that the
// other still holds off. A run alone leaves refresh enabled; a busy store disables all four.
void ScriptListPanel::同步按钮() {
  m_run->setText(m_running ? QStringLiteral("分析中...") : QStringLiteral("运行"));
  m_run->setEnabled(!m_running && !m_store_busy);
  m_import->setEnabled(!m_running && !m_store_busy);
  m_delete->setEnabled(!m_running && !m_store_busy);
  m_refresh->setEnabled(!m_store_busy);
}
