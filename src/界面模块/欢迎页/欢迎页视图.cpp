/*
 * Shows the lobby page: a title area, a grid of category cards, and a panel below them that opens
 * with the lotteries of the chosen category. The constructor loads the category list and builds
 * the page once; afterwards the optional current category index and the page width decide what is
 * shown. Choosing or collapsing a category changes the index and refreshes the styles, while a
 * resize recomputes the column counts and places cards and lottery buttons again. The card, button
 * and category lists share one index. A chosen lottery leaves the page as its code through the
 * callback.
 */
#include "界面模块/欢迎页/欢迎页视图.h"

#include "界面模块/主题配置.h"
#include "界面模块/欢迎页/欢迎页装饰.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace 欢迎页装饰;

欢迎页视图::欢迎页视图(彩种回调 彩种选择回调, std::function<void()> 更多彩种回调, QWidget* parent)
    : QWidget(parent),
      m_彩种选择回调(std::move(彩种选择回调)),
      m_更多彩种回调(std::move(更多彩种回调)) {
  // Both are filled before the page is built, because the cards, the counts and the default
  // button's tooltip read them.
  m_分类列表 = 正式彩种分类();
  for (const 正式彩种配置项& item : 正式彩种配置列表()) {
    m_彩种索引.insert(item.彩种代码, item);
  }
  初始化界面();
}

int 欢迎页视图::计算分类列数(int 宽度) {
  // Checked from the widest down: a width of 1320 gives 4 columns, 1319 gives 2 and 899 gives 1.
  if (宽度 >= 1320) {
    return 4;
  }
  return 宽度 >= 900 ? 2 : 1;
}

int 欢迎页视图::计算彩种列数(int 宽度) {
  // The steps differ from the card grid's: at 1000 the page has 2 card columns but 3 lottery
  // columns. The largest result, 5, is also the bound of the stretch loop in _刷新彩种详情布局, so the two
  // must change together.
  if (宽度 >= 1320) {
    return 5;
  }
  if (宽度 >= 1120) {
    return 4;
  }
  return 宽度 >= 920 ? 3 : 2;
}

QString 欢迎页视图::获取分类场景说明(const QString& 分类名称) {
  if (分类名称 == QStringLiteral("时时彩")) {
    return QStringLiteral("适合：稳定趋势观察 / 中高频复盘");
  }
  if (分类名称 == QStringLiteral("分分彩")) {
    return QStringLiteral("适合：分钟级变化 / 高频分析");
  }
  if (分类名称 == QStringLiteral("福体彩")) {
    return QStringLiteral("适合：低频复盘 / 长周期观察");
  }
  return QStringLiteral("适合：数字趋势分析");
}

void 欢迎页视图::初始化界面() {
  setObjectName(QStringLiteral("welcomeRoot"));
  // A plain QWidget subclass doesn't paint its style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(
      QStringLiteral(
          "QWidget#welcomeRoot { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 "
          "#050f1c, stop:0.55 #081725, stop:1 #0c2031); font-family: '%1'; }\n"
          "QScrollArea, QScrollArea > QWidget > QWidget#welcomeContent { background: transparent; "
          "border: none; }\n"
          "QLabel { background: transparent; border: none; }\n"
          "QScrollBar:vertical { width: 8px; margin: 4px 2px 4px 0px; background: transparent; }\n"
          "QScrollBar::handle:vertical { min-height: 36px; border-radius: 4px; background: "
          "#27445d; }\n"
          "QScrollBar::handle:vertical:hover { background: %2; }\n"
          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }\n"
          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: "
          "transparent; }\n")
          .arg(主题配置::字体族, 主题配置::主色深));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  m_滚动区域 = new QScrollArea(this);
  // The content follows the viewport's width and the horizontal bar is off, so a narrow page has
  // to be met with fewer columns.
  m_滚动区域->setWidgetResizable(true);
  m_滚动区域->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_滚动区域->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_滚动区域->setFrameShape(QFrame::NoFrame);
  // The viewport and the content stay unfilled so that the root's gradient shows through.
  m_滚动区域->viewport()->setAutoFillBackground(false);
  root->addWidget(m_滚动区域);

  // Created without a parent; setWidget below hands it to the scroll area, which deletes it from
  // then on.
  auto* content = new QWidget();
  content->setObjectName(QStringLiteral("welcomeContent"));
  content->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(40, 30, 40, 32);
  layout->setSpacing(20);
  layout->addWidget(_创建大厅标题区());
  layout->addWidget(创建能力摘要区(this));
  layout->addWidget(创建分类标题区(this));
  m_入口布局 = new QGridLayout();
  m_入口布局->setHorizontalSpacing(16);
  m_入口布局->setVerticalSpacing(16);
  // The cards are only created and collected here; _刷新网格布局 puts them into the grid once the column
  // count is known.
  for (int i = 0; i < static_cast<int>(m_分类列表.size()); ++i) {
    QFrame* card = _创建分类卡片(i, m_分类列表[static_cast<size_t>(i)]);
    m_分类卡片列表 << card;
  }
  layout->addLayout(m_入口布局);
  layout->addWidget(_创建彩种详情区());
  layout->addWidget(创建底部状态区(this));
  layout->addStretch(1);
  m_滚动区域->setWidget(content);
  // These come last because they touch the cards, their buttons and the detail panel, all of which
  // must exist by then.
  _刷新分类选中状态();
  _刷新响应式布局();
}

