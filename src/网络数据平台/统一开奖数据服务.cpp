/*
 * Checks and tidies what callers pass, then hands the work to the draw database: paged reads, and
 * importing, previewing or replacing a lottery's history from a file. The three file operations
 * share prepare(), which turns the file into records before any draw is stored. Import and preview
 * then share the counting, while replacement first drops repeated issues, sorts and trims. Import
 * and replacement each add a row to the import log; preview does not. Rejected arguments raise
 * 无效值错误, and files that cannot be opened or written raise 权限错误.
 */
#include "网络数据平台/统一开奖数据服务.h"

#include "common/错误类型.h"
#include "日志模块/日志工具.h"
#include "网络数据平台/开奖同步审计库.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

const QString kDefaultSource = QStringLiteral("历史文件导入");
const QString kStatusSuccess = QStringLiteral("成功");
const QString kStatusPartial = QStringLiteral("部分成功");
const QString kStatusFailed = QStringLiteral("失败");
// Caps the problems joined into the log summary. The result handed to the caller carries the whole
// kept list instead.
constexpr int kAuditProblemCount = 10;

[[noreturn]] void 无效值失败(const QString& message) { throw 无效值错误(message); }

// A whole number from an int, an integral double or integer text; no value otherwise.
std::optional<std::int64_t> whole_number(const 整数参数& parameter) {
  if (!parameter.已给出()) {
    return std::nullopt;
  }
  const QVariant& value = parameter.值();
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
      return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
      const qulonglong unsigned_value = value.toULongLong();
      // A value above INT64_MAX has no signed counterpart, so it is refused rather than cast to a
      // negative number.
      if (unsigned_value > static_cast<qulonglong>(INT64_MAX)) {
        return std::nullopt;
      }
      return static_cast<std::int64_t>(unsigned_value);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      const double number = value.toDouble();
      // The bound lies just below 2^53 (about 9.007e15), up to which a double holds each whole
      // number exactly. So 20.0 passes as 20, while 20.5, NaN and infinity give no value.
      if (!std::isfinite(number) || std::trunc(number) != number || std::abs(number) > 9e15) {
        return std::nullopt;
      }
      return static_cast<std::int64_t>(number);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      bool ok = false;
      // Empty text, "12.5" and numbers too large for 64 bits all leave ok false.
      const std::int64_t number = value.toString().trimmed().toLongLong(&ok);
      return ok ? std::optional(number) : std::nullopt;
    }
    // A bool lands here too, so true is refused instead of being read as 1.
    default:
      return std::nullopt;
  }
}

// A limit that is missing, unreadable, zero or negative raises, but one that is too large is
// quietly cut to the page maximum.
std::int64_t row_limit(const 整数参数& value) {
  const auto limit = whole_number(value);
  if (!limit) {
    无效值失败(QStringLiteral("限制条数必须是正整数"));
  }
  if (*limit <= 0) {
    无效值失败(QStringLiteral("限制条数必须大于 0"));
  }
  return std::min(*limit, 统一开奖数据服务::最大单次查询条数);
}

QString lottery_code(const QString& code) {
  const QString trimmed = code.trimmed();
  if (trimmed.isEmpty()) {
    无效值失败(QStringLiteral("彩种代码不能为空"));
  }
  return trimmed;
}

// Accepts ASCII 0 to 9 alone, where QChar::isDigit would also take digits of other scripts. Empty
// text does not count as digits.
bool 全为数字(const QString& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
  });
}

// Same rows count as a good outcome, so importing a file twice is still a success. Three added and
// one invalid row is partial, conflicts alone are partial too, and five invalid rows with nothing
// else is a failure.
QString judged_status(std::int64_t added, std::int64_t same, std::int64_t conflicts,
                      std::int64_t invalid) {
  if (added == 0 && same == 0 && conflicts == 0) {
    return kStatusFailed;
  }
  return conflicts > 0 || invalid > 0 ? kStatusPartial : kStatusSuccess;
}

QString audit_summary(const QStringList& problems) {
  return problems.mid(0, kAuditProblemCount).join(QStringLiteral("；"));
}

