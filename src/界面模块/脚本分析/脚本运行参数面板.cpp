/*
 * Lets the user choose star, positions, same-screen mode and parameters for a run, and answers the
 * page's questions about that choice. A script or a new digit count first settles which stars are
 * allowed, then the position list is rebuilt for the star, and the mode decides what is selected
 * in it. Selection changes flow into m_order, which remembers the order of picking; main position
 * and same-screen list are read from it. Programmatic changes to the buttons do not fire clicked,
 * so the code that checks a button also calls the matching update itself.
 */
#include "界面模块/脚本分析/脚本运行参数面板.h"

#include "数据模块/号码位置.h"
#include "界面模块/指标分析/页面/趋势分析样式.h"
#include "界面模块/脚本分析/脚本分析规则.h"
#include "界面模块/脚本分析/脚本参数网格.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace 脚本运行参数面板_文件 {

// The vector fixes the order of the buttons from left to right.
const std::vector<std::pair<ScriptSameScreenMode, QString>>& 模式按钮文本() {
  static const std::vector<std::pair<ScriptSameScreenMode, QString>> texts{
      {ScriptSameScreenMode::单图, QStringLiteral("单图")},
      {ScriptSameScreenMode::选中同屏, QStringLiteral("选中同屏")},
      {ScriptSameScreenMode::全位置, QStringLiteral("全位置")},
      {ScriptSameScreenMode::脚本决定, QStringLiteral("脚本决定")}};
  return texts;
}

}  // namespace 脚本运行参数面板_文件

ScriptRunPanel::ScriptRunPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("scriptRunPanel"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(10);
  layout->addWidget(创建选择栏());
  layout->addWidget(创建参数区(), 1);
  // setChecked does not emit clicked, so the positions for star 1 are built explicitly in the next
  // call.
  m_star_buttons.at(1)->setChecked(true);
  重建位置列表(1);
}

QWidget* ScriptRunPanel::创建选择栏() {
  auto* column = new QWidget(this);
  column->setFixedWidth(选择栏宽度);
  auto* layout = new QHBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  auto* stars = new QVBoxLayout;
  stars->setContentsMargins(0, 0, 0, 0);
  stars->setSpacing(4);
  m_stars = new QButtonGroup(this);
  m_stars->setExclusive(true);
  for (int star = 1; star <= 5; ++star) {
    auto* button = new QPushButton(星级显示名称(star), column);
    button->setCheckable(true);
    button->setFixedSize(44, 23);
    button->setStyleSheet(趋势分析样式::_旧式星级按钮样式());
    m_stars->addButton(button, star);
    m_star_buttons[star] = button;
    stars->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, star] { 点击星级(star); });
  }
  stars->addStretch(1);
  layout->addLayout(stars);
  m_positions = new QListWidget(column);
  m_positions->setObjectName(QStringLiteral("scriptPositionList"));
  m_positions->setFixedSize(88, 143);
  // Multi-selection is set for every mode, so a plain click toggles an item; 点击位置 then corrects
  // the selection for the modes that do not want this.
  m_positions->setSelectionMode(QAbstractItemView::MultiSelection);
  m_positions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_positions->setStyleSheet(趋势分析样式::_位置列表样式());
  connect(m_positions, &QListWidget::itemClicked, this, &ScriptRunPanel::点击位置);
  connect(m_positions, &QListWidget::itemSelectionChanged, this, &ScriptRunPanel::同步选择顺序);
  layout->addWidget(m_positions, 0, Qt::AlignTop);
  return column;
}

