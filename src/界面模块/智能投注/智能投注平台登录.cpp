/*
 * Runs a page's platform login from the form to the shared session and back out at logout. 登录
 * checks the input, 发起登录 hands a stamped request to the background pool, and 登录完成 accepts the
 * result only if request and generation still match. A verification challenge starts a second
 * request with the same account and password, which m_pending keeps for that purpose. Success
 * fills the account fields, counts this page as a holder of the platform's session and starts the
 * refreshes; logout undoes this, and the session is cleared when its last holder lets go.
 */
#include "界面模块/智能投注/智能投注平台登录.h"

#include "数据模块/betting_platforms/account_fingerprint.h"
#include "数据模块/betting_platforms/rest_login_responses.h"
#include "日志模块/日志工具.h"
#include "界面模块/智能投注/智能投注平台账户.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注设置.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace 智能投注平台登录_文件 {

// How many pages hold a login of one platform in one session table: logging
// out of one tab must not end the login another tab still uses.
std::map<std::pair<PlatformSessionManager*, QString>, int>& held_sessions() {
  // Allocated once and not freed, so the table is still valid for a page destroyed during static
  // teardown. It has no lock, so its users must stay on one thread.
  static auto* table = new std::map<std::pair<PlatformSessionManager*, QString>, int>();
  return *table;
}

// An empty line id is written as "auto" in the log; the id itself stays empty.
QString line_text(const QString& id) { return id.isEmpty() ? QStringLiteral("auto") : id; }

std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace 智能投注平台登录_文件

SmartBettingPlatformLogin::SmartBettingPlatformLogin(
    SmartBettingPageContext& page, SmartBettingPlatformPanel& panel,
    const SmartBettingSettings& settings, const SmartBettingPlatformSources& sources,
    SmartBettingPlatformSessionState& state, SmartBettingPlatformLineFace& lines,
    SmartBettingPlatformRefreshFace& refresh, QTimer* order_status)
    : m_page(page),
      m_panel(panel),
      m_settings(settings),
      m_sources(sources),
      m_state(state),
      m_lines(lines),
      m_refresh(refresh),
      m_order_status_timer(order_status) {
  // Restoring writes to the panel and the line list, so both must be fully built before this
  // object is constructed.
  载入记住的账号();
}

// Gives back this page's count. Otherwise the table would go on counting a page that is gone, and
// the last real holder could not end the session.
SmartBettingPlatformLogin::~SmartBettingPlatformLogin() { 释放会话(); }

void SmartBettingPlatformLogin::连接控件() {
  connect(m_panel.login_button(), &QPushButton::clicked, this, [this] { 登录(); });
  connect(m_panel.password_input(), &QLineEdit::returnPressed, this, [this] { 登录(); });
  connect(m_panel.logout_button(), &QPushButton::clicked, this, [this] { 退出登录(); });
  connect(m_panel.remember_account_box(), &QCheckBox::toggled, this,
          [this](bool checked) { 记住账号切换(checked); });
}

// Removing the ids matters as much as cancelling: a result that still arrives finds no entry in
// 登录完成 and is ignored. Ending the request clears the kept password and unlocks the form.
void SmartBettingPlatformLogin::停止() {
  for (auto& [id, handle] : m_tasks) handle.取消();
  m_tasks.clear();
  if (m_pending) 结束登录请求();
}

void SmartBettingPlatformLogin::迁移线路(const QString& line_id) {
  m_line = line_id;
  保存记住的登录(m_platform, m_line, m_account_name);
}

// Sets logged_in without checking, so it may be called only while a login stands.
void SmartBettingPlatformLogin::填写快照(SmartBettingPlatformSnapshot& snapshot) const {
  snapshot.platform_id = m_platform;
  snapshot.line_id = m_line;
  snapshot.account_fingerprint = m_fingerprint;
  snapshot.fingerprint_key_unreadable = m_fingerprint_key_unreadable;
  snapshot.legacy_account_fingerprint = legacy_account_fingerprint(m_account_name);
  snapshot.masked_account = mask_account_label(m_account_name);
  snapshot.logged_in = true;
}

void SmartBettingPlatformLogin::警告(const QString& title, const QString& text) const {
  m_page.对话框().警告(m_page.页面(), title, text);
}

