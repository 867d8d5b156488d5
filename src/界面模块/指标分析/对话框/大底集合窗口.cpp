/*
 * Lets the user type number packages into a grid of cards and turns them into named lists for
 * charting. Each card parses its own text on demand; the window gathers the enabled, non-empty
 * cards through 同屏映射, combines them where the action asks for it and passes the outcome to 接受,
 * which stores it and closes the dialog. A request that yields nothing only changes the status
 * line and leaves the window open. The single-card action bypasses the gathering and reads its
 * card directly. After closing, the caller fetches the result with 获取多底映射.
 */
#include "界面模块/指标分析/对话框/大底集合窗口.h"

#include "界面模块/主题配置.h"
#include "界面模块/通用组件/趋势输入号码解析.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace 大底集合运算 {

QStringList 交集(const std::vector<QStringList>& 号码包列表) {
  if (号码包列表.empty()) return {};
  // Starts from the first package and only removes, so the result never exceeds that package:
  // {01,02,03} with {02,03,04} leaves {02,03}.
  std::unordered_set<QString> 结果(号码包列表.front().cbegin(), 号码包列表.front().cend());
  for (std::size_t i = 1; i < 号码包列表.size(); ++i) {
    const std::unordered_set<QString> 本包(号码包列表[i].cbegin(), 号码包列表[i].cend());
    std::erase_if(结果, [&](const QString& 号码) { return !本包.contains(号码); });
  }
  QStringList 列表(结果.begin(), 结果.end());
  列表.sort();
  return 列表;
}

QStringList 并集(const std::vector<QStringList>& 号码包列表) {
  QStringList 列表;
  std::unordered_set<QString> 已有;
  for (const QStringList& 包 : 号码包列表) {
    for (const QString& 号码 : 包) {
      // insert reports whether the number is new, so repeats are dropped while first-seen order
      // holds: {03,01} and {01,02} give 03, 01, 02.
      if (已有.insert(号码).second) 列表.append(号码);
    }
  }
  return 列表;
}

QStringList 次数范围(const std::vector<QStringList>& 号码包列表, int 最少次数, int 最多次数,
                     int 位置数量) {
  QHash<QString, int> 次数;
  for (const QStringList& 包 : 号码包列表) {
    // A package holds no repeats, so each counts once.
    for (const QString& 号码 : 包) ++次数[号码];
  }
  const auto 符合 = [&](int c) { return 最少次数 <= c && c <= 最多次数; };
  QStringList 结果;
  // A lower bound of 0 also admits numbers absent from every package, which 次数 has no entry for,
  // so the whole space has to be walked.
  if (最少次数 == 0) {
    const int 长度 = std::max(1, 位置数量);
    long long 总数 = 1;
    // 10 to the power 长度, so the work grows tenfold with each position; three positions mean 1000
    // candidates.
    for (int i = 0; i < 长度; ++i) 总数 *= 10;
    for (long long v = 0; v < 总数; ++v) {
      // Zero-padded to full width so the lookup matches keys of that width: with 长度 3, v = 7
      // becomes "007". Equal widths also make counting order the sort order.
      const QString 号码 = QStringLiteral("%1").arg(v, 长度, 10, QChar(u'0'));
      if (符合(次数.value(号码, 0))) 结果.append(号码);
    }
    return 结果;
  }
  // With a lower bound of 1 or more, only numbers that occur can qualify, so the counted ones
  // suffice; QHash is unordered, hence the sort.
  for (auto it = 次数.cbegin(); it != 次数.cend(); ++it) {
    if (符合(it.value())) 结果.append(it.key());
  }
  结果.sort();
  return 结果;
}

}  // namespace 大底集合运算

