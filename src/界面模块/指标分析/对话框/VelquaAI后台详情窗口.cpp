/*
 * Builds a modal dialog with a live row for the running task above five cards of background
 * results. The cards come from one snapshot: a worker thread fills it, the dialog stores it in
 * m_data, and the card builders append widgets that read from it. Each start of a read takes a new
 * generation number, and a result older than the one on screen is dropped. The running row takes a
 * separate path: a timer polls the run cache on the GUI thread, so progress moves without
 * rebuilding the cards.
 */
#include "界面模块/指标分析/对话框/VelquaAI后台详情窗口.h"

#include "common/utf8.h"
#include "common/时钟工具.h"
#include "日志模块/日志工具.h"
#include "界面模块/指标分析/对话框/VelquaAI候选报告详情窗口.h"
#include "界面模块/指标分析/对话框/VelquaAI详情窗口部件.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
using json = nlohmann::ordered_json;
}  // namespace

namespace VelquaAI后台详情窗口_文件 {

using namespace VelquaAI详情部件;

// These limits cap only the rows drawn. The snapshot itself may hold more, for example 10
// predictions of which 8 are listed.
constexpr int 最多任务 = 20;
constexpr int 最多记录 = 20;
constexpr int 最多预测 = 8;
// How often the running task's row reads the run cache.
constexpr int 运行进度间隔毫秒 = 250;

QString 或占位(const QString& text) { return text.isEmpty() ? QStringLiteral("--") : text; }

// The counts are sizes of the snapshot's lists, not of the rows drawn further down: with 35 tasks
// queued this card says 35 while the task card lists 20. The report count stops at 10 because the
// reader asks for no more.
void 总览卡(QVBoxLayout* 容器, const VelquaAI后台详情数据& d) {
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("1. 后台总览"));
  card->addWidget(
      _创建说明标签(连接({QStringLiteral("待处理任务：%1 项").arg(d.待处理任务.size()),
                          QStringLiteral("最近执行记录：%1 条").arg(d.执行记录.size()),
                          QStringLiteral("V2.1候选报告缓存：%1 份").arg(d.候选报告摘要.size())})));
  card->addWidget(_创建说明标签(
      QStringLiteral("后台任务会一条一条执行，避免完整回测同时抢占资源。缺少当前图组快照的任务会被"
                     "跳过并记录原因，不会让软件卡住。")));
}

// The rate is printed as handed in and is not recomputed from the two counts, so callers must pass
// figures that belong together.
QString 命中率文本(int 命中, int 样本, double 比率) {
  return QStringLiteral("%1/%2（%3）").arg(命中).arg(样本).arg(百分(比率, 1));
}

// Gives one entry per length that the record knows. The mapped value is optional: an unset one is
// still pending, true is a hit and false a miss. With "1" set to true, "3" unset and "5" absent,
// the entries are "1期中" and "3期待", and nothing is said about 5.
QString 命中状态文本(const VelquaAI预测记录& r) {
  QStringList states;
  for (const int n : {1, 3, 5}) {
    const QString length = QString::number(n);
    // The keys are lengths written as text, so 3 has to be looked up as "3".
    const auto found = std::find_if(r.命中结果映射.begin(), r.命中结果映射.end(),
                                    [&](const auto& e) { return e.first == length; });
    if (found == r.命中结果映射.end()) continue;
    const QString state = !found->second   ? QStringLiteral("待")
                          : *found->second ? QStringLiteral("中")
                                           : QStringLiteral("未中");
    states << length + QStringLiteral("期") + state;
  }
  return 连接(states);
}

