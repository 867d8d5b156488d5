/*
 * Keeps the last good issue snapshot of a platform game, draws it on the account page and counts
 * it down locally between reads. 应用读取结果 takes a background read and caches and shows its snapshot,
 * keeps the old one when a read of the same game fails, or empties the caches. The countdown
 * redraws from the cached snapshot and at zero schedules one delayed fast read, which is dropped
 * if the login generation or the issue key has moved by then. The cached rule catalog feeds the
 * 2-yuan prize that goes to the scheme editor.
 */
#include "界面模块/智能投注/智能投注平台期号.h"

#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/platform_catalog.h"
#include "数据模块/betting_scheme.h"
#include "日志模块/日志工具.h"
#include "界面模块/智能投注/scheme_editor.h"
#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注平台开奖.h"
#include "界面模块/智能投注/智能投注期号显示.h"
#include "界面模块/智能投注/智能投注返奖观测.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace 智能投注平台期号_文件 {

日志器 期号日志() { return 获取日志器("智能投注.平台期号"); }

QString 或横线(const QString& text) {
  return text.trimmed().isEmpty() ? QStringLiteral("--") : text;
}

QString 游戏名(const PlatformIssueSnapshot& s) {
  return !s.game_name.trimmed().isEmpty() ? s.game_name
         : !s.game_id.trimmed().isEmpty() ? s.game_id
                                          : QStringLiteral("--");
}

// An absent sale_open means unknown and counts as not closed; it has to be an explicit false, from
// the snapshot or from the local countdown at zero.
bool 已封盘(const PlatformIssueSnapshot& s) { return s.sale_open.has_value() && !*s.sale_open; }

}  // namespace 智能投注平台期号_文件

SmartBettingPlatformIssue::SmartBettingPlatformIssue(QObject* context,
                                                     SmartBettingPlatformAccess& access,
                                                     SmartBettingPlatformDraws& draws,
                                                     QTimer* countdown_timer,
                                                     SmartBettingIssueHooks hooks)
    : m_context(context),
      m_access(access),
      m_draws(draws),
      m_timer(countdown_timer),
      m_hooks(std::move(hooks)) {
  if (m_timer != nullptr) {
    m_timer->setInterval(1000);
    m_timer->setSingleShot(false);
    // This class is no QObject, so Qt cannot drop the connection when the object dies. The lambda
    // holds this, hence the kept handle and the disconnect in the destructor.
    m_tick = QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { 倒计时一秒(); });
  }
}

SmartBettingPlatformIssue::~SmartBettingPlatformIssue() {
  QObject::disconnect(m_tick);
  if (m_timer != nullptr) m_timer->stop();
}

void SmartBettingPlatformIssue::设置显示(SmartBettingIssueDisplay* display) { m_display = display; }

void SmartBettingPlatformIssue::显示文本(const QString& issue, const QString& deadline,
                                         const QString& tooltip) {
  if (m_display != nullptr) m_display->显示(issue, deadline, tooltip);
}

void SmartBettingPlatformIssue::显示未登录() {
  显示文本(QStringLiteral("未登录"), QStringLiteral("--"),
           QStringLiteral("登录平台后读取当前期号。"));
}

void SmartBettingPlatformIssue::清空并显示(const QString& issue, const QString& tooltip) {
  // Emptying first stops the countdown, so a later tick cannot draw the old issue over this text.
  清空();
  显示文本(issue, QStringLiteral("--"), tooltip);
}