namespace {

QString 主题填充(QString 样式) {
  // Markers are named and closed by a second "%", so "%主色%" cannot match inside "%主色深%", and one
  // marker may occur several times in a sheet.
  return 样式.replace(QStringLiteral("%面板浅色%"), 主题配置::面板浅色)
      .replace(QStringLiteral("%面板色%"), 主题配置::面板色)
      .replace(QStringLiteral("%顶部栏色%"), 主题配置::顶部栏色)
      .replace(QStringLiteral("%边框亮色%"), 主题配置::边框亮色)
      .replace(QStringLiteral("%边框色%"), 主题配置::边框色)
      .replace(QStringLiteral("%次要文本色%"), 主题配置::次要文本色)
      .replace(QStringLiteral("%文本色%"), 主题配置::文本色)
      .replace(QStringLiteral("%输入框色%"), 主题配置::输入框色)
      .replace(QStringLiteral("%按钮默认色%"), 主题配置::按钮默认色)
      .replace(QStringLiteral("%按钮悬停色%"), 主题配置::按钮悬停色)
      .replace(QStringLiteral("%按钮选中色%"), 主题配置::按钮选中色)
      .replace(QStringLiteral("%主色深%"), 主题配置::主色深)
      .replace(QStringLiteral("%主色%"), 主题配置::主色)
      .replace(QStringLiteral("%字体%"), 主题配置::字体族)
      .replace(QStringLiteral("%圆角%"), QString::number(主题配置::圆角小));
}

QString 按钮样式() {
  return 主题填充(QStringLiteral(
      "QPushButton { color: %次要文本色%; background-color: %按钮默认色%; "
      "border: 1px solid %边框色%; border-radius: %圆角%px; font-size: 12px; padding: 0px; }\n"
      "QPushButton:hover { color: %文本色%; background-color: %按钮悬停色%; "
      "border-color: %主色%; }\n"
      "QPushButton:pressed { background-color: %按钮选中色%; }\n"));
}

QString 次数框样式() {
  return 主题填充(QStringLiteral(
      "QSpinBox { color: %文本色%; background-color: %输入框色%; border: 1px solid %边框亮色%; "
      "border-radius: %圆角%px; padding-left: 8px; padding-right: 16px; font-size: 13px; "
      "font-weight: bold; selection-background-color: %主色深%; selection-color: %文本色%; }\n"
      "QSpinBox:focus { border-color: %主色%; }\n"
      "QSpinBox::up-button, QSpinBox::down-button { width: 15px; "
      "background-color: %按钮默认色%; border: none; border-left: 1px solid %边框色%; }\n"
      "QSpinBox::up-button { subcontrol-origin: padding; subcontrol-position: top right; "
      "border-top-right-radius: %圆角%px; }\n"
      "QSpinBox::down-button { subcontrol-origin: padding; subcontrol-position: bottom right; "
      "border-bottom-right-radius: %圆角%px; }\n"
      "QSpinBox::up-arrow, QSpinBox::down-arrow { width: 8px; height: 5px; }\n"));
}

QString 小标签样式() {
  return 主题填充(QStringLiteral(
      "color: %次要文本色%; font-size: 12px; background: transparent; border: none;"));
}

QPushButton* 新按钮(const QString& 文本, int 宽, int 高, QWidget* parent,
                    const QString& 样式 = 按钮样式()) {
  auto* 按钮 = new QPushButton(文本, parent);
  按钮->setFixedSize(宽, 高);
  按钮->setStyleSheet(样式);
  按钮->setCursor(Qt::PointingHandCursor);
  return 按钮;
}

}  // namespace

