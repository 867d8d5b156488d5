/*
 * Builds the base box and search panels, wires their signals and runs the background search that
 * fills the box. Starting a search copies its inputs into a worker under a new task number; the
 * completion and failure handlers compare that number with the current one before touching the
 * page. Editing, pasting, clearing or resetting raises the number, so an older result no longer
 * applies. The box is written with signals blocked where the edit handler must not run.
 */
#include "界面模块/黄金分割/黄金大底控制.h"

#include "common/后台任务.h"
#include "common/软件设置.h"
#include "界面模块/指标分析/页面/趋势页面上下文.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/黄金分割/黄金分割分桶.h"
#include "界面模块/黄金分割/黄金分割参数面板.h"
#include "界面模块/黄金分割/黄金分割面板布局.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>

#include <algorithm>
#include <initializer_list>

namespace 黄金分割页 {

// A k below 1 counts as 1, so 0 gives 10 and 3 gives 1000.
long long 空间大小(int k) {
  long long size = 1;
  for (int i = 0; i < std::max(1, k); ++i) size *= 10;
  return size;
}

// ASCII digits only: a sign, an inner space or a full-width digit makes it false, and so does
// empty text.
bool 全为数字(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

namespace {

const QString 搜索任务类型 = QStringLiteral("黄金大底搜索");

// The shortest decimal text with at least one decimal (0.25, 1.0).
QString 秒数文本(double 秒) {
  QString text = QString::number(秒, 'g', 15);
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
    text += QStringLiteral(".0");
  }
  return text;
}

}  // namespace
}  // namespace 黄金分割页

namespace 页 = 黄金分割页;

QFrame* 黄金大底控制::创建大底面板(黄金面板部件& 面板部件) {
  黄金分割参数面板::大底面板部件 部件 = 黄金分割参数面板::创建大底面板();
  面板部件.大底面板 = 部件.面板;
  面板部件.大底框 = 部件.大底框;
  m_注数标签 = 部件.注数标签;
  m_大底框 = 部件.大底框;
  QWidget* page = m_widgets.页面();
  QObject::connect(m_大底框, &QTextEdit::textChanged, page, [this] { 处理大底文本变化(); });
  QObject::connect(部件.粘贴, &QPushButton::clicked, page, [this] { 粘贴大底(); });
  QObject::connect(部件.清空, &QPushButton::clicked, page, [this] { 清空大底(); });
  return 部件.面板;
}

QFrame* 黄金大底控制::创建搜索面板(黄金面板部件& 面板部件) {
  黄金分割参数面板::搜索面板部件 部件 =
      黄金分割参数面板::创建搜索面板(计算黄金默认搜索注数(m_page._当前黄金位置数量()));
  面板部件.搜索面板 = 部件.面板;
  m_最热按钮 = 部件.最热按钮;
  m_注数输入 = 部件.注数输入;
  m_胆码按钮 = 部件.胆码按钮;
  m_胆码输入 = 部件.胆码输入;
  QWidget* page = m_widgets.页面();
  QObject::connect(m_最热按钮, &QPushButton::clicked, page, [this] { 启动搜索大底任务(false); });
  // Only typing marks the count as the user's: texts the page sets do not.
  QObject::connect(m_注数输入, &QLineEdit::textEdited, page,
                   [this] { m_搜索注数用户已修改 = true; });
  QObject::connect(m_胆码按钮, &QPushButton::clicked, page, [this] { 启动搜索大底任务(true); });
  return 部件.面板;
}

void 黄金大底控制::重置() {
  作废搜索任务();
  m_来源 = QStringLiteral("大底");
  m_搜索运行中 = false;
  m_搜索注数用户已修改 = false;
  if (m_大底框 != nullptr) {
    // Blocked, so the edit handler does not run: the page is not told of a change and the count
    // label is not refreshed here.
    const QSignalBlocker blocker(m_大底框);
    m_大底框->clear();
  }
}

// ---- the box ----

QStringList 黄金大底控制::大底号码包(int 位置数量) const {
  return m_大底框 ? 黄金分割::从文本提取号码包(m_大底框->toPlainText(), 位置数量) : QStringList();
}

QString 黄金大底控制::大底文本() const { return m_大底框 ? m_大底框->toPlainText() : QString(); }