std::optional<PlatformDrawLogSyncResult> SmartBettingPlatformIssue::应用读取结果(
    const SmartBettingPlatformReadResult& r) {
  using namespace 智能投注平台期号_文件;
  const QString platform_id = r.platform_id;
  const QString line_id = r.line_id;
  const QString lottery = r.lottery_code;
  if (r.adapter_missing) {
    清空并显示(QStringLiteral("读取失败"), QStringLiteral("当前平台适配器不存在，不能读取期号。"));
    m_draws.释放(lottery);
    return std::nullopt;
  }
  if (r.issue_skip == PlatformIssueSkip::未选彩种) {
    清空();
    if (m_hooks.功能状态变化) m_hooks.功能状态变化();
    显示文本(QStringLiteral("未选彩种"), QStringLiteral("--"),
             QStringLiteral("切换到具体彩种后，系统会读取平台当前期号。"));
    return std::nullopt;
  }
  if (r.issue_skip == PlatformIssueSkip::无映射) {
    清空();
    m_draws.释放(lottery);
    // The tooltip comes from the page's blocked reason, then the capability's review note, then a
    // fixed sentence; a blank text at one step passes on to the next.
    QString tooltip = m_hooks.期号功能阻止原因 ? m_hooks.期号功能阻止原因(lottery) : QString();
    if (tooltip.trimmed().isEmpty()) {
      tooltip = get_platform_capability(platform_id, lottery).review_note;
    }
    if (tooltip.trimmed().isEmpty()) {
      tooltip = QStringLiteral("该平台没有当前彩种映射，不能读取真实平台期号。");
    }
    显示文本(QStringLiteral("仅模拟"), QStringLiteral("--"), tooltip);
    return std::nullopt;
  }
  if (r.issue_snapshot) {
    缓存快照({platform_id, line_id, r.game_id}, *r.issue_snapshot);
    const std::shared_ptr<PlatformAdapter> adapter = m_access.适配器();
    const QString platform_name = adapter ? adapter->display_name() : QString();
    m_draws.应用开奖结果(r, platform_name);
    if (r.rule_catalog) {
      // Catalog and key must both be stored before the prize is refreshed, since 方案平台奖金 looks the
      // catalog up by this key. The key holds the current login's fingerprint.
      m_catalog = r.rule_catalog;
      m_rule_key = 玩法缓存键(platform_id, line_id, r.game_id);
      // The login's observed payouts follow in the background and refresh the prize again.
      if (m_hooks.返奖观测) m_hooks.返奖观测->读取(platform_id, m_access.登录账号());
      刷新编辑器奖金();
    } else if (!r.rule_error_type.isEmpty()) {
      // A failed rule read leaves the earlier catalog in place; 匹配目录 still refuses it for another
      // line, game or account.
      期号日志()->warn("后台刷新平台玩法规则缓存失败：platform={} game_id={} error={}", platform_id,
                       r.game_id, r.rule_error_type);
    }
    显示快照(*m_snapshot);
    return r.draw_sync;
  }
  if (!r.issue_error_type.isEmpty()) {
    期号日志()->warn("后台刷新平台当前期号失败：platform={} lottery={} game_id={} error={}",
                     platform_id, lottery, r.game_id, r.issue_error_type);
    // The old issue stays on screen only if it belongs to this same platform, line and game. Under
    // another key its number would mislead, so it is cleared.
    if (有缓存快照({platform_id, line_id, r.game_id})) {
      显示读取失败();
    } else {
      清空并显示(QStringLiteral("读取失败"), QStringLiteral("读取平台当前期号失败，请稍后刷新。"));
    }
  }
  return std::nullopt;
}

void SmartBettingPlatformIssue::缓存快照(const PlatformIssueKey& key,
                                         const PlatformIssueSnapshot& snapshot) {
  m_key = key;
  m_snapshot = snapshot;
  开始倒计时(*m_snapshot);
}

bool SmartBettingPlatformIssue::有缓存快照(const PlatformIssueKey& key) const {
  return m_snapshot.has_value() && m_key == key;
}

std::optional<PlatformIssueSnapshot> SmartBettingPlatformIssue::匹配快照(
    const PlatformIssueKey& key) const {
  return 有缓存快照(key) ? m_snapshot : std::nullopt;
}

std::optional<PlatformRuleCatalogSnapshot> SmartBettingPlatformIssue::匹配目录(
    const PlatformRuleKey& key) const {
  return m_catalog && m_rule_key == key ? m_catalog : std::nullopt;
}

PlatformRuleKey SmartBettingPlatformIssue::玩法缓存键(const QString& platform_id,
                                                      const QString& line_id,
                                                      const QString& game_id) const {
  return {platform_id, line_id, m_access.当前快照().account_fingerprint, game_id};
}

