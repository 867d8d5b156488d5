/*
 * Builds the strip above the trend chart and gives the selection code operations to read and
 * change its widgets. Clicks on stars, positions and operation buttons are not handled here: they
 * go to the selection interface, which calls back to check buttons, fill lists or swap the grids.
 * Input-tab work goes through the page's input interface and is skipped when there is none.
 * Widgets exist only after _创建顶部控制区 has run, and the tabs, grids and number box stay null when a
 * page brings its own parameter area, so the operations test for null.
 */
#include "界面模块/指标分析/页面/趋势顶部控制区Mixin.h"

#include "界面模块/主题配置.h"
#include "界面模块/指标分析/页面/趋势分析样式.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using T = 主题配置;

// Input-tab work, when the page has the tabs.
template <typename F>
void 让输入(趋势页面部件接口& 页面, F 动作) {
  // Without an input side the action is dropped silently, so callers can't tell from here whether
  // it ran.
  if (趋势输入操作* 输入 = 页面.输入操作()) 动作(*输入);
}

}  // namespace

QFrame* 趋势顶部控制区Mixin::_创建顶部控制区() { return _创建顶部控制区(nullptr); }

// The selection area has a fixed width and the parameter area takes the stretch, so it gets all
// remaining width. An area passed in becomes a child of the frame through the layout; in that case
// _创建顶部参数区 is never called, and neither the tab index map nor the input pages are filled.
QFrame* 趋势顶部控制区Mixin::_创建顶部控制区(QFrame* 参数区) {
  auto* frame = new QFrame(m_部件.页面());
  frame->setObjectName(QStringLiteral("趋势顶部控制区"));
  frame->setFixedHeight(TREND_TOP_CONTROL_HEIGHT);
  frame->setStyleSheet(
      QStringLiteral("QFrame#趋势顶部控制区 { background-color: %1; border: none; "
                     "border-bottom: 1px solid %2; }"
                     "QLabel { color: %3; font-size: 12px; background: transparent; }")
          .arg(T::面板色, T::边框色, T::次要文本色));
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(8, 5, 10, 6);
  layout->setSpacing(0);
  m_控制区框 = frame;
  layout->addWidget(_创建顶部选择区(frame));
  if (参数区 != nullptr) {
    m_参数区 = 参数区;
    layout->addWidget(参数区, 1);
  } else {
    layout->addWidget(_创建顶部参数区(frame), 1);
  }
  return frame;
}

QFrame* 趋势顶部控制区Mixin::_创建顶部选择区(QWidget* 父部件) {
  auto* area = new QFrame(父部件);
  area->setObjectName(QStringLiteral("趋势顶部选择区"));
  // Margins of 7 + 7, the 48 px star column, 1 px of spacing and the 88 px list add up to 151, so
  // a change to one of them has to be balanced here.
  area->setFixedWidth(152);
  area->setStyleSheet(QStringLiteral("QFrame#趋势顶部选择区 { background-color: %1; "
                                     "border: 1px solid %2; border-right: none; "
                                     "border-top-left-radius: %3px; border-bottom-left-radius: "
                                     "%3px; border-top-right-radius: 0px; "
                                     "border-bottom-right-radius: 0px; }")
                          .arg(T::顶部栏色, T::边框色)
                          .arg(T::圆角小));
  auto* layout = new QHBoxLayout(area);
  layout->setContentsMargins(7, 6, 7, 6);
  // The star column is 4 px wider than its buttons already; a wider gap
  // would push the 88 px list into the 152 px area's right margin.
  layout->setSpacing(1);
  layout->addWidget(_创建顶部星级栏(area));
  layout->addWidget(_创建顶部位置栏(area), 1);
  return area;
}

