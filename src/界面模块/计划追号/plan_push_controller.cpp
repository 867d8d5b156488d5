/*
 * Drives the push bar of the plan page: it sends the visible plan by hand, edits the channel
 * settings, opens the record centre and repaints pictures for a retry. Store, painting and network
 * work goes to m_tasks in lambdas that hold copies; their callbacks then update the widgets and
 * the shared state. A manual send passes one shared 手动发送 through saving and card painting, the
 * confirmation, an optional K-line stage and the sending. redraw works only from the remembered
 * configuration and queue state, so results must go through remember before it. Automatic sending
 * belongs to the queue object; m_confirmed records whether this run may use it.
 */
#include "界面模块/计划追号/plan_push_controller.h"

#include "common/时钟工具.h"
#include "数据模块/plan_push_message.h"
#include "界面模块/计划追号/plan_image_card.h"
#include "界面模块/计划追号/plan_push_auto_queue.h"
#include "界面模块/计划追号/plan_push_support.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace plan_push_controller_cpp {

using mass_send_records::MassSendRecord;
using mass_send_records::RecordStatus;
using mass_send_records::SafeWChannelConfig;
using mass_send_service::MassSendTask;
using plan_push_worker::任务类型;
using plan_push_worker::发送任务;
namespace support = plan_push_support;

QString pc_t(const char* utf8) { return QString::fromUtf8(utf8); }

// Sets the dynamic property "state", which style rules can select on, together with the tooltip. A
// null widget is skipped, so redraw can pass optional labels unchecked.
void pc_polish(QWidget* widget, const QString& state, const QString& tooltip) {
  if (widget == nullptr) return;
  widget->setProperty("state", state);
  widget->setToolTip(tooltip);
  // Qt does not reapply property-based style rules when a dynamic property changes; without
  // unpolish and polish the widget would keep the look of its former state.
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

// Decides which picture a retry has to paint. A filled send_format wins, even an unknown one,
// which the retry then refuses. Only records without a format are judged by their preview, trend
// first: a preview containing both 趋势K线 and 图片计划 counts as 趋势K线.
QString pc_media_format_of(const MassSendRecord& record) {
  const QString format = record.send_format.trimmed();
  if (format == pc_t("图片计划") || format == pc_t("趋势K线")) return format;
  if (!format.isEmpty()) return format;
  const QString& preview = record.content_preview;
  if (preview.contains(pc_t("趋势K线")) || preview.contains(pc_t("趋势 K 线")))
    return pc_t("趋势K线");
  if (preview.contains(pc_t("图片计划")) || preview.contains(pc_t("图片卡片")))
    return pc_t("图片计划");
  return {};
}

// Paints the card of a plan; fails with the render's own text.
std::optional<QString> pc_paint_card(const 标准计划单& plan,
                                     const std::vector<plan_push_message::群发历史行>& rows,
                                     const SafeWChannelConfig& settings, const QString& folder) {
  plan_image_card::卡片输入 input;
  // The input keeps only the address of the plan, so the plan must live until the build below
  // returns.
  input.plan = &plan;
  input.history_rows = rows;
  input.settings = support::text_template(settings);
  return plan_image_card::build_plan_image_card(input, folder);
}

// The plan id its records carry (the service's own default for none).
QString pc_plan_id(const 标准计划单& plan) {
  // Blank ids are replaced, so a task never carries an empty plan id; the media retry treats this
  // same text as "no plan" when it compares ids.
  return plan.计划编号.trimmed().isEmpty() ? pc_t("未关联计划") : plan.计划编号.trimmed();
}

// A K-line prepared, painted and saved, all off the GUI thread.
struct K线图片 {
  QString prepare_error;  // the preparation's own text
  double elapsed_seconds = 0.0;
  std::optional<QString> file;
  std::optional<QString> render_failure;  // the render's own text
};
// Prepares the data first and paints only if that worked. A 无效值错误 from painting becomes
// render_failure; other exceptions leave the function and reach the error callback of the task
// that runs it.
K线图片 pc_paint_kline(const plan_kline_snapshot::计划K线载荷& payload,
                       const plan_kline_snapshot::趋势计算& compute, const QString& nickname,
                       const QString& folder) {
  K线图片 out;
  plan_push_worker::K线预备结果 prepared = plan_push_worker::prepare_kline(payload, compute);
  out.elapsed_seconds = prepared.elapsed_seconds;
  // A preparation can also end with neither an error nor data. Then all three outcome fields stay
  // empty, and callers must treat the missing file as a failure of its own.
  if (!prepared.error.isEmpty() || !prepared.prepared) {
    out.prepare_error = prepared.error;
    return out;
  }
  try {
    out.file = plan_kline_snapshot::render_prepared_plan_kline_snapshot(*prepared.prepared,
                                                                        nickname, folder);
  } catch (const 无效值错误& error) {
    out.render_failure = error.消息();
  }
  return out;
}

// A card or K-line of a media retry, painted off the GUI thread.
struct 重发图片 {
  // With both fields empty the painter produced no file and gave no reason; the retry reports that
  // case separately.
  std::optional<QString> file;
  std::optional<QString> failure;  // the render's own text
};

QString pc_error_of(const std::exception_ptr& error) {
  return 后台任务::失败文本(error, pc_t("未知错误"));
}

}  // namespace plan_push_controller_cpp

