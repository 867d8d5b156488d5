#include "界面模块/智能投注/智能投注平台会话.h"

#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "数据模块/betting_platforms/account_fingerprint.h"
#include "数据模块/betting_platforms/platform_line_config.h"
#include "数据模块/betting_platforms/platform_lottery_scope.h"
#include "数据模块/betting_platforms/platform_registry.h"
#include "数据模块/betting_platforms/rest_login_responses.h"
#include "日志模块/日志工具.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注设置.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace 智能投注平台会话_文件 {

// How many pages hold a login of one platform in one session table: logging
// out of one tab must not end the login another tab still uses.
std::map<std::pair<PlatformSessionManager*, QString>, int>& held_sessions() {
  static auto* table = new std::map<std::pair<PlatformSessionManager*, QString>, int>();
  return *table;
}

QString line_text(const QString& id) { return id.isEmpty() ? QStringLiteral("auto") : id; }

std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace 智能投注平台会话_文件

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
      PlatformLoginVerificationDialog dialog(challenge, parent);
      if (dialog.exec() != QDialog::Accepted) return std::nullopt;
      return dialog.values();
    };
  }
  return given;
}

SmartBettingPlatformConcern::SmartBettingPlatformConcern(SmartBettingPageContext& page,
                                                         SmartBettingPlatformPanel& panel,
                                                         const SmartBettingSettings& settings,
                                                         SmartBettingPlatformTimers timers,
                                                         std::function<QString()> current_lottery,
                                                         SmartBettingPlatformSources sources)
    : m_page(page),
      m_panel(panel),
      m_settings(settings),
      m_timers(timers),
      m_current_lottery(std::move(current_lottery)),
      m_sources(complete_platform_sources(std::move(sources))),
      m_account(panel) {
  m_account.重置钱包列表();
  m_account.重置计价列表(选中平台());
  m_account.设置余额显示(QStringLiteral("--"));
  m_panel.show_account_page(false);
  刷新线路列表(true);
  更新平台范围提示();
  载入记住的账号();
  连接控件();
}

SmartBettingPlatformConcern::~SmartBettingPlatformConcern() {
  停止后台工作();
  释放会话();
}

// ---------------------------------------------------------------- wiring

void SmartBettingPlatformConcern::连接控件() {
  QComboBox* platforms = m_panel.platform_combo();
  QComboBox* lines = m_panel.line_combo();
  connect(platforms, &QComboBox::currentIndexChanged, this, [this](int) { 平台已变化(); });
  connect(platforms, &QComboBox::activated, this, [this](int) {
    m_line_fixed_by_user = false;
    开始线路测速(SmartBettingLineReason::选择平台);
  });
  connect(lines, &QComboBox::activated, this, [this](int index) { 用户选择线路(index); });
  connect(lines, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { 更新线路提示(text); });
  connect(m_panel.best_line_button(), &QPushButton::clicked, this, [this] { 选择最优线路(); });
  connect(m_panel.refresh_line_button(), &QPushButton::clicked, this, [this] { 刷新线路列表(); });
  connect(m_panel.line_config_button(), &QPushButton::clicked, this,
          [this] { 打开线路配置文件夹(); });
  connect(m_panel.login_button(), &QPushButton::clicked, this, [this] { 登录(); });
  connect(m_panel.password_input(), &QLineEdit::returnPressed, this, [this] { 登录(); });
  connect(m_panel.logout_button(), &QPushButton::clicked, this, [this] { 退出登录(); });
  connect(m_panel.hide_account_button(), &QPushButton::clicked, this, [this] { 切换账户可见(); });
  connect(m_panel.account_balance_refresh_button(), &QPushButton::clicked, this,
          [this] { 刷新余额(true); });
  connect(m_panel.remember_account_box(), &QCheckBox::toggled, this,
          [this](bool checked) { 记住账号切换(checked); });
  connect(m_panel.currency_combo(), &QComboBox::currentIndexChanged, this,
          [this](int) { m_account.记住所选钱包(); });
  connect(m_panel.pricing_currency_combo(), &QComboBox::currentIndexChanged, this,
          [this](int) { m_account.记住所选计价(); });
  if (m_timers.balance != nullptr) {
    connect(m_timers.balance, &QTimer::timeout, this, [this] { 刷新余额(false); });
  }
  if (m_timers.balance_event != nullptr) {
    connect(m_timers.balance_event, &QTimer::timeout, this, [this] { 运行合并余额刷新(); });
  }
  if (m_timers.line_latency != nullptr) {
    connect(m_timers.line_latency, &QTimer::timeout, this,
            [this] { 开始线路测速(SmartBettingLineReason::周期); });
  }
}