// Closed wins over a remaining figure, and without a figure a known issue number reads as 已读取. The
// units are whole-number divisions: 7199 seconds gives 约 1 小时, 125 gives 2分05秒 and 59 gives 59秒.
// Negative values count as 0.
QString SmartBettingPlatformIssue::剩余时间文本(const PlatformIssueSnapshot& s) {
  if (智能投注平台期号_文件::已封盘(s)) return QStringLiteral("已封盘");
  if (!s.remain_seconds) {
    return s.issue_no.trimmed().isEmpty() ? QStringLiteral("--") : QStringLiteral("已读取");
  }
  const qint64 seconds = std::max<qint64>(0, *s.remain_seconds);
  if (seconds >= 3600) return QStringLiteral("约 %1 小时").arg(seconds / 3600);
  if (seconds >= 60) {
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
  }
  return QStringLiteral("%1秒").arg(seconds);
}

void SmartBettingPlatformIssue::显示快照(const PlatformIssueSnapshot& s) {
  using namespace 智能投注平台期号_文件;
  QString issue = s.issue_no.trimmed().isEmpty() ? QStringLiteral("未读取") : s.issue_no;
  // A closed sale alone does not hide the issue number here; the snapshot must also be unready for
  // a preview. 显示读取失败 replaces the number whenever the sale is closed.
  if (!s.ready_for_preview() && 已封盘(s)) issue = QStringLiteral("已封盘");
  const QStringList tooltip{
      QStringLiteral("平台彩种：") + 游戏名(s),
      QStringLiteral("当前期号：") + 或横线(s.issue_no),
      QStringLiteral("封盘时间：") + 或横线(s.close_time_text),
      QStringLiteral("状态：") + 或横线(s.message),
  };
  显示文本(issue, 剩余时间文本(s), tooltip.join(QLatin1Char('\n')));
  // Runs on each redraw, so also on countdown ticks and not just when the issue number changes;
  // the hook must bear repeated calls.
  if (m_hooks.新期号已显示) m_hooks.新期号已显示();
}

// Redraws the cached issue with the remaining time last stored in it and leaves cache and timer
// alone, so the countdown goes on. 新期号已显示 is not called, because no new issue arrived.
void SmartBettingPlatformIssue::显示读取失败() {
  using namespace 智能投注平台期号_文件;
  if (!m_snapshot) {
    显示文本(QStringLiteral("读取失败"), QStringLiteral("--"),
             QStringLiteral("读取平台当前期号失败，请稍后刷新。"));
    return;
  }
  const PlatformIssueSnapshot& s = *m_snapshot;
  QString issue = s.issue_no.trimmed().isEmpty() ? QStringLiteral("上次期号") : s.issue_no;
  if (已封盘(s)) issue = QStringLiteral("已封盘");
  const QStringList tooltip{
      QStringLiteral("本次读取平台当前期号失败，暂时保留上次成功读取的期号缓存。"),
      QStringLiteral("平台彩种：") + 游戏名(s),
      QStringLiteral("缓存期号：") + 或横线(s.issue_no),
      QStringLiteral("封盘时间：") + 或横线(s.close_time_text),
      QStringLiteral("失败原因：网络波动或平台暂时无响应。"),
  };
  显示文本(issue, 剩余时间文本(s), tooltip.join(QLatin1Char('\n')));
}

// Works from the clock, not the last tick, so it holds between ticks too. A base of 90 taken at
// second 1000.0 and read at 1012.7 floors the elapsed time to 12 and gives 78. Without a base the
// snapshot's own figure is returned, which may be none.
std::optional<qint64> SmartBettingPlatformIssue::当前剩余秒() const {
  if (!m_snapshot) return std::nullopt;
  if (!m_base_remain) return m_snapshot->remain_seconds;
  const qint64 elapsed =
      std::max<qint64>(0, static_cast<qint64>(std::floor(时钟::单调秒() - m_received_monotonic)));
  return std::max<qint64>(0, *m_base_remain - elapsed);
}

void SmartBettingPlatformIssue::开始倒计时(const PlatformIssueSnapshot& snapshot) {
  // Clearing the key withdraws a close refresh still waiting from the previous snapshot and lets
  // the same issue schedule one again.
  m_close_refresh_key.clear();
  if (!snapshot.remain_seconds || 智能投注平台期号_文件::已封盘(snapshot)) {
    停止倒计时();
    return;
  }
  m_base_remain = std::max<qint64>(0, *snapshot.remain_seconds);
  m_received_monotonic = 时钟::单调秒();
  if (m_timer != nullptr && !m_timer->isActive()) m_timer->start();
}

