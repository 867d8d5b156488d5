/*
 * Turns a tab's current plan into queued SafeW messages and keeps that queue moving until nothing
 * is left to send. Each operation reads the page first, hands copied values to a background task,
 * and applies the outcome in a callback that touches the page and the object's flags. Text enters
 * the queue ready to send, while pictures wait in Preparing until they have been painted and
 * stored. Sending passes, picture batches and a one-shot timer start one another: a finished batch
 * leads to a pass, and a pass that leaves pending items arms the timer. Sending and preparing have
 * separate busy flags, so one of each may run together.
 */
#include "界面模块/计划追号/plan_push_auto_queue.h"

#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "数据模块/plan_push_message.h"
#include "界面模块/计划追号/plan_push_faces.h"
#include "界面模块/计划追号/plan_push_support.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace plan_push_auto_queue_cpp {

using mass_send_records::MassSendQueueItem;
using mass_send_records::QueueStatus;
using mass_send_records::SafeWChannelConfig;
using mass_send_service::EnqueueOptions;
using mass_send_service::MassSendTask;
using json = nlohmann::ordered_json;
namespace support = plan_push_support;

// toStdString gives UTF-8, the encoding nlohmann json requires for its strings.
std::string aq_s(const QString& text) { return text.toStdString(); }

QString aq_error_of(const std::exception_ptr& error) {
  return 后台任务::失败文本(error, QStringLiteral("未知错误"));
}

// One plan's items as they go into the queue.
struct 入队请求 {
  // Everything here is held by value, so the background task does not depend on the tab still
  // showing this plan.
  标准计划单 plan;
  std::vector<plan_push_message::群发历史行> rows;
  SafeWChannelConfig settings;
  // The tab's own settings go only to persist_config; the merged ones in settings choose the
  // formats and feed the snapshots.
  计划页签群发设置 tab;
  bool any_auto = false;
  QString text;
  // Left empty when no trend chart is to be sent; its presence alone decides whether a trend job
  // is built.
  std::optional<plan_kline_snapshot::计划K线载荷> trend;
  int interval_seconds = 0;
  QString lottery_code;
  QString lottery_name;
};

// The fields can be set together: saved accompanies a refusal, and error may stand beside items
// when only some of the formats got in.
struct 入队结果 {
  std::optional<SafeWChannelConfig> saved;
  QString refusal;
  QString error;
  std::vector<MassSendQueueItem> items;
};

