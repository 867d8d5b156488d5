/*
 * Builds the picker's widgets once and afterwards only moves, resizes, shows or hides them as star
 * level and positions change. The page supplies those two and the draws; the checked state of the
 * buttons is the only store of the chosen digits. 同步复式位置行显示 spreads the rows over the panels, has
 * 同步复式布局顺序 rebuild the outer arrangement and then requests new figures. The outputs settle the
 * positions, collect the digits, generate the numbers and pass them to 设置号码包出图状态.
 */
#include "界面模块/指标分析/选项卡/复式选项卡.h"

#include "数据模块/号码位置.h"
#include "界面模块/主题配置.h"
#include "界面模块/指标分析/选项卡/独胆选项卡.h"
#include "界面模块/指标分析/选项卡/趋势输入数字行.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace 复式选项卡_文件 {

const QString& 位置字(int 位置) { return 位置简称列表()[位置]; }

QString 下拉框样式() {
  return QStringLiteral(
             "QComboBox { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: 4px; padding: 0px 2px; font-size: 11px; }\n"
             "QComboBox::drop-down { width: 0px; border: none; }\n"
             "QComboBox QAbstractItemView { color: %1; background-color: %2; "
             "selection-background-color: %4; border: 1px solid %3; }\n")
      .arg(主题配置::文本色, 主题配置::按钮默认色, 主题配置::边框色, 主题配置::主色深);
}

QString 统计空白样式() {
  return QStringLiteral("color: %1; font-size: 9px; background: transparent;")
      .arg(主题配置::次要文本色);
}

// Deleting a layout item does not delete the widget it refers to, so the same widgets can be added
// again afterwards. A nested layout is itself an item and would be destroyed.
void 清空布局(QLayout* 布局) {
  while (QLayoutItem* 项 = 布局->takeAt(0)) delete 项;
}

}  // namespace 复式选项卡_文件

复式选项卡::复式选项卡(趋势输入页面接口& 页面, QWidget* parent) : QWidget(parent), m_页面(页面) {
  using namespace 趋势输入数字行;
  setAttribute(Qt::WA_TranslucentBackground);
  m_外层 = new QHBoxLayout(this);
  m_外层->setContentsMargins(0, 4, 0, 0);
  m_外层->setSpacing(8);

  // The height is only a starting value; 设置面板行 sets a new one whenever the panel receives rows.
  const auto 面板 = [this](QVBoxLayout*& 布局, int 高) {
    auto* f = new QFrame(this);
    f->setObjectName(QStringLiteral("趋势输入面板"));
    f->setStyleSheet(面板样式());
    f->setFixedSize(352, 高);
    布局 = new QVBoxLayout(f);
    布局->setContentsMargins(6, 7, 6, 7);
    布局->setSpacing(3);
    return f;
  };
  m_左侧面板 = 面板(m_左侧布局, 112);
  m_右侧面板 = 面板(m_右侧布局, 78);

  m_操作容器 = new QWidget(this);
  m_操作容器->setAttribute(Qt::WA_TranslucentBackground);
  m_操作列 = new QBoxLayout(QBoxLayout::TopToBottom, m_操作容器);
  m_操作列->setContentsMargins(0, 0, 0, 0);
  m_操作列->setSpacing(6);
  m_全清按钮 = 创建普通按钮(QStringLiteral("全清"), 86, 32, m_操作容器);
  m_出图按钮 = 创建普通按钮(QStringLiteral("复式出图"), 86, 32, m_操作容器);
  m_组选按钮 = 创建普通按钮(QStringLiteral("组选出图"), 86, 32, m_操作容器);
  m_操作列->addWidget(m_全清按钮);
  m_操作列->addWidget(m_出图按钮);
  m_操作列->addWidget(m_组选按钮);
  m_操作列->addStretch();

  m_模式容器 = new QWidget(this);
  m_模式容器->setFixedSize(148, 30);
  m_模式容器->setStyleSheet(勾选框样式());
  auto* 模式布局 = new QHBoxLayout(m_模式容器);
  模式布局->setContentsMargins(0, 0, 0, 0);
  模式布局->setSpacing(8);
  m_遗漏单选 = new QRadioButton(QStringLiteral("遗漏数"), m_模式容器);
  m_出次单选 = new QRadioButton(QStringLiteral("出次数"), m_模式容器);
  // Set before the toggled handlers are connected, so it starts no statistics read; the first read
  // comes from the sync at the end of the constructor.
  m_遗漏单选->setChecked(true);
  模式布局->addWidget(m_遗漏单选);
  模式布局->addWidget(m_出次单选);

  m_低星区域 = new QFrame(this);
  m_低星区域->setObjectName(QStringLiteral("趋势输入面板"));
  m_低星区域->setStyleSheet(面板样式());
  auto* 低星布局 = new QVBoxLayout(m_低星区域);
  低星布局->setContentsMargins(8, 7, 8, 7);
  低星布局->setSpacing(6);
  m_低星位置布局 = new QVBoxLayout;
  m_低星位置布局->setSpacing(3);
  m_低星操作布局 = new QHBoxLayout;
  m_低星操作布局->setSpacing(8);
  低星布局->addLayout(m_低星位置布局);
  低星布局->addLayout(m_低星操作布局);
  m_低星区域->hide();

  // A row exists for each of the five positions from the start, whatever the star level, so m_行,
  // m_按钮 and m_统计 can be indexed by position.
  for (int p = 0; p < 5; ++p) m_行[p] = 创建数字行部件(p, 复式选项卡_文件::位置字(p));

  connect(m_全清按钮, &QPushButton::clicked, this, [this] { 清空复式选择(); });
  connect(m_出图按钮, &QPushButton::clicked, this, [this] { 复式出图(); });
  connect(m_组选按钮, &QPushButton::clicked, this, [this] { 组选出图(); });
  for (QRadioButton* r : {m_遗漏单选, m_出次单选}) {
    connect(r, &QRadioButton::toggled, this, [this](bool 选中) {
      // Switching modes toggles both radio buttons; reacting only to the one being checked gives
      // one refresh per switch.
      if (选中) 刷新复式数字统计();
    });
  }
  同步复式位置行显示();
}

