// Shows the SafeW mass-send centre over a store of sample records and queue
// items, for looking at it on a real display:
//   mass_send_records_demo [width] [height] [tab]
// Without a size (or with 0 0) the centre takes the size it chooses itself
// for the screen.
#include "数据模块/mass_send_store.h"
#include "界面模块/计划追号/mass_send_records_dialog.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

// Writes sample history records and queue items through a store object, then opens the dialog on
// the same file. The dialog is given the data by path alone, in `store_file`, so the records are
// appended before it is built. The samples mix successes, failures, a skip and an unknown outcome.
// The temporary folder is declared before the dialog, so it is removed only after the dialog is
// gone.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int width = args.size() > 1 ? args[1].toInt() : 0;
  const int height = args.size() > 2 ? args[2].toInt() : 0;
  const int tab = args.size() > 3 ? args[3].toInt() : 0;
  QTemporaryDir dir;
  // Set before the store and the dialog are made, so code that reads this variable later finds the
  // temporary folder.
  qputenv("VELQUA_RUNTIME_ROOT", dir.path().toUtf8());
  const QString file = QDir(dir.path()).filePath(QStringLiteral("safew_mass_send.json"));
  const mass_send_store::MassSendStore store(file);
  using mass_send_records::RecordStatus;
  const struct {
    RecordStatus status;
    const char* format;
    const char* error;
  } samples[] = {
      {RecordStatus::Success, "文本", ""},
      {RecordStatus::Failed, "图片计划", "Bad Request: chat not found"},
      {RecordStatus::Skipped, "文本", "同一计划已向该 SafeW 会话成功发送过相同内容。"},
      {RecordStatus::Failed, "趋势K线", "SafeW 请求超时，请检查网络后重试。"},
      {RecordStatus::Success, "趋势K线", ""},
      {RecordStatus::Failed, "文本", "SafeW 请求超时，请检查网络后重试。"},
      {RecordStatus::Unknown, "文本",
       "已发送，结果未知：SafeW 连接在回复前中断。消息可能已经发出，请先到 SafeW "
       "群里确认，再决定是否重新发送。"},
  };
  // Keeps the sample rows apart: sample 0 gets plan JH20261201100 and minute 10:10, sample 6 gets
  // JH20261201106 and minute 10:16.
  int n = 0;
  for (const auto& s : samples) {
    mass_send_records::MassSendRecord r;
    r.status = s.status;
    r.send_format = QString::fromUtf8(s.format);
    r.plan_id = QStringLiteral("JH20261201%1").arg(100 + n);
    r.target_chat_id = QStringLiteral("-100200300");
    r.target_chat_name = QString::fromUtf8("计划观察群");
    r.content_preview =
        QString::fromUtf8("善意提醒：仅做数据观察，理性参考 百十个 直选大底 第%1期计划").arg(n);
    r.error_message = QString::fromUtf8(s.error);
    r.created_at = QStringLiteral("2026-12-01T10:%1:00").arg(10 + n);
    // Only a success carries a sending time and a message id; failed, skipped and unknown records
    // leave both unset.
    if (s.status == RecordStatus::Success) {
      r.sent_at = r.created_at;
      r.safe_w_message_id = QString::number(1000 + n);
    }
    store.append_record(r);
    ++n;
  }
  for (int i = 0; i < 4; ++i) {
    mass_send_records::MassSendQueueItem q;
    q.plan_id = QStringLiteral("JH20261201%1").arg(200 + i);
    q.target_chat_id = QStringLiteral("-100200300");
    q.target_chat_name = QString::fromUtf8("计划观察群");
    q.send_format = QString::fromUtf8(i == 1 ? "图片计划" : i == 2 ? "趋势K线" : "文本");
    q.content = QString::fromUtf8("VelquaAI 百十个 直选大底 计划 %1").arg(i);
    q.content_digest = mass_send_records::build_content_digest(q.content);
    // Items 0 and 1 are pending, item 2 is preparing and item 3 has failed, so one short queue
    // shows three states.
    q.status = i == 3   ? mass_send_records::QueueStatus::Failed
               : i == 2 ? mass_send_records::QueueStatus::Preparing
                        : mass_send_records::QueueStatus::Pending;
    if (i == 3) q.error_message = QStringLiteral("Forbidden: bot was kicked from the group chat");
    // The minute has a fixed leading zero, so this pattern holds for i from 0 to 9 only.
    q.scheduled_at = QStringLiteral("2026-12-01T11:0%1:00.000").arg(i);
    store.append_queue_item(q);
  }
  MassSendRecordsDependencies dependencies;
  dependencies.store_file = file;
  MassSendRecordsDialog dialog(dependencies);
  // Both sizes must be positive; a single one is ignored, as is text that toInt() turns into 0.
  if (width > 0 && height > 0) dialog.resize(width, height);
  dialog.tabs()->setCurrentIndex(tab);
  dialog.show();
  return app.exec();
}