using namespace plan_push_controller_cpp;

// What a manual send carries from the click to its worker.
struct PlanPushController::手动发送 {
  标准计划单 plan;
  // The tab's own settings, written to the store before sending, as opposed to the merged settings
  // below.
  计划页签群发设置 tab;
  // The merged settings at the moment of the click; they decide the formats even if the tab is
  // edited while the send is under way.
  SafeWChannelConfig settings;
  QString text;
  std::optional<QString> card;
  // Set only when a trend format is on; its presence sends the flow through start_manual_prepare.
  std::optional<plan_kline_snapshot::计划K线载荷> trend;
  QString summary;
  QString target;
  // The configuration as returned by the save; token and target for the sending come from here,
  // not from the settings of the click.
  SafeWChannelConfig config;
  // In sending order: text, card, K-line. The K-line is appended last, once it has been painted.
  std::vector<发送任务> jobs;
};

// The parameter is moved into m_dependencies, so the dialogs and the channel are read from the
// member. This needs m_dependencies to be declared before both in the class, as members are
// initialised in declaration order.
PlanPushController::PlanPushController(计划群发页面& page, 计划群发控件 widgets,
                                       计划群发依赖 dependencies, QObject* parent)
    : QObject(parent),
      m_page(page),
      m_widgets(widgets),
      m_dependencies(std::move(dependencies)),
      m_dialogs(m_dependencies.dialogs ? m_dependencies.dialogs
                                       : std::make_shared<计划群发对话框>()),
      m_channel{m_dependencies.store_file, m_dependencies.http} {
  if (!m_dependencies.trend) m_dependencies.trend = plan_kline_snapshot::默认趋势计算;
  // The queue has an owning pointer and a Qt parent at once. The member is destroyed before the
  // QObject base, and a dying QObject leaves its parent's child list, so it is not deleted twice.
  m_queue = std::make_unique<PlanPushAutoQueue>(*this, this);
  // Each button is optional; a page without one simply gets no connection for it.
  if (m_widgets.send) {
    connect(m_widgets.send, &QPushButton::clicked, this, [this] { send_current_plan_to_safew(); });
  }
  if (m_widgets.records) {
    connect(m_widgets.records, &QPushButton::clicked, this, [this] { open_mass_send_records(); });
  }
  if (m_widgets.settings) {
    connect(m_widgets.settings, &QPushButton::clicked, this, [this] { open_mass_send_settings(); });
  }
  if (m_widgets.resume) {
    connect(m_widgets.resume, &QPushButton::clicked, this,
            [this] { m_queue->confirm_for_session(); });
  }
}

// The callbacks capture this, so pending tasks are cancelled before the members go.
PlanPushController::~PlanPushController() { m_tasks.取消全部(); }

// Draws at once from what is in memory; the queue then rereads the store and sets its timer.
void PlanPushController::start() {
  redraw();
  m_queue->refresh_schedule();
}

void PlanPushController::stop() { m_tasks.取消全部(); }

// One flag per stage of a manual send. None is set while the dialogs of continue_manual_send are
// open, which is why the later stages check again before they start.
bool PlanPushController::manual_busy() const {
  return m_manual_starting || m_manual_preparing || m_manual_sending;
}

// Wider than manual_busy: any task of this controller counts, even a plain read of the queue
// state, as does work of the automatic queue.
bool PlanPushController::busy() const {
  return m_tasks.有任务() || m_queue->worker_busy() || m_queue->preparing();
}

// Until the first remember call there is no stored configuration, and defaults stand in for it;
// the same goes for the tab's settings when no tab is open.
SafeWChannelConfig PlanPushController::merged_settings(const 计划页签* tab) const {
  return support::merged_settings(m_stored.value_or(SafeWChannelConfig{}),
                                  tab ? tab->群发设置 : 计划页签群发设置{});
}

// A state without a configuration keeps the last known m_stored, so the merged settings do not
// fall back to defaults, while m_state.config does become empty.
void PlanPushController::remember(const plan_push_worker::队列概况& state) {
  m_state = state;
  if (state.config) m_stored = state.config;
}

// Replaces only the configuration; the pending and preparing figures stay those of the last queue
// read, so callers that need them current also call refresh_runtime_hint.
void PlanPushController::remember(const SafeWChannelConfig& config) {
  m_stored = config;
  m_state.config = config;
}

// Grants a cleanup at most once per interval, and no interval is shorter than 60 seconds. With an
// interval of 10 and the last grant at 100.0, a call at 150.0 is refused (50 < 60) and one at
// 160.0 is granted.
bool PlanPushController::grant_cleanup() {
  const double now = 时钟::单调秒();
  if (now - m_last_cleanup < std::max(60.0, m_cleanup_interval)) return false;
  // The time is taken when the grant is given, not when the cleanup ends, so a failed cleanup also
  // uses up the interval.
  m_last_cleanup = now;
  return true;
}

// Shows the remembered state immediately and again once the store has been read, so the button
// does not wait for the disk.
void PlanPushController::refresh_send_button() {
  redraw();
  refresh_runtime_hint();
}

// Rereads the queue state in the background. No failure handler is passed: if the read fails, the
// hint keeps showing what was remembered before.
void PlanPushController::refresh_runtime_hint() {
  m_tasks.启动(
      QStringLiteral("state"),
      [channel = m_channel](const 取消令牌&) {
        return plan_push_worker::read_queue_state(channel);
      },
      [this](plan_push_worker::队列概况 state) {
        remember(state);
        redraw();
      });
}

