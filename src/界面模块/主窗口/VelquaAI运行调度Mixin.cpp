/*
 * Watches the current lottery for new or corrected draws and runs queued AI work one task at a
 * time. A warm-up reads the newest issue of the configured lotteries as baselines, then a timer
 * repeats the check. Rows are read and fingerprinted in the background and compared with the
 * stored baseline and fingerprints; a finding is queued, shown on the page and passed to the
 * executor. A generation number per lottery and a round number for the warm-up let late answers be
 * recognised and dropped. Stopping cancels the reads and disables the executor.
 */
#include "界面模块/主窗口/VelquaAI运行调度Mixin.h"

#include "common/utf8.h"

#include "数据模块/VelquaAI运行缓存策略.h"
#include "数据模块/VelquaAI预测成绩档案.h"
#include "数据模块/数据管理器.h"
#include "日志模块/日志工具.h"
#include "界面模块/主窗口/PerformanceGuardMixin.h"
#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/主窗口/工作页签数据同步Mixin.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/指标分析/指标分析模块.h"

#include <QCryptographicHash>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <set>

namespace VelquaAI运行调度Mixin_文件 {

using json = nlohmann::ordered_json;

日志器 调度日志() { return 获取日志器("主窗口.VelquaAI运行调度"); }

// Prefers the work tab's name, then the module's own name, then a fixed text, so play keys and
// timing records never carry an empty name.
QString 调度页面名称(const BaseModule* page) {
  const QString tab = page->工作页签().模块名称;
  if (!tab.isEmpty()) {
    return tab;
  }
  return page->module_name().isEmpty() ? QStringLiteral("当前模块") : page->module_name();
}

// Issue texts as numbers ("20260101-0001" → 202601010001), for telling an
// issue that fell out of the window by age from one that vanished.
std::optional<qint64> 期号数值(const QString& issue) {
  // Empty text or text with letters fails the conversion and gives no number, which sends the
  // comparison to plain text order.
  QString digits = issue;
  digits.remove(QLatin1Char('-'));
  bool ok = false;
  const qint64 value = digits.toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Numbers are needed when the suffix length varies: as text "20260101-99" sorts after
// "20260101-100", but as numbers 2026010199 is smaller than 20260101100. Text order is used only
// if either side is not numeric.
bool 期号更早(const QString& a, const QString& b) {
  const auto x = 期号数值(a);
  const auto y = 期号数值(b);
  if (x && y) {
    return *x < *y;
  }
  return a < b;
}

}  // namespace VelquaAI运行调度Mixin_文件

QString 生成开奖行指纹(const 桌面开奖记录行& 行) {
  // The separator keeps neighbouring fields apart; without it "12" followed by "3" would hash the
  // same as "1" followed by "23". A change in any of the five fields changes the fingerprint.
  const QString text = QStringList{行.期号, 行.开奖号码, 行.开奖时间, QString::number(行.和值),
                                   QString::number(行.跨度)}
                           .join(QChar(0x1F));
  return QString::fromLatin1(
      QCryptographicHash::hash(utf8::encodable_bytes(text), QCryptographicHash::Sha256).toHex());
}

// What the check reads off the GUI thread: issues newest first and their fingerprints.
struct VelquaAI运行调度Mixin::检查读取 {
  QStringList 期号列表;
  QHash<QString, QString> 指纹;
};

VelquaAI运行调度Mixin::VelquaAI运行调度Mixin(VelquaAI运行调度窗口& 窗口, VelquaAI运行调度依赖 依赖)
    : m_window(窗口), m_deps(std::move(依赖)), m_reads(窗口.同步接收者()) {
  if (!m_deps.延时器) {
    m_deps.延时器 = 默认开奖同步延时器(窗口.同步接收者());
  }
}

// Callbacks of running reads hold this object's pointer, so the work is cancelled before the
// members are destroyed.
VelquaAI运行调度Mixin::~VelquaAI运行调度Mixin() { 停止VelquaAI后台任务(); }

VelquaAI运行缓存器& VelquaAI运行调度Mixin::运行缓存() const {
  return m_deps.运行缓存 ? *m_deps.运行缓存 : 获取全局VelquaAI运行缓存器();
}

VelquaAI预测成绩档案& VelquaAI运行调度Mixin::预测成绩档案() const {
  return m_deps.预测成绩档案 ? *m_deps.预测成绩档案 : 获取全局VelquaAI预测成绩档案();
}

int VelquaAI运行调度Mixin::待处理数() const { return 运行缓存().后台任务队列().size(); }

// An empty optional means no baseline has been recorded yet, which the check treats differently
// from a baseline that has disappeared from the rows.
std::optional<QString> VelquaAI运行调度Mixin::基线期号(const QString& 彩种代码) const {
  const auto it = m_baselines.constFind(彩种代码);
  return it == m_baselines.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

// Callable from several entry points, because repeat calls return at once. The timers are only
// created here: finishing the warm-up starts the check timer, and queued work starts the task
// timer.
void VelquaAI运行调度Mixin::初始化VelquaAI运行调度() {
  if (m_initialized) {
    return;
  }
  m_initialized = true;
  QObject* owner = m_window.同步接收者();
  m_check_timer = new QTimer(owner);
  m_check_timer->setInterval(VelquaAI开奖检查间隔毫秒);
  QObject::connect(m_check_timer, &QTimer::timeout, owner,
                   [this] { 检查当前彩种VelquaAI新开奖(true); });
  m_task_timer = new QTimer(owner);
  m_task_timer->setInterval(VelquaAI后台任务检查间隔毫秒);
  QObject::connect(m_task_timer, &QTimer::timeout, owner,
                   [this] { _启动下一个VelquaAI后台任务(); });
}

// Raises the generation even if the issue is unchanged, so an answer whose read began under the
// earlier number is recognised as stale.
void VelquaAI运行调度Mixin::记录基线(const QString& 彩种代码, const QString& 期号) {
  m_baselines.insert(彩种代码, 期号);
  ++m_generations[彩种代码];
}

// ---- Warm-up ----

void VelquaAI运行调度Mixin::开始VelquaAI启动预热(状态回调 状态, 完成回调 完成) {
  初始化VelquaAI运行调度();
  // A call during a running warm-up is ignored and its callbacks are not kept, so only the first
  // caller is told of the end.
  if (m_warm_up_running) {
    return;
  }
  m_warm_up_status = std::move(状态);
  m_warm_up_done_callback = std::move(完成);
  m_pending_warm_up.clear();
  if (const auto manager = m_window.数据管理器()) {
    for (const auto& [code, config] : manager->lottery_configs().items()) {
      m_pending_warm_up << QString::fromStdString(code);
    }
  }
  m_warm_up_running = true;
  // Each delayed step remembers its round; a step left over from an earlier warm-up no longer
  // matches and does nothing.
  const quint64 round = ++m_warm_up_round;
  if (m_warm_up_status) {
    m_warm_up_status(QStringLiteral("正在读取历史缓存和最新期号..."));
  }
  m_deps.延时器(0, [this, round] {
    if (round == m_warm_up_round) {
      预热步骤();
    }
  });
}

// Handles one lottery and schedules the next step only after the answer has arrived, so the
// warm-up reads run one after another. A failed read arrives as an empty issue and moves on in the
// same way.
void VelquaAI运行调度Mixin::预热步骤() {
  if (m_pending_warm_up.isEmpty()) {
    完成预热();
    return;
  }
  const QString code = m_pending_warm_up.takeFirst();
  if (m_warm_up_status) {
    m_warm_up_status(QStringLiteral("正在检查%1最新数据...").arg(彩种显示名称(code)));
  }
  const quint64 round = m_warm_up_round;
  const quint64 generation = m_generations.value(code);
  读取最新期号(QStringLiteral("预热"), code,
               [this, code, round, generation](std::optional<QString> issue) {
                 if (round != m_warm_up_round) {
                   return;
                 }
                 // A baseline the draw sync recorded meanwhile is newer than this read.
                 if (issue && generation == m_generations.value(code)) {
                   记录基线(code, *issue);
                 }
                 m_deps.延时器(预热步进毫秒, [this, round] {
                   if (round == m_warm_up_round) {
                     预热步骤();
                   }
                 });
               });
}

void VelquaAI运行调度Mixin::完成预热() {
  // The flags and timers are settled before the callbacks run, so whoever is told of the end finds
  // the scheduler already working.
  m_warm_up_running = false;
  m_warm_up_done = true;
  if (m_check_timer) {
    m_check_timer->start();
  }
  _触发VelquaAI后台任务执行();
  // The splash may close after this: neither receiver is kept.
  const 状态回调 status = std::exchange(m_warm_up_status, {});
  // Taking both callbacks out of the members before calling them also means that a callback
  // starting a new warm-up does not get its own callbacks cleared.
  const 完成回调 done = std::exchange(m_warm_up_done_callback, {});
  if (status) {
    status(QStringLiteral("VelquaAI缓存已就绪，正在进入主界面..."));
  }
  if (done) {
    done();
  }
}

void VelquaAI运行调度Mixin::读取最新期号(const QString& 用途, const QString& 彩种代码,
                                         std::function<void(std::optional<QString>)> 回调) {
  using namespace VelquaAI运行调度Mixin_文件;
  const std::shared_ptr<DataManager> manager = m_window.数据管理器();
  // Without a data service the answer is empty and is given inside this call, so callers must have
  // their state ready before calling.
  if (!manager || !manager->数据服务()) {
    回调(std::nullopt);
    return;
  }
  // The shared pointer keeps the service alive for as long as the background read needs it.
  const std::shared_ptr<const 桌面开奖查询服务> service = manager->数据服务();
  // The success and failure handlers share one callback object, so either can deliver the answer.
  auto deliver = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(回调));
  m_reads.启动(
      用途 + QLatin1Char(':') + 彩种代码,
      [service, 彩种代码](const 取消令牌&) -> std::optional<QString> {
        return service->读取最新期号(彩种代码);
      },
      [deliver](const std::optional<QString>& issue) { (*deliver)(issue); },
      [deliver, 彩种代码](std::exception_ptr error) {
        调度日志()->warn("检查{}最新期号失败：{}", 彩种代码,
                         后台任务::失败文本(error, QStringLiteral("读取失败")));
        (*deliver)(std::nullopt);
      });
}

void VelquaAI运行调度Mixin::记录当前彩种VelquaAI基线(const QString& 彩种代码) {
  初始化VelquaAI运行调度();
  // A blank code means the window's current lottery; if that is blank too, there is nothing to
  // record.
  const QString code = 彩种代码.trimmed().isEmpty() ? m_window.当前彩种代码() : 彩种代码.trimmed();
  if (code.isEmpty()) {
    return;
  }
  // A check still reading saw the rows before this baseline: it is stale.
  m_reads.取消(QStringLiteral("开奖检查"));
  // Raised before the read starts, so answers already on their way become stale at once. The new
  // answer is accepted only if nothing has raised the number again in the meantime.
  const quint64 generation = ++m_generations[code];
  读取最新期号(QStringLiteral("基线"), code,
               [this, code, generation](std::optional<QString> issue) {
                 if (!issue || generation != m_generations.value(code)) {
                   return;
                 }
                 记录基线(code, *issue);
                 // The old fingerprints belong to rows read before this baseline. Without them the
                 // next check only looks for new issues and stores a fresh set to compare with
                 // later.
                 m_signatures.remove(code);
               });
}

// ---- The new-draw check ----

void VelquaAI运行调度Mixin::检查当前彩种VelquaAI新开奖(bool 刷新界面, 检查回调 回调) {
  using namespace VelquaAI运行调度Mixin_文件;
  初始化VelquaAI运行调度();
  const QString code = m_window.当前彩种代码();
  const std::shared_ptr<DataManager> manager = m_window.数据管理器();
  // Even when no check is possible the caller gets an answer, an empty one, so it is not left
  // waiting.
  if (!m_window.已选择彩种() || code.isEmpty() || !manager || !manager->数据服务()) {
    if (回调) {
      回调(std::nullopt);
    }
    return;
  }
  const std::shared_ptr<const 桌面开奖查询服务> service = manager->数据服务();
  const quint64 generation = m_generations.value(code);
  auto answer = std::make_shared<检查回调>(std::move(回调));
  auto apply = [this, code, 刷新界面, generation, answer](const 检查读取& read) {
    // Drops the result if the baseline moved or the user switched lottery during the read.
    // Otherwise rows of one lottery could refresh another's page.
    if (generation != m_generations.value(code) || code != m_window.当前彩种代码()) {
      if (*answer) {
        (*answer)(std::nullopt);
      }
      return;
    }
    处理检查读取(code, 刷新界面, read, *answer);
  };
  m_reads.启动(
      QStringLiteral("开奖检查"),
      [service, code](const 取消令牌& token) {
        检查读取 read;
        const 开奖数据行列表 rows = service->读取最新数据(code, VelquaAI基线读取期数, false);
        for (const 桌面开奖记录行& row : *rows) {
          // Looked at between rows so that a cancelled check stops without hashing the rest of the
          // window.
          if (token.已取消()) {
            throw 任务已取消();
          }
          read.期号列表 << row.期号;
          read.指纹.insert(row.期号, 生成开奖行指纹(row));
        }
        return read;
      },
      apply,
      [apply, code](std::exception_ptr error) {
        调度日志()->warn("检查{}开奖内容失败：{}", code,
                         后台任务::失败文本(error, QStringLiteral("读取失败")));
        // A failed read goes on as an empty one, which is answered without touching the baseline
        // or the fingerprints; the next check then compares against the same state.
        apply(检查读取{});
      });
}

void VelquaAI运行调度Mixin::处理检查读取(const QString& 彩种代码, bool 刷新界面,
                                         const 检查读取& 读取, const 检查回调& 回调) {
  using namespace VelquaAI运行调度Mixin_文件;
  auto none = [&] {
    if (回调) {
      回调(std::nullopt);
    }
  };
  if (读取.期号列表.isEmpty()) {
    none();
    return;
  }
  const QString latest = 读取.期号列表.front();
  const std::optional<QString> previous = 基线期号(彩种代码);
  // Copied before the new fingerprints replace them further down. On the first check after a
  // baseline this is empty, and no correction can be found by comparing rows.
  const QHash<QString, QString> old = m_signatures.value(彩种代码);
  std::set<QString> affected;
  if (!old.isEmpty()) {
    const bool same_latest = previous && latest == *previous;
    for (auto it = 读取.指纹.cbegin(); it != 读取.指纹.cend(); ++it) {
      const auto before = old.constFind(it.key());
      // A known issue is affected if its fingerprint changed. An unknown one counts only while the
      // newest issue is unchanged, because it was then inserted into history; otherwise it is
      // taken for a new draw.
      if (before != old.cend() ? *before != it.value() : same_latest) {
        affected.insert(it.key());
      }
    }
    // Missing issues count only if the newest one stayed the same. When a draw arrives the window
    // slides: going from 101–103 to 102–104 loses 101 without any correction.
    if (same_latest) {
      for (auto it = old.cbegin(); it != old.cend(); ++it) {
        if (!读取.指纹.contains(it.key())) {
          affected.insert(it.key());
        }
      }
    }
  }
  m_signatures.insert(彩种代码, 读取.指纹);
  // Makes any other read begun before this point stale, so it cannot compare its rows with the
  // fingerprints just stored.
  ++m_generations[彩种代码];
  // The first successful read has nothing to compare with, so it only sets the baseline and queues
  // no work.
  if (!previous) {
    记录基线(彩种代码, latest);
    none();
    return;
  }
  // Rows run newest first, so the baseline's index equals the number of draws after it: with 105,
  // 104, 103 and baseline 103 the index is 2, giving two new draws.
  const qsizetype position = 读取.期号列表.indexOf(*previous);
  long long new_draws = 0;
  bool correction = !affected.empty();
  if (position < 0) {
    // Older than every row read: more new draws than the window holds,
    // not a correction. Otherwise the baseline issue vanished.
    if (期号更早(*previous, 读取.期号列表.back()) && 读取.期号列表.size() >= VelquaAI基线读取期数) {
      // The true count is unknown once the baseline has left the window, so the number of rows
      // read stands in as a lower bound.
      new_draws = 读取.期号列表.size();
    } else {
      correction = true;
    }
  }
  if (latest == *previous && !correction) {
    none();
    return;
  }
  if (position > 0) {
    new_draws = position;
  }
  // Happens when the baseline issue vanished but no fingerprint differed. Naming that issue gives
  // the marking step and the message something to refer to.
  if (correction && affected.empty()) {
    affected.insert(*previous);
  }
  // The set has already removed duplicates and sorted the issues, so the list has a stable order.
  QStringList affected_list;
  for (const QString& issue : affected) {
    affected_list << issue;
  }
  记录基线(彩种代码, latest);
  const QString play = _获取当前VelquaAI玩法标识();
  VelquaAI新开奖处理条件 conditions;
  conditions.缓存存在 = true;
  conditions.历史数据修正 = correction;
  const VelquaAI新开奖处理决策 decision = 运行缓存().评估新开奖处理策略(new_draws, conditions);
  VelquaAI后台任务载荷 payload;
  payload.快照 = _创建VelquaAI后台任务快照();
  payload.数据["历史数据修正"] = correction;
  json issues = json::array();
  for (const QString& issue : affected_list) {
    issues.push_back(issue.toStdString());
  }
  payload.数据["受影响期号列表"] = std::move(issues);
  if (!correction || affected_list.isEmpty()) {
    完成检查(彩种代码, play, latest, decision, payload, correction, affected_list, 0, 刷新界面,
             回调);
    return;
  }
  // The archive is a file: marking runs off the GUI thread, the check goes on after it.
  VelquaAI预测成绩档案* archive = &预测成绩档案();
  // Captures copies, because this method has returned by the time the marking answers.
  auto go_on = [this, 彩种代码, play, latest, decision, payload, affected_list, 刷新界面,
                回调](int marked) {
    完成检查(彩种代码, play, latest, decision, payload, true, affected_list, marked, 刷新界面,
             回调);
  };
  m_reads.启动(
      QStringLiteral("标记预测成绩:") + 彩种代码,
      [archive, 彩种代码, affected_list](const 取消令牌&) {
        return archive->mark_records_for_recalculation(彩种代码, affected_list);
      },
      go_on,
      [go_on, 彩种代码, affected_list](std::exception_ptr error) {
        调度日志()->warn("标记历史修正预测成绩失败：彩种={}，受影响期号={}：{}", 彩种代码,
                         affected_list.join(QLatin1Char(',')),
                         后台任务::失败文本(error, QStringLiteral("写入失败")));
        // A failed marking does not hold up the draw: the check goes on with zero marked records,
        // and the message leaves that part out.
        go_on(0);
      });
}

void VelquaAI运行调度Mixin::完成检查(const QString& 彩种代码, const QString& 玩法标识,
                                     const QString& 最新期号, const VelquaAI新开奖处理决策& 决策,
                                     const VelquaAI后台任务载荷& 载荷, bool 修正,
                                     const QStringList& 受影响期号, int 标记数量, bool 刷新界面,
                                     const 检查回调& 回调) {
  using namespace VelquaAI运行调度Mixin_文件;
  // Queued before the page refresh, so the work is already registered if the refresh throws.
  运行缓存().根据决策加入后台任务(决策, 彩种代码, 玩法标识, 最新期号, 载荷);
  if (刷新界面) {
    try {
      _刷新VelquaAI当前页面(彩种代码);
    } catch (const std::exception& error) {
      // The queued work and the status still follow: the next check is 60 s away.
      调度日志()->warn("VelquaAI新开奖刷新当前页面失败：{}", error.what());
    }
    // The foreground refresh stands in for the queued incremental task of this page and play, so
    // it is removed before the waiting count below is read.
    完成VelquaAI当前页增量任务(彩种代码, 玩法标识);
  }
  const QString page_state =
      刷新界面 ? QStringLiteral("当前页已优先更新") : QStringLiteral("已登记更新任务");
  QString message;
  // A correction takes precedence in the message: if draws arrived together with it, only the
  // corrected issues are counted in the text.
  if (修正) {
    message = QStringLiteral("检测到历史开奖修正 %1 期，%2").arg(受影响期号.size()).arg(page_state);
    if (标记数量 > 0) {
      message += QStringLiteral("，已标记%1条预测成绩重算").arg(标记数量);
    }
  } else {
    message = QStringLiteral("检测到%1期新开奖，%2").arg(决策.新增期数).arg(page_state);
  }
  if (const int waiting = 待处理数(); waiting > 0) {
    message += QStringLiteral("，后台待处理%1项").arg(waiting);
  }
  m_window.显示状态消息(message, 5000);
  调度日志()->info("{}：{}", message, 决策.建议用户提示);
  _触发VelquaAI后台任务执行();
  if (回调) {
    回调(决策);
  }
}

// ---- Page refresh ----

void VelquaAI运行调度Mixin::_刷新VelquaAI当前页面(const QString& 彩种代码) {
  // If the window takes over the refresh in frames, nothing more is done here; going on would
  // refresh the same page twice.
  if (m_window.交给开奖分帧刷新(彩种代码)) {
    return;
  }
  if (const auto manager = m_window.数据管理器()) {
    // Must precede the refreshes below, or they could show rows cached before the draw.
    manager->清理彩种缓存(彩种代码);
  }
  PerformanceGuardMixin* guard = m_window.性能保护();
  const 性能详情 details{.彩种 = 彩种代码};
  {
    // The inner block ends this measurement before the page's own begins, so the two timings do
    // not overlap.
    std::optional<PerformanceTaskScope> measure;
    if (guard != nullptr) {
      measure.emplace(*guard, QStringLiteral("VelquaAI开奖顶部刷新"), details, 80.0);
    }
    m_window.刷新顶部开奖显示(彩种代码);
  }
  std::optional<PerformanceTaskScope> measure;
  if (guard != nullptr) {
    measure.emplace(*guard, QStringLiteral("VelquaAI当前页刷新"), details, 160.0);
  }
  _刷新VelquaAI当前功能模块(彩种代码);
}

void VelquaAI运行调度Mixin::_刷新VelquaAI当前功能模块(const QString& 彩种代码) {
  using namespace VelquaAI运行调度Mixin_文件;
  BaseModule* page = m_window.VelquaAI当前页面();
  if (page == nullptr) {
    return;
  }
  const QString name = 彩种显示名称(彩种代码);
  页面刷新上下文 context;
  context.lottery_type = 彩种代码;
  context.lottery_name = name;
  context.reason = 页面刷新原因::实时开奖刷新;
  {
    std::optional<PerformanceTaskScope> measure;
    if (PerformanceGuardMixin* guard = m_window.性能保护()) {
      measure.emplace(*guard, QStringLiteral("VelquaAI当前功能模块数据刷新"),
                      性能详情{.模块 = 调度页面名称(page), .彩种 = 彩种代码}, 160.0);
    }
    page->update_data(context);
  }
  // Showing its work tab again must not refresh it a second time.
  工作页签记账 tab = page->工作页签();
  // Changes one field in a copy of the tab's record and writes the whole back, which keeps its
  // other fields.
  tab.已同步彩种上下文 = QStringList{彩种代码, name};
  page->设置工作页签(tab);
}

void VelquaAI运行调度Mixin::完成VelquaAI当前页增量任务(const QString& 彩种代码,
                                                       const QString& 玩法标识) {
  const QString code = 彩种代码.isEmpty() ? m_window.当前彩种代码() : 彩种代码;
  const QString play = 玩法标识.isEmpty() ? _获取当前VelquaAI玩法标识() : 玩法标识;
  // Both parts belong to the task key. The check passes the same play key it queued with, so a
  // selection changed in the meantime cannot make the removal miss.
  if (code.isEmpty() || play.isEmpty()) {
    return;
  }
  运行缓存().后台任务队列().移除任务(
      生成后台任务键(code, play, VelquaAI后台任务类型::当前页增量更新));
}

QString VelquaAI运行调度Mixin::_获取当前VelquaAI玩法标识() const {
  using namespace VelquaAI运行调度Mixin_文件;
  BaseModule* page = m_window.VelquaAI当前页面();
  if (page == nullptr) {
    const QString current = m_window.当前模块名称();
    return current.isEmpty() ? QStringLiteral("主窗口") : current;
  }
  // A trend page supplies its own key. If that is empty or throws, a key is composed below from
  // the page name and selection.
  if (const auto* trend = dynamic_cast<const TrendAnalysisModule*>(page)) {
    try {
      const QString key = trend->_生成VelquaAI预测玩法标识();
      if (!key.isEmpty()) {
        return key;
      }
    } catch (const std::exception& error) {
      调度日志()->warn("生成VelquaAI预测玩法标识失败：{}", error.what());
    }
  }
  const QString name = 调度页面名称(page);
  int star = 0;
  QString position = QStringLiteral("--");
  QString trend_name = name;
  if (const auto* trend = dynamic_cast<const TrendAnalysisModule*>(page)) {
    const 趋势页面选择& s = trend->数据().选择();
    star = s.星级();
    if (!s.位置名称().isEmpty()) {
      position = s.位置名称();
    }
    if (!s.输出().趋势类型.isEmpty()) {
      trend_name = s.输出().趋势类型;
    } else if (!s.输出().分类名称.isEmpty()) {
      trend_name = s.输出().分类名称;
    }
  }
  // For a page without a trend selection the name fills the first and last parts, giving for
  // example "name|0|--|name".
  return QStringList{name, QString::number(star), position, trend_name}.join(QLatin1Char('|'));
}

std::shared_ptr<const 趋势刷新快照> VelquaAI运行调度Mixin::_创建VelquaAI后台任务快照() const {
  using namespace VelquaAI运行调度Mixin_文件;
  const auto* page = dynamic_cast<const TrendAnalysisModule*>(m_window.VelquaAI当前页面());
  // Other pages, or a trend page with nothing selected, have no snapshot; the task is then queued
  // with a null one.
  if (page == nullptr || !page->数据().选择().操作区已选择()) {
    return nullptr;
  }
  try {
    const int periods = page->数据()._获取期数();
    const QString trend = page->数据().选择().输出().趋势类型;
    const QString metric = 解析趋势出图方式(trend) == 趋势出图方式::频率K线
                               ? QStringLiteral("号码频率")
                               : QStringLiteral("号码遗漏");
    // An empty trend type is replaced by the metric name, so the snapshot always has a trend to
    // compute.
    auto snapshot = std::make_shared<趋势刷新快照>(
        page->_创建趋势刷新快照(periods, metric, trend.isEmpty() ? metric : trend));
    snapshot->后台来源 = QStringLiteral("主窗口运行调度");
    return snapshot;
  } catch (const std::exception& error) {
    调度日志()->warn("创建VelquaAI后台任务快照失败：{}", error.what());
    return nullptr;
  }
}

// ---- The executor ----

void VelquaAI运行调度Mixin::_触发VelquaAI后台任务执行() {
  if (!m_executor_enabled || 待处理数() == 0) {
    return;
  }
  初始化VelquaAI运行调度();
  // The timer keeps looking at the queue at intervals, while the delayed call below makes the
  // first attempt without waiting for it. If both fire, the running check lets only one start a
  // task.
  if (m_task_timer && !m_task_timer->isActive()) {
    m_task_timer->start();
  }
  m_deps.延时器(0, [this] { _启动下一个VelquaAI后台任务(); });
}

void VelquaAI运行调度Mixin::_启动下一个VelquaAI后台任务() {
  using namespace VelquaAI运行调度Mixin_文件;
  if (!m_executor_enabled || m_running) {
    return;
  }
  std::optional<VelquaAI后台任务> next = 运行缓存().后台任务队列().取出下一个任务();
  // An empty queue stops the timer; the next trigger with waiting work starts it again.
  if (!next) {
    if (m_task_timer != nullptr) {
      m_task_timer->stop();
    }
    return;
  }
  // Filled in on a copy, so the executor shares the scheduler's cache and archive unless others
  // were supplied.
  VelquaAI后台执行环境 env = m_deps.执行环境;
  if (env.趋势.运行缓存 == nullptr) {
    env.趋势.运行缓存 = &运行缓存();
  }
  if (env.预测成绩档案 == nullptr) {
    env.预测成绩档案 = &预测成绩档案();
  }
  // Read now because the task is moved into the background call below.
  const QString type = next->任务类型;
  // The task travels by value; the snapshot is shared read-only and the
  // executor copies it before changing anything.
  // Progress of a long step reaches the status bar while the task is current.
  const 取消令牌 token = m_reads.启动带进度(
      QStringLiteral("后台任务执行"),
      [task = std::move(*next), env](const 取消令牌& cancel, const 后台任务::任务进度& progress) {
        return 执行VelquaAI后台任务(
            task, env, cancel,
            [&progress](int percent, const QString& text) { progress(percent, text); });
      },
      [this](int /*percent*/, const QString& text) { m_window.显示状态消息(text, 3000); },
      [this](const VelquaAI后台任务执行结果& result) {
        // The result is recorded before the slot is freed, so the next task starts with this one's
        // outcome already in the cache.
        _处理VelquaAI后台任务完成(result);
        _清理VelquaAI后台任务();
      },
      [this](std::exception_ptr error) {
        调度日志()->error("VelquaAI后台任务异常结束：{}",
                          后台任务::失败文本(error, QStringLiteral("未知错误")));
        // The slot must be freed on failure too; a leftover running entry would block every later
        // task.
        _清理VelquaAI后台任务();
      });
  // The completion handlers reset this entry, so they have to arrive after it is set.
  m_running = 运行中任务{token, type};
  m_window.显示状态消息(
      QStringLiteral("VelquaAI后台正在执行：%1，剩余%2项").arg(type).arg(待处理数()), 3000);
}

void VelquaAI运行调度Mixin::_处理VelquaAI后台任务完成(const VelquaAI后台任务执行结果& 结果) {
  using namespace VelquaAI运行调度Mixin_文件;
  运行缓存().记录后台任务执行结果(结果);
  QString message =
      结果.用户提示.isEmpty() ? QStringLiteral("VelquaAI后台任务已处理") : 结果.用户提示;
  if (const int waiting = 待处理数(); waiting > 0) {
    message += QStringLiteral("，后台还剩%1项").arg(waiting);
  }
  // Failed and skipped tasks stay in the status bar for 5 seconds instead of 3.
  const bool notable = 结果.状态 == QStringLiteral("失败") || 结果.状态 == QStringLiteral("已跳过");
  m_window.显示状态消息(message, notable ? 5000 : 3000);
  调度日志()->info("VelquaAI后台任务完成：{}", 结果.转字典().dump());
}

void VelquaAI运行调度Mixin::_清理VelquaAI后台任务() {
  m_running.reset();
  // Chains to the next task after a short delay rather than waiting for the timer's next tick.
  if (待处理数() > 0) {
    m_deps.延时器(任务衔接毫秒, [this] { _启动下一个VelquaAI后台任务(); });
  }
}

void VelquaAI运行调度Mixin::停止VelquaAI后台任务() {
  if (m_check_timer != nullptr) {
    m_check_timer->stop();
  }
  if (m_task_timer != nullptr) {
    m_task_timer->stop();
  }
  // Delayed calls may still be pending; with this flag off they return without taking a task from
  // the queue.
  m_executor_enabled = false;
  // The token reaches the trend computation and the optimiser's sample loop;
  // the process exit waits for them within its own bound.
  m_reads.取消全部();
  m_running.reset();
}
