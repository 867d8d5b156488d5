/*
 * Counts in how many packages of a random group each number occurs and extracts those with a
 * chosen count. The drop-down and the chart button compute at once on the calling thread, while
 * the automatic display goes through a debounce timer and a background task. That path is steered
 * by three shared values: a pending flag, a running flag that allows one task at a time, and a
 * generation number that makes outdated results recognisable. The last list is kept for copying
 * and charting, and status messages go to the page.
 */
#include "界面模块/随机同屏/随机同屏并组提取.h"

#include "common/后台任务.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/随机同屏/随机同屏样式.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <unordered_set>

QStringList calculate_group_extracted_numbers(const std::vector<QStringList>& number_packages,
                                              const std::vector<int>& target_counts, int star,
                                              const QString& mode) {
  // The clamp bounds the tables below at 100000 entries.
  const int digits = std::clamp(star, 1, 5);
  int space = 1;
  for (int i = 0; i < digits; ++i) space *= 10;
  // counts[v] and the last package that counted v, so repeats count once.
  std::vector<int> counts(space, 0);
  std::vector<int> seen(space, -1);
  for (int p = 0; p < static_cast<int>(number_packages.size()); ++p) {
    for (const QString& text : number_packages[p]) {
      // The length is checked first, so "7" is not taken for "07" when the star is 2.
      if (text.size() != digits) continue;
      bool ok = false;
      const int value = text.toInt(&ok);
      if (!ok || value < 0 || value >= space) continue;
      // toInt also accepts signs and blanks: "+12" has three characters and parses as 12, yet is
      // no three-digit number.
      if (std::ranges::any_of(text, [](QChar c) { return !c.isDigit(); })) continue;
      // If package 0 holds "12" twice and package 1 once, the count of 12 is 2, not 3.
      if (seen[value] == p) continue;
      seen[value] = p;
      ++counts[value];
    }
  }
  const std::set<int> wanted(target_counts.begin(), target_counts.end());
  QStringList kept;
  // The scan covers the whole space, not just numbers that were seen, so a target count of 0
  // yields the numbers found in no package. Values are padded to the star's digits: 7 becomes
  // "007" for star 3.
  for (int v = 0; v < space; ++v) {
    if (wanted.contains(counts[v]))
      kept << QStringLiteral("%1").arg(v, digits, 10, QLatin1Char('0'));
  }
  if (mode != QStringLiteral("组选")) return kept;
  QStringList forms;
  std::unordered_set<QString> taken;
  for (const QString& number : kept) {
    // The sorted form stands for all orders of the digits: "21" and "12" both give "12" once, and
    // "12" is the result even if just "21" was kept.
    QString sorted = number;
    std::sort(sorted.begin(), sorted.end());
    if (taken.insert(sorted).second) forms << sorted;
  }
  return forms;
}

// 45 numbers make lines of 20, 20 and 5, as mid stops at the end of the list; an empty list gives
// an empty text.
QString 格式化并组号码文本(const QStringList& 号码列表) {
  QStringList lines;
  for (qsizetype i = 0; i < 号码列表.size(); i += 20) {
    lines << 号码列表.mid(i, 20).join(QLatin1Char(' '));
  }
  return lines.join(QLatin1Char('\n'));
}

随机同屏并组提取::随机同屏并组提取(随机同屏并组页面接口& 页面)
    : m_page(页面),
      m_提取(calculate_group_extracted_numbers),
      m_接收者(std::make_unique<QObject>()) {
  // The timer is a child of the receiver, so it is deleted with it and the raw pointer must not be
  // deleted separately.
  m_防抖定时器 = new QTimer(m_接收者.get());
  m_防抖定时器->setSingleShot(true);
  QObject::connect(m_防抖定时器, &QTimer::timeout, m_接收者.get(),
                   [this] { start_group_extract_worker(); });
}

随机同屏并组提取::~随机同屏并组提取() = default;