// An archive without records gets one note and an early return, so the rates, the evaluation and
// the prediction list are drawn only when there is something to count.
void 档案卡(QVBoxLayout* 容器, const VelquaAI后台详情数据& d) {
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("2. 预测成绩档案"));
  const VelquaAI预测统计摘要& s = d.档案摘要;
  if (s.总记录数 <= 0) {
    card->addWidget(_创建说明标签(
        QStringLiteral("暂无预测成绩档案。真实最新期出图后，系统会记录当期推荐，后续新开奖会自动"
                       "结算1/3/5期成绩。")));
    return;
  }
  card->addWidget(_创建说明标签(连接({QStringLiteral("总预测：%1 条").arg(s.总记录数),
                                      QStringLiteral("待结算：%1 条").arg(s.待结算数),
                                      QStringLiteral("部分结算：%1 条").arg(s.部分结算数),
                                      QStringLiteral("已结算：%1 条").arg(s.已结算数)})));
  QStringList rates;
  for (const int n : {1, 3, 5}) {
    const auto it = s.周期统计.find(n);
    // A length missing from the statistics uses a default-built summary, so its entry stays in the
    // line. The lookup uses find because the map is const here and operator[] would have to
    // insert.
    const VelquaAI预测周期汇总 p = it == s.周期统计.end() ? VelquaAI预测周期汇总{} : it->second;
    rates << QStringLiteral("%1期 ").arg(n) + 命中率文本(p.命中数, p.样本数, p.命中率);
  }
  card->addWidget(_创建说明标签(QStringLiteral("真实命中率：") + 连接(rates)));

  // This evaluation comes from the evaluator run over at most 1000 records, while the rates above
  // come from the archive's own summary. The two can differ once the archive is larger than that.
  const VelquaAI真实成绩评估报告& e = d.真实成绩评估;
  card->addWidget(
      _创建说明标签(连接({QStringLiteral("真实成绩评估：") + e.综合状态,
                          QStringLiteral("有效样本：%1").arg(e.有效样本数), e.操作建议})));
  for (const VelquaAI真实成绩周期评估& p : e.周期评估列表) {
    card->addWidget(_创建说明标签(连接({QStringLiteral("%1期基准对比：真实 ").arg(p.观察期数) +
                                            命中率文本(p.命中数, p.样本数, p.命中率),
                                        QStringLiteral("理论 ") + 百分(p.理论基准率, 1),
                                        QStringLiteral("超额 ") + 百分(p.超额命中率, 1),
                                        QStringLiteral("状态：") + p.状态})));
  }
  card->addWidget(_创建说明标签(QStringLiteral("评估结论：") + e.结论));

  const std::size_t n = std::min<std::size_t>(d.最新预测记录.size(), 最多预测);
  for (std::size_t i = 0; i < n; ++i) {
    const VelquaAI预测记录& r = d.最新预测记录[i];
    QStringList items = {QStringLiteral("%1. [%2] ").arg(i + 1).arg(r.结算状态) +
                             (r.彩种名称.isEmpty() ? r.彩种代码 : r.彩种名称),
                         QStringLiteral("期号：") + r.最新期号,
                         QStringLiteral("推荐：") + r.推荐目标,
                         QStringLiteral("评分：") + 固定(r.综合评分, 0)};
    // Added only when non-empty, so a record without any known length leaves no blank item at the
    // end of the line.
    if (const QString states = 命中状态文本(r); !states.isEmpty()) items << states;
    card->addWidget(_创建说明标签(连接(items)));
  }
}

void 任务卡(QVBoxLayout* 容器, const VelquaAI后台详情数据& d) {
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("3. 待处理任务"));
  if (d.待处理任务.empty()) {
    card->addWidget(_创建说明标签(QStringLiteral("当前没有等待执行的VelquaAI后台任务。")));
    return;
  }
  // The type is spelled out for std::min because size() and the int limit differ, and template
  // deduction would fail on two types.
  const std::size_t n = std::min<std::size_t>(d.待处理任务.size(), 最多任务);
  for (std::size_t i = 0; i < n; ++i) {
    const VelquaAI后台任务& t = d.待处理任务[i];
    card->addWidget(_创建说明标签(
        连接({QStringLiteral("%1. ").arg(i + 1) + t.任务类型,
              QStringLiteral("彩种：") + 或占位(t.彩种代码), QStringLiteral("期号：") + t.最新期号,
              QStringLiteral("优先级：%1").arg(t.后台优先级),
              QStringLiteral("玩法：") + 或占位(t.玩法标识)})));
  }
}

void 记录卡(QVBoxLayout* 容器, const VelquaAI后台详情数据& d) {
  QVBoxLayout* card = _创建卡片(容器, QStringLiteral("4. 最近执行记录"));
  if (d.执行记录.empty()) {
    card->addWidget(_创建说明标签(QStringLiteral("暂无后台执行记录。")));
    return;
  }
  const std::size_t n = std::min<std::size_t>(d.执行记录.size(), 最多记录);
  for (std::size_t i = 0; i < n; ++i) {
    const VelquaAI后台任务执行记录& r = d.执行记录[i];
    QStringList lines = {连接({QStringLiteral("%1. [%2] ").arg(i + 1).arg(r.状态) + r.任务类型,
                               QStringLiteral("期号：") + r.最新期号,
                               QStringLiteral("耗时：%1秒").arg(固定(r.耗时秒, 3)),
                               QStringLiteral("时间：") + 格式化时间戳(r.记录时间)}),
                         r.用户提示};
    // The summary is empty when none of the listed keys has a value, and then the row gets no
    // blank third line.
    if (const QString summary = 后台详情::_整理详情摘要(r.详情); !summary.isEmpty())
      lines << summary;
    card->addWidget(_创建说明标签(lines.join(QLatin1Char('\n'))));
  }
}