QWidget* SmartBettingPlatformConcern::页面() const { return m_page.页面(); }
void SmartBettingPlatformConcern::写状态(const QString& text) const { m_page.写状态(text); }
void SmartBettingPlatformConcern::警告(const QString& title, const QString& text) const {
  m_page.对话框().警告(m_page.页面(), title, text);
}

SmartBettingTaskEnvironment SmartBettingPlatformConcern::环境(const QString& platform) const {
  return {m_sources.adapter(platform), m_sources.scheduler};
}

// ---------------------------------------------------------------- faces

bool SmartBettingPlatformConcern::已登录() const {
  return !m_account_name.isEmpty() && !m_platform_id.isEmpty();
}

QString SmartBettingPlatformConcern::选中平台() const {
  return m_panel.platform_combo()->currentData().toString().trimmed();
}

QString SmartBettingPlatformConcern::选中线路() const {
  return m_panel.line_combo()->currentData().toString().trimmed();
}

std::optional<PlatformIssueSnapshot> SmartBettingPlatformConcern::最新期号快照() const {
  if (!已登录()) return std::nullopt;
  std::optional<PlatformIssueSnapshot> issue = m_live.期号快照 ? m_live.期号快照() : m_issue;
  if (!issue && m_live.期号快照) issue = m_issue;
  // Only an issue of the logged-in platform counts.
  if (!issue || issue->issue_no.trimmed().isEmpty()) return std::nullopt;
  if (!issue->platform_id.trimmed().isEmpty() && issue->platform_id.trimmed() != m_platform_id)
    return std::nullopt;
  return issue;
}

std::optional<qint64> SmartBettingPlatformConcern::当前期剩余秒() const {
  const std::optional<PlatformIssueSnapshot> issue = 最新期号快照();
  if (!issue) return std::nullopt;
  if (m_live.剩余秒) {
    if (const std::optional<qint64> left = m_live.剩余秒()) return left;
  }
  return issue->remain_seconds;
}

SmartBettingPlatformSnapshot SmartBettingPlatformConcern::当前快照() const {
  SmartBettingPlatformSnapshot snapshot;
  snapshot.generation = m_generation;
  if (已登录()) {
    snapshot.platform_id = m_platform_id;
    snapshot.line_id = m_line_id;
    snapshot.account_fingerprint = m_fingerprint;
    snapshot.fingerprint_key_unreadable = m_fingerprint_key_unreadable;
    snapshot.legacy_account_fingerprint = legacy_account_fingerprint(m_account_name);
    snapshot.masked_account = mask_account_label(m_account_name);
    snapshot.logged_in = true;
  } else {
    snapshot.platform_id = 选中平台();
  }
  return snapshot;
}

std::shared_ptr<PlatformAdapter> SmartBettingPlatformConcern::适配器() const {
  const QString platform = 已登录() ? m_platform_id : 选中平台();
  PlatformAdapter* adapter = platform.isEmpty() ? nullptr : m_sources.adapter(platform);
  // The adapters live for the whole process; the pointer only lends it.
  return adapter == nullptr ? nullptr
                            : std::shared_ptr<PlatformAdapter>(adapter, [](PlatformAdapter*) {});
}

void SmartBettingPlatformConcern::清空执行快照缓存() {
  m_issue.reset();
  m_rules.reset();
}

void SmartBettingPlatformConcern::安排只读刷新(bool 含账户摘要) {
  开始只读刷新(false, 含账户摘要, true, true, true);
}

void SmartBettingPlatformConcern::工作页签活动变化(bool 在前台) {
  m_tab_active = 在前台;
  QTimer* balance = m_timers.balance;
  if (balance == nullptr) return;
  if (!在前台) {
    if (balance->isActive()) {
      balance->stop();
      m_balance_paused_by_tab = true;
    }
    return;
  }
  if (m_balance_paused_by_tab && 已登录() && !balance->isActive()) balance->start();
  m_balance_paused_by_tab = false;
}

