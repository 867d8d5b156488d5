/*
 * Keeps in-memory copies of the send records and the queue and turns the window's requests into
 * work on them. A reload reads the store in a worker lambda, then its result callback replaces the
 * list, filters it into the shown list, hands that to the face and rebuilds the diagnosis from
 * both full lists. Row numbers coming back from the window index the shown lists, so these must
 * stay in step with the tables. Queue sends and text retries share one busy flag, which is raised
 * before the task starts and lowered in its result or error callback.
 */
#include "界面模块/计划追号/mass_send_records_actions.h"

#include "common/时钟工具.h"
#include "数据模块/mass_send_store.h"
#include "数据模块/project_paths.h"
#include "数据模块/runtime_cache_cleanup.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QSaveFile>

namespace mass_send_records_actions_cpp {

using mass_send_records::MassSendQueueItem;
using mass_send_records::MassSendRecord;
using mass_send_records::QueueStatus;
using mass_send_records::RecordStatus;
using mass_send_records::SafeWChannelConfig;
namespace view = mass_send_records_view;

// Gives the trimmed text, or a dash when nothing is left: " A1 " becomes "A1" and a string of
// blanks becomes "-".
QString ra_dash(const QString& value) {
  return value.trimmed().isEmpty() ? QStringLiteral("-") : value.trimmed();
}

// The second argument is the text handed over for errors that carry no usable message of their
// own.
QString ra_error_of(const std::exception_ptr& error) {
  return 后台任务::失败文本(error, QStringLiteral("未知错误"));
}

// Shown by fill_queue only when at least one queue row passes the filter; an empty queue and an
// empty filter result have their own texts.
const QString ra_queue_hint = QString::fromUtf8(
    "待发送任务可取消或立即发送；准备素材中的图片任务可取消但需等待生成后再发送。");

// Carries a worker's findings to its result callback in one value. load_all fills all three
// fields; reload_queue leaves records empty, and its callback must not copy that into m_records.
struct 全部 {
  std::vector<MassSendRecord> records;
  std::vector<MassSendQueueItem> queue;
  bool paused = false;
};

}  // namespace mass_send_records_actions_cpp

using namespace mass_send_records_actions_cpp;

// The face struct holds references, so the four faces have to outlive this object. The
// dependencies are moved in and owned here.
MassSendRecordsActions::MassSendRecordsActions(MassSendRecordsFace face,
                                               MassSendRecordsDependencies dependencies)
    : m_face(face), m_dependencies(std::move(dependencies)) {
  // A limit of 0 or below becomes 1, so the list calls below are never given a non-positive limit;
  // 100 stays 100.
  m_dependencies.limit = std::max(1, m_dependencies.limit);
}

MassSendRecordsActions::~MassSendRecordsActions() = default;

// Reads records, queue and pause state in one task. The worker captures copies of the path and the
// limit instead of this, so it touches no member; members and faces change only in the two
// callbacks.
void MassSendRecordsActions::load_all() {
  m_tasks.启动(
      QStringLiteral("load"),
      [file = m_dependencies.store_file, limit = m_dependencies.limit](const 取消令牌&) {
        const mass_send_store::MassSendStore store(file);
        全部 all;
        all.records = store.list_records(limit);
        // Both recoveries run before list_queue so that the list returned is the one they leave
        // behind. Listing first would show items in the state they had before recovery.
        store.recover_stale_sending_items();
        store.recover_stale_preparing_items();
        all.queue = store.list_queue(limit);
        all.paused = store.load_safew_config().send_paused;
        return all;
      },
      [this](全部 all) {
        m_records = std::move(all.records);
        m_queue = std::move(all.queue);
        m_face.queue.显示暂停(all.paused);
        fill_records();
        // m_loaded is still false on the first load, so the queue hint is left alone then; a later
        // load_all passes true and writes it. Setting m_loaded before this line would lose that
        // difference.
        fill_queue(m_loaded);
        fill_diagnosis(false);
        m_loaded = true;
      },
      [this](std::exception_ptr error) {
        // A failed load counts as loaded too, so loaded() means that a first attempt has ended,
        // not that the lists hold data. The lists keep what they had.
        m_loaded = true;
        m_face.records.设置记录提示(QStringLiteral("SafeW发送记录读取失败：") + ra_error_of(error));
      });
}

