// The mass-send centre: what it shows of records and queue, its filters,
// CSV export, diagnosis and the actions that send.
#include "界面模块/计划追号/mass_send_records_dialog.h"

#include "界面模块/计划追号/plan_push_test_support.h"
#include "界面模块/通用组件/dialog_screen_fit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>

#include <future>

#include <gtest/gtest.h>

namespace mass_send_records_dialog_test {

using namespace plan_push_test_support;
using namespace mass_send_records_view;
using mass_send_records::MassSendQueueItem;
using mass_send_records::MassSendRecord;
using mass_send_records::QueueStatus;
using mass_send_records::RecordStatus;

// Builds a record with a fixed plan, target and time. The id also ends the preview text, which
// lets a test find the record's table row later. No retry text is set, so a test that resends text
// has to fill in retry_content itself.
MassSendRecord record(const char* id, RecordStatus status, const QString& format,
                      const QString& error = {}, const QString& time = {}) {
  MassSendRecord r;
  r.record_id = QString::fromUtf8(id);
  r.status = status;
  r.send_format = format;
  r.plan_id = QStringLiteral("JH-1");
  r.target_chat_id = QStringLiteral("-1001");
  r.target_chat_name = q("测试计划群");
  r.content_preview = q("计划内容 ") + r.record_id;
  r.error_message = error;
  r.created_at = time.isEmpty() ? QStringLiteral("2026-06-24T10:00:00") : time;
  return r;
}

TEST(群发记录显示, 派生文本) {
  EXPECT_EQ(target_label(q("测试计划群"), QStringLiteral("-1001")), q("测试计划群（-1001）"));
  EXPECT_EQ(target_label({}, QStringLiteral("-1001")), QStringLiteral("-1001"));
  EXPECT_EQ(target_label({}, {}), QStringLiteral("-"));
  // The limit is 120 characters, and exactly 120 pass untouched. One more cuts the text to 117
  // plus three dots, which is 120 again.
  const QString of120 = QString(120, QChar(u'码'));
  EXPECT_EQ(queue_content_preview(of120), of120);
  EXPECT_EQ(queue_content_preview(of120 + QStringLiteral("x")), QString(117, QChar(u'码')) + "...");
  EXPECT_EQ(queue_content_preview(QStringLiteral(" a \n\t b ")), QStringLiteral("a b"));
  // With an empty send format, the format is worked out from words in the preview, and text
  // without a known word counts as plain text.
  MassSendRecord old = record("R1", RecordStatus::Failed, {});
  old.content_preview = q("VelquaAI 趋势 K 线图 文件大小：1");
  EXPECT_EQ(record_format(old), q("趋势K线"));
  old.content_preview = q("图片卡片");
  EXPECT_EQ(record_format(old), q("图片计划"));
  old.content_preview = q("普通");
  EXPECT_EQ(record_format(old), q("文本"));
}

TEST(群发记录显示, CSV单元格不会被当作公式) {
  struct 情形 {
    QString in;
    QString out;
  };
  // A leading =, +, - or @ gets an apostrophe so that a spreadsheet reads the cell as text. The
  // apostrophe goes in before the quoting, so it ends up inside the quotes, where inner quotes are
  // doubled. A lone dash stays as it is, being the placeholder for a missing target, while a chat
  // id such as -1001 is prefixed.
  const std::vector<情形> cases = {
      {QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\"")},
      {QStringLiteral("+1"), QStringLiteral("'+1")},
      {QStringLiteral("-1001"), QStringLiteral("'-1001")},
      {QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
      {QStringLiteral("-"), QStringLiteral("-")},
      {QStringLiteral("a,b"), QStringLiteral("\"a,b\"")},
      {q("普通"), q("普通")},
  };
  for (const 情形& one : cases) EXPECT_EQ(csv_cell(one.in), one.out) << one.in.toStdString();
  const QByteArray document = csv_document({QStringLiteral("h1"), QStringLiteral("h2")},
                                           {{QStringLiteral("=1"), QStringLiteral("x")}});
  // The document opens with the UTF-8 byte order mark and ends its lines in CRLF. In the literal,
  // the escape BF stops at h because h is no hex digit; a header starting with a to f would be
  // swallowed into it.
  EXPECT_EQ(document, QByteArray("\xEF\xBB\xBFh1,h2\r\n'=1,x\r\n"));
}

TEST(群发记录显示, 诊断按数量和时间分组) {
  // R1 and R4 failed without an error text and share the unclassified group. R3 succeeded and must
  // not be counted.
  std::vector<MassSendRecord> records = {
      record("R1", RecordStatus::Failed, q("文本"), {}, QStringLiteral("2026-06-24T10:00:01")),
      record("R2", RecordStatus::Failed, q("图片计划"), q("Bad Request: chat not found"),
             QStringLiteral("2026-06-24T10:00:05")),
      record("R3", RecordStatus::Success, q("文本")),
      record("R4", RecordStatus::Failed, q("文本"), {}, QStringLiteral("2026-06-24T10:00:09")),
  };
  MassSendQueueItem cancelled;
  cancelled.status = QueueStatus::Cancelled;
  cancelled.error_message = q("用户取消");
  // Carries the same error as R2, so a record and a queue item have to merge into one group with a
  // count of 2.
  MassSendQueueItem failed;
  failed.status = QueueStatus::Failed;
  failed.send_format = q("趋势K线");
  failed.error_message = q("Bad Request: chat not found");
  failed.finished_at = QStringLiteral("2026-06-24T10:00:07");
  const std::vector<诊断行> rows = group_diagnosis(diagnosis_items(records, {cancelled, failed}));
  ASSERT_EQ(rows.size(), 2u) << "the cancelled item is never diagnosed";
  // Both groups count 2, so the later time decides: 10:00:09 here comes before 10:00:07 from the
  // queue item.
  EXPECT_EQ(rows[0].category, q("未分类失败"));
  EXPECT_EQ(rows[0].count, 2);
  EXPECT_EQ(rows[0].latest_time, QStringLiteral("2026-06-24T10:00:09"));
  EXPECT_EQ(rows[1].count, 2);
  EXPECT_EQ(rows[1].source_summary(), q("记录 1 / 队列 1"));
  EXPECT_EQ(rows[1].format_summary(), q("图片计划 / 趋势K线"));
  EXPECT_EQ(rows[1].sample, q("Bad Request: chat not found"));
  // The four affected tasks are the sum of the two group counts, 2 + 2.
  EXPECT_TRUE(diagnosis_report(rows).startsWith(
      q("SafeW 群发失败诊断报告\n失败类型：2 类\n影响任务：4 条\n\n1. 未分类失败\n")));
}

// Opens the real dialog on a store that the test fills through channel, with the outward callbacks
// replaced by recorders. The usual order is to append records, call open(), select a row, trigger
// an action, then wait() if work runs in the background. GoogleTest builds a new fixture for each
// test, so recorded calls start empty. The callbacks capture this, so a dialog must not outlive
// the fixture; as a local of the test body it is destroyed first.
class 群发中心 : public ::testing::Test {
 protected:
  MassSendRecordsDependencies deps() {
    MassSendRecordsDependencies d;
    // The dialog works on the same file as channel.store, which is how records appended by a test
    // reach it and how its changes can be checked afterwards.
    d.store_file = channel.store_file;
    d.export_folder = QDir(channel.folder).filePath(QStringLiteral("exports"));
    // Agrees at once and keeps the content, so no question box blocks the run and a test can check
    // what the user would have been asked.
    d.confirm = [this](QWidget*, const SafeW发送确认内容& content) {
      confirms.push_back(content);
      return true;
    };
    d.queue_state_changed = [this] { ++state_changes; };
    // Calls done before returning, with a fixed failure and no record. The reason given here
    // should come back in the hint of the records tab.
    d.media_retry = [this](const MassSendRecord& r, const QString& source, qint64 index,
                           std::function<void(媒体重发结果)> done) {
      media.push_back({r.record_id, source, index});
      done({媒体重发结果::结果::失败, std::nullopt,
            q("选中记录不属于当前计划，请切换到对应计划页签后再重发。")});
    };
    return d;
  }
  std::unique_ptr<MassSendRecordsDialog> open() {
    auto dialog = std::make_unique<MassSendRecordsDialog>(deps());
    wait(*dialog);
    return dialog;
  }
  // Keeps the event loop running while it waits, so results from background work can arrive.
  // ASSERT needs a void function and leaves just this one: after a timeout of 30 seconds the
  // failure is recorded, but the calling test carries on.
  static void wait(MassSendRecordsDialog& dialog) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.loaded() && !dialog.working(); }, 30000));
  }
  // Sets both the current cell and the row selection, so an action finds the row whichever of the
  // two it reads.
  static void select(QTableWidget* table, int row) {
    table->setCurrentCell(row, 0);
    table->selectRow(row);
  }

  测试通道 channel;
  std::vector<SafeW发送确认内容> confirms;
  int state_changes = 0;
  // The field order matters, because the media_retry callback fills this by position: record id,
  // source, index.
  struct 重发调用 {
    QString id;
    QString source;
    qint64 index;
  };
  std::vector<重发调用> media;
};

