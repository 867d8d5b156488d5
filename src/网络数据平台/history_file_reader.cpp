/*
 * Turns the bytes of a draw history file into checked rows plus a list of problems.
 * decode_history_bytes yields the text, and parse_history_text sends it by suffix either to the
 * line parser or to the table parser, which first guesses the delimiter and looks for a header.
 * Both parsers pass their fields to build_row, which validates issue, number and time and fills in
 * a missing time from the issue. A bad row is recorded in the problem list and skipped, so one
 * faulty line does not stop the rest.
 */
#include "网络数据平台/history_file_reader.h"

#include "common/时钟工具.h"
#include "网络数据平台/issue_sequence.h"

#include <QStringDecoder>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>

namespace history_file {
namespace {

// Counted in UTF-16 units, not bytes; it bounds the work of delimiter sniffing on large files.
constexpr qsizetype kSniffSampleLength = 4096;
const QString kMissingFields = QStringLiteral("缺少期号或开奖号码");

// QChar::isDigit would also accept full-width and other Unicode digits, which must not reach the
// stored number text.
bool is_ascii_digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool all_ascii_digits(QStringView text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), is_ascii_digit);
}

// isSpace covers Unicode blanks as well, such as the ideographic space, next to the ASCII and
// full-width punctuation listed here.
bool is_number_separator(QChar c) {
  switch (c.unicode()) {
    case u',':
    case u'，':
    case u';':
    case u'；':
    case u'|':
    case u'-':
      return true;
    default:
      return c.isSpace();
  }
}

// Qt 6 on Debian has no GB18030 codec without ICU; glibc's iconv has one.
std::optional<QString> decode_gb18030(const QByteArray& bytes) {
  // The target encoding comes first, then the source. A failure to open ends in the same empty
  // result as undecodable bytes.
  iconv_t converter = iconv_open("UTF-8", "GB18030");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    return std::nullopt;
  }
  // A two-byte character needs at most three bytes in UTF-8 and a four-byte one at most four, so
  // this size leaves ample room. The extra 16 keep the buffer non-empty for empty input.
  QByteArray output(bytes.size() * 4 + 16, Qt::Uninitialized);
  // iconv's signature wants a non-const pointer, though it only reads the input.
  char* in = const_cast<char*>(bytes.constData());
  std::size_t in_left = static_cast<std::size_t>(bytes.size());
  char* out = output.data();
  std::size_t out_left = static_cast<std::size_t>(output.size());
  bool ok = true;
  if (iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
      in_left != 0) {
    // The second call, with null input, flushes what the converter may still hold; without it a
    // trailing character could be lost.
    ok = false;  // EILSEQ (invalid sequence) or EINVAL (cut off at the end)
  } else if (iconv(converter, nullptr, nullptr, &out, &out_left) == static_cast<std::size_t>(-1)) {
    ok = false;
  }
  iconv_close(converter);
  if (!ok) {
    return std::nullopt;
  }
  // out_left counts the bytes not written, so this cuts off the uninitialised tail.
  output.truncate(output.size() - static_cast<qsizetype>(out_left));
  return QString::fromUtf8(output);
}

// Line breaks as Python's str.splitlines() knows them, so line numbers agree with
// what editors of such files show.
bool is_line_break(char16_t c) {
  switch (c) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case u'\x1c':
    case u'\x1d':
    case u'\x1e':
    case u'\x85':
    case u'\u2028':
    case u'\u2029':
      return true;
    default:
      return false;
  }
}

// The views point into the given text, which must outlive them. Empty lines are kept so that index
// + 1 is the line number, but a final line break adds no extra line: "a\r\n\nb\n" gives "a", ""
// and "b".
std::vector<QStringView> split_lines(QStringView text) {
  std::vector<QStringView> lines;
  qsizetype start = 0;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = text[i].unicode();
    if (!is_line_break(c)) {
      continue;
    }
    lines.push_back(text.mid(start, i - start));
    // CR LF is one break; counting it twice would shift the number of each later line.
    if (c == u'\r' && i + 1 < size && text[i + 1] == QLatin1Char('\n')) {
      ++i;
    }
    start = i + 1;
  }
  if (start < size) {
    lines.push_back(text.mid(start));
  }
  return lines;
}