// Saves the configuration, then creates one queue item per enabled format. Target, delay and
// spacing come from the saved configuration, while format switches and picture snapshots come from
// the request's merged settings.
入队结果 aq_enqueue_on_worker(const plan_push_worker::通道& channel, const 入队请求& r) {
  入队结果 out;
  const SafeWChannelConfig saved = plan_push_worker::persist_config(channel, r.tab, r.any_auto);
  out.saved = saved;
  // The check runs on what was saved, not on the request. The refusal returns with saved already
  // filled, so the page still learns the new configuration.
  if (!support::channel_ready(saved)) {
    out.refusal = QStringLiteral("SafeW自动群发已开启，请先填写 Bot Token 和目标 chat_id");
    return out;
  }
  const QString plan_id = r.plan.计划编号.trimmed().isEmpty() ? QStringLiteral("未关联计划")
                                                              : r.plan.计划编号.trimmed();
  struct 任务 {
    QString format;
    QString content;
    QueueStatus status;
    QString payload;
    QString digest;
  };
  std::vector<任务> jobs;
  // Text is complete at this point and starts as Pending. The picture jobs below start as
  // Preparing, because their file does not exist yet, and carry a snapshot from which it is
  // painted later.
  if (r.settings.text_enabled)
    jobs.push_back({QStringLiteral("文本"), r.text, QueueStatus::Pending, {}, {}});
  if (r.settings.image_enabled) {
    const QString payload = support::image_card_snapshot(r.settings, r.plan, r.rows);
    // The snapshot freezes the plan and its history rows now, so a later change on the page does
    // not alter the picture. The digest is computed from the format, the plan id and that same
    // snapshot.
    jobs.push_back({QStringLiteral("图片计划"), QStringLiteral("VelquaAI 图片计划卡片"),
                    QueueStatus::Preparing, payload,
                    support::media_digest(QStringLiteral("图片计划"), plan_id, payload)});
  }
  if (r.trend) {
    const QString payload = support::trend_snapshot(r.settings, *r.trend);
    jobs.push_back({QStringLiteral("趋势K线"), QStringLiteral("VelquaAI 趋势K线图"),
                    QueueStatus::Preparing, payload,
                    support::media_digest(QStringLiteral("趋势K线"), plan_id, payload)});
  }
  const auto store = channel.store();
  const qint64 delay = support::effective_publish_delay_seconds(saved);
  json formats = json::array();
  for (const 任务& job : jobs) formats.push_back(aq_s(job.format));
  store->append_timing_event(
      QStringLiteral("auto_enqueue_started"),
      {{"plan_id", aq_s(plan_id)},
       {"plan_issue", aq_s(r.plan.起始期号)},
       {"formats", formats},
       {"configured_publish_delay_sec", std::max<qint64>(0, saved.publish_delay_sec)},
       {"effective_publish_delay_sec", delay},
       {"interval_ms", saved.interval_ms}});
  const QDateTime now = 时钟::本地时间();
  const QDateTime base = now.addSecs(delay);
  EnqueueOptions options;
  // Expiry is counted from now, not from the delayed base, so the publish delay uses up part of an
  // item's lifetime.
  options.expires_at = support::expires_at(now, r.interval_seconds);
  // The plan's own lottery code and name win; the page's values only fill in where the plan has
  // none.
  options.lottery_code = r.plan.彩种代码.isEmpty() ? r.lottery_code : r.plan.彩种代码;
  options.lottery_name = r.plan.彩种名称.isEmpty() ? r.lottery_name : r.plan.彩种名称;
  options.plan_issue = options.plan_start_issue = r.plan.起始期号;
  options.plan_end_issue = r.plan.截止期号;
  const auto service = channel.service();
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    MassSendTask task;
    task.plan_id = plan_id;
    task.content = jobs[i].content;
    task.target_chat_id = saved.target_chat_id;
    task.target_chat_name = saved.target_chat_name;
    EnqueueOptions one = options;
    one.send_format = jobs[i].format;
    one.status = jobs[i].status;
    one.payload_json = jobs[i].payload;
    one.content_digest = jobs[i].digest;
    // Jobs are spaced by their place in the list, so a disabled format leaves no gap. With
    // interval_ms 1500 and three jobs the times are base, base + 1500 ms and base + 3000 ms.
    one.scheduled_at =
        support::time_text_ms(base.addMSecs(saved.interval_ms * static_cast<qint64>(i)));
    // The first failure ends the loop but keeps what was queued before it. If the second of three
    // jobs throws, items holds one entry, error is set and the third is not tried.
    try {
      out.items.push_back(service->enqueue_safew_task(task, saved, one));
    } catch (const std::exception& error) {
      // The program's own error type carries its text as a QString; other exceptions give bytes
      // that are read as UTF-8.
      const auto* own = dynamic_cast<const 无效值错误*>(&error);
      out.error = own ? own->消息() : QString::fromUtf8(error.what());
      break;
    }
  }
  // The finished event is written only when something was queued, so a started event without a
  // finished one can mean that the first job failed.
  if (!out.items.empty()) {
    int pending = 0;
    int preparing = 0;
    for (const MassSendQueueItem& item : out.items) {
      if (item.status == QueueStatus::Pending) ++pending;
      if (item.status == QueueStatus::Preparing) ++preparing;
    }
    store->append_timing_event(QStringLiteral("auto_enqueue_finished"),
                               {{"plan_id", aq_s(plan_id)},
                                {"plan_issue", aq_s(r.plan.起始期号)},
                                {"queue_count", static_cast<int>(out.items.size())},
                                {"pending_count", pending},
                                {"preparing_count", preparing}});
  }
  return out;
}