QWidget* 欢迎页视图::_创建大厅标题区() {
  auto* hero = new QFrame(this);
  hero->setObjectName(QStringLiteral("heroCard"));
  hero->setMinimumHeight(226);
  hero->setStyleSheet(QStringLiteral(
      "QFrame#heroCard { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #102a40, "
      "stop:0.58 #10283b, stop:1 #17283e); border: 1px solid #31536d; border-radius: 18px; }\n"));
  添加阴影(hero, 30, 10, 82, 18);
  auto* layout = new QHBoxLayout(hero);
  layout->setContentsMargins(32, 26, 24, 26);
  layout->setSpacing(24);
  auto* left = new QVBoxLayout();
  left->setSpacing(10);
  left->addStretch(1);
  left->addWidget(文字(
      QStringLiteral("VELQUA  AI  WORKSPACE"),
      字样(QStringLiteral("#63dfff"), 11, true) + QStringLiteral(" letter-spacing: 2px;"), hero));
  left->addWidget(
      文字(QStringLiteral("欢迎回到Velqua大厅"), 字样(QStringLiteral("#f6fbff"), 34, true), hero));
  auto* tags = new QHBoxLayout();
  tags->setSpacing(8);
  tags->addWidget(创建状态标签(QStringLiteral("本地数据优先"), QStringLiteral("#4cd6ff"), this));
  tags->addWidget(创建状态标签(QStringLiteral("分类后展示彩种"), QStringLiteral("#4be4b3"), this));
  tags->addWidget(创建状态标签(QStringLiteral("分析过程可追溯"), QStringLiteral("#f0c76b"), this));
  tags->addStretch(1);
  left->addLayout(tags);
  left->addStretch(1);
  layout->addLayout(left, 1);
  layout->addWidget(_创建默认入口面板());
  return hero;
}