// Recomputes button and status bar from memory alone, without touching the store, so it can be
// called after any change of state.
void PlanPushController::redraw() {
  计划页签* tab = m_page.当前页签();
  const SafeWChannelConfig merged = merged_settings(tab);
  if (m_widgets.send) {
    support::SendButtonState button =
        support::send_button_state(merged, m_confirmed, m_page.当前计划() != nullptr);
    // A running manual send can only disable the button; it never enables one that the settings or
    // a missing plan have disabled.
    if (manual_busy()) button.enabled = false;
    m_widgets.send->setText(button.text);
    m_widgets.send->setEnabled(button.enabled);
    m_widgets.send->setToolTip(button.tooltip);
  }
  // Status, detail and resume button depend on the bar: without it none of them is updated.
  if (m_widgets.bar == nullptr) return;
  support::RuntimeHintInput input;
  input.settings = merged;
  input.stored = m_state.config;
  // The tab's own switch is used when there is a tab, because the merged settings also contain
  // stored values.
  input.page_auto = tab ? tab->群发设置.auto_send_enabled : merged.auto_send_enabled;
  input.confirmed = m_confirmed;
  input.pending = m_state.pending;
  input.preparing = m_state.preparing;
  input.now = 时钟::本地时间();
  const support::RuntimeHint hint = support::runtime_hint(input);
  if (m_widgets.status) m_widgets.status->setText(hint.status);
  if (m_widgets.detail) m_widgets.detail->setText(hint.detail);
  const QString state = support::runtime_state_text(hint.state);
  for (QWidget* widget :
       std::initializer_list<QWidget*>{m_widgets.bar, m_widgets.status, m_widgets.detail}) {
    pc_polish(widget, state, hint.tooltip);
  }
  if (m_widgets.resume) {
    m_widgets.resume->setVisible(hint.resume_visible);
    m_widgets.resume->setToolTip(hint.resume_tooltip);
  }
}

// First stage of a manual send. Everything that can be refused without the store is checked here,
// synchronously; then the configuration is saved and the card painted in one background task,
// whose callback goes on to continue_manual_send.
void PlanPushController::send_current_plan_to_safew() {
  计划页签* tab = m_page.当前页签();
  SafeWChannelConfig settings = merged_settings(tab);
  // With automatic sending on, the button never sends directly: it asks for the confirmation of
  // this run or, once that is given, only reports that the queue handles the plan.
  if (settings.auto_send_enabled) {
    if (!m_confirmed) {
      m_queue->confirm_for_session();
      return;
    }
    m_page.报告(pc_t("SafeW自动群发已开启，当前计划由自动队列处理"));
    redraw();
    return;
  }
  const 标准计划单* plan = m_page.当前计划();
  if (plan == nullptr) {
    m_page.报告(pc_t("当前没有可发送到 SafeW 的计划单"));
    return;
  }
  const bool trend_on = settings.trend_enabled || settings.text_trend_enabled;
  if (manual_busy()) {
    m_page.报告(trend_on ? pc_t("SafeW正在后台准备或发送上一条计划，请稍候")
                         : pc_t("SafeW正在后台发送上一条计划，请稍候"));
    return;
  }
  if (settings.send_paused) {
    m_page.报告(pc_t("SafeW群发已全局暂停，请先在群发设置中关闭暂停开关"));
    redraw();
    return;
  }
  const std::vector<计划周期记录> archived =
      tab ? tab->计划周期历史列表 : std::vector<计划周期记录>{};
  const auto rows = support::history_rows(archived);
  const QString status = tab ? m_page.状态摘要(*tab).trimmed() : QString();
  const QString text = plan_push_message::build_mass_send_preview(
                           plan, rows, support::text_template(settings), status)
                           .trimmed();
  // The preview answers a missing plan with a text starting 当前暂无计划, which counts as empty. The
  // check holds even with the text format off, since the same text is shown in the confirmation.
  if (text.isEmpty() || text.startsWith(pc_t("当前暂无计划"))) {
    m_page.报告(pc_t("当前计划内容为空，暂不能发送 SafeW"));
    return;
  }
  if (!settings.text_enabled && !settings.image_enabled && !trend_on) {
    m_page.报告(pc_t("请先在群发设置里选择至少一种发送格式"));
    return;
  }
  // Plan and settings are copied, because the user may switch tabs or get a new plan while the
  // background stages run.
  auto send = std::make_shared<手动发送>();
  send->plan = *plan;
  send->tab = tab ? tab->群发设置 : 计划页签群发设置{};
  send->settings = settings;
  send->text = text;
  if (settings.image_enabled) m_page.报告(pc_t("正在生成 SafeW 图片计划，请稍候..."));
  if (trend_on) {
    // The trend data comes from the page, so it is collected here before the task starts; an error
    // in it ends the send while no flag is set yet.
    const 计划追号交接::趋势数据包结果 payload = m_page.趋势数据包(tab ? tab->页签编号 : QString());
    if (!payload.错误.isEmpty()) {
      m_page.报告(payload.错误);
      return;
    }
    send->trend = support::kline_payload_of(payload.数据包, *plan);
  }
  QStringList formats = support::enabled_formats(settings);
  send->summary = formats.join(QStringLiteral(" + "));
  const bool any_auto = m_page.任一页签自动群发();
  // Set only after the last early return above. A return with the flag set would leave the button
  // disabled, as only the callbacks below clear it.
  m_manual_starting = true;
  redraw();
  // The card is painted and saved off the GUI thread, beside the saving.
  struct 保存与卡片 {
    plan_push_worker::手动发送前提 before;
    std::optional<QString> card;
    QString card_failure;
  };
  m_tasks.启动(
      QStringLiteral("manual-persist"),
      [channel = m_channel, tab_settings = send->tab, any_auto, send_plan = send->plan, rows,
       settings, folder = m_dependencies.image_folder](const 取消令牌&) {
        保存与卡片 out;
        // The saving comes first and is not undone if the card fails afterwards.
        out.before = plan_push_worker::prepare_manual_send(channel, tab_settings, any_auto,
                                                           pc_plan_id(send_plan));
        if (!settings.image_enabled) return out;
        // Card errors are caught here and returned as text; if they escaped, the error callback
        // would report them as a failed configuration save.
        try {
          out.card = pc_paint_card(send_plan, rows, settings, folder);
          if (!out.card) out.card_failure = pc_t("图片计划生成失败，当前没有可发送的图片文件");
        } catch (const std::exception& error) {
          const auto* own = dynamic_cast<const 无效值错误*>(&error);
          out.card_failure = pc_t("图片计划生成失败，暂不能发送：") +
                             (own ? own->消息() : QString::fromUtf8(error.what()));
        }
        return out;
      },
      [this, send](保存与卡片 ready) {
        // Cleared before anything else, because the redraw calls below disable the button while it
        // is set.
        m_manual_starting = false;
        if (!ready.card_failure.isEmpty()) {
          m_page.报告(ready.card_failure);
          redraw();
          return;
        }
        send->card = std::move(ready.card);
        continue_manual_send(send, std::move(ready.before));
      },
      [this](std::exception_ptr error) {
        m_manual_starting = false;
        m_page.报告(pc_t("SafeW群发配置保存失败：") + pc_error_of(error));
        redraw();
      });
}