// The generation moves: everything started before is void.
void SmartBettingPlatformConcern::推进运行代次() {
  ++m_generation;
  m_balance_pending = false;
  m_balance_manual_pending = false;
  m_balance_reason.clear();
  m_balance_generation = m_generation;
  if (m_timers.balance_event != nullptr) m_timers.balance_event->stop();
  同步刷新按钮();
  // A failover queued behind a measurement is void with the old context; its
  // askers hear "not moved" and may ask again, never left waiting.
  if (m_failover_queued) {
    m_failover_queued = false;
    故障切换结束(SmartBettingLineReason::故障切换, false);
  }
  重置自动切换候选();
  // The pulse owns its timer and the issue rows: it hears the move and stops.
  if (m_live.代次已推进) m_live.代次已推进();
}

void SmartBettingPlatformConcern::停止后台工作() {
  m_disposing = true;
  for (auto& [id, handle] : m_login_tasks) handle.取消();
  m_login_tasks.clear();
  if (m_pending_login) 结束登录请求();
  for (auto& [id, entry] : m_readonly_tasks) entry.first.取消();
  m_readonly_tasks.clear();
  m_readonly_keys.clear();
  for (auto& [id, handle] : m_line_tasks) handle.取消();
  m_line_tasks.clear();
  重置自动切换候选();
  m_failover_queued = false;
  auto waiters = std::move(m_failover_waiters);
  m_failover_waiters.clear();
  for (auto& done : waiters) {
    if (done) done(false);
  }
}

// ---------------------------------------------------------------- login

void SmartBettingPlatformConcern::设置登录反馈(const QString& message) {
  m_panel.login_feedback_label()->setText(message.trimmed());
}

void SmartBettingPlatformConcern::更新线路配置提示(const PlatformAdapter* adapter) {
  const std::vector<PlatformLine> lines =
      adapter != nullptr ? adapter->get_lines() : std::vector<PlatformLine>{};
  const bool usable = std::any_of(lines.begin(), lines.end(), [](const PlatformLine& line) {
    return !line.api_base_url.trimmed().isEmpty();
  });
  m_line_config_path = adapter != nullptr ? adapter->profile().line_config_path : QString();
  const bool advise = adapter != nullptr && !usable && !m_line_config_path.isEmpty();
  m_panel.line_config_button()->setVisible(advise);
  if (advise) {
    设置登录反馈(
        QStringLiteral("%1还没有可用线路：%2。")
            .arg(adapter->profile().display_name, platform_line_config_advice(m_line_config_path)));
  }
}

void SmartBettingPlatformConcern::打开线路配置文件夹() {
  if (m_line_config_path.isEmpty()) return;
  const QString folder = platform_line_config_folder(m_line_config_path);
  // A fresh install has no folder yet: made here so the user finds where the file goes.
  QDir().mkpath(folder);
  if (m_sources.open_folder) m_sources.open_folder(folder);
}