void SmartBettingPlatformIssue::停止倒计时() {
  if (m_timer != nullptr) m_timer->stop();
  m_base_remain.reset();
  m_received_monotonic = 0;
  m_close_refresh_key.clear();
}

bool SmartBettingPlatformIssue::倒计时中() const {
  return m_timer != nullptr && m_timer->isActive();
}

// Recomputes the time left from the base instead of subtracting one, so late ticks catch up: after
// a 5-second stall a row at 40 goes to 35.
void SmartBettingPlatformIssue::倒计时一秒() {
  if (!m_snapshot || !m_base_remain) {
    停止倒计时();
    return;
  }
  const qint64 elapsed =
      std::max<qint64>(0, static_cast<qint64>(std::floor(时钟::单调秒() - m_received_monotonic)));
  const qint64 remaining = std::max<qint64>(0, *m_base_remain - elapsed);
  m_snapshot->remain_seconds = remaining;
  // The local clock closes the sale without waiting for the platform. This must precede the
  // redraw, since 剩余时间文本 answers 已封盘 from this flag.
  if (remaining == 0) m_snapshot->sale_open = false;
  显示快照(*m_snapshot);
  if (remaining == 0) {
    // The base stays: other readers still see 0 seconds left.
    if (m_timer != nullptr) m_timer->stop();
    安排收盘刷新(*m_snapshot);
  }
}

// Schedules once per platform, game and issue: platform p, game 7 and issue 101 give the key
// p|7|101, and a second call with that key returns at once. The generation is captured now so that
// 收盘刷新 can tell whether it moved during the delay.
void SmartBettingPlatformIssue::安排收盘刷新(const PlatformIssueSnapshot& snapshot) {
  const QString key =
      QStringList{snapshot.platform_id, snapshot.game_id, snapshot.issue_no}.join(QLatin1Char('|'));
  if (key == m_close_refresh_key) return;
  m_close_refresh_key = key;
  if (m_context.isNull()) return;
  const quint64 generation = m_access.当前快照().generation;
  时钟::延后执行(m_context.data(), 收盘刷新延迟毫秒,
                 [this, generation, key] { 收盘刷新(generation, key); });
}

// The state may have changed during the delay, so generation, key, the page's wish for a burst and
// the login are checked again. 清空 and a new snapshot both empty the stored key, which cancels the
// run here.
void SmartBettingPlatformIssue::收盘刷新(quint64 generation, const QString& key) {
  const SmartBettingPlatformSnapshot now = m_access.当前快照();
  if (now.generation != generation || key != m_close_refresh_key) return;
  if (!m_hooks.收盘可快刷 || !m_hooks.收盘可快刷()) return;
  if (!now.logged_in || now.platform_id.isEmpty()) return;
  if (m_hooks.收盘快刷) m_hooks.收盘快刷();
}

void SmartBettingPlatformIssue::清空() {
  停止倒计时();
  m_snapshot.reset();
  m_key = {};
  m_catalog.reset();
  m_rule_key = {};
}