// Second stage, after the save: asks the user, then builds the jobs. Each refusal or cancel
// redraws, which enables the button again, since m_manual_starting has already been cleared.
void PlanPushController::continue_manual_send(std::shared_ptr<手动发送> send,
                                              plan_push_worker::手动发送前提 before) {
  const SafeWChannelConfig saved = before.saved;
  remember(saved);
  if (!support::channel_ready(saved)) {
    m_page.报告(pc_t("请先在群发设置里填写 SafeW Bot Token 和目标 chat_id"));
    redraw();
    return;
  }
  // This question comes only when the outcome of an earlier send is unknown, and before the normal
  // confirmation, so such a plan needs two approvals.
  if (before.answer_unknown &&
      !m_dialogs->确认再次发送(m_page.对话框父窗口(),
                               pc_t("上次发送结果未知，可能已经发出，确定再次发送？"))) {
    m_page.报告(pc_t("SafeW发送已取消"));
    redraw();
    return;
  }
  send->config = saved;
  send->target = saved.target_chat_name.trimmed().isEmpty() ? saved.target_chat_id.trimmed()
                                                            : saved.target_chat_name.trimmed();
  SafeW发送确认内容 content;
  content.target_name = send->target;
  content.send_text = send->text;
  content.attachment_label = pc_t("图片计划");
  std::vector<SafeW附件> attachments;
  if (send->card) attachments.emplace_back(*send->card, pc_t("图片计划"));
  content.image_attachments = attachments;
  if (send->trend) content.later_images << pc_t("趋势K线图");  // drawn after the confirmation
  content.send_summary = send->summary;
  if (!m_dialogs->确认发送(m_page.对话框父窗口(), content)) {
    m_page.报告(pc_t("SafeW发送已取消"));
    redraw();
    return;
  }
  const QString plan_id = pc_plan_id(send->plan);
  // Captures by reference, so it must not be used beyond this function; the tasks it returns are
  // complete copies.
  auto task = [&](const QString& content_text, const QString& attachment) {
    MassSendTask one;
    one.plan_id = plan_id;
    one.content = content_text;
    one.target_chat_id = saved.target_chat_id;
    one.target_chat_name = saved.target_chat_name;
    one.attachment_path = attachment;
    return one;
  };
  if (send->settings.text_enabled) {
    send->jobs.push_back({pc_t("文本"), 任务类型::Text, task(send->text, {})});
  }
  // The card decides by its presence: it exists only if the image format was on and the painting
  // succeeded.
  if (send->card) {
    send->jobs.push_back(
        {pc_t("图片计划"), 任务类型::Photo, task(pc_t("VelquaAI 图片计划卡片"), *send->card)});
  }
  if (send->trend) {
    start_manual_prepare(send);
  } else {
    start_manual_send(send);
  }
}