void SmartBettingPlatformConcern::登录() {
  const QString platform = 选中平台();
  if (platform.isEmpty()) {
    设置登录反馈(QStringLiteral("请选择需要登录的平台。"));
    写状态(QStringLiteral("请选择需要登录的平台。"));
    return;
  }
  const QString account = m_panel.account_input()->text().trimmed();
  if (account.isEmpty()) {
    设置登录反馈(QStringLiteral("请输入平台账号后再登录。"));
    写状态(QStringLiteral("请输入平台用户名。"));
    m_panel.account_input()->setFocus();
    return;
  }
  // Only emptiness: blanks are a password as typed.
  if (m_panel.password_input()->text().isEmpty()) {
    设置登录反馈(QStringLiteral("请输入平台密码后再登录。"));
    写状态(QStringLiteral("请输入平台密码。"));
    m_panel.password_input()->setFocus();
    return;
  }
  设置登录反馈(QStringLiteral("正在连接平台并自动选择可用线路，请稍候…"));
  if (m_page.引擎().运行中()) {
    警告(QStringLiteral("请先关闭自动投注"),
         QStringLiteral("自动投注正在运行，不能重新登录平台。\n\n请先点击“关闭自动投注”，"
                        "确认当前订单处理完毕后再重新登录。"));
    写状态(QStringLiteral("自动投注运行中，平台重新登录已安全阻止。"));
    return;
  }
  const QString line = 选中线路();
  const PlatformLoginReadiness readiness = m_sources.readiness(platform, line);
  if (!readiness.can_attempt_real_login) {
    QString details = readiness.safe_status_lines().join(QLatin1Char('\n'));
    if (!readiness.readonly_endpoints.isEmpty()) {
      details += QStringLiteral("\n\n只读复核清单：") +
                 readiness.readonly_endpoints.join(QStringLiteral("、"));
    }
    警告(QStringLiteral("平台登录准备中"), details);
    设置登录反馈(readiness.safe_status_lines().join(QLatin1Char('\n')));
    写状态(readiness.message);
    return;
  }
  if (m_sources.adapter(platform) == nullptr) {
    设置登录反馈(QStringLiteral("当前平台连接组件不可用，请刷新页面后重试。"));
    写状态(QStringLiteral("当前平台适配器不存在，请先刷新页面后重试。"));
    return;
  }
  // The password leaves the input once, into the buffer that is zeroed after use.
  发起登录(platform, line, account, PlatformSecret(m_panel.password_input()->text()), {});
}

void SmartBettingPlatformConcern::发起登录(const QString& platform, const QString& line,
                                           const QString& account, PlatformSecret password,
                                           const LoginVerificationValues& answers) {
  using namespace 智能投注平台会话_文件;
  if (m_disposing) {
    设置登录反馈(QStringLiteral("页面正在关闭，本次没有发起平台登录。"));
    return;
  }
  QPushButton* button = m_panel.login_button();
  if (!m_login_tasks.empty()) {
    设置登录反馈(QStringLiteral("已有登录请求正在后台处理，请稍候。"));
    button->setEnabled(false);
    button->setText(QStringLiteral("正在登录…"));
    return;
  }
  const quint64 id = ++m_login_request;
  auto input = std::make_shared<SmartBettingLoginInput>();
  input->stamp = {id, m_generation, platform.trimmed(), line.trimmed()};
  input->account = account.trimmed();
  input->fingerprint_key_file = m_sources.fingerprint_key_file;
  input->password = PlatformSecret(password.view());
  for (const auto& [name, value] : answers) {
    input->verification_values.emplace_back(name, PlatformSecret(value));
  }
  m_pending_login = PendingLogin{input->stamp, input->account, std::move(password)};
  button->setEnabled(false);
  button->setText(QStringLiteral("正在登录…"));
  for (QWidget* w :
       std::initializer_list<QWidget*>{m_panel.platform_combo(), m_panel.line_combo(),
                                       m_panel.account_input(), m_panel.password_input()}) {
    w->setEnabled(false);
  }
  设置登录反馈(QStringLiteral("正在后台连接平台并确认登录状态，请稍候…"));
  写状态(QStringLiteral("正在后台连接平台并确认登录态，界面可以继续操作。"));
  获取日志器("智能投注")
      ->info("智能投注平台登录请求已进入后台：platform={} line={} request={}", utf8(platform),
             utf8(line_text(line)), id);
  const SmartBettingTaskEnvironment env = 环境(platform);
  const SmartBettingTaskStamp stamp = input->stamp;
  m_login_tasks[id] = m_sources.pool->提交<SmartBettingLoginResult>(
      this, [input, env]() { return run_platform_login(*input, env); },
      [this, id](SmartBettingLoginResult result) {
        try {
          登录完成(std::move(result));
        } catch (const std::exception&) {
          获取日志器("智能投注")->error("智能投注平台登录结果处理失败：task=login request={}", id);
          m_login_tasks.erase(id);
          结束登录请求();
          写状态(QStringLiteral("平台登录结果处理异常，本次未建立登录会话，请重新登录。"));
        }
      },
      [input, stamp](std::exception_ptr error) {
        input->password.clear();
        SmartBettingLoginResult failed;
        failed.stamp = stamp;
        failed.failure = smart_betting_task_failure_of(error);
        return failed;
      });
}

