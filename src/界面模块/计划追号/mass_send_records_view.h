#pragma once

#include "数据模块/mass_send_records.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the mass-send centre shows of the stored records and queue items:
// the derived texts, the filters, the failure diagnosis grouped by category
// and the CSV and report forms. Plain functions, no widget and no store.
namespace mass_send_records_view {

using mass_send_records::MassSendQueueItem;
using mass_send_records::MassSendRecord;

QString record_status_word(const MassSendRecord& record);
QString queue_status_word(const MassSendQueueItem& item);
// "文本", "图片计划" or "趋势K线".
QString record_format(const MassSendRecord& record);
QString queue_format(const MassSendQueueItem& item);
QString record_time(const MassSendRecord& record);
QString queue_planned_time(const MassSendQueueItem& item);
QString target_label(const QString& name, const QString& chat_id);

struct 失败说明 {
  QString category;
  QString hint;
  QString summary;
  QString tooltip;
};
失败说明 record_failure(const MassSendRecord& record);
失败说明 queue_failure(const MassSendQueueItem& item);  // summary "-" when empty
QString queue_content_preview(const QString& content);

// Filters: an empty status or format means any.
struct 筛选 {
  QString status;  // the stored word
  QString format;
  QString keyword;
};
bool record_matches(const MassSendRecord& record, const 筛选& filter);
bool queue_matches(const MassSendQueueItem& item, const 筛选& filter);

// The ten lines of a copied record and the eleven of a queue item.
QString record_copy_text(const MassSendRecord& record);
QString queue_copy_text(const MassSendQueueItem& item);

// Diagnosis.
enum class 诊断来源 { Records, Queue };
QString diagnosis_source_name(诊断来源 source);  // "发送记录", "自动队列"

struct 诊断项 {
  诊断来源 source = 诊断来源::Records;
  QString status;
  QString time;
  QString category;
  QString hint;
  QString message;
  QString format;
  QString target;
  QString plan;
  QString content;
};
std::vector<诊断项> diagnosis_items(const std::vector<MassSendRecord>& records,
                                    const std::vector<MassSendQueueItem>& queue);
struct 诊断筛选 {
  std::optional<诊断来源> source;
  QString format;
  QString keyword;
};
bool diagnosis_matches(const 诊断项& item, const 诊断筛选& filter);

struct 诊断行 {
  QString category;
  int count = 0;
  int record_count = 0;
  int queue_count = 0;
  QStringList formats;
  QString latest_time;
  QString hint;
  QString sample;
  QString source_summary() const;
  QString format_summary() const;
  // The seven lines of its tooltip.
  QString description() const;
};
std::vector<诊断行> group_diagnosis(const std::vector<诊断项>& items);
QString diagnosis_report(const std::vector<诊断行>& rows);

// CSV as a spreadsheet reads it: UTF-8 with a byte-order mark, CRLF, fields
// quoted only where needed. A cell that begins with "=", "+", "-" or "@"
// gets a leading apostrophe so it is never taken for a formula.
QString csv_cell(const QString& value);
QByteArray csv_document(const QStringList& header, const std::vector<QStringList>& rows);
QStringList record_csv_header();
QStringList record_csv_row(const MassSendRecord& record);
QStringList diagnosis_csv_header();
QStringList diagnosis_csv_row(const 诊断行& row);

}  // namespace mass_send_records_view