// Optional third stage: paints the K-line off the GUI thread and appends it as the last job. If it
// fails, nothing is sent, not even the text and card already in jobs.
void PlanPushController::start_manual_prepare(std::shared_ptr<手动发送> send) {
  if (manual_busy()) {
    m_page.报告(pc_t("SafeW正在后台准备或发送上一条计划，请稍候"));
    return;
  }
  m_manual_preparing = true;
  redraw();
  m_page.报告(pc_t("正在后台准备当前计划%1的趋势K线图，完成后自动发送到 SafeW：%2")
                  .arg(send->summary, send->target));
  m_tasks.启动(
      QStringLiteral("manual-prepare"),
      [payload = *send->trend, compute = m_dependencies.trend, nickname = send->settings.nickname,
       folder = m_dependencies.image_folder](const 取消令牌&) {
        return pc_paint_kline(payload, compute, nickname, folder);
      },
      [this, send](K线图片 painted) {
        m_manual_preparing = false;
        if (!painted.prepare_error.isEmpty()) {
          m_page.报告(pc_t("趋势K线图生成失败，暂不能发送：") + painted.prepare_error);
          redraw();
          return;
        }
        // From one second on the report names the time with one decimal: 2.34 seconds shows as
        // 2.3, while 0.9 gives the plain message.
        m_page.报告(painted.elapsed_seconds >= 1.0
                        ? pc_t("SafeW趋势K线数据后台准备完成，用时 %1 秒，正在生成图片...")
                              .arg(QString::number(painted.elapsed_seconds, 'f', 1))
                        : pc_t("正在生成 SafeW 趋势K线图，请稍候..."));
        if (painted.render_failure) {
          m_page.报告(pc_t("趋势K线图生成失败，暂不能发送：") + *painted.render_failure);
          redraw();
          return;
        }
        const std::optional<QString>& file = painted.file;
        // Covers both a painter that returned no file and a preparation that ended without data or
        // error.
        if (!file) {
          m_page.报告(pc_t("趋势K线图生成失败，当前没有可发送的趋势图片"));
          redraw();
          return;
        }
        MassSendTask task;
        task.plan_id = pc_plan_id(send->plan);
        task.content = pc_t("VelquaAI 趋势K线图");
        task.target_chat_id = send->config.target_chat_id;
        task.target_chat_name = send->config.target_chat_name;
        task.attachment_path = *file;
        send->jobs.push_back({pc_t("趋势K线"), 任务类型::Photo, task});
        if (send->target.isEmpty()) send->target = send->config.target_chat_id;
        if (send->summary.isEmpty()) send->summary = pc_t("趋势K线");
        start_manual_send(send);
      },
      [this](std::exception_ptr error) {
        m_manual_preparing = false;
        m_page.报告(pc_t("趋势K线图生成失败，暂不能发送：") + pc_error_of(error));
        redraw();
      });
}

// Last stage. It checks only m_manual_sending, since the earlier flags have been cleared by the
// time either stage calls it.
void PlanPushController::start_manual_send(std::shared_ptr<手动发送> send) {
  if (m_manual_sending) {
    m_page.报告(pc_t("SafeW正在后台发送上一条计划，请稍候"));
    return;
  }
  // Decided here because grant_cleanup changes members of the controller; the worker receives just
  // the answer.
  const bool cleanup = grant_cleanup();
  m_manual_sending = true;
  redraw();
  m_page.报告(pc_t("正在后台发送当前计划%1到 SafeW：%2").arg(send->summary, send->target));
  m_tasks.启动(
      QStringLiteral("manual-send"),
      [channel = m_channel, jobs = send->jobs, config = send->config, cleanup](const 取消令牌&) {
        return plan_push_worker::manual_send(channel, jobs, config, cleanup);
      },
      [this](plan_push_worker::手动发送结果 result) {
        m_manual_sending = false;
        // A filled error stands for the send as a whole; otherwise the summary is made from the
        // results of the single jobs.
        if (!result.error.isEmpty()) {
          m_page.报告(pc_t("SafeW发送失败：") + result.error);
        } else {
          m_page.报告(support::manual_summary(result.results));
        }
        report_cleanup(result.cleanup);
        // Reads the store again, because the remembered state dates from before the send.
        refresh_send_button();
      },
      [this](std::exception_ptr error) {
        m_manual_sending = false;
        m_page.报告(pc_t("SafeW发送失败：") + pc_error_of(error));
        refresh_send_button();
      });
}

// Says nothing when no cleanup was granted or when it succeeded; only a failure is worth a
// message.
void PlanPushController::report_cleanup(const std::optional<plan_push_worker::清理结果>& cleanup) {
  if (cleanup && !cleanup->error.isEmpty()) {
    m_page.报告(pc_t("群发运行缓存清理失败：") + cleanup->error);
  }
}