QWidget* 复式选项卡::创建数字行部件(int 位置, const QString& 位置名) {
  auto* 行 = new QWidget(this);
  行->setAttribute(Qt::WA_TranslucentBackground);
  auto* 布局 = new QHBoxLayout(行);
  布局->setContentsMargins(0, 0, 0, 0);
  布局->setSpacing(3);
  auto* 字 = new QLabel(位置名, 行);
  字->setFixedWidth(20);
  布局->addWidget(字);
  for (int d = 0; d < 10; ++d) {
    auto* 格 = new QWidget(行);
    格->setFixedWidth(21);
    auto* 格布局 = new QVBoxLayout(格);
    格布局->setContentsMargins(0, 0, 0, 0);
    格布局->setSpacing(0);
    auto* 按钮 = new QPushButton(QString::number(d), 格);
    按钮->setCheckable(true);
    按钮->setFixedSize(21, 20);
    按钮->setStyleSheet(趋势输入数字行::数字按钮样式());
    auto* 标签 = new QLabel(QStringLiteral("--"), 格);
    标签->setFixedSize(21, 10);
    标签->setAlignment(Qt::AlignCenter);
    标签->setStyleSheet(复式选项卡_文件::统计空白样式());
    格布局->addWidget(按钮);
    格布局->addWidget(标签);
    布局->addWidget(格);
    // Appended in digit order, so the index in the list is the digit itself.
    m_按钮[位置].append(按钮);
    m_统计[位置][d] = 标签;
    // clicked is not emitted by setChecked, so a quick selection or a reset does not run this
    // handler for each button.
    connect(按钮, &QPushButton::clicked, this, [this, 位置, d] { 数字选择变化(位置, d); });
  }
  auto* 快选 = new QComboBox(行);
  快选->setFixedSize(28, 30);
  快选->setToolTip(QStringLiteral("快捷选择"));
  快选->setMaxVisibleItems(16);
  // The box is only 28 wide, so its popup gets a width of its own to keep the item words readable.
  快选->view()->setMinimumWidth(72);
  快选->setStyleSheet(复式选项卡_文件::下拉框样式());
  快选->addItem(QStringLiteral("▼"));
  for (const auto& [名, 数字] : 复式选号计算::快速选择项()) 快选->addItem(名);
  布局->addWidget(快选);
  m_快选[位置] = 快选;
  // activated follows a user's choice only, so the handler can set the index back without calling
  // itself.
  connect(快选, &QComboBox::activated, this, [this, 位置] { 应用快速选择(位置); });
  return 行;
}