// The centre fits the smallest supported screen (1000 × 700, less the
// window frame): on the screen it opens on, and with all its controls.
TEST_F(群发中心, 在最小屏幕上整个窗口都在屏幕内) {
  // The room is 984 × 652. The wanted width of 1080 is cut to 984, the height of 620 already fits,
  // and the minimum of 960 × 560 stays because it is smaller than the room.
  const QSize room(1000 - 16, 700 - 48);
  const DialogScreenFit fit = fit_dialog_to_room(room, QSize(1080, 620), QSize(960, 560));
  EXPECT_EQ(fit.size, QSize(984, 620));
  EXPECT_EQ(fit.minimum, QSize(960, 560));
  auto dialog = open();
  const QSize available = dialog->screen()->availableGeometry().size() - QSize(16, 48);
  // On a screen narrower than the minimum width the minimum wins, so the bound never drops below
  // 960.
  EXPECT_LE(dialog->width(), std::max(available.width(), 960)) << "opened wider than its screen";
  for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>()) {
    for (int i = 0; i < tabs->count(); ++i) {
      // Brings each page to the front before measuring, so that a page too large for the room
      // fails under its own index.
      tabs->setCurrentIndex(i);
      EXPECT_LE(dialog->minimumSizeHint().width(), room.width()) << i;
      EXPECT_LE(dialog->minimumSizeHint().height(), room.height()) << i;
    }
  }
}

