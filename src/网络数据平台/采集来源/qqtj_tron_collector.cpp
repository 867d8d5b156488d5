/*
 * Reads block-based draws from a statistics service's JSON interface and turns them into standard
 * draw records. A code is first translated into the service's own code, so an unsupported game
 * fails before any request. The latest and the history query both go through fetch, which settles
 * HTTP status and JSON form and returns the raw object. response_to_records then works on that
 * object without the network: it finds the rows, settles the issue, checks the numbers against the
 * block hash where there is one, and fails as a whole on the first bad row.
 */
#include "网络数据平台/采集来源/qqtj_tron_collector.h"

#include "common/敏感信息脱敏.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/默认彩种配置.h"

#include <QDateTime>

using json = nlohmann::ordered_json;
using namespace 采集公共;

// Also the list of supported games: checked_code refuses a code that isn't a key here. The
// prefixes cross over and are easy to confuse: trx_ffc asks for "tronbhffc", while hash_ffc asks
// for "trxbhffc".
const std::map<QString, QString>& QQTJ_TRON_API_CODES() {
  static const std::map<QString, QString> codes{
      {QStringLiteral("trx_30s"), QStringLiteral("tronbh30mc")},
      {QStringLiteral("trx_ffc"), QStringLiteral("tronbhffc")},
      {QStringLiteral("trx_3fc"), QStringLiteral("tronbh3fc")},
      {QStringLiteral("trx_5fc"), QStringLiteral("tronbh5fc")},
      {QStringLiteral("hash_ffc"), QStringLiteral("trxbhffc")},
      {QStringLiteral("hash_3fc"), QStringLiteral("trxbh3fc")},
      {QStringLiteral("hash_5fc"), QStringLiteral("trxbh5fc")},
      {QStringLiteral("bnb_ffc"), QStringLiteral("bscbhffc")},
      {QStringLiteral("bnb_3fc"), QStringLiteral("bscbh3fc")},
      {QStringLiteral("bnb_5fc"), QStringLiteral("bscbh5fc")},
  };
  return codes;
}

// Built from the keys of the API codes, so each supported code has a name and the at() calls below
// can't miss. A code with neither the hash_ nor the bnb_ prefix gets the TRON block name.
const std::map<QString, QString>& QQTJ_TRON_SOURCE_NAMES() {
  static const std::map<QString, QString> names = [] {
    std::map<QString, QString> out;
    for (const auto& [code, api] : QQTJ_TRON_API_CODES()) {
      const char* name = code.startsWith(QStringLiteral("hash_"))  ? QQTJ_TRX_HASH_SOURCE_NAME
                         : code.startsWith(QStringLiteral("bnb_")) ? QQTJ_BNB_BLOCK_SOURCE_NAME
                                                                   : QQTJ_TRON_BLOCK_SOURCE_NAME;
      out.emplace(code, QString::fromUtf8(name));
    }
    return out;
  }();
  return names;
}