// preparing is filled only when due is false; the caller looks at it only in that case.
struct 待处理 {
  bool due = false;
  std::vector<MassSendQueueItem> preparing;
};

struct 素材结果 {
  int ready = 0;
  int failed = 0;
  int skipped = 0;
  std::vector<MassSendQueueItem> pending;
};

// A media preparation that failed is an image failure, whatever its text says.
void set_media_failure(mass_send_store::QueueItemPatch& patch) {
  const mass_send_records::MassSendErrorDiagnosis diagnosis =
      mass_send_records::diagnosis_of(mass_send_records::MassSendErrorKind::image_file);
  // Only category and hint are set here; the caller's error_message stays as it was.
  patch.error_category = diagnosis.category;
  patch.error_hint = diagnosis.hint;
}

}  // namespace plan_push_auto_queue_cpp

using namespace plan_push_auto_queue_cpp;

PlanPushAutoQueue::PlanPushAutoQueue(PlanPushQueueHost& controller, QObject* parent)
    : QObject(parent), m_controller(controller) {}

PlanPushAutoQueue::~PlanPushAutoQueue() = default;

void PlanPushAutoQueue::enqueue_current_plan() {
  if (计划页签* tab = m_controller.page().当前页签()) enqueue(tab->页签编号);
}

// Runs the checks that need the page, collects the request and leaves saving and queueing to
// aq_enqueue_on_worker. With automatic sending off it returns silently; a paused channel is
// reported, since the user may expect the plan to go out.
void PlanPushAutoQueue::enqueue(const QString& 页签编号) {
  计划群发页面& page = m_controller.page();
  计划页签* tab = page.页签(页签编号);
  if (tab == nullptr || !tab->当前计划单) return;
  const SafeWChannelConfig settings = m_controller.merged_settings(tab);
  if (!settings.auto_send_enabled) return;
  if (settings.send_paused) {
    page.报告(QStringLiteral("SafeW自动群发已暂停，当前计划不会入队"));
    m_controller.redraw();
    return;
  }
  const 标准计划单& plan = *tab->当前计划单;
  const QString start = plan.起始期号.trimmed();
  // Without a start issue the next check could not tell whether the plan is already out of date,
  // so nothing is queued.
  if (start.isEmpty()) {
    page.报告(QStringLiteral("当前计划缺少起始期号，已停止自动群发入队"));
    return;
  }
  if (support::issue_already_drawn(start, page.开奖记录(), page.最新期号())) {
    page.报告(QStringLiteral("SafeW自动群发已跳过：%1期已经开奖，避免补发旧计划").arg(start));
    return;
  }
  if (support::enabled_formats(settings).isEmpty()) {
    page.报告(QStringLiteral("SafeW自动群发已开启，但尚未选择发送格式"));
    return;
  }
  入队请求 request;
  request.plan = plan;
  request.rows = support::history_rows(tab->计划周期历史列表);
  request.settings = settings;
  request.tab = tab->群发设置;
  // Asked across the page's tabs, because persist_config needs to know more than this one tab's
  // switch.
  request.any_auto = page.任一页签自动群发();
  request.text =
      plan_push_message::build_mass_send_preview(
          &plan, request.rows, support::text_template(settings), page.状态摘要(*tab).trimmed())
          .trimmed();
  // The text is built and tested even when only pictures are enabled, so an empty plan also stops
  // its picture messages. The "no plan" placeholder counts as empty.
  if (request.text.isEmpty() || request.text.startsWith(QStringLiteral("当前暂无计划"))) {
    page.报告(QStringLiteral("当前计划内容为空，暂不能加入 SafeW 自动队列"));
    return;
  }
  if (settings.trend_enabled || settings.text_trend_enabled) {
    // A plan whose chart cannot be drawn is not queued at all, not even its text.
    const 计划追号交接::趋势数据包结果 payload = page.趋势数据包(页签编号);
    if (!payload.错误.isEmpty()) {
      page.报告(payload.错误);
      return;
    }
    request.trend = support::kline_payload_of(payload.数据包, plan);
  }
  // The tab's draw interval is used when positive, otherwise the page's. A tab value of 0 with a
  // page value of 300 gives 300 seconds, from which the expiry is worked out.
  request.interval_seconds = tab->开奖频率秒 > 0 ? tab->开奖频率秒 : page.开奖频率秒();
  request.lottery_code = page.彩种代码();
  request.lottery_name = page.彩种名称();
  m_controller.tasks().启动(
      QStringLiteral("auto-enqueue-") + 页签编号,
      [channel = m_controller.channel(), request = std::move(request)](const 取消令牌&) {
        return aq_enqueue_on_worker(channel, request);
      },
      [this](入队结果 result) {
        计划群发页面& page = m_controller.page();
        // Done before the refusal is looked at, because the configuration was saved even if the
        // channel turned out not to be ready.
        if (result.saved) m_controller.remember(*result.saved);
        if (!result.refusal.isEmpty()) {
          page.报告(result.refusal);
          m_controller.redraw();
          return;
        }
        // No return here: items queued before the failure still have to be prepared and sent
        // below.
        if (!result.error.isEmpty())
          page.报告(QStringLiteral("SafeW自动队列入队失败：") + result.error);
        if (result.items.empty()) return;
        std::vector<MassSendQueueItem> preparing;
        int pending = 0;
        for (const MassSendQueueItem& item : result.items) {
          if (item.status == QueueStatus::Preparing) preparing.push_back(item);
          if (item.status == QueueStatus::Pending) ++pending;
        }
        // The success text is held back after a partial failure, so it does not follow and hide
        // the error just reported.
        if (result.error.isEmpty()) {
          const QString count = QString::number(result.items.size());
          page.报告(preparing.empty()
                        ? QStringLiteral("SafeW自动队列已加入 %1 个任务").arg(count)
                        : QStringLiteral("SafeW自动队列已加入 %1 个任务，图片素材正在后台准备")
                              .arg(count));
        }
        if (!preparing.empty()) start_prepare(preparing);
        if (pending > 0) process(pending);
        m_controller.refresh_runtime_hint();
        refresh_schedule();
      },
      [this](std::exception_ptr error) {
        m_controller.page().报告(QStringLiteral("SafeW自动队列配置保存失败：") +
                                 aq_error_of(error));
      });
}