QWidget* 趋势顶部控制区Mixin::_创建顶部星级栏(QWidget* 父部件) {
  auto* column = new QWidget(父部件);
  column->setFixedWidth(48);
  // The star buttons' sheet is the column's, parsed once for all five.
  column->setStyleSheet(QStringLiteral("* { background: transparent; }") +
                        趋势分析样式::_旧式星级按钮样式());
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  m_星级按钮组 = new QButtonGroup(column);
  // Exclusive means that checking one star releases the previous one; clicking the checked star
  // leaves it checked but still emits clicked.
  m_星级按钮组->setExclusive(true);
  for (int star = 1; star <= 5; ++star) {
    auto* button = new QPushButton(趋势位置::星级显示名称(star), column);
    button->setCheckable(true);
    button->setFixedSize(44, 23);
    button->setCursor(Qt::PointingHandCursor);
    // The star number serves both as the group id and as the map key, so a button can be found
    // from either without relying on its text.
    m_星级按钮组->addButton(button, star);
    m_星级按钮列表[star] = button;
    layout->addWidget(button);
    // Connected to clicked rather than toggled: setChecked from 勾选星级按钮 or 清除星级勾选 then changes the
    // look without starting a star switch.
    QObject::connect(button, &QPushButton::clicked, column,
                     [this, star] { m_选择操作._切换星级(star); });
  }
  layout->addStretch();
  return column;
}

QWidget* 趋势顶部控制区Mixin::_创建顶部位置栏(QWidget* 父部件) {
  auto* list = new QListWidget(父部件);
  list->setFixedSize(88, 143);
  // In this mode a click toggles one entry and leaves the others as they are; reducing that to the
  // positions actually wanted is left to the selection code, which can call 选中位置.
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->setStyleSheet(趋势分析样式::_位置列表样式());
  QObject::connect(list, &QListWidget::itemClicked, list,
                   [this](QListWidgetItem* item) { m_选择操作._选择控制区位置(item->text()); });
  m_位置列表 = list;
  return list;
}

// The grid's buttons take their look from the page's sheet: one parse for
// the page instead of one per button.
void 趋势顶部控制区Mixin::_填充按钮网格页(QWidget* page, QGridLayout*& 网格) {
  page->setStyleSheet(QStringLiteral("* { background: transparent; }") +
                      趋势分析样式::_旧式按钮样式());
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(8);
  // Written through the reference parameter into the caller's member, which is how 设置操作按钮 later
  // finds the grid to refill.
  网格 = new QGridLayout;
  网格->setHorizontalSpacing(5);
  网格->setVerticalSpacing(6);
  网格->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addLayout(网格);
  // The stretch takes the spare width, so the buttons stay together at the left however few there
  // are.
  layout->addStretch();
}

void 趋势顶部控制区Mixin::_填充大底页(QWidget* page) {
  page->setStyleSheet(QStringLiteral("* { background: transparent; }") +
                      趋势分析样式::_旧式按钮样式());
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(8);
  auto* box = new QPlainTextEdit(page);
  // The fixed control area leaves the tab page about 132 px below its top
  // margin: the box fills that height, up to 143 px, and the buttons beside
  // it narrow their height alike rather than being clipped at the bottom.
  box->setFixedWidth(240);
  box->setMaximumHeight(143);
  box->setMinimumHeight(60);
  box->setPlaceholderText(QStringLiteral("号码输入"));
  box->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background-color: %2; "
                                    "border: 1px solid %3; border-radius: %4px; padding: 8px; "
                                    "font-size: 13px; } QPlainTextEdit:focus { border-color: %5; }")
                         .arg(T::文本色, T::输入框色, T::边框亮色)
                         .arg(T::圆角小)
                         .arg(T::主色));
  // Stored for the input tabs as well as for 清空号码输入框; the page owns the box, this is only a
  // pointer to it.
  m_输入选项卡页.号码输入框 = box;
  layout->addWidget(box);
  auto* column = new QVBoxLayout;
  column->setSpacing(5);
  // Makes one button of the column beside the box. The page is the context of the connection, so
  // the action is disconnected when the page is destroyed, together with the box some actions
  // capture.
  auto make = [&](const QString& text, std::function<void()> action) {
    auto* button = new QPushButton(text, page);
    button->setFixedWidth(60);
    button->setMaximumHeight(32);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    QObject::connect(button, &QPushButton::clicked, page, std::move(action));
    column->addWidget(button);
    return button;
  };
  // Inserts at the cursor and replaces a selection, so pasting twice adds to the numbers already
  // there.
  make(QStringLiteral("粘贴"), [box] { box->insertPlainText(QApplication::clipboard()->text()); });
  // With an input side the clearing is its job, so that it can deal with the box in its own way;
  // the box is cleared directly only when there is none.
  make(QStringLiteral("清空"), [this, box] {
    if (趋势输入操作* 输入 = m_部件.输入操作()) {
      输入->清空号码输入();
    } else {
      box->clear();
    }
  });
  make(QStringLiteral("多底"), [this] { 让输入(m_部件, [](趋势输入操作& i) { i.多底出图(); }); });
  make(QStringLiteral("出图"),
       [this] { 让输入(m_部件, [](趋势输入操作& i) { i.号码输入出图(); }); });
  layout->addLayout(column);
  layout->addStretch();
}