void SmartBettingPlatformConcern::结束登录请求() {
  if (m_pending_login) m_pending_login->password.clear();
  m_pending_login.reset();
  QPushButton* button = m_panel.login_button();
  button->setEnabled(true);
  button->setText(QStringLiteral("登录平台"));
  for (QWidget* w :
       std::initializer_list<QWidget*>{m_panel.platform_combo(), m_panel.line_combo(),
                                       m_panel.account_input(), m_panel.password_input()}) {
    w->setEnabled(true);
  }
  m_panel.line_combo()->setEnabled(!选中平台().isEmpty());
}

void SmartBettingPlatformConcern::登录完成(SmartBettingLoginResult result) {
  using namespace 智能投注平台会话_文件;
  const quint64 id = result.stamp.request_id;
  if (m_login_tasks.erase(id) == 0) return;  // stopped meanwhile
  if (!m_pending_login || m_pending_login->stamp != result.stamp ||
      result.stamp.generation != m_generation) {
    结束登录请求();
    写状态(登录结果过期提示);
    return;
  }
  const QString platform = m_pending_login->stamp.platform_id;
  const QString line = m_pending_login->stamp.line_id;
  if (!result.login_result) {
    结束登录请求();
    const QString message = result.failure == SmartBettingTaskFailure::适配器缺失
                                ? QStringLiteral("当前平台适配器不可用，请刷新页面后重试。")
                                : QStringLiteral("平台连接暂时失败，请检查网络和线路后重试。");
    警告(QStringLiteral("平台登录失败"),
         message + QStringLiteral("\n\n系统没有建立登录会话，也不会继续发送平台订单。"));
    设置登录反馈(message);
    const QString error = smart_betting_task_failure_word(result.failure);
    获取日志器("智能投注")
        ->warn("智能投注平台登录请求未取得结果：platform={} request={} error={}", utf8(platform),
               id, error.isEmpty() ? std::string("unknown") : utf8(error));
    写状态(message);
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
      设置登录反馈(QStringLiteral("平台没有返回可用登录状态，请检查账号、线路或验证设置。"));
      写状态(QStringLiteral("平台登录态未确认：成功提示没有通过登录态复验。"));
      return;
    }
    const std::optional<LoginVerificationValues> answers =
        m_sources.verify(页面(), *outcome.challenge);
    // The dialog ran its own loop: the page may have moved on meanwhile.
    if (!m_pending_login || m_pending_login->stamp != result.stamp) return;
    if (!answers) {
      结束登录请求();
      设置登录反馈(QStringLiteral("已取消平台登录验证，本次没有建立登录状态。"));
      写状态(QStringLiteral("已取消平台登录验证，未发送二次验证信息。"));
      return;
    }
    PendingLogin pending = std::move(*m_pending_login);
    m_pending_login.reset();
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
    设置登录反馈(message);
    获取日志器("智能投注")
        ->warn("智能投注平台登录失败：platform={} request={} status={}", utf8(platform), id,
               outcome.status_code);
    写状态(message);
    return;
  }
  // Success.
  m_account_name = m_pending_login->account;
  m_platform_id = platform;
  QString logged_line = line;
  if (outcome.redacted_data.is_object() && outcome.redacted_data.contains("line_id")) {
    const QString chosen = json_value_text(outcome.redacted_data["line_id"]).trimmed();
    if (!chosen.isEmpty()) logged_line = chosen;
  }
  m_line_id = logged_line;
  m_fingerprint = result.account_fingerprint;
  m_fingerprint_key_unreadable = result.fingerprint_key_unreadable;
  持有会话(platform);
  选中线路ById(logged_line);
  m_account.设置可见(true);
  保存记住的登录(platform, logged_line, m_account_name);
  // The password input is emptied once the login stands.
  m_panel.password_input()->clear();
  显示已登录();
  结束登录请求();
  获取日志器("智能投注")
      ->info("智能投注平台登录成功：platform={} line={} request={}", utf8(platform),
             utf8(line_text(logged_line)), id);
  写状态(outcome.message.trimmed().isEmpty()
             ? QStringLiteral("平台登录成功，登录态仅保存在本次运行内存中。")
             : outcome.message.trimmed());
  if (m_fingerprint_key_unreadable && !m_key_unreadable_said) {
    m_key_unreadable_said = true;
    写状态(账号指纹密钥不可读提示);
  }
}

