/*
 * Turns stored records and queue items into the texts that the tables, the clipboard and the CSV
 * and report exports use, and decides which entries pass a filter. Display and search share the
 * same helpers for time, format, target and failure, so what a user reads in those columns can
 * also be found by keyword. The diagnosis runs in steps: diagnosis_items flattens both lists into
 * one kind of entry, diagnosis_matches tests an entry against a filter, and group_diagnosis counts
 * entries by category. The functions keep no state between calls and change none of their inputs.
 */
#include "界面模块/计划追号/mass_send_records_view.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace mass_send_records_view_cpp {

using mass_send_records::QueueStatus;
using mass_send_records::RecordStatus;

QString rv_dash(const QString& value) {
  return value.trimmed().isEmpty() ? QStringLiteral("-") : value.trimmed();
}

// These three words are also the values of the format filters and the list in format_summary. A
// new format has to be added in all of these places.
bool rv_known_format(const QString& format) {
  return format == QStringLiteral("文本") || format == QStringLiteral("趋势K线") ||
         format == QStringLiteral("图片计划");
}

// Merges what was stored with the failure and what can be derived from its message. Category and
// hint are chosen separately, and a stored one wins, so a stored category can appear with a
// derived hint. Category "A", message "b" and hint "h" give the summary "A：b" and a tooltip with
// "处理建议：h" on a second line. With a single part present that part stands alone, and with none the
// texts stay empty for the caller to deal with.
mass_send_records_view::失败说明 rv_explain(const QString& stored_category,
                                            const QString& stored_hint, const QString& message_in,
                                            mass_send_records::MassSendStage stage) {
  mass_send_records_view::失败说明 out;
  const QString message = message_in.trimmed();
  const mass_send_records::MassSendErrorDiagnosis diagnosis =
      mass_send_records::classify_mass_send_error(message, stage);
  out.category =
      stored_category.trimmed().isEmpty() ? diagnosis.category : stored_category.trimmed();
  out.hint = stored_hint.trimmed().isEmpty() ? diagnosis.hint : stored_hint.trimmed();
  if (!out.category.isEmpty() && !message.isEmpty()) {
    out.summary = out.category + QStringLiteral("：") + message;
  } else {
    out.summary = out.category.isEmpty() ? message : out.category;
  }
  if (!out.summary.isEmpty() && !out.hint.isEmpty()) {
    out.tooltip = out.summary + QStringLiteral("\n处理建议：") + out.hint;
  } else {
    out.tooltip = out.summary.isEmpty() ? out.hint : out.summary;
  }
  return out;
}

// An empty or blank keyword lets everything pass. Otherwise it is looked for as one piece,
// ignoring case, in the fields joined by spaces. It can therefore span two neighbouring fields:
// "G1" and "A2" are found by "g1 a2", but not by "a2 g1".
bool rv_keyword_in(const QStringList& parts, const QString& keyword_in) {
  const QString keyword = keyword_in.trimmed().toLower();
  return keyword.isEmpty() || parts.join(QLatin1Char(' ')).toLower().contains(keyword);
}

}  // namespace mass_send_records_view_cpp