// Looks at the queue in the background before deciding. A due item goes to a sending pass;
// otherwise waiting pictures are prepared, and only if there are none does the pass run anyway.
void PlanPushAutoQueue::process(int max_items) {
  if (m_busy) {
    // The larger request is kept, not the sum: requests for 3 and then 1 during a pass leave 3 for
    // the next one.
    m_wanted_items = std::max(m_wanted_items, max_items);
    return;
  }
  m_controller.tasks().启动(
      QStringLiteral("auto-due"),
      [channel = m_controller.channel()](const 取消令牌&) {
        const auto store = channel.store();
        待处理 out;
        out.due = store->next_due_queue_item().has_value();
        if (!out.due) {
          // Recovery comes before the listing, so that the list reflects any item whose state it
          // changed.
          store->recover_stale_preparing_items();
          out.preparing =
              store->list_queue(20, std::vector<QueueStatus>{QueueStatus::Preparing}, false);
        }
        return out;
      },
      [this, max_items](待处理 next) {
        // start_prepare also returns true while an earlier batch is running. No pass starts then;
        // the end of that batch continues with process or refresh_schedule.
        if (!next.due && start_prepare(next.preparing)) return;
        start_worker(max_items);
      },
      [this](std::exception_ptr error) {
        m_controller.page().报告(QStringLiteral("SafeW自动队列后台处理失败：") +
                                 aq_error_of(error));
      });
}