// Formats one cached summary, with i as its number counted from 1. The time shows "--" on two
// paths: when "创建时间" is absent, and when its value yields no number, since value_or(0) then
// reaches 格式化时间戳 as 0.
QString 报告摘要文本(int i, const json& s) {
  const QString 样本 = 非空键文本(s, "真实成绩有效样本数", QStringLiteral("0"));
  return QStringList{
      连接({QStringLiteral("%1. 状态：").arg(i) + 键文本(s, "状态"),
            QStringLiteral("彩种：") + 键文本(s, "彩种代码"),
            QStringLiteral("期号：") + 键文本(s, "最新期号"),
            QStringLiteral("历史：%1期").arg(键文本(s, "历史期数")),
            QStringLiteral("时间：") + (s.contains("创建时间")
                                            ? 格式化时间戳(键数值(s, "创建时间").value_or(0))
                                            : QStringLiteral("--"))}),
      连接({QStringLiteral("验证优胜：") + 非空键文本(s, "验证优胜候选名称"),
            QStringLiteral("推荐候选：") + 非空键文本(s, "推荐候选名称", QStringLiteral("暂无"))}),
      连接({QStringLiteral("真实成绩：") +
                非空键文本(s, "真实成绩综合状态", QStringLiteral("样本未评估")),
            QStringLiteral("有效样本：") + 样本}),
      QStringLiteral("验收建议：") + 非空键文本(s, "候选验收建议"),
      QStringLiteral("结论：") + 非空键文本(s, "结论")}
      .join(QLatin1Char('\n'));
}

// The order of the tests matters: a cancel request hides the progress even when a count exists,
// and a total of 0 means that no count is known yet, so no percentage is shown.
QString 运行中任务文本(const VelquaAI运行中后台任务& t) {
  QString progress;
  if (t.已请求取消) {
    progress = QStringLiteral("正在取消，当前截止点算完后停止…");
  } else if (t.总数 > 0) {
    // arg applies only to the literal, so a percent sign inside the task's own text is never taken
    // for a placeholder.
    progress = t.进度说明 + QStringLiteral("（%1%）").arg(t.百分比());
  } else {
    progress = QStringLiteral("正在重算当前图组…");
  }
  return 连接({QStringLiteral("正在执行：") + t.任务类型,
               QStringLiteral("彩种：") + 或占位(t.彩种代码),
               QStringLiteral("期号：") + 或占位(t.最新期号)}) +
         QLatin1Char('\n') + progress;
}

}  // namespace VelquaAI后台详情窗口_文件

QString 格式化时间戳(double 秒) {
  // Written as a negated comparison so that NaN also gives "--"; a test for 秒 <= 0 would let it
  // through to the cast.
  if (!(秒 > 0)) return QStringLiteral("--");
  return 时钟::格式化(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(秒))));
}

namespace 后台详情 {

// The array sets the order of the output, whatever order the record stores. A record with "原因"
// first and "权重优化状态" second still shows the status before the reason. A missing key yields the
// empty default and is skipped.
QString _整理详情摘要(const json& 详情) {
  static const char* const 顺序[] = {"回测缓存状态", "预测成绩结算",     "候选报告缓存状态",
                                     "权重优化状态", "真实成绩综合状态", "候选验收建议",
                                     "推荐候选名称", "验证优胜候选名称", "原因"};
  QStringList parts;
  for (const char* key : 顺序) {
    const QString value = VelquaAI详情部件::键文本(详情, key, QString());
    if (!value.isEmpty()) parts << utf8::to_qstring(key) + QStringLiteral("：") + value;
  }
  return parts.join(QStringLiteral("；"));
}

}  // namespace 后台详情

VelquaAI后台详情数据 读取VelquaAI后台详情数据(VelquaAI运行缓存器& cache,
                                              VelquaAI预测成绩档案& archive,
                                              const VelquaAI真实成绩评估器& evaluator) {
  VelquaAI后台详情数据 d;
  d.待处理任务 = cache.后台任务队列().查看任务列表();
  d.执行记录 = cache.读取后台任务执行记录列表();
  // Reversed to put the newest record first; the record card keeps only the first 20, so without
  // this it would drop the newest ones.
  std::reverse(d.执行记录.begin(), d.执行记录.end());
  d.候选报告摘要 = cache.读取候选报告缓存摘要列表(10);
  d.档案摘要 = archive.读取统计摘要();
  // The evaluator needs the long list, but only its first 10 entries stay in the snapshot for
  // display.
  const std::vector<VelquaAI预测记录> records = archive.读取预测记录列表(1000);
  d.真实成绩评估 = evaluator.评估预测记录列表(records);
  // The min keeps the end iterator inside the vector when fewer than 10 records exist.
  d.最新预测记录.assign(
      records.begin(),
      records.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(records.size(), 10)));
  return d;
}

