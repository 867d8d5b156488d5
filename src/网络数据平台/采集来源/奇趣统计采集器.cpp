/*
 * Turns timed samples of online-user counts into draw records, under a fixed table that gives each
 * lottery code its API path, minute interval and digit count. read_latest_body walks the line pool
 * until one line answers with a JSON array or object, and 正文转记录 converts that body. It tries the
 * fast reading first and falls back to 响应转记录, which also supplies the error when no record can be
 * made. Both readings apply the same filters, order, cut and payload layout, so a change to one
 * has to be made in the other.
 */
#include "网络数据平台/采集来源/奇趣统计采集器.h"

#include "common/敏感信息脱敏.h"
#include "日志模块/日志工具.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/采集来源/采集快速读取.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <numeric>

using json = nlohmann::ordered_json;
using namespace 采集公共;

// Built on the first call and kept for the program's life, so the references that 查找奇趣规则 hands out
// stay valid.
const std::vector<奇趣彩种规则>& 奇趣彩种规则表() {
  static const std::vector<奇趣彩种规则> kRules = [] {
    const QString tx_name = QStringLiteral("奇趣腾讯统计"), qq_name = QStringLiteral("奇趣QQ统计");
    const QString tx_path = QStringLiteral("/api/tencent/onlineim"),
                  qq_path = QStringLiteral("/api/tencent/online");
    const QString tx_note = QStringLiteral("腾讯在线人数"), qq_note = QStringLiteral("QQ在线人数");
    return std::vector<奇趣彩种规则>{
        {QStringLiteral("qiqu_tx_ffc"), tx_name, tx_path, 1, 5, tx_note},
        {QStringLiteral("qiqu_tx_3fc"), tx_name, tx_path, 3, 5, tx_note},
        {QStringLiteral("qiqu_tx_5fc"), tx_name, tx_path, 5, 5, tx_note},
        {QStringLiteral("qiqu_qq_ffc"), qq_name, qq_path, 1, 5, qq_note},
        {QStringLiteral("qiqu_qq_3fc"), qq_name, qq_path, 3, 5, qq_note},
        {QStringLiteral("qiqu_qq_5fc"), qq_name, qq_path, 5, 5, qq_note},
    };
  }();
  return kRules;
}

