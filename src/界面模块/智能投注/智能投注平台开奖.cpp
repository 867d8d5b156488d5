/*
 * Takes the draws read from a platform, stores them in the local database and decides whether the
 * platform becomes the lottery's draw source. 应用开奖结果 may run twice for one read: the first pass
 * sends unwritten draws to a background task, and its completion calls the method again with the
 * outcome. New or corrected rows are then announced to the host window, the settlement and the
 * engine, in that order. The takeover is decided last, and is registered under an owner string of
 * this object so that it can release its own entries.
 */
#include "界面模块/智能投注/智能投注平台开奖.h"

#include "common/后台任务.h"
#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "日志模块/日志工具.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "网络数据平台/draw_source_runtime_policy.h"
#include "网络数据平台/数据库管理器.h"

#include <QObject>

#include <atomic>
#include <exception>

namespace 智能投注平台开奖_文件 {

日志器 开奖日志() { return 获取日志器("智能投注.平台开奖"); }

constexpr double 同步日志间隔秒 = 60.0;

// Gives each object its own number, so two pages end up with owners such as prefix:1 and prefix:2
// and do not release each other's takeovers.
int 下一个页面序号() {
  static std::atomic<int> counter{0};
  return ++counter;
}

// Conflicts do not count as a change, since the stored rows stay as they were.
bool 有变化(const PlatformDrawLogSyncResult& r) { return r.added_count > 0 || r.fixed_count > 0; }

}  // namespace 智能投注平台开奖_文件

SmartBettingPlatformDraws::SmartBettingPlatformDraws(QObject* context, SmartBettingDrawHooks hooks)
    : m_context(context),
      m_hooks(std::move(hooks)),
      m_owner(接管所有者前缀 + QStringLiteral(":") +
              QString::number(智能投注平台开奖_文件::下一个页面序号())) {}

SmartBettingPlatformDraws::~SmartBettingPlatformDraws() {
  // The registry is process-wide: a page that goes away leaves nothing taken.
  clear_draw_source_override({}, m_owner);
}

// Null stands for the default draw database.
std::shared_ptr<const 数据库管理器> SmartBettingPlatformDraws::数据库() const {
  return m_hooks.数据库 ? m_hooks.数据库() : nullptr;
}

// Uses nothing but its arguments, which is what lets the background task call it without touching
// the object.
PlatformDrawLogSyncResult SmartBettingPlatformDraws::同步到本地库(
    const PlatformDrawLogSnapshot& snapshot, const QString& lottery_code,
    const QString& platform_name, const QString& line_id, const 数据库管理器* database) {
  DrawLogSyncRequest request;
  request.lottery_code = lottery_code;
  request.database = database;
  request.platform_display_name = platform_name;
  request.line_id = line_id;
  return sync_platform_draw_logs_to_local_database(snapshot, request);
}