// Positions picked on the page win. Without them the star level counts from the first position,
// capped by the lottery's digits: star level 3 in a five-digit lottery gives 0, 1, 2.
std::vector<int> 复式选项卡::当前复式位置索引列表() const {
  std::vector<int> 位置 = m_页面.当前位置索引列表();
  if (!位置.empty()) return 位置;
  const int 星级 = m_页面.当前星级();
  if (星级 <= 0) return {};
  for (int p = 0; p < std::min(星级, m_页面.彩种位数()); ++p) 位置.push_back(p);
  return 位置;
}

void 复式选项卡::数字选择变化(int 位置, int 数字) {
  const auto 已选 = 趋势输入数字行::选中数字(m_按钮[位置]);
  m_页面.更新状态(QStringLiteral("已调整复式第%1位数字 %2，当前该位已选%3个")
                      .arg(位置 + 1)
                      .arg(数字)
                      .arg(已选.size()));
}

void 复式选项卡::应用快速选择(int 位置) {
  QComboBox* 框 = m_快选[位置];
  const QString 项 = 框->currentText();
  if (项.isEmpty() || 项 == QStringLiteral("▼")) return;
  for (const auto& [名, 数字] : 复式选号计算::快速选择项()) {
    if (名 != 项) continue;
    for (int d = 0; d < 10; ++d) {
      // Sets all ten buttons, so the item replaces the earlier choice instead of adding to it;
      // "清", having no digits, releases the whole row.
      m_按钮[位置][d]->setChecked(std::find(数字.begin(), 数字.end(), d) != 数字.end());
    }
  }
  // Back to the arrow, so the box works like a menu. 项 is a copy and still names the choice in the
  // message below.
  框->setCurrentIndex(0);
  m_页面.更新状态(QStringLiteral("已对复式第%1位应用快捷选择：%2").arg(位置 + 1).arg(项));
}

void 复式选项卡::重置() {
  for (const auto& 行 : m_按钮) 趋势输入数字行::全部释放(行);
}

void 复式选项卡::清空复式选择() {
  for (const auto& 行 : m_按钮) 趋势输入数字行::全部释放(行);
  m_页面.更新状态(QStringLiteral("已清空复式数字选择"));
}

std::map<int, std::vector<int>> 复式选项卡::获取复式选择映射() {
  std::map<int, std::vector<int>> 映射;
  for (const int p : 当前复式位置索引列表()) {
    if (p < 0 || p >= 5) continue;
    std::vector<int> 数字 = 趋势输入数字行::选中数字(m_按钮[p]);
    // One empty row rejects the whole selection, since the product over the positions would be
    // empty as well. The empty map returned here is what makes the callers stop.
    if (数字.empty()) {
      const QString 提示 = QStringLiteral("复式要全位置都有选择才能操作。");
      m_页面.更新状态(提示);
      m_页面.显示警告(QStringLiteral("复式选择不完整"), 提示);
      return {};
    }
    映射[p] = std::move(数字);
  }
  return 映射;
}

void 复式选项卡::复式出图() {
  m_页面.确保已选位置();
  // The rows are brought in line with the settled positions before the digits are read from them.
  同步复式位置行显示();
  const auto 映射 = 获取复式选择映射();
  if (映射.empty()) return;
  std::vector<std::vector<int>> 各位;
  // The order of the position list, not the key order of the map, decides the order of the digits
  // within each number.
  for (const int p : 当前复式位置索引列表()) 各位.push_back(映射.at(p));
  号码包出图参数 参数;
  参数.号码包列表 = 复式选号计算::生成直选号码(各位);
  参数.趋势类型 = QStringLiteral("复式出图");
  参数.对象类型 = QStringLiteral("复式包");
  设置号码包出图状态(m_页面, 参数);
}

void 复式选项卡::组选出图() {
  m_页面.确保已选位置();
  同步复式位置行显示();
  const int n = static_cast<int>(m_页面.当前位置索引列表().size());
  const auto 映射 = 获取复式选择映射();
  if (映射.empty()) return;
  std::vector<int> 池;
  // Group output ignores which row a digit came from: rows {1,2} and {2,3} merge into the pool
  // {1,2,3}, which for n = 2 gives six numbers.
  for (const auto& [p, 数字] : 映射) 池.insert(池.end(), 数字.begin(), 数字.end());
  std::sort(池.begin(), 池.end());
  池.erase(std::unique(池.begin(), 池.end()), 池.end());
  // Duplicates across rows can leave too few digits: {1} and {1} with n = 2 shrink to one digit
  // and stop here.
  if (static_cast<int>(池.size()) < n) {
    m_页面.更新状态(QStringLiteral("组选出图至少需要选择%1个不同数字").arg(n));
    return;
  }
  号码包出图参数 参数;
  参数.号码包列表 = 复式选号计算::生成组选号码(池, n);
  参数.趋势类型 = QStringLiteral("组选出图");
  参数.对象类型 = QStringLiteral("组选包");
  设置号码包出图状态(m_页面, 参数);
}