// Returns a prize of 0 as soon as something needed is missing, so callers must test for more than
// 0. The line comes from the login alone, so a logged-out page gets nothing even when the combo
// names a platform.
PlatformSchemePrize SmartBettingPlatformIssue::方案平台奖金(
    const betting_scheme::BettingScheme& scheme) const {
  const SmartBettingPlatformSnapshot now = m_access.当前快照();
  QString platform = now.logged_in ? now.platform_id : QString();
  if (platform.isEmpty() && m_hooks.选中平台) platform = m_hooks.选中平台();
  const QString line = now.logged_in ? now.line_id : QString();
  const QString lottery = scheme.lottery_code.trimmed();
  if (platform.isEmpty() || line.isEmpty() || lottery.isEmpty()) return {};
  const QString game_id = get_platform_capability(platform, lottery).platform_game_id.trimmed();
  if (game_id.isEmpty()) return {};
  const auto catalog = 匹配目录({platform, line, now.account_fingerprint, game_id});
  if (!catalog || !catalog->ready_for_preview()) return {};
  const std::shared_ptr<PlatformAdapter> adapter = m_access.适配器();
  if (!adapter) return {};
  PlatformOrderDraft draft;
  try {
    // The preview order is built to learn which rule the adapter assigns to the scheme; the rule
    // of its first item then stands for the whole scheme.
    PlatformPreviewRequest request;
    request.game_id = game_id;
    request.bet_no = m_snapshot ? m_snapshot->issue_no : QString();
    request.multiple = 1;
    draft = adapter->build_order_preview(scheme, request);
  } catch (const std::exception& error) {
    智能投注平台期号_文件::期号日志()->debug("平台奖金预览失败：{}", error.what());
    return {};
  }
  if (draft.items.empty()) return {};
  const QString rule_id = draft.items.front().rule_id;
  const auto rule = catalog->get_rule(rule_id);
  if (!rule) return {};
  Decimal prize = rule->base_prize_2yuan;
  if (prize <= Decimal(0)) return {};
  QString note;
  const QString account = m_access.登录账号();
  // A positive observed payout replaces the catalog's base prize. The lookup key includes amount
  // mode and unit stake, so changing the scheme's amount can select another observation. An
  // exception in here leaves the catalog prize in force.
  if (m_hooks.返奖观测 && !account.isEmpty()) {
    try {
      const auto summary = m_access.账户摘要();
      PayoutObservationKey key;
      key.platform_id = platform;
      key.account_mode = summary ? summary->account_mode_text : QString();
      key.account = account;
      key.game_id = game_id;
      key.rule_id = rule_id;
      key.amount_mode = scheme.amount_mode;
      key.unit_stake = draft.items.front().unit_stake.to_qstring();
      if (const auto seen = m_hooks.返奖观测->查找(key)) {
        const Decimal effective = seen->effective_2yuan_prize();
        if (effective > Decimal(0)) {
          prize = effective;
          note = QStringLiteral("（已按当前账号实际返奖观测校准 %1 次，单注 %2~%3 元）")
                     .arg(seen->sample_count)
                     .arg(seen->per_win_min().to_qstring(), seen->per_win_max().to_qstring());
        }
      }
    } catch (const std::exception& error) {
      智能投注平台期号_文件::期号日志()->debug("读取返奖观测失败：{}", error.what());
    }
  }
  QStringList parts;
  parts << QStringLiteral("规则 ") + (!rule->full_name.isEmpty()   ? rule->full_name
                                      : !rule->rule_name.isEmpty() ? rule->rule_name
                                                                   : rule->rule_id);
  if (!rule->odds_text.isEmpty()) parts << QStringLiteral("赔率 ") + rule->odds_text;
  if (!rule->payout_ratio_text.isEmpty())
    parts << QStringLiteral("折扣 ") + rule->payout_ratio_text;
  if (!catalog->ratio_key.isEmpty()) parts << QStringLiteral("账号模式 ") + catalog->ratio_key;
  return {prize, QStringLiteral("已按当前登录平台玩法规则校准 2 元一倍返奖：") +
                     parts.join(QStringLiteral("，")) + QStringLiteral("。") + note};
}

void SmartBettingPlatformIssue::应用奖金到编辑器(const betting_scheme::BettingScheme& scheme) {
  SchemeEditor* editor = m_hooks.方案编辑器 ? m_hooks.方案编辑器() : nullptr;
  if (editor == nullptr) return;
  const PlatformSchemePrize prize = 方案平台奖金(scheme);
  // A prize of 0 means unknown and must not overwrite what the editor holds.
  if (prize.prize > Decimal(0)) editor->apply_platform_base_prize(prize.prize, prize.source_text);
}

void SmartBettingPlatformIssue::刷新编辑器奖金() {
  SchemeEditor* editor = m_hooks.方案编辑器 ? m_hooks.方案编辑器() : nullptr;
  // The scheme as the user is editing it: its amount decides the observed payout.
  if (editor != nullptr && editor->current_scheme()) 应用奖金到编辑器(editor->edited_scheme());
}