namespace {

// Shared by fetch and response_to_records, so both report a wrong form in the same words.
constexpr const char* kFormatError = "全球统计接口返回内容不是 JSON 对象";

// The trimmed code and its API code; fails before any request.
std::pair<QString, QString> checked_code(const QString& lottery_code) {
  // The trimmed code is what callers must use from here on, because the maps are keyed without
  // blanks.
  const QString code = lottery_code.trimmed();
  if (code.isEmpty()) 抛出(采集错误种类::配置缺失, QStringLiteral("彩种代码不能为空"));
  const auto it = QQTJ_TRON_API_CODES().find(code);
  if (it == QQTJ_TRON_API_CODES().end()) {
    抛出(采集错误种类::来源未实现, QStringLiteral("全球统计 TRON 区块接口不支持彩种：") + code);
  }
  return {code, it->second};
}

// Without trailing slashes, since the paths appended to it begin with one.
QString trimmed_base(QString base) {
  base = base.trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base;
}

std::optional<QDateTime> parse_draw_time(const QString& text) {
  const QString trimmed = text.trimmed();
  // The forms with seconds come first: the 16-character forms would match a full time too and lose
  // its seconds. Cutting at 19 characters ignores what follows, so "2024-01-02 03:04:05.123" is
  // read as 03:04:05.
  for (const char* form : {"yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd HH:mm:ss"}) {
    const QDateTime t = QDateTime::fromString(trimmed.left(19), QString::fromLatin1(form));
    if (t.isValid()) return t;
  }
  for (const char* form : {"yyyy-MM-dd HH:mm", "yyyy/MM/dd HH:mm"}) {
    const QDateTime t = QDateTime::fromString(trimmed.left(16), QString::fromLatin1(form));
    if (t.isValid()) return t;
  }
  return std::nullopt;
}

// The rows of an answer: `data` as a list, or a list inside a `data` object.
std::vector<json> rows_of(const json& response) {
  // Gives no rows for any other shape, which the caller reports as empty data.
  const auto data = response.find("data");
  const json* list = nullptr;
  if (data != response.end() && data->is_array()) {
    list = &*data;
  } else if (data != response.end() && data->is_object()) {
    // The first of these members that is a list wins, even an empty one; later names are then not
    // tried.
    for (const char* key : {"data", "list", "rows", "items", "records", "result"}) {
      const auto it = data->find(key);
      if (it != data->end() && it->is_array()) {
        list = &*it;
        break;
      }
    }
  }
  std::vector<json> rows;
  if (list == nullptr) return rows;
  for (const json& row : *list) {
    // Entries that aren't objects are dropped, so the caller can look up members in each row.
    if (row.is_object()) rows.push_back(row);
  }
  return rows;
}

json member_or_null(const json& row, const char* key) {
  const auto it = row.find(key);
  return it == row.end() ? json(nullptr) : *it;
}

}  // namespace

namespace qqtj_tron {

// Numbers a draw by the interval its time falls in. With 1440 periods the interval is 60 seconds:
// 03:04:30 is second 11070, is cut to 11040 and gives period 184. An empty text means that no
// issue could be derived.
QString issue_of_draw_time(const QString& lottery_code, const QString& draw_time) {
  const auto rule = issue_sequence::get_daily_period_issue_rule(lottery_code);
  const auto time = parse_draw_time(draw_time);
  // The day must divide evenly by the periods, or the interval would be rounded and the numbers
  // would drift over the day.
  if (!rule || !time || rule->periods_per_day <= 0 || 86400 % rule->periods_per_day != 0) {
    return {};
  }
  const int interval = 86400 / rule->periods_per_day;
  const int second_of_day = time->time().msecsSinceStartOfDay() / 1000;
  const int point = second_of_day - second_of_day % interval;
  // The first interval of a day belongs to the day before as its last period: 00:00:30 on 2
  // January is period 1440 of 1 January.
  if (point == 0) {
    return issue_sequence::format_daily_period_issue(time->date().addDays(-1),
                                                     rule->periods_per_day, rule->period_width);
  }
  return issue_sequence::format_daily_period_issue(time->date(), point / interval,
                                                   rule->period_width);
}

}  // namespace qqtj_tron

QString QqtjTronCollector::get_source_name(const QString& lottery_code) const {
  return QQTJ_TRON_SOURCE_NAMES().at(checked_code(lottery_code).first);
}