void MassSendRecordsActions::refresh_records() { reload_records({}); }

// Reads the records again and, if after is not empty, ends with that text as the hint. On failure
// the old list stays and after is dropped in favour of the read error.
void MassSendRecordsActions::reload_records(const QString& after) {
  m_tasks.启动(
      QStringLiteral("records"),
      [file = m_dependencies.store_file, limit = m_dependencies.limit](const 取消令牌&) {
        return mass_send_store::MassSendStore(file).list_records(limit);
      },
      [this, after](std::vector<MassSendRecord> records) {
        m_records = std::move(records);
        fill_records();
        fill_diagnosis(false);
        // This has to follow fill_records, which writes a hint of its own on every call and would
        // replace the outcome text.
        if (!after.isEmpty()) m_face.records.设置记录提示(after);
      },
      [this](std::exception_ptr error) {
        m_face.records.设置记录提示(QStringLiteral("SafeW发送记录读取失败：") + ra_error_of(error));
      });
}

void MassSendRecordsActions::refresh_queue() { reload_queue({}); }

// The queue counterpart of reload_records. It repeats the stale-item recovery and also refreshes
// the pause display, since the flag lives in the stored channel settings rather than in a member
// here.
void MassSendRecordsActions::reload_queue(const QString& after) {
  m_tasks.启动(
      QStringLiteral("queue"),
      [file = m_dependencies.store_file, limit = m_dependencies.limit](const 取消令牌&) {
        const mass_send_store::MassSendStore store(file);
        store.recover_stale_sending_items();
        store.recover_stale_preparing_items();
        全部 all;
        all.queue = store.list_queue(limit);
        all.paused = store.load_safew_config().send_paused;
        return all;
      },
      [this, after](全部 all) {
        m_queue = std::move(all.queue);
        m_face.queue.显示暂停(all.paused);
        // Passing true writes the general queue hint first; a non-empty after then replaces it
        // below, so the order matters.
        fill_queue(true);
        fill_diagnosis(false);
        if (!after.isEmpty()) m_face.queue.设置队列提示(after);
      },
      [this](std::exception_ptr error) {
        m_face.queue.设置队列提示(QStringLiteral("SafeW自动队列读取失败：") + ra_error_of(error));
      });
}

void MassSendRecordsActions::refresh_diagnosis() { fill_diagnosis(true); }

// Works from m_records alone without reading the store, so a filter change is cheap. The hint
// tells an empty list from a filter that matches nothing: 5 loaded records with 0 matches give the
// filter text.
void MassSendRecordsActions::fill_records() {
  const view::筛选 filter = m_face.records.记录筛选();
  m_shown_records.clear();
  for (const MassSendRecord& r : m_records) {
    if (view::record_matches(r, filter)) m_shown_records.push_back(r);
  }
  // The face receives the same vector, in the same order, that selected_record later indexes by
  // row. Sorting or dropping rows on one side only would make actions hit the wrong record.
  m_face.records.显示记录(m_shown_records);
  m_face.records.设置记录提示(
      m_records.empty() ? QStringLiteral("当前暂无 SafeW 发送记录。")
      : m_shown_records.empty()
          ? QStringLiteral("当前筛选条件下没有记录。")
          : QStringLiteral("可导出当前筛选结果，或选中一行复制详情和处理建议。"));
}

// With asked false only the table changes and the present hint stays, which keeps a background
// refresh from wiping a message the user has yet to read.
void MassSendRecordsActions::fill_queue(bool asked) {
  const view::筛选 filter = m_face.queue.队列筛选();
  m_shown_queue.clear();
  for (const MassSendQueueItem& q : m_queue) {
    if (view::queue_matches(q, filter)) m_shown_queue.push_back(q);
  }
  m_face.queue.显示队列(m_shown_queue);
  if (asked) {
    m_face.queue.设置队列提示(m_queue.empty() ? QStringLiteral("当前暂无 SafeW 自动队列任务。")
                              : m_shown_queue.empty()
                                  ? QStringLiteral("当前筛选条件下没有队列任务。")
                                  : ra_queue_hint);
  }
}