namespace mass_send_records_view {

using namespace mass_send_records_view_cpp;

QString record_status_word(const MassSendRecord& record) {
  return mass_send_records::record_status_label(record.status);
}

QString queue_status_word(const MassSendQueueItem& item) {
  return mass_send_records::queue_status_label(item.status);
}

// A known stored format wins. Otherwise the preview text is searched, first for the K-line words
// and then for the picture words, so a preview with both counts as 趋势K线. Anything else is plain
// text, which means the result is always one of the three filter words.
QString record_format(const MassSendRecord& record) {
  const QString format = record.send_format.trimmed();
  if (rv_known_format(format)) return format;
  const QString& preview = record.content_preview;
  if (preview.contains(QStringLiteral("趋势K线")) || preview.contains(QStringLiteral("趋势 K 线")))
    return QStringLiteral("趋势K线");
  if (preview.contains(QStringLiteral("图片计划")) || preview.contains(QStringLiteral("图片卡片")))
    return QStringLiteral("图片计划");
  return QStringLiteral("文本");
}

// Unlike record_format it does not look into the content: a missing or unknown format is simply
// text.
QString queue_format(const MassSendQueueItem& item) {
  const QString format = item.send_format.trimmed();
  return rv_known_format(format) ? format : QStringLiteral("文本");
}

// The sending time if there is one, else the creation time, else "-".
QString record_time(const MassSendRecord& record) {
  if (!record.sent_at.trimmed().isEmpty()) return record.sent_at.trimmed();
  return rv_dash(record.created_at);
}

QString queue_planned_time(const MassSendQueueItem& item) {
  if (!item.scheduled_at.trimmed().isEmpty()) return item.scheduled_at.trimmed();
  return rv_dash(item.created_at);
}

// Name "群A" with chat "77" gives "群A（77）". With one of the two missing the other stands alone,
// without brackets, and with both missing the result is "-".
QString target_label(const QString& name_in, const QString& chat_in) {
  const QString name = name_in.trimmed();
  const QString chat = chat_in.trimmed();
  if (!name.isEmpty() && !chat.isEmpty())
    return name + QStringLiteral("（") + chat + QStringLiteral("）");
  if (!name.isEmpty()) return name;
  return rv_dash(chat);
}

失败说明 record_failure(const MassSendRecord& record) {
  return rv_explain(record.error_category, record.error_hint, record.error_message,
                    mass_send_records::stage_of(record.status));
}

// Fills in "-" where record_failure leaves the texts empty. The summary is set first because the
// tooltip may fall back on it; a hint without a summary is kept as the tooltip. Category and hint
// stay empty if they were, since diagnosis and search test them for that.
失败说明 queue_failure(const MassSendQueueItem& item) {
  失败说明 out = rv_explain(item.error_category, item.error_hint, item.error_message,
                            mass_send_records::stage_of(item.status));
  if (out.summary.isEmpty()) out.summary = QStringLiteral("-");
  if (out.tooltip.isEmpty()) out.tooltip = out.summary;
  return out;
}

// Line breaks, tabs and runs of spaces become one space, so the text fits on one table line.
// Length is counted in code points rather than UTF-16 units, so the cut cannot split a surrogate
// pair such as an emoji. Up to 120 points stay whole; 121 become the first 117 plus "...", 120
// again, or fewer when blanks before the dots are dropped.
QString queue_content_preview(const QString& content) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QString text = content;
  text.replace(blanks, QStringLiteral(" "));
  text = text.trimmed();
  if (text.isEmpty()) return QStringLiteral("-");
  const QList<uint> points = text.toUcs4();
  if (points.size() <= 120) return text;
  QString head = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), 117);
  while (!head.isEmpty() && head.back().isSpace()) head.chop(1);
  return head + QStringLiteral("...");
}

// The exact tests on status and format come first, so the failure is only worked out for records
// that pass them. The search covers the category even when it was derived and not stored, which
// the jump from the diagnosis to a list builds on.
bool record_matches(const MassSendRecord& r, const 筛选& filter) {
  if (!filter.status.isEmpty() &&
      mass_send_records::record_status_text(r.status) != filter.status) {
    return false;
  }
  if (!filter.format.isEmpty() && record_format(r) != filter.format) return false;
  const 失败说明 failure = record_failure(r);
  return rv_keyword_in(
      {record_time(r), record_status_word(r), record_format(r),
       target_label(r.target_chat_name, r.target_chat_id), r.plan_id, r.content_preview,
       failure.category, r.error_message, failure.hint, r.safe_w_message_id},
      filter.keyword);
}

// Searches the full content, not the shortened preview, so a hit may lie in a part the table does
// not show.
bool queue_matches(const MassSendQueueItem& q, const 筛选& filter) {
  if (!filter.status.isEmpty() && mass_send_records::queue_status_text(q.status) != filter.status) {
    return false;
  }
  if (!filter.format.isEmpty() && queue_format(q) != filter.format) return false;
  const 失败说明 failure = queue_failure(q);
  return rv_keyword_in({q.queue_id, queue_planned_time(q), queue_status_word(q), queue_format(q),
                        target_label(q.target_chat_name, q.target_chat_id), q.plan_id, q.content,
                        failure.category, q.error_message, failure.hint, q.sent_record_id},
                       filter.keyword);
}