// Up to `max_parts` fields separated by runs of white space; the last one keeps the
// rest of the line (the draw time holds a blank).
std::vector<QStringView> split_whitespace(QStringView line, int max_parts) {
  std::vector<QStringView> parts;
  qsizetype i = 0;
  const qsizetype size = line.size();
  while (i < size) {
    while (i < size && line[i].isSpace()) {
      ++i;
    }
    if (i >= size) {
      break;
    }
    // With max_parts 3, "100 1,2,3 2024-01-02 15:30:00" splits into the issue, the number and the
    // whole "2024-01-02 15:30:00".
    if (static_cast<int>(parts.size()) == max_parts - 1) {
      parts.push_back(line.mid(i).trimmed());
      break;
    }
    const qsizetype start = i;
    while (i < size && !line[i].isSpace()) {
      ++i;
    }
    parts.push_back(line.mid(start, i - start));
  }
  return parts;
}

// The length picks the form: 19 characters for date and time, 10 for a date alone. The date form
// is checked against the calendar, so 2024-02-30 fails.
bool is_valid_draw_time(const QString& text) {
  if (text.size() == 19) {
    return 时钟::解析北京时间(text).has_value();
  }
  return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// Checks one draw's fields; a row, or no value after recording the problem.
std::optional<HistoryRow> build_row(std::int64_t line_number, QStringView issue_field,
                                    QStringView number_field, QStringView time_field,
                                    const HistoryParseContext& context, ProblemList& problems) {
  // Checks run in the order issue, number, time and stop at the first failure, so a row adds at
  // most one problem.
  const QString issue = issue_field.trimmed().toString();
  if (issue.isEmpty()) {
    problems.add(line_number, QStringLiteral("期号不能为空"));
    return std::nullopt;
  }
  DrawnNumber number = parse_drawn_number(number_field.toString(), context.digit_count);
  if (!number.problem.isEmpty()) {
    problems.add(line_number, number.problem);
    return std::nullopt;
  }
  QString draw_time = time_field.trimmed().toString();
  if (!draw_time.isEmpty() && !is_valid_draw_time(draw_time)) {
    problems.add(line_number, QStringLiteral("开奖时间格式不正确：") + draw_time);
    return std::nullopt;
  }
  // Only an absent time is derived; a malformed one was rejected above. If the issue yields no
  // time either, the row is still accepted with an empty one.
  if (draw_time.isEmpty()) {
    draw_time = derive_draw_time(context.lottery_code, issue);
  }
  return HistoryRow{line_number, issue, std::move(number.digits), std::move(draw_time)};
}

void parse_text_lines(const QString& text, const HistoryParseContext& context,
                      ParsedHistoryFile& parsed) {
  const auto lines = split_lines(text);
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::int64_t line_number = static_cast<std::int64_t>(index) + 1;
    const auto fields = split_whitespace(lines[index], 3);
    if (fields.empty()) {
      continue;
    }
    // Header lines are skipped wherever they occur, and before the count, so total_rows covers
    // data lines including the faulty ones.
    if (期号字段名称.contains(fields[0].toString().toLower())) {
      continue;
    }
    ++parsed.total_rows;
    if (fields.size() < 2) {
      parsed.problems.add(line_number, kMissingFields);
      continue;
    }
    const QStringView time = fields.size() > 2 ? fields[2] : QStringView();
    if (auto row = build_row(line_number, fields[0], fields[1], time, context, parsed.problems)) {
      parsed.rows.push_back(std::move(*row));
    }
  }
}