// Filled by position in braces, so changing the field order would silently swap counts in the log.
// The replacement passes its duplicates as same and 0 as conflicts.
struct AuditCounts {
  std::int64_t total, added, same, conflicts, invalid;
};

// One row of the import log; the end time is taken now.
历史文件导入记录项 audit_row(const QString& code, const QString& file_name, const QString& source,
                             const QString& status, const AuditCounts& counts,
                             const QStringList& problems, const QString& started) {
  历史文件导入记录项 row;
  row.彩种代码 = code;
  row.文件名称 = file_name;
  row.来源名称 = source;
  row.运行状态 = status;
  row.总行数 = counts.total;
  row.新增条数 = counts.added;
  row.相同条数 = counts.same;
  row.冲突条数 = counts.conflicts;
  row.无效条数 = counts.invalid;
  row.问题摘要 = audit_summary(problems);
  row.开始时间 = started;
  row.结束时间 = 数据库管理器::_当前时间文本();
  return row;
}

// Numeric order of two digit-only texts of any length.
int compare_digit_values(const QString& a, const QString& b) {
  // Skips leading zeros but keeps the last character, so "007" becomes "7" and "000" becomes "0".
  // An empty text stays empty.
  const auto significant = [](const QString& text) {
    qsizetype first = 0;
    while (first + 1 < text.size() && text[first] == QLatin1Char('0')) {
      ++first;
    }
    return QStringView(text).mid(first);
  };
  const QStringView x = significant(a);
  const QStringView y = significant(b);
  // Without leading zeros the longer text is the larger number (1000 against 999), and texts of
  // equal length order the same as their values. Nothing is converted to an integer, so long
  // issues cannot overflow.
  if (x.size() != y.size()) {
    return x.size() < y.size() ? -1 : 1;
  }
  return x.compare(y);
}

// Newest first: digit-only issues before the rest, by value then text; the rest by
// text; both descending.
bool newer_issue(const QString& a, const QString& b) {
  const bool a_digits = 全为数字(a);
  const bool b_digits = 全为数字(b);
  if (a_digits != b_digits) {
    return a_digits;
  }
  if (a_digits) {
    const int order = compare_digit_values(a, b);
    if (order != 0) {
      return order > 0;
    }
  }
  // Also settles equal values written differently, such as "7" and "007", so that just identical
  // texts tie, as the sort's ordering needs.
  return a > b;
}

}  // namespace

// Keeps the parse result beside the records, because the counts and the problem list come from the
// former and the database gets the latter.
struct 统一开奖数据服务::PreparedFile {
  QString code;
  QString source;
  QString file_name;
  history_file::ParsedHistoryFile parsed;
  std::vector<标准开奖记录> records;  // one per parsed row, in file order
};

// A null pointer is replaced by a default-constructed manager, so db() can dereference the member
// without a check.
统一开奖数据服务::统一开奖数据服务(std::shared_ptr<const 数据库管理器> 数据库)
    : m_database(数据库 ? std::move(数据库) : std::make_shared<const 数据库管理器>()) {}

// Initialisation is requested at each use rather than in the constructor, so go through here
// instead of using m_database directly.
const 数据库管理器& 统一开奖数据服务::db() const {
  m_database->确保数据库已初始化();
  return *m_database;
}

// ---- Reads ----

开奖记录映射列表 统一开奖数据服务::读取最新开奖记录(const QString& 彩种代码,
                                                    const 整数参数& 限制条数) const {
  const QString code = lottery_code(彩种代码);
  return db().读取开奖记录(code, row_limit(限制条数));
}

QString 统一开奖数据服务::读取最新期号(const QString& 彩种代码) const {
  const auto newest = db().读取最新开奖记录(lottery_code(彩种代码));
  // Empty text means that no newest draw was found for this lottery.
  return newest ? newest->期号 : QString();
}