QFrame* 趋势顶部控制区Mixin::_创建顶部参数区(QWidget* 父部件) {
  auto* area = new QFrame(父部件);
  area->setObjectName(QStringLiteral("趋势顶部参数区"));
  area->setStyleSheet(QStringLiteral("QFrame#趋势顶部参数区 { background-color: %1; "
                                     "border: 1px solid %2; border-top-left-radius: 0px; "
                                     "border-bottom-left-radius: 0px; border-top-right-radius: "
                                     "%3px; border-bottom-right-radius: %3px; }")
                          .arg(T::顶部栏色, T::边框色)
                          .arg(T::圆角小));
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(8, 5, 8, 6);
  layout->setSpacing(3);
  auto* tabs = new QTabWidget(area);
  tabs->setDocumentMode(true);
  tabs->setStyleSheet(趋势分析样式::_分析专区选项卡样式());
  layout->addWidget(tabs);
  m_分析选项卡 = tabs;

  // Each page goes into the tabs empty and unstyled, and is styled and
  // filled there. The 独胆, 胆拖 and 复式 pages are filled by their own
  // modules.
  std::vector<QWidget*> pages;
  // The pages are made in the order of 选项卡名称, and the fixed indexes 0 to 5 below rely on that
  // order: moving a name there means changing the indexes here too.
  for (int i = 0; i < 选项卡名称.size(); ++i) {
    auto* page = new QWidget;
    m_分析选项卡索引[选项卡名称[i]] = tabs->addTab(page, 选项卡名称[i]);
    pages.push_back(page);
  }
  _填充按钮网格页(pages[0], m_常用按钮网格);
  _填充按钮网格页(pages[1], m_形态按钮网格);
  for (QWidget* page : {pages[2], pages[3], pages[4]}) {
    page->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* page_layout = new QVBoxLayout(page);
    page_layout->setContentsMargins(0, 4, 0, 0);
    page_layout->setSpacing(4);
  }
  // This assigns the whole struct and so sets its number box to null. It has to come before
  // _填充大底页, which stores the box in the same struct.
  m_输入选项卡页 = {tabs, pages[2], pages[3], pages[4]};
  _填充大底页(pages[5]);
  m_参数区 = area;
  return area;
}

void 趋势顶部控制区Mixin::清空号码输入框() {
  if (m_输入选项卡页.号码输入框 != nullptr) m_输入选项卡页.号码输入框->clear();
}

void 趋势顶部控制区Mixin::清除星级勾选() {
  if (m_星级按钮组 == nullptr) return;
  // An exclusive group keeps one button checked; let go of that for a moment.
  m_星级按钮组->setExclusive(false);
  for (QAbstractButton* button : m_星级按钮组->buttons()) button->setChecked(false);
  m_星级按钮组->setExclusive(true);
}

// Searches with find because operator[] would add an unknown name with index 0, the index of the
// first tab.
int 趋势顶部控制区Mixin::分析选项卡索引(const QString& 名称) const {
  const auto it = m_分析选项卡索引.find(名称);
  return it == m_分析选项卡索引.end() ? -1 : it->second;
}

void 趋势顶部控制区Mixin::_设置分析选项卡可见(const QString& 名称, bool 是否可见) {
  const int index = 分析选项卡索引(名称);
  if (m_分析选项卡 != nullptr && index >= 0) m_分析选项卡->setTabVisible(index, 是否可见);
}