采集响应 QqtjTronCollector::fetch(const QString& path, const 查询参数列表& query,
                                  const 取消令牌& token) const {
  const QString base = trimmed_base(m_config.base_url);
  // Sets the statistics page named in the request; the default stands in when the query has no
  // code, and both callers do pass one.
  QString code_value = QStringLiteral("tronbhffc");
  for (const auto& [key, value] : query) {
    if (key == QStringLiteral("code") && !value.isEmpty()) code_value = value;
  }
  HTTP请求 request =
      浏览器GET(base + path, m_config.request_timeout_seconds, "application/json,text/plain,*/*",
                "zh-CN,zh;q=0.9", base + QStringLiteral("/statistics/") + code_value);
  request.查询参数 = query;
  要求安全地址(request.地址, QStringLiteral("全球统计"));
  HTTP响应 response = 发送并转换(request, token);
  // Handled ahead of the general status test so that a refusal keeps its own kind and hint.
  if (response.状态码 == 403) {
    抛出(采集错误种类::来源拒绝访问,
         QStringLiteral("全球统计接口拒绝本机访问，HTTP 403，请在正式服务器直连烟测"));
  }
  // Redirect statuses that arrive here count as failures too, not just 4xx and 5xx.
  if (response.状态码 >= 300) {
    throw 转换为采集异常(std::make_exception_ptr(HTTP状态错误(response.状态码)));
  }
  json answer;
  try {
    // The body is brought to UTF-8 by its declared charset first, because the JSON parser expects
    // UTF-8.
    answer = 解析JSON(按声明字符集解码(response).toUtf8());
  } catch (const json::exception&) {
    抛出(采集错误种类::返回格式错误, QString::fromUtf8(kFormatError));
  }
  // A list or a bare number is valid JSON, but the readers look members up by name and need an
  // object.
  if (!answer.is_object()) 抛出(采集错误种类::返回格式错误, QString::fromUtf8(kFormatError));
  return {std::move(answer), 完整地址(request)};
}

采集响应 QqtjTronCollector::read_latest_draw_response(const QString& lottery_code, int limit,
                                                      const 取消令牌& token) const {
  const QString api = checked_code(lottery_code).second;
  // Asks for 1 to 30 rows, whatever the limit.
  return fetch(QStringLiteral("/api/trial/draw-result"),
               {{QStringLiteral("code"), api},
                {QStringLiteral("rows"), QString::number(限制条数(limit, 1, 30))}},
               token);
}

// Both times are required and are sent as given apart from outer blanks; their form isn't checked
// here. Rows are held to 1 to 100, and a page below 1 becomes 1.
采集响应 QqtjTronCollector::read_history_draw_response(const QString& lottery_code,
                                                       const QString& start_time,
                                                       const QString& end_time, int page, int limit,
                                                       const 取消令牌& token) const {
  const QString api = checked_code(lottery_code).second;
  const QString start = start_time.trimmed();
  const QString end = end_time.trimmed();
  if (start.isEmpty() || end.isEmpty()) {
    抛出(采集错误种类::配置缺失, QStringLiteral("全球统计历史接口必须提供 start_time 和 end_time"));
  }
  return fetch(QStringLiteral("/api/trial/draw-result-by-datetime"),
               {{QStringLiteral("code"), api},
                {QStringLiteral("rows"), QString::number(限制条数(limit, 1, 100))},
                {QStringLiteral("start_time"), start},
                {QStringLiteral("end_time"), end},
                {QStringLiteral("page"), QString::number(std::max(1, page))}},
               token);
}

