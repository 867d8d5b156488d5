#pragma once

#include "数据模块/mass_send_records.h"
#include "数据模块/mass_send_service.h"
#include "数据模块/mass_send_store.h"
#include "界面模块/计划追号/plan_kline_snapshot.h"
#include "界面模块/计划追号/plan_push_support.h"
#include "界面模块/计划追号/计划页签记录.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class HTTP客户端;

// What plan push runs off the GUI thread: every store read and write, every
// SafeW call and the K-line data preparation. Each function makes its own
// store and service on the given document and returns plain values; none
// touches a widget or the page.
namespace plan_push_worker {

using mass_send_records::MassSendQueueItem;
using mass_send_records::SafeWChannelConfig;
using mass_send_service::MassSendQueueProcessResult;
using mass_send_service::MassSendResult;
using mass_send_service::MassSendTask;

struct 通道 {
  QString store_file;  // empty: the default document
  std::shared_ptr<const HTTP客户端> http;

  std::shared_ptr<const mass_send_store::MassSendStore> store() const;
  std::shared_ptr<const mass_send_service::MassSendService> service() const;
};

// The stored configuration and the unfinished queue, stale items closed first.
struct 队列概况 {
  std::optional<SafeWChannelConfig> config;  // none: the store could not be read
  QString error;
  std::vector<MassSendQueueItem> pending;    // oldest first, at most 500
  std::vector<MassSendQueueItem> preparing;  // oldest first, at most 500
};
队列概况 read_queue_state(const 通道& channel);

// Writes the tab's choices over the stored configuration (automatic sending
// on while any tab sends automatically or queued work remains) and returns
// what was saved. Store failures throw.
SafeWChannelConfig persist_config(const 通道& channel, const 计划页签群发设置& tab,
                                  bool any_tab_auto);

// What a manual send learns before it asks the user: the saved
// configuration, and whether an earlier send of this plan to its chat may
// have gone out without an answer.
struct 手动发送前提 {
  SafeWChannelConfig saved;
  bool answer_unknown = false;
};
手动发送前提 prepare_manual_send(const 通道& channel, const 计划页签群发设置& tab,
                                 bool any_tab_auto, const QString& plan_id);

struct 清理结果 {
  int queue_attachments = 0;
  int runtime_files = 0;
  QString error;
};
清理结果 run_cleanup(const 通道& channel);

// One manual send: the text, then the images; a failed text (not a
// duplicate) stops the images.
enum class 任务类型 { Text, Photo };
struct 发送任务 {
  QString format;
  任务类型 type = 任务类型::Text;
  MassSendTask task;
};
struct 手动发送结果 {
  std::vector<std::pair<QString, MassSendResult>> results;
  QString error;
  std::optional<清理结果> cleanup;
};
手动发送结果 manual_send(const 通道& channel, const std::vector<发送任务>& jobs,
                         const SafeWChannelConfig& config, bool cleanup);

// One pass of the automatic queue worker.
struct 自动队列结果 {
  std::vector<MassSendQueueProcessResult> results;
  std::vector<MassSendQueueItem> pending;
  std::optional<SafeWChannelConfig> config;
  QString message;
  bool stop_timer = false;
  QString error;
  std::optional<清理结果> cleanup;
};
自动队列结果 auto_queue_pass(const 通道& channel, bool run_confirmed, bool cleanup, int max_items);

// An image item made ready off the GUI thread: the parsed snapshot and, for
// a K-line, its computed charts.
struct 预备素材 {
  QString queue_id;
  QString send_format;
  QString plan_id;
  QString content_digest;
  std::optional<plan_push_support::MediaKind> kind;
  nlohmann::ordered_json snapshot;
  std::optional<plan_kline_snapshot::计划K线预备数据> prepared;
  QString error;
};
std::vector<预备素材> prepare_media(const std::vector<MassSendQueueItem>& items,
                                    const plan_kline_snapshot::趋势计算& compute);

// The picture of a prepared item painted into an image and saved as PNG, or
// the reason there is none (in the item's error). Any thread.
struct 已绘制素材 {
  预备素材 item;
  QString file;
};
std::vector<已绘制素材> paint_media(std::vector<预备素材> items, const QString& folder);
struct 绘制批次 {
  std::vector<已绘制素材> items;
  double paint_ms = 0.0;  // preparing and painting
};

// The K-line data of a manual send or a media retry.
struct K线预备结果 {
  std::optional<plan_kline_snapshot::计划K线预备数据> prepared;
  double elapsed_seconds = 0.0;
  QString error;
};
K线预备结果 prepare_kline(const plan_kline_snapshot::计划K线载荷& payload,
                          const plan_kline_snapshot::趋势计算& compute);

}  // namespace plan_push_worker