// For star 1 the tabs 形态 and 胆拖 are hidden and the first tab is shown under the text 形态, leaving
// 形态, 独胆, 复式 and 大底. Only the visible text changes: the index map keeps the key 常用, so looking up
// 常用 still gives 0 and looking up 形态 gives the hidden tab 1.
void 趋势顶部控制区Mixin::_同步星级分析卡片显示(int 星级) {
  if (星级 < 0) 星级 = m_数据.选择().星级();
  const bool one_star = 星级 == 1;
  if (m_分析选项卡 != nullptr) {
    const int first = 分析选项卡索引(QStringLiteral("常用"));
    const int current = m_分析选项卡->currentIndex();
    // Moves off a tab that is about to be hidden, so that the first tab is what follows and not
    // whichever neighbour Qt would pick.
    if (one_star && (current == 分析选项卡索引(QStringLiteral("形态")) ||
                     current == 分析选项卡索引(QStringLiteral("胆拖")))) {
      m_分析选项卡->setCurrentIndex(first);
    }
    if (first >= 0) {
      m_分析选项卡->setTabText(first, one_star ? QStringLiteral("形态") : QStringLiteral("常用"));
    }
    _设置分析选项卡可见(QStringLiteral("形态"), !one_star);
    _设置分析选项卡可见(QStringLiteral("胆拖"), !one_star);
  }
  让输入(m_部件, [one_star](趋势输入操作& i) { i.同步星级卡片显示(one_star); });
}

// The place in the list is the digit, so null entries must stay in it as gaps. With buttons 3 and
// 7 pressed and 7 disabled the result is {3}.
std::vector<int> 趋势顶部控制区Mixin::_获取按钮列表选中数字(
    const std::vector<QPushButton*>& 按钮列表) {
  std::vector<int> digits;
  for (size_t i = 0; i < 按钮列表.size(); ++i) {
    const QPushButton* button = 按钮列表[i];
    if (button != nullptr && button->isChecked() && button->isEnabled()) {
      digits.push_back(static_cast<int>(i));
    }
  }
  return digits;
}

// Gate to pass before drawing a chart. With no position chosen it lets the selection code restore
// the default one and then looks again, because that may leave the list empty; only then is the
// user warned and false returned. On success the compound rows are brought in line with the
// positions before the caller goes on.
bool 趋势顶部控制区Mixin::_确保趋势出图位置() {
  if (m_数据.选择().位置索引列表().empty()) {
    m_选择操作._恢复默认单位置();
  }
  if (m_数据.选择().位置索引列表().empty()) {
    m_部件.显示警告(QStringLiteral("趋势分析"), QStringLiteral("请先选择星级和位置"));
    return false;
  }
  让输入(m_部件, [](趋势输入操作& i) { i.同步复式位置行显示(); });
  return true;
}

void 趋势顶部控制区Mixin::_清空胆拖复式选择() {
  让输入(m_部件, [](趋势输入操作& i) { i.清空输入控件(); });
}

QPushButton* 趋势顶部控制区Mixin::星级按钮(int 星级) const {
  const auto it = m_星级按钮列表.find(星级);
  return it == m_星级按钮列表.end() ? nullptr : it->second;
}

// The exclusive group releases the button checked before; a star without a button is ignored.
void 趋势顶部控制区Mixin::勾选星级按钮(int 星级) {
  if (QPushButton* button = 星级按钮(星级)) button->setChecked(true);
}

// Both ends are included: 2 and 4 show stars 2, 3 and 4, and a lowest above the highest hides them
// all. Checked states are not touched, so a hidden star can remain the checked one.
void 趋势顶部控制区Mixin::设置星级按钮可见范围(int 最低, int 最高) {
  for (const auto& [star, button] : m_星级按钮列表)
    button->setVisible(star >= 最低 && star <= 最高);
}