// Edits the settings of the visible tab together with the shared channel. The tab changes in
// memory at once, and the store follows in the background.
void PlanPushController::open_mass_send_settings() {
  计划页签* tab = m_page.当前页签();
  const QString tab_id = tab ? tab->页签编号 : QString();
  const auto rows =
      support::history_rows(tab ? tab->计划周期历史列表 : std::vector<计划周期记录>{});
  const SafeWChannelConfig initial = merged_settings(tab);
  const QString status = tab ? m_page.状态摘要(*tab).trimmed() : QString();
  const 标准计划单* plan = m_page.当前计划();
  MassSendSettingsInput input;
  input.preview_text = plan_push_message::build_mass_send_preview(
      plan, rows, support::text_template(initial), status);
  input.plan_period = plan ? plan->计划周期 : 3;
  input.initial = initial;
  if (plan) input.plan = *plan;
  input.history_rows = rows;
  input.current_status_text = status;
  const std::optional<MassSendSettings> chosen =
      m_dialogs->编辑设置(m_page.对话框父窗口(), std::move(input));
  if (!chosen) {
    m_page.报告(pc_t("群发设置已取消"));
    return;
  }
  const SafeWChannelConfig dialog = chosen->channel;
  // The tab is looked up again by id, because the old pointer may no longer be valid after the
  // dialog. If the tab is gone, only the stored configuration is changed.
  tab = m_page.页签(tab_id);
  const 计划页签群发设置 own = support::tab_settings_from(dialog);
  if (tab) tab->群发设置 = own;
  const bool ready = support::channel_ready(dialog);
  // Pausing takes the confirmation back. With automatic sending off, or on without a complete
  // channel, m_confirmed keeps its former value.
  if (dialog.send_paused) {
    m_confirmed = false;
  } else if (dialog.auto_send_enabled && ready) {
    m_confirmed = true;  // saving with automatic sending on confirms this run
  }
  const bool any_auto = m_page.任一页签自动群发();
  m_tasks.启动(
      QStringLiteral("settings-save"),
      [channel = m_channel, dialog, own, any_auto](const 取消令牌&) {
        const auto store = channel.store();
        // The stored configuration is loaded afresh and only the channel fields are replaced, so
        // values this dialog does not edit survive.
        SafeWChannelConfig stored = store->load_safew_config();
        // The channel itself is what this dialog edits.
        stored.bot_token = dialog.bot_token;
        stored.api_root = dialog.api_root;
        stored.token_path_style = dialog.token_path_style;
        stored.target_chat_id = dialog.target_chat_id;
        stored.target_chat_name = dialog.target_chat_name;
        stored.max_retry_count = dialog.max_retry_count;
        stored.send_paused = dialog.send_paused;
        store->save_safew_config(stored);
        // persist_config is given only the tab's settings, not the channel fields of the dialog,
        // so those must be in the store before it runs.
        return plan_push_worker::persist_config(channel, own, any_auto);
      },
      [this, dialog, ready](SafeWChannelConfig saved) {
        remember(saved);
        if (dialog.send_paused) {
          m_page.报告(pc_t("SafeW群发设置已保存；全局暂停已开启"));
        } else if (dialog.auto_send_enabled && !ready) {
          m_page.报告(pc_t("SafeW群发设置已保存；请先补齐 Bot Token 和目标群"));
        } else if (dialog.auto_send_enabled) {
          m_page.报告(pc_t("SafeW群发设置已保存；本次运行已确认自动群发"));
        } else {
          m_page.报告(pc_t("SafeW群发设置已保存；当前使用手动确认发送"));
        }
        refresh_send_button();
        m_queue->refresh_schedule();
        // The same condition as for the confirmation above; the plan of the tab visible now is
        // queued, after refresh_schedule has reread the configuration.
        if (dialog.auto_send_enabled && !dialog.send_paused && ready) {
          m_queue->enqueue_current_plan();
        }
      },
      [this](std::exception_ptr error) {
        m_page.报告(pc_t("SafeW群发设置已保存到当前页签，但本机配置保存失败：") +
                    pc_error_of(error));
        refresh_send_button();
      });
}

void PlanPushController::open_mass_send_records() {
  MassSendRecordsDependencies dependencies;
  dependencies.store_file = m_channel.store_file;
  dependencies.http = m_channel.http;
  // The record centre may still call back after this controller is gone. The callbacks hold a
  // guarded pointer, and a retry without a controller is answered through done instead of being
  // dropped.
  QPointer<PlanPushController> self(this);
  dependencies.media_retry = [self](const MassSendRecord& record, const QString& source,
                                    qint64 index, std::function<void(媒体重发结果)> done) {
    if (!self) {
      done(
          {媒体重发结果::结果::失败, std::nullopt, pc_t("计划追号页面已关闭，无法重新生成图片。")});
      return;
    }
    self->retry_mass_send_media_record(record, source, index, std::move(done));
  };
  dependencies.queue_state_changed = [self] {
    if (self) self->handle_queue_state_changed();
  };
  // Shares ownership of the dialogs, so confirming works without the controller.
  dependencies.confirm = [dialogs = m_dialogs](QWidget* parent, const SafeW发送确认内容& content) {
    return dialogs->确认发送(parent, content);
  };
  int count = 0;
  try {
    count = m_dialogs->打开记录中心(m_page.对话框父窗口(), std::move(dependencies));
  } catch (const std::exception&) {
    // The page may close while the record centre is open, so no member may be touched before this
    // check, here or after a normal return.
    if (!self) return;
    m_page.报告(pc_t("SafeW发送记录打开失败：") + pc_error_of(std::current_exception()));
    return;
  }
  if (!self) return;
  m_queue->refresh_schedule();
  refresh_runtime_hint();
  m_page.报告(pc_t("已查看 SafeW 发送记录，共 %1 条").arg(count));
}

// Called by the record centre when it has changed the queue state; only the configuration is read
// here, and the refreshes below fetch the rest.
void PlanPushController::handle_queue_state_changed() {
  m_tasks.启动(
      QStringLiteral("queue-state"),
      [channel = m_channel](const 取消令牌&) { return channel.store()->load_safew_config(); },
      [this](SafeWChannelConfig config) {
        remember(config);
        // Must be set before the two refresh calls, as redraw reads it. A pause, a switched-off
        // automatic mode or an incomplete channel takes the confirmation away.
        m_confirmed =
            config.auto_send_enabled && !config.send_paused && support::channel_ready(config);
        refresh_send_button();
        m_queue->refresh_schedule();
      },
      [this](std::exception_ptr error) {
        m_page.报告(pc_t("SafeW群发状态读取失败：") + pc_error_of(error));
      });
}