TEST_F(群发中心, 筛选与摘要) {
  // One record of each outcome, so that every count in the summary but the pending one is 1.
  channel.store.append_record(record("R1", RecordStatus::Success, q("文本")));
  channel.store.append_record(record("R2", RecordStatus::Failed, q("图片计划"), q("网络超时")));
  channel.store.append_record(record("R3", RecordStatus::Skipped, q("文本")));
  auto dialog = open();
  EXPECT_EQ(dialog->windowTitle(), q("SafeW 群发中心"));
  EXPECT_EQ(dialog->records_tab().table()->rowCount(), 3);
  EXPECT_EQ(dialog->summary_label()->text(),
            q("共 3 条  当前 3 条  成功 1  失败 1  跳过 1  待发 0"));
  EXPECT_EQ(dialog->records_tab().hint()->text(),
            q("可导出当前筛选结果，或选中一行复制详情和处理建议。"));
  dialog->records_tab().status_filter()->setCurrentIndex(2);  // 失败
  EXPECT_EQ(dialog->records_tab().table()->rowCount(), 1);
  EXPECT_EQ(dialog->records_tab().table()->item(0, 3)->text(), q("测试计划群（-1001）"));
  // Clears the status filter first, so the empty table that follows is due to the keyword alone.
  dialog->records_tab().status_filter()->setCurrentIndex(0);
  dialog->records_tab().keyword()->setText(q("不存在的群"));
  EXPECT_EQ(dialog->records_tab().table()->rowCount(), 0);
  EXPECT_EQ(dialog->records_tab().hint()->text(), q("当前筛选条件下没有记录。"));
  // Exporting an empty selection gives a hint and leaves the export path empty.
  dialog->actions().export_records();
  EXPECT_EQ(dialog->records_tab().hint()->text(), q("当前没有可导出的发送记录。"));
  EXPECT_TRUE(dialog->last_export_path().isEmpty());
}