// The checks go from the form to the engine, the line's readiness and the adapter. A failed check
// returns before a request exists, so the form stays unlocked and the typed password stays in its
// input.
void SmartBettingPlatformLogin::登录() {
  const QString platform = m_state.选中平台();
  if (platform.isEmpty()) {
    m_panel.set_login_feedback(QStringLiteral("请选择需要登录的平台。"));
    m_page.写状态(QStringLiteral("请选择需要登录的平台。"));
    return;
  }
  const QString account = m_panel.account_input()->text().trimmed();
  if (account.isEmpty()) {
    m_panel.set_login_feedback(QStringLiteral("请输入平台账号后再登录。"));
    m_page.写状态(QStringLiteral("请输入平台用户名。"));
    m_panel.account_input()->setFocus();
    return;
  }
  // Only emptiness: blanks are a password as typed.
  if (m_panel.password_input()->text().isEmpty()) {
    m_panel.set_login_feedback(QStringLiteral("请输入平台密码后再登录。"));
    m_page.写状态(QStringLiteral("请输入平台密码。"));
    m_panel.password_input()->setFocus();
    return;
  }
  m_panel.set_login_feedback(QStringLiteral("正在连接平台并自动选择可用线路，请稍候…"));
  // A new login replaces the account fields and moves the run generation, so it is refused while
  // the engine is running.
  if (m_page.引擎().运行中()) {
    警告(QStringLiteral("请先关闭自动投注"),
         QStringLiteral("自动投注正在运行，不能重新登录平台。\n\n请先点击“关闭自动投注”，"
                        "确认当前订单处理完毕后再重新登录。"));
    m_page.写状态(QStringLiteral("自动投注运行中，平台重新登录已安全阻止。"));
    return;
  }
  const QString line = m_lines.选中线路();
  const PlatformLoginReadiness readiness = m_sources.readiness(platform, line);
  if (!readiness.can_attempt_real_login) {
    QString details = readiness.safe_status_lines().join(QLatin1Char('\n'));
    if (!readiness.readonly_endpoints.isEmpty()) {
      details += QStringLiteral("\n\n只读复核清单：") +
                 readiness.readonly_endpoints.join(QStringLiteral("、"));
    }
    警告(QStringLiteral("平台登录准备中"), details);
    m_panel.set_login_feedback(readiness.safe_status_lines().join(QLatin1Char('\n')));
    m_page.写状态(readiness.message);
    return;
  }
  if (m_sources.adapter(platform) == nullptr) {
    m_panel.set_login_feedback(QStringLiteral("当前平台连接组件不可用，请刷新页面后重试。"));
    m_page.写状态(QStringLiteral("当前平台适配器不存在，请先刷新页面后重试。"));
    return;
  }
  // The password leaves the input once, into the buffer that is zeroed after use.
  发起登录(platform, line, account, PlatformSecret(m_panel.password_input()->text()), {});
}