// One "label：value" line per field, without a line break at the end. Category, reason and advice
// are listed apart here, whereas the table joins category and reason.
QString record_copy_text(const MassSendRecord& r) {
  const 失败说明 failure = record_failure(r);
  return QStringList{
      QStringLiteral("发送时间：") + record_time(r),
      QStringLiteral("状态：") + record_status_word(r),
      QStringLiteral("格式：") + record_format(r),
      QStringLiteral("目标群：") + target_label(r.target_chat_name, r.target_chat_id),
      QStringLiteral("计划编号：") + rv_dash(r.plan_id),
      QStringLiteral("内容摘要：") + rv_dash(r.content_preview),
      QStringLiteral("失败类型：") + rv_dash(failure.category),
      QStringLiteral("失败原因：") + rv_dash(r.error_message),
      QStringLiteral("处理建议：") + rv_dash(failure.hint),
      QStringLiteral("消息ID：") + rv_dash(r.safe_w_message_id)}
      .join(QLatin1Char('\n'));
}

// Starts with the queue number, which the table leaves out. The content is the shortened preview,
// so a long message is not copied in full.
QString queue_copy_text(const MassSendQueueItem& q) {
  const 失败说明 failure = queue_failure(q);
  return QStringList{
      QStringLiteral("队列编号：") + rv_dash(q.queue_id),
      QStringLiteral("计划发送时间：") + queue_planned_time(q),
      QStringLiteral("状态：") + queue_status_word(q),
      QStringLiteral("格式：") + queue_format(q),
      QStringLiteral("目标群：") + target_label(q.target_chat_name, q.target_chat_id),
      QStringLiteral("计划编号：") + rv_dash(q.plan_id),
      QStringLiteral("内容摘要：") + queue_content_preview(q.content),
      QStringLiteral("失败类型：") + rv_dash(failure.category),
      QStringLiteral("失败原因：") + rv_dash(q.error_message),
      QStringLiteral("处理建议：") + rv_dash(failure.hint),
      QStringLiteral("关联记录：") + rv_dash(q.sent_record_id)}
      .join(QLatin1Char('\n'));
}

QString diagnosis_source_name(诊断来源 source) {
  return source == 诊断来源::Records ? QStringLiteral("发送记录") : QStringLiteral("自动队列");
}

// Makes comparable entries out of both lists, records first. That order matters later:
// group_diagnosis takes the sample of a category from its first entry, so a record comes before a
// queue item.
std::vector<诊断项> diagnosis_items(const std::vector<MassSendRecord>& records,
                                    const std::vector<MassSendQueueItem>& queue) {
  std::vector<诊断项> out;
  for (const MassSendRecord& r : records) {
    const 失败说明 failure = record_failure(r);
    const bool failing = r.status == RecordStatus::Failed || r.status == RecordStatus::Skipped;
    // Failed and skipped records always count. Others are left out only if they have neither
    // category nor message; a pending record with an error text is therefore included.
    if (!failing && failure.category.isEmpty() && r.error_message.trimmed().isEmpty()) continue;
    诊断项 item;
    item.source = 诊断来源::Records;
    item.status = mass_send_records::record_status_text(r.status);
    item.time = record_time(r);
    // Gives failures without a category a common name, so that they form one group instead of one
    // with an empty title.
    item.category = failure.category.isEmpty() ? QStringLiteral("未分类失败") : failure.category;
    item.hint = failure.hint;
    item.message = r.error_message.trimmed();
    item.format = record_format(r);
    item.target = target_label(r.target_chat_name, r.target_chat_id);
    item.plan = rv_dash(r.plan_id);
    item.content = r.content_preview;
    out.push_back(std::move(item));
  }
  for (const MassSendQueueItem& q : queue) {
    // A cancelled item is left out even if it has an error text.
    if (q.status == QueueStatus::Cancelled) continue;
    const mass_send_records::MassSendErrorDiagnosis diagnosis =
        mass_send_records::classify_mass_send_error(q.error_message.trimmed(),
                                                    mass_send_records::stage_of(q.status));
    const QString category =
        q.error_category.trimmed().isEmpty() ? diagnosis.category : q.error_category.trimmed();
    const bool failing = q.status == QueueStatus::Failed || q.status == QueueStatus::Skipped;
    if (!failing && category.isEmpty() && q.error_message.trimmed().isEmpty()) continue;
    诊断项 item;
    item.source = 诊断来源::Queue;
    item.status = mass_send_records::queue_status_text(q.status);
    // Takes the first time that is filled, from the end of an item's life back to its creation.
    // For a failed item this tells when it failed rather than when it was planned, which is what
    // the queue table shows.
    for (const QString* time : {&q.finished_at, &q.updated_at, &q.scheduled_at, &q.created_at}) {
      if (!time->trimmed().isEmpty()) {
        item.time = time->trimmed();
        break;
      }
    }
    if (item.time.isEmpty()) item.time = QStringLiteral("-");
    item.category = category.isEmpty() ? QStringLiteral("未分类失败") : category;
    item.hint = q.error_hint.trimmed().isEmpty() ? diagnosis.hint : q.error_hint.trimmed();
    item.message = q.error_message.trimmed();
    item.format = queue_format(q);
    item.target = target_label(q.target_chat_name, q.target_chat_id);
    item.plan = rv_dash(q.plan_id);
    item.content = queue_content_preview(q.content);
    out.push_back(std::move(item));
  }
  return out;
}