// Resends a failed picture in three steps: checks on the page, then saving, counting and painting
// in one task, then confirmation and sending. The outcome goes to done; failing branches use fail
// and return at once, so done is not called a second time.
void PlanPushController::retry_mass_send_media_record(const MassSendRecord& record,
                                                      const QString& source_record_id,
                                                      qint64 retry_index_in,
                                                      std::function<void(媒体重发结果)> done) {
  auto fail = [done](const QString& error) {
    done({媒体重发结果::结果::失败, std::nullopt, error});
  };
  const QString format = pc_media_format_of(record);
  if (format != pc_t("图片计划") && format != pc_t("趋势K线")) {
    fail(pc_t("当前记录不是图片计划或趋势K线，不能按图片重发。"));
    return;
  }
  const 标准计划单* current = m_page.当前计划();
  if (current == nullptr) {
    fail(pc_t("当前没有可重新生成图片的计划，请先打开对应计划页签。"));
    return;
  }
  const QString record_plan = record.plan_id.trimmed();
  const QString current_id = current->计划编号.trimmed();
  // Refused only if both ids are known and differ: record A1 against plan A2 fails, while a blank
  // id on either side, or a record marked 未关联计划, passes.
  if (!record_plan.isEmpty() && !current_id.isEmpty() && record_plan != current_id &&
      record_plan != pc_t("未关联计划")) {
    fail(pc_t("选中记录不属于当前计划，请切换到对应计划页签后再重发。"));
    return;
  }
  计划页签* tab = m_page.当前页签();
  const SafeWChannelConfig settings = merged_settings(tab);
  if (settings.send_paused) {
    fail(pc_t("SafeW 群发已全局暂停，请先在群发设置中关闭暂停开关。"));
    return;
  }
  struct 重发 {
    标准计划单 plan;
    QString tab_id;
    SafeWChannelConfig settings;
    QString format;
    QString source;
    qint64 index = 0;
    SafeWChannelConfig config;
    std::optional<plan_kline_snapshot::计划K线载荷> trend;
  };
  auto retry = std::make_shared<重发>();
  retry->plan = *current;
  retry->tab_id = tab ? tab->页签编号 : QString();
  retry->settings = settings;
  retry->format = format;
  // The retry is counted against the source record; without a given source the record itself is
  // the source.
  retry->source = source_record_id.trimmed().isEmpty() ? record.record_id : source_record_id;
  // Zero means that the caller leaves the number open; it is then worked out from the retries
  // already stored.
  retry->index = retry_index_in;
  if (format == pc_t("趋势K线")) {
    const 计划追号交接::趋势数据包结果 payload = m_page.趋势数据包(retry->tab_id);
    if (!payload.错误.isEmpty()) {
      fail(payload.错误);
      return;
    }
    // The payload's presence later selects the K-line branch in the worker; without it the card is
    // painted.
    retry->trend = support::kline_payload_of(payload.数据包, *current);
  }
  struct 重发准备 {
    SafeWChannelConfig saved;
    int retries = 0;
    重发图片 picture;
    QString prepare_error;
  };
  const bool any_auto = m_page.任一页签自动群发();
  const std::vector<plan_push_message::群发历史行> rows =
      support::history_rows(tab ? tab->计划周期历史列表 : std::vector<计划周期记录>{});
  m_page.报告(format == pc_t("图片计划") ? pc_t("正在重新生成 SafeW 图片计划，请稍候...")
                                         : pc_t("正在重新生成 SafeW 趋势K线图，请稍候..."));
  // The configuration, the retry count and the picture, all off the GUI thread.
  m_tasks.启动(
      QStringLiteral("media-retry-prepare"),
      [channel = m_channel, own = tab ? tab->群发设置 : 计划页签群发设置{}, any_auto, retry, rows,
       compute = m_dependencies.trend, folder = m_dependencies.image_folder](const 取消令牌&) {
        重发准备 out;
        out.saved = plan_push_worker::persist_config(channel, own, any_auto);
        if (retry->index == 0 && !retry->source.isEmpty()) {
          out.retries = channel.store()->count_retry_records(retry->source);
        }
        if (retry->trend) {
          K线图片 k = pc_paint_kline(*retry->trend, compute, retry->settings.nickname, folder);
          out.prepare_error = k.prepare_error;
          out.picture = {k.file, k.render_failure};
        } else {
          try {
            out.picture.file = pc_paint_card(retry->plan, rows, retry->settings, folder);
          } catch (const 无效值错误& error) {
            out.picture.failure = error.消息();
          }
        }
        return out;
      },
      [this, retry, record, done, fail](重发准备 ready) {
        remember(ready.saved);
        const qint64 max = ready.saved.max_retry_count;
        if (max <= 0) {
          fail(pc_t("当前最多重试次数为 0，失败记录不会执行重试。"));
          return;
        }
        // With a maximum of 3, two stored retries make this one number 3, and three stored retries
        // are refused. An index given by the caller skips this count and is held back only by a
        // maximum of 0.
        if (retry->index == 0 && !retry->source.isEmpty()) {
          if (ready.retries >= max) {
            fail(pc_t("这条失败记录已达到最多重试次数（%1/%2），不会继续发送。")
                     .arg(ready.retries)
                     .arg(max));
            return;
          }
          retry->index = ready.retries + 1;
        }
        SafeWChannelConfig config = ready.saved;
        // The resend goes to the chat of the failed record, not the one configured now. Only this
        // copy changes; the remembered configuration keeps its own target.
        if (!record.target_chat_id.trimmed().isEmpty()) {
          config.target_chat_id = record.target_chat_id.trimmed();
          config.target_chat_name = record.target_chat_name.trimmed();
        }
        // Checked after the override, so the record's chat can stand in for a missing configured
        // target.
        if (!support::channel_ready(config)) {
          fail(pc_t("请先在群发设置里填写 SafeW Bot Token 和目标 chat_id。"));
          return;
        }
        retry->config = config;
        const bool card = retry->format == pc_t("图片计划");
        if (!card && !ready.prepare_error.isEmpty()) {
          fail(pc_t("趋势K线图重新生成失败：") + ready.prepare_error);
          return;
        }
        const QString caption = card ? pc_t("VelquaAI 图片计划卡片") : pc_t("VelquaAI 趋势K线图");
        const QString label = card ? pc_t("图片计划") : pc_t("趋势K线图");
        const QString summary = card ? pc_t("图片计划重发") : pc_t("趋势K线重发");
        if (ready.picture.failure) {
          fail((card ? pc_t("图片计划重新生成失败：") : pc_t("趋势K线图重新生成失败：")) +
               *ready.picture.failure);
          return;
        }
        const std::optional<QString>& file = ready.picture.file;
        if (!file) {
          fail(card ? pc_t("图片计划重新生成失败，当前没有可发送的图片文件。")
                    : pc_t("趋势K线图重新生成失败，当前没有可发送的趋势图片。"));
          return;
        }
        // A record of no plan is resent under the current one.
        const QString own_plan =
            record.plan_id.trimmed() == pc_t("未关联计划") ? QString() : record.plan_id.trimmed();
        // The record's own plan id wins, then the current plan's; if both are blank, the
        // confirmation shows "-" and the task carries 未关联计划.
        const QString plan_id = !own_plan.isEmpty() ? own_plan : retry->plan.计划编号.trimmed();
        SafeW发送确认内容 content;
        content.target_name =
            config.target_chat_name.isEmpty() ? config.target_chat_id : config.target_chat_name;
        content.send_text =
            QStringList{pc_t("即将重新生成并发送%1失败记录。").arg(retry->format),
                        pc_t("计划编号：") + (plan_id.isEmpty() ? QStringLiteral("-") : plan_id),
                        pc_t("失败原因：") + (record.error_message.trimmed().isEmpty()
                                                  ? QStringLiteral("-")
                                                  : record.error_message.trimmed()),
                        QString(), pc_t("确认后会使用当前计划内容重新生成图片，再发送到原目标群。")}
                .join(QLatin1Char('\n'));
        content.attachment_label = label;
        content.image_attachments = std::vector<SafeW附件>{{*file, label}};
        content.send_summary = summary;
        // The picture is already painted here, so the user confirms exactly the file that will be
        // sent. Cancelling is answered as 已取消, distinct from a failure.
        if (!m_dialogs->确认发送(m_page.对话框父窗口(), content)) {
          m_page.报告(pc_t("已取消%1重发").arg(retry->format));
          done({媒体重发结果::结果::已取消, std::nullopt, {}});
          return;
        }
        MassSendTask task;
        task.plan_id = plan_id.isEmpty() ? pc_t("未关联计划") : plan_id;
        task.content = caption;
        task.target_chat_id = config.target_chat_id;
        task.target_chat_name = config.target_chat_name;
        task.attachment_path = *file;
        // Ties the new record to its source, under the same id that is passed to
        // count_retry_records for the limit.
        task.retry_of_record_id = retry->source;
        task.retry_index = retry->index;
        const QString target = content.target_name;
        // A second task, started only after the confirmation; it works on copies of the task and
        // of the configuration with the record's target.
        m_tasks.启动(
            QStringLiteral("media-retry-send"),
            [channel = m_channel, task, config](const 取消令牌&) {
              return channel.service()->send_safew_photo(task, config);
            },
            [this, retry, target, done](mass_send_service::MassSendResult result) {
              if (result.success) {
                m_page.报告(pc_t("SafeW%1重发成功：%2").arg(retry->format, target));
              } else if (result.record.status == RecordStatus::Skipped) {
                m_page.报告(pc_t("SafeW%1重发已跳过：此前已成功发送过相同内容").arg(retry->format));
              } else {
                m_page.报告(pc_t("SafeW%1重发未完成：%2").arg(retry->format, result.message));
              }
              // 已发送 means only that the service answered. Skipped and unsuccessful sends arrive
              // here too, so the caller must read the result itself; fail is kept for exceptions.
              done({媒体重发结果::结果::已发送, result, {}});
            },
            [fail](std::exception_ptr error) { fail(pc_error_of(error)); });
      },
      [fail](std::exception_ptr error) {
        fail(pc_t("SafeW群发配置保存失败：") + pc_error_of(error));
      });
}