QWidget* 欢迎页视图::_创建默认入口面板() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("defaultPanel"));
  panel->setMinimumWidth(300);
  panel->setMaximumWidth(330);
  panel->setStyleSheet(QStringLiteral(
      "QFrame#defaultPanel { background: rgba(6, 18, 31, 152); border: 1px solid rgba(108, 196, "
      "225, 70); border-radius: 14px; }\n"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(18, 16, 18, 16);
  layout->setSpacing(10);
  layout->addWidget(
      文字(QStringLiteral("今日工作台"), 字样(QStringLiteral("#7c9aae"), 11, true), panel));
  auto* metrics = new QHBoxLayout();
  metrics->setSpacing(8);
  metrics->addWidget(
      创建数字摘要(QString::number(m_分类列表.size()), QStringLiteral("分析分区"), this));
  metrics->addWidget(
      创建数字摘要(QString::number(正式彩种配置列表().size()), QStringLiteral("可用彩种"), this));
  metrics->addWidget(创建数字摘要(QStringLiteral("60s"), QStringLiteral("轻量检查"), this));
  layout->addLayout(metrics);
  layout->addStretch(1);

  m_默认入口按钮 = new QPushButton(QStringLiteral("进入默认工作台"), panel);
  m_默认入口按钮->setMinimumHeight(40);
  m_默认入口按钮->setCursor(Qt::PointingHandCursor);
  const QString code = 默认彩种代码();
  const auto found = m_彩种索引.constFind(code);
  // The lookup only decides the tooltip: for a default code that isn't in the index the text is
  // general, and the button still passes that code on.
  m_默认入口按钮->setToolTip(QStringLiteral("默认入口：") + (found != m_彩种索引.constEnd()
                                                                 ? found->彩种名称
                                                                 : QStringLiteral("系统默认彩种")));
  m_默认入口按钮->setStyleSheet(QStringLiteral(
      "QPushButton { background: #27badc; color: #041521; border: 1px solid #61e6ff; "
      "border-radius: 9px; padding: 7px 12px; font-size: 13px; font-weight: bold; }\n"
      "QPushButton:hover { background: #62ddf1; border-color: #b4f6ff; }\n"
      "QPushButton:pressed { background: #1ea3c2; }\n"));
  connect(m_默认入口按钮, &QPushButton::clicked, this, [this, code] { _选择彩种(code); });
  layout->addWidget(m_默认入口按钮);

  m_大厅说明按钮 = new QPushButton(QStringLiteral("查看大厅说明"), panel);
  m_大厅说明按钮->setMinimumHeight(30);
  m_大厅说明按钮->setCursor(Qt::PointingHandCursor);
  m_大厅说明按钮->setFlat(true);
  m_大厅说明按钮->setStyleSheet(QStringLiteral(
      "QPushButton { background: transparent; color: #9fb9cb; font-size: 12px; text-align: left; "
      "padding: 2px 0px; border: none; }\nQPushButton:hover { color: #e6f8ff; }\n"));
  connect(m_大厅说明按钮, &QPushButton::clicked, this, [this] {
    if (m_更多彩种回调) {
      m_更多彩种回调();
    }
  });
  layout->addWidget(m_大厅说明按钮);
  return panel;
}

QFrame* 欢迎页视图::_创建分类卡片(int 索引, const 正式彩种分类配置& 分类) {
  // The accents repeat when there are more categories than colours. _刷新分类选中状态 uses the same
  // modulo, so the bar and the button of a card keep one colour.
  const QString accent = 分类强调色.at(索引 % 分类强调色.size());
  auto* card = new QFrame(this);
  card->setObjectName(QStringLiteral("categoryCard"));
  card->setMinimumHeight(188);
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  添加阴影(card, 20, 7, 52, 15);
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(18, 16, 18, 16);
  layout->setSpacing(10);
  auto* bar = new QFrame(card);
  bar->setFixedHeight(3);
  bar->setStyleSheet(
      QStringLiteral("background: %1; border-radius: 1px; border: none;").arg(accent));
  layout->addWidget(bar);
  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  row->addWidget(
      文字(QStringLiteral("0") + QString::number(索引 + 1), 字样(accent, 12, true), card));
  row->addWidget(文字(分类.分类名称, 字样(QStringLiteral("#f3fbff"), 22, true), card));
  row->addStretch(1);
  row->addWidget(
      文字(QStringLiteral("  %1 个彩种  ").arg(分类.彩种列表.size()),
           QStringLiteral("color: #a6c2d3; background: rgba(34, 70, 94, 132); border: "
                          "1px solid rgba(81, 137, 169, 80); border-radius: 9px; padding: "
                          "2px 4px; font-size: 11px; font-weight: bold;"),
           card));
  layout->addLayout(row);
  layout->addWidget(文字(分类.分类说明, 字样(QStringLiteral("#9bb3c3"), 12), card, true));
  layout->addWidget(文字(获取分类场景说明(分类.分类名称), 字样(accent, 11, true), card));
  layout->addStretch(1);
  auto* button = new QPushButton(QStringLiteral("查看") + 分类.分类名称, card);
  button->setMinimumHeight(34);
  button->setCursor(Qt::PointingHandCursor);
  // The index is captured by value and names the same category for the page's lifetime, as the
  // list is set only in the constructor.
  connect(button, &QPushButton::clicked, this, [this, 索引] { 选择分类(索引); });
  layout->addWidget(button);
  // Appended here while the caller appends the card, so both lists grow by one per category and
  // stay in step.
  m_分类按钮列表 << button;
  return card;
}

QFrame* 欢迎页视图::_创建彩种详情区() {
  m_彩种详情区 = new QFrame(this);
  m_彩种详情区->setObjectName(QStringLiteral("lotteryDetailPanel"));
  m_彩种详情区->setStyleSheet(QStringLiteral(
      "QFrame#lotteryDetailPanel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 "
      "#0c1e2f, stop:1 #0c2637); border: 1px solid rgba(84, 146, 176, 105); border-radius: 16px; "
      "}\n"));
  添加阴影(m_彩种详情区, 20, 7, 46, 16);
  auto* layout = new QVBoxLayout(m_彩种详情区);
  layout->setContentsMargins(18, 16, 18, 18);
  layout->setSpacing(12);
  auto* title_row = new QHBoxLayout();
  title_row->setSpacing(10);
  m_彩种详情标题 =
      文字(QStringLiteral("选择彩种"), 字样(QStringLiteral("#f4fbff"), 18, true), m_彩种详情区);
  m_彩种详情提示 = 文字(QStringLiteral("请选择上方分类"), 字样(QStringLiteral("#7fd6ff"), 12, true),
                        m_彩种详情区);
  title_row->addWidget(m_彩种详情标题);
  title_row->addWidget(m_彩种详情提示);
  title_row->addStretch(1);
  auto* collapse = new QPushButton(QStringLiteral("收起"), m_彩种详情区);
  collapse->setFixedWidth(72);
  collapse->setMinimumHeight(30);
  collapse->setCursor(Qt::PointingHandCursor);
  collapse->setStyleSheet(QStringLiteral(
      "QPushButton { background: rgba(7, 24, 38, 168); color: #9fb9cb; border: 1px solid #29475d; "
      "border-radius: 8px; font-size: 12px; font-weight: bold; }\n"
      "QPushButton:hover { color: #ffffff; border-color: #48d8ff; }\n"));
  connect(collapse, &QPushButton::clicked, this, [this] { 收起彩种详情(); });
  title_row->addWidget(collapse);
  layout->addLayout(title_row);
  m_彩种详情说明 = 文字(QStringLiteral("选择分类后会在这里展开对应彩种。"),
                        字样(QStringLiteral("#98afbf"), 12), m_彩种详情区, true);
  layout->addWidget(m_彩种详情说明);
  m_彩种详情布局 = new QGridLayout();
  m_彩种详情布局->setHorizontalSpacing(10);
  m_彩种详情布局->setVerticalSpacing(10);
  layout->addLayout(m_彩种详情布局);
  // Hidden until 选择分类 shows it; the grid starts empty and is filled by _刷新彩种详情布局.
  m_彩种详情区->hide();
  return m_彩种详情区;
}

QPushButton* 欢迎页视图::_创建彩种按钮(const 正式彩种配置项& 彩种) {
  using T = 主题配置;
  auto* button = new QPushButton(彩种.彩种名称, m_彩种详情区);
  button->setToolTip(彩种.说明);
  button->setMinimumHeight(38);
  button->setCursor(Qt::PointingHandCursor);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setStyleSheet(
      QStringLiteral("QPushButton { background: rgba(7, 24, 38, 168); color: #c4d8e4; border: 1px "
                     "solid #29475d; border-radius: 8px; font-size: 12px; font-weight: bold; "
                     "padding: 5px 8px; }\n"
                     "QPushButton:hover { background: %1; color: #ffffff; border-color: %2; }\n"
                     "QPushButton:pressed { background: %3; }\n")
          .arg(T::按钮悬停色, T::主色, T::按钮选中色));
  const QString code = 彩种.彩种代码;
  connect(button, &QPushButton::clicked, this, [this, code] { _选择彩种(code); });
  return button;
}

void 欢迎页视图::_选择彩种(const QString& 彩种代码) {
  if (m_彩种选择回调) {
    m_彩种选择回调(彩种代码);
  }
}

void 欢迎页视图::选择分类(int 索引) {
  if (索引 < 0 || 索引 >= static_cast<int>(m_分类列表.size())) {
    return;
  }
  // Set first, because the three refreshes below read it. Picking the open category again keeps
  // its buttons, since the layout refresh then finds nothing changed.
  m_当前分类索引 = 索引;
  m_彩种详情区->show();
  _刷新分类选中状态();
  _刷新彩种详情();
  _刷新彩种详情布局();
}

void 欢迎页视图::清空彩种按钮() {
  // takeAt gives up the item, so it is deleted here; that doesn't delete the widget it holds,
  // which is dealt with separately.
  while (QLayoutItem* item = m_彩种详情布局->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      // Detached at once so that it leaves the panel now. The deletion waits for the event loop,
      // so a button whose click is still being handled isn't destroyed in the middle of it.
      widget->setParent(nullptr);
      widget->deleteLater();
    }
    delete item;
  }
  m_彩种按钮列表.clear();
}