void 趋势顶部控制区Mixin::填充位置列表(const QStringList& 名称列表) {
  if (m_位置列表 == nullptr) return;
  // Clearing deletes the items, so item pointers kept from before are invalid afterwards and the
  // selection is gone; callers select again by name.
  m_位置列表->clear();
  for (const QString& name : 名称列表) {
    // Constructing the item with the list as its parent appends it, so no addItem is needed.
    auto* item = new QListWidgetItem(name, m_位置列表);
    item->setToolTip(name);
  }
}

QStringList 趋势顶部控制区Mixin::位置列表项() const {
  QStringList names;
  if (m_位置列表 == nullptr) return names;
  for (int i = 0; i < m_位置列表->count(); ++i) names << m_位置列表->item(i)->text();
  return names;
}

void 趋势顶部控制区Mixin::设为当前位置行(int 行) {
  if (m_位置列表 != nullptr) m_位置列表->setCurrentRow(行);
}

void 趋势顶部控制区Mixin::选中位置(const QStringList& 名称列表) {
  if (m_位置列表 == nullptr) return;
  // Silences every signal of the list until the method returns, so that selecting entries from
  // code does not look like a user's change to whoever listens. Names that are not in the list
  // have no effect.
  const QSignalBlocker blocker(m_位置列表);
  for (int i = 0; i < m_位置列表->count(); ++i) {
    QListWidgetItem* item = m_位置列表->item(i);
    item->setSelected(名称列表.contains(item->text()));
  }
}

void 趋势顶部控制区Mixin::清除位置选中() {
  if (m_位置列表 != nullptr) m_位置列表->clearSelection();
}

QStringList 趋势顶部控制区Mixin::已选位置() const {
  QStringList names;
  if (m_位置列表 == nullptr) return names;
  // The names come in the order selectedItems gives; nothing here sorts them by row.
  for (const QListWidgetItem* item : m_位置列表->selectedItems()) names << item->text();
  return names;
}

namespace 趋势顶部控制区 {

// Width by number of characters: 2 gives 42 px, 3 or 4 give 66 px, and anything longer gets 80 px.
int 操作按钮宽度(const QString& 文本) {
  const auto length = 文本.size();
  if (length <= 2) return 42;
  if (length <= 4) return 66;
  return 80;
}

// Empties a layout for refilling. takeAt hands the item over, hence the delete, but the widget
// belongs to its parent and needs its own removal.
void 清空布局控件(QLayout* 布局) {
  while (QLayoutItem* item = 布局->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // The refill may have been started by a click on one of these very buttons, so they are
      // deleted later, once control is back in the event loop. Hiding them first keeps them from
      // showing through the new ones until then.
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
}

}  // namespace 趋势顶部控制区

void 趋势顶部控制区Mixin::填充操作按钮网格(QGridLayout* 网格, const QStringList& 按钮文本列表,
                                           const std::set<QString>& 同屏按钮集合) {
  if (网格 == nullptr) return;
  趋势顶部控制区::清空布局控件(网格);
  // Made inside the grid's page, whose sheet styles them.
  QWidget* page = 网格->parentWidget();
  for (int i = 0; i < 按钮文本列表.size(); ++i) {
    const QString text = 按钮文本列表[i];
    auto* button = new QPushButton(text, page);
    button->setFixedSize(趋势顶部控制区::操作按钮宽度(text), 24);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("同屏按钮", 同屏按钮集合.contains(text));
    // The text is captured by value and the button is the context, so each connection ends with
    // its button at the next refill.
    QObject::connect(button, &QPushButton::clicked, button,
                     [this, text] { m_选择操作._选择操作区项目(text); });
    // Fills two rows column by column: items 0, 1 and 2 go to (0,0), (1,0) and (0,1), so five
    // buttons take three columns.
    网格->addWidget(button, i % 2, i / 2);
  }
}

bool 趋势顶部控制区Mixin::设置操作按钮(const QStringList& 常用, const QStringList& 形态,
                                       const std::set<QString>& 同屏按钮) {
  if (m_常用按钮网格 == nullptr && m_形态按钮网格 == nullptr) return false;
  填充操作按钮网格(m_常用按钮网格, 常用, 同屏按钮);
  填充操作按钮网格(m_形态按钮网格, 形态, 同屏按钮);
  return true;
}