// Zero-based positions, with -1 for a column the header does not name. Only time may still be -1
// in a returned value.
struct HeaderColumns {
  qsizetype issue = -1;
  qsizetype number = -1;
  qsizetype time = -1;
};

std::optional<HeaderColumns> header_columns(const QStringList& row) {
  HeaderColumns columns;
  for (qsizetype i = 0; i < row.size(); ++i) {
    // Just the file's side is lower-cased, so the name lists need lower-case entries to match.
    const QString name = row[i].trimmed().toLower();
    // A kind named twice: the later column wins.
    if (期号字段名称.contains(name)) {
      columns.issue = i;
    } else if (号码字段名称.contains(name)) {
      columns.number = i;
    } else if (时间字段名称.contains(name)) {
      columns.time = i;
    }
  }
  // Without both required columns the first row is not a header, and parse_table reads it as data.
  if (columns.issue < 0 || columns.number < 0) {
    return std::nullopt;
  }
  return columns;
}

void parse_table(const QString& text, const HistoryParseContext& context,
                 ParsedHistoryFile& parsed) {
  const QChar fallback =
      context.suffix == QLatin1String(".tsv") ? QLatin1Char('\t') : QLatin1Char(',');
  std::vector<QStringList> rows = read_table_rows(text, sniff_delimiter(text, fallback));
  // Rows with nothing but blank fields go first, so a header below leading empty lines is still
  // found at the front. An empty row also matches, because all_of is true for no elements.
  std::erase_if(rows, [](const QStringList& row) {
    return std::all_of(row.begin(), row.end(),
                       [](const QString& field) { return field.trimmed().isEmpty(); });
  });
  if (rows.empty()) {
    return;
  }
  const auto header = header_columns(rows.front());
  for (std::size_t index = header ? 1 : 0; index < rows.size(); ++index) {
    const std::int64_t line_number = static_cast<std::int64_t>(index) + 1;
    const QStringList& row = rows[index];
    ++parsed.total_rows;
    // Without a header the order is fixed: issue, number, time.
    const qsizetype issue_column = header ? header->issue : 0;
    const qsizetype number_column = header ? header->number : 1;
    const qsizetype time_column = header ? header->time : 2;
    // The row must reach the further of the two required columns: with issue at 0 and number at 3,
    // a row of three fields is reported. A missing time column is no problem.
    if (row.size() <= std::max(issue_column, number_column)) {
      parsed.problems.add(line_number, kMissingFields);
      continue;
    }
    const QStringView time = time_column >= 0 && time_column < row.size()
                                 ? QStringView(row[time_column])
                                 : QStringView();
    if (auto row_value = build_row(line_number, row[issue_column], row[number_column], time,
                                   context, parsed.problems)) {
      parsed.rows.push_back(std::move(*row_value));
    }
  }
}

// Occurrences of `delimiter` outside double quotes.
int count_outside_quotes(QStringView line, QChar delimiter) {
  int count = 0;
  bool quoted = false;
  for (QChar c : line) {
    // A doubled quote inside a quoted field flips the state twice and so leaves it unchanged.
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
    } else if (!quoted && c == delimiter) {
      ++count;
    }
  }
  return count;
}

}  // namespace

void ProblemList::add(std::int64_t line_number, const QString& problem) {
  // The count goes on past the limit, so the total stays right when the detail texts are no longer
  // kept.
  ++m_count;
  if (m_kept.size() < 最大问题明细条数) {
    // The problem text is inserted last because it can quote file content; a "%1" in it would
    // otherwise be replaced by the following arg call.
    m_kept << QStringLiteral("第 %1 行：%2").arg(line_number).arg(problem);
  }
}

std::optional<QString> decode_history_bytes(const QByteArray& bytes) {
  // Default flags drop an initial byte-order mark; errors are flagged, not replaced silently.
  QStringDecoder utf8(QStringConverter::Utf8);
  QString text = utf8.decode(bytes);
  // UTF-8 is tried first because its strict byte patterns make other encodings fail visibly, while
  // GB18030 would accept many UTF-8 files as wrong characters. The error flag is meaningful only
  // after the decode above.
  if (!utf8.hasError()) {
    return text;
  }
  return decode_gb18030(bytes);
}