void PlanPushAutoQueue::start_worker(int max_items) {
  // Checked again because process sets no flag while its own look-up runs: two calls can both get
  // past its check and arrive here one after the other.
  if (m_busy) {
    m_wanted_items = std::max(m_wanted_items, max_items);
    return;
  }
  m_busy = true;
  // Both values are read here, before the task starts, so the background code does not call the
  // controller for them.
  const bool confirmed = m_controller.session_confirmed();
  const bool cleanup = m_controller.grant_cleanup();
  m_controller.page().报告(QStringLiteral("SafeW自动队列已转入后台发送，界面可继续操作"));
  m_controller.tasks().启动(
      QStringLiteral("auto"),
      [channel = m_controller.channel(), confirmed, cleanup, max_items](const 取消令牌&) {
        return plan_push_worker::auto_queue_pass(channel, confirmed, cleanup, max_items);
      },
      [this](plan_push_worker::自动队列结果 result) {
        // Cleared before anything else, since run_wanted_pass at the end would otherwise only
        // store its request again.
        m_busy = false;
        计划群发页面& page = m_controller.page();
        if (!result.error.isEmpty()) {
          page.报告(QStringLiteral("SafeW自动队列后台处理失败：") + result.error);
        } else if (!result.results.empty()) {
          page.报告(support::auto_queue_summary(result.results));
        } else if (!result.message.isEmpty()) {
          page.报告(result.message);
        }
        if (result.cleanup && !result.cleanup->error.isEmpty()) {
          page.报告(QStringLiteral("群发运行缓存清理失败：") + result.cleanup->error);
        }
        // Items still pending get a fresh timer that replaces the armed one. The pass can veto
        // this through stop_timer, and then the queue rests until something else starts it.
        if (!result.pending.empty() && !result.stop_timer) {
          schedule(support::next_check_delay_ms(result.pending, 时钟::本地时间()), true);
        } else {
          stop_timer();
        }
        if (result.config) m_controller.remember(*result.config);
        m_controller.refresh_runtime_hint();
        run_wanted_pass();
      },
      [this](std::exception_ptr error) {
        m_busy = false;
        m_controller.page().报告(QStringLiteral("SafeW自动队列后台处理失败：") +
                                 aq_error_of(error));
        // A failed pass must also serve the stored request, or items asked for meanwhile would
        // wait for another trigger.
        run_wanted_pass();
      });
}

void PlanPushAutoQueue::run_wanted_pass() {
  if (m_wanted_items == 0) return;
  const int items = m_wanted_items;
  // Reset before process is called, so that requests arriving during the new pass are collected
  // from zero.
  m_wanted_items = 0;
  process(items);
}

// Returns true when a batch was started or is already running, and false only when there is
// nothing to prepare. One batch runs at a time, guarded by m_preparing.
bool PlanPushAutoQueue::start_prepare(const std::vector<MassSendQueueItem>& preparing_in) {
  if (m_preparing) return true;
  if (preparing_in.empty()) return false;
  std::vector<MassSendQueueItem> items = preparing_in;
  // Items beyond the first 20 keep their Preparing status in the queue and are found by a later
  // read.
  if (items.size() > 20) items.resize(20);
  m_preparing = true;
  // Milliseconds written as seconds with six decimals: 1700000000123 becomes "1700000000.123000".
  // The started and finished events share this id, so they can be matched.
  const QString request_id =
      QStringLiteral("auto-prepare-%1")
          .arg(QString::number(时钟::现在UTC().toMSecsSinceEpoch() / 1000.0, 'f', 6));
  m_controller.page().报告(
      QStringLiteral("SafeW自动队列正在后台准备 %1 个图片素材").arg(items.size()));
  m_controller.tasks().启动(
      QStringLiteral("auto-prepare"),
      [channel = m_controller.channel(), items, request_id,
       compute = m_controller.dependencies().trend,
       folder = m_controller.dependencies().image_folder](const 取消令牌&) {
        json ids = json::array();
        json formats = json::array();
        for (const MassSendQueueItem& item : items) {
          ids.push_back(aq_s(item.queue_id));
          formats.push_back(aq_s(item.send_format));
        }
        channel.store()->append_timing_event(QStringLiteral("media_prepare_started"),
                                             {{"request_id", aq_s(request_id)},
                                              {"queue_count", static_cast<int>(items.size())},
                                              {"queue_ids", ids},
                                              {"formats", formats}});
        // The pictures are painted right here too: a K-line of ten charts
        // takes over 100 ms, never on the GUI thread.
        const double started = 时钟::单调秒();
        plan_push_worker::绘制批次 painted;
        painted.items =
            plan_push_worker::paint_media(plan_push_worker::prepare_media(items, compute), folder);
        // Rounds to a tenth of a millisecond: 0.12344 s becomes 1234.4, then 1234, then 123.4 ms.
        // The time covers preparing the data as well as painting.
        painted.paint_ms = std::round((时钟::单调秒() - started) * 10000.0) / 10.0;
        return painted;
      },
      [this, request_id](plan_push_worker::绘制批次 painted) {
        // m_preparing stays set across this hand-over, so no second batch can pick up the same
        // rows before their new status is stored. finish_prepare clears it on both of its
        // outcomes.
        finish_prepare(std::move(painted), request_id);
      },
      [this](std::exception_ptr error) {
        m_preparing = false;
        m_controller.page().报告(QStringLiteral("SafeW自动队列后台处理失败：") +
                                 aq_error_of(error));
      });
  return true;
}