namespace {

// Surrounding blanks in the code are ignored but its case counts; a code without a rule throws
// 配置缺失.
const 奇趣彩种规则& 查找奇趣规则(const QString& code) {
  const QString trimmed = code.trimmed();
  for (const 奇趣彩种规则& rule : 奇趣彩种规则表()) {
    if (rule.彩种代码 == trimmed) {
      return rule;
    }
  }
  抛出(采集错误种类::配置缺失, QStringLiteral("尚未配置奇趣统计彩种规则：") + trimmed);
}

// The ordered JSON type keeps the members as written here, and both readings embed this object in
// every record's payload.
json rule_object(const 奇趣彩种规则& rule) {
  return json{{"彩种代码", rule.彩种代码.toStdString()},
              {"来源名称", rule.来源名称.toStdString()},
              {"接口路径", rule.接口路径.toStdString()},
              {"采样间隔分钟", rule.采样间隔分钟},
              {"号码位数", rule.号码位数},
              {"来源说明", rule.来源说明.toStdString()}};
}

// "2026-06-07 17:46:30", "2026/06/07 17:46" and the like; the whole text must fit.
std::optional<QDateTime> parse_sample_time(QStringView text) {
  // Shared cursor: number and expect both move it past what they accept, so the calls below must
  // stay in text order.
  qsizetype pos = 0;
  auto number = [&](int max_digits) -> std::optional<int> {
    int value = 0, used = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give nonsense;
    // the bound of 128 leaves only ASCII ones.
    while (pos < text.size() && used < max_digits && text[pos].isDigit() &&
           text[pos].unicode() < 128) {
      value = value * 10 + (text[pos].unicode() - '0');
      ++pos;
      ++used;
    }
    return used == 0 ? std::nullopt : std::optional<int>(value);
  };
  auto expect = [&](QChar c) {
    if (pos < text.size() && text[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  };
  const auto year = number(4);
  // The year needs all four digits: "26-06-07" stops at position 2 and is refused. The length test
  // guards the read of text[pos] below.
  if (!year || pos != 4 || pos >= text.size()) {
    return std::nullopt;
  }
  // The first separator is remembered and demanded again after the month, so "2026-06/07" is
  // refused.
  const QChar separator = text[pos];
  if (separator != QLatin1Char('-') && separator != QLatin1Char('/')) {
    return std::nullopt;
  }
  ++pos;
  // Month, day, hour, minute and second may have one or two digits, so "2026/6/7 9:05" is
  // accepted.
  const auto month = number(2);
  if (!month || !expect(separator)) {
    return std::nullopt;
  }
  const auto day = number(2);
  if (!day || !expect(QLatin1Char(' '))) {
    return std::nullopt;
  }
  const auto hour = number(2);
  if (!hour || !expect(QLatin1Char(':'))) {
    return std::nullopt;
  }
  const auto minute = number(2);
  if (!minute) {
    return std::nullopt;
  }
  // Seconds may be left out and then count as 0, but a colon with no digit after it is refused.
  int second = 0;
  if (expect(QLatin1Char(':'))) {
    const auto s = number(2);
    if (!s) {
      return std::nullopt;
    }
    second = *s;
  }
  if (pos != text.size()) {
    return std::nullopt;
  }
  // The digits alone prove no range; Qt's validity checks refuse dates such as 2026-02-30 and
  // times such as 24:00.
  const QDate date(*year, *month, *day);
  const QTime time(*hour, *minute, second);
  if (!date.isValid() || !time.isValid()) {
    return std::nullopt;
  }
  // The source's own wall clock; UTC only keeps Qt from shifting it.
  return QDateTime(date, time, Qt::UTC);
}

// The result points into `response`, which must outlive it. The first of these keys that holds an
// array wins, even an empty one; a key holding something else is passed over.
const json* element_list(const json& response) {
  if (response.is_array()) {
    return &response;
  }
  if (response.is_object()) {
    for (const char* key : {"data", "rows", "list", "result"}) {
      const auto it = response.find(key);
      if (it != response.end() && it->is_array()) {
        return &*it;
      }
    }
  }
  return nullptr;
}

// Takes a copy because replace edits in place. Empty pieces, as from "a;;b", stay in and are
// dropped by 线路池.
QStringList split_lines(QString text) {
  return text.replace(QLatin1Char(';'), QLatin1Char(',')).split(QLatin1Char(','));
}

}  // namespace

namespace 奇趣采集 {

// For five digits "123456789" sums to 45 and ends in 6789, giving "5,6,7,8,9". Any other count
// takes just the last digits, without the sum.
QString 在线人数转号码(const QString& 人数文本, int 号码位数) {
  const int n = std::max(1, 号码位数);
  if (n == 5) {
    // The digit sum's last digit, then the last four digits (zeros before
    // fewer), comma separated: one pass, one text.
    int sum = 0;
    // A sum of 0 can't tell the text "0", which gives "0,0,0,0,0", from a text without digits,
    // which throws.
    bool any = false;
    // Sliding window over the last four digits, starting as zeros: "42" leaves 0,0,4,2 and the
    // result "6,0,0,4,2".
    std::array<char16_t, 4> tail{u'0', u'0', u'0', u'0'};
    for (const QChar c : 人数文本) {
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        sum += c.unicode() - '0';
        any = true;
        // Moves the oldest digit to the end, where the next line overwrites it.
        std::rotate(tail.begin(), tail.begin() + 1, tail.end());
        tail[3] = c.unicode();
      }
    }
    if (!any) {
      抛出(采集错误种类::数据解析失败, QStringLiteral("奇趣统计记录缺少在线人数"));
    }
    const char16_t text[] = {static_cast<char16_t>(u'0' + sum % 10),
                             u',',
                             tail[0],
                             u',',
                             tail[1],
                             u',',
                             tail[2],
                             u',',
                             tail[3]};
    // The array has no terminator, so its length of 9 units (five digits, four commas) must be
    // passed.
    return QString::fromUtf16(text, 9);
  }
  const QString digits = 提取数字(人数文本);
  if (digits.isEmpty()) {
    抛出(采集错误种类::数据解析失败, QStringLiteral("奇趣统计记录缺少在线人数"));
  }
  // Too few digits are padded on the left: "12" for three places becomes "012".
  const QString tail =
      digits.size() >= n ? digits.right(n) : digits.rightJustified(n, QLatin1Char('0'));
  return 逗号连接(tail);
}

}  // namespace 奇趣采集

QString 奇趣统计采集器::获取来源名称(const QString& 彩种代码) const {
  return 查找奇趣规则(彩种代码).来源名称;
}

QStringList 奇趣统计采集器::线路池() const {
  // This order is the order in which read_latest_body tries the lines: main, backup, configured
  // extras, then those from the environment.
  QStringList candidates{m_config.主线路, m_config.备用线路};
  candidates += m_config.额外线路;
  QString extra = qEnvironmentVariable("VELQUA_QIQU_LINES");
  // The second variable is read only when the first is unset or blank; the two are not merged.
  if (extra.trimmed().isEmpty()) {
    extra = qEnvironmentVariable("Velqua奇趣线路池");
  }
  if (!extra.trimmed().isEmpty()) {
    candidates += split_lines(extra);
  }
  QStringList pool;
  for (QString line : candidates) {
    line = line.trimmed();
    // The rule paths begin with a slash, so trailing ones are cut; this also lets the duplicate
    // test below match lines that differ only there.
    while (line.endsWith(QLatin1Char('/'))) {
      line.chop(1);
    }
    if (line.isEmpty() || pool.contains(line)) {
      continue;
    }
    if (!是否允许地址(line)) {
      获取日志器("采集来源")
          ->warn("奇趣统计线路不是 HTTPS 地址，已跳过：{}", 脱敏文本(line).toStdString());
      continue;
    }
    pool.append(line);
  }
  // The pool must never be empty, since read_latest_body takes the last failure of its loop. This
  // fallback line has not passed the address check above; 要求安全地址 tests it before sending.
  if (pool.isEmpty()) {
    pool.append(m_config.主线路.trimmed());
  }
  return pool;
}

采集响应 奇趣统计采集器::读取最新开奖响应(const QString& 彩种代码, int 条数,
                                          const 取消令牌& 令牌) const {
  // The count does not shape the request or the returned answer; only the conversion to records
  // applies it.
  Q_UNUSED(条数);
  采集正文 read = read_latest_body(彩种代码, 令牌);
  return {std::move(read.正文).取出值(), std::move(read.请求地址)};
}

采集正文 奇趣统计采集器::read_latest_body(const QString& 彩种代码, const 取消令牌& 令牌) const {
  const 奇趣彩种规则& rule = 查找奇趣规则(彩种代码);
  // Gets exactly one entry for each line that fails, in pool order, so the indexes match when the
  // message is put together.
  std::vector<采集异常> failures;
  const QStringList pool = 线路池();
  for (const QString& line : pool) {
    HTTP请求 request;
    request.地址 = line + rule.接口路径;
    // Set for each request, not for the whole pool, so waits on dead lines add up.
    request.超时秒 = m_config.请求超时秒;
    request.用户代理 = "VelquaLotteryCollector/1.0";
    request.接受压缩 = false;
    try {
      // Inside the try, so a refused address counts as this line's failure and the next line still
      // gets its turn.
      要求安全地址(request.地址, QStringLiteral("奇趣统计线路"));
      const HTTP响应 response = 发送并检查状态(request, 令牌);
      JSON正文 body(response.正文);
      // Only the outer shape is tested here. An object without a usable list ends the search and
      // fails later in the conversion, with no other line tried.
      if (!body.是数组() && !body.是对象()) {
        抛出(采集错误种类::返回格式错误,
             QStringLiteral("奇趣统计返回内容不是可识别的开奖记录列表"));
      }
      return {std::move(body), 脱敏文本(request.地址)};
    } catch (const 任务已取消&) {
      // Cancelling must leave the loop; the catch-all below would record it as a line failure and
      // go on to the next line.
      throw;
    } catch (...) {
      failures.push_back(转换为采集异常(std::current_exception()));
    }
  }
  QStringList parts;
  for (qsizetype i = 0; i < pool.size(); ++i) {
    parts.append(脱敏文本(pool[i]) + QLatin1Char('=') + QString::fromUtf8(failures[i].what()));
  }
  throw 采集异常(合并线路错误类型(failures, false),
                 QStringLiteral("奇趣统计所有线路均不可用：") + parts.join(QStringLiteral("；")),
                 std::make_exception_ptr(failures.back()));
}

std::vector<标准开奖记录> 奇趣统计采集器::响应转记录(const QString& 彩种代码, const json& 响应,
                                                     int 条数) const {
  const 奇趣彩种规则& rule = 查找奇趣规则(彩种代码);
  const json* elements = element_list(响应);
  if (elements == nullptr) {
    抛出(采集错误种类::返回格式错误, QStringLiteral("奇趣统计返回内容不是可识别的开奖记录列表"));
  }
  if (elements->empty()) {
    抛出(采集错误种类::空数据, QStringLiteral("奇趣统计返回成功，但没有在线人数记录"));
  }
  // Answers hold far more samples than are kept: the texts and payloads are
  // written only for the samples that survive the newest-first cut.
  struct 样本 {
    标准开奖记录 record;
    QDateTime time;
    // Points into 响应, which outlives the samples, so no sample's JSON is copied before the cut.
    const json* element;
  };
  std::vector<样本> samples;
  samples.reserve(elements->size());
  for (const json& element : *elements) {
    // Entries that are not objects, have no readable time or miss the interval are skipped singly;
    // a kept time whose count has no digits throws and ends the whole conversion.
    if (!element.is_object()) {
      continue;
    }
    const auto time =
        parse_sample_time(首个非空成员(element, {"onlinetime", "time", "datetime", "date"}));
    if (!time) {
      continue;
    }
    const int minute = time->time().minute();
    // With an interval of 3, a sample at 17:45 stays and one at 17:46 goes, as 46 leaves 1. The
    // one-minute rules skip the test.
    if (rule.采样间隔分钟 > 1 && minute % rule.采样间隔分钟 != 0) {
      continue;
    }
    const QString issue = issue_sequence::format_qiqu_daily_period_issue(rule.彩种代码, *time);
    if (issue.isEmpty()) {
      continue;
    }
    const auto count = element.find("onlinenumber");
    const QString digits = 奇趣采集::在线人数转号码(
        count == element.end() ? QString() : 值文本(*count), rule.号码位数);
    samples.push_back(
        {标准开奖记录(rule.彩种代码, issue, digits, {}, rule.来源名称), *time, &element});
  }
  if (samples.empty()) {
    抛出(采集错误种类::数据解析失败,
         QStringLiteral("奇趣统计返回内容中没有符合当前彩种间隔的开奖记录"));
  }
  // Newest first, sorted by place rather than moving the records around.
  std::vector<std::size_t> order(samples.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Issues compare as text, largest first; the stable sort keeps samples with equal issues in the
  // answer's order, and none are merged.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return samples[a].record.期号 > samples[b].record.期号;
  });
  order.resize(std::min<std::size_t>(order.size(), 限制条数(条数, 1, 300)));
  // Built once for all records; the payload call takes its address, so it must live through the
  // loop.
  const json rule_json = rule_object(rule);
  std::vector<标准开奖记录> records;
  records.reserve(order.size());
  for (const std::size_t place : order) {
    样本& sample = samples[place];
    标准开奖记录& record = sample.record;
    record.开奖时间 = 标准时间文本(sample.time);
    record.来源期号 = 数字分钟文本(sample.time);
    record.来源载荷 = 紧凑JSON对象({{"响应记录", sample.element}, {"规则", &rule_json}});
    // Each place occurs once in `order`, so a moved-out sample is not read again.
    records.push_back(std::move(record));
  }
  return records;
}