QChar sniff_delimiter(QStringView text, QChar fallback) {
  const bool cut = text.size() > kSniffSampleLength;
  QStringView sample = text.first(std::min(text.size(), kSniffSampleLength));
  std::vector<QStringView> lines;
  for (QStringView line : split_lines(sample)) {
    if (!line.trimmed().isEmpty()) {
      lines.push_back(line);
    }
  }
  // A lone line is kept even when cut, since it is the only evidence there is.
  if (cut && lines.size() > 1) {
    lines.pop_back();  // the sample ends inside this line
  }
  if (lines.empty()) {
    return fallback;
  }
  const std::array<QChar, 3> candidates = {QLatin1Char(','), QLatin1Char('\t'), QLatin1Char(';')};
  // Per candidate: the most common non-zero count per line and on how many lines it occurs.
  std::vector<std::pair<QChar, double>> consistency;
  for (QChar candidate : candidates) {
    std::map<int, int> frequencies;
    for (QStringView line : lines) {
      ++frequencies[count_outside_quotes(line, candidate)];
    }
    int mode_count = 0;
    int mode_lines = 0;
    for (const auto& [count, occurrences] : frequencies) {
      // The map runs through the counts in ascending order, so >= lets the larger count win a tie.
      // Lines without the candidate are ignored here but still lower its share, which is divided
      // by all lines.
      if (count > 0 && occurrences >= mode_lines) {
        mode_count = count;
        mode_lines = occurrences;
      }
    }
    if (mode_count > 0) {
      consistency.emplace_back(candidate, static_cast<double>(mode_lines) / lines.size());
    }
  }
  // The strictest share is tried first, down to 0.9. With 10 lines, a delimiter found equally
  // often on 9 of them passes at the last step, and one on 8 does not. The 1e-9 absorbs the
  // rounding of repeated subtraction.
  for (double threshold = 1.0; threshold >= 0.9 - 1e-9; threshold -= 0.01) {
    std::vector<QChar> passing;
    for (const auto& [candidate, share] : consistency) {
      if (share >= threshold - 1e-9) {
        passing.push_back(candidate);
      }
    }
    if (passing.empty()) {
      continue;
    }
    // Several split the lines evenly (a TSV whose numbers are written 1,2,3): the
    // file's own kind decides, then the usual preference.
    if (std::find(passing.begin(), passing.end(), fallback) != passing.end()) {
      return fallback;
    }
    // passing keeps the order of candidates: comma, then tab, then semicolon.
    return passing.front();
  }
  return fallback;
}

// Walks the text once with a quoted flag. Inside quotes, delimiters and line breaks are plain
// content, so one row can span several lines; an unclosed quote runs to the end of the text.
std::vector<QStringList> read_table_rows(QStringView text, QChar delimiter) {
  std::vector<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false;
  bool field_started = false;  // something was read for the current row
  const qsizetype size = text.size();
  const auto end_field = [&] {
    row << field;
    field.clear();
  };
  const auto end_row = [&] {
    end_field();
    // A moved-from list has no guaranteed content, so row is set afresh before the next one
    // starts.
    rows.push_back(std::move(row));
    row = QStringList();
    field_started = false;
  };
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == QLatin1Char('"')) {
        // Two quotes in a row stand for one literal quote, so the second is consumed here.
        if (i + 1 < size && text[i + 1] == QLatin1Char('"')) {
          field.append(c);
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field.append(c);
      }
      continue;
    }
    // A quote opens a quoted field only while the field is empty; in ab"c it is kept as a
    // character.
    if (c == QLatin1Char('"') && field.isEmpty()) {
      quoted = true;
      // Marks the row as begun even if the field stays empty, so a line holding just "" gives one
      // empty field and not an empty row.
      field_started = true;
    } else if (c == delimiter) {
      end_field();
      field_started = true;
    } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      if (c == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n')) {
        ++i;
      }
      if (field_started || !field.isEmpty() || !row.isEmpty()) {
        end_row();
      } else {
        rows.emplace_back();  // an empty line is an empty row
      }
    } else {
      // Take the plain run up to the next delimiter, quote or line end in one piece.
      qsizetype run_end = i + 1;
      while (run_end < size) {
        const QChar next = text[run_end];
        if (next == delimiter || next == QLatin1Char('"') || next == QLatin1Char('\r') ||
            next == QLatin1Char('\n')) {
          break;
        }
        ++run_end;
      }
      field.append(text.mid(i, run_end - i));
      // The loop's own ++i then lands on the character that ended the run.
      i = run_end - 1;
      field_started = true;
    }
  }
  // Stores a last row that has no line break after it.
  if (field_started || !field.isEmpty() || !row.isEmpty()) {
    end_row();
  }
  return rows;
}