void 复式选项卡::设置面板行(QFrame* 面板, QVBoxLayout* 布局, const std::vector<int>& 位置) {
  for (const int p : 位置) {
    布局->addWidget(m_行[p]);
    m_行[p]->show();
  }
  const int r = static_cast<int>(位置.size());
  面板->setHidden(r == 0);
  // Each row adds 30 for a button over its figure and 3 for spacing; three rows give 33 * 3 + 13 =
  // 112.
  if (r > 0) 面板->setFixedSize(352, 33 * r + 13);
}

void 复式选项卡::同步复式位置行显示() {
  std::vector<int> 可见 = 当前复式位置索引列表();
  // With no position known, up to three rows are still shown so the tab is not blank.
  if (可见.empty()) {
    for (int p = 0; p < std::min(3, m_页面.彩种位数()); ++p) 可见.push_back(p);
  }
  // Only five rows exist, and the indexes below go straight into m_行.
  std::erase_if(可见, [](int p) { return p < 0 || p >= 5; });
  const auto 是可见 = [&](int p) { return std::find(可见.begin(), 可见.end(), p) != 可见.end(); };

  std::vector<int> 左;
  std::vector<int> 右;
  const int 星级 = m_页面.当前星级();
  const int 数 = static_cast<int>(可见.size());
  if (星级 == 4 && 数 == 4) {
    左 = {可见[0], 可见[1]};
    右 = {可见[2], 可见[3]};
  } else if (数 >= 5) {
    左.assign(可见.begin(), 可见.begin() + 3);
    右.assign(可见.begin() + 3, 可见.end());
  } else {
    // Otherwise the position itself picks the side: {0, 3, 4} puts 0 on the left and 3 and 4 on
    // the right.
    for (const int p : 可见) (p <= 2 ? 左 : 右).push_back(p);
  }
  // A row may sit in any of the three layouts from the last sync; it is taken out of all of them
  // before being placed again.
  for (QWidget* 行 : m_行) {
    m_左侧布局->removeWidget(行);
    m_右侧布局->removeWidget(行);
    m_低星位置布局->removeWidget(行);
  }
  设置面板行(m_左侧面板, m_左侧布局, 左);
  设置面板行(m_右侧面板, m_右侧布局, 右);
  for (int p = 0; p < 5; ++p) m_行[p]->setVisible(是可见(p));
  // Runs after the panels are filled, because at star level 2 and below it hides both panels and
  // moves the rows out of them.
  同步复式布局顺序(可见);
  刷新复式数字统计();
}

