#include "网络数据平台/采集来源/多趣统计采集器.h"

#include "common/敏感信息脱敏.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/记录文本块.h"
#include "网络数据平台/采集来源/采集快速读取.h"
#include "网络数据平台/默认彩种配置.h"

#include <QRegularExpression>

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <set>
#include <stdexcept>

using json = nlohmann::ordered_json;
using namespace 采集公共;

namespace {

// The answer's "info" on success, the one word the wire gives for it.
const QString k成功应答 = QStringLiteral("success");

QStringList secrets_of(std::initializer_list<QString> values) {
  QStringList out;
  for (const QString& value : values) {
    if (!value.trimmed().isEmpty()) out.append(value.trimmed());
  }
  return out;
}

QString 去掉末尾斜杠(QString line) {
  line = line.trimmed();
  while (line.endsWith(QLatin1Char('/'))) line.chop(1);
  return line;
}

// Every request of this API: JSON content type, credentials on board, so the
// client sends it over https only and never follows a redirect.
JSON正文 call_body(const QString& url, 请求方法 method, const 查询参数列表& query, const json* body,
                   const QByteArray& authorization, double timeout, const 取消令牌& token) {
  HTTP请求 request;
  request.方法 = method;
  request.地址 = url;
  request.查询参数 = query;
  request.超时秒 = timeout;
  request.携带凭证 = true;
  if (method == 请求方法::GET) {
    request.请求头.emplace_back("Content-Type", "application/json;charset=utf-8");
  } else {
    request.内容类型 = "application/json;charset=utf-8";
    request.请求体 = QByteArray::fromStdString(body != nullptr ? body->dump() : std::string("{}"));
  }
  if (!authorization.isEmpty()) {
    request.请求头.emplace_back("Authorization", authorization);
  }
  要求安全地址(url, QStringLiteral("多趣统计"));
  return JSON正文(发送并检查状态(request, token).正文);
}

json call(const QString& url, 请求方法 method, const 查询参数列表& query, const json* body,
          const QByteArray& authorization, double timeout, const 取消令牌& token) {
  return call_body(url, method, query, body, authorization, timeout, token).取出值();
}

// One date in a text: four digits, then two and two, each pair optionally
// after "-" or "/"; written "YYYY-MM-DD".
QString find_date(const QString& text) {
  auto digit = [&](qsizetype i) {
    return i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
  };
  auto sep = [&](qsizetype i) {
    return i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('/'));
  };
  for (qsizetype i = 0; i + 8 <= text.size(); ++i) {
    if (!(digit(i) && digit(i + 1) && digit(i + 2) && digit(i + 3))) continue;
    qsizetype j = i + 4;
    if (sep(j)) ++j;
    if (!(digit(j) && digit(j + 1))) continue;
    const QString month = text.mid(j, 2);
    j += 2;
    if (sep(j)) ++j;
    if (!(digit(j) && digit(j + 1))) continue;
    return text.mid(i, 4) + QLatin1Char('-') + month + QLatin1Char('-') + text.mid(j, 2);
  }
  return {};
}

// The draw list of an answer: `data` as a list, or the first list inside a
// `data` object; object elements only, as pointers into the answer.
std::optional<std::vector<const json*>> draw_list(const json& answer) {
  if (!answer.is_object()) return std::nullopt;
  const auto data = answer.find("data");
  if (data == answer.end()) return std::nullopt;
  const json* list = nullptr;
  if (data->is_array()) {
    list = &*data;
  } else if (data->is_object()) {
    for (const char* key : {"list", "records", "rows", "items", "data", "result"}) {
      const auto it = data->find(key);
      if (it != data->end() && it->is_array()) {
        list = &*it;
        break;
      }
    }
  }
  if (list == nullptr) return std::nullopt;
  std::vector<const json*> out;
  out.reserve(list->size());
  for (const json& element : *list) {
    if (element.is_object()) out.push_back(&element);
  }
  return out;
}

struct filtered_answer {
  json answer;
  QString mismatch;  // empty: none
  bool has_draws = false;
};