TEST_F(群发中心, 导出CSV与复制) {
  // Puts formula starters into two columns, the error text and the plan id. Neither value holds a
  // comma or double quote, so both should appear in the file unquoted, with just the apostrophe in
  // front.
  MassSendRecord evil =
      record("R1", RecordStatus::Failed, q("文本"), QStringLiteral("=cmd|' /C calc'!A0"));
  evil.plan_id = QStringLiteral("@evil");
  channel.store.append_record(evil);
  auto dialog = open();
  dialog->actions().export_records();
  ASSERT_FALSE(dialog->last_export_path().isEmpty());
  EXPECT_TRUE(QFileInfo(dialog->last_export_path()).fileName().startsWith("safew-send-records-"));
  QFile file(dialog->last_export_path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // Asserted before the three mark bytes are cut off, since otherwise mid(3) would eat the start
  // of the header.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  const QString text = QString::fromUtf8(bytes.mid(3));
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines[0],
            q("发送时间,状态,格式,目标群,计划编号,内容摘要,失败类型,失败原因,处理建议,消息ID"));
  EXPECT_TRUE(lines[1].contains(QStringLiteral(",'@evil,")));
  EXPECT_TRUE(lines[1].contains(QStringLiteral("'=cmd|' /C calc'!A0"))) << lines[1].toStdString();

  // Runs before any row is selected: copying without a selection must answer with a hint.
  dialog->actions().copy_record();
  EXPECT_EQ(dialog->records_tab().hint()->text(), q("请先选中一条发送记录。"));
  select(dialog->records_tab().table(), 0);
  dialog->actions().copy_record();
  EXPECT_EQ(dialog->records_tab().hint()->text(), q("已复制选中发送记录。"));
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith(
      q("发送时间：2026-06-24T10:00:00\n状态：失败\n")));
}

TEST_F(群发中心, 失败文本重试经后台发送) {
  channel.保存(channel.配置());
  MassSendRecord failed = record("R1", RecordStatus::Failed, q("文本"), q("网络超时"));
  // This is the text that goes out again. It differs from the preview on purpose, so the request
  // check below shows which of the two was sent.
  failed.retry_content = q("重试的计划正文");
  channel.store.append_record(failed);
  auto dialog = open();
  select(dialog->records_tab().table(), 0);
  dialog->actions().retry_record();
  // The retry runs in the background, so the requests, the hint and the new record are checked
  // after it has finished.
  wait(*dialog);
  ASSERT_EQ(confirms.size(), 1u);
  EXPECT_EQ(confirms[0].send_summary, q("文本重试"));
  EXPECT_TRUE(confirms[0].send_text.endsWith(q("重试正文：\n重试的计划正文")));
  const auto requests = channel.发送请求();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(文本字段(requests[0], "text"), q("重试的计划正文"));
  EXPECT_EQ(dialog->records_tab().hint()->text(), q("重试发送成功，已新增一条成功记录。"));
  // A retry leaves the failed record in place and adds a new one that points back to it, giving
  // two records and a retry count of 1 for R1.
  EXPECT_EQ(dialog->records().size(), 2u);
  EXPECT_EQ(channel.store.count_retry_records(QStringLiteral("R1")), 1);
}