// The source is searched by its display name but the status by its stored word, the one the status
// filters carry as value. An unset source or an empty format skips that test.
bool diagnosis_matches(const 诊断项& item, const 诊断筛选& filter) {
  if (filter.source && item.source != *filter.source) return false;
  if (!filter.format.isEmpty() && item.format != filter.format) return false;
  return rv_keyword_in({diagnosis_source_name(item.source), item.status, item.time, item.category,
                        item.hint, item.message, item.format, item.target, item.plan, item.content},
                       filter.keyword);
}

// Leaves out a source with no entries: 2 and 1 give "记录 2 / 队列 1", 2 and 0 give "记录 2".
QString 诊断行::source_summary() const {
  QStringList parts;
  if (record_count > 0) parts << QStringLiteral("记录 %1").arg(record_count);
  if (queue_count > 0) parts << QStringLiteral("队列 %1").arg(queue_count);
  return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(" / "));
}

// Goes through the fixed list, so the formats appear in the same order whichever came first in the
// data.
QString 诊断行::format_summary() const {
  QStringList parts;
  for (const QString& format :
       {QStringLiteral("文本"), QStringLiteral("图片计划"), QStringLiteral("趋势K线")}) {
    if (formats.contains(format)) parts << format;
  }
  return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(" / "));
}

QString 诊断行::description() const {
  return QStringList{QStringLiteral("失败类型：") + rv_dash(category),
                     QStringLiteral("影响数量：") + QString::number(count),
                     QStringLiteral("来源：") + source_summary(),
                     QStringLiteral("涉及格式：") + format_summary(),
                     QStringLiteral("最近时间：") + rv_dash(latest_time),
                     QStringLiteral("处理建议：") + rv_dash(hint),
                     QStringLiteral("样本原因：") + rv_dash(sample)}
      .join(QLatin1Char('\n'));
}

// One pass collects the groups, a sort then orders them. For categories A, B, A the first A gets
// index 0, B index 1, and the second A raises row 0 to a count of 2. The count of a row always
// equals its record and queue counts together.
std::vector<诊断行> group_diagnosis(const std::vector<诊断项>& items) {
  std::vector<诊断行> rows;
  // Holds positions instead of pointers, because rows may move in memory as it grows. The
  // positions are valid until the sort, after which the map must not be used.
  std::map<QString, std::size_t> index;
  for (const 诊断项& item : items) {
    auto found = index.find(item.category);
    if (found == index.end()) {
      found = index.emplace(item.category, rows.size()).first;
      诊断行 row;
      row.category = item.category;
      // The sample is set once, by the first entry of the category: its error message, or failing
      // that its content, or "-".
      row.sample = !item.message.isEmpty()             ? item.message
                   : !item.content.trimmed().isEmpty() ? item.content.trimmed()
                                                       : QStringLiteral("-");
      rows.push_back(std::move(row));
    }
    诊断行& row = rows[found->second];
    ++row.count;
    (item.source == 诊断来源::Records ? row.record_count : row.queue_count) += 1;
    if (!row.formats.contains(item.format)) row.formats << item.format;
    // Times are compared as text, which gives the later one only if they share a layout with the
    // largest unit first, as in "09:30" over "08:15". The placeholder "-" sorts below digits, so
    // it loses to a real time.
    if (item.time > row.latest_time) row.latest_time = item.time;
    if (row.hint.isEmpty()) row.hint = item.hint;
  }
  // Largest group first, and the more recent one when counts are equal. If both agree, the stable
  // sort keeps the order in which the categories first appeared.
  std::stable_sort(rows.begin(), rows.end(), [](const 诊断行& a, const 诊断行& b) {
    if (a.count != b.count) return a.count > b.count;
    return a.latest_time > b.latest_time;
  });
  return rows;
}