// Builds the diagnosis from the full lists, not the shown ones, so the filters of the records and
// queue tabs don't affect it. Items are filtered before grouping, so the grouped rows cover only
// matching items. It has to run again whenever m_records or m_queue changes.
void MassSendRecordsActions::fill_diagnosis(bool asked) {
  const std::vector<view::诊断项> items = view::diagnosis_items(m_records, m_queue);
  // Remembers whether there was anything before filtering; m_diag_rows alone can't tell "no
  // failures" from "all filtered out".
  m_diag_any = !items.empty();
  const view::诊断筛选 filter = m_face.diagnosis.诊断筛选();
  std::vector<view::诊断项> shown;
  for (const view::诊断项& item : items) {
    if (view::diagnosis_matches(item, filter)) shown.push_back(item);
  }
  m_diag_rows = view::group_diagnosis(shown);
  m_face.diagnosis.显示诊断(m_diag_rows);
  if (asked) {
    m_face.diagnosis.设置诊断提示(
        !m_diag_any ? QStringLiteral("当前没有需要诊断的失败或跳过记录。")
        : m_diag_rows.empty()
            ? QStringLiteral("当前筛选条件下没有诊断结果。")
            : QStringLiteral("建议先处理影响数量最多的失败类型，再回到发送记录页按规则重试。"));
  }
}

// Returns a copy, so a caller can keep the record after a reload has replaced the lists. A row of
// -1 or one past the end gives nullopt; with 3 shown records only rows 0 to 2 are accepted.
std::optional<MassSendRecord> MassSendRecordsActions::selected_record() const {
  const int row = m_face.records.选中记录行();
  if (row < 0 || row >= static_cast<int>(m_shown_records.size())) {
    return std::nullopt;
  }
  return m_shown_records[static_cast<std::size_t>(row)];
}

// The range check comes before the cast, because -1 turned into size_t would become a huge index.
std::optional<MassSendQueueItem> MassSendRecordsActions::selected_queue_item() const {
  const int row = m_face.queue.选中队列行();
  if (row < 0 || row >= static_cast<int>(m_shown_queue.size())) {
    return std::nullopt;
  }
  return m_shown_queue[static_cast<std::size_t>(row)];
}

void MassSendRecordsActions::copy_record() {
  const std::optional<MassSendRecord> record = selected_record();
  if (!record) {
    m_face.records.设置记录提示(QStringLiteral("请先选中一条发送记录。"));
    return;
  }
  QApplication::clipboard()->setText(view::record_copy_text(*record));
  m_face.records.设置记录提示(QStringLiteral("已复制选中发送记录。"));
}

void MassSendRecordsActions::copy_queue_item() {
  const std::optional<MassSendQueueItem> item = selected_queue_item();
  if (!item) {
    m_face.queue.设置队列提示(QStringLiteral("请先选中一条自动队列任务。"));
    return;
  }
  QApplication::clipboard()->setText(view::queue_copy_text(*item));
  m_face.queue.设置队列提示(QStringLiteral("已复制选中队列任务。"));
}

// Takes all rows now shown in the diagnosis, whatever row is selected, unlike the two copy actions
// above.
void MassSendRecordsActions::copy_diagnosis() {
  if (m_diag_rows.empty()) {
    m_face.diagnosis.设置诊断提示(QStringLiteral("当前没有可复制的诊断结果。"));
    return;
  }
  QApplication::clipboard()->setText(view::diagnosis_report(m_diag_rows));
  m_face.diagnosis.设置诊断提示(QStringLiteral("已复制当前失败诊断报告。"));
}

// Writes the document to a time-stamped CSV file and returns its path; throws 无效值错误 if the folder
// or the file can't be written. The name resolves to one second, so two exports with the same
// prefix within that second share a path and the later one replaces the earlier.
QString MassSendRecordsActions::write_export(const QString& prefix, const QByteArray& document) {
  const QString folder =
      m_dependencies.export_folder.isEmpty()
          ? QDir(project_paths::get_runtime_cache_dir()).filePath(MASS_SEND_EXPORT_DIR)
          : m_dependencies.export_folder;
  if (!QDir().mkpath(folder)) throw 无效值错误(QStringLiteral("无法创建导出文件夹：") + folder);
  const QString path =
      QDir(folder).filePath(prefix + 时钟::本地时间().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                            QStringLiteral(".csv"));
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failed export leaves
  // no half-written CSV under the final name.
  QSaveFile file(path);
  // The order is fixed by the short-circuit: open, write, then commit. A write shorter than the
  // document counts as a failure and skips the commit, which discards the temporary file.
  if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() ||
      !file.commit()) {
    throw 无效值错误(QStringLiteral("导出文件写入失败：") + path);
  }
  return path;
}