void SmartBettingPlatformDraws::应用开奖结果(const SmartBettingPlatformReadResult& result,
                                             const QString& platform_name) {
  using namespace 智能投注平台开奖_文件;
  const QString lottery = result.lottery_code.trimmed().isEmpty() && m_hooks.当前彩种
                              ? m_hooks.当前彩种()
                              : result.lottery_code.trimmed();
  // No snapshot and no error means the read brought nothing about draws, so an existing takeover
  // stays. Only a failed read releases it.
  if (!result.draw_log_snapshot) {
    if (!result.draw_log_error_type.isEmpty()) {
      释放(lottery);
      开奖日志()->warn("后台刷新平台开奖记录失败：platform={} lottery={} game_id={} error={}",
                       result.platform_id, lottery, result.game_id, result.draw_log_error_type);
    }
    return;
  }
  // Each completion below fills one of these two fields, and that keeps the second pass from
  // writing the same draws again.
  if (!result.draw_sync && result.draw_sync_error.isEmpty()) {
    // A read-only refresh brings the draws unwritten: write them off the GUI
    // thread, then decide as for a pulse.
    std::shared_ptr<const 数据库管理器> database = 数据库();
    // The task holds copies of the snapshot and names, and a shared pointer that keeps the
    // database alive until the write ends.
    后台任务::运行(
        m_context.data(),
        [snapshot = *result.draw_log_snapshot, lottery, platform_name, line = result.line_id,
         database](const 取消令牌&) {
          return 同步到本地库(snapshot, lottery, platform_name, line, database.get());
        },
        [this, result, platform_name](PlatformDrawLogSyncResult synced) {
          SmartBettingPlatformReadResult done = result;
          done.draw_sync = std::move(synced);
          应用开奖结果(done, platform_name);
        },
        [this, result, platform_name](std::exception_ptr error) {
          SmartBettingPlatformReadResult done = result;
          done.draw_sync_error = 后台任务::失败文本(error, QStringLiteral("本地开奖库写入失败"));
          应用开奖结果(done, platform_name);
        });
    return;
  }
  // After a failed write the checks below run on a default result instead of real counts.
  const PlatformDrawLogSyncResult sync = result.draw_sync.value_or(PlatformDrawLogSyncResult{});
  if (result.draw_sync) {
    // Changes are announced before the takeover is decided, so rows already stored reach the page
    // even if the platform is then refused as source.
    const bool new_conflict = 同步完成(lottery, sync);
    记录同步(lottery, result.platform_id, sync, new_conflict);
  } else {
    开奖日志()->warn("平台开奖记录写入本地库失败：platform={} lottery={} error={}",
                     result.platform_id, lottery, result.draw_sync_error);
  }
  // A platform that answered with records none of which could be used, say 20 in total and 20
  // invalid, gives up its takeover like one whose read failed.
  if (sync.valid_count <= 0) {
    释放(lottery);
    开奖日志()->warn(
        "平台开奖记录未识别有效记录，暂不接管开奖源：platform={} lottery={} game_id={} total={} "
        "invalid={}",
        result.platform_id, lottery, result.game_id, sync.total_count, sync.invalid_count);
    return;
  }
  // A platform that stopped drawing keeps no takeover: the central service
  // fills the lottery again.
  if (platform_draw_source_lags_schedule(lottery, sync.latest_issue, 接管允许落后期数)) {
    释放(lottery);
    开奖日志()->warn(
        "平台开奖记录落后开奖时间表超过 {} 期，暂不接管开奖源：platform={} lottery={} latest={}",
        接管允许落后期数, result.platform_id, lottery, sync.latest_issue);
    return;
  }
  接管(result.platform_id, platform_name, result.line_id, lottery,
       result.game_id.isEmpty() ? result.draw_log_snapshot->game_id : result.game_id);
}

// Missing codes or a platform that is_outside_platform rejects end the call before anything is
// cleared, so an earlier takeover survives them.
void SmartBettingPlatformDraws::接管(const QString& platform_id, const QString& platform_name,
                                     const QString& line_id, const QString& lottery_code,
                                     const QString& game_id) {
  const QString code = lottery_code.trimmed();
  const QString platform = platform_id.trimmed();
  if (code.isEmpty() || !is_outside_platform(platform) || game_id.trimmed().isEmpty()) {
    return;
  }
  try {
    // Everything this owner holds goes first, whatever its lottery, so an object has one takeover
    // at a time and changing lottery leaves no old one behind.
    clear_draw_source_override({}, m_owner);
    平台接管参数 takeover;
    takeover.lottery_code = code;
    takeover.platform_id = platform;
    takeover.platform_name = platform_name;
    takeover.line_id = line_id;
    takeover.game_id = game_id.trimmed();
    takeover.source_name = platform_draw_source_name(platform_name, platform);
    takeover.owner = m_owner;
    set_platform_draw_source_override(takeover);
  } catch (const std::exception& error) {
    智能投注平台开奖_文件::开奖日志()->debug("平台开奖源接管失败：{}", error.what());
  }
}

// Limited to this owner's entry, so another page's takeover of the same lottery is not touched. An
// exception is only logged and the caller carries on.
void SmartBettingPlatformDraws::释放(const QString& lottery_code) {
  try {
    clear_draw_source_override(lottery_code.trimmed(), m_owner);
  } catch (const std::exception& error) {
    智能投注平台开奖_文件::开奖日志()->debug("平台开奖源释放失败：{}", error.what());
  }
}

// The conflict check runs first and on every sync, because it also updates what was last told. The
// host's cache is cleared before 通知, so that a host reading on that notice does not get the old
// rows.
bool SmartBettingPlatformDraws::同步完成(const QString& lottery_code,
                                         const PlatformDrawLogSyncResult& result) {
  const bool new_conflict = 新的分歧(lottery_code, result);
  PlatformDrawHost* host = m_hooks.宿主 ? m_hooks.宿主() : nullptr;
  if (智能投注平台开奖_文件::有变化(result) && host != nullptr) {
    try {
      host->清理彩种开奖缓存(lottery_code);
    } catch (const std::exception& error) {
      智能投注平台开奖_文件::开奖日志()->debug("清理宿主开奖缓存失败：{}", error.what());
    }
  }
  if (智能投注平台开奖_文件::有变化(result)) {
    if (m_hooks.写状态 && !result.message.isEmpty()) m_hooks.写状态(result.message);
    通知(lottery_code, result);
  } else if (new_conflict && m_hooks.写状态 && !result.message.isEmpty()) {
    // The stored draws stay as they are: told once, nothing to refresh.
    m_hooks.写状态(result.message);
  }
  return new_conflict;
}