// Plans of a few hundred numbers pass 2,000 characters and stay within what
// SafeW takes in one message: such a text failed once is retried whole.
TEST_F(群发中心, 长文本失败后可以重试) {
  channel.保存(channel.配置());
  QString text = q("计划正文");
  // Each pass adds a space and three digits. Starting from 4 characters, 600 passes reach exactly
  // 2404; the truncate keeps that length fixed should the opening text change.
  while (text.size() < 2404)
    text += QStringLiteral(" %1").arg(text.size() % 1000, 3, 10, QChar('0'));
  text.truncate(2404);
  mass_send_service::MassSendTask task;
  task.plan_id = QStringLiteral("JH-LONG");
  task.content = text;
  // One failing answer is queued, and the first send uses it up. The retry later meets the
  // channel's usual answer and succeeds.
  channel.fake.排队应答({502, "<html>Bad Gateway</html>", "text/html"});
  const auto store = std::make_shared<const mass_send_store::MassSendStore>(channel.store_file);
  const mass_send_service::MassSendResult first =
      std::async(std::launch::async, [&] {
        return mass_send_service::MassSendService(store).send_safew_text(task);
      }).get();
  ASSERT_EQ(first.record.status, RecordStatus::Failed);

  auto dialog = open();
  select(dialog->records_tab().table(), 0);
  dialog->actions().retry_record();
  wait(*dialog);
  EXPECT_EQ(dialog->records_tab().hint()->text(), q("重试发送成功，已新增一条成功记录。"));
  const auto requests = channel.发送请求();
  // Request 0 is the failed first send and request 1 the retry, whose text must equal the original
  // in full.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(文本字段(requests[1], "text"), text);
}

TEST_F(群发中心, 重试的拒绝与图片重发) {
  channel.保存(channel.配置());
  channel.store.append_record(record("OK", RecordStatus::Success, q("文本")));
  channel.store.append_record(record("IMG", RecordStatus::Failed, q("图片计划"), q("网络超时")));
  MassSendRecord full = record("FULL", RecordStatus::Failed, q("文本"), q("网络超时"));
  full.retry_content = q("正文");
  channel.store.append_record(full);
  // Three retries pointing at FULL use up the limit of 3. The id is replaced after record() has
  // built the preview, so these previews end in X and row_of cannot mistake them for FULL.
  for (int i = 1; i <= 3; ++i) {
    MassSendRecord retry = record("X", RecordStatus::Failed, q("文本"), q("网络超时"));
    retry.record_id = QStringLiteral("RETRY%1").arg(i);
    retry.retry_of_record_id = QStringLiteral("FULL");
    retry.retry_index = i;
    channel.store.append_record(retry);
  }
  auto dialog = open();
  // Finds a row by the end of its preview in column 5, so the test doesn't depend on the sort
  // order. Returns -1 if no row matches.
  auto row_of = [&](const QString& id) {
    for (int row = 0; row < dialog->records_tab().table()->rowCount(); ++row) {
      if (dialog->records_tab().table()->item(row, 5)->text().endsWith(id)) return row;
    }
    return -1;
  };
  select(dialog->records_tab().table(), row_of(QStringLiteral("OK")));
  dialog->actions().retry_record();
  EXPECT_EQ(dialog->records_tab().hint()->text(),
            q("只有失败记录可以重试，成功或已跳过记录不会重复发送。"));
  select(dialog->records_tab().table(), row_of(QStringLiteral("FULL")));
  dialog->actions().retry_record();
  wait(*dialog);
  EXPECT_EQ(dialog->records_tab().hint()->text(),
            q("这条失败记录已达到最多重试次数（3/3），不会继续发送。"));
  select(dialog->records_tab().table(), row_of(QStringLiteral("IMG")));
  dialog->actions().retry_record();
  wait(*dialog);
  // The image record takes the media route instead of the text one. It has no earlier retry, so it
  // names itself as the source and gets index 1.
  ASSERT_EQ(media.size(), 1u);
  EXPECT_EQ(media[0].source, QStringLiteral("IMG"));
  EXPECT_EQ(media[0].index, 1);
  EXPECT_EQ(dialog->records_tab().hint()->text(),
            q("图片计划重发失败：选中记录不属于当前计划，请切换到对应计划页签后再重发。"));
  // Covers all three attempts: the two refusals and the image retry must leave the text channel
  // untouched.
  EXPECT_TRUE(channel.发送请求().empty());
}