// Exports the filtered rows, not all loaded records. It runs directly in the call rather than as a
// task, so the hint can be set straight after writing.
void MassSendRecordsActions::export_records() {
  if (m_shown_records.empty()) {
    m_face.records.设置记录提示(QStringLiteral("当前没有可导出的发送记录。"));
    return;
  }
  std::vector<QStringList> rows;
  for (const MassSendRecord& r : m_shown_records) rows.push_back(view::record_csv_row(r));
  try {
    // The assignment happens only once write_export has returned, so after a failure m_last_export
    // still names the last successful export.
    m_last_export = write_export(QStringLiteral("safew-send-records-"),
                                 view::csv_document(view::record_csv_header(), rows));
    m_face.records.设置记录提示(QStringLiteral("已导出当前筛选记录：") + m_last_export);
  } catch (const 无效值错误& error) {
    m_face.records.设置记录提示(QStringLiteral("导出失败：") + error.消息());
  }
}

void MassSendRecordsActions::export_diagnosis() {
  if (m_diag_rows.empty()) {
    m_face.diagnosis.设置诊断提示(QStringLiteral("当前没有可导出的诊断结果。"));
    return;
  }
  std::vector<QStringList> rows;
  for (const view::诊断行& r : m_diag_rows) rows.push_back(view::diagnosis_csv_row(r));
  try {
    m_last_export = write_export(QStringLiteral("safew-failure-diagnosis-"),
                                 view::csv_document(view::diagnosis_csv_header(), rows));
    m_face.diagnosis.设置诊断提示(QStringLiteral("已导出当前诊断报告：") + m_last_export);
  } catch (const 无效值错误& error) {
    m_face.diagnosis.设置诊断提示(QStringLiteral("导出失败：") + error.消息());
  }
}

// Leads from a diagnosis row to the matching entries. A category found in at least one record
// opens the records tab; with a record_count of 0 it can only come from the queue, so that tab is
// opened.
void MassSendRecordsActions::show_related() {
  const int row = m_face.diagnosis.选中诊断行();
  if (row < 0 || row >= static_cast<int>(m_diag_rows.size())) {
    m_face.diagnosis.设置诊断提示(QStringLiteral("请先选中一个失败类型。"));
    return;
  }
  const view::诊断行& chosen = m_diag_rows[static_cast<std::size_t>(row)];
  // Category and target tab are copied out first because chosen refers into m_diag_rows. Moving
  // the window to other filters may refill those rows, after which the reference would dangle.
  const QString category = chosen.category;
  const bool in_records = chosen.record_count > 0;
  m_face.window.定位失败类型(in_records, category);
  // The hint is set after the jump, since refilling a table for the new filter writes a hint of
  // its own.
  if (in_records) {
    m_face.records.设置记录提示(QStringLiteral("已定位失败类型：") + category);
  } else {
    m_face.queue.设置队列提示(QStringLiteral("已定位失败类型：") + category);
  }
}

// Accepts Pending and Preparing items only. The status tested is the one from the last load; the
// store is then asked by queue_id, and an error it raises appears in the queue hint.
void MassSendRecordsActions::cancel_queue_item() {
  const std::optional<MassSendQueueItem> item = selected_queue_item();
  if (!item) {
    m_face.queue.设置队列提示(QStringLiteral("请先选中一条待发送队列任务。"));
    return;
  }
  if (item->status != QueueStatus::Pending && item->status != QueueStatus::Preparing) {
    m_face.queue.设置队列提示(
        QStringLiteral("只有待发送或准备素材中的队列任务可以取消，已完成或失败任务不再改状态。"));
    return;
  }
  m_tasks.启动(
      QStringLiteral("cancel"),
      [file = m_dependencies.store_file, id = item->queue_id](const 取消令牌&) {
        return mass_send_store::MassSendStore(file).cancel_queue_item(id);
      },
      [this](MassSendQueueItem) { reload_queue(QStringLiteral("已取消选中的队列任务。")); },
      [this](std::exception_ptr error) { m_face.queue.设置队列提示(ra_error_of(error)); });
}