// The card starts enabled and works without a chart callback, since the click handler tests 出图回调
// first. A 位置数量 below 1 counts as 1.
大底输入卡片::大底输入卡片(const QString& 名称, int 位置数量,
                           std::function<void(const QString&)> 出图回调, QWidget* parent)
    : QFrame(parent),
      m_名称(名称),
      m_位置数量(std::max(1, 位置数量)),
      m_出图回调(std::move(出图回调)) {
  setObjectName(QStringLiteral("大底输入卡片"));
  setFixedSize(258, 166);
  setStyleSheet(主题填充(QStringLiteral(
      "QFrame#大底输入卡片 { background-color: %面板浅色%; border: 1px solid %边框色%; "
      "border-radius: %圆角%px; }\n"
      "QPlainTextEdit { color: %文本色%; background-color: %输入框色%; "
      "border: 1px solid %边框亮色%; border-radius: %圆角%px; padding: 5px; font-size: 12px; }\n"
      "QCheckBox { color: %次要文本色%; font-size: 12px; background: transparent; }\n"
      "QLabel { background: transparent; border: none; color: %次要文本色%; }\n")));
  auto* 布局 = new QHBoxLayout(this);
  布局->setContentsMargins(6, 5, 6, 6);
  布局->setSpacing(6);

  auto* 左列 = new QVBoxLayout;
  auto* 标题行 = new QHBoxLayout;
  auto* 名称标签 = new QLabel(名称, this);
  名称标签->setFixedWidth(58);
  m_注数 = new QLabel(QStringLiteral("0注"), this);
  m_注数->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  标题行->addWidget(名称标签);
  标题行->addStretch();
  标题行->addWidget(m_注数);
  左列->addLayout(标题行);
  m_输入框 = new QPlainTextEdit(this);
  m_输入框->setPlaceholderText(QStringLiteral("号码"));
  左列->addWidget(m_输入框, 1);
  布局->addLayout(左列, 1);

  auto* 右列 = new QVBoxLayout;
  右列->setSpacing(6);
  m_组选 = new QCheckBox(QStringLiteral("组选"), this);
  m_启用 = new QCheckBox(QStringLiteral("启用"), this);
  m_启用->setChecked(true);
  右列->addWidget(m_组选);
  右列->addWidget(m_启用);
  auto* 粘贴 = 新按钮(QStringLiteral("粘贴"), 54, 32, this);
  auto* 清空按钮 = 新按钮(QStringLiteral("清空"), 54, 32, this);
  auto* 出图 = 新按钮(QStringLiteral("出图"), 54, 32, this);
  右列->addWidget(粘贴);
  右列->addWidget(清空按钮);
  右列->addWidget(出图);
  布局->addLayout(右列);

  // A long paste re-parses once the typing pauses, not on every key.
  m_计数延时 = new QTimer(this);
  m_计数延时->setSingleShot(true);
  m_计数延时->setInterval(150);
  connect(m_计数延时, &QTimer::timeout, this, [this] { 刷新注数(); });
  // start() restarts a running timer, so the recount fires 150 ms after the last change rather
  // than the first.
  connect(m_输入框, &QPlainTextEdit::textChanged, m_计数延时, qOverload<>(&QTimer::start));
  connect(m_组选, &QCheckBox::toggled, this, [this] { 刷新注数(); });
  connect(粘贴, &QPushButton::clicked, this,
          [this] { 设置文本(QApplication::clipboard()->text()); });
  connect(清空按钮, &QPushButton::clicked, this, [this] { 清空(); });
  connect(出图, &QPushButton::clicked, this, [this] {
    if (m_出图回调) m_出图回调(m_名称);
  });
  刷新注数();
}

void 大底输入卡片::设置文本(const QString& 文本) {
  m_输入框->setPlainText(文本);
  // setPlainText has just started the timer through textChanged; recounting here shows the number
  // at once and cancels that pending run.
  刷新注数();
}

QString 大底输入卡片::文本() const { return m_输入框->toPlainText(); }

void 大底输入卡片::清空() {
  m_输入框->clear();
  // Clearing also re-enables the card, so text entered later takes part without another click; 组选
  // keeps its state.
  m_启用->setChecked(true);
  刷新注数();
}

bool 大底输入卡片::是否启用() const { return m_启用->isChecked(); }

// Parses the text afresh on each call, so the result is current even while the delayed count is
// pending.
QStringList 大底输入卡片::获取号码包() const {
  const QStringList 号码 = 趋势输入号码解析::解析完整号码(文本(), m_位置数量);
  if (!m_组选->isChecked()) return 号码;
  QStringList 展开;
  std::unordered_set<QString> 已有;
  for (const QString& 一个 : 号码) {
    for (const QString& 排列 : 趋势输入号码解析::组选排列(一个)) {
      // Different inputs can share permutations: 12 and 21 both expand to 12 and 21, so the set
      // lets each into the package once.
      if (已有.insert(排列).second) 展开.append(排列);
    }
  }
  return 展开;
}

// Ignores 启用, so a disabled card still shows how many numbers it holds.
void 大底输入卡片::刷新注数() {
  m_计数延时->stop();
  const qsizetype n = 获取号码包().size();
  m_注数->setText(QStringLiteral("%1注").arg(n));
  m_注数->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;")
                            .arg(n > 0 ? 主题配置::成功色 : 主题配置::次要文本色));
}

