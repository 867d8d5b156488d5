/*
 * Turns channel settings, plans, history and queue items into the values plan push stores,
 * compares and shows. Settings are first merged with a tab's choices; the merged result then
 * drives formats, templates, snapshots and the send button. Snapshots are JSON text from which
 * templates, history rows and K-line payloads can be read back, so writers and readers must use
 * the same keys. The functions keep no state and take the current time as an argument, so one call
 * sees one consistent moment.
 */
#include "界面模块/计划追号/plan_push_support.h"

#include <algorithm>

namespace plan_push_support_cpp {

using mass_send_records::QueueStatus;
using mass_send_records::RecordStatus;
using json = nlohmann::ordered_json;

QString ps_t(const char* utf8) { return QString::fromUtf8(utf8); }

std::string ps_s(const QString& text) { return text.toStdString(); }

// Reads a field leniently: a missing key, a null or a non-object gives an empty string, and a
// non-string is given as its JSON text, so 12 becomes "12". The contains check must come first,
// because indexing a const json with an absent key is undefined.
QString ps_text(const json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) return {};
  const json& value = object[key];
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_null()) return {};
  return QString::fromStdString(value.dump());
}

// Entries that are not strings are dropped rather than converted, so the result can be shorter
// than the stored array.
QStringList ps_list(const json& object, const char* key) {
  QStringList out;
  if (object.is_object() && object.contains(key) && object[key].is_array()) {
    for (const json& value : object[key]) {
      if (value.is_string()) out << QString::fromStdString(value.get<std::string>());
    }
  }
  return out;
}

// Only JSON integers are taken; 3.5 or "3" is dropped, which shifts the later entries forward.
std::vector<int> ps_ints(const json& object, const char* key) {
  std::vector<int> out;
  if (object.is_object() && object.contains(key) && object[key].is_array()) {
    for (const json& value : object[key]) {
      if (value.is_number_integer()) out.push_back(value.get<int>());
    }
  }
  return out;
}

// Starting from json::array() makes an empty list dump as [] instead of null.
json ps_strings(const QStringList& values) {
  json out = json::array();
  for (const QString& value : values) out.push_back(ps_s(value));
  return out;
}

json ps_numbers(const std::vector<int>& values) {
  json out = json::array();
  for (int value : values) out.push_back(value);
  return out;
}

// Blank means empty after trimming, but a value that is kept is returned untrimmed; callers that
// parse it trim it themselves.
QString ps_or_text(const QString& value, const QString& fallback) {
  return value.trimmed().isEmpty() ? fallback : value;
}

}  // namespace plan_push_support_cpp