// The panel is returned without a parent for the page to place. Count buttons 0 to 4 and the clear
// button share the first row, 5 to 10 the second.
QFrame* 随机同屏并组提取::_创建并组提取面板() {
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("随机同屏并组提取面板"));
  panel->setFixedSize(154, 126);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(9, 8, 9, 8);
  layout->setSpacing(5);
  auto* title = new QLabel(QStringLiteral("并组--出几组提取"));
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet(随机同屏样式::_随机小标题样式());
  layout->addWidget(title);

  auto count_button = [this](int count, int width) {
    QPushButton* button = 随机同屏样式::_随机小按钮(QString::number(count), width);
    button->setCheckable(true);
    // The button is also the context object, so the connection ends with it.
    QObject::connect(button, &QPushButton::clicked, button,
                     [this, count] { _切换并组提取计数(count); });
    m_计数按钮[count] = button;
    return button;
  };
  auto* first = new QHBoxLayout;
  first->setSpacing(3);
  for (int c = 0; c <= 4; ++c) first->addWidget(count_button(c, 18));
  m_提取清空按钮 = 随机同屏样式::_随机小按钮(QStringLiteral("清"), 26);
  QObject::connect(m_提取清空按钮, &QPushButton::clicked, m_提取清空按钮,
                   [this] { _清空并组提取选择(); });
  first->addWidget(m_提取清空按钮);
  first->addStretch(1);
  layout->addLayout(first);
  auto* second = new QHBoxLayout;
  second->setSpacing(3);
  for (int c = 5; c <= 9; ++c) second->addWidget(count_button(c, 18));
  second->addWidget(count_button(10, 24));
  second->addStretch(1);
  layout->addLayout(second);

  m_提取框 = new QComboBox;
  m_提取框->addItems(
      {QStringLiteral("并组号码提取"), QStringLiteral("直选提取"), QStringLiteral("组选提取")});
  m_提取框->setFixedSize(136, 24);
  m_提取框->setCursor(Qt::PointingHandCursor);
  m_提取框->setStyleSheet(随机同屏样式::_随机下拉框样式());
  // Connected after the items are added, because adding them moves the index from -1 to 0 and
  // would already call the handler.
  QObject::connect(m_提取框, &QComboBox::currentIndexChanged, m_提取框,
                   [this](int index) { _处理并组号码提取选择(index); });
  layout->addWidget(m_提取框);
  return panel;
}

QFrame* 随机同屏并组提取::_创建并组显示面板() {
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("随机同屏并组显示面板"));
  panel->setFixedSize(152, 126);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(5);
  m_自动显示 = new QCheckBox(QStringLiteral("自动显示并组号码"));
  m_自动显示->setStyleSheet(随机同屏样式::_随机复选框样式());
  QObject::connect(m_自动显示, &QCheckBox::toggled, m_自动显示,
                   [this](bool) { _按需自动显示并组号码(); });
  layout->addWidget(m_自动显示);

  m_显示框 = new ExternalNumberTextEdit;
  // Typing is blocked; the text comes from _写入并组号码显示 and goes with _清空并组号码显示.
  m_显示框->setReadOnly(true);
  m_显示框->setAcceptRichText(false);
  m_显示框->setFixedSize(136, 50);
  m_显示框->setPlaceholderText(QStringLiteral("并组号码"));
  m_显示框->setLineWrapMode(QTextEdit::WidgetWidth);
  m_显示框->setObjectName(QStringLiteral("externalNumberHandleBox"));
  m_显示框->setAccessibleName(QStringLiteral("随机同屏并组外接取号号码区"));
  m_显示框->setStyleSheet(随机同屏样式::_随机文本框样式());
  layout->addWidget(m_显示框);

  auto* row = new QHBoxLayout;
  row->setSpacing(5);
  m_复制按钮 = 随机同屏样式::_随机小按钮(QStringLiteral("拷"), 40);
  m_显示清空按钮 = 随机同屏样式::_随机小按钮(QStringLiteral("清"), 40);
  m_出图按钮 = 随机同屏样式::_随机小按钮(QStringLiteral("图"), 40);
  QObject::connect(m_复制按钮, &QPushButton::clicked, m_复制按钮, [this] { _复制并组号码(); });
  QObject::connect(m_显示清空按钮, &QPushButton::clicked, m_显示清空按钮,
                   [this] { _清空并组号码显示(); });
  QObject::connect(m_出图按钮, &QPushButton::clicked, m_出图按钮, [this] { _并组号码出图(); });
  row->addWidget(m_复制按钮);
  row->addWidget(m_显示清空按钮);
  row->addWidget(m_出图按钮);
  row->addStretch(1);
  layout->addLayout(row);
  return panel;
}

// Null when the panel has not been built, the count has no button, or the button was destroyed.
QPushButton* 随机同屏并组提取::计数按钮(int 计数) const {
  auto it = m_计数按钮.find(计数);
  return it == m_计数按钮.end() ? nullptr : it->second.data();
}

void 随机同屏并组提取::清空来源() {
  // An extraction still on its way counted the old group.
  ++m_代次;
  m_来源.clear();
  m_最近.clear();
}

// The last search result has priority; the charts on screen serve when there is none. The result
// is a reference, so it must not be held while either source is replaced.
const 随机号码包映射& 随机同屏并组提取::有效来源() const {
  return m_来源.empty() ? m_page.当前随机号码包() : m_来源;
}