TEST_F(群发中心, 队列取消立即发送和暂停) {
  channel.保存(channel.配置());
  // Adds a queue item whose digest is built from its own content, so the two agree.
  auto add = [&](const QString& content, QueueStatus status) {
    MassSendQueueItem item;
    item.plan_id = QStringLiteral("JH-1");
    item.target_chat_id = QStringLiteral("-1001");
    item.send_format = q("文本");
    item.content = content;
    item.content_digest = mass_send_records::build_content_digest(content);
    item.status = status;
    return channel.store.append_queue_item(item);
  };
  add(q("待发一"), QueueStatus::Pending);
  add(q("失败的"), QueueStatus::Failed);
  add(q("准备中"), QueueStatus::Preparing);
  auto dialog = open();
  dialog->tabs()->setCurrentIndex(1);
  EXPECT_TRUE(
      dialog->summary_label()->text().startsWith(q("队列 3 条  当前 3 条  待发 1  准备 1")));
  QTableWidget* table = dialog->queue_tab().table();
  // Compares the whole cell, which works because these contents are far below the length at which
  // previews are cut. Rows are looked up again before each action, since an action may refresh the
  // table.
  auto row_of = [&](const QString& content) {
    for (int row = 0; row < table->rowCount(); ++row) {
      if (table->item(row, 5)->text() == content) return row;
    }
    return -1;
  };
  // A preparing item cannot be sent yet but can be cancelled, while a failed one can no longer be
  // cancelled. The refusals are checked without waiting, the accepted actions after wait().
  select(table, row_of(q("准备中")));
  dialog->actions().send_queue_item_now();
  EXPECT_EQ(dialog->queue_tab().hint()->text(), q("图片素材还在准备中，生成完成后才能立即发送。"));
  select(table, row_of(q("失败的")));
  dialog->actions().cancel_queue_item();
  EXPECT_EQ(dialog->queue_tab().hint()->text(),
            q("只有待发送或准备素材中的队列任务可以取消，已完成或失败任务不再改状态。"));
  select(table, row_of(q("准备中")));
  dialog->actions().cancel_queue_item();
  wait(*dialog);
  EXPECT_EQ(dialog->queue_tab().hint()->text(), q("已取消选中的队列任务。"));

  select(table, row_of(q("待发一")));
  dialog->actions().send_queue_item_now();
  wait(*dialog);
  EXPECT_EQ(dialog->queue_tab().hint()->text(), q("选中队列任务发送成功，已写入发送记录。"));
  // Just the pending item went out; the refused send of the preparing one made no request.
  ASSERT_EQ(channel.发送请求().size(), 1u);
  EXPECT_EQ(文本字段(channel.发送请求()[0], "text"), q("待发一"));

  EXPECT_EQ(dialog->queue_tab().pause_button()->text(), q("暂停群发"));
  dialog->actions().toggle_pause();
  wait(*dialog);
  EXPECT_EQ(dialog->queue_tab().pause_button()->text(), q("恢复群发"));
  // Exactly one notification: the cancel and the send before it must not report a changed queue
  // state, but the pause does.
  EXPECT_EQ(state_changes, 1);
  // Read back through the test's own store, which shows that the pause was saved and not merely
  // displayed.
  EXPECT_TRUE(channel.store.load_safew_config().send_paused);
  EXPECT_EQ(dialog->queue_tab().hint()->text(),
            q("SafeW 自动群发已暂停，队列会继续保留但不会自动发送。"));
}

TEST_F(群发中心, 诊断查看相关回到记录页) {
  channel.store.append_record(record("R1", RecordStatus::Failed, q("文本"), q("网络超时")));
  auto dialog = open();
  dialog->tabs()->setCurrentIndex(2);
  ASSERT_EQ(dialog->diagnosis_tab().table()->rowCount(), 1);
  // Takes the category from the table, so the test follows whatever name the diagnosis gives this
  // error.
  const QString category = dialog->diagnosis_tab().table()->item(0, 0)->text();
  select(dialog->diagnosis_tab().table(), 0);
  dialog->actions().show_related();
  EXPECT_EQ(dialog->tabs()->currentIndex(), 0);
  // The jump works by using the category as the keyword filter of the records tab.
  EXPECT_EQ(dialog->records_tab().keyword()->text(), category);
  EXPECT_EQ(dialog->records_tab().hint()->text(), q("已定位失败类型：") + category);
  dialog->actions().export_diagnosis();
  EXPECT_TRUE(
      QFileInfo(dialog->last_export_path()).fileName().startsWith("safew-failure-diagnosis-"));
}

}  // namespace mass_send_records_dialog_test