std::vector<标准开奖记录> QqtjTronCollector::response_to_records(const QString& lottery_code,
                                                                 const json& response,
                                                                 int limit) const {
  const auto [code, api] = checked_code(lottery_code);
  if (!response.is_object()) 抛出(采集错误种类::返回格式错误, QString::fromUtf8(kFormatError));
  const json status = member_or_null(response, "code");
  // A missing or null code counts as success. Otherwise it is compared as text.
  if (!status.is_null() && 值文本(status).trimmed() != QStringLiteral("0")) {
    QString message = 首个非空成员(response, {"msg", "message"});
    if (message.isEmpty()) message = QStringLiteral("来源未返回成功状态");
    抛出(采集错误种类::来源返回失败, QStringLiteral("全球统计接口返回失败：") + 脱敏文本(message));
  }
  const std::vector<json> rows = rows_of(response);
  if (rows.empty())
    抛出(采集错误种类::空数据, QStringLiteral("全球统计接口返回成功，但没有开奖记录"));
  const auto lottery = 获取正式彩种配置(code);
  // Five digits are assumed for a game without an official configuration.
  const int digit_count = lottery ? std::max(1, lottery->号码位数) : 5;
  const QString source = QQTJ_TRON_SOURCE_NAMES().at(code);
  std::vector<标准开奖记录> records;
  // Takes rows from the front in the order of the answer. A limit of 0 or less still yields one
  // record; there is no upper bound here besides the rows themselves.
  const std::size_t count = std::min<std::size_t>(rows.size(), std::max(1, limit));
  for (std::size_t i = 0; i < count; ++i) {
    const json& row = rows[i];
    const QString row_issue = 成员文本(row, "issue").trimmed();
    const QString draw_time = 成员文本(row, "drawTime");
    // The row's own issue wins; the draw time is used when it is blank. Either one has to pass the
    // game's issue rule below, so a time that gave no issue doesn't slip through unchecked.
    const QString issue =
        row_issue.isEmpty() ? qqtj_tron::issue_of_draw_time(code, draw_time) : row_issue;
    if (!issue_sequence::parse_daily_period_issue(code, issue)) {
      抛出(采集错误种类::数据解析失败, QStringLiteral("全球统计返回的期号格式不符合 ") + code +
                                           QStringLiteral(" 规则：") + 脱敏文本(issue));
    }
    const QString raw_result = 成员文本(row, "drawResult");
    const QString digits = 提取数字(raw_result);
    // Checked before the hash comparison, which assumes the same number of digits.
    if (digits.size() != digit_count) {
      抛出(采集错误种类::数据解析失败, QStringLiteral("全球统计 ") + code +
                                           QStringLiteral(" 需要 ") + QString::number(digit_count) +
                                           QStringLiteral(" 位开奖号，但返回：") +
                                           脱敏文本(raw_result));
    }
    const QString numbers = 逗号连接(digits);
    const json context = member_or_null(row, "context");
    // Hash and block are looked for in the row first and then in its context object.
    QString hash = 首个非空成员(row, {"hash", "blockHash"});
    if (hash.isEmpty()) hash = 成员文本(context, "hash").trimmed();
    QString block = 首个非空成员(row, {"block", "blockNo"});
    if (block.isEmpty()) block = 成员文本(context, "block").trimmed();
    // With a hash, the numbers are computed again from it and must equal the returned ones
    // exactly, commas included. A row without a hash is accepted on its own result.
    if (!hash.isEmpty()) {
      const auto from_hash = 哈希末位号码(hash, digit_count);
      if (!from_hash) {
        抛出(采集错误种类::数据解析失败,
             QStringLiteral("全球统计区块哈希中的数字不足，无法换算开奖号码"));
      }
      if (*from_hash != numbers) {
        抛出(采集错误种类::数据解析失败, QStringLiteral("全球统计 ") + code + QLatin1Char(' ') +
                                             issue +
                                             QStringLiteral(" 返回号码与区块哈希换算不一致"));
      }
    }
    // The row's time is preferred and rewritten with dashes and seconds, so "2024/01/02 03:04"
    // becomes "2024-01-02 03:04:00". If it can't be read, the time comes from the issue.
    QString open_time;
    if (const auto parsed = parse_draw_time(draw_time)) {
      open_time = parsed->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else if (const auto shown =
                   issue_sequence::daily_period_issue_to_display_datetime(code, issue)) {
      open_time = shown->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    标准开奖记录 record(code, issue, numbers, open_time, source, issue, {}, block, hash);
    // Keeps the row's members as received, with null for a missing one, next to the API code and
    // the answer's status. A context that isn't an object is stored as an empty object.
    record.来源载荷 = 紧凑JSON(json{{"source_name", source.toStdString()},
                                    {"api_code", api.toStdString()},
                                    {"cycleNo", member_or_null(row, "cycleNo")},
                                    {"drawTime", member_or_null(row, "drawTime")},
                                    {"startTime", member_or_null(row, "startTime")},
                                    {"endTime", member_or_null(row, "endTime")},
                                    {"context", context.is_object() ? context : json::object()},
                                    {"response_code", status}});
    校验记录(record, QStringLiteral("全球统计开奖记录字段不完整："));
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<标准开奖记录> QqtjTronCollector::read_latest_draws(const QString& lottery_code,
                                                               int limit,
                                                               const 取消令牌& token) const {
  // The limit acts twice: on the rows asked for, at most 30, and on the rows taken from the
  // answer. The temporary response lives until the end of this statement, so the reference passed
  // on stays valid.
  return response_to_records(lottery_code,
                             read_latest_draw_response(lottery_code, limit, token).响应, limit);
}