std::vector<int> 随机同屏并组提取::计数列表() const { return {m_计数.begin(), m_计数.end()}; }

QString 随机同屏并组提取::条件文本() const {
  QStringList parts;
  for (int c : m_计数) parts << QString::number(c);
  return parts.join(QLatin1Char(','));
}

void 随机同屏并组提取::_切换并组提取计数(int 计数) {
  // erase returns 0 when the count was absent, which turns this line into a toggle. The button is
  // then set from the set, so the two cannot drift apart; setChecked does not emit clicked and so
  // does not come back here.
  if (!m_计数.erase(计数)) m_计数.insert(计数);
  if (QPushButton* button = 计数按钮(计数)) button->setChecked(m_计数.contains(计数));
  _按需自动显示并组号码();
}

void 随机同屏并组提取::_清空并组提取选择() {
  m_计数.clear();
  for (auto& [count, button] : m_计数按钮) {
    if (button) button->setChecked(false);
  }
  // This also outdates a running task. A request still waiting for the timer finds no counts and
  // writes an empty box.
  _清空并组号码显示();
  m_page.更新状态文本(QStringLiteral("已清空并组提取条件"));
}

void 随机同屏并组提取::_处理并组号码提取选择(int 索引) {
  // Index 0 is the title entry and -1 means no selection; neither asks for an extraction.
  if (索引 <= 0 || !m_提取框) return;
  const QString mode = m_提取框->itemText(索引) == QStringLiteral("组选提取")
                           ? QStringLiteral("组选")
                           : QStringLiteral("直选");
  _执行并组号码提取(mode, true, true);
  // Back to the title, unannounced, so the same item can be chosen again.
  const QSignalBlocker blocker(m_提取框);
  m_提取框->setCurrentIndex(0);
}

void 随机同屏并组提取::_按需自动显示并组号码() {
  if (!m_自动显示) return;
  // Raised on any change, even switching off, so that a task started under the old choice cannot
  // write its result.
  ++m_代次;
  if (!m_自动显示->isChecked()) {
    m_待处理 = false;
    m_防抖定时器->stop();
    return;
  }
  m_待处理 = true;
  // Starting a running timer restarts it: changes at 0, 100 and 200 ms lead to one extraction at
  // about 380 ms.
  m_防抖定时器->start(防抖毫秒);
  m_page.更新状态文本(QStringLiteral("正在准备最新并组号码…"));
}

void 随机同屏并组提取::start_group_extract_worker() {
  // While a task runs the pending flag stays set, and 后台完成 then starts the timer again, so the
  // request is postponed, not lost.
  if (!m_待处理 || m_运行中) return;
  const 随机号码包映射& source = 有效来源();
  if (source.empty() || m_计数.empty()) {
    m_待处理 = false;
    _写入并组号码显示({});
    return;
  }
  // The lists are shared with the task, never copied: nothing here edits a
  // package in place (results, resets and merge charts replace whole maps).
  auto packages = std::make_shared<std::vector<QStringList>>();
  for (const auto& [label, numbers] : source) packages->push_back(numbers);
  std::shared_ptr<const std::vector<QStringList>> shared = std::move(packages);
  // Everything the task needs is captured here, so the worker function reads no member that a
  // click could change meanwhile. The condition text is captured too, so the status names the
  // counts that were really used.
  const long long generation = m_代次;
  const std::vector<int> counts = 计数列表();
  const int star = m_page.并组星级();
  const QString condition = 条件文本();
  m_待处理 = false;
  m_运行中 = true;
  提取函数 extract = m_提取;
  后台任务::运行(
      m_接收者.get(),
      [shared, counts, star, extract](const 取消令牌&) {
        return extract(*shared, counts, star, QStringLiteral("直选"));
      },
      [this, generation, condition](QStringList list) {
        const QString status =
            QStringLiteral("并组号码提取完成：出 %1 组，共 %2 注").arg(condition).arg(list.size());
        后台完成(generation, std::move(list), status);
      },
      [this, generation](std::exception_ptr error) {
        // A failure must also pass through 后台完成; otherwise the running flag would stay set and
        // block all later automatic extractions.
        后台完成(generation, {},
                 QStringLiteral("并组号码提取失败：") + 后台任务::失败文本(error, QString()));
      });
}

