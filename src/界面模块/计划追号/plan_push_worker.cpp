/*
 * Runs the store, sending and drawing work of plan push, with failures mostly carried back as text
 * in the result. Queue items pass through prepare_media, which parses their snapshots and computes
 * trend charts, and then through paint_media, which turns them into picture files. Sending goes
 * either through manual_send with a ready list of jobs or through auto_queue_pass, which takes due
 * items from the store. persist_config and prepare_manual_send let store failures escape, so their
 * callers must catch. The functions share no state in memory; what one leaves for another is in
 * the store.
 */
#include "界面模块/计划追号/plan_push_worker.h"

#include "common/时钟工具.h"
#include "数据模块/runtime_cache_cleanup.h"
#include "数据模块/计划单模型.h"
#include "日志模块/日志工具.h"
#include "界面模块/计划追号/plan_image_card.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace plan_push_worker_cpp {

using mass_send_records::QueueStatus;
using mass_send_records::RecordStatus;

QString pw_t(const char* utf8) { return QString::fromUtf8(utf8); }

// The project's own error type carries a QString message, which is preferred over what(); other
// exceptions are read as UTF-8.
QString pw_error_text(const std::exception& error) {
  if (const auto* own = dynamic_cast<const 无效值错误*>(&error)) return own->消息();
  return QString::fromUtf8(error.what());
}

}  // namespace plan_push_worker_cpp