// Flips the stored flag, not the one on display, so the result follows the settings as they are
// when the task runs.
void MassSendRecordsActions::toggle_pause() {
  m_tasks.启动(
      QStringLiteral("pause"),
      [file = m_dependencies.store_file](const 取消令牌&) {
        const mass_send_store::MassSendStore store(file);
        // The whole configuration is loaded and saved back with one field changed, which keeps the
        // other channel settings as they were read.
        SafeWChannelConfig config = store.load_safew_config();
        config.send_paused = !config.send_paused;
        return store.save_safew_config(config).send_paused;
      },
      [this](bool paused) {
        m_face.queue.显示暂停(paused);
        if (m_dependencies.queue_state_changed) m_dependencies.queue_state_changed();
        m_face.queue.设置队列提示(
            paused ? QStringLiteral("SafeW 自动群发已暂停，队列会继续保留但不会自动发送。")
                   : QStringLiteral("SafeW 自动群发已恢复，后续到期队列可继续发送。"));
      },
      [this](std::exception_ptr error) {
        m_face.queue.设置队列提示(QStringLiteral("SafeW群发暂停开关保存失败：") +
                                  ra_error_of(error));
      });
}

// Returns true when the caller must stop. The flag covers queue sends and text retries together,
// so either one blocks the other; the argument only picks the tab that shows the reason.
bool MassSendRecordsActions::refuse_while_busy(bool records) {
  if (!m_action_running) return false;
  const QString text = QStringLiteral("SafeW 正在后台处理上一条任务，请稍候。");
  if (records) {
    m_face.records.设置记录提示(text);
  } else {
    m_face.queue.设置队列提示(text);
  }
  return true;
}

// Sends one Pending item without waiting for its turn. Preparing is tested separately, ahead of
// the general check, so the user learns that the image is still being generated.
void MassSendRecordsActions::send_queue_item_now() {
  if (refuse_while_busy(false)) return;
  const std::optional<MassSendQueueItem> item = selected_queue_item();
  if (!item) {
    m_face.queue.设置队列提示(QStringLiteral("请先选中一条待发送队列任务。"));
    return;
  }
  if (item->status == QueueStatus::Preparing) {
    m_face.queue.设置队列提示(QStringLiteral("图片素材还在准备中，生成完成后才能立即发送。"));
    return;
  }
  if (item->status != QueueStatus::Pending) {
    m_face.queue.设置队列提示(QStringLiteral("只有待发送队列任务可以立即发送。"));
    return;
  }
  // Raised before the task starts, so a second click is refused at once. Every callback that ends
  // this task must lower it and enable the button again, or further sends stay blocked.
  m_action_running = true;
  m_face.queue.设置立即发送可用(false);
  m_face.queue.设置队列提示(QStringLiteral("选中队列正在后台发送，界面可继续查看记录。"));
  m_tasks.启动(
      QStringLiteral("queue-send"),
      [file = m_dependencies.store_file, http = m_dependencies.http,
       id = item->queue_id](const 取消令牌&) {
        auto store = std::make_shared<const mass_send_store::MassSendStore>(file);
        const mass_send_service::MassSendService service(store, http);
        // The channel settings are read in the worker just before sending, so changes saved since
        // the last load take effect.
        return service.process_safew_queue_item(id, store->load_safew_config());
      },
      [this](mass_send_service::MassSendQueueProcessResult result) {
        m_action_running = false;
        m_face.queue.设置立即发送可用(true);
        QString hint;
        // The order of the cases matters: not processed, sent, skipped as a duplicate, then
        // failed. A skipped send has success false, so without its own case it would be reported
        // as a failure.
        if (!result.processed) {
          hint = result.message.isEmpty() ? QStringLiteral("队列任务未发送。") : result.message;
        } else if (result.send_result && result.send_result->success) {
          hint = QStringLiteral("选中队列任务发送成功，已写入发送记录。");
        } else if (result.send_result &&
                   result.send_result->record.status == RecordStatus::Skipped) {
          hint = QStringLiteral("选中队列任务已跳过：此前已成功发送过相同内容。");
        } else {
          const QString message = result.send_result ? result.send_result->message : result.message;
          hint = QStringLiteral("选中队列任务发送失败：") +
                 (message.isEmpty() ? QStringLiteral("请查看发送记录。") : message);
        }
        // Both lists are reloaded because a send can change the item and add a record. The outcome
        // goes only with the queue reload, the tab where the action began.
        reload_records({});
        reload_queue(hint);
      },
      [this](std::exception_ptr error) {
        m_action_running = false;
        m_face.queue.设置立即发送可用(true);
        m_face.queue.设置队列提示(QStringLiteral("选中队列任务发送失败：") + ra_error_of(error));
      });
}