void 随机同屏并组提取::后台完成(long long 代次, QStringList 列表, QString 状态) {
  // Cleared before the generation test, since an outdated task has ended as well.
  m_运行中 = false;
  // If a task started at generation 5 and a click made it 6, its list and status are dropped and
  // the pending request below delivers the new ones.
  if (代次 == m_代次 && m_自动显示 && m_自动显示->isChecked()) {
    m_最近 = 列表;
    _写入并组号码显示(列表);
    m_page.更新状态文本(状态);
  }
  // No further debounce is needed; the zero timeout starts the next task from the event loop, not
  // from inside this callback.
  if (m_待处理) m_防抖定时器->start(0);
}

// Runs on the calling thread and uses the standard calculation, not the replaceable m_提取. Without
// a source or counts it leaves the last list as it was.
QStringList 随机同屏并组提取::_计算并组号码列表(const QString& 模式) {
  const 随机号码包映射& source = 有效来源();
  if (source.empty()) {
    m_page.更新状态文本(QStringLiteral("请先点击随机生成号码组，再做并组号码提取"));
    return {};
  }
  if (m_计数.empty()) {
    m_page.更新状态文本(QStringLiteral("请先选择 0-10 中的出几组条件"));
    return {};
  }
  std::vector<QStringList> packages;
  for (const auto& [label, numbers] : source) packages.push_back(numbers);
  QStringList list =
      calculate_group_extracted_numbers(packages, 计数列表(), m_page.并组星级(), 模式);
  // Stored before the empty check, so a result without numbers replaces the earlier list too.
  m_最近 = list;
  if (list.isEmpty()) {
    m_page.更新状态文本(QStringLiteral("当前并组条件下没有提取到号码"));
  } else {
    m_page.更新状态文本(
        QStringLiteral("并组号码提取完成：出 %1 组，共 %2 注").arg(条件文本()).arg(list.size()));
  }
  return list;
}

QStringList 随机同屏并组提取::_执行并组号码提取(const QString& 模式, bool 是否复制,
                                                bool 是否更新显示) {
  QStringList list = _计算并组号码列表(模式);
  // An empty list is written as well, so the box does not keep numbers of an earlier choice.
  if (是否更新显示) _写入并组号码显示(list);
  // Copying comes last, so its message is the one that remains in the status line.
  if (是否复制) _复制号码列表到剪贴板(list, QStringLiteral("并组号码"));
  return list;
}

void 随机同屏并组提取::_写入并组号码显示(const QStringList& 号码列表) {
  if (!m_显示框) return;
  // Repainting is held back while the text is replaced, then requested once.
  m_显示框->setUpdatesEnabled(false);
  m_显示框->setPlainText(格式化并组号码文本(号码列表));
  m_显示框->setUpdatesEnabled(true);
  m_显示框->update();
}

void 随机同屏并组提取::_清空并组号码显示() {
  // A computation still running must not write the box again.
  ++m_代次;
  m_最近.clear();
  if (m_显示框) m_显示框->clear();
}

void 随机同屏并组提取::_复制并组号码() {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QString text = m_显示框 ? m_显示框->toPlainText().trimmed() : QString();
  // The box has priority over the last list. Splitting at any run of white space undoes both the
  // blanks and the line breaks of the display format.
  const QStringList numbers = text.isEmpty() ? m_最近 : text.split(blanks, Qt::SkipEmptyParts);
  _复制号码列表到剪贴板(numbers, QStringLiteral("并组号码"));
}

void 随机同屏并组提取::_复制号码列表到剪贴板(const QStringList& 号码列表, const QString& 名称) {
  // Returning early leaves the clipboard's previous content in place.
  if (号码列表.isEmpty()) {
    m_page.更新状态文本(QStringLiteral("当前没有可复制的") + 名称);
    return;
  }
  QApplication::clipboard()->setText(格式化并组号码文本(号码列表));
  m_page.更新状态文本(QStringLiteral("%1已复制，共 %2 注").arg(名称).arg(号码列表.size()));
}

void 随机同屏并组提取::_并组号码出图() {
  // A copy, so the list passed to the chart stays the same whatever happens to m_最近 during
  // drawing.
  QStringList numbers = m_最近;
  if (numbers.isEmpty()) {
    // With no list yet, the plain extraction is run and displayed but not copied; if that finds
    // nothing, its own status message stays.
    numbers = _执行并组号码提取(QStringLiteral("直选"), false, true);
    if (numbers.isEmpty()) return;
  }
  const std::optional<同屏位置项> position = m_page.并组出图位置();
  if (!position) {
    m_page.更新状态文本(QStringLiteral("请先选择可用于并组出图的位置"));
    return;
  }
  m_page.绘制并组图(*position, numbers);
  // With the automatic display on, this queues a fresh extraction after the chart is drawn; the
  // timer delays it, so it does not run inside this call.
  _按需自动显示并组号码();
}