namespace plan_push_worker {

using namespace plan_push_worker_cpp;

std::shared_ptr<const mass_send_store::MassSendStore> 通道::store() const {
  return std::make_shared<const mass_send_store::MassSendStore>(store_file);
}

std::shared_ptr<const mass_send_service::MassSendService> 通道::service() const {
  return std::make_shared<const mass_send_service::MassSendService>(store(), http);
}

// Configuration and queue are read in separate try blocks, so a failure in one still leaves the
// other usable.
队列概况 read_queue_state(const 通道& channel) {
  队列概况 state;
  const auto store = channel.store();
  try {
    state.config = store->load_safew_config();
  } catch (const std::exception& error) {
    state.error = pw_error_text(error);
  }
  try {
    // Recovery comes before both listings, so the lists already reflect what it changed.
    store->recover_stale_sending_items();
    store->recover_stale_preparing_items();
    state.pending = store->list_queue(500, std::vector<QueueStatus>{QueueStatus::Pending}, false);
    state.preparing =
        store->list_queue(500, std::vector<QueueStatus>{QueueStatus::Preparing}, false);
  } catch (const std::exception& error) {
    // A configuration error was met first and is kept. Both lists are emptied because the second
    // listing can fail after the first has filled pending, and half a queue would mislead the
    // caller.
    if (state.error.isEmpty()) state.error = pw_error_text(error);
    state.pending.clear();
    state.preparing.clear();
  }
  return state;
}

// Loads before saving because the tab supplies just part of the configuration. Failures of the
// load or the save propagate; a store error while looking at the queue does not.
SafeWChannelConfig persist_config(const 通道& channel, const 计划页签群发设置& tab,
                                  bool any_tab_auto) {
  const auto store = channel.store();
  const SafeWChannelConfig stored = store->load_safew_config();
  bool active = false;
  try {
    // A limit of 1 is enough, since the question is whether any pending or preparing item exists.
    active =
        !store
             ->list_queue(1, std::vector<QueueStatus>{QueueStatus::Pending, QueueStatus::Preparing})
             .empty();
  } catch (const mass_send_records::MassSendStoreError&) {
    active = false;  // an unreadable queue counts as empty
  }
  return store->save_safew_config(
      plan_push_support::persisted_config(stored, tab, any_tab_auto, active));
}

// The save must come first: the unknown-outcome check needs the chat id of the configuration that
// was really stored. If the save throws, the check is not made.
手动发送前提 prepare_manual_send(const 通道& channel, const 计划页签群发设置& tab,
                                 bool any_tab_auto, const QString& plan_id) {
  手动发送前提 out;
  out.saved = persist_config(channel, tab, any_tab_auto);
  out.answer_unknown = channel.store()->has_unknown_outcome(plan_id, out.saved.target_chat_id);
  return out;
}

// Attachments are cleaned before the runtime cache, so a failure there skips the cache, while a
// later cache failure keeps the attachment count.
清理结果 run_cleanup(const 通道& channel) {
  清理结果 result;
  try {
    result.queue_attachments = channel.store()->cleanup_queue_attachments();
    const std::optional<RuntimeCacheCleanupResult> cache =
        cleanup_runtime_cache_safely(pw_t("计划群发运行"), 获取日志器("计划群发"));
    // Without a cache result the file count stays 0 and no error is set. Otherwise files can be
    // counted and errors reported together.
    if (cache) {
      result.runtime_files = cache->deleted_files;
      if (!cache->errors.isEmpty()) result.error = cache->errors.join(pw_t("；"));
    }
  } catch (const std::exception& error) {
    result.error = pw_error_text(error);
  }
  return result;
}

// Sends the jobs in the order given, so the text job has to stand before the photos for its
// failure to hold them back. An exception discards the collected results and leaves the error
// instead. The requested cleanup runs in either case.
手动发送结果 manual_send(const 通道& channel, const std::vector<发送任务>& jobs,
                         const SafeWChannelConfig& config, bool cleanup) {
  手动发送结果 out;
  try {
    const auto service = channel.service();
    for (const 发送任务& job : jobs) {
      MassSendResult result = job.type == 任务类型::Text
                                  ? service->send_safew_text(job.task, config)
                                  : service->send_safew_photo(job.task, config);
      // Decided before the result is moved into the list, because its record may no longer be
      // readable afterwards. A skipped text or a failed photo lets the following jobs go on.
      const bool stop = job.type == 任务类型::Text && !result.success &&
                        result.record.status != RecordStatus::Skipped;
      out.results.emplace_back(job.format, std::move(result));
      if (stop) break;
    }
  } catch (const std::exception& error) {
    out.results.clear();
    out.error = pw_error_text(error);
  }
  if (cleanup) out.cleanup = run_cleanup(channel);
  return out;
}

// The checks run in the order enabled, paused, confirmed, and each one that fails asks for the
// timer to stop. An exception sets the error but keeps the results gathered so far and does not
// ask for a stop.
自动队列结果 auto_queue_pass(const 通道& channel, bool run_confirmed, bool cleanup, int max_items) {
  自动队列结果 out;
  const auto store = channel.store();
  try {
    const SafeWChannelConfig config = store->load_safew_config();
    out.config = config;
    if (!config.auto_send_enabled) {
      out.message = pw_t("SafeW自动群发当前未开启，已停止队列巡检");
      out.stop_timer = true;
    } else {
      // Stale items are recovered even when sending is paused or unconfirmed, but not when
      // automatic sending is off.
      store->recover_stale_sending_items();
      store->recover_stale_preparing_items();
      if (config.send_paused) {
        out.message = pw_t("SafeW自动群发已暂停，队列保持待发送");
        out.stop_timer = true;
      } else if (!run_confirmed) {
        out.message = pw_t("SafeW自动群发等待本次启动确认，队列不会自行发送");
        out.stop_timer = true;
      } else {
        const auto service = channel.service();
        // At least one item is tried: max_items 0 gives one round, 3 gives up to three. The whole
        // pass uses the configuration loaded at its start.
        for (int i = 0; i < std::max(1, max_items); ++i) {
          MassSendQueueProcessResult result = service->process_due_safew_queue_item(config);
          if (!result.processed) {
            // Nothing due stays silent; the next check follows the pending items.
            if (result.queue_item) out.message = result.message;
            break;
          }
          out.results.push_back(std::move(result));
        }
      }
    }
  } catch (const std::exception& error) {
    out.error = pw_error_text(error);
  }
  // Listed after the sending, so the caller sees what is still waiting. A failure here gives an
  // empty list and leaves the error field as it was.
  try {
    out.pending = store->list_queue(50, std::vector<QueueStatus>{QueueStatus::Pending}, false);
  } catch (const std::exception&) {
    out.pending.clear();
  }
  if (cleanup) out.cleanup = run_cleanup(channel);
  return out;
}

// Returns one entry per item in the same order. A failure is written into that entry's error, so
// one bad item does not stop the rest.
std::vector<预备素材> prepare_media(const std::vector<MassSendQueueItem>& items,
                                    const plan_kline_snapshot::趋势计算& compute) {
  std::vector<预备素材> out;
  out.reserve(items.size());
  for (const MassSendQueueItem& item : items) {
    预备素材 ready;
    ready.queue_id = item.queue_id;
    ready.send_format = item.send_format;
    ready.plan_id = item.plan_id;
    ready.content_digest = item.content_digest;
    try {
      if (item.payload_json.trimmed().isEmpty()) {
        ready.error = pw_t("素材准备失败：队列缺少素材快照，请重新生成计划。");
      } else {
        // With exceptions turned off, malformed text parses to a discarded value. That is not an
        // object, so it is rejected by the same test as valid JSON of another shape, such as
        // [1,2].
        nlohmann::ordered_json snapshot =
            nlohmann::ordered_json::parse(item.payload_json.toStdString(), nullptr, false);
        if (!snapshot.is_object()) {
          ready.error = pw_t("素材准备失败：队列素材快照格式异常。");
        } else {
          const QString kind_word =
              snapshot.contains("kind") && snapshot["kind"].is_string()
                  ? QString::fromStdString(snapshot["kind"].get<std::string>())
                  : QString();
          ready.kind = plan_push_support::media_kind_from_text(kind_word);
          if (!ready.kind) {
            ready.error = pw_t("素材准备失败：未知的群发图片类型。");
          } else if (*ready.kind == plan_push_support::MediaKind::TrendKline) {
            if (!snapshot.contains("trend_payload") || !snapshot["trend_payload"].is_object()) {
              ready.error = pw_t("趋势K线素材准备失败：缺少趋势数据。");
            } else {
              // Trend charts are computed here so that painting can start from finished data. An
              // image card needs no such step, and its plan is checked when it is painted.
              ready.prepared = plan_kline_snapshot::prepare_plan_kline_snapshot_data(
                  plan_push_support::kline_payload_from_json(snapshot["trend_payload"]), compute);
              if (!ready.prepared) {
                ready.error = pw_t("趋势K线图生成失败，当前没有可发送的趋势图片。");
              }
            }
          }
          // Moved last, since the kind and the trend payload are read from it above.
          ready.snapshot = std::move(snapshot);
        }
      }
    } catch (const std::exception& error) {
      ready.error = pw_error_text(error);
    }
    out.push_back(std::move(ready));
  }
  return out;
}

// Entries that already carry an error pass through unpainted, so the output still matches the
// input in length and order.
std::vector<已绘制素材> paint_media(std::vector<预备素材> items, const QString& folder) {
  std::vector<已绘制素材> painted;
  painted.reserve(items.size());
  for (预备素材& item : items) {
    已绘制素材 one{std::move(item), {}};
    if (one.item.error.isEmpty()) {
      try {
        const nlohmann::ordered_json& snapshot = one.item.snapshot;
        // The snapshot is const here, and indexing a const JSON object by a missing key is
        // undefined, so contains() has to be asked first.
        const nlohmann::ordered_json settings =
            snapshot.contains("settings") ? snapshot["settings"] : nlohmann::ordered_json::object();
        std::optional<QString> file;
        if (one.item.kind == plan_push_support::MediaKind::ImageCard) {
          if (!snapshot.contains("plan") || !snapshot["plan"].is_object()) {
            one.item.error = pw_t("图片计划素材生成失败：缺少计划快照。");
          } else {
            const 标准计划单 plan = 读取计划字典(snapshot["plan"]);
            plan_image_card::卡片输入 input;
            // The input holds a pointer to the local plan, which must stay alive until the card is
            // built.
            input.plan = &plan;
            if (snapshot.contains("history_rows") && snapshot["history_rows"].is_array()) {
              for (const nlohmann::ordered_json& row : snapshot["history_rows"]) {
                if (row.is_object())
                  input.history_rows.push_back(plan_push_support::history_row_from_json(row));
              }
            }
            input.settings = plan_push_support::template_from_json(settings);
            file = plan_image_card::build_plan_image_card(input, folder);
          }
        } else if (!one.item.prepared) {
          one.item.error = pw_t("趋势K线素材生成失败：缺少已准备的趋势数据。");
        } else {
          file = plan_kline_snapshot::render_prepared_plan_kline_snapshot(
              *one.item.prepared, plan_push_support::template_from_json(settings).nickname, folder);
        }
        // A more specific error from above is kept; the general one covers a renderer that
        // returned no file without throwing.
        if (one.item.error.isEmpty()) {
          if (file) {
            one.file = *file;
          } else {
            one.item.error = pw_t("素材生成失败，当前没有可发送的图片文件。");
          }
        }
      } catch (const 无效值错误& error) {
        one.item.error = pw_t("素材生成失败：") + error.消息();
      } catch (const std::exception& error) {
        one.item.error = pw_t("素材生成失败：") + QString::fromUtf8(error.what());
      }
    }
    one.item.prepared.reset();  // the charts are large and no longer needed
    painted.push_back(std::move(one));
  }
  return painted;
}

K线预备结果 prepare_kline(const plan_kline_snapshot::计划K线载荷& payload,
                          const plan_kline_snapshot::趋势计算& compute) {
  K线预备结果 out;
  const double started = 时钟::单调秒();
  try {
    out.prepared = plan_kline_snapshot::prepare_plan_kline_snapshot_data(payload, compute);
    if (!out.prepared) out.error = pw_t("趋势K线图生成失败，当前没有可发送的趋势图片");
  } catch (const std::exception& error) {
    out.error = pw_error_text(error);
  }
  // Rounded to milliseconds, on failure too: 1.23456 s becomes 1234.56, then 1235, then 1.235.
  out.elapsed_seconds = std::round((时钟::单调秒() - started) * 1000.0) / 1000.0;
  return out;
}

}  // namespace plan_push_worker