void 欢迎页视图::收起彩种详情() {
  m_当前分类索引.reset();
  m_彩种详情区->hide();
  清空彩种按钮();
  // Forgets what was rendered, so the next choice, even of the same category, builds its buttons
  // anew.
  m_详情已渲染分类索引.reset();
  m_当前彩种列数 = 0;
  _刷新分类选中状态();
}

void 欢迎页视图::_刷新分类选中状态() {
  for (int i = 0; i < m_分类卡片列表.size(); ++i) {
    const QString accent = 分类强调色.at(i % 分类强调色.size());
    // The optional is tested before it is read; after a collapse no index matches, and every card
    // goes back to the plain style and the "查看" text.
    const bool selected = m_当前分类索引 && *m_当前分类索引 == i;
    const QString& name = m_分类列表[static_cast<size_t>(i)].分类名称;
    m_分类卡片列表[i]->setStyleSheet(分类卡片样式(accent, selected));
    m_分类按钮列表[i]->setStyleSheet(分类按钮样式(accent, selected));
    m_分类按钮列表[i]->setText((selected ? QStringLiteral("已选择") : QStringLiteral("查看")) +
                               name);
  }
}

void 欢迎页视图::_刷新彩种详情() {
  if (!m_当前分类索引) {
    return;
  }
  const 正式彩种分类配置& category = m_分类列表[static_cast<size_t>(*m_当前分类索引)];
  m_彩种详情标题->setText(category.分类名称 + QStringLiteral("彩种"));
  m_彩种详情提示->setText(QStringLiteral("%1 个入口").arg(category.彩种列表.size()));
  m_彩种详情说明->setText(category.分类说明 +
                          QStringLiteral(" 选择下方彩种后进入对应分析工作台。"));
}

