// The rules plan push decides by: shared and per-tab settings, due times
// and expiry, the runtime bar and the send button.
#include "界面模块/计划追号/plan_push_support.h"

#include "support/test_literals.h"

#include <gtest/gtest.h>

namespace plan_push_support_test {

using namespace plan_push_support;
using mass_send_records::MassSendQueueItem;
using mass_send_records::SafeWChannelConfig;

// A tab overrides only the settings it owns, and `stored` supplies the rest. A tab without
// settings of its own still inherits the stored picture format, but never the stored auto-send
// switch, so opening a new tab cannot start sending by itself.
TEST(群发规则, 页签只保留自己的设置) {
  SafeWChannelConfig stored;
  stored.bot_token = QStringLiteral("tok");
  stored.target_chat_id = QStringLiteral("-1");
  stored.send_paused = true;
  stored.max_retry_count = 5;
  stored.image_enabled = true;
  stored.auto_send_enabled = true;
  计划页签群发设置 fresh;
  SafeWChannelConfig merged = merged_settings(stored, fresh);
  EXPECT_FALSE(merged.auto_send_enabled) << "a fresh tab is manual";
  EXPECT_TRUE(merged.image_enabled) << "and uses the stored formats";
  EXPECT_TRUE(merged.send_paused);

  // Every field set here except auto-send differs from `stored`, so each check below shows which
  // side won. Pause and retry count (5, not 1) come from the stored channel, while picture format
  // and nickname come from the tab.
  SafeWChannelConfig dialog = stored;
  dialog.send_paused = false;
  dialog.max_retry_count = 1;
  dialog.image_enabled = false;
  dialog.auto_send_enabled = true;
  dialog.nickname = q("小号");
  const 计划页签群发设置 own = tab_settings_from(dialog);
  merged = merged_settings(stored, own);
  EXPECT_TRUE(merged.send_paused) << "pause is the channel's";
  EXPECT_EQ(merged.max_retry_count, 5);
  EXPECT_FALSE(merged.image_enabled);
  EXPECT_EQ(merged.nickname, q("小号"));
  EXPECT_TRUE(merged.auto_send_enabled);

  // Off in this tab: still on while another tab sends or work is queued.
  计划页签群发设置 off;
  // Either flag alone keeps the stored switch on, since that one switch serves the other tabs and
  // the queue as well. It goes off only when both flags are false.
  EXPECT_TRUE(persisted_config(stored, off, true, false).auto_send_enabled);
  EXPECT_TRUE(persisted_config(stored, off, false, true).auto_send_enabled);
  EXPECT_FALSE(persisted_config(stored, off, false, false).auto_send_enabled);
}

// Expiry falls slightly before the next draw is due, and the margin shrinks with the interval: 2
// seconds at 60 and 30, 1 second at 20, none at 1, so even the shortest interval leaves a message
// some life.
TEST(群发规则, 延时与有效期) {
  const QDateTime now = QDateTime(QDate(2026, 6, 24), QTime(10, 0, 0));
  struct 情形 {
    int interval;
    int valid;
  };
  for (const 情形& one : std::vector<情形>{{60, 58}, {30, 28}, {20, 19}, {1, 1}}) {
    EXPECT_EQ(expires_at(now, one.interval), mass_send_records::time_text(now.addSecs(one.valid)))
        << one.interval;
  }
  // With no known interval there is no expiry at all, which is written as an empty text and not as
  // `now`.
  EXPECT_TRUE(expires_at(now, 0).isEmpty());
  // The stored delay is not simply capped: 5 becomes 2 although the smaller 3 passes unchanged.
  // Negative values become 0.
  for (auto [stored, effective] :
       std::vector<std::pair<int, int>>{{5, 2}, {0, 0}, {3, 3}, {-4, 0}}) {
    SafeWChannelConfig config;
    config.publish_delay_sec = stored;
    EXPECT_EQ(effective_publish_delay_seconds(config), effective) << stored;
  }
}

// Two independent ways to be drawn: the issue equals a row's issue, or it is not after the latest
// issue. The second counts only when both texts have the same length, because issue texts of
// unequal length have no meaningful order.
TEST(群发规则, 起始期号是否已开奖) {
  std::vector<桌面开奖记录行> draws{{QStringLiteral("20260624-0001"), {}, {}, 0, 0}};
  EXPECT_TRUE(issue_already_drawn(QStringLiteral("20260624-0001"), draws, {}));
  EXPECT_TRUE(
      issue_already_drawn(QStringLiteral("202606240001"), {}, QStringLiteral("202606240002")));
  // Same length, but 0003 comes after the latest 0002 and no row holds it, so the plan can still
  // be sent.
  EXPECT_FALSE(
      issue_already_drawn(QStringLiteral("202606240003"), {}, QStringLiteral("202606240002")));
  EXPECT_FALSE(issue_already_drawn(QStringLiteral("0001"), {}, QStringLiteral("202606240002")))
      << "different lengths: only the rows decide";
  // An empty start issue counts as not drawn, whatever the rows and the latest issue say.
  EXPECT_FALSE(issue_already_drawn(QString(), draws, QStringLiteral("1")));
}

// The wait follows the earliest item, kept between 200 and 60000 ms. An empty queue is looked at
// again after 1000 ms.
TEST(群发规则, 下次检查与时间显示) {
  const QDateTime now = QDateTime(QDate(2026, 6, 24), QTime(14, 0, 0));
  auto at = [&](qint64 ms) {
    MassSendQueueItem item;
    item.scheduled_at = time_text_ms(now.addMSecs(ms));
    return item;
  };
  EXPECT_EQ(next_check_delay_ms({}, now), 1000);
  // The list is not in time order on purpose: the minimum counts, not the first entry.
  EXPECT_EQ(next_check_delay_ms({at(3600), at(2000)}, now), 2000);
  // An item 5 seconds overdue gives the floor of 200 ms, not zero or a negative wait. One due in
  // ten minutes gives the 60000 ms ceiling.
  EXPECT_EQ(next_check_delay_ms({at(-5000)}, now), 200);
  EXPECT_EQ(next_check_delay_ms({at(600000)}, now), 60000);
  // A time that cannot be parsed is handled like an overdue one, so the item is looked at soon and
  // does not stall the queue.
  MassSendQueueItem unreadable;
  unreadable.scheduled_at = QStringLiteral("soon");
  EXPECT_EQ(next_check_delay_ms({unreadable}, now), 200);
  // Today's times show seconds without a date. Another day's show the date and drop the seconds.
  EXPECT_EQ(format_schedule_time(QDateTime(QDate(2026, 6, 24), QTime(14, 5, 9)), now),
            QStringLiteral("14:05:09"));
  EXPECT_EQ(format_schedule_time(QDateTime(QDate(2026, 6, 25), QTime(9, 30, 0)), now),
            QStringLiteral("06-25 09:30"));
}

// One input is changed step by step, so each block depends on the values left by the blocks before
// it. `stored` carries the channel's pause and auto switches, and `page_auto` says whether this
// page sends by itself.
TEST(群发规则, 运行提示各行) {
  const QDateTime now = QDateTime(QDate(2026, 6, 24), QTime(14, 0, 0));
  SafeWChannelConfig ready;
  ready.bot_token = QStringLiteral("tok");
  ready.target_chat_id = QStringLiteral("-1");
  MassSendQueueItem item;
  // 65 seconds after 14:00:00, which is the 14:01:05 expected in the detail text below.
  item.scheduled_at = time_text_ms(now.addSecs(65));

  RuntimeHintInput in;
  in.settings = ready;
  in.now = now;
  in.stored = ready;
  in.stored->send_paused = true;
  in.pending = {item, item, item};
  RuntimeHint hint = runtime_hint(in);
  EXPECT_EQ(hint.status, q("已暂停"));
  EXPECT_EQ(hint.detail, q("队列保留 3 条 · 关闭暂停后继续"));
  EXPECT_EQ(hint.state, RuntimeState::Paused);
  EXPECT_FALSE(hint.resume_visible);

  // Assigning `ready` again clears the pause. With auto on and three items waiting but this run
  // not confirmed, the bar offers the resume button.
  in.stored = ready;
  in.stored->auto_send_enabled = true;
  hint = runtime_hint(in);
  EXPECT_EQ(hint.status, q("队列待确认"));
  EXPECT_TRUE(hint.resume_visible);
  EXPECT_EQ(hint.resume_tooltip, q("确认本次运行继续处理 3 条 SafeW 队列任务"));

  in.confirmed = true;
  in.page_auto = true;
  hint = runtime_hint(in);
  EXPECT_EQ(hint.status, q("自动发送"));
  EXPECT_EQ(hint.detail, q("待发送 3 条 · 下一条 14:01:05"));
  EXPECT_EQ(
      hint.tooltip,
      q("SafeW群发状态：自动发送。待发送 3 条 · 下一条 14:01:05。点击发送记录可查看队列和审计。"));

  // The channel still has auto on and work waiting, but this page no longer sends by itself, so
  // the queue is shown as running in the background.
  in.page_auto = false;
  hint = runtime_hint(in);
  EXPECT_EQ(hint.status, q("后台队列"));

  in.pending.clear();
  in.stored->auto_send_enabled = false;
  hint = runtime_hint(in);
  EXPECT_EQ(hint.status, q("手动确认"));
  EXPECT_EQ(hint.detail, q("SafeW自动关闭 · 点击发送计划后确认发送"));
}

// In manual mode the last flag alone decides whether the button is enabled, even with no token or
// chat set.
TEST(群发规则, 发送按钮) {
  SafeWChannelConfig c;
  EXPECT_EQ(send_button_state(c, false, false).text, q("发送计划"));
  EXPECT_FALSE(send_button_state(c, false, false).enabled);
  EXPECT_TRUE(send_button_state(c, false, true).enabled);
  c.auto_send_enabled = true;
  // Auto mode does need a token and a chat, so missing ones are reported before anything else
  // about the automatic run.
  EXPECT_EQ(send_button_state(c, false, true).text, q("待配置"));
  c.bot_token = QStringLiteral("t");
  c.target_chat_id = QStringLiteral("-1");
  EXPECT_EQ(send_button_state(c, false, true).text, q("恢复自动"));
  EXPECT_TRUE(send_button_state(c, false, true).enabled);
  // Once automatic sending runs, the button only shows the state and cannot be pressed. Pause, set
  // below, replaces that text.
  EXPECT_EQ(send_button_state(c, true, true).text, q("自动发送"));
  EXPECT_FALSE(send_button_state(c, true, true).enabled);
  c.send_paused = true;
  EXPECT_EQ(send_button_state(c, true, true).text, q("已暂停"));
}

// The snapshot holds the card's settings but must leave out the channel's credentials.
// Recognisable values are set here so that a leak would show up in the text.
TEST(群发规则, 快照与摘要) {
  SafeWChannelConfig settings;
  settings.bot_token = QStringLiteral("SECRET-token");
  settings.target_chat_id = QStringLiteral("-100");
  标准计划单 plan;
  plan.计划编号 = QStringLiteral("JH1");
  const QString card = image_card_snapshot(settings, plan, {});
  EXPECT_FALSE(card.contains(QStringLiteral("SECRET"))) << "never a channel field";
  EXPECT_FALSE(card.contains(QStringLiteral("-100")));
  EXPECT_TRUE(card.startsWith(QStringLiteral("{\"kind\":\"image_card\",\"settings\":{")));
  // The digest covers kind, plan id and snapshot joined by `|`, so a change in any of the three
  // gives different content.
  EXPECT_EQ(media_digest(q("图片计划"), QStringLiteral("JH1"), card),
            mass_send_records::build_content_digest(q("图片计划|JH1|") + card));
  plan_kline_snapshot::计划K线载荷 payload;
  payload.号码包列表 = {QStringLiteral("123")};
  payload.位置索引列表 = {2, 3, 4};
  payload.按位置胆码列表.push_back({q("百位"), {2}, {1, 7}, q("胆码17"), {}, -1, {}, {}});
  const auto back = kline_payload_from_json(kline_payload_to_json(payload));
  EXPECT_EQ(back.号码包列表, payload.号码包列表);
  ASSERT_EQ(back.按位置胆码列表.size(), 1u);
  EXPECT_EQ(back.按位置胆码列表[0].胆码列表, (std::vector<int>{1, 7}));
  EXPECT_EQ(back.按位置胆码列表[0].标签, q("胆码17"));
  EXPECT_EQ(back.位置索引列表, payload.位置索引列表);
  // The middle count is zero and is left out of the text. When all three are zero, a bare 0 stands
  // in for the list.
  EXPECT_EQ(prepare_summary(1, 0, 1), q("SafeW自动队列素材准备完成：就绪 1，跳过 1"));
  EXPECT_EQ(prepare_summary(0, 0, 0), q("SafeW自动队列素材准备完成：0"));
  EXPECT_EQ(manual_summary({}), q("SafeW发送未完成，请检查群发设置"));
}

}  // namespace plan_push_support_test