// Retries a failed record in two stages: a background read of the settings and the retry count,
// then the checks and the choice of text or media path in the callback. Nothing is sent until all
// checks have passed.
void MassSendRecordsActions::retry_record() {
  const std::optional<MassSendRecord> record = selected_record();
  if (!record) {
    m_face.records.设置记录提示(QStringLiteral("请先选中一条失败的文本记录。"));
    return;
  }
  if (record->status != RecordStatus::Failed) {
    m_face.records.设置记录提示(
        QStringLiteral("只有失败记录可以重试，成功或已跳过记录不会重复发送。"));
    return;
  }
  struct 重试控制 {
    SafeWChannelConfig config;
    int retries = 0;
  };
  m_tasks.启动(
      QStringLiteral("retry-check"),
      [file = m_dependencies.store_file, id = record->record_id](const 取消令牌&) {
        const mass_send_store::MassSendStore store(file);
        重试控制 out;
        out.config = store.load_safew_config();
        // A blank id isn't counted and leaves retries at 0. That 0 doesn't open the way to a send,
        // because the callback refuses records with a blank id before it compares counts.
        if (!id.trimmed().isEmpty()) out.retries = store.count_retry_records(id);
        return out;
      },
      [this, record = *record](重试控制 control) {
        if (control.config.send_paused) {
          m_face.records.设置记录提示(
              QStringLiteral("SafeW 群发已全局暂停，请先在群发设置中关闭暂停开关。"));
          return;
        }
        const qint64 max = control.config.max_retry_count;
        if (max <= 0) {
          m_face.records.设置记录提示(
              QStringLiteral("当前最多重试次数为 0，失败记录不会执行重试。"));
          return;
        }
        if (record.record_id.trimmed().isEmpty()) {
          m_face.records.设置记录提示(
              QStringLiteral("这条旧记录缺少记录编号，无法安全统计重试次数。"));
          return;
        }
        // With a maximum of 3, a record with 2 earlier retries passes and gets index 3; one with 3
        // is refused.
        if (control.retries >= max) {
          m_face.records.设置记录提示(
              QStringLiteral("这条失败记录已达到最多重试次数（%1/%2），不会继续发送。")
                  .arg(control.retries)
                  .arg(max));
          return;
        }
        const qint64 index = control.retries + 1;
        if (view::record_format(record) != QStringLiteral("文本")) {
          media_retry(record, index);
        } else {
          text_retry(record, index, control.config);
        }
      },
      [this](std::exception_ptr error) {
        m_face.records.设置记录提示(QStringLiteral("重试发送失败：") + ra_error_of(error));
      });
}

// Hands the resend to the injected function, which may be empty; the record then stays as it is
// and the hint explains why.
void MassSendRecordsActions::media_retry(const MassSendRecord& record, qint64 index) {
  const QString format = view::record_format(record);
  if (!m_dependencies.media_retry) {
    m_face.records.设置记录提示(format + QStringLiteral("重发失败：当前窗口无法重新生成图片。"));
    return;
  }
  // The callback may arrive after this object is gone. QPointer turns null when a QObject is
  // destroyed, so a late answer is dropped instead of reaching a dead object.
  QPointer<MassSendRecordsActions> self(this);
  m_dependencies.media_retry(record, record.record_id, index, [self, format](媒体重发结果 done) {
    if (!self) return;
    MassSendRecordListFace& face = self->m_face.records;
    if (done.outcome == 媒体重发结果::结果::失败) {
      face.设置记录提示(format + QStringLiteral("重发失败：") + done.error);
      return;
    }
    // An outcome without a result is treated like a cancellation, which also guarantees that the
    // dereference of done.result below is valid.
    if (done.outcome == 媒体重发结果::结果::已取消 || !done.result) {
      face.设置记录提示(QStringLiteral("已取消重发。"));
      return;
    }
    self->refresh_records();
    const mass_send_service::MassSendResult& result = *done.result;
    if (result.success) {
      face.设置记录提示(format + QStringLiteral("重发成功，已新增一条成功记录。"));
    } else if (result.record.status == RecordStatus::Skipped) {
      face.设置记录提示(format + QStringLiteral("重发已跳过：此前已成功发送过相同内容。"));
    } else {
      face.设置记录提示(
          format + QStringLiteral("重发未完成：") +
          (result.message.isEmpty() ? QStringLiteral("请查看最新记录") : result.message));
    }
  });
}