void 复式选项卡::同步复式布局顺序(const std::vector<int>& 可见位置) {
  const int 星级 = m_页面.当前星级();
  // The button and mode containers switch between the outer layout and the low-star area, so both
  // layouts are emptied before either is refilled.
  复式选项卡_文件::清空布局(m_外层);
  m_低星操作布局->removeWidget(m_操作容器);
  m_低星操作布局->removeWidget(m_模式容器);
  复式选项卡_文件::清空布局(m_低星操作布局);

  m_出图按钮->setText(星级 == 1 ? QStringLiteral("出图") : QStringLiteral("复式出图"));
  m_组选按钮->setHidden(星级 == 1);

  if (星级 <= 2) {
    m_左侧面板->hide();
    m_右侧面板->hide();
    m_操作列->setDirection(QBoxLayout::LeftToRight);
    m_操作容器->setFixedSize(282, 28);
    for (QPushButton* b : {m_全清按钮, m_出图按钮, m_组选按钮}) b->setFixedSize(86, 28);
    int r = 0;
    for (const int p : 当前复式位置索引列表()) {
      if (p < 0 || p >= 5 || std::find(可见位置.begin(), 可见位置.end(), p) == 可见位置.end()) {
        continue;
      }
      m_左侧布局->removeWidget(m_行[p]);
      m_右侧布局->removeWidget(m_行[p]);
      m_低星位置布局->addWidget(m_行[p]);
      // Moving to another parent hides a widget, so the row has to be shown again.
      m_行[p]->show();
      ++r;
    }
    // Keeps room for one row even when no position is listed.
    r = std::clamp(r, 1, 2);
    // Margins 14, rows of 30 with 3 between them, a gap of 6 and buttons of 28: one row gives 78,
    // two give 111.
    m_低星区域->setFixedSize(468, 14 + 30 * r + 3 * (r - 1) + 6 + 28);
    m_低星操作布局->addWidget(m_操作容器);
    m_低星操作布局->addWidget(m_模式容器);
    m_低星操作布局->addStretch();
    m_外层->addWidget(m_低星区域, 0, Qt::AlignTop);
    m_低星区域->show();
  } else {
    m_低星区域->hide();
    m_操作列->setDirection(QBoxLayout::TopToBottom);
    // The low-star branch fixes this container at 282 by 28; both limits are replaced here so that
    // the stacked buttons can take the height they need.
    m_操作容器->setMinimumSize(86, 0);
    m_操作容器->setMaximumSize(86, QWIDGETSIZE_MAX);
    for (QPushButton* b : {m_全清按钮, m_出图按钮, m_组选按钮}) b->setFixedSize(86, 32);
    QList<QWidget*> 顺序{m_左侧面板, m_操作容器, m_右侧面板, m_模式容器};
    // From star level 4 both digit panels come first; at 3 the buttons stand between them.
    if (星级 >= 4) 顺序 = {m_左侧面板, m_右侧面板, m_操作容器, m_模式容器};
    for (QWidget* w : 顺序) m_外层->addWidget(w, 0, Qt::AlignTop);
    m_操作容器->show();
    m_模式容器->show();
  }
  m_外层->addStretch();
}

复式选号计算::统计模式 复式选项卡::当前统计模式() const {
  return m_出次单选->isChecked() ? 复式选号计算::统计模式::出次数 : 复式选号计算::统计模式::遗漏数;
}

void 复式选项卡::刷新复式数字统计() {
  const auto 模式 = 当前统计模式();
  // Occurrences are counted over a fixed number of draws, while omissions use the period count set
  // on the page.
  const int 期数 =
      模式 == 复式选号计算::统计模式::出次数 ? 复式选号计算::出次数默认统计期数 : m_页面.统计期数();
  const int 代次 = ++m_统计代次;
  QPointer<复式选项卡> 自身(this);
  m_页面.读取最新号码(期数, [自身, 代次, 模式](std::optional<QStringList> 号码) {
    // The callback may run after the tab is gone, which the QPointer detects, or after a newer
    // request: if read 7 answers when the counter is already 8, its figures are dropped.
    if (!自身 || 代次 != 自身->m_统计代次) return;
    自身->应用统计(号码, 模式);
  });
}

void 复式选项卡::应用统计(const std::optional<QStringList>& 号码, 复式选号计算::统计模式 模式) {
  const int 位数 = std::min(5, m_页面.彩种位数());
  // A failed read and an empty list look the same to the user: each figure becomes "--".
  const bool 无样本 = !号码 || 号码->isEmpty();
  const auto 值 =
      无样本 ? 复式选号计算::统计值表{} : 复式选号计算::生成数字统计值映射(*号码, 位数, 模式);
  const bool 出次 = 模式 == 复式选号计算::统计模式::出次数;
  const QString 样式 = QStringLiteral(
                           "color: %1; font-size: 9px; font-weight: bold; "
                           "background: transparent;")
                           .arg(出次 ? QStringLiteral("#35d68a") : QStringLiteral("#ffb74d"));
  for (int p = 0; p < 5; ++p) {
    for (int d = 0; d < 10; ++d) {
      QLabel* 标签 = m_统计[p][d];
      if (无样本 || p >= 位数) {
        标签->setText(QStringLiteral("--"));
        标签->setStyleSheet(复式选项卡_文件::统计空白样式());
        标签->setToolTip({});
        continue;
      }
      标签->setText(QString::number(值[p][d]));
      标签->setStyleSheet(样式);
      标签->setToolTip(出次 ? QStringLiteral("%1位数字%2近%3期出次数：%4")
                                  .arg(复式选项卡_文件::位置字(p))
                                  .arg(d)
                                  .arg(号码->size())
                                  .arg(值[p][d])
                            : QStringLiteral("%1位数字%2当前遗漏：%3")
                                  .arg(复式选项卡_文件::位置字(p))
                                  .arg(d)
                                  .arg(值[p][d]));
    }
  }
}