// Three header lines and a blank one, then a numbered block per group with a blank line after it.
// An empty list still gives the header, with both figures at 0. The category is appended after arg
// has run, so a percent sign in it is not taken for a marker.
QString diagnosis_report(const std::vector<诊断行>& rows) {
  int total = 0;
  for (const 诊断行& row : rows) total += row.count;
  QStringList lines{QStringLiteral("SafeW 群发失败诊断报告"),
                    QStringLiteral("失败类型：%1 类").arg(rows.size()),
                    QStringLiteral("影响任务：%1 条").arg(total), QString()};
  int number = 0;
  for (const 诊断行& row : rows) {
    lines << QStringLiteral("%1. ").arg(++number) + rv_dash(row.category)
          << QStringLiteral("影响数量：") + QString::number(row.count)
          << QStringLiteral("来源：") + row.source_summary()
          << QStringLiteral("涉及格式：") + row.format_summary()
          << QStringLiteral("最近时间：") + rv_dash(row.latest_time)
          << QStringLiteral("处理建议：") + rv_dash(row.hint)
          << QStringLiteral("样本原因：") + rv_dash(row.sample) << QString();
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString csv_cell(const QString& value_in) {
  QString value = value_in;
  // Outside text (plan ids, chat names, SafeW's error texts) must not run
  // as a formula; the lone "-" placeholder is ours.
  if (!value.isEmpty() && value != QLatin1String("-") &&
      (value.front() == QLatin1Char('=') || value.front() == QLatin1Char('+') ||
       value.front() == QLatin1Char('-') || value.front() == QLatin1Char('@'))) {
    // The apostrophe makes spreadsheets treat the cell as text. A target that is just a negative
    // chat number gets it too: "-77" becomes "'-77".
    value.prepend(QLatin1Char('\''));
  }
  // Decided after the prefix was added and before the quotes are doubled. A cell such as a"b comes
  // out as "a""b", while one without commas, quotes or line breaks stays bare.
  const bool quote = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                     value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
  if (!quote) return value;
  value.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return QLatin1Char('"') + value + QLatin1Char('"');
}

// Escapes each cell here, so callers pass raw values; cells escaped earlier would be quoted twice.
// Lines end with CRLF, the last one included.
QByteArray csv_document(const QStringList& header, const std::vector<QStringList>& rows) {
  QString text;
  auto line = [&text](const QStringList& cells) {
    QStringList out;
    for (const QString& cell : cells) out << csv_cell(cell);
    text += out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
  };
  line(header);
  for (const QStringList& row : rows) line(row);
  // The leading bytes are the UTF-8 byte order mark, by which Excel recognises the encoding;
  // without it the Chinese text may open garbled.
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QStringList record_csv_header() {
  return {QStringLiteral("发送时间"), QStringLiteral("状态"),     QStringLiteral("格式"),
          QStringLiteral("目标群"),   QStringLiteral("计划编号"), QStringLiteral("内容摘要"),
          QStringLiteral("失败类型"), QStringLiteral("失败原因"), QStringLiteral("处理建议"),
          QStringLiteral("消息ID")};
}

// The ten values must follow the order of record_csv_header, as nothing checks it. Category,
// reason, advice and message number stay empty when missing, while time, target, plan and content
// show "-".
QStringList record_csv_row(const MassSendRecord& r) {
  const 失败说明 failure = record_failure(r);
  return {record_time(r),     record_status_word(r),
          record_format(r),   target_label(r.target_chat_name, r.target_chat_id),
          rv_dash(r.plan_id), rv_dash(r.content_preview),
          failure.category,   r.error_message,
          failure.hint,       r.safe_w_message_id};
}

QStringList diagnosis_csv_header() {
  return {QStringLiteral("失败类型"), QStringLiteral("影响数量"), QStringLiteral("来源"),
          QStringLiteral("涉及格式"), QStringLiteral("最近时间"), QStringLiteral("处理建议"),
          QStringLiteral("样本原因")};
}

// Seven values in the order of diagnosis_csv_header. The count is written as plain digits, so a
// spreadsheet can add the column up.
QStringList diagnosis_csv_row(const 诊断行& row) {
  return {rv_dash(row.category), QString::number(row.count), row.source_summary(),
          row.format_summary(),  rv_dash(row.latest_time),   rv_dash(row.hint),
          rv_dash(row.sample)};
}

}  // namespace mass_send_records_view