void 黄金大底控制::设置大底文本(const QStringList& 号码列表, std::optional<long long> 注数,
                                const QString& 来源名称) {
  // Said explicitly because the blocked signal below cannot reach 处理大底文本变化, which otherwise tells
  // the page.
  m_page.黄金大底已变化();
  if (!来源名称.isEmpty()) m_来源 = 来源名称;
  QString separator = 读取单式大底分隔符();
  if (separator.isEmpty()) separator = QStringLiteral(" ");
  QStringList lines;
  // Twenty numbers to a line: 45 numbers make lines of 20, 20 and 5.
  for (qsizetype i = 0; i < 号码列表.size(); i += 20) lines << 号码列表.mid(i, 20).join(separator);
  if (m_大底框 != nullptr) {
    // Unblocked, the edit handler would put the source name back to "大底" right after it was set
    // above.
    const QSignalBlocker blocker(m_大底框);
    m_大底框->setPlainText(lines.join(QLatin1Char('\n')));
  }
  刷新大底注数(注数.value_or(号码列表.size()));
}

// An edit by the user ends a running search, so its result cannot replace what was just typed, and
// the numbers no longer count as coming from a search.
void 黄金大底控制::处理大底文本变化() {
  作废搜索任务();
  m_page.黄金大底已变化();
  m_来源 = QStringLiteral("大底");
  刷新大底注数();
}

void 黄金大底控制::刷新大底注数(std::optional<long long> 注数) {
  if (m_注数标签 == nullptr) return;
  const long long count = 注数 ? *注数 : 大底号码包(m_page._当前黄金位置数量()).size();
  m_注数标签->setText(QStringLiteral("大底 %1 注").arg(count));
}

void 黄金大底控制::粘贴大底() {
  作废搜索任务();
  m_来源 = QStringLiteral("大底");
  if (m_大底框 != nullptr) {
    const QString text =
        QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
    // Inserted at the cursor, so text already in the box stays unless it is selected. A change
    // also runs the edit handler; the direct calls around this line cover an empty clipboard.
    m_大底框->insertPlainText(text);
  }
  刷新大底注数();
  m_widgets.更新状态文本(QStringLiteral("已粘贴大底；再次点击黄金分割会按出号框大底分组"));
}

void 黄金大底控制::清空大底() {
  作废搜索任务();
  m_来源 = QStringLiteral("大底");
  // Left unblocked on purpose of the flow: the edit handler is what tells the page that the base
  // changed.
  if (m_大底框 != nullptr) m_大底框->clear();
  if (m_注数标签 != nullptr) m_注数标签->setText(QStringLiteral("大底 0 注"));
  m_widgets.更新状态文本(
      QStringLiteral("大底已清空；再次点击黄金分割会按当前星数完整单式空间分组"));
}

// ---- search ----

void 黄金大底控制::同步默认搜索注数(bool 强制) {
  // A count the user typed survives a change of digits unless the caller forces the default, which
  // also forgets that it was typed.
  if (m_注数输入 == nullptr || (m_搜索注数用户已修改 && !强制)) return;
  m_注数输入->setText(QString::number(计算黄金默认搜索注数(m_page._当前黄金位置数量())));
  m_搜索注数用户已修改 = false;
}

int 黄金大底控制::读取搜索注数() {
  const int fallback = 计算黄金默认搜索注数(m_page._当前黄金位置数量());
  if (m_注数输入 == nullptr) return fallback;
  const QString text = m_注数输入->text().trimmed();
  if (text.isEmpty()) {
    m_注数输入->setText(QString::number(fallback));
    m_搜索注数用户已修改 = false;
    return fallback;
  }
  // Digits too long for a long long fail the conversion and give the default, not the upper limit;
  // 0 becomes 1 and 250000 becomes 100000 in the clamp below.
  bool ok = 页::全为数字(text);
  long long value = ok ? text.toLongLong(&ok) : 0;
  if (!ok) {
    value = fallback;
    m_搜索注数用户已修改 = false;
  }
  const int count = static_cast<int>(std::clamp<long long>(value, 1, 黄金搜索注数上限));
  // Compared with the untrimmed text, so "0500" is rewritten as 500 and the field shows the count
  // really used.
  if (m_注数输入->text() != QString::number(count)) m_注数输入->setText(QString::number(count));
  return count;
}