filtered_answer filter_to_date(const json& answer, const QString& requested) {
  const auto draws = draw_list(answer);
  const QString target = find_date(requested);
  if (!draws || target.isEmpty()) {
    return {answer, {}, draws && !draws->empty()};
  }
  json kept = json::array();
  std::set<QString> other_dates;
  for (const json* draw_pointer : *draws) {
    const json& draw = *draw_pointer;
    QString date;
    for (const char* key : {"openTime", "betNo", "gmtBetNo"}) {
      date = find_date(成员文本(draw, key));
      if (!date.isEmpty()) break;
    }
    if (date == target) {
      kept.push_back(draw);
    } else if (!date.isEmpty()) {
      other_dates.insert(date);
    }
  }
  filtered_answer out{answer, {}, !kept.empty()};
  out.answer["data"] = std::move(kept);
  if (!out.has_draws && !draws->empty()) {
    if (other_dates.empty()) {
      out.mismatch =
          QStringLiteral("目标日期=") + target + QStringLiteral("，但返回记录没有可核验日期");
    } else {
      QStringList first_three(other_dates.begin(), other_dates.end());
      out.mismatch = QStringLiteral("目标日期=") + target + QStringLiteral("，实际返回日期=") +
                     first_three.mid(0, 3).join(QLatin1Char(','));
    }
  }
  return out;
}