// Stores the painted pictures and moves their queue rows on to Pending or Failed, then decides
// whether to send at once or only to reschedule.
void PlanPushAutoQueue::finish_prepare(plan_push_worker::绘制批次 batch,
                                       const QString& request_id) {
  m_controller.tasks().启动(
      QStringLiteral("auto-prepare-apply"),
      [channel = m_controller.channel(), painted = std::move(batch.items), request_id,
       elapsed_ms = batch.paint_ms](const 取消令牌&) {
        const auto store = channel.store();
        素材结果 out;
        for (const plan_push_worker::已绘制素材& one : painted) {
          // The row is read afresh, because the copy in the batch dates from before the painting
          // and its status may have changed since.
          const std::optional<MassSendQueueItem> item = store->get_queue_item(one.item.queue_id);
          // A cancel in the records centre meanwhile wins.
          if (!item || item->status != QueueStatus::Preparing) {
            ++out.skipped;
            continue;
          }
          mass_send_store::QueueItemPatch patch;
          // Counted from the fresh row and written on success and failure alike, so a first
          // attempt turns 0 into 1 either way.
          patch.prepare_attempt_count = item->prepare_attempt_count + 1;
          if (!one.item.error.isEmpty()) {
            patch.status = QueueStatus::Failed;
            patch.finished_at = support::time_text_ms(时钟::本地时间());
            patch.error_message = one.item.error;
            set_media_failure(patch);
            try {
              // Naming Preparing as the expected status guards against a change made after the row
              // was read. An exception is swallowed so the remaining pictures are still handled.
              store->update_queue_item(item->queue_id, patch, {QueueStatus::Preparing});
            } catch (const std::exception&) {
            }
            ++out.failed;
            continue;
          }
          try {
            // The file is stored before the row is touched, and path and status travel in one
            // patch, so a row does not become Pending without its attachment.
            patch.attachment_path = store->prepare_queue_attachment(
                one.file, one.item.plan_id, one.item.send_format, one.item.content_digest);
            patch.status = QueueStatus::Pending;
            patch.payload_json = QString();
            patch.prepared_at = support::time_text_ms(时钟::本地时间());
            patch.error_message = patch.error_category = patch.error_hint = QString();
            // A false result means the row was not updated, so the picture counts as skipped, not
            // ready.
            if (store->update_queue_item(item->queue_id, patch, {QueueStatus::Preparing})) {
              ++out.ready;
            } else {
              ++out.skipped;
            }
          } catch (const std::exception& error) {
            const auto* own = dynamic_cast<const 无效值错误*>(&error);
            // A new patch is used because the first may already hold the attachment path and the
            // Pending status, which must not reach a failed row.
            mass_send_store::QueueItemPatch failed;
            failed.status = QueueStatus::Failed;
            failed.finished_at = support::time_text_ms(时钟::本地时间());
            failed.prepare_attempt_count = item->prepare_attempt_count + 1;
            failed.error_message = QStringLiteral("素材生成失败：") +
                                   (own ? own->消息() : QString::fromUtf8(error.what()));
            set_media_failure(failed);
            try {
              store->update_queue_item(item->queue_id, failed, {QueueStatus::Preparing});
            } catch (const std::exception&) {
            }
            ++out.failed;
          }
        }
        store->append_timing_event(QStringLiteral("media_prepare_finished"),
                                   {{"request_id", aq_s(request_id)},
                                    {"ready_count", out.ready},
                                    {"failed_count", out.failed},
                                    {"skipped_count", out.skipped},
                                    {"elapsed_ms", elapsed_ms}});
        // Reads up to 50 pending items from the whole queue, so older ones count too, not just
        // those made ready here.
        out.pending = store->list_queue(50, std::vector<QueueStatus>{QueueStatus::Pending}, false);
        return out;
      },
      [this](素材结果 result) {
        // Must be cleared before process below, or start_prepare would take the finished batch for
        // a running one and return without preparing more.
        m_preparing = false;
        m_controller.page().报告(
            support::prepare_summary(result.ready, result.failed, result.skipped));
        m_controller.refresh_runtime_hint();
        const int pending = static_cast<int>(result.pending.size());
        if (pending > 0 && m_controller.session_confirmed()) {
          // The pass is sized by the pictures just made ready, capped by what is pending. With 5
          // pending, 2 ready gives 2, and 0 ready gives 5; with 1 pending, 3 ready gives 1.
          process(std::max(1, std::min(pending, result.ready > 0 ? result.ready : pending)));
        } else {
          refresh_schedule();
        }
      },
      [this](std::exception_ptr error) {
        m_preparing = false;
        m_controller.page().报告(QStringLiteral("SafeW自动队列后台处理失败：") +
                                 aq_error_of(error));
      });
}