void SmartBettingPlatformLogin::发起登录(const QString& platform, const QString& line,
                                         const QString& account, PlatformSecret password,
                                         const LoginVerificationValues& answers) {
  using namespace 智能投注平台登录_文件;
  if (m_state.释放中()) {
    m_panel.set_login_feedback(QStringLiteral("页面正在关闭，本次没有发起平台登录。"));
    return;
  }
  QPushButton* button = m_panel.login_button();
  // One login runs at a time. The verification round still gets through, because 登录完成 removes its
  // own id before calling here again.
  if (!m_tasks.empty()) {
    m_panel.set_login_feedback(QStringLiteral("已有登录请求正在后台处理，请稍候。"));
    button->setEnabled(false);
    button->setText(QStringLiteral("正在登录…"));
    return;
  }
  const quint64 id = ++m_request;
  auto input = std::make_shared<SmartBettingLoginInput>();
  input->stamp = {id, m_state.运行代次(), platform.trimmed(), line.trimmed()};
  input->account = account.trimmed();
  input->fingerprint_key_file = m_sources.fingerprint_key_file;
  // The password is held twice: this copy goes to the task, the original moves into m_pending for
  // a possible verification round. The copy has to be taken before that move.
  input->password = PlatformSecret(password.view());
  for (const auto& [name, value] : answers) {
    input->verification_values.emplace_back(name, PlatformSecret(value));
  }
  m_pending = PendingLogin{input->stamp, input->account, std::move(password)};
  锁定表单(true);
  m_panel.set_login_feedback(QStringLiteral("正在后台连接平台并确认登录状态，请稍候…"));
  m_page.写状态(QStringLiteral("正在后台连接平台并确认登录态，界面可以继续操作。"));
  获取日志器("智能投注")
      ->info("智能投注平台登录请求已进入后台：platform={} line={} request={}", utf8(platform),
             utf8(line_text(line)), id);
  const SmartBettingTaskEnvironment env = m_sources.环境(platform);
  const SmartBettingTaskStamp stamp = input->stamp;
  // The handle is stored under the id that 登录完成 looks for, so a completion must not run inside the
  // submit call itself; its result would be dropped as stopped.
  m_tasks[id] = m_sources.pool->提交<SmartBettingLoginResult>(
      this, [input, env]() { return run_platform_login(*input, env); },
      [this, id](SmartBettingLoginResult result) {
        try {
          登录完成(std::move(result));
        } catch (const std::exception&) {
          获取日志器("智能投注")->error("智能投注平台登录结果处理失败：task=login request={}", id);
          m_tasks.erase(id);
          结束登录请求();
          m_page.写状态(QStringLiteral("平台登录结果处理异常，本次未建立登录会话，请重新登录。"));
        }
      },
      [input, stamp](std::exception_ptr error) {
        input->password.clear();
        SmartBettingLoginResult failed;
        // The failure carries the request's own stamp. Without it 登录完成 would not find the id and
        // would return with the form still locked.
        failed.stamp = stamp;
        failed.failure = smart_betting_task_failure_of(error);
        return failed;
      });
}

void SmartBettingPlatformLogin::结束登录请求() {
  if (m_pending) m_pending->password.clear();
  m_pending.reset();
  锁定表单(false);
  // Unlocking the form enables the line combo too, so it is set again afterwards: with no platform
  // chosen it must stay disabled.
  m_panel.line_combo()->setEnabled(!m_state.选中平台().isEmpty());
}

void SmartBettingPlatformLogin::锁定表单(bool locked) {
  QPushButton* button = m_panel.login_button();
  button->setEnabled(!locked);
  button->setText(locked ? QStringLiteral("正在登录…") : QStringLiteral("登录平台"));
  for (QWidget* w :
       std::initializer_list<QWidget*>{m_panel.platform_combo(), m_panel.line_combo(),
                                       m_panel.account_input(), m_panel.password_input()}) {
    w->setEnabled(!locked);
  }
}