大底集合窗口::大底集合窗口(QWidget* parent, const QString& 初始文本, int 位置数量, int 最大图数)
    : QDialog(parent), m_位置数量(std::max(1, 位置数量)), m_最大图数(std::max(1, 最大图数)) {
  setWindowTitle(QStringLiteral("大底集合"));
  setModal(true);
  resize(870, 568);
  setStyleSheet(主题填充(
      QStringLiteral("QDialog { background-color: %面板色%; border: 1px solid %边框色%; }\n"
                     "QWidget { font-family: \"%字体%\"; }\n")));
  auto* 布局 = new QVBoxLayout(this);
  布局->setContentsMargins(10, 10, 10, 10);
  布局->setSpacing(8);

  auto* 顶部栏 = new QFrame(this);
  顶部栏->setObjectName(QStringLiteral("大底顶部栏"));
  顶部栏->setFixedHeight(42);
  顶部栏->setStyleSheet(主题填充(QStringLiteral(
      "QFrame#大底顶部栏 { background-color: %顶部栏色%; border: 1px solid %边框色%; "
      "border-radius: %圆角%px; }\n")));
  auto* 顶部 = new QHBoxLayout(顶部栏);
  顶部->setContentsMargins(8, 5, 8, 5);
  顶部->setSpacing(8);
  auto* 全清按钮 = 新按钮(QStringLiteral("全清"), 70, 32, 顶部栏);
  auto* 同屏按钮 = 新按钮(QStringLiteral("同屏"), 70, 32, 顶部栏);
  auto* 交集按钮 = 新按钮(QStringLiteral("交集"), 70, 32, 顶部栏);
  auto* 并集按钮 = 新按钮(QStringLiteral("并集"), 70, 32, 顶部栏);
  for (QPushButton* b : {全清按钮, 同屏按钮, 交集按钮, 并集按钮}) 顶部->addWidget(b);
  顶部->addSpacing(6);
  const auto 小标签 = [&](const QString& 文本) {
    auto* l = new QLabel(文本, 顶部栏);
    l->setStyleSheet(小标签样式());
    顶部->addWidget(l);
  };
  const auto 次数框 = [&](int 初值) {
    auto* box = new QSpinBox(顶部栏);
    // Each card supplies at most one package, so no number can be held by more than m_最大图数
    // packages.
    box->setRange(0, m_最大图数);
    box->setValue(初值);
    box->setFixedSize(62, 26);
    box->setStyleSheet(次数框样式());
    顶部->addWidget(box);
    return box;
  };
  小标签(QStringLiteral("出"));
  m_最少 = 次数框(0);
  小标签(QStringLiteral("至"));
  m_最多 = 次数框(std::min(3, m_最大图数));
  小标签(QStringLiteral("次"));
  auto* 范围按钮 = 新按钮(QStringLiteral("出图"), 78, 32, 顶部栏, 主题配置::主按钮样式());
  顶部->addWidget(范围按钮);
  顶部->addStretch();
  auto* 关闭按钮 = 新按钮(QStringLiteral("关闭"), 70, 32, 顶部栏);
  顶部->addWidget(关闭按钮);
  布局->addWidget(顶部栏);

  auto* 滚动区 = new QScrollArea(this);
  滚动区->setWidgetResizable(true);
  滚动区->setStyleSheet(主题配置::图表滚动区样式());
  auto* 卡片页 = new QWidget(滚动区);
  卡片页->setAttribute(Qt::WA_TranslucentBackground);
  卡片页->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* 网格 = new QGridLayout(卡片页);
  网格->setSpacing(8);
  for (int i = 0; i < m_最大图数; ++i) {
    auto* 卡片 = new 大底输入卡片(
        QStringLiteral("大底%1").arg(i + 1), m_位置数量,
        [this](const QString& 名称) { 单卡出图(名称); }, 卡片页);
    // Three cards per row: i = 4 lands in row 1, column 1.
    网格->addWidget(卡片, i / 3, i % 3);
    m_卡片.append(卡片);
  }
  // Gives the spare height to the empty row below the last cards: nine cards fill rows 0 to 2, so
  // row 3 stretches.
  网格->setRowStretch((m_最大图数 - 1) / 3 + 1, 1);
  滚动区->setWidget(卡片页);
  布局->addWidget(滚动区, 1);

  m_状态 = new QLabel(QStringLiteral("已打开大底集合"), this);
  m_状态->setFixedHeight(24);
  m_状态->setStyleSheet(小标签样式());
  布局->addWidget(m_状态);

  connect(全清按钮, &QPushButton::clicked, this, [this] { 全清(); });
  connect(同屏按钮, &QPushButton::clicked, this, [this] { 同屏出图(); });
  connect(交集按钮, &QPushButton::clicked, this, [this] { 交集出图(); });
  connect(并集按钮, &QPushButton::clicked, this, [this] { 并集出图(); });
  connect(范围按钮, &QPushButton::clicked, this, [this] { 次数范围出图(); });
  // Rejecting stores no result, so the dialog's result code is what distinguishes closing from a
  // chosen action.
  connect(关闭按钮, &QPushButton::clicked, this, &QDialog::reject);

  const QStringList 片段 = 趋势输入号码解析::切分大底初始文本(初始文本, m_最大图数);
  for (int i = 0; i < 片段.size() && i < m_卡片.size(); ++i) m_卡片[i]->设置文本(片段[i]);
}