开奖记录映射列表 统一开奖数据服务::读取期号范围开奖记录(const QString& 彩种代码,
                                                        const QString& 起始期号,
                                                        const QString& 结束期号,
                                                        const 整数参数& 限制条数,
                                                        const QString& 起始后期号) const {
  const QString code = lottery_code(彩种代码);
  const QString start = 起始期号.trimmed();
  const QString end = 结束期号.trimmed();
  if (!全为数字(start) || !全为数字(end)) {
    无效值失败(QStringLiteral("期号范围查询暂时只支持纯数字期号"));
  }
  // Compared by value, so "9" to "10" is a valid range although "9" sorts after "10" as text.
  if (compare_digit_values(start, end) > 0) {
    无效值失败(QStringLiteral("起始期号不能大于结束期号"));
  }
  const QString after = 起始后期号.trimmed();
  if (!after.isEmpty() && !全为数字(after)) {
    无效值失败(QStringLiteral("范围分页起点暂时只支持纯数字期号"));
  }
  // Unlike the other reads, this one accepts a missing limit and passes it on as no value. A given
  // limit of 0 or less is raised to 1 instead of being refused.
  std::optional<std::int64_t> limit;
  if (限制条数.已给出()) {
    limit = whole_number(限制条数);
    if (!limit) {
      无效值失败(QStringLiteral("范围查询限制条数必须是正整数"));
    }
    // One more than a page, so a paging caller can tell whether more follow.
    limit = std::clamp<std::int64_t>(*limit, 1, 最大单次查询条数 + 1);
  }
  return db().读取期号范围开奖记录(code, start, end, limit, after);
}

开奖记录映射列表 统一开奖数据服务::读取历史窗口开奖记录(const QString& 彩种代码,
                                                        const 整数参数& 限制条数,
                                                        const QString& 截止期号,
                                                        bool 包含截止期号) const {
  const QString code = lottery_code(彩种代码);
  return db().读取历史窗口开奖记录(code, row_limit(限制条数), 截止期号.trimmed(), 包含截止期号);
}

增量开奖记录结果 统一开奖数据服务::读取增量开奖记录(const 整数参数& 起始游标,
                                                    const 整数参数& 限制条数,
                                                    const QString& 彩种代码) const {
  const auto cursor = whole_number(起始游标);
  if (!cursor) {
    无效值失败(QStringLiteral("起始游标必须是非负整数"));
  }
  // A negative cursor is read as 0, while a missing or unreadable one has already raised.
  const std::int64_t start = std::max<std::int64_t>(0, *cursor);
  const std::int64_t limit = row_limit(限制条数);
  增量开奖记录结果 result;
  result.起始游标 = start;
  // One row beyond the page is requested. With a limit of 100, a 101st row proves that more follow
  // and is cut off again below, so no second query is needed.
  result.记录列表 = db().读取增量开奖记录(start, limit + 1, 彩种代码.trimmed());
  result.是否还有更多 = static_cast<std::int64_t>(result.记录列表.size()) > limit;
  if (result.是否还有更多) {
    result.记录列表.resize(static_cast<std::size_t>(limit));
  }
  // Must follow the resize: the cursor has to come from the last row kept, or the next read would
  // skip the row cut off. This relies on rows arriving in ascending cursor order. An empty page
  // gives back the start cursor, so a polling caller keeps its place.
  result.下一游标 = result.记录列表.empty() ? start : result.记录列表.back().变更游标;
  return result;
}

std::int64_t 统一开奖数据服务::读取最新数据变更游标() const { return db().读取最新数据变更游标(); }

// ---- History files ----