// Remembers per lottery the last disagreement told. Two conflicts at latest issue 105 give
// "2|105", and the same again is not fresh, while "3|105" is. A sync without conflicts stores an
// empty text, so the same disagreement coming back later is told anew.
bool SmartBettingPlatformDraws::新的分歧(const QString& lottery_code,
                                         const PlatformDrawLogSyncResult& result) {
  const QString told =
      result.conflict_count > 0
          ? QStringLiteral("%1|%2").arg(result.conflict_count).arg(result.latest_issue)
          : QString();
  QString& last = m_told_conflicts[lottery_code];
  const bool fresh = !told.isEmpty() && told != last;
  last = told;
  return fresh;
}

void SmartBettingPlatformDraws::通知(const QString& lottery_code,
                                     const PlatformDrawLogSyncResult& result) {
  if (智能投注平台开奖_文件::有变化(result)) {
    // The sound is tied to added rows; a sync that only corrected stored ones refreshes the host
    // silently.
    通知宿主(lottery_code, result.latest_issue, result.added_count > 0);
    if (m_hooks.结算快窗) m_hooks.结算快窗(result.latest_issue);
    引擎检查(lottery_code, result.latest_issue);
  }
}

void SmartBettingPlatformDraws::通知宿主(const QString& lottery_code, const QString& latest_issue,
                                         bool play_sound) {
  PlatformDrawHost* host = m_hooks.宿主 ? m_hooks.宿主() : nullptr;
  if (host == nullptr) return;
  // A host that throws must not keep the settlement and engine steps in 通知 from running.
  try {
    host->平台开奖已入库(lottery_code, latest_issue, play_sound);
  } catch (const std::exception& error) {
    智能投注平台开奖_文件::开奖日志()->debug("通知宿主刷新开奖失败：{}", error.what());
  }
}

// Asks the engine for an early draw check, once per issue: if 105 was added and is corrected
// later, the second sync does not trigger again. The issue is remembered only after the running
// and lottery tests pass, so one seen while the engine is stopped can still trigger later. An
// empty issue is not held back as a repeat.
void SmartBettingPlatformDraws::引擎检查(const QString& lottery_code, const QString& latest_issue) {
  if (!m_hooks.引擎运行中 || !m_hooks.引擎运行中()) return;
  if (!lottery_code.isEmpty() && m_hooks.当前彩种 && m_hooks.当前彩种() != lottery_code) return;
  if (!latest_issue.isEmpty() && latest_issue == m_last_engine_issue) return;
  m_last_engine_issue = latest_issue;
  if (m_context.isNull() || !m_hooks.立即开奖检查) return;
  // The callbacks are copied so that the delayed call does not reach through this object. The
  // engine may stop during the delay, hence the second question before the check.
  auto check = m_hooks.立即开奖检查;
  auto running = m_hooks.引擎运行中;
  时钟::延后执行(m_context.data(), 引擎检查延迟毫秒, [check, running] {
    if (running()) check();
  });
}

// Limits the log for syncs that bring nothing notable. If one is logged at 0 s, those at 20 and 40
// s are only counted, and the one at 61 s is logged with suppressed=2. Notable syncs are logged at
// once and also restart the 60 seconds.
void SmartBettingPlatformDraws::记录同步(const QString& lottery_code, const QString& platform_id,
                                         const PlatformDrawLogSyncResult& r, bool conflict_is_new) {
  using namespace 智能投注平台开奖_文件;
  const double now = 时钟::单调秒();
  // A disagreement is logged when it is new, not on every sync that sees it again.
  const bool notable = r.added_count > 0 || r.fixed_count > 0 || conflict_is_new ||
                       r.skipped_count > 0 || r.invalid_count > 0;
  if (!notable && m_logged_once && now - m_last_log_monotonic < 同步日志间隔秒) {
    ++m_suppressed;
    return;
  }
  开奖日志()->info(
      "平台开奖记录同步完成：lottery={} platform={} total={} valid={} added={} same={} "
      "conflict={} skipped={} invalid={} suppressed={}",
      lottery_code, platform_id, r.total_count, r.valid_count, r.added_count, r.same_count,
      r.conflict_count, r.skipped_count, r.invalid_count, m_suppressed);
  m_logged_once = true;
  m_last_log_monotonic = now;
  m_suppressed = 0;
}