void 黄金大底控制::启动搜索大底任务(bool 使用胆码) {
  if (m_搜索运行中) {
    m_widgets.更新状态文本(QStringLiteral("大底正在后台生成，请稍候..."));
    return;
  }
  if (!m_page._确保黄金出图位置()) return;
  const int k = m_page._当前黄金位置数量();
  黄金大底搜索Worker worker;
  worker.位置数量 = k;
  // A count above the number space is cut to it: 500 at two digits becomes 100.
  worker.注数 = static_cast<int>(std::min<long long>(读取搜索注数(), 页::空间大小(k)));
  worker.类型 = 使用胆码 ? 黄金大底类型::胆码大底 : 黄金大底类型::最热大底;
  worker.使用胆码 = 使用胆码;
  if (使用胆码) {
    worker.胆码 = 解析黄金胆码条件(m_胆码输入 ? m_胆码输入->text() : QString());
    // Checked before the task number and busy state change, so a refusal leaves nothing to undo.
    const QString refusal = 校验黄金胆码条件(worker.胆码, k);
    if (!refusal.isEmpty()) {
      m_widgets.更新状态文本(refusal);
      return;
    }
  }
  worker.数据服务 = m_page.黄金数据服务();
  worker.彩种代码 = m_data.彩种代码();
  worker.位置索引列表 = m_data.选择().位置索引列表();
  worker.热度期数 = m_data._获取期数();
  worker.退期期数 = std::max(0, m_data.当前退期期数());
  worker.任务编号 = ++m_搜索任务编号;
  // Captured separately because the failure callback receives an exception, not a result carrying
  // its number.
  const long long number = worker.任务编号;
  const QString kind = 黄金大底类型文本(worker.类型);
  m_搜索运行中 = true;
  设置搜索忙碌状态(true);
  m_widgets.更新状态文本(QStringLiteral("正在后台生成%1，界面可继续操作...").arg(kind));
  // The worker is captured by value, so later changes on the page do not alter a running search.
  m_background.启动(
      页::搜索任务类型, [worker](const 取消令牌& token) { return worker.运行(token); },
      [this](黄金大底搜索结果 result) { 处理搜索完成(result); },
      [this, number, kind](std::exception_ptr) {
        处理搜索失败(number, QStringLiteral("%1生成失败，请调整条件后重试").arg(kind));
      });
}

void 黄金大底控制::处理搜索完成(const 黄金大底搜索结果& 结果) {
  // Must come first: a stale result that went further would re-enable the controls while a newer
  // search still runs.
  if (结果.任务编号 != m_搜索任务编号) return;
  m_搜索运行中 = false;
  设置搜索忙碌状态(false);
  const QString kind = 黄金大底类型文本(结果.类型);
  // Reached when no number meets the dan range; the box keeps its former text.
  if (结果.号码包.isEmpty()) {
    m_widgets.更新状态文本(QStringLiteral("%1没有可用号码，请调整条件").arg(kind));
    return;
  }
  设置大底文本(结果.号码包, 结果.号码包.size(), kind);
  m_widgets.更新状态文本(QStringLiteral("已生成%1，共%2注，耗时%3秒")
                             .arg(kind)
                             .arg(结果.号码包.size())
                             .arg(页::秒数文本(结果.耗时秒)));
}

void 黄金大底控制::处理搜索失败(long long 任务编号, const QString& 文本) {
  if (任务编号 != m_搜索任务编号) return;
  m_搜索运行中 = false;
  设置搜索忙碌状态(false);
  m_widgets.更新状态文本(文本.isEmpty() ? QStringLiteral("大底生成失败，请调整条件后重试") : 文本);
}

void 黄金大底控制::作废搜索任务() {
  // Raised even when nothing is marked as running, before the cancel, so a result already on its
  // way is stale too.
  ++m_搜索任务编号;
  if (!m_搜索运行中) return;
  m_background.取消(页::搜索任务类型);
  m_搜索运行中 = false;
  设置搜索忙碌状态(false);
}

// Locks just the four search controls; the base box stays editable, and an edit there ends the
// search.
void 黄金大底控制::设置搜索忙碌状态(bool 忙碌) {
  for (QWidget* widget :
       std::initializer_list<QWidget*>{m_最热按钮, m_胆码按钮, m_注数输入, m_胆码输入}) {
    if (widget != nullptr) widget->setEnabled(!忙碌);
  }
}