统一开奖数据服务::PreparedFile 统一开奖数据服务::prepare(const QString& path,
                                                         const QString& code_text,
                                                         const QString& source_text,
                                                         const 整数参数& digit_count) const {
  PreparedFile prepared;
  prepared.code = lottery_code(code_text);
  prepared.source = source_text.trimmed();
  if (prepared.source.isEmpty()) {
    prepared.source = kDefaultSource;
  }
  const QFileInfo info(path);
  if (!info.isFile()) {
    无效值失败(QStringLiteral("历史文件不存在：") + path);
  }
  const QString suffix = QLatin1Char('.') + info.suffix().toLower();
  // QFileInfo gives the suffix without its dot, so a file with none would be looked up as ".";
  // hence the separate test for an empty suffix.
  if (info.suffix().isEmpty() || !支持文件后缀.contains(suffix)) {
    无效值失败(QStringLiteral("历史文件只支持 txt、CSV 或 TSV 格式"));
  }
  std::int64_t digits = 0;
  // A given digit count wins and needs no stored configuration. Without one the lottery must
  // already be configured, or the file is refused. In both cases a negative count becomes 0.
  if (digit_count.已给出()) {
    const auto given = whole_number(digit_count);
    if (!given) {
      无效值失败(QStringLiteral("号码位数必须是非负整数"));
    }
    digits = std::max<std::int64_t>(0, *given);
  } else {
    const auto row = db().读取彩种配置(prepared.code);
    if (!row) {
      无效值失败(QStringLiteral("彩种 ") + prepared.code +
                 QStringLiteral(" 尚未配置，请先保存彩种配置"));
    }
    digits = std::max<std::int64_t>(0, row->号码位数);
  }
  prepared.file_name = info.fileName();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw 权限错误(QStringLiteral("无法读取历史文件：") + path);
  }
  const auto text = history_file::decode_history_bytes(file.readAll());
  if (!text) {
    无效值失败(QStringLiteral("无法识别历史文件编码：") + prepared.file_name);
  }
  prepared.parsed = history_file::parse_history_text(*text, {prepared.code, suffix, digits});
  prepared.records.reserve(prepared.parsed.rows.size());
  for (const history_file::HistoryRow& row : prepared.parsed.rows) {
    // The issue is passed twice, as 期号 and as 来源期号, since the file holds just one. The three empty
    // texts fill 格林期号, 区块编号 and 原始哈希. The last argument names the file and line, so a stored draw
    // can be traced back to its row.
    prepared.records.emplace_back(
        prepared.code, row.issue, row.numbers, row.draw_time, prepared.source, row.issue, QString(),
        QString(), QString(), QStringLiteral("正式"),
        QStringLiteral("历史文件：%1，第 %2 行").arg(prepared.file_name).arg(row.line_number));
  }
  return prepared;
}

namespace {

历史文件导入结果 counted_result(const QString& code, const QString& file_name,
                                const QString& source,
                                const history_file::ParsedHistoryFile& parsed,
                                std::size_t record_count,
                                const std::vector<开奖保存结果>& outcomes) {
  历史文件导入结果 result;
  result.彩种代码 = code;
  result.文件名称 = file_name;
  result.来源名称 = source;
  result.总行数 = parsed.total_rows;
  const 保存结果计数 counts = 统计保存结果(outcomes);
  result.新增条数 = counts.新增;
  result.相同条数 = counts.相同;
  result.冲突条数 = counts.冲突;
  // Rows that did not become a record: 100 rows with 97 records give 3 invalid. The status below
  // depends on this, so it has to be set first.
  result.无效条数 = parsed.total_rows - static_cast<std::int64_t>(record_count);
  result.运行状态 =
      judged_status(result.新增条数, result.相同条数, result.冲突条数, result.无效条数);
  result.问题列表 = parsed.problems.kept();
  return result;
}

}  // namespace

历史文件导入结果 统一开奖数据服务::导入历史文件(const QString& 文件路径, const QString& 彩种代码,
                                                const QString& 来源名称,
                                                const 整数参数& 号码位数) const {
  const PreparedFile prepared = prepare(文件路径, 彩种代码, 来源名称, 号码位数);
  // Taken after prepare(), so the logged start does not include reading and parsing. A file that
  // prepare() refuses raises before this and leaves no log row.
  const QString started = 数据库管理器::_当前时间文本();
  std::vector<开奖保存结果> outcomes;
  // With no usable row the save is skipped, but the attempt is still counted and logged.
  if (!prepared.records.empty()) {
    // With the 记录 policy, an issue already stored with other numbers is logged as a conflict and
    // its stored numbers stay.
    outcomes = db().批量保存开奖记录(prepared.records, false, 冲突处理策略::记录);
  }
  历史文件导入结果 result = counted_result(prepared.code, prepared.file_name, prepared.source,
                                           prepared.parsed, prepared.records.size(), outcomes);
  // Written after the save, so an import whose save raises leaves no row here.
  开奖同步审计库(db()).记录历史文件导入(
      audit_row(result.彩种代码, result.文件名称, result.来源名称, result.运行状态,
                {result.总行数, result.新增条数, result.相同条数, result.冲突条数, result.无效条数},
                result.问题列表, started));
  获取日志器("网络数据平台.历史文件")
      ->info("历史文件导入 {} {}：{}，新增 {}，相同 {}，冲突 {}，无效 {}", result.彩种代码,
             result.文件名称, result.运行状态, result.新增条数, result.相同条数, result.冲突条数,
             result.无效条数);
  return result;
}