// Fingerprint of one answer, so the records of one read can be told apart
// without storing the whole answer in every record.
std::string request_id_of_text(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // Fetched once: an implicit fetch looks the algorithm up on every call.
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  if (sha256 == nullptr ||
      EVP_Digest(text.data(), text.size(), digest, &size, sha256, nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (unsigned int i = 0; i < 8; ++i) {
    id += kHex[digest[i] >> 4];
    id += kHex[digest[i] & 0xf];
  }
  return id;
}

std::string request_id(const json& answer) { return request_id_of_text(紧凑JSON文本(answer)); }

// How many of a draw's `found` digits (at least one) its record keeps: all
// of them for a game of no table or of that many digits, pl3's first three
// of five or more; none for any other count, which the draw is refused for.
qsizetype kept_digits(qsizetype found, bool pl3, const std::optional<正式彩种配置项>& lottery) {
  if (!lottery || found == std::max(1, lottery->号码位数)) return found;
  return pl3 && found >= 5 ? 3 : 0;
}

// One draw of an answer, from its members' texts (`text(key)`, 成员文本's
// rule); a draw without its digits raises "数据解析失败".
template <typename Text>
标准开奖记录 draw_record(Text&& text, const QString& code, bool daily,
                         const std::optional<正式彩种配置项>& lottery, const QString& source) {
  const QString bet_no = text("betNo").trimmed();
  const QString gmt_bet_no = text("gmtBetNo").trimmed();
  const QString& first = daily ? gmt_bet_no : bet_no;
  const QString issue = first.isEmpty() ? (daily ? bet_no : gmt_bet_no) : first;
  const auto shown = issue_sequence::daily_period_issue_to_display_datetime(code, issue);
  const QString open_time = shown ? 标准时间文本(*shown) : text("openTime");
  const QString raw = text("openNumber").trimmed();
  const QString digits = 提取数字(raw);
  if (digits.isEmpty()) {
    // A row without a single digit is not drawn yet (or broken): never an official record.
    抛出(采集错误种类::数据解析失败,
         QStringLiteral("开奖记录字段不完整：开奖号码没有数字：") + 脱敏文本(raw));
  }
  const qsizetype kept = kept_digits(digits.size(), code == QStringLiteral("pl3"), lottery);
  if (kept == 0) {
    抛出(采集错误种类::数据解析失败, lottery->彩种名称 + QStringLiteral("需要") +
                                         QString::number(std::max(1, lottery->号码位数)) +
                                         QStringLiteral("位开奖号码，但多趣返回") +
                                         QString::number(digits.size()) + QStringLiteral("位：") +
                                         脱敏文本(raw));
  }
  const QString numbers = 逗号连接(QStringView(digits).left(kept));
  标准开奖记录 record(code, issue, numbers, open_time, source, bet_no, gmt_bet_no,
                      text("block").trimmed(), text("hash").trimmed());
  return record;
}

}  // namespace

QString 多趣统计采集器::脱敏地址(const QString& 地址) {
  const qsizetype mark = 地址.indexOf(QLatin1Char('?'));
  if (mark < 0) return 地址;
  qsizetype end = 地址.indexOf(QLatin1Char('#'), mark);
  if (end < 0) end = 地址.size();
  QStringList parts = 地址.mid(mark + 1, end - mark - 1).split(QLatin1Char('&'));
  for (QString& part : parts) {
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? part : part.left(eq);
    if (name.compare(QStringLiteral("key"), Qt::CaseInsensitive) == 0 && eq >= 0) {
      part = name + QStringLiteral("=***");
    }
  }
  return 地址.left(mark + 1) + parts.join(QLatin1Char('&')) + 地址.mid(end);
}

QString 多趣统计采集器::登录获取令牌(const QString& 用户名, const QString& 密码,
                                     const 取消令牌& 令牌) const {
  const QString user = 用户名.isEmpty() ? qEnvironmentVariable("DUOQU_USERNAME") : 用户名;
  const QString password = 密码.isEmpty() ? qEnvironmentVariable("DUOQU_PASSWORD") : 密码;
  if (user.trimmed().isEmpty() || password.isEmpty()) {
    抛出(
        采集错误种类::配置缺失,
        QStringLiteral("缺少多趣统计用户名或密码，请配置环境变量 DUOQU_USERNAME / DUOQU_PASSWORD"));
  }
  const QStringList secrets = secrets_of({password});
  json answer;
  try {
    const json body{{"username", user.toStdString()}, {"password", password.toStdString()}};
    answer = call(去掉末尾斜杠(m_config.主线路) + QStringLiteral("/public/auth"), 请求方法::POST,
                  {}, &body, {}, m_config.请求超时秒, 令牌);
  } catch (const 任务已取消&) {
    throw;
  } catch (...) {
    throw 转换为采集异常(std::current_exception(), 采集错误种类::未知异常, secrets);
  }
  const auto code = answer.is_object() ? answer.find("code") : answer.end();
  const QString token = 成员文本(answer, "data").trimmed();
  if (code == answer.end() || !code->is_number() || code->get<double>() != 200 || token.isEmpty()) {
    const QString message = 脱敏文本(成员文本(answer, "msg").trimmed(), secrets);
    抛出(采集错误种类::登录失败,
         QStringLiteral("多趣统计登录失败：") +
             (message.isEmpty() ? QStringLiteral("请检查账号密码") : message));
  }
  return token;
}

namespace {

bool code_is_200(const json& answer) {
  const auto code = answer.is_object() ? answer.find("code") : answer.end();
  return code != answer.end() && code->is_number() && code->get<double>() == 200;
}

}  // namespace

QString 多趣统计采集器::获取接口密钥(const QString& 登录令牌, const 取消令牌& 令牌) const {
  const QStringList secrets = secrets_of({登录令牌});
  json answer;
  try {
    const json body = json::object();
    answer = call(去掉末尾斜杠(m_config.主线路) + QStringLiteral("/user/info"), 请求方法::POST, {},
                  &body, 登录令牌.trimmed().toUtf8(), m_config.请求超时秒, 令牌);
  } catch (const 任务已取消&) {
    throw;
  } catch (...) {
    throw 转换为采集异常(std::current_exception(), 采集错误种类::未知异常, secrets);
  }
  if (!code_is_200(answer)) {
    const QString message = 脱敏文本(成员文本(answer, "msg").trimmed(), secrets);
    抛出(采集错误种类::密钥失效, QStringLiteral("获取接口密钥失败：") +
                                     (message.isEmpty() ? QStringLiteral("请重新登录") : message));
  }
  const auto data = answer.find("data");
  const QString key = data == answer.end() ? QString() : 成员文本(*data, "sign_key").trimmed();
  if (key.isEmpty()) {
    抛出(采集错误种类::密钥失效, QStringLiteral("用户信息中没有 sign_key，请检查账号权限"));
  }
  return key;
}

json 多趣统计采集器::读取彩种列表(const 取消令牌& 令牌) const {
  json answer;
  try {
    const json body = json::object();
    answer = call(去掉末尾斜杠(m_config.主线路) + QStringLiteral("/game/list"), 请求方法::POST, {},
                  &body, {}, m_config.请求超时秒, 令牌);
  } catch (const 任务已取消&) {
    throw;
  } catch (...) {
    throw 转换为采集异常(std::current_exception());
  }
  if (!code_is_200(answer)) {
    const QString message = 脱敏文本(成员文本(answer, "msg").trimmed());
    抛出(采集错误种类::来源返回失败,
         QStringLiteral("读取彩种列表失败：") +
             (message.isEmpty() ? QStringLiteral("来源未返回成功状态") : message));
  }
  const auto data = answer.find("data");
  return data == answer.end() || data->is_null() ? json::array() : *data;
}

采集响应 多趣统计采集器::read_both_lines(const 查询参数列表& query, const QString& key,
                                         const 取消令牌& token) const {
  采集正文 read = read_both_lines_body(query, key, token);
  return {std::move(read.正文).取出值(), std::move(read.请求地址)};
}

采集正文 多趣统计采集器::read_both_lines_body(const 查询参数列表& query, const QString& key,
                                              const 取消令牌& token) const {
  const QStringList secrets = secrets_of({key});
  std::vector<采集异常> failures;
  for (const QString& line : {m_config.主线路, m_config.备用线路}) {
    const QString url = 去掉末尾斜杠(line) + QStringLiteral("/data");
    HTTP请求 shown;
    shown.地址 = url;
    shown.查询参数 = query;
    try {
      JSON正文 answer =
          call_body(url, 请求方法::GET, query, nullptr, {}, m_config.请求超时秒, token);
      return {std::move(answer), 脱敏地址(完整地址(shown))};
    } catch (const 任务已取消&) {
      throw;
    } catch (...) {
      failures.push_back(转换为采集异常(std::current_exception(), 采集错误种类::未知异常, secrets));
    }
  }
  throw 采集异常(合并线路错误类型(failures, true),
                 QStringLiteral("主线路和备用线路均不可用：主线路=") +
                     QString::fromUtf8(failures[0].what()) + QStringLiteral("；备用线路=") +
                     QString::fromUtf8(failures[1].what()),
                 std::make_exception_ptr(failures[1]));
}

namespace {

查询参数列表 latest_query(const QString& code, const QString& key, int count) {
  return {{QStringLiteral("code"), code.trimmed()},
          {QStringLiteral("limit"), QString::number(限制条数(count, 1, 30))},
          {QStringLiteral("key"), key}};
}

}  // namespace

采集响应 多趣统计采集器::读取最新开奖响应(const QString& 彩种代码, const QString& 接口密钥,
                                          int 条数, const 取消令牌& 令牌) const {
  return read_both_lines(latest_query(彩种代码, 接口密钥, 条数), 接口密钥, 令牌);
}

采集响应 多趣统计采集器::读取指定日期开奖响应(const QString& 彩种代码, const QString& 接口密钥,
                                              const QString& 日期, const 取消令牌& 令牌) const {
  const QString code = 彩种代码.trimmed();
  const QString date = 日期.trimmed();
  QStringList candidates;
  auto add_candidate = [&](const QString& value) {
    if (!value.isEmpty() && !candidates.contains(value)) candidates.append(value);
  };
  add_candidate(date);
  static const QRegularExpression dashed(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  static const QRegularExpression plain(QStringLiteral("^\\d{8}$"));
  if (dashed.match(date).hasMatch()) {
    add_candidate(QString(date).remove(QLatin1Char('-')));
  } else if (plain.match(date).hasMatch()) {
    add_candidate(date.left(4) + QLatin1Char('-') + date.mid(4, 2) + QLatin1Char('-') +
                  date.mid(6));
  }
  std::vector<查询参数列表> sets;
  auto add_set = [&](查询参数列表 set) {
    if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(std::move(set));
  };
  const QString c = QStringLiteral("code"), k = QStringLiteral("key"), l = QStringLiteral("limit");
  for (const QString& value : candidates) {
    add_set(
        {{c, code}, {QStringLiteral("date"), value}, {l, QStringLiteral("300")}, {k, 接口密钥}});
    add_set(
        {{c, code}, {QStringLiteral("date"), value}, {l, QStringLiteral("1000")}, {k, 接口密钥}});
    add_set({{c, code}, {QStringLiteral("date"), value}, {k, 接口密钥}});
    add_set({{c, code}, {QStringLiteral("day"), value}, {l, QStringLiteral("300")}, {k, 接口密钥}});
  }
  if (sets.empty()) {
    return read_both_lines({{c, code}, {QStringLiteral("date"), date}, {k, 接口密钥}}, 接口密钥,
                           令牌);
  }
  QString first_mismatch;
  std::optional<采集响应> empty_answer;
  std::optional<采集异常> last_error;
  for (const 查询参数列表& set : sets) {
    采集响应 read;
    try {
      read = read_both_lines(set, 接口密钥, 令牌);
    } catch (const 采集异常& error) {
      last_error = error;
      continue;
    }
    filtered_answer filtered = filter_to_date(read.响应, date);
    if (filtered.has_draws) {
      return {std::move(filtered.answer), read.请求地址};
    }
    if (first_mismatch.isEmpty()) first_mismatch = filtered.mismatch;
    if (!empty_answer) empty_answer = 采集响应{std::move(filtered.answer), read.请求地址};
  }
  if (!first_mismatch.isEmpty()) {
    抛出(采集错误种类::历史接口未生效,
         QStringLiteral("请求日期 ") + date +
             QStringLiteral("，但数据来源返回了其他日期的开奖记录。多趣历史日期参数可能未生效：") +
             first_mismatch);
  }
  if (empty_answer) return std::move(*empty_answer);
  throw *last_error;
}

std::vector<标准开奖记录> 多趣统计采集器::响应转记录(const QString& 彩种代码,
                                                     const json& 响应) const {
  const QString info = 成员文本(响应, "info").trimmed();
  if (info != k成功应答) {
    抛出(采集错误种类::来源返回失败, info.isEmpty()
                                         ? QStringLiteral("来源未返回成功状态")
                                         : QStringLiteral("读取开奖失败：") + 脱敏文本(info));
  }
  const auto draws = draw_list(响应);
  if (!draws || draws->empty()) {
    抛出(采集错误种类::空数据, QStringLiteral("数据来源返回成功，但没有开奖记录"));
  }
  const QString code = 彩种代码.trimmed();
  const bool daily = issue_sequence::is_daily_period_lottery_code(code);
  const auto lottery = 获取正式彩种配置(code);
  const std::string id = request_id(响应);
  const json id_value = id;
  std::vector<标准开奖记录> records;
  records.reserve(draws->size());
  for (const json* draw_pointer : *draws) {
    const json& draw = *draw_pointer;
    标准开奖记录 record = draw_record([&](const char* key) { return 成员文本(draw, key); }, code,
                                      daily, lottery, m_config.来源名称);
    record.来源载荷 = 紧凑JSON对象({{"请求编号", &id_value}, {"记录", &draw}});
    校验记录(record, QStringLiteral("开奖记录字段不完整："));
    records.push_back(std::move(record));
  }
  return records;
}

namespace {

using 片段 = std::pair<std::size_t, std::size_t>;

// 紧凑JSON文本 of the answer, each element of its draw list (`list_key`
// inside "data", or "data" itself when empty) written by `element(value,
// out)`, so a draw's record can be read while its text is written.
template <typename Element>
std::string whole_text(快速::dom::object answer, std::string_view list_key, bool plain_strings,
                       std::size_t size_hint, Element&& element) {
  using namespace 快速;
  std::string text;
  text.reserve(size_hint);
  {
    紧凑写出 out(text, plain_strings);
    const auto write_list = [&](dom::array list) {
      out.字('[');
      bool first = true;
      for (dom::element item : list) {
        if (!first) out.字(',');
        first = false;
        element(item, out);
      }
      out.字(']');
    };
    out.字('{');
    bool first = true;
    for (dom::key_value_pair member : answer) {
      if (!first) out.字(',');
      first = false;
      out.串(member.key);
      out.字(':');
      if (member.key != "data") {
        out.值(member.value);
      } else if (list_key.empty()) {
        write_list(取(member.value.get_array()));
      } else {
        out.字('{');
        bool first_inner = true;
        for (dom::key_value_pair inner : 对象(member.value)) {
          if (!first_inner) out.字(',');
          first_inner = false;
          out.串(inner.key);
          out.字(':');
          if (inner.key == list_key) {
            write_list(取(inner.value.get_array()));
          } else {
            out.值(inner.value);
          }
        }
        out.字('}');
      }
    }
    out.字('}');
  }
  return text;
}

using 记录文本::记录文本块;

// A member a record is read from: its value, and its text when a string.
struct draw_member {
  快速::dom::element value;
  std::string_view text;
  bool string = false;
};

// The members a draw's record is read from.
struct draw_members {
  enum 键 { 来源期号, 格林期号, 号码, 时间, 区块, 哈希, 键数 };
  draw_member values[键数];
  unsigned present = 0;
  // UTF-16 units their texts take on the block at most, terminators included.
  qsizetype room = 0;

  void take(std::string_view key, const 快速::dom::element& value) {
    键 slot;
    if (key == "betNo") {
      slot = 来源期号;
    } else if (key == "gmtBetNo") {
      slot = 格林期号;
    } else if (key == "openTime") {
      slot = 时间;
    } else if (key == "block") {
      slot = 区块;
    } else if (key == "hash") {
      slot = 哈希;
    } else if (key == "openNumber") {
      slot = 号码;
    } else {
      return;
    }
    draw_member& member = values[slot];
    member.value = value;
    member.string = value.is_string();
    if (member.string) member.text = 快速::取(value.get_string());
    present |= 1U << slot;
    // A 64-bit integer's digits; other values are not put on the block.
    if (slot != 号码) room += member.string ? static_cast<qsizetype>(member.text.size()) + 1 : 25;
  }
  const draw_member* operator[](键 slot) const {
    return (present >> slot) & 1U ? &values[slot] : nullptr;
  }
};

// 成员文本 of the member (trimmed when asked), its text on the block.
QString member_text(记录文本块& block, const draw_member* member, bool trim) {
  using namespace 快速;
  if (!member) return {};
  if (member->string) return block.text(member->text, trim);
  const dom::element& value = member->value;
  switch (value.type()) {
    case dom::element_type::INT64:
    case dom::element_type::UINT64: {
      return value.type() == dom::element_type::UINT64 ? block.number(取(value.get_uint64()))
                                                       : block.number(取(value.get_int64()));
    }
    default: {
      QString text = 值文本(value);
      return trim ? std::move(text).trimmed() : text;
    }
  }
}

// The ASCII digits of the draw's "openNumber" text (the only digits
// 提取数字 finds in UTF-8, whose other bytes are all past ASCII).
void digits_of(const draw_member* member, std::string& digits) {
  digits.clear();
  if (!member) return;
  if (member->string) {
    const std::string_view text = member->text;
    digits.resize(text.size());
    std::size_t found = 0;
    for (const char c : text) {
      digits[found] = c;
      found += c >= '0' && c <= '9' ? 1 : 0;
    }
    digits.resize(found);
    return;
  }
  for (const QChar c : 提取数字(快速::值文本(member->value))) {
    digits += static_cast<char>(c.unicode());
  }
}

constexpr int kSecondsPerDay = 86400;

bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

enum class 显示时间 { 无, 已写, 另算 };

// 标准时间文本 of daily_period_issue_to_display_datetime(code, issue) under
// the code's rule, written to `to` (19 units) straight from the trimmed
// issue's digits; 另算 for the last period of 9999-12-31, whose time leaves
// the four-digit years (left to those functions).
显示时间 write_display_time(QStringView issue, const issue_sequence::DailyPeriodRule& rule,
                            char16_t* to) {
  if (issue.size() != 8 + rule.period_width || rule.periods_per_day <= 0 ||
      kSecondsPerDay % rule.periods_per_day != 0) {
    return 显示时间::无;
  }
  int value[3] = {0, 0, 0};
  int period = 0;
  for (qsizetype i = 0; i < issue.size(); ++i) {
    const char16_t c = issue[i].unicode();
    if (c < u'0' || c > u'9') return 显示时间::无;
    int& part = i < 4 ? value[0] : i < 6 ? value[1] : i < 8 ? value[2] : period;
    part = part * 10 + (c - u'0');
  }
  int year = value[0], month = value[1], day = value[2];
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) ||
      period < 1 || period > rule.periods_per_day) {
    return 显示时间::无;
  }
  int seconds = period * (kSecondsPerDay / rule.periods_per_day);
  if (period == rule.periods_per_day) {
    seconds = 0;
    if (++day > days_in_month(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        if (++year > 9999) return 显示时间::另算;
      }
    }
  }
  const auto put = [&](int at, int number, int width) {
    for (int i = width - 1; i >= 0; --i, number /= 10) {
      to[at + i] = static_cast<char16_t>(u'0' + number % 10);
    }
  };
  put(0, year, 4);
  to[4] = u'-';
  put(5, month, 2);
  to[7] = u'-';
  put(8, day, 2);
  to[10] = u' ';
  put(11, seconds / 3600, 2);
  to[13] = u':';
  put(14, seconds / 60 % 60, 2);
  to[16] = u':';
  put(17, seconds % 60, 2);
  return 显示时间::已写;
}

// What the full path reads for the answer, the shared parts of its records
// looked up once.
struct answer_rules {
  QString code;
  std::optional<issue_sequence::DailyPeriodRule> daily;
  std::optional<正式彩种配置项> lottery;
  bool pl3 = false;
  QString source;
};

// draw_record of the full path but for the payload, its texts on the block;
// 放弃 for what that path refuses or 校验 finds wanting.
void read_draw(const draw_members& members, const answer_rules& rules, 记录文本块& block,
               qsizetype records_to_come, std::string& digits, 标准开奖记录& record) {
  digits_of(members[draw_members::号码], digits);
  const auto found = static_cast<qsizetype>(digits.size());
  const qsizetype kept = found == 0 ? 0 : kept_digits(found, rules.pl3, rules.lottery);
  if (kept == 0) throw 快速::放弃{};
  block.reserve(members.room + 2 * kept + 20, records_to_come);

  record.来源期号 = member_text(block, members[draw_members::来源期号], true);
  record.格林期号 = member_text(block, members[draw_members::格林期号], true);
  const QString& first = rules.daily ? record.格林期号 : record.来源期号;
  const QString& second = rules.daily ? record.来源期号 : record.格林期号;
  record.期号 = block.copy(first.isEmpty() ? second : first);
  if (record.期号.isEmpty()) throw 快速::放弃{};

  显示时间 shown = 显示时间::无;
  if (rules.daily) {
    char16_t* const begin = block.next();
    shown = write_display_time(record.期号, *rules.daily, begin);
    if (shown == 显示时间::已写) record.开奖时间 = block.take(begin + 19);
  }
  if (shown == 显示时间::另算) {
    const auto time =
        issue_sequence::daily_period_issue_to_display_datetime(rules.code, record.期号);
    record.开奖时间 =
        time ? 标准时间文本(*time) : member_text(block, members[draw_members::时间], false);
  } else if (shown == 显示时间::无) {
    record.开奖时间 = member_text(block, members[draw_members::时间], false);
  }

  char16_t* to = block.next();
  for (qsizetype i = 0; i < kept; ++i) {
    if (i > 0) *to++ = u',';
    *to++ = static_cast<char16_t>(digits[static_cast<std::size_t>(i)]);
  }
  record.开奖号码 = block.take(to);

  record.彩种代码 = rules.code;
  record.来源名称 = rules.source;
  record.区块编号 = member_text(block, members[draw_members::区块], true);
  record.原始哈希 = member_text(block, members[draw_members::哈希], true);
}

// The payload {"请求编号":…,"记录":draw} of the prefix's UTF-16 and the draw's
// compact text, on the block.
QString payload_text(const QString& prefix, std::string_view draw, 记录文本块& block,
                     qsizetype records_to_come) {
  block.reserve(prefix.size() + static_cast<qsizetype>(draw.size()) + 2, records_to_come);
  const auto* units = reinterpret_cast<const char16_t*>(prefix.constData());
  char16_t* to = std::copy(units, units + prefix.size(), block.next());
  if (!记录文本::decode_utf8(draw, to)) {
    return prefix + QString::fromUtf8(draw.data(), static_cast<qsizetype>(draw.size())) +
           QLatin1Char('}');
  }
  *to++ = u'}';
  return block.take(to);
}

// 响应转记录 of the full parse's value for an answer it turns into records;
// 放弃 for everything else (a refusal, no draws, a repeated key anywhere, as
// the request number covers the whole answer, a draw it refuses).
std::vector<标准开奖记录> fast_duoqu_records(快速::dom::element root, const QString& lottery_code,
                                             const QString& source, bool plain_strings,
                                             std::size_t size_hint) {
  using namespace 快速;
  const dom::object answer = 对象(root);
  if (成员文本(answer, "info").trimmed() != k成功应答) throw 放弃{};
  const auto data = 成员(answer, "data");
  if (!data) throw 放弃{};
  std::optional<dom::array> list;
  std::string_view list_key;
  if (data->is_array()) {
    list = 取(data->get_array());
  } else if (data->is_object()) {
    const dom::object holder = 对象(*data);
    for (const char* key : {"list", "records", "rows", "items", "data", "result"}) {
      const auto it = 成员(holder, key);
      if (it && it->is_array()) {
        list = 取(it->get_array());
        list_key = key;
        break;
      }
    }
  }
  if (!list) throw 放弃{};
  answer_rules rules;
  rules.code = lottery_code.trimmed();
  rules.source = source;
  // 校验 of every record asks these of the shared texts.
  if (rules.code.isEmpty() || rules.source.trimmed().isEmpty()) throw 放弃{};
  rules.daily = issue_sequence::get_daily_period_issue_rule(rules.code);
  rules.lottery = 获取正式彩种配置(rules.code);
  rules.pl3 = rules.code == QStringLiteral("pl3");

  // The records but for their payloads, read as the answer's text is written.
  const auto elements = static_cast<qsizetype>(list->size());
  std::vector<标准开奖记录> records;
  records.reserve(static_cast<std::size_t>(elements));
  std::vector<片段> pieces;
  pieces.reserve(static_cast<std::size_t>(elements));
  记录文本块 block;
  std::string digits;
  qsizetype place = 0;
  const std::string whole = whole_text(
      answer, list_key, plain_strings, size_hint, [&](dom::element element, 紧凑写出& out) {
        ++place;
        if (!element.is_object()) return out.值(element);
        draw_members members;
        const std::size_t begin = out.位置();
        out.对象(快速::对象(element), [&](std::string_view key, const dom::element& value) {
          members.take(key, value);
        });
        pieces.emplace_back(begin, out.位置() - begin);
        read_draw(members, rules, block, elements - place, digits, records.emplace_back());
      });
  if (records.empty()) throw 放弃{};

  const QString prefix =
      QString::fromStdString(R"({"请求编号":")" + request_id_of_text(whole) + R"(","记录":)");
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].来源载荷 =
        payload_text(prefix, std::string_view(whole).substr(pieces[i].first, pieces[i].second),
                     block, static_cast<qsizetype>(records.size() - i - 1));
  }
  return records;
}

}  // namespace