// The breakpoints are compared with the full page width, including the scroll bar and the
// content's 40px side margins.
int 欢迎页视图::视图宽度() const { return width(); }

void 欢迎页视图::_刷新彩种详情布局() {
  if (!m_当前分类索引) {
    return;
  }
  const 正式彩种分类配置& category = m_分类列表[static_cast<size_t>(*m_当前分类索引)];
  const int columns = 计算彩种列数(视图宽度());
  // This runs on every resize, so the buttons are rebuilt only when the category, the column count
  // or the number of buttons differs. From 1000 to 1100 pixels the count stays 3 and nothing
  // happens; at 1120 it becomes 4 and the grid is built again.
  if (m_详情已渲染分类索引 == m_当前分类索引 && m_当前彩种列数 == columns &&
      m_彩种详情布局->count() == static_cast<int>(category.彩种列表.size())) {
    return;
  }
  清空彩种按钮();
  for (int i = 0; i < static_cast<int>(category.彩种列表.size()); ++i) {
    QPushButton* button = _创建彩种按钮(category.彩种列表[static_cast<size_t>(i)]);
    m_彩种按钮列表 << button;
    // Fills row by row: with 4 columns, index 5 lands in row 1, column 1.
    m_彩种详情布局->addWidget(button, i / columns, i % columns);
  }
  // Runs over the largest column count, so that columns left from a wider layout lose their
  // stretch; otherwise they would go on taking space while empty.
  for (int column = 0; column < 5; ++column) {
    m_彩种详情布局->setColumnStretch(column, column < columns ? 1 : 0);
  }
  m_当前彩种列数 = columns;
  m_详情已渲染分类索引 = m_当前分类索引;
}

void 欢迎页视图::_刷新网格布局() {
  while (m_入口布局->count() > 0) {
    // Only the layout items are deleted; the cards belong to their parent widget and are added
    // again below.
    delete m_入口布局->takeAt(0);
  }
  for (int i = 0; i < m_分类卡片列表.size(); ++i) {
    // With 2 columns, index 3 lands in row 1, column 1. The top alignment lets a card keep its own
    // height instead of being stretched to the tallest one in its row.
    m_入口布局->addWidget(m_分类卡片列表[i], i / m_当前分类列数, i % m_当前分类列数, Qt::AlignTop);
  }
  for (int column = 0; column < 4; ++column) {
    m_入口布局->setColumnStretch(column, column < m_当前分类列数 ? 1 : 0);
  }
}

void 欢迎页视图::_刷新响应式布局() {
  // Must come first, because _刷新网格布局 divides by this count; 计算分类列数 returns at least 1.
  m_当前分类列数 = 计算分类列数(视图宽度());
  _刷新网格布局();
  _刷新彩种详情布局();
}

void 欢迎页视图::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _刷新响应式布局();
}