历史文件导入结果 统一开奖数据服务::预览历史文件(const QString& 文件路径, const QString& 彩种代码,
                                                const QString& 来源名称,
                                                const 整数参数& 号码位数) const {
  // The same preparation and counting as the import, so a preview judges a file by the same rules.
  // Keep the two in step when changing either.
  const PreparedFile prepared = prepare(文件路径, 彩种代码, 来源名称, 号码位数);
  std::vector<开奖保存结果> outcomes;
  if (!prepared.records.empty()) {
    outcomes = db().预览批量保存开奖记录(prepared.records);
  }
  return counted_result(prepared.code, prepared.file_name, prepared.source, prepared.parsed,
                        prepared.records.size(), outcomes);
}

历史底仓替换结果 统一开奖数据服务::替换历史底仓(const QString& 文件路径, const QString& 彩种代码,
                                                const QString& 来源名称, const 整数参数& 号码位数,
                                                const 整数参数& 保留期数) const {
  PreparedFile prepared = prepare(文件路径, 彩种代码, 来源名称, 号码位数);
  const QString started = 数据库管理器::_当前时间文本();

  // One record per issue: the first occurrence wins.
  std::vector<标准开奖记录> unique;
  unique.reserve(prepared.records.size());
  // Maps an issue to its index in unique, which lets a repeat be compared with the record that was
  // kept.
  QHash<QString, std::size_t> seen;
  std::int64_t duplicates = 0;
  std::int64_t conflicting_duplicates = 0;
  for (标准开奖记录& record : prepared.records) {
    const auto found = seen.constFind(record.期号);
    if (found == seen.constEnd()) {
      // The size before push_back is the index the record is about to get. The insert must also
      // come before the move, which may leave record.期号 empty.
      seen.insert(record.期号, unique.size());
      unique.push_back(std::move(record));
      continue;
    }
    ++duplicates;
    // A repeat with the same numbers is a plain duplicate. One with different numbers is counted
    // here as well and later added to the invalid rows.
    if (unique[*found].开奖号码 != record.开奖号码) {
      ++conflicting_duplicates;
      prepared.parsed.problems.add(
          0, QStringLiteral("期号 %1 在文件内重复且号码不同，已保留第一次出现的号码")
                 .arg(record.期号));
    }
  }

  // The number of issues to keep comes from the argument, else from the lottery's stored
  // retention, else from the file itself, which then trims nothing. Each is at least 1, so the cut
  // below cannot empty a list that has records.
  std::int64_t keep = 0;
  if (保留期数.已给出()) {
    const auto given = whole_number(保留期数);
    if (!given) {
      无效值失败(QStringLiteral("保留期数必须是正整数"));
    }
    keep = std::max<std::int64_t>(1, *given);
  } else if (const auto cap = db().读取服务器开奖记录保留期数(prepared.code)) {
    keep = std::max<std::int64_t>(1, *cap);
  } else {
    keep = std::max<std::int64_t>(1, static_cast<std::int64_t>(unique.size()));
  }
  // The sort must come before the cut, because resize drops the tail and that has to be the oldest
  // issues. With 1200 issues and 1000 to keep, the last 200 go.
  std::stable_sort(unique.begin(), unique.end(), [](const 标准开奖记录& a, const 标准开奖记录& b) {
    return newer_issue(a.期号, b.期号);
  });
  std::int64_t trimmed = 0;
  if (static_cast<std::int64_t>(unique.size()) > keep) {
    trimmed = static_cast<std::int64_t>(unique.size()) - keep;
    unique.resize(static_cast<std::size_t>(keep));
  }

  历史底仓替换结果 result;
  result.彩种代码 = prepared.code;
  result.文件名称 = prepared.file_name;
  result.来源名称 = prepared.source;
  result.总行数 = prepared.parsed.total_rows;
  result.裁剪条数 = trimmed;
  result.重复条数 = duplicates;
  // Rows that failed to parse plus repeats with different numbers: 10 rows, 8 parsed and 1 such
  // repeat give 2 + 1 = 3. That repeat is in 重复条数 too, so the counts can add up to more than the
  // total.
  result.无效条数 = prepared.parsed.total_rows -
                    static_cast<std::int64_t>(prepared.parsed.rows.size()) + conflicting_duplicates;
  // A file without one usable draw must not wipe the stored history.
  if (!unique.empty()) {
    const 替换结果 replaced = db().替换彩种开奖记录(prepared.code, unique);
    // A skipped replacement is reported as a problem rather than raised, and it is still logged
    // below.
    if (replaced.已跳过()) {
      prepared.parsed.problems.add(
          0, QStringLiteral("彩种当前由投注平台开奖源接管，本次未替换历史底仓"));
    } else {
      result.原有条数 = replaced.原有数量;
      result.删除条数 = replaced.删除数量;
      result.写入条数 = replaced.写入数量;
    }
  }
  result.问题列表 = prepared.parsed.problems.kept();
  // Judged by rows written. Plain duplicates and trimmed issues do not lower the status, but a
  // single invalid row makes it partial.
  result.运行状态 = result.写入条数 == 0 ? kStatusFailed
                                         : (result.无效条数 > 0 ? kStatusPartial : kStatusSuccess);
  // The prefix on the status sets a replacement apart from an ordinary import in the shared log,
  // where written rows take the place of added ones.
  开奖同步审计库(db()).记录历史文件导入(
      audit_row(result.彩种代码, result.文件名称, result.来源名称,
                QStringLiteral("底仓替换-") + result.运行状态,
                {result.总行数, result.写入条数, result.重复条数, 0, result.无效条数},
                result.问题列表, started));
  获取日志器("网络数据平台.历史文件")
      ->info("历史底仓替换 {} {}：{}，原有 {}，写入 {}，裁剪 {}，重复 {}，无效 {}", result.彩种代码,
             result.文件名称, result.运行状态, result.原有条数, result.写入条数, result.裁剪条数,
             result.重复条数, result.无效条数);
  return result;
}

