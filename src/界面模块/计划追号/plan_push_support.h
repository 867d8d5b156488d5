#pragma once

#include "数据模块/mass_send_records.h"
#include "数据模块/mass_send_service.h"
#include "数据模块/plan_push_message.h"
#include "数据模块/开奖数据行.h"
#include "界面模块/基础架构/页面交接数据.h"
#include "界面模块/计划追号/plan_kline_snapshot.h"
#include "界面模块/计划追号/计划页签记录.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>
#include <vector>

// The rules plan push decides by, kept apart from the page and its
// workers: how a tab's own settings meet the stored channel, what is kept
// for later, when a queued item is due or stale, and what the runtime bar
// and the send button show. Plain values, no store and no widget.
namespace plan_push_support {

using mass_send_records::MassSendQueueItem;
using mass_send_records::SafeWChannelConfig;
using mass_send_service::MassSendResult;
using json = nlohmann::ordered_json;

// The stored channel with the tab's own choices over it. The channel-wide
// fields (token, root, path style, chat, retries, pause, timing) always
// come from the store.
SafeWChannelConfig merged_settings(const SafeWChannelConfig& stored, const 计划页签群发设置& tab);
// What a tab keeps of the settings dialog's answer.
计划页签群发设置 tab_settings_from(const SafeWChannelConfig& dialog);
// The configuration written back before a send, an enqueue or a save: the
// stored one with the tab's choices, automatic sending on while any tab
// sends automatically or queued work remains.
SafeWChannelConfig persisted_config(const SafeWChannelConfig& stored, const 计划页签群发设置& tab,
                                    bool any_tab_auto, bool queue_active);
bool channel_ready(const SafeWChannelConfig& config);
plan_push_message::群发文本模板 text_template(const SafeWChannelConfig& config);
std::vector<plan_push_message::群发历史行> history_rows(const std::vector<计划周期记录>& rows);

// Names of the enabled formats among 文本, 图片计划, 趋势K线, in that order.
QStringList enabled_formats(const SafeWChannelConfig& config);

// Stored 5 s is an older default and counts as 2 s.
qint64 effective_publish_delay_seconds(const SafeWChannelConfig& config);
// Empty without a known draw interval; else now + interval less 2 s
// (1 s below 30 s), at least 1 s.
QString expires_at(const QDateTime& now, int interval_seconds);
// The issue has a draw row, or it and the latest issue are digits of equal
// length and the latest is not smaller.
bool issue_already_drawn(const QString& issue, const std::vector<桌面开奖记录行>& draws,
                         const QString& latest_issue);
// Local time with milliseconds, as the queue stores due times.
QString time_text_ms(const QDateTime& time);

// What is kept in a queued image item to draw it later: never a channel
// field. Kinds are "image_card" and "trend_kline".
enum class MediaKind { ImageCard, TrendKline };
QString media_kind_text(MediaKind kind);
std::optional<MediaKind> media_kind_from_text(const QString& text);

json template_json(const SafeWChannelConfig& config);
plan_push_message::群发文本模板 template_from_json(const json& settings);
json history_row_to_json(const plan_push_message::群发历史行& row);
plan_push_message::群发历史行 history_row_from_json(const json& row);
json kline_payload_to_json(const plan_kline_snapshot::计划K线载荷& payload);
plan_kline_snapshot::计划K线载荷 kline_payload_from_json(const json& payload);
// The page's trend payload with the plan's identity, as the snapshot draws it.
plan_kline_snapshot::计划K线载荷 kline_payload_of(const 趋势出图数据& trend,
                                                  const 标准计划单& plan);

// Compact JSON text of the snapshot.
QString image_card_snapshot(const SafeWChannelConfig& settings, const 标准计划单& plan,
                            const std::vector<plan_push_message::群发历史行>& rows);
QString trend_snapshot(const SafeWChannelConfig& settings,
                       const plan_kline_snapshot::计划K线载荷& payload);
// SHA-256 hex of "format|plan id|snapshot".
QString media_digest(const QString& format, const QString& plan_id, const QString& snapshot);

// Due times.
std::optional<QDateTime> schedule_time(const MassSendQueueItem& item, const QDateTime& now);
// 200 ms to 60 s until the earliest; 1000 ms with none.
int next_check_delay_ms(const std::vector<MassSendQueueItem>& pending, const QDateTime& now);
// The pending item due first.
std::optional<MassSendQueueItem> next_pending_item(const std::vector<MassSendQueueItem>& pending,
                                                   const QDateTime& now);
// 14:05:09 today, else 06-25 09:30.
QString format_schedule_time(const QDateTime& time, const QDateTime& now);

// Summaries of finished work.
QString manual_summary(const std::vector<std::pair<QString, MassSendResult>>& results);
QString auto_queue_summary(
    const std::vector<mass_send_service::MassSendQueueProcessResult>& results);
QString prepare_summary(int ready, int failed, int skipped);

// The runtime bar.
enum class RuntimeState { Manual, Active, Warning, Paused };
QString runtime_state_text(RuntimeState state);  // "manual", "active", "warning", "paused"

struct RuntimeHintInput {
  SafeWChannelConfig settings;               // merged
  std::optional<SafeWChannelConfig> stored;  // none: the store could not be read
  bool page_auto = false;
  bool confirmed = false;
  std::vector<MassSendQueueItem> pending;
  std::vector<MassSendQueueItem> preparing;
  QDateTime now;
};

struct RuntimeHint {
  RuntimeState state = RuntimeState::Manual;
  QString status;
  QString detail;
  QString tooltip;
  bool resume_visible = false;
  QString resume_tooltip;
};
RuntimeHint runtime_hint(const RuntimeHintInput& input);

// The send button.
enum class SendButtonMode { Paused, NeedsSetup, Resume, Automatic, Manual };
struct SendButtonState {
  SendButtonMode mode = SendButtonMode::Manual;
  QString text;
  bool enabled = false;
  QString tooltip;
};
SendButtonState send_button_state(const SafeWChannelConfig& merged, bool confirmed, bool has_plan);

}  // namespace plan_push_support
