#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

// Reading offline draw history files (".txt", ".csv", ".tsv") into checked draw
// rows. Pure text work: the unified draw data service validates the path and the
// lottery, turns the rows into standard draw records and stores them.
namespace history_file {

inline constexpr int 最大问题明细条数 = 100;

inline const QStringList 期号字段名称 = {
    QStringLiteral("开奖期号"),  QStringLiteral("issue"),      QStringLiteral("expect"),
    QStringLiteral("drawissue"), QStringLiteral("draw_issue"), QStringLiteral("期号"),
};
inline const QStringList 号码字段名称 = {
    QStringLiteral("号码"),       QStringLiteral("number"),      QStringLiteral("numbers"),
    QStringLiteral("opencode"),   QStringLiteral("open_code"),   QStringLiteral("drawnumber"),
    QStringLiteral("opennumber"), QStringLiteral("draw_number"), QStringLiteral("open_number"),
    QStringLiteral("开奖号码"),
};
inline const QStringList 时间字段名称 = {
    QStringLiteral("日期"),      QStringLiteral("时间"),      QStringLiteral("开奖日期"),
    QStringLiteral("date"),      QStringLiteral("time"),      QStringLiteral("drawdate"),
    QStringLiteral("drawtime"),  QStringLiteral("opentime"),  QStringLiteral("draw_date"),
    QStringLiteral("draw_time"), QStringLiteral("open_time"), QStringLiteral("开奖时间"),
};

// Problem lines "第 N 行：…", at most 最大问题明细条数 kept; every one is counted.
class ProblemList {
 public:
  void add(std::int64_t line_number, const QString& problem);
  const QStringList& kept() const { return m_kept; }
  std::int64_t count() const { return m_count; }

 private:
  QStringList m_kept;
  std::int64_t m_count = 0;
};

// One accepted draw of a file: issue trimmed, digits joined by commas, draw time as
// written or derived from the issue (may be empty).
struct HistoryRow {
  std::int64_t line_number;
  QString issue;
  QString numbers;
  QString draw_time;
};

struct ParsedHistoryFile {
  std::int64_t total_rows = 0;  // data lines or rows, headers and blank lines excluded
  std::vector<HistoryRow> rows;
  ProblemList problems;
};

struct HistoryParseContext {
  QString lottery_code;
  QString suffix;                // ".txt", ".csv" or ".tsv", lower case
  std::int64_t digit_count = 0;  // 0 accepts any number of digits
};

// UTF-8 (a byte-order mark is dropped), then GB18030; no value when neither fits.
std::optional<QString> decode_history_bytes(const QByteArray& bytes);

// Comma, tab or semicolon, judged from the first 4096 characters; `fallback` when
// no candidate splits the lines consistently.
QChar sniff_delimiter(QStringView text, QChar fallback);

// Delimited rows with double-quote quoting ("" inside quotes is one quote); quoted
// fields may span lines.
std::vector<QStringList> read_table_rows(QStringView text, QChar delimiter);

// The drawn digits joined by commas, or the problem text.
struct DrawnNumber {
  QString digits;
  QString problem;
};
DrawnNumber parse_drawn_number(const QString& text, std::int64_t digit_count);

// Draw time for a record without one: a daily-period issue's draw time, else a
// 12-digit minute or 14-digit second stamp; empty otherwise.
QString derive_draw_time(const QString& lottery_code, const QString& issue);

ParsedHistoryFile parse_history_text(const QString& text, const HistoryParseContext& context);

}  // namespace history_file