QString 统一开奖数据服务::生成历史文件模板(const QString& 文件路径) const {
  if (!文件路径.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
    无效值失败(QStringLiteral("历史导入模板文件必须使用 .csv 后缀"));
  }
  const QFileInfo info(文件路径);
  const QString exists_message =
      QStringLiteral("模板文件已存在，为避免覆盖请换一个文件名：") + 文件路径;
  if (info.exists()) {
    无效值失败(exists_message);
  }
  if (!QDir().mkpath(info.absolutePath())) {
    throw 权限错误(QStringLiteral("无法创建模板文件夹：") + info.absolutePath());
  }
  // NewOnly: a file that appeared since the check above is still never overwritten.
  QFile file(文件路径);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    // If the file exists now, it may have appeared after the first check, so the caller gets the
    // same message as there. Otherwise the failure is reported as a permission error.
    if (file.exists()) {
      无效值失败(exists_message);
    }
    throw 权限错误(QStringLiteral("无法写入模板文件：") + 文件路径);
  }
  // The leading bytes are the UTF-8 byte order mark, which helps spreadsheet programs recognise
  // the encoding. The numbers are quoted because their commas would otherwise split them into
  // separate columns.
  const QByteArray content = QByteArray("\xEF\xBB\xBF") +
                             "issue,numbers,open_time\n"
                             "202606010001,\"1,2,3,4,5\",2026-06-01 00:01:00\n";
  // Writes are buffered, so flush() is needed to bring out an error such as a full disk. The
  // partial file is removed, or a retry under the same name would be refused as already existing.
  if (file.write(content) != content.size() || !file.flush()) {
    file.close();
    file.remove();
    throw 权限错误(QStringLiteral("无法写入模板文件：") + 文件路径);
  }
  return 文件路径;
}