// Arms a one-shot timer for the next look at the queue. Without restart, a timer already armed
// keeps its time.
void PlanPushAutoQueue::schedule(int delay_ms, bool restart) {
  if (m_timer_armed && !restart) return;
  // Each arming takes a new number. A callback set up earlier still fires, but finds a different
  // number and does nothing.
  const quint64 generation = ++m_timer_generation;
  m_timer_armed = true;
  // The floor of 200 ms keeps an overdue item, whose delay may come out as 0, from causing a tight
  // loop of passes.
  m_timer_delay_ms = std::max(200, delay_ms);
  // The callback may run when this object is already gone, so it tests the guarded pointer before
  // any member.
  QPointer<PlanPushAutoQueue> self(this);
  时钟::延后执行(this, m_timer_delay_ms, [self, generation] {
    if (!self || generation != self->m_timer_generation || !self->m_timer_armed) return;
    // Disarmed before the pass starts, so the state no longer claims a timer that has already
    // fired.
    self->m_timer_armed = false;
    self->process(1);
  });
}

// Nothing is removed from the event loop; raising the generation makes the outstanding callback
// harmless.
void PlanPushAutoQueue::stop_timer() {
  m_timer_armed = false;
  ++m_timer_generation;
}

void PlanPushAutoQueue::refresh_schedule() {
  m_controller.tasks().启动(
      QStringLiteral("auto-schedule"),
      [channel = m_controller.channel()](const 取消令牌&) {
        return plan_push_worker::read_queue_state(channel);
      },
      [this](plan_push_worker::队列概况 state) { after_refresh(state); });
}