namespace {

// parse_sample_time of the sample's time text, read from its bytes when they
// are short plain ASCII.
std::optional<QDateTime> fast_sample_time(快速::dom::object element) {
  using namespace 快速;
  const auto value = 首个非空值(element, {"onlinetime", "time", "datetime", "date"});
  if (!value) return std::nullopt;
  if (value->is_string()) {
    const auto text = ASCII修剪(取(value->get_string()));
    char16_t wide[32];
    // The longest form parse_sample_time accepts has 19 characters, so 32 units are ample; longer
    // or non-ASCII text takes the general way below.
    if (text && text->size() <= std::size(wide) &&
        std::all_of(text->begin(), text->end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      // An ASCII byte has the same value as its UTF-16 unit, so a plain copy widens the text
      // without building a QString.
      std::copy(text->begin(), text->end(), wide);
      return parse_sample_time(QStringView(wide, static_cast<qsizetype>(text->size())));
    }
  }
  return parse_sample_time(值文本(*value).trimmed());
}

// 响应转记录 of the full parse's value for an answer it turns into records;
// 放弃 for everything else (a repeated key, no list, no usable sample), which
// the full path then words.
std::vector<标准开奖记录> fast_qiqu_records(快速::dom::element root, const 奇趣彩种规则& rule,
                                            int count) {
  using namespace 快速;
  std::optional<dom::array> elements;
  if (root.is_array()) {
    elements = 取(root.get_array());
  } else {
    const dom::object answer = 对象(root);
    // Same keys in the same order as element_list, so both readings choose the same list.
    for (const char* key : {"data", "rows", "list", "result"}) {
      const auto list = 成员(answer, key);
      if (list && list->is_array()) {
        elements = 取(list->get_array());
        break;
      }
    }
  }
  if (!elements) throw 放弃{};
  struct 样本 {
    标准开奖记录 record;
    QDateTime time;
    dom::object element;
  };
  std::vector<样本> samples;
  samples.reserve(elements->size());
  for (dom::element item : *elements) {
    if (!item.is_object()) continue;
    const dom::object element = 对象(item);
    const auto time = fast_sample_time(element);
    if (!time) continue;
    const int minute = time->time().minute();
    if (rule.采样间隔分钟 > 1 && minute % rule.采样间隔分钟 != 0) continue;
    const QString issue = issue_sequence::format_qiqu_daily_period_issue(rule.彩种代码, *time);
    if (issue.isEmpty()) continue;
    const auto online = 成员(element, "onlinenumber");
    // A count without digits throws 采集异常 here; 快速转记录 catches it, and the full path raises it again
    // for the caller.
    const QString digits =
        奇趣采集::在线人数转号码(online ? 值文本(*online) : QString(), rule.号码位数);
    samples.push_back(
        {标准开奖记录(rule.彩种代码, issue, digits, {}, rule.来源名称), *time, element});
  }
  if (samples.empty()) throw 放弃{};
  std::vector<std::size_t> order(samples.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return samples[a].record.期号 > samples[b].record.期号;
  });
  order.resize(std::min<std::size_t>(order.size(), 限制条数(count, 1, 300)));
  // Written out once and appended to every payload, instead of being serialized for each record.
  const std::string rule_text = 紧凑JSON文本(rule_object(rule), json::error_handler_t::replace);
  std::vector<标准开奖记录> records;
  records.reserve(order.size());
  std::string payload;
  for (const std::size_t place : order) {
    样本& sample = samples[place];
    标准开奖记录& record = sample.record;
    record.开奖时间 = 标准时间文本(sample.time);
    record.来源期号 = 数字分钟文本(sample.time);
    // Assigning drops the previous record's text but can reuse its buffer. The members are spelled
    // in the full path's order: sample first, then rule.
    payload.assign(R"({"响应记录":)");
    写紧凑对象(payload, sample.element);
    payload += R"(,"规则":)";
    payload += rule_text;
    payload += '}';
    record.来源载荷 = QString::fromStdString(payload);
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

std::optional<std::vector<标准开奖记录>> 奇趣统计采集器::快速转记录(const QString& 彩种代码,
                                                                    const JSON正文& 正文,
                                                                    int 条数) const {
  if (const 快速::dom::element* root = 正文.快速根()) {
    try {
      // The rule lookup sits inside the try, so an unknown code also gives no value here and is
      // reported by 响应转记录.
      return fast_qiqu_records(*root, 查找奇趣规则(彩种代码), 条数);
    } catch (const 快速::放弃&) {
    } catch (const 采集异常&) {
    }
  }
  return std::nullopt;
}

std::vector<标准开奖记录> 奇趣统计采集器::正文转记录(const QString& 彩种代码, const JSON正文& 正文,
                                                     int 条数) const {
  if (std::optional<std::vector<标准开奖记录>> records = 快速转记录(彩种代码, 正文, 条数)) {
    return std::move(*records);
  }
  // Reached only when the fast reading gave nothing, so the full value is asked for just in that
  // case.
  return 响应转记录(彩种代码, 正文.值(), 条数);
}

std::vector<标准开奖记录> 奇趣统计采集器::读取最新开奖(const QString& 彩种代码, int 条数,
                                                       const 取消令牌& 令牌) const {
  const 采集正文 read = read_latest_body(彩种代码, 令牌);
  return 正文转记录(彩种代码, read.正文, 条数);
}

// Cannot be cancelled, and failures of reading or converting reach the caller as exceptions. The
// address handed back was already masked by read_latest_body.
客户端采集读数 奇趣统计采集器::collect(const QString& code, int count) {
  const 采集正文 read = read_latest_body(code, 取消令牌::永不取消());
  return {正文转记录(code, read.正文, count), 获取来源名称(code), read.请求地址};
}