std::optional<std::vector<标准开奖记录>> 多趣统计采集器::快速转记录(const QString& 彩种代码,
                                                                    const JSON正文& 正文) const {
  if (const 快速::dom::element* root = 正文.快速根()) {
    try {
      return fast_duoqu_records(*root, 彩种代码, m_config.来源名称, 正文.无转义(),
                                正文.原文().size());
    } catch (const 快速::放弃&) {
    } catch (const 采集异常&) {
    }
  }
  return std::nullopt;
}

std::vector<标准开奖记录> 多趣统计采集器::正文转记录(const QString& 彩种代码,
                                                     const JSON正文& 正文) const {
  if (std::optional<std::vector<标准开奖记录>> records = 快速转记录(彩种代码, 正文)) {
    return std::move(*records);
  }
  return 响应转记录(彩种代码, 正文.值());
}

std::vector<标准开奖记录> 多趣统计采集器::读取最新开奖(const QString& 彩种代码,
                                                       const QString& 接口密钥, int 条数,
                                                       const 取消令牌& 令牌) const {
  const 采集正文 read =
      read_both_lines_body(latest_query(彩种代码, 接口密钥, 条数), 接口密钥, 令牌);
  return 正文转记录(彩种代码, read.正文);
}

std::vector<标准开奖记录> 多趣统计采集器::读取指定日期开奖(const QString& 彩种代码,
                                                           const QString& 接口密钥,
                                                           const QString& 日期,
                                                           const 取消令牌& 令牌) const {
  return 响应转记录(彩种代码, 读取指定日期开奖响应(彩种代码, 接口密钥, 日期, 令牌).响应);
}