namespace plan_push_support {

using namespace plan_push_support_cpp;

// Starts from the stored channel, so the token, target and pause switch stay shared, and then lays
// the tab's choices on top. The automatic flag comes from the tab in both cases; the content and
// wording fields change only when the tab has settings of its own.
SafeWChannelConfig merged_settings(const SafeWChannelConfig& stored, const 计划页签群发设置& tab) {
  SafeWChannelConfig merged = stored;
  merged.auto_send_enabled = tab.auto_send_enabled;
  if (tab.own) {
    const 计划页签群发设置::自有设置& own = *tab.own;
    merged.text_enabled = own.text_enabled;
    merged.image_enabled = own.image_enabled;
    // One tab choice sets both trend flags. enabled_formats accepts either of them, so a stale
    // stored text_trend_enabled would otherwise keep the trend chart on after the tab turned it
    // off.
    merged.trend_enabled = merged.text_trend_enabled = own.trend_enabled;
    merged.nickname = own.nickname;
    merged.success_text = own.success_text;
    merged.failure_text = own.failure_text;
    merged.separator = own.separator;
    merged.header = own.header;
    merged.footer = own.footer;
  } else if (!merged.trend_enabled && merged.text_trend_enabled) {
    // With no settings of its own, the tab inherits a channel that has only text_trend_enabled
    // set; raising trend_enabled too lets code that reads just that flag, such as
    // tab_settings_from, see the trend as on.
    merged.trend_enabled = true;
  }
  return merged;
}

// Always fills the tab's own settings, so from then on merged_settings takes wording and formats
// from the tab and no longer from the channel. Channel fields such as the token and target are not
// copied.
计划页签群发设置 tab_settings_from(const SafeWChannelConfig& dialog) {
  计划页签群发设置 tab;
  tab.auto_send_enabled = dialog.auto_send_enabled;
  计划页签群发设置::自有设置 own;
  own.text_enabled = dialog.text_enabled;
  own.image_enabled = dialog.image_enabled;
  own.trend_enabled = dialog.trend_enabled;
  own.nickname = dialog.nickname;
  own.success_text = dialog.success_text;
  own.failure_text = dialog.failure_text;
  own.separator = dialog.separator;
  own.header = dialog.header;
  own.footer = dialog.footer;
  tab.own = own;
  return tab;
}

// The stored automatic flag speaks for the whole channel, not for one tab. Saving from a tab with
// automatic sending off still stores true while another tab has it on or the queue is active;
// otherwise runtime_hint would read the channel as manual with items still waiting.
SafeWChannelConfig persisted_config(const SafeWChannelConfig& stored, const 计划页签群发设置& tab,
                                    bool any_tab_auto, bool queue_active) {
  SafeWChannelConfig config = merged_settings(stored, tab);
  config.auto_send_enabled = any_tab_auto || queue_active;
  return config;
}

// Whitespace alone does not count as a token or a target. This checks only that both are filled
// in, not that they work.
bool channel_ready(const SafeWChannelConfig& config) {
  return !config.bot_token.trimmed().isEmpty() && !config.target_chat_id.trimmed().isEmpty();
}

plan_push_message::群发文本模板 text_template(const SafeWChannelConfig& config) {
  plan_push_message::群发文本模板 out;
  out.header = config.header;
  out.footer = config.footer;
  out.nickname = config.nickname;
  out.success_text = config.success_text;
  out.failure_text = config.failure_text;
  out.separator = config.separator;
  return out;
}

// Copies field by field, in the same order as the input. The display name, 状态, 期号, 开奖号 and 中奖号码
// have no source here and keep their defaults, though the JSON form carries them.
std::vector<plan_push_message::群发历史行> history_rows(const std::vector<计划周期记录>& rows) {
  std::vector<plan_push_message::群发历史行> out;
  out.reserve(rows.size());
  for (const 计划周期记录& row : rows) {
    plan_push_message::群发历史行 r;
    r.计划期间 = row.计划期间;
    r.模板编号 = row.模板编号;
    r.玩法类型 = row.玩法类型;
    r.玩法名称 = row.玩法名称;
    r.位置名称 = row.位置名称;
    r.位置索引列表 = row.位置索引列表;
    r.推荐号码列表 = row.推荐号码列表;
    r.推荐号码文本 = row.推荐号码文本;
    r.当前推荐号 = row.当前推荐号;
    r.展示号码文本 = row.展示号码文本;
    r.是否命中 = row.是否命中;
    r.命中期次 = row.命中期次;
    r.计划结果 = row.计划结果;
    r.开奖号码 = row.开奖号码;
    r.最终截止 = row.最终截止;
    out.push_back(std::move(r));
  }
  return out;
}

// The order is fixed as text, image, trend, and either trend flag adds the trend format once. The
// result is empty when nothing is enabled.
QStringList enabled_formats(const SafeWChannelConfig& config) {
  QStringList formats;
  if (config.text_enabled) formats << ps_t("文本");
  if (config.image_enabled) formats << ps_t("图片计划");
  if (config.trend_enabled || config.text_trend_enabled) formats << ps_t("趋势K线");
  return formats;
}

// Negative values become 0 and a stored 5 is treated as 2; other values pass unchanged, so -3
// gives 0, 4 gives 4 and 5 gives 2.
qint64 effective_publish_delay_seconds(const SafeWChannelConfig& config) {
  const qint64 stored = std::max<qint64>(0, config.publish_delay_sec);
  return stored == 5 ? 2 : stored;
}

// Ends validity slightly before the next interval: 60 s gives 58 s, 10 s gives 9 s, and 1 s is
// held at 1 s instead of falling to 0. A zero or negative interval gives an empty string, meaning
// no expiry can be derived.
QString expires_at(const QDateTime& now, int interval_seconds) {
  if (interval_seconds <= 0) return {};
  const int margin = interval_seconds >= 30 ? 2 : 1;
  const int valid = std::max(1, interval_seconds - margin);
  return mass_send_records::time_text(now.addSecs(valid));
}

// An issue counts as drawn if it is among the draws or is not newer than the latest issue. The
// second test covers issues that are absent from the loaded rows. A blank issue is never reported
// as drawn.
bool issue_already_drawn(const QString& issue_in, const std::vector<桌面开奖记录行>& draws,
                         const QString& latest_in) {
  const QString issue = issue_in.trimmed();
  if (issue.isEmpty()) return false;
  for (const 桌面开奖记录行& row : draws) {
    if (row.期号.trimmed() == issue) return true;
  }
  const QString latest = latest_in.trimmed();
  auto digits = [](const QString& value) {
    return !value.isEmpty() &&
           std::all_of(value.begin(), value.end(), [](QChar c) { return c.isDigit(); });
  };
  // Comparing as text matches numeric order only for digit strings of equal length, hence the
  // guards: "0105" against latest "0107" is drawn, while "99" against "100" is left undecided and
  // gives false.
  return digits(issue) && digits(latest) && issue.size() == latest.size() && latest >= issue;
}

// Local time with milliseconds and no zone offset, so the text is only meaningful in the zone it
// was written in.
QString time_text_ms(const QDateTime& time) {
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// These strings are also the "kind" values written by the snapshot functions below;
// media_kind_from_text matches them exactly, so the three places must change together.
QString media_kind_text(MediaKind kind) {
  return kind == MediaKind::ImageCard ? QStringLiteral("image_card")
                                      : QStringLiteral("trend_kline");
}

std::optional<MediaKind> media_kind_from_text(const QString& value) {
  if (value == QLatin1String("image_card")) return MediaKind::ImageCard;
  if (value == QLatin1String("trend_kline")) return MediaKind::TrendKline;
  return std::nullopt;
}

// Holds only the wording fields. The bot token and target chat are left out and so do not enter
// the snapshots.
json template_json(const SafeWChannelConfig& config) {
  return {{"nickname", ps_s(config.nickname)},
          {"success_text", ps_s(config.success_text)},
          {"failure_text", ps_s(config.failure_text)},
          {"separator", ps_s(config.separator)},
          {"header", ps_s(config.header)},
          {"footer", ps_s(config.footer)}};
}

plan_push_message::群发文本模板 template_from_json(const json& settings) {
  plan_push_message::群发文本模板 out;
  out.nickname = ps_text(settings, "nickname");
  out.success_text = ps_text(settings, "success_text");
  out.failure_text = ps_text(settings, "failure_text");
  // The separator is replaced only when the key exists, so older or partial JSON keeps the
  // template's default, while a stored empty separator is respected.
  if (settings.is_object() && settings.contains("separator")) {
    out.separator = ps_text(settings, "separator");
  }
  out.header = ps_text(settings, "header");
  out.footer = ps_text(settings, "footer");
  return out;
}

json history_row_to_json(const plan_push_message::群发历史行& r) {
  json row = {{"计划期间", ps_s(r.计划期间)},
              {"玩法显示名称", ps_s(r.玩法显示名称)},
              {"模板编号", ps_s(r.模板编号)},
              {"玩法类型", ps_s(r.玩法类型)},
              {"玩法名称", ps_s(r.玩法名称)},
              {"位置名称", ps_s(r.位置名称)},
              {"位置索引列表", ps_numbers(r.位置索引列表)},
              {"推荐号码列表", ps_strings(r.推荐号码列表)},
              {"推荐号码文本", ps_s(r.推荐号码文本)},
              {"当前推荐号", ps_s(r.当前推荐号)},
              {"展示号码文本", ps_s(r.展示号码文本)},
              {"计划结果", ps_s(r.计划结果)},
              {"状态", ps_s(r.状态)},
              {"期号", ps_s(r.期号)},
              {"开奖号码", ps_s(r.开奖号码)},
              {"开奖号", ps_s(r.开奖号)},
              {"中奖号码", ps_s(r.中奖号码)},
              {"最终截止", ps_s(r.最终截止)}};
  // The two optional values are written only when set. A missing key therefore reads back as
  // unset, which keeps an undecided result distinct from a miss.
  if (r.是否命中) row["是否命中"] = *r.是否命中;
  if (r.命中期次) row["命中期次"] = *r.命中期次;
  return row;
}

plan_push_message::群发历史行 history_row_from_json(const json& row) {
  plan_push_message::群发历史行 r;
  r.计划期间 = ps_text(row, "计划期间");
  r.玩法显示名称 = ps_text(row, "玩法显示名称");
  r.模板编号 = ps_text(row, "模板编号");
  r.玩法类型 = ps_text(row, "玩法类型");
  r.玩法名称 = ps_text(row, "玩法名称");
  r.位置名称 = ps_text(row, "位置名称");
  r.位置索引列表 = ps_ints(row, "位置索引列表");
  r.推荐号码列表 = ps_list(row, "推荐号码列表");
  r.推荐号码文本 = ps_text(row, "推荐号码文本");
  r.当前推荐号 = ps_text(row, "当前推荐号");
  r.展示号码文本 = ps_text(row, "展示号码文本");
  // A value of the wrong type is ignored and leaves the field unset, instead of making get throw.
  if (row.contains("是否命中") && row["是否命中"].is_boolean())
    r.是否命中 = row["是否命中"].get<bool>();
  if (row.contains("命中期次") && row["命中期次"].is_number_integer()) {
    r.命中期次 = row["命中期次"].get<qint64>();
  }
  r.计划结果 = ps_text(row, "计划结果");
  r.状态 = ps_text(row, "状态");
  r.期号 = ps_text(row, "期号");
  r.开奖号码 = ps_text(row, "开奖号码");
  r.开奖号 = ps_text(row, "开奖号");
  r.中奖号码 = ps_text(row, "中奖号码");
  r.最终截止 = ps_text(row, "最终截止");
  return r;
}

json kline_payload_to_json(const plan_kline_snapshot::计划K线载荷& p) {
  json dan = json::array();
  for (const 按位置号码集合项& entry : p.按位置胆码列表) {
    dan.push_back({{"位置名称", ps_s(entry.位置名称)},
                   {"位置索引列表", ps_numbers(entry.位置索引列表)},
                   {"胆码列表", ps_numbers(entry.胆码列表)},
                   {"标签", ps_s(entry.标签)},
                   {"当期号码", ps_s(entry.当期号码)},
                   {"跨度", entry.跨度},
                   {"显示标签", ps_s(entry.显示标签)},
                   {"显示对象类型", ps_s(entry.显示对象类型)}});
  }
  return {{"号码包列表", ps_strings(p.号码包列表)},
          {"按位置胆码列表", dan},
          {"位置索引列表", ps_numbers(p.位置索引列表)},
          {"星级", p.星级},
          {"位置名称", ps_s(p.位置名称)},
          {"彩种代码", ps_s(p.彩种代码)},
          {"彩种名称", ps_s(p.彩种名称)},
          {"趋势类型", ps_s(p.趋势类型)},
          {"对象类型", ps_s(p.对象类型)},
          {"图表显示标签", ps_s(p.图表显示标签)},
          {"图表显示对象类型", ps_s(p.图表显示对象类型)},
          {"计划编号", ps_s(p.计划编号)},
          {"计划期间", ps_s(p.计划期间)},
          {"玩法名称", ps_s(p.玩法名称)}};
}

plan_kline_snapshot::计划K线载荷 kline_payload_from_json(const json& j) {
  plan_kline_snapshot::计划K线载荷 p;
  p.号码包列表 = ps_list(j, "号码包列表");
  if (j.is_object() && j.contains("按位置胆码列表") && j["按位置胆码列表"].is_array()) {
    for (const json& e : j["按位置胆码列表"]) {
      按位置号码集合项 entry;
      entry.位置名称 = ps_text(e, "位置名称");
      entry.位置索引列表 = ps_ints(e, "位置索引列表");
      entry.胆码列表 = ps_ints(e, "胆码列表");
      entry.标签 = ps_text(e, "标签");
      entry.当期号码 = ps_text(e, "当期号码");
      // A missing or non-integer span becomes -1, so it cannot be confused with a real span of 0.
      entry.跨度 = e.contains("跨度") && e["跨度"].is_number_integer() ? e["跨度"].get<int>() : -1;
      entry.显示标签 = ps_text(e, "显示标签");
      entry.显示对象类型 = ps_text(e, "显示对象类型");
      p.按位置胆码列表.push_back(std::move(entry));
    }
  }
  p.位置索引列表 = ps_ints(j, "位置索引列表");
  p.星级 = j.is_object() && j.contains("星级") && j["星级"].is_number_integer()
               ? j["星级"].get<int>()
               : 0;
  p.位置名称 = ps_text(j, "位置名称");
  p.彩种代码 = ps_text(j, "彩种代码");
  p.彩种名称 = ps_text(j, "彩种名称");
  p.趋势类型 = ps_text(j, "趋势类型");
  p.对象类型 = ps_text(j, "对象类型");
  p.图表显示标签 = ps_text(j, "图表显示标签");
  p.图表显示对象类型 = ps_text(j, "图表显示对象类型");
  p.计划编号 = ps_text(j, "计划编号");
  p.计划期间 = ps_text(j, "计划期间");
  p.玩法名称 = ps_text(j, "玩法名称");
  return p;
}

// Takes the chart data from the trend and the identity of the plan from the plan, giving the
// payload that trend_snapshot can store without needing either source again.
plan_kline_snapshot::计划K线载荷 kline_payload_of(const 趋势出图数据& trend,
                                                  const 标准计划单& plan) {
  plan_kline_snapshot::计划K线载荷 p;
  p.号码包列表 = trend.号码包列表;
  p.按位置胆码列表 = trend.按位置胆码列表;
  p.位置索引列表 = trend.位置索引列表;
  p.星级 = trend.星级;
  p.位置名称 = trend.位置名称;
  p.彩种代码 = trend.彩种代码;
  p.彩种名称 = trend.彩种名称;
  p.趋势类型 = trend.趋势类型;
  p.对象类型 = trend.对象类型;
  p.图表显示标签 = trend.图表显示标签;
  p.图表显示对象类型 = trend.图表显示对象类型;
  p.计划编号 = plan.计划编号;
  // One known end is enough to write a period: "101" and "103" give "101-103", and a lone start
  // gives "101-". With both empty the period stays blank instead of becoming a bare dash.
  if (!plan.起始期号.isEmpty() || !plan.截止期号.isEmpty()) {
    p.计划期间 = plan.起始期号 + QStringLiteral("-") + plan.截止期号;
  }
  p.玩法名称 = plan.玩法名称;
  return p;
}

// Freezes what the card is drawn from: the wording, the plan and the recent history. The JSON type
// keeps insertion order, so equal inputs dump to equal text; reordering the keys would change that
// text and any digest built from it.
QString image_card_snapshot(const SafeWChannelConfig& settings, const 标准计划单& plan,
                            const std::vector<plan_push_message::群发历史行>& rows) {
  json history = json::array();
  // Keeps the last 8 rows: with 11 rows, first is 3 and rows 3 to 10 are written. The comparison
  // before the subtraction stops the unsigned size from wrapping when there are fewer than 8.
  const std::size_t first = rows.size() > 8 ? rows.size() - 8 : 0;
  for (std::size_t i = first; i < rows.size(); ++i) history.push_back(history_row_to_json(rows[i]));
  const json snapshot = {{"kind", "image_card"},
                         {"settings", template_json(settings)},
                         {"plan", plan.转字典()},
                         {"history_rows", history}};
  return QString::fromStdString(snapshot.dump());
}

QString trend_snapshot(const SafeWChannelConfig& settings,
                       const plan_kline_snapshot::计划K线载荷& payload) {
  const json snapshot = {{"kind", "trend_kline"},
                         {"settings", template_json(settings)},
                         {"trend_payload", kline_payload_to_json(payload)}};
  return QString::fromStdString(snapshot.dump());
}

// Format and plan id are part of the hashed text, so the same snapshot under another format or
// plan gets its own digest input. Any change in the snapshot text, even in key order, changes that
// input too.
QString media_digest(const QString& format, const QString& plan_id, const QString& snapshot) {
  return mass_send_records::build_content_digest(format + QLatin1Char('|') + plan_id +
                                                 QLatin1Char('|') + snapshot);
}

// Falls back from the scheduled time to the creation time, and to now when the chosen text is
// blank or cannot be parsed. It always returns a value, which is why the callers below dereference
// it without a check.
std::optional<QDateTime> schedule_time(const MassSendQueueItem& item, const QDateTime& now) {
  const QString value = ps_or_text(item.scheduled_at, item.created_at).trimmed();
  if (value.isEmpty()) return now;
  const std::optional<QDateTime> parsed = mass_send_records::parse_time(value);
  return parsed ? parsed : std::optional<QDateTime>(now);
}

// Gives the wait until the earliest due item, held between 200 and 60000 ms; an empty queue gives
// 1000. Items due in 5 s and 90 s give 5000, a lone item due in 90 s gives 60000, and an overdue
// one gives 200 so the timer never spins at zero.
int next_check_delay_ms(const std::vector<MassSendQueueItem>& pending, const QDateTime& now) {
  if (pending.empty()) return 1000;
  qint64 best = 60000;
  for (const MassSendQueueItem& item : pending) {
    const QDateTime due = *schedule_time(item, now);
    best = std::min(best, std::max<qint64>(200, now.msecsTo(due)));
  }
  return static_cast<int>(std::min<qint64>(best, 60000));
}

std::optional<MassSendQueueItem> next_pending_item(const std::vector<MassSendQueueItem>& pending,
                                                   const QDateTime& now) {
  std::optional<MassSendQueueItem> best;
  QDateTime best_time;
  for (const MassSendQueueItem& item : pending) {
    const QDateTime due = *schedule_time(item, now);
    // The strict comparison keeps the first listed item on equal times. An item with an unreadable
    // time counts as due now, so it comes after overdue items but before future ones.
    if (!best || due < best_time) {
      best = item;
      best_time = due;
    }
  }
  return best;
}

QString format_schedule_time(const QDateTime& time_in, const QDateTime& now) {
  const QDateTime time = time_in.toLocalTime();
  // Both dates are compared in local time, so an item just after midnight gets its date even when
  // it is only minutes away.
  if (time.date() == now.toLocalTime().date()) return time.toString(QStringLiteral("HH:mm:ss"));
  return time.toString(QStringLiteral("MM-dd HH:mm"));
}

// Sorts the results by outcome and reports the most serious group first: unknown, then failed,
// then sent, then skipped. Formats that succeeded are not listed when another one failed or is
// unknown, and no results at all give the settings hint.
QString manual_summary(const std::vector<std::pair<QString, MassSendResult>>& results) {
  if (results.empty()) return ps_t("SafeW发送未完成，请检查群发设置");
  QStringList failed;
  QStringList sent;
  QStringList skipped;
  QStringList unknown;
  for (const auto& [format, result] : results) {
    if (result.success) {
      sent << format;
    } else if (result.record.status == RecordStatus::Skipped) {
      skipped << format;
    } else if (result.record.status == RecordStatus::Unknown) {
      unknown << format;
    } else {
      failed << format + ps_t("：") + result.message;
    }
  }
  if (!unknown.isEmpty()) {
    // An unknown result may already have reached the group, so it is named ahead of plain
    // failures, which are only appended; a user who saw just the failure might send a duplicate.
    QString out = ps_t("SafeW已发送，结果未知：") + unknown.join(ps_t("、")) +
                  ps_t("可能已经发出，请先到 SafeW 群里确认；再次发送前会先询问");
    if (!failed.isEmpty()) out += ps_t("。发送失败：") + failed.join(ps_t("；"));
    return out;
  }
  if (!failed.isEmpty()) return ps_t("SafeW部分发送失败：") + failed.join(ps_t("；"));
  if (!sent.isEmpty()) {
    QString out = ps_t("SafeW发送成功：") + sent.join(ps_t("、"));
    if (!skipped.isEmpty()) out += ps_t("，已跳过重复：") + skipped.join(ps_t("、"));
    return out;
  }
  return ps_t("SafeW发送已跳过：") + skipped.join(ps_t("、")) + ps_t("此前已发送过");
}

QString auto_queue_summary(
    const std::vector<mass_send_service::MassSendQueueProcessResult>& results) {
  // The three tests are independent, and a result that matches none of them, such as one still
  // waiting, is not counted. If nothing counts, the text ends in 0.
  int sent = 0;
  int skipped = 0;
  int failed = 0;
  for (const auto& result : results) {
    if (result.send_result && result.send_result->success) ++sent;
    if (result.queue_item && result.queue_item->status == QueueStatus::Skipped) ++skipped;
    if (result.queue_item && result.queue_item->status == QueueStatus::Failed) ++failed;
  }
  QStringList parts;
  if (sent > 0) parts << ps_t("成功 %1").arg(sent);
  if (skipped > 0) parts << ps_t("跳过 %1").arg(skipped);
  if (failed > 0) parts << ps_t("失败 %1").arg(failed);
  return ps_t("SafeW自动队列已处理：") +
         (parts.isEmpty() ? QStringLiteral("0") : parts.join(ps_t("，")));
}

QString prepare_summary(int ready, int failed, int skipped) {
  QStringList parts;
  if (ready > 0) parts << ps_t("就绪 %1").arg(ready);
  if (failed > 0) parts << ps_t("失败 %1").arg(failed);
  if (skipped > 0) parts << ps_t("跳过 %1").arg(skipped);
  return ps_t("SafeW自动队列素材准备完成：") +
         (parts.isEmpty() ? QStringLiteral("0") : parts.join(ps_t("，")));
}

QString runtime_state_text(RuntimeState state) {
  switch (state) {
    case RuntimeState::Active:
      return QStringLiteral("active");
    case RuntimeState::Warning:
      return QStringLiteral("warning");
    case RuntimeState::Paused:
      return QStringLiteral("paused");
    case RuntimeState::Manual:
      // Manual leaves the switch and shares the final return, which also covers a value outside
      // the enum.
      break;
  }
  return QStringLiteral("manual");
}

// Derives the bar's text, state and resume button from one reading of the queue. The branches are
// ordered by what blocks sending first: pause, missing setup, missing confirmation, image
// preparation, and only then the running and manual states.
RuntimeHint runtime_hint(const RuntimeHintInput& in) {
  // What was read from the store wins over the page's settings, so a pause or automatic flag set
  // elsewhere is respected; the page's values serve only until a stored configuration is known.
  const bool paused = in.stored ? in.stored->send_paused : in.settings.send_paused;
  const bool global_auto = in.stored ? in.stored->auto_send_enabled : in.page_auto;
  QString token = in.settings.bot_token.trimmed();
  QString chat = in.settings.target_chat_id.trimmed();
  if (in.stored) {
    // Token and target are filled separately, so a page that has only one of them can still be
    // completed from the store.
    if (token.isEmpty()) token = in.stored->bot_token.trimmed();
    if (chat.isEmpty()) chat = in.stored->target_chat_id.trimmed();
  }
  const bool complete = !token.isEmpty() && !chat.isEmpty();
  const int pending = static_cast<int>(in.pending.size());
  const int preparing = static_cast<int>(in.preparing.size());
  const int active = pending + preparing;
  // Confirmation is needed when this page sends automatically, or when the channel does and work
  // is left. With the page off, the channel on and 2 pending plus 1 preparing, active is 3 and the
  // bar asks; with an empty queue it does not.
  const bool resume_required = !in.confirmed && (in.page_auto || (global_auto && active > 0));
  const std::optional<MassSendQueueItem> next = next_pending_item(in.pending, in.now);
  QString next_text;
  if (next) {
    // The time is parsed again because next_pending_item treats an unreadable one as now. Here it
    // leaves next_text empty, so the bar omits the time instead of showing a made-up one.
    const QString raw = ps_or_text(next->scheduled_at, next->created_at).trimmed();
    if (const auto parsed = mass_send_records::parse_time(raw)) {
      next_text = format_schedule_time(*parsed, in.now);
    }
  }

  RuntimeHint hint;
  if (paused) {
    hint.state = RuntimeState::Paused;
    hint.status = ps_t("已暂停");
    hint.detail =
        active > 0 ? ps_t("队列保留 %1 条 · 关闭暂停后继续").arg(active) : ps_t("SafeW群发暂停中");
  } else if (in.page_auto && !complete) {
    hint.state = RuntimeState::Warning;
    hint.status = ps_t("待配置");
    hint.detail = ps_t("缺少 Bot Token 或目标群");
  } else if (resume_required) {
    hint.state = RuntimeState::Warning;
    hint.status = in.page_auto ? ps_t("待确认") : ps_t("队列待确认");
    hint.detail = active > 0 ? ps_t("SafeW 已恢复 %1 条队列 · 确认后继续处理").arg(active)
                             : ps_t("SafeW 本次启动需确认后才会自动发送");
  } else if (preparing > 0) {
    hint.state = RuntimeState::Warning;
    hint.status = ps_t("准备素材");
    hint.detail = ps_t("图片素材准备中 %1 条").arg(preparing);
  } else if (in.page_auto) {
    hint.state = RuntimeState::Active;
    hint.status = ps_t("自动发送");
    hint.detail = pending > 0 && !next_text.isEmpty()
                      ? ps_t("待发送 %1 条 · 下一条 %2").arg(pending).arg(next_text)
                      : ps_t("SafeW自动群发开启，等待新计划入队");
  } else if (global_auto && in.confirmed && pending > 0) {
    hint.state = RuntimeState::Active;
    hint.status = ps_t("后台队列");
    hint.detail = next_text.isEmpty()
                      ? ps_t("其他计划待发送 %1 条").arg(pending)
                      : ps_t("其他计划待发送 %1 条 · 下一条 %2").arg(pending).arg(next_text);
  } else {
    hint.state = RuntimeState::Manual;
    hint.status = ps_t("手动确认");
    hint.detail = ps_t("SafeW自动关闭 · 点击发送计划后确认发送");
  }
  // Both values go into a single arg call, so a percent sequence inside the status or detail is
  // not taken for a placeholder.
  hint.tooltip =
      ps_t("SafeW群发状态：%1。%2。点击发送记录可查看队列和审计。").arg(hint.status, hint.detail);
  // Resuming is offered only when it could take effect: a paused or incompletely configured
  // channel hides the button even if confirmation is still required.
  hint.resume_visible = resume_required && complete && !paused;
  hint.resume_tooltip = active > 0 ? ps_t("确认本次运行继续处理 %1 条 SafeW 队列任务").arg(active)
                                   : ps_t("确认本次运行恢复 SafeW 自动群发");
  return hint;
}

// The checks run from the strongest block to the weakest, and the first match wins. The third
// value is true only for Resume and, when a plan is shown, for Manual, so a plan cannot be sent by
// hand while automatic sending handles it.
SendButtonState send_button_state(const SafeWChannelConfig& merged, bool confirmed, bool has_plan) {
  if (merged.send_paused) {
    return {SendButtonMode::Paused, ps_t("已暂停"), false,
            ps_t("SafeW群发已全局暂停；关闭暂停后才能发送计划或重试")};
  }
  // Missing setup is reported only under automatic sending; in manual mode the button stays in the
  // Manual state even with no token or target.
  if (merged.auto_send_enabled && !channel_ready(merged)) {
    return {SendButtonMode::NeedsSetup, ps_t("待配置"), false,
            ps_t("请先在群发设置中填写 Bot Token 并选择目标群")};
  }
  if (merged.auto_send_enabled && !confirmed) {
    return {SendButtonMode::Resume, ps_t("恢复自动"), true,
            ps_t("软件重启后自动发送默认锁定；点击确认后，本次运行才会继续处理 SafeW 队列")};
  }
  if (merged.auto_send_enabled) {
    return {SendButtonMode::Automatic, ps_t("自动发送"), false,
            ps_t("自动群发已开启，当前计划会进入 SafeW 自动队列，手动发送入口关闭")};
  }
  return {SendButtonMode::Manual, ps_t("发送计划"), has_plan,
          ps_t("手动确认后，把当前计划发送到已绑定的 SafeW 群")};
}

}  // namespace plan_push_support