QWidget* ScriptRunPanel::创建参数区() {
  using namespace 脚本运行参数面板_文件;
  auto* area = new QWidget(this);
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(5);
  auto* title_row = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("运行参数"), area);
  title->setObjectName(QStringLiteral("scriptPanelTitle"));
  m_hint = new QLabel(QStringLiteral("请选择脚本后设置星级和同屏。"), area);
  m_hint->setObjectName(QStringLiteral("scriptRunHint"));
  title_row->addWidget(title);
  title_row->addWidget(m_hint, 1);
  layout->addLayout(title_row);

  auto* mode_row = new QHBoxLayout;
  mode_row->setSpacing(6);
  mode_row->addWidget(new QLabel(QStringLiteral("同屏"), area));
  m_modes = new QButtonGroup(this);
  m_modes->setExclusive(true);
  for (const auto& [mode, text] : 模式按钮文本()) {
    auto* button = new QPushButton(text, area);
    button->setObjectName(QStringLiteral("scriptModeButton"));
    button->setCheckable(true);
    button->setFixedHeight(24);
    m_modes->addButton(button);
    m_mode_buttons[mode] = button;
    mode_row->addWidget(button);
    // Only a click by the user emits mode_clicked. A default mode taken over from a script goes
    // through 应用模式 alone, so the page can tell the two apart.
    connect(button, &QPushButton::clicked, this, [this, mode = mode] {
      应用模式(mode);
      Q_EMIT mode_clicked(mode);
    });
  }
  m_mode_buttons.at(ScriptSameScreenMode::单图)->setChecked(true);
  mode_row->addStretch(1);
  layout->addLayout(mode_row);

  auto* scroll = new QScrollArea(area);
  scroll->setObjectName(QStringLiteral("scriptParameterScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_grid = new ScriptParameterGrid(scroll);
  scroll->setWidget(m_grid);
  layout->addWidget(scroll, 1);
  return area;
}

void ScriptRunPanel::设置脚本(const ScriptManifest* 脚本, int 位数) {
  // The stars are copied, so the panel does not depend on the manifest staying alive. An empty
  // optional means no script, which is different from a script that supports no star.
  m_supported = 脚本 != nullptr ? std::optional(脚本->supported_stars) : std::nullopt;
  // The list is rebuilt before the mode is applied, because 应用模式 selects among the positions that
  // exist at that moment.
  应用星级可用性(位数);
  if (脚本 == nullptr) {
    m_hint->setText(QStringLiteral("请选择脚本后设置星级和同屏。"));
  } else {
    m_hint->setText(脚本分析规则::支持星级提示(*脚本));
    // Checking the button only changes its look; m_mode and the selection follow from the call
    // after it. Without a script the previous mode stays in place.
    m_mode_buttons.at(脚本->default_same_screen_mode)->setChecked(true);
    应用模式(脚本->default_same_screen_mode);
  }
  m_grid->显示(脚本);
}

void ScriptRunPanel::应用星级可用性(int 位数) {
  m_digits = std::max(1, 位数);
  const std::vector<int> available =
      脚本分析规则::可用星级(m_supported ? &*m_supported : nullptr, m_digits);
  // Has to be read before the loop, which disables and unchecks buttons that 当前星级 would then no
  // longer count.
  const int noted = 当前星级();
  for (auto& [star, button] : m_star_buttons) {
    const bool enabled = std::find(available.begin(), available.end(), star) != available.end();
    button->setEnabled(enabled);
    if (!enabled) {
      // The exclusive group keeps its one checked button; checking another
      // below moves it.
      button->setChecked(false);
    }
  }
  const bool keep = std::find(available.begin(), available.end(), noted) != available.end();
  // The current star is kept if it is still allowed, otherwise the first allowed one is taken:
  // with 5 checked and {2, 3} available, 2 is checked. If nothing is available, star 1 is checked
  // even though its button is disabled.
  const int star = keep ? noted : available.empty() ? 1 : available.front();
  m_star_buttons.at(star)->setChecked(true);
  // Needed even when the star is kept, since a changed digit count can alter which positions it
  // has.
  重建位置列表(star);
}

int ScriptRunPanel::当前星级() const {
  for (const auto& [star, button] : m_star_buttons) {
    // A checked button alone is not enough: with no star available, button 1 is checked but
    // disabled, and the result is the fallback of 1.
    if (button->isChecked() && button->isEnabled()) {
      return star;
    }
  }
  return 1;
}

// Clicking the star that is already checked also lands here and resets the selection to that of a
// fresh list.
void ScriptRunPanel::点击星级(int 星级) {
  重建位置列表(星级);
  if (m_mode == ScriptSameScreenMode::全位置) {
    Q_EMIT status_text(QStringLiteral("已选择") + 星级显示名称(星级) +
                       QStringLiteral("全位置同屏，共") + QString::number(同屏位置列表().size()) +
                       QStringLiteral("张图。"));
  }
}

void ScriptRunPanel::重建位置列表(int 星级) {
  m_positions->clear();
  // Cleared by hand because a star without positions selects nothing afterwards, and names of the
  // previous star would otherwise remain as the main position.
  m_order.clear();
  for (const QString& name : 脚本分析规则::星级位置(星级, m_digits)) {
    auto* item = new QListWidgetItem(name, m_positions);
    item->setToolTip(name);
  }
  if (m_positions->count() == 0) {
    return;
  }
  if (m_mode == ScriptSameScreenMode::全位置) {
    选中全部();
  } else {
    // NoUpdate moves the current row without touching the selection; the selecting is done
    // separately by the next line.
    m_positions->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    m_positions->item(0)->setSelected(true);
  }
}

void ScriptRunPanel::选中全部() {
  for (int row = 0; row < m_positions->count(); ++row) {
    // Each newly selected row runs 同步选择顺序, which appends it. Positions picked earlier therefore
    // stay at the front of m_order, followed by the others from top to bottom.
    m_positions->item(row)->setSelected(true);
  }
}

void ScriptRunPanel::点击位置(QListWidgetItem* 项) {
  if (项 == nullptr) {
    return;
  }
  if (m_mode == ScriptSameScreenMode::单图) {
    // The click has just toggled one item in a multi-selection list. Clearing and selecting again
    // leaves exactly the clicked one, even if the click had deselected it.
    m_positions->clearSelection();
    项->setSelected(true);
    m_positions->setCurrentItem(项, QItemSelectionModel::NoUpdate);
  } else if (m_mode == ScriptSameScreenMode::全位置) {
    // Restores the item that the click toggled off, so no position can be removed in this mode.
    选中全部();
  }
}

// Brings m_order in line with the selection while keeping the order of picking. Names still
// selected keep their places, deselected ones drop out, and new ones follow in row order. With
// m_order C, A and the rows A, B, C selected, the result is C, A, B.
void ScriptRunPanel::同步选择顺序() {
  QStringList selected;
  for (int row = 0; row < m_positions->count(); ++row) {
    if (m_positions->item(row)->isSelected()) {
      selected << m_positions->item(row)->text();
    }
  }
  QStringList order;
  for (const QString& name : std::as_const(m_order)) {
    if (selected.contains(name)) {
      order << name;
    }
  }
  for (const QString& name : std::as_const(selected)) {
    if (!order.contains(name)) {
      order << name;
    }
  }
  m_order = order;
}

void ScriptRunPanel::应用模式(ScriptSameScreenMode 模式) {
  // Set first, because 同屏位置列表 reads m_mode when it counts the positions for the status text.
  m_mode = 模式;
  switch (模式) {
    case ScriptSameScreenMode::全位置:
      选中全部();
      Q_EMIT status_text(QStringLiteral("已选择全位置同屏，脚本将收到") +
                         QString::number(同屏位置列表().size()) + QStringLiteral("个同屏位置。"));
      break;
    case ScriptSameScreenMode::选中同屏:
      // Makes sure at least one position is chosen when the list has any; an existing selection is
      // left as it is.
      if (m_order.isEmpty() && m_positions->count() > 0) {
        m_positions->item(0)->setSelected(true);
      }
      Q_EMIT status_text(QStringLiteral("已选择选中同屏，可在位置列表中选择多项。"));
      break;
    case ScriptSameScreenMode::脚本决定:
      Q_EMIT status_text(QStringLiteral("已选择脚本决定同屏，脚本可自行返回同屏位置列表。"));
      break;
    case ScriptSameScreenMode::单图: {
      if (m_positions->count() > 0) {
        const QList<QListWidgetItem*> found =
            m_order.isEmpty() ? QList<QListWidgetItem*>{}
                              : m_positions->findItems(m_order.front(), Qt::MatchExactly);
        // The item to keep is looked up before the selection is cleared, since clearing it also
        // empties m_order through 同步选择顺序. The position picked first survives, or the first row if
        // none was picked.
        QListWidgetItem* keep = found.isEmpty() ? m_positions->item(0) : found.front();
        m_positions->clearSelection();
        keep->setSelected(true);
        m_positions->setCurrentItem(keep, QItemSelectionModel::NoUpdate);
      }
      Q_EMIT status_text(QStringLiteral("已选择单图模式，脚本按单个出图结果显示。"));
      break;
    }
  }
}

QStringList ScriptRunPanel::位置项() const {
  QStringList names;
  for (int row = 0; row < m_positions->count(); ++row) {
    names << m_positions->item(row)->text();
  }
  return names;
}

std::vector<ScriptPosition> ScriptRunPanel::同屏位置列表() const {
  const int star = 当前星级();
  // Picked positions go out in the order of picking, all positions in list order and regardless of
  // the selection. The other two modes return an empty list, so the run has only its main
  // position.
  switch (m_mode) {
    case ScriptSameScreenMode::选中同屏:
      return 脚本分析规则::同屏位置(m_order, star);
    case ScriptSameScreenMode::全位置:
      return 脚本分析规则::同屏位置(位置项(), star);
    case ScriptSameScreenMode::单图:
    case ScriptSameScreenMode::脚本决定:
      break;
  }
  return {};
}

// The position picked first is the main one. Without a selection the current row stands in, then
// the first row; an empty list leaves the name empty.
ScriptPosition ScriptRunPanel::主位置() const {
  QString name;
  if (!m_order.isEmpty()) {
    name = m_order.front();
  } else if (m_positions->currentItem() != nullptr) {
    name = m_positions->currentItem()->text();
  } else if (m_positions->count() > 0) {
    name = m_positions->item(0)->text();
  }
  return {name, 脚本分析规则::位置索引(name)};
}

nlohmann::ordered_json ScriptRunPanel::参数值() const { return m_grid->参数值(); }

QPushButton* ScriptRunPanel::星级按钮(int 星级) const {
  const auto found = m_star_buttons.find(星级);
  // Numbers outside 1 to 5 have no button and give nullptr.
  return found == m_star_buttons.end() ? nullptr : found->second;
}

QPushButton* ScriptRunPanel::模式按钮(ScriptSameScreenMode 模式) const {
  // at() throws for a mode without a button, so a mode added to the enum also needs an entry in
  // 模式按钮文本.
  return m_mode_buttons.at(模式);
}

QString ScriptRunPanel::提示文本() const { return m_hint->text(); }