// Each digit is one drawn number, whether separated or not: "059", "0-5-9" and "0, 5, 9" all
// become "0,5,9". Any other character rejects the whole text.
DrawnNumber parse_drawn_number(const QString& text, std::int64_t digit_count) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    return {{}, QStringLiteral("开奖号码不能为空")};
  }
  QString digits;
  // One comma per digit at most, so twice the length is enough.
  digits.reserve(trimmed.size() * 2);
  std::int64_t found = 0;
  for (QChar c : trimmed) {
    if (is_ascii_digit(c)) {
      if (found > 0) {
        digits.append(QLatin1Char(','));
      }
      digits.append(c);
      ++found;
    } else if (!is_number_separator(c)) {
      return {{}, QStringLiteral("开奖号码包含无法识别的字符：") + trimmed};
    }
  }
  if (found == 0) {
    return {{}, QStringLiteral("开奖号码不能为空")};
  }
  // A digit_count of 0 or less switches the length check off.
  if (digit_count > 0 && found != digit_count) {
    return {{}, QStringLiteral("开奖号码位数应为 %1 位，实际为 %2 位").arg(digit_count).arg(found)};
  }
  return {digits, {}};
}

// The lottery's own period rule has priority. Otherwise an issue of 12 or 14 digits is read as a
// timestamp: 202401021530 gives "2024-01-02 15:30:00", and 14 digits supply the seconds too.
// Anything else gives an empty string.
QString derive_draw_time(const QString& lottery_code, const QString& issue) {
  if (const auto time =
          issue_sequence::daily_period_issue_to_display_datetime(lottery_code, issue)) {
    return 时钟::格式化(*time);
  }
  if (!all_ascii_digits(issue) || (issue.size() != 12 && issue.size() != 14)) {
    return {};
  }
  // Date and time apart: the machine's zone (and its daylight-saving gaps) plays no part.
  const bool with_seconds = issue.size() == 14;
  const QDate date = QDate::fromString(issue.left(8), QStringLiteral("yyyyMMdd"));
  const QTime time = QTime::fromString(
      issue.mid(8), with_seconds ? QStringLiteral("HHmmss") : QStringLiteral("HHmm"));
  if (!date.isValid() || !time.isValid()) {
    return {};
  }
  return date.toString(QStringLiteral("yyyy-MM-dd ")) +
         time.toString(with_seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm:00"));
}

ParsedHistoryFile parse_history_text(const QString& text, const HistoryParseContext& context) {
  ParsedHistoryFile parsed;
  // The suffix includes the dot and is compared case-sensitively; every other suffix is read as a
  // table.
  if (context.suffix == QLatin1String(".txt")) {
    parse_text_lines(text, context, parsed);
  } else {
    parse_table(text, context, parsed);
  }
  return parsed;
}

}  // namespace history_file