void SmartBettingPlatformConcern::持有会话(const QString& platform) {
  using namespace 智能投注平台会话_文件;
  if (m_held_platform == platform) return;
  释放会话();
  m_held_platform = platform;
  ++held_sessions()[{m_sources.sessions, platform}];
}

// The last page holding a platform's login ends it in the session table.
void SmartBettingPlatformConcern::释放会话() {
  using namespace 智能投注平台会话_文件;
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

int SmartBettingPlatformConcern::会话引用数(PlatformSessionManager* sessions,
                                            const QString& platform_id) {
  const auto& table = 智能投注平台会话_文件::held_sessions();
  const auto it = table.find({sessions, platform_id});
  return it == table.end() ? 0 : it->second;
}

void SmartBettingPlatformConcern::显示已登录() {
  推进运行代次();
  m_account.显示账户名(m_account_name);
  开始只读刷新(false, true, true, true, true);
  m_panel.show_account_page(true);
  if (m_timers.balance != nullptr && !m_timers.balance->isActive()) {
    if (m_tab_active) {
      m_timers.balance->start();
    } else {
      m_balance_paused_by_tab = true;
    }
  }
  同步开奖脉冲(true, QStringLiteral("login"));
  同步线路测速计时器();
}

void SmartBettingPlatformConcern::显示已退出() {
  推进运行代次();
  for (QTimer* timer : {m_timers.balance, m_timers.line_latency, m_timers.order_status}) {
    if (timer != nullptr) timer->stop();
  }
  m_balance_paused_by_tab = false;
  清空执行快照缓存();
  if (m_live.已退出) m_live.已退出();  // the pulse stops and shows "未登录"
  m_panel.show_account_page(false);
}

void SmartBettingPlatformConcern::退出登录() {
  if (m_page.引擎().运行中()) m_page.引擎().停止(QStringLiteral("用户退出平台登录"));
  m_account_name.clear();
  m_platform_id.clear();
  m_line_id.clear();
  m_fingerprint.clear();
  m_summary.reset();
  m_account.清空();
  m_account.重置计价列表(选中平台());
  m_account.显示账户名({});
  m_account.设置余额显示(QStringLiteral("--"));
  // The login ends in the session table too, unless another tab still uses it.
  释放会话();
  // The password never outlives the login; the account stays when remembered.
  m_panel.password_input()->clear();
  if (!m_panel.remember_account_box()->isChecked()) m_panel.account_input()->clear();
  显示已退出();
  写状态(QStringLiteral("已退出平台登录，自动余额刷新已停止。"));
}

// ---------------------------------------------------------------- remembered account

void SmartBettingPlatformConcern::载入记住的账号() {
  QCheckBox* box = m_panel.remember_account_box();
  const SmartBettingSettings::RememberedLogin stored = m_settings.记住的登录();
  const QSignalBlocker blocker(box);
  if (!stored.remember || stored.account.isEmpty()) {
    box->setChecked(false);
    return;
  }
  QComboBox* platforms = m_panel.platform_combo();
  const int index = platforms->findData(stored.platform_id);
  if (index >= 0 && index != platforms->currentIndex()) {
    platforms->setCurrentIndex(index);
    刷新线路列表(true);
    更新平台范围提示();
  }
  选中线路ById(stored.line_id);
  m_panel.account_input()->setText(stored.account);
  m_panel.password_input()->clear();
  box->setChecked(true);
}

void SmartBettingPlatformConcern::记住账号切换(bool checked) {
  if (checked) {
    m_settings.保存记住标记();
  } else {
    m_settings.清除记住的登录();
  }
}

void SmartBettingPlatformConcern::保存记住的登录(const QString& platform, const QString& line,
                                                 const QString& account) {
  if (!m_panel.remember_account_box()->isChecked() || account.trimmed().isEmpty()) {
    m_settings.清除记住的登录();
    return;
  }
  m_settings.保存记住的登录(platform, line, account);
}

// ---------------------------------------------------------------- account page

void SmartBettingPlatformConcern::切换账户可见() {
  m_account.设置可见(!m_account.可见());
  m_account.显示账户名(m_account_name);
  写状态(m_account.可见() ? QStringLiteral("已显示会员账号和余额信息。")
                          : QStringLiteral("已隐藏会员账号和余额信息。"));
}

bool SmartBettingPlatformConcern::开始只读刷新(bool manual, bool account, bool issue, bool rules,
                                               bool draws) {
  if (m_disposing || !已登录()) return false;
  const QString lottery = m_current_lottery ? m_current_lottery().trimmed() : QString();
  const ReadonlyKey key{m_generation, m_platform_id, m_line_id, lottery, manual,
                        account,      issue,         rules,     draws};
  if (m_readonly_keys.count(key) > 0) {
    if (manual) 写状态(QStringLiteral("平台信息正在后台刷新，请稍候。"));
    return false;
  }
  SmartBettingReadonlyInput input;
  input.stamp = {++m_readonly_request, m_generation, m_platform_id, m_line_id};
  input.lottery_code = lottery;
  input.manual = manual;
  input.include_account = account;
  input.include_issue = issue;
  input.include_rule_catalog = rules;
  input.include_draw_logs = draws;
  if (!lottery.isEmpty() && (issue || rules || draws)) {
    const PlatformCapabilityRecord capability = m_sources.capability(m_platform_id, lottery);
    input.game_id = capability.platform_game_id.trimmed();
    input.game_name = capability.platform_game_name.trimmed().isEmpty()
                          ? capability.display_name
                          : capability.platform_game_name;
  }
  m_readonly_keys.insert(key);
  const SmartBettingTaskEnvironment env = 环境(m_platform_id);
  const quint64 id = input.stamp.request_id;
  auto handle = m_sources.pool->提交<SmartBettingReadonlyResult>(
      this, [input, env]() { return run_platform_readonly_refresh(input, env); },
      [this](SmartBettingReadonlyResult result) { 只读刷新完成(std::move(result)); },
      [input](std::exception_ptr error) {
        SmartBettingReadonlyResult failed;
        failed.input = input;
        failed.failure = smart_betting_task_failure_of(error);
        if (input.include_account) failed.account_failure = failed.failure;
        return failed;
      });
  m_readonly_tasks[id] = {handle, key};
  if (manual) 写状态(QStringLiteral("正在后台刷新账号余额，请稍候。"));
  同步刷新按钮();
  return true;
}

bool SmartBettingPlatformConcern::只读结果当前(const SmartBettingTaskStamp& stamp) const {
  return stamp.generation == m_generation && stamp.platform_id == m_platform_id &&
         stamp.line_id == m_line_id && 已登录();
}

void SmartBettingPlatformConcern::只读刷新完成(SmartBettingReadonlyResult result) {
  const SmartBettingReadonlyInput& input = result.input;
  const auto it = m_readonly_tasks.find(input.stamp.request_id);
  if (it == m_readonly_tasks.end()) return;  // stopped meanwhile
  // The refresh key is released whatever the result says.
  m_readonly_keys.erase(it->second.second);
  m_readonly_tasks.erase(it);
  if (只读结果当前(input.stamp)) {
    if (result.adapter_missing) {
      m_account.设置余额显示(QStringLiteral("读取失败"),
                             QStringLiteral("当前平台适配器不存在，无法读取账号余额。"));
      清空执行快照缓存();
      if (m_live.只读结果) m_live.只读结果(result);  // the issue rows say why
      if (input.manual) 写状态(QStringLiteral("当前平台适配器不存在，无法刷新账号余额。"));
    } else {
      if (input.include_account && result.account_summary) {
        m_summary = std::make_shared<const PlatformAccountSummary>(*result.account_summary);
        m_account.应用摘要(m_summary, m_platform_id);
      } else if (input.include_account) {
        余额刷新失败(m_platform_id, result.account_failure, input.manual);
      }
      if (result.issue_snapshot) m_issue = result.issue_snapshot;
      if (result.rule_catalog) m_rules = result.rule_catalog;
      if (m_live.只读结果) m_live.只读结果(result);
      if (input.manual && (!input.include_account || result.account_summary)) {
        const QString message =
            result.account_summary ? result.account_summary->message.trimmed() : QString();
        写状态(message.isEmpty() ? QStringLiteral("账号余额已刷新。") : message);
      }
    }
  }
  同步刷新按钮();
}

void SmartBettingPlatformConcern::余额刷新失败(const QString& platform,
                                               SmartBettingTaskFailure failure, bool manual) {
  const QString word = smart_betting_task_failure_word(failure);
  获取日志器("智能投注")
      ->warn("刷新平台账号余额失败：platform={} error={}", platform.toStdString(),
             word.isEmpty() ? std::string("UnknownError") : word.toStdString());
  m_account.设置余额显示(QStringLiteral("读取失败"),
                         QStringLiteral("本次余额刷新失败，已保留上次平台期号和玩法缓存；"
                                        "请稍后手动刷新或切换线路。"));
  if (manual) {
    写状态(QStringLiteral("账号余额刷新失败，已保留上次平台期号缓存，请稍后重试或切换线路。"));
  }
}

bool SmartBettingPlatformConcern::账户刷新进行中() const {
  return std::any_of(m_readonly_keys.begin(), m_readonly_keys.end(), [this](const ReadonlyKey& k) {
    return std::get<0>(k) == m_generation && std::get<5>(k);
  });
}

void SmartBettingPlatformConcern::刷新余额(bool manual) {
  if (!已登录()) {
    if (manual) {
      写状态(QStringLiteral("请先登录平台，再刷新账号余额。"));
      同步刷新按钮();
    }
    return;
  }
  if (manual) 设置刷新按钮忙(true);
  const bool started = 开始只读刷新(manual, true, false, false, false);
  if (manual && !started) {
    安排余额刷新(QStringLiteral("手动刷新等待当前余额查询完成"), 余额忙重试毫秒, true);
  }
}

bool SmartBettingPlatformConcern::安排余额刷新(const QString& reason, int delay_ms, bool manual) {
  if (m_disposing || !已登录() || m_timers.balance_event == nullptr) {
    if (manual) 同步刷新按钮();
    return false;
  }
  m_balance_pending = true;
  m_balance_manual_pending = m_balance_manual_pending || manual;
  m_balance_reason = reason.trimmed().isEmpty() ? QStringLiteral("余额状态变化") : reason;
  m_balance_generation = m_generation;
  if (manual) {
    设置刷新按钮忙(true);
    写状态(QStringLiteral("正在后台刷新账号余额，请稍候。"));
  }
  int delay = delay_ms < 0 ? 余额合并延迟毫秒 : delay_ms;
  if (账户刷新进行中()) delay = std::max(delay, 余额忙重试毫秒);
  m_timers.balance_event->start(delay);
  return true;
}

void SmartBettingPlatformConcern::运行合并余额刷新() {
  if (!m_balance_pending) {
    同步刷新按钮();
    return;
  }
  if (m_balance_generation != m_generation) {
    m_balance_pending = false;
    m_balance_manual_pending = false;
    m_balance_reason.clear();
    同步刷新按钮();
    return;
  }
  // Balance reads give way to the money path.
  if (账户刷新进行中() || m_page.真实执行().有在途提交() || m_page.订单结算().有在途查询()) {
    m_timers.balance_event->start(余额忙重试毫秒);
    return;
  }
  const bool manual = m_balance_manual_pending;
  m_balance_pending = false;
  m_balance_manual_pending = false;
  m_balance_reason.clear();
  刷新余额(manual);
}

void SmartBettingPlatformConcern::设置刷新按钮忙(bool busy) {
  QPushButton* button = m_panel.account_balance_refresh_button();
  button->setEnabled(!busy);
  button->setText(busy ? QStringLiteral("刷新中...") : QStringLiteral("刷新"));
  button->setToolTip(
      busy ? QStringLiteral("正在后台只读刷新账号余额，请稍候。")
           : QStringLiteral("立即只读刷新账号余额；提交和结算完成后也会自动合并刷新"));
}

void SmartBettingPlatformConcern::同步刷新按钮() {
  const bool manual_running =
      std::any_of(m_readonly_keys.begin(), m_readonly_keys.end(), [this](const ReadonlyKey& k) {
        return std::get<0>(k) == m_generation && std::get<4>(k) && std::get<5>(k);
      });
  设置刷新按钮忙((m_balance_pending && m_balance_manual_pending) || manual_running);
}
