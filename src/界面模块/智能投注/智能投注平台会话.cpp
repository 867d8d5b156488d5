/*
 * Joins the refresh, line and login parts into one platform session and answers the page's
 * questions about it. Login facts come from the login part, issue and account data from the
 * refresh part, and live issue data from the page's listener when one is set. Work is tied to a
 * generation counter: moving it tells the parts and the listener that earlier results no longer
 * count. Sources left empty are filled in before the parts are built, since the parts share them.
 */
#include "界面模块/智能投注/智能投注平台会话.h"

#include "数据模块/betting_platforms/platform_registry.h"
#include "界面模块/智能投注/智能投注平台面板.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QUrl>

// Replaces only the empty fields, so a caller can supply one source of its own and keep the
// defaults for the rest.
SmartBettingPlatformSources complete_platform_sources(SmartBettingPlatformSources given) {
  if (!given.adapter) given.adapter = [](const QString& id) { return get_platform_adapter(id); };
  if (!given.readiness) {
    given.readiness = [](const QString& id, const QString& line) {
      return get_platform_login_readiness(id, line);
    };
  }
  if (!given.capability) {
    given.capability = [](const QString& id, const QString& lottery) {
      return get_platform_capability(id, lottery);
    };
  }
  if (!given.open_folder) {
    given.open_folder = [](const QString& folder) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
  }
  if (given.sessions == nullptr) given.sessions = &session_manager();
  if (given.scheduler == nullptr) given.scheduler = &platform_request_scheduler();
  if (given.pool == nullptr) given.pool = &SmartBettingPlatformTaskPool::共享();
  if (!given.verify) {
    given.verify =
        [](QWidget* parent,
           const PlatformLoginChallenge& challenge) -> std::optional<LoginVerificationValues> {
      // exec() blocks the caller until the dialog closes; nullopt tells it that the user gave no
      // values, which differs from values that are empty.
      PlatformLoginVerificationDialog dialog(challenge, parent);
      if (dialog.exec() != QDialog::Accepted) return std::nullopt;
      return dialog.values();
    };
  }
  return given;
}

// The parts receive *this while it is still being built. 已登录() and the login getters read m_login,
// which is built last, so the constructors of the refresh and line parts must not ask for them.
SmartBettingPlatformConcern::SmartBettingPlatformConcern(SmartBettingPageContext& page,
                                                         SmartBettingPlatformPanel& panel,
                                                         const SmartBettingSettings& settings,
                                                         SmartBettingPlatformTimers timers,
                                                         std::function<QString()> current_lottery,
                                                         SmartBettingPlatformSources sources)
    : m_panel(panel),
      m_current_lottery(std::move(current_lottery)),
      m_sources(complete_platform_sources(std::move(sources))),
      m_refresh(page, panel, m_sources, *this, timers.balance, timers.balance_event),
      m_lines(page, panel, m_sources, *this, m_refresh, timers.line_latency),
      m_login(page, panel, settings, m_sources, *this, m_lines, m_refresh, timers.order_status) {
  // The controls are wired once the form holds the remembered account: putting
  // it there is no user's platform change.
  m_lines.连接控件();
  m_login.连接控件();
  m_refresh.连接控件();
}

// Stopping happens in the destructor body, while the parts and their shared sources still exist;
// the members are destroyed only afterwards.
SmartBettingPlatformConcern::~SmartBettingPlatformConcern() { 停止后台工作(); }

QString SmartBettingPlatformConcern::选中平台() const {
  return m_panel.platform_combo()->currentData().toString().trimmed();
}

QString SmartBettingPlatformConcern::当前彩种() const {
  return m_current_lottery ? m_current_lottery().trimmed() : QString();
}

std::optional<PlatformIssueSnapshot> SmartBettingPlatformConcern::最新期号快照() const {
  if (!已登录()) return std::nullopt;
  // The listener's issue wins over the one cached by the last refresh. The cache steps in when no
  // listener is set or when the listener has no issue to give.
  const std::optional<PlatformIssueSnapshot>& cached = m_refresh.缓存期号();
  std::optional<PlatformIssueSnapshot> issue = m_live.期号快照 ? m_live.期号快照() : cached;
  if (!issue && m_live.期号快照) issue = cached;
  // Only an issue of the logged-in platform counts.
  if (!issue || issue->issue_no.trimmed().isEmpty()) return std::nullopt;
  // An issue without a platform id is accepted as it is. With a login on "a", an issue marked "b"
  // is refused and one marked "" passes.
  if (!issue->platform_id.trimmed().isEmpty() && issue->platform_id.trimmed() != 登录平台())
    return std::nullopt;
  return issue;
}

std::optional<qint64> SmartBettingPlatformConcern::当前期剩余秒() const {
  const std::optional<PlatformIssueSnapshot> issue = 最新期号快照();
  if (!issue) return std::nullopt;
  // The listener's countdown is preferred because remain_seconds is the figure stored with the
  // issue. If the issue says 40 and the countdown says 12, the answer is 12; without a countdown
  // it is 40.
  if (m_live.剩余秒) {
    if (const std::optional<qint64> left = m_live.剩余秒()) return left;
  }
  return issue->remain_seconds;
}

SmartBettingPlatformSnapshot SmartBettingPlatformConcern::当前快照() const {
  SmartBettingPlatformSnapshot snapshot;
  // Carries the generation along, so whoever keeps the snapshot can later compare it with 运行代次()
  // and see whether it is out of date.
  snapshot.generation = m_generation;
  if (已登录()) {
    m_login.填写快照(snapshot);
  } else {
    snapshot.platform_id = 选中平台();
  }
  return snapshot;
}

std::shared_ptr<PlatformAdapter> SmartBettingPlatformConcern::适配器() const {
  // A login keeps its own platform's adapter even if the combo box shows another one; the
  // selection counts only while logged out.
  const QString platform = 已登录() ? 登录平台() : 选中平台();
  PlatformAdapter* adapter = platform.isEmpty() ? nullptr : m_sources.adapter(platform);
  // The adapters live for the whole process; the pointer only lends it.
  return adapter == nullptr ? nullptr
                            : std::shared_ptr<PlatformAdapter>(adapter, [](PlatformAdapter*) {});
}

std::shared_ptr<const PlatformAccountSummary> SmartBettingPlatformConcern::账户摘要() const {
  return m_refresh.账户摘要();
}

QString SmartBettingPlatformConcern::扣款钱包() const { return m_refresh.账户().扣款钱包(); }

QString SmartBettingPlatformConcern::计价单位() const { return m_refresh.账户().计价单位(); }

void SmartBettingPlatformConcern::安排只读刷新(bool 含账户摘要) {
  m_refresh.开始只读刷新(false, 含账户摘要, true, true, true);
}

// The generation moves: everything started before is void.
void SmartBettingPlatformConcern::推进运行代次() {
  // The counter moves before the parts are told, so a part that reads 运行代次() while handling the
  // notice gets the new value.
  ++m_generation;
  m_refresh.代次已推进();
  m_lines.代次已推进();
  // The pulse owns its timer and the issue rows: it hears the move and stops.
  if (m_live.代次已推进) m_live.代次已推进();
}

void SmartBettingPlatformConcern::停止后台工作() {
  // Set before the parts stop, so anything they trigger on the way down already sees 释放中() as
  // true.
  m_disposing = true;
  m_login.停止();
  m_refresh.停止();
  m_lines.停止();
}

void SmartBettingPlatformConcern::请求线路故障切换(std::function<void(bool switched)> done) {
  m_lines.请求线路故障切换(std::move(done));
}