// Keeps card order and skips cards that are disabled or parse to nothing, so callers never see an
// empty package.
大底集合窗口::结果映射类型 大底集合窗口::同屏映射() const {
  结果映射类型 映射;
  for (大底输入卡片* 卡片 : m_卡片) {
    if (!卡片->是否启用()) continue;
    QStringList 号码 = 卡片->获取号码包();
    if (号码.isEmpty()) continue;
    映射.emplace_back(卡片->名称(), std::move(号码));
    if (static_cast<int>(映射.size()) >= m_最大图数) break;
  }
  return 映射;
}

std::vector<QStringList> 大底集合窗口::参与号码包() const {
  std::vector<QStringList> 包;
  for (auto& [名称, 号码] : 同屏映射()) 包.push_back(号码);
  return 包;
}

大底集合窗口::结果映射类型 大底集合窗口::获取多底映射() const {
  // A stored result wins, so card edits after an action do not alter what was chosen.
  return m_结果 ? *m_结果 : 同屏映射();
}

void 大底集合窗口::接受(结果映射类型 映射) {
  // Stored before accept(), since that ends the modal loop and the caller may read the result
  // straight away.
  m_结果 = std::move(映射);
  accept();
}

void 大底集合窗口::提示(const QString& 文本) { m_状态->setText(文本); }

void 大底集合窗口::全清() {
  for (大底输入卡片* 卡片 : m_卡片) 卡片->清空();
  提示(QStringLiteral("已清空所有大底"));
}

void 大底集合窗口::同屏出图() {
  结果映射类型 映射 = 同屏映射();
  if (映射.empty()) return 提示(QStringLiteral("请先输入至少一组大底号码"));
  接受(std::move(映射));
}

void 大底集合窗口::交集出图() {
  const std::vector<QStringList> 包 = 参与号码包();
  if (包.size() < 2) return 提示(QStringLiteral("交集至少需要启用两个有号码的大底"));
  QStringList 结果 = 大底集合运算::交集(包);
  if (结果.isEmpty()) return 提示(QStringLiteral("当前大底交集为空"));
  接受({{QStringLiteral("交集"), std::move(结果)}});
}

void 大底集合窗口::并集出图() {
  const std::vector<QStringList> 包 = 参与号码包();
  if (包.empty()) return 提示(QStringLiteral("请先输入至少一组大底号码"));
  // Needs no check for an empty result: every gathered package holds at least one number, so the
  // union does too.
  接受({{QStringLiteral("并集"), 大底集合运算::并集(包)}});
}

void 大底集合窗口::次数范围出图() {
  const int a = m_最少->value();
  const int b = m_最多->value();
  // Checked before any parsing; equal bounds are valid and mean exactly that many times.
  if (a > b) return 提示(QStringLiteral("出现次数范围有误，请把左边数字调小"));
  const std::vector<QStringList> 包 = 参与号码包();
  if (包.empty()) return 提示(QStringLiteral("请先输入至少一组大底号码"));
  QStringList 结果 = 大底集合运算::次数范围(包, a, b, m_位置数量);
  // Happens when too few packages overlap: asking for 2 to 3 occurrences with one package of
  // distinct numbers finds none.
  if (结果.isEmpty()) return 提示(QStringLiteral("没有出现%1至%2次的号码").arg(a).arg(b));
  接受({{QStringLiteral("出%1至%2次").arg(a).arg(b), std::move(结果)}});
}

// Does not look at 启用, so a disabled card can still be charted alone. Names are distinct because
// the constructor numbers the cards; an unknown name does nothing.
void 大底集合窗口::单卡出图(const QString& 名称) {
  for (大底输入卡片* 卡片 : m_卡片) {
    if (卡片->名称() != 名称) continue;
    QStringList 号码 = 卡片->获取号码包();
    if (号码.isEmpty()) return 提示(QStringLiteral("%1 没有可出图号码").arg(名称));
    return 接受({{名称, std::move(号码)}});
  }
}