void SmartBettingPlatformLogin::登录完成(SmartBettingLoginResult result) {
  using namespace 智能投注平台登录_文件;
  const quint64 id = result.stamp.request_id;
  if (m_tasks.erase(id) == 0) return;  // stopped meanwhile
  // A result also counts as expired when the page's generation moved while it was under way;
  // installing it would bring back a login for a state the page has left.
  if (!m_pending || m_pending->stamp != result.stamp ||
      result.stamp.generation != m_state.运行代次()) {
    结束登录请求();
    m_page.写状态(登录结果过期提示);
    return;
  }
  // Copied out because 结束登录请求 resets m_pending, while the messages and logs below still need the
  // platform.
  const QString platform = m_pending->stamp.platform_id;
  const QString line = m_pending->stamp.line_id;
  if (!result.login_result) {
    结束登录请求();
    const QString message = result.failure == SmartBettingTaskFailure::适配器缺失
                                ? QStringLiteral("当前平台适配器不可用，请刷新页面后重试。")
                                : QStringLiteral("平台连接暂时失败，请检查网络和线路后重试。");
    警告(QStringLiteral("平台登录失败"),
         message + QStringLiteral("\n\n系统没有建立登录会话，也不会继续发送平台订单。"));
    m_panel.set_login_feedback(message);
    const QString error = smart_betting_task_failure_word(result.failure);
    获取日志器("智能投注")
        ->warn("智能投注平台登录请求未取得结果：platform={} request={} error={}", utf8(platform),
               id, error.isEmpty() ? std::string("unknown") : utf8(error));
    m_page.写状态(message);
    return;
  }
  const PlatformOperationResult& outcome = *result.login_result;
  if (outcome.requires_verification && outcome.challenge) {
    if (is_invalid_login_verification_challenge(outcome.challenge)) {
      结束登录请求();
      警告(QStringLiteral("平台登录态未确认"),
           QStringLiteral("平台返回了类似成功的提示，但没有给出可用登录态。系统已按登录失败处理，"
                          "不会弹出验证输入框，也不会保存登录态。请确认账号、线路和异地验证设置后"
                          "重试。"));
      m_panel.set_login_feedback(
          QStringLiteral("平台没有返回可用登录状态，请检查账号、线路或验证设置。"));
      m_page.写状态(QStringLiteral("平台登录态未确认：成功提示没有通过登录态复验。"));
      return;
    }
    // The task has ended, but m_pending stays in place and the form stays locked while the dialog
    // is open.
    const std::optional<LoginVerificationValues> answers =
        m_sources.verify(m_page.页面(), *outcome.challenge);
    // The dialog ran its own loop: the page may have moved on meanwhile.
    if (!m_pending || m_pending->stamp != result.stamp) return;
    if (!answers) {
      结束登录请求();
      m_panel.set_login_feedback(QStringLiteral("已取消平台登录验证，本次没有建立登录状态。"));
      m_page.写状态(QStringLiteral("已取消平台登录验证，未发送二次验证信息。"));
      return;
    }
    // The kept login is moved out before the restart, which creates a new m_pending with a new
    // request id and the current generation. The user does not have to type the password again.
    PendingLogin pending = std::move(*m_pending);
    m_pending.reset();
    发起登录(pending.stamp.platform_id, pending.stamp.line_id, pending.account,
             std::move(pending.password), *answers);
    return;
  }
  if (!outcome.success) {
    结束登录请求();
    const QString message = outcome.message.trimmed().isEmpty()
                                ? QStringLiteral("平台登录失败，请检查账号、验证信息或线路后重试。")
                                : outcome.message.trimmed();
    警告(QStringLiteral("平台登录失败"),
         message + QStringLiteral("\n\n系统没有建立登录会话，也不会继续发送平台订单。"));
    m_panel.set_login_feedback(message);
    获取日志器("智能投注")
        ->warn("智能投注平台登录失败：platform={} request={} status={}", utf8(platform), id,
               outcome.status_code);
    m_page.写状态(message);
    return;
  }
  // Success.
  m_account_name = m_pending->account;
  m_platform = platform;
  // The line the platform reports wins over the requested one. If the request had an empty line
  // and the reply says line_id b2, then b2 is kept, selected and remembered.
  QString logged_line = line;
  if (outcome.redacted_data.is_object() && outcome.redacted_data.contains("line_id")) {
    const QString chosen = json_value_text(outcome.redacted_data["line_id"]).trimmed();
    if (!chosen.isEmpty()) logged_line = chosen;
  }
  m_line = logged_line;
  m_fingerprint = result.account_fingerprint;
  m_fingerprint_key_unreadable = result.fingerprint_key_unreadable;
  持有会话(platform);
  m_lines.选中线路ById(logged_line);
  m_refresh.账户().设置可见(true);
  保存记住的登录(platform, logged_line, m_account_name);
  // The password input is emptied once the login stands.
  m_panel.password_input()->clear();
  显示已登录();
  结束登录请求();
  获取日志器("智能投注")
      ->info("智能投注平台登录成功：platform={} line={} request={}", utf8(platform),
             utf8(line_text(logged_line)), id);
  m_page.写状态(outcome.message.trimmed().isEmpty()
                    ? QStringLiteral("平台登录成功，登录态仅保存在本次运行内存中。")
                    : outcome.message.trimmed());
  // Said once and after the success text, so that text does not overwrite it.
  if (m_fingerprint_key_unreadable && !m_key_unreadable_said) {
    m_key_unreadable_said = true;
    m_page.写状态(账号指纹密钥不可读提示);
  }
}

// Logging in again to the same platform must not count twice, hence the early return. With two
// pages on platform p the count is 2; one logout makes it 1 and the session lives on, the next
// makes it 0 and clears it. A change of platform first releases the old one.
void SmartBettingPlatformLogin::持有会话(const QString& platform) {
  using namespace 智能投注平台登录_文件;
  if (m_held_platform == platform) return;
  释放会话();
  m_held_platform = platform;
  ++held_sessions()[{m_sources.sessions, platform}];
}