// A null pointer selects the process-wide cache or archive. The row widgets and m_scroll must
// exist before the last two calls, because 更新运行中任务 writes to the row and the result of 刷新 goes
// into the scroll area.
VelquaAIBackgroundDetailWindow::VelquaAIBackgroundDetailWindow(
    QWidget* parent, VelquaAI运行缓存器* 运行缓存器, VelquaAI预测成绩档案* 预测成绩档案,
    const VelquaAI真实成绩评估器& 真实成绩评估器)
    : QDialog(parent),
      m_cache(运行缓存器 ? *运行缓存器 : 获取全局VelquaAI运行缓存器()),
      m_archive(预测成绩档案 ? *预测成绩档案 : 获取全局VelquaAI预测成绩档案()),
      m_evaluator(真实成绩评估器) {
  QVBoxLayout* outer =
      VelquaAI详情部件::设置窗口框架(this, QStringLiteral("VelquaAI后台结果"), 880, 640);
  m_refresh = VelquaAI详情部件::创建按钮(QStringLiteral("刷新"));
  connect(m_refresh, &QPushButton::clicked, this, &VelquaAIBackgroundDetailWindow::刷新);
  m_clear = VelquaAI详情部件::创建按钮(QStringLiteral("清理记录"));
  connect(m_clear, &QPushButton::clicked, this, &VelquaAIBackgroundDetailWindow::清理记录);
  QPushButton* close = VelquaAI详情部件::创建按钮(QStringLiteral("关闭"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  VelquaAI详情部件::创建顶栏(outer, QStringLiteral("VelquaAI后台结果"),
                             {m_refresh, m_clear, close});
  m_running_row = VelquaAI详情部件::创建明细块();
  auto* running = new QHBoxLayout(m_running_row);
  VelquaAI详情部件::设置明细块边距(running, 10);
  auto* texts = new QVBoxLayout;
  m_running_text = VelquaAI详情部件::_创建说明标签(QString());
  m_running_bar = new QProgressBar(m_running_row);
  m_running_bar->setTextVisible(false);
  m_running_bar->setMaximumHeight(8);
  texts->addWidget(m_running_text);
  texts->addWidget(m_running_bar);
  running->addLayout(texts, 1);
  m_stop = VelquaAI详情部件::创建按钮(QStringLiteral("取消执行"));
  // Updating at once disables the button and changes the text without waiting for the next timer
  // tick. The row stays until the cache stops reporting a running task.
  connect(m_stop, &QPushButton::clicked, this, [this] {
    m_cache.请求取消运行中后台任务();
    更新运行中任务();
  });
  running->addWidget(m_stop);
  outer->addWidget(m_running_row);
  m_scroll = VelquaAI详情部件::创建滚动区(outer);
  m_running_timer = new QTimer(this);
  m_running_timer->setInterval(VelquaAI后台详情窗口_文件::运行进度间隔毫秒);
  connect(m_running_timer, &QTimer::timeout, this, &VelquaAIBackgroundDetailWindow::更新运行中任务);
  m_running_timer->start();
  // Sets the row before the dialog is first shown; otherwise it would be wrong until the first
  // tick 250 ms later.
  更新运行中任务();
  刷新();
}

void VelquaAIBackgroundDetailWindow::更新运行中任务() {
  const std::optional<VelquaAI运行中后台任务> task = m_cache.读取运行中后台任务();
  m_running_row->setVisible(task.has_value());
  if (!task) return;
  m_running_text->setText(VelquaAI后台详情窗口_文件::运行中任务文本(*task));
  // No count yet: the bar runs as busy.
  m_running_bar->setRange(0, task->总数 > 0 ? task->总数 : 0);
  // QProgressBar ignores a value outside its range, so the count is clamped: 12 of 10 shows a full
  // bar instead of leaving the old position.
  if (task->总数 > 0) m_running_bar->setValue(std::clamp(task->已完成, 0, task->总数));
  // Set on every poll, so the button becomes usable again when a later task starts without a
  // cancel request.
  m_stop->setEnabled(!task->已请求取消);
}

void VelquaAIBackgroundDetailWindow::刷新() { 读取(false); }

void VelquaAIBackgroundDetailWindow::清理记录() { 读取(true); }

void VelquaAIBackgroundDetailWindow::读取(bool 先清理记录) {
  // The run cache holds its lock while it writes back-test files, so even
  // the in-memory clear waits on a worker thread, never on this one.
  VelquaAI运行缓存器* cache = &m_cache;
  // The job captures these pointers and a copy of the evaluator instead of this, so the worker
  // touches no member of the dialog.
  VelquaAI预测成绩档案* archive = &m_archive;
  const VelquaAI真实成绩评估器 evaluator = m_evaluator;
  const int generation = ++m_generation;
  m_tasks.启动(
      先清理记录 ? QStringLiteral("清理") : QStringLiteral("读取"),
      [cache, archive, evaluator, 先清理记录](const 取消令牌&) {
        // Clearing and reading share one job, so the snapshot is always taken after the clear.
        if (先清理记录) cache->清理后台任务执行记录();
        return 读取VelquaAI后台详情数据(*cache, *archive, evaluator);
      },
      [this, generation](VelquaAI后台详情数据 data) { 显示(generation, std::move(data)); },
      [this, generation](std::exception_ptr error) {
        // The sources read defensively; should one still throw, the cards
        // show their empty notes rather than a blank window.
        获取日志器("VelquaAI后台详情窗口")
            ->warn("读取后台结果失败：{}", 后台任务::失败文本(error, QStringLiteral("未知错误")));
        // The empty snapshot carries the same generation, so a failed older read cannot wipe the
        // cards of a newer one.
        显示(generation, VelquaAI后台详情数据{});
      });
}

// If refresh 4 and clear 5 overlap and 5 arrives first, 4 is dropped when it comes in. If 4
// arrives first it is shown, then replaced by 5. A dropped result does not raise m_shown.
void VelquaAIBackgroundDetailWindow::显示(int generation, VelquaAI后台详情数据 data) {
  // A clear and a refresh may overlap; the later start wins.
  if (generation < m_shown_generation) return;
  m_shown_generation = generation;
  显示(std::move(data));
}

void VelquaAIBackgroundDetailWindow::显示(VelquaAI后台详情数据 data) {
  m_data = std::move(data);
  QVBoxLayout* cards = nullptr;
  QWidget* content = VelquaAI详情部件::创建滚动内容(&cards);
  VelquaAI后台详情窗口_文件::总览卡(cards, m_data);
  VelquaAI后台详情窗口_文件::档案卡(cards, m_data);
  VelquaAI后台详情窗口_文件::任务卡(cards, m_data);
  VelquaAI后台详情窗口_文件::记录卡(cards, m_data);

  // This card is built in the member function because its buttons call 打开候选报告 on the dialog.
  QVBoxLayout* card = VelquaAI详情部件::_创建卡片(cards, QStringLiteral("5. V2.1候选报告缓存"));
  if (m_data.候选报告摘要.empty()) {
    card->addWidget(VelquaAI详情部件::_创建说明标签(
        QStringLiteral("暂无 V2.1 候选报告缓存。后台权重候选优化完成后会出现在这里。")));
  }
  const std::size_t n = std::min<std::size_t>(m_data.候选报告摘要.size(), 10);
  for (std::size_t i = 0; i < n; ++i) {
    const json& summary = m_data.候选报告摘要[i];
    QFrame* row = VelquaAI详情部件::创建明细块();
    auto* layout = new QHBoxLayout(row);
    VelquaAI详情部件::设置明细块边距(layout, 10);
    layout->addWidget(VelquaAI详情部件::_创建说明标签(VelquaAI后台详情窗口_文件::报告摘要文本(
                          static_cast<int>(i) + 1, summary)),
                      1);
    QPushButton* open = VelquaAI详情部件::创建按钮(QStringLiteral("查看详情"));
    // The summary is captured by value: the local name refers into m_data, which the next refresh
    // replaces.
    connect(open, &QPushButton::clicked, this, [this, summary] { 打开候选报告(summary); });
    layout->addWidget(open);
    card->addWidget(row);
  }
  cards->addStretch(1);
  m_scroll->setWidget(content);  // deletes the previous content
  // Counted after setWidget, so whoever waits on the number finds the new cards in place.
  ++m_shown;
}

// An entry whose "完整报告" is empty opens with the summary standing in for the report. The dialog
// lives on the stack, and exec returns only once it is closed.
void VelquaAIBackgroundDetailWindow::打开候选报告(const json& 摘要) {
  const json& full = VelquaAI详情部件::键对象(摘要, "完整报告");
  VelquaAI候选报告详情窗口 dialog(this, full.empty() ? 摘要 : full, 摘要);
  dialog.exec();
}