// Asks the user, then sends the stored text again in the background. The trimmed content is used
// both in the confirmation and in the task, so what was confirmed is what goes to the service.
void MassSendRecordsActions::text_retry(const MassSendRecord& record, qint64 index,
                                        const SafeWChannelConfig& stored) {
  const QString content = record.retry_content.trimmed();
  if (content.isEmpty()) {
    m_face.records.设置记录提示(QStringLiteral("这条旧记录没有保存完整发送正文，无法安全重试。"));
    return;
  }
  SafeW发送确认内容 confirm;
  confirm.target_name = view::target_label(record.target_chat_name, record.target_chat_id);
  confirm.send_summary = QStringLiteral("文本重试");
  confirm.send_text = QStringList{QStringLiteral("即将重试发送失败文本记录。"),
                                  QStringLiteral("计划编号：") + ra_dash(record.plan_id),
                                  QStringLiteral("失败原因：") + ra_dash(record.error_message),
                                  QString(),
                                  QStringLiteral("重试正文："),
                                  content}
                          .join(QLatin1Char('\n'));
  QWidget* parent = m_face.window.窗口();
  const bool accepted = m_dependencies.confirm
                            ? m_dependencies.confirm(parent, confirm)
                            : SafeWSendConfirmDialog(confirm, parent).exec() == QDialog::Accepted;
  if (!accepted) {
    m_face.records.设置记录提示(QStringLiteral("已取消重试发送。"));
    return;
  }
  // Checked after the confirmation because a modal dialog runs its own event loop, and another
  // send may have started while it was open.
  if (refuse_while_busy(true)) return;
  mass_send_service::MassSendTask task;
  task.plan_id = record.plan_id.trimmed().isEmpty() ? QStringLiteral("未关联计划") : record.plan_id;
  task.content = content;
  // Starts from the stored settings and redirects this copy to the chat of the failed record, if
  // it names one. Id and name are replaced together, even by an empty name, so the configured name
  // never ends up beside another chat's id.
  SafeWChannelConfig config = stored;
  if (!record.target_chat_id.trimmed().isEmpty()) {
    config.target_chat_id = record.target_chat_id.trimmed();
    config.target_chat_name = record.target_chat_name.trimmed();
  }
  task.target_chat_id = config.target_chat_id;
  task.target_chat_name = config.target_chat_name;
  // The new attempt refers to the failed record by the same id that retry_record passes to
  // count_retry_records, and carries the number worked out there.
  task.retry_of_record_id = record.record_id;
  task.retry_index = index;
  m_action_running = true;
  m_face.records.设置重试可用(false);
  m_face.records.设置记录提示(QStringLiteral("失败文本正在后台重试发送，完成后会刷新记录。"));
  m_tasks.启动(
      QStringLiteral("text-retry"),
      [file = m_dependencies.store_file, http = m_dependencies.http, task,
       config](const 取消令牌&) {
        auto store = std::make_shared<const mass_send_store::MassSendStore>(file);
        return mass_send_service::MassSendService(store, http).send_safew_text(task, config);
      },
      [this](mass_send_service::MassSendResult result) {
        m_action_running = false;
        m_face.records.设置重试可用(true);
        // The outcome is passed into the reload because fill_records would overwrite a hint set
        // here directly.
        reload_records(result.success
                           ? QStringLiteral("重试发送成功，已新增一条成功记录。")
                           : QStringLiteral("重试未完成：") +
                                 (result.message.isEmpty() ? QStringLiteral("请查看最新记录")
                                                           : result.message));
      },
      [this](std::exception_ptr error) {
        // The flag and the button are restored on this path as well; the list isn't reloaded, so
        // the error stays visible as the hint.
        m_action_running = false;
        m_face.records.设置重试可用(true);
        m_face.records.设置记录提示(QStringLiteral("重试发送失败：") + ra_error_of(error));
      });
}