// Brings page and timer into line with the queue as just read. If the configuration could not be
// read, the timer is left as it is.
void PlanPushAutoQueue::after_refresh(const plan_push_worker::队列概况& state) {
  m_controller.remember(state);
  m_controller.redraw();
  if (!state.config) {
    m_controller.page().报告(QStringLiteral("SafeW自动队列配置读取失败：") + state.error);
    return;
  }
  const SafeWChannelConfig& config = *state.config;
  // Any one of these conditions stops the timer only; the queued items stay where they are.
  if (!config.auto_send_enabled || config.send_paused || !m_controller.session_confirmed()) {
    stop_timer();
    return;
  }
  if (!state.preparing.empty()) start_prepare(state.preparing);
  if (!state.pending.empty()) {
    std::vector<MassSendQueueItem> first = state.pending;
    if (first.size() > 50) first.resize(50);
    // Runs even while pictures are being prepared, so text already pending is not held up by them.
    schedule(support::next_check_delay_ms(first, 时钟::本地时间()), true);
  } else if (state.preparing.empty()) {
    stop_timer();
  }
}

// Resumes automatic sending for this run. Switched off, paused or incomplete settings withdraw the
// confirmation; declining the dialog leaves the flag as it was.
void PlanPushAutoQueue::confirm_for_session(bool require_confirmation) {
  m_controller.tasks().启动(
      QStringLiteral("auto-confirm"),
      [channel = m_controller.channel()](const 取消令牌&) {
        return plan_push_worker::read_queue_state(channel);
      },
      [this, require_confirmation](plan_push_worker::队列概况 state) {
        计划群发页面& page = m_controller.page();
        m_controller.remember(state);
        if (!state.config) {
          page.报告(QStringLiteral("SafeW自动群发配置读取失败：") + state.error);
          return;
        }
        const SafeWChannelConfig& config = *state.config;
        // Captures by reference, which holds because it is called only within this callback and
        // not stored.
        auto refuse = [&](const char* text) {
          m_controller.set_session_confirmed(false);
          m_controller.redraw();
          page.报告(QString::fromUtf8(text));
        };
        if (!config.auto_send_enabled) {
          refuse("SafeW自动群发当前未开启，请先在群发设置中开启");
          return;
        }
        if (config.send_paused) {
          refuse("SafeW群发处于全局暂停，请先关闭暂停开关");
          return;
        }
        if (!support::channel_ready(config)) {
          refuse("SafeW自动群发缺少 Bot Token 或目标群，请先完成群发设置");
          return;
        }
        const QDateTime now = 时钟::本地时间();
        int count = 0;
        int overdue = 0;
        // Pictures still being prepared count as well, since they too will go out once sending
        // resumes.
        for (const auto* list : {&state.pending, &state.preparing}) {
          for (const MassSendQueueItem& item : *list) {
            ++count;
            // An item scheduled for exactly now is already overdue.
            if (*support::schedule_time(item, now) <= now) ++overdue;
          }
        }
        if (require_confirmation) {
          QString target = config.target_chat_name.trimmed();
          // The dialog shows the chat's name, else its id, else a placeholder, so the user sees a
          // non-empty target.
          if (target.isEmpty()) target = config.target_chat_id.trimmed();
          if (target.isEmpty()) target = QStringLiteral("未命名会话");
          if (!m_controller.dialogs().确认恢复(page.对话框父窗口(), target, count, overdue)) {
            page.报告(QStringLiteral("已暂不恢复 SafeW 自动群发，待发送队列保持不动"));
            return;
          }
        }
        // Set before refresh_schedule, because after_refresh reads this flag and would stop the
        // timer if it were still false.
        m_controller.set_session_confirmed(true);
        m_controller.redraw();
        refresh_schedule();
        // Overdue items take precedence in the message: with 5 waiting and 2 of them overdue, only
        // the 2 are mentioned.
        if (overdue > 0) {
          page.报告(QStringLiteral("本次运行已恢复 SafeW 自动群发；%1 条到期任务将按队列发送")
                        .arg(overdue));
        } else if (count > 0) {
          page.报告(
              QStringLiteral("本次运行已恢复 SafeW 自动群发；队列保留 %1 条待处理任务").arg(count));
        } else {
          page.报告(QStringLiteral("本次运行已恢复 SafeW 自动群发，等待新计划入队"));
        }
      });
}