// The last page holding a platform's login ends it in the session table.
void SmartBettingPlatformLogin::释放会话() {
  using namespace 智能投注平台登录_文件;
  if (m_held_platform.isEmpty()) return;
  const auto key = std::make_pair(m_sources.sessions, m_held_platform);
  auto& table = held_sessions();
  const auto it = table.find(key);
  if (it != table.end() && --it->second <= 0) {
    table.erase(it);
    m_sources.sessions->clear_platform(m_held_platform);
  }
  m_held_platform.clear();
}

int SmartBettingPlatformLogin::会话引用数(PlatformSessionManager* sessions,
                                          const QString& platform_id) {
  const auto& table = 智能投注平台登录_文件::held_sessions();
  const auto it = table.find({sessions, platform_id});
  return it == table.end() ? 0 : it->second;
}

void SmartBettingPlatformLogin::显示已登录() {
  // The generation moves before the refreshes start, so results stamped under the earlier state no
  // longer match and cannot be taken for this login's.
  m_state.推进运行代次();
  m_refresh.账户().显示账户名(m_account_name);
  m_refresh.开始只读刷新(false, true, true, true, true);
  m_panel.show_account_page(true);
  m_refresh.登录已建立();
  m_state.同步开奖脉冲(true, QStringLiteral("login"));
  m_lines.同步线路测速计时器();
}

void SmartBettingPlatformLogin::显示已退出() {
  m_state.推进运行代次();
  // Logged out: the periodic measurement stops with the login.
  m_lines.同步线路测速计时器();
  if (m_order_status_timer != nullptr) m_order_status_timer->stop();
  m_refresh.清空执行快照缓存();
  if (m_state.实时监听().已退出) m_state.实时监听().已退出();  // the pulse stops and shows "未登录"
  m_panel.show_account_page(false);
}

// The engine is stopped first, while the account fields are still set. They are emptied before
// 显示已退出, so what it triggers already finds the page without an account.
void SmartBettingPlatformLogin::退出登录() {
  if (m_page.引擎().运行中()) m_page.引擎().停止(QStringLiteral("用户退出平台登录"));
  m_account_name.clear();
  m_platform.clear();
  m_line.clear();
  m_fingerprint.clear();
  m_refresh.登录已结束();
  // The login ends in the session table too, unless another tab still uses it.
  释放会话();
  // The password never outlives the login; the account stays when remembered.
  m_panel.password_input()->clear();
  if (!m_panel.remember_account_box()->isChecked()) m_panel.account_input()->clear();
  显示已退出();
  m_page.写状态(QStringLiteral("已退出平台登录，自动余额刷新已停止。"));
}

void SmartBettingPlatformLogin::载入记住的账号() {
  QCheckBox* box = m_panel.remember_account_box();
  const SmartBettingSettings::RememberedLogin stored = m_settings.记住的登录();
  // Restoring must not pass for the user's own click: through 记住账号切换 an unchecked box would erase
  // the stored login.
  const QSignalBlocker blocker(box);
  if (!stored.remember || stored.account.isEmpty()) {
    box->setChecked(false);
    return;
  }
  QComboBox* platforms = m_panel.platform_combo();
  const int index = platforms->findData(stored.platform_id);
  // The platform is switched before the line is selected, because the line list is rebuilt for it.
  // A stored platform that is no longer listed gives index -1; the combo then keeps its choice and
  // the account is still filled in.
  if (index >= 0 && index != platforms->currentIndex()) {
    platforms->setCurrentIndex(index);
    m_lines.刷新线路列表(true);
    m_lines.更新平台范围提示();
  }
  m_lines.选中线路ById(stored.line_id);
  m_panel.account_input()->setText(stored.account);
  m_panel.password_input()->clear();
  box->setChecked(true);
}

void SmartBettingPlatformLogin::记住账号切换(bool checked) {
  if (checked) {
    // Ticking the box stores just the flag; platform, line and account follow at the next
    // successful login or line move.
    m_settings.保存记住标记();
  } else {
    m_settings.清除记住的登录();
  }
}

void SmartBettingPlatformLogin::保存记住的登录(const QString& platform, const QString& line,
                                               const QString& account) {
  // With the box unticked or the account blank, this erases the stored login instead, so callers
  // need no check of their own. The password is not among the stored values.
  if (!m_panel.remember_account_box()->isChecked() || account.trimmed().isEmpty()) {
    m_settings.清除记住的登录();
    return;
  }
  m_settings.保存记住的登录(platform, line, account);
}
