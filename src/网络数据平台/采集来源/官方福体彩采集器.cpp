/*
 * Fetches draws from two official lottery endpoints and turns their JSON into 标准开奖记录 values. Both
 * sources send through official_get_body, which follows redirects by hand and hands back a checked
 * JSON object with the address it came from. The sports reply is converted from its full parse and
 * gives a single record. The 3D reply is first read straight from the body by
 * fast_welfare_records, which throws 放弃 for whatever it won't decide, and 响应转记录 then reads the
 * full parse and words the errors. Those two 3D readings have to agree on accepted states, key
 * preference, skipped entries and payload text, so a change to one belongs in the other.
 */
#include "网络数据平台/采集来源/官方福体彩采集器.h"

#include "common/敏感信息脱敏.h"
#include "网络数据平台/记录文本块.h"
#include "网络数据平台/采集来源/采集快速读取.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>

using json = nlohmann::ordered_json;
using namespace 采集公共;

namespace {

// One supported game: `code` is matched against the caller's, `param` goes into the query, `key`
// names the draw's member under `value`, `digits` is how many digits to keep, and `tag` ends up as
// 接口 in the payload.
struct 体彩玩法 {
  const char* code;
  const char* param;
  const char* key;
  int digits;
  const char* tag;
};

// Callers use the result without a null check, because an unknown code throws instead of
// returning. The table is static, so the pointer stays valid after the call.
const 体彩玩法* find_sports_game(const QString& code) {
  static constexpr 体彩玩法 kGames[] = {
      {"pl3", "35,0", "pls", 3, "sporttery_pls"},
      {"pl5", "350133,0", "plw", 5, "sporttery_plw"},
  };
  // Blanks around the code are forgiven but case is not: " pl3 " matches, "PL3" goes to the throw.
  const QString trimmed = code.trimmed();
  for (const 体彩玩法& game : kGames) {
    if (trimmed == QLatin1String(game.code)) {
      return &game;
    }
  }
  抛出(采集错误种类::来源未实现, trimmed + QStringLiteral(" 暂未接入体彩官方自动采集器"));
}

// Other 3xx statuses, such as 304, are not hops; official_get_body reports them as errors through
// its check for 300 and up.
bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A hop is followed only to https on the same registrable domain, so a
// rewritten answer cannot send us to another site or down to plain http.
bool may_follow(const QUrl& from, const QUrl& to) {
  if (!是否允许地址(to.toString())) {
    return false;
  }
  // This bars the step down from https. A hop that starts on another scheme is judged by 是否允许地址
  // and the domain comparison.
  if (from.scheme().toLower() == QStringLiteral("https") &&
      to.scheme().toLower() != QStringLiteral("https")) {
    return false;
  }
  return 官方采集::可注册域名(from.host()) == 官方采集::可注册域名(to.host());
}

// GET with the official collectors' redirect rule (at most 3 hops, followed by
// hand) and their checks of the body. `prefix` is "体彩官方接口" or "福彩官方接口".
采集正文 official_get_body(HTTP请求 request, const QString& prefix, const 取消令牌& token) {
  // Checks the starting address before anything is sent; the later targets go through may_follow.
  要求安全地址(request.地址, prefix);
  // `hops` counts the redirects already taken, so rounds 0 to 3 send at most four requests, and a
  // fourth redirect throws at the top of round 4.
  for (int hops = 0;; ++hops) {
    if (hops > 3) {
      抛出(采集错误种类::网络异常, prefix + QStringLiteral("连续跳转次数过多，暂时不能安全采集"));
    }
    // Taken anew each round, since it is the base for a relative Location and, once masked, the
    // address reported with the body. After a redirect the caller therefore sees the last address
    // asked.
    const QString address = 完整地址(request);
    HTTP响应 response = 发送并转换(request, token);
    if (is_redirect(response.状态码)) {
      const QByteArray location = response.头("location").trimmed();
      if (location.isEmpty()) {
        // The status travels along as the inner exception, so it isn't lost behind the worded
        // message.
        throw 采集异常(
            采集错误种类::网络异常,
            prefix + QStringLiteral("返回 HTTP %1 跳转，但没有给出跳转地址").arg(response.状态码),
            std::make_exception_ptr(HTTP状态错误(response.状态码)));
      }
      const QUrl from(address);
      // Location may be relative: a bare path such as /x keeps the scheme and host of the address
      // just asked, so may_follow judges a complete target.
      QUrl to = from.resolved(QUrl(QString::fromUtf8(location)));
      if (!may_follow(from, to)) {
        抛出(采集错误种类::网络异常,
             prefix + QStringLiteral("跳转到其他站点或非 HTTPS 地址，暂时不能安全采集：") +
                 脱敏文本(to.toString()));
      }
      // Credentials meant for one host must not reach a sibling on the same domain. They are
      // erased from the request itself, so later hops go without them too, even one back to the
      // first host.
      if (to.host().compare(from.host(), Qt::CaseInsensitive) != 0) {
        to.setUserInfo({});
        std::erase_if(request.请求头, [](const auto& header) {
          const QByteArray name = header.first.toLower();
          return name == "authorization" || name == "cookie";
        });
      }
      // The target already carries its own query, so the original parameters are cleared rather
      // than sent along with it.
      request.地址 = to.toString(QUrl::FullyEncoded);
      request.查询参数.clear();
      continue;
    }
    if (response.状态码 >= 300) {
      throw 转换为采集异常(std::make_exception_ptr(HTTP状态错误(response.状态码)));
    }
    // JSON cannot begin with '<', so a web page is told apart here and gets its own message
    // instead of a parse error.
    if (response.正文.trimmed().startsWith('<')) {
      抛出(采集错误种类::返回格式错误,
           prefix + QStringLiteral("返回网页而不是 JSON，可能被跳转或限制访问：") +
               脱敏文本(address));
    }
    std::optional<JSON正文> body;
    try {
      // Whatever the parse throws is converted, so callers see the same kind of exception as for a
      // failed status.
      body.emplace(response.正文);
    } catch (...) {
      throw 转换为采集异常(std::current_exception());
    }
    if (!body->是对象()) {
      抛出(采集错误种类::返回格式错误, prefix + QStringLiteral("返回内容不是 JSON 对象"));
    }
    return {std::move(*body), 脱敏文本(address)};
  }
}

// The same fetch for callers that need the full parse: the body gives up its JSON value and the
// masked address is passed on.
采集响应 official_get(HTTP请求 request, const QString& prefix, const 取消令牌& token) {
  采集正文 read = official_get_body(std::move(request), prefix, token);
  return {std::move(read.正文).取出值(), std::move(read.请求地址)};
}

// Keeps the leading digits and drops the surplus: "1 2 3 4" with a count of 3 gives "1,2,3". Too
// few digits give an empty string, which callers treat as a missing number.
QString digits_of(const QString& text, int count) {
  const QString digits = 提取数字(text);
  return digits.size() < count ? QString() : 逗号连接(QStringView(digits).left(count));
}

// The order and spelling of these two keys are repeated in kPayloadHead and kPayloadTail, which
// have to produce the same text.
QString payload_of(const json& draw, const json& tag) {
  return 紧凑JSON对象({{"响应记录", &draw}, {"接口", &tag}});
}

// The numbers of "dddd?dd?dd" from `at`, ASCII digits and the given
// separator; no value for any other text.
std::optional<std::array<int, 3>> three_fields(QStringView text, qsizetype at, char16_t separator,
                                               std::array<int, 3> widths) {
  // No length is checked, so the caller must supply enough characters: ten for a date from 0,
  // nineteen for a clock from 11. "2024-05-07" gives 2024, 5 and 7.
  std::array<int, 3> values{};
  for (std::size_t field = 0; field < 3; ++field) {
    // The first field has no separator before it; for the others the test also steps past the
    // separator.
    if (field > 0 && text[at++] != separator) return std::nullopt;
    for (int i = 0; i < widths[field]; ++i, ++at) {
      if (text[at] < u'0' || text[at] > u'9') return std::nullopt;
      values[field] = values[field] * 10 + (text[at].unicode() - u'0');
    }
  }
  return values;
}

// A plain day of these years is valid to Qt's format parse whenever QDate
// takes it; every other text is Qt's to judge (its parse is slow on a
// thousand records).
std::optional<QDate> plain_day(QStringView text) {
  // Looks at the first ten characters and ignores what follows, which lets plain_date_time pass
  // its whole text.
  const auto day = three_fields(text, 0, u'-', {4, 2, 2});
  if (!day || (*day)[0] < 1900 || (*day)[0] > 2999) return std::nullopt;
  const QDate date((*day)[0], (*day)[1], (*day)[2]);
  return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// True when the plain fields of 19 characters read a valid date and time;
// false leaves it to Qt.
bool plain_date_time(QStringView text) {
  if (const auto date = plain_day(text); date && text[10] == u' ') {
    if (const auto clock = three_fields(text, 11, u':', {2, 2, 2})) {
      const QTime time((*clock)[0], (*clock)[1], (*clock)[2]);
      // A clock time can be valid by itself and still fall in an hour that a local clock change
      // skips, so date and time are also checked together.
      if (time.isValid() && QDateTime(*date, time).isValid()) return true;
    }
  }
  return false;
}

// What QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss").isValid() says, for 19 characters.
bool is_date_time(const QString& text) {
  return plain_date_time(text) ||
         QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid();
}

// What QDate::fromString(text, "yyyy-MM-dd").isValid() says, for 10 characters.
bool is_day(const QString& text) {
  return plain_day(text) || QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

}  // namespace

namespace 官方采集 {

// The longest prefix that parses wins: nineteen characters, then ten, then the unparsed head.
// "2024-05-07 21:15:00.5" loses its ".5", while "2024-05-07T21:15:00" fails as a date and time and
// becomes "2024-05-07". Unrecognised text is not refused, just cut to nineteen characters.
QString 规范开奖时间(const QString& 文本) {
  const QString text = 文本.trimmed();
  if (text.isEmpty()) {
    return {};
  }
  const QString head = text.left(19);
  if (head.size() == 19 && is_date_time(head)) {
    return head;
  }
  const QString day = text.left(10);
  if (day.size() == 10 && is_day(day)) {
    return day;
  }
  return head;
}

QString 可注册域名(const QString& 主机) {
  const QString host = 主机.toLower();
  const QStringList labels = host.split(QLatin1Char('.'), Qt::SkipEmptyParts);
  // An IP address has no registrable part and is returned whole; cut to its last two numbers, it
  // would match unrelated machines that share them.
  const bool ipv4 =
      labels.size() == 4 && std::all_of(labels.begin(), labels.end(), [](const QString& l) {
        return !l.isEmpty() && std::all_of(l.begin(), l.end(), [](QChar c) { return c.isDigit(); });
      });
  if (ipv4 || host.contains(QLatin1Char(':'))) {
    return host;
  }
  // Also takes care of an empty host, so the code below can count on at least three labels.
  if (labels.size() <= 2) {
    return labels.join(QLatin1Char('.'));
  }
  // Second-level public suffixes of the countries whose sources we read.
  static const QStringList kSecondLevel = {QStringLiteral("com"), QStringLiteral("net"),
                                           QStringLiteral("org"), QStringLiteral("gov"),
                                           QStringLiteral("edu"), QStringLiteral("ac")};
  // Both conditions are needed: "com" counts as part of the suffix under a two-letter ending like
  // "cn", but an ordinary name before a longer ending does not.
  const bool two_part_suffix =
      labels.last().size() == 2 && kSecondLevel.contains(labels[labels.size() - 2]);
  return labels.mid(labels.size() - (two_part_suffix ? 3 : 2)).join(QLatin1Char('.'));
}

}  // namespace 官方采集

采集响应 体彩官方采集器::读取体彩最新响应(const QString& 彩种代码, const 取消令牌& 令牌) const {
  // An unsupported code throws here, before any request is made.
  const 体彩玩法* game = find_sports_game(彩种代码);
  HTTP请求 request =
      浏览器GET(m_config.接口地址, m_config.请求超时秒, "application/json,text/plain,*/*",
                "zh-CN,zh;q=0.9", m_config.来源页地址);
  request.查询参数 = {{QStringLiteral("param"), QString::fromLatin1(game->param)},
                      {QStringLiteral("isVerify"), QStringLiteral("1")}};
  return official_get(std::move(request), QStringLiteral("体彩官方接口"), 令牌);
}

// Gives exactly one record or throws. The refusal check comes before `value` is read, so a failed
// reply is reported with the source's own message where it has one.
std::vector<标准开奖记录> 体彩官方采集器::响应转记录(const json& 响应,
                                                     const QString& 彩种代码) const {
  if (!响应.is_object()) {
    抛出(采集错误种类::返回格式错误, QStringLiteral("体彩官方接口返回内容不是对象"));
  }
  const auto success = 响应.find("success");
  // A missing or blank errorCode counts as "0", but `success` gets no such leniency: it must be
  // present and a true boolean.
  QString error_code = 成员文本(响应, "errorCode").trimmed();
  if (error_code.isEmpty()) {
    error_code = QStringLiteral("0");
  }
  if (success == 响应.end() || !success->is_boolean() || !success->get<bool>() ||
      error_code != QStringLiteral("0")) {
    const QString message = 成员文本(响应, "errorMessage").trimmed();
    抛出(采集错误种类::来源返回失败,
         message.isEmpty() ? QStringLiteral("体彩官方接口未返回成功状态") : 脱敏文本(message));
  }
  const auto value = 响应.find("value");
  if (value == 响应.end() || !value->is_object()) {
    抛出(采集错误种类::返回格式错误, QStringLiteral("体彩官方接口没有返回 value 对象"));
  }
  const 体彩玩法* game = find_sports_game(彩种代码);
  // The caller's code picks the member: pl3 reads `pls`, pl5 reads `plw`. A member that is absent,
  // empty or not an object is reported as no data rather than as a bad format.
  const auto draw = value->find(game->key);
  if (draw == value->end() || !draw->is_object() || draw->empty()) {
    抛出(采集错误种类::空数据, QStringLiteral("体彩官方接口没有返回 ") + 彩种代码.trimmed() +
                                   QStringLiteral(" 开奖记录"));
  }
  const QString issue = 成员文本(*draw, "lotteryDrawNum").trimmed();
  QString raw_digits = 成员文本(*draw, "lotteryDrawResult");
  // The second member is a fallback for a blank first one. A first text with too few digits is not
  // replaced; it fails below.
  if (raw_digits.trimmed().isEmpty()) {
    raw_digits = 成员文本(*draw, "lotteryUnsortDrawresult");
  }
  const QString digits = digits_of(raw_digits, game->digits);
  if (issue.isEmpty() || digits.isEmpty()) {
    抛出(采集错误种类::数据解析失败, QStringLiteral("体彩官方记录字段不完整：期号=") +
                                         (issue.isEmpty() ? QStringLiteral("-") : 脱敏文本(issue)) +
                                         QStringLiteral("，号码=") +
                                         (digits.isEmpty() ? QStringLiteral("-") : digits));
  }
  // The issue is passed twice, as the record's own 期号 and as the 来源期号 of the source.
  标准开奖记录 record(彩种代码.trimmed(), issue, digits,
                      官方采集::规范开奖时间(成员文本(*draw, "lotteryDrawTime")), m_config.来源名称,
                      issue);
  record.来源载荷 = payload_of(*draw, json(game->tag));
  校验记录(record, QStringLiteral("体彩官方记录字段不完整："));
  return {std::move(record)};
}

namespace {

// Holds the paging values in range whatever the caller passes: page 0 becomes 1, a size of 0
// becomes 1 and a size of 500 becomes 100.
HTTP请求 welfare_request(const 福彩3D官方配置& config, int page, int size) {
  HTTP请求 request =
      浏览器GET(config.接口地址, config.请求超时秒, "application/json,text/plain,*/*",
                "zh-CN,zh;q=0.9", config.来源页地址);
  const QString empty;
  request.查询参数 = {{QStringLiteral("name"), QStringLiteral("3d")},
                      {QStringLiteral("issueCount"), empty},
                      {QStringLiteral("issueStart"), empty},
                      {QStringLiteral("issueEnd"), empty},
                      {QStringLiteral("dayStart"), empty},
                      {QStringLiteral("dayEnd"), empty},
                      {QStringLiteral("pageNo"), QString::number(std::max(1, page))},
                      {QStringLiteral("pageSize"), QString::number(限制条数(size, 1, 100))},
                      {QStringLiteral("week"), empty},
                      {QStringLiteral("systemType"), QStringLiteral("PC")}};
  return request;
}

// The UTF-16 length of valid UTF-8.
qsizetype utf16_length(std::string_view text) {
  // Counts each byte that starts a character, plus one more for a four-byte start, which needs a
  // surrogate pair: "期" is three bytes and counts 1, an emoji of four bytes counts 2.
  qsizetype length = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    length += (byte & 0xc0) != 0x80 ? 1 : 0;
    length += byte >= 0xf0 ? 1 : 0;
  }
  return length;
}

using 记录文本::记录文本块;

// Whether a key of the literal's size is the literal: compared as fixed
// words rather than through memcmp.
template <std::size_t N>
bool is(std::string_view key, const char (&literal)[N]) {
  // The sizes are not compared here. The switch on key.size() in entry_members::take is what keeps
  // this from reading past the key.
  return std::memcmp(key.data(), literal, N - 1) == 0;
}

// plain_day of ten ASCII bytes, read from them straight: within these years
// QDate takes exactly the days of the Gregorian months.
bool plain_day_bytes(const char* at) {
  if (at[4] != '-' || at[7] != '-') return false;
  unsigned digits[10];
  unsigned wrong = 0;
  for (const int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    // The unsigned subtraction wraps for bytes below '0', so the one test against 9 catches bytes
    // on both sides of the digits.
    digits[i] = static_cast<unsigned char>(at[i]) - unsigned{'0'};
    wrong |= digits[i] > 9 ? 1U : 0U;
  }
  if (wrong != 0) return false;
  const unsigned year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
  const unsigned month = digits[5] * 10 + digits[6];
  const unsigned day = digits[8] * 10 + digits[9];
  if (year < 1900 || year > 2999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day <= kDays[month - 1]) return true;
  // Leap days: 29 February passes for 2000 and 2024 and fails for 1900 and 2100.
  return month == 2 && day == 29 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The members an entry's record is read from, each text fetched once.
struct entry_members {
  // The keys of 响应转记录, each group in its order of preference.
  enum 键 {
    // The order is the logic: issue keys hold slots 0 to 2, number keys 3 to 8, time keys 9 to 12,
    // and each range is scanned upwards. A new key needs its place in its group here, a case in
    // take() and the same position in the lists of 响应转记录.
    code,
    issue,
    expect,
    red,
    redCode,
    number,
    openCode,
    openNumber,
    drawCode,
    date,
    openTime,
    drawTime,
    drawDate,
    键数
  };
  // Each group starts at its constant and runs up to the next one; the time group ends at 键数,
  // which must stay last.
  static constexpr 键 kIssue = code, kDigits = red, kTime = date;

  // A slot means something once its bit in `present` is set, and its text once its bit in
  // `strings` is set. The texts are views, so they must not outlive the parsed body.
  快速::dom::element values[键数];
  std::string_view texts[键数];
  unsigned present = 0;
  unsigned strings = 0;
  // UTF-16 units their texts take on the block at most, terminators included.
  qsizetype room = 0;

  // Called for each member while the entry's payload is written. Sorting by key length first meets
  // the size condition of is() and drops most other keys without a comparison.
  void take(std::string_view key, const 快速::dom::element& value) {
    键 slot;
    switch (key.size()) {
      case 3:
        if (!is(key, "red")) return;
        slot = red;
        break;
      case 4:
        if (is(key, "code")) {
          slot = code;
        } else if (is(key, "date")) {
          slot = date;
        } else {
          return;
        }
        break;
      case 5:
        if (!is(key, "issue")) return;
        slot = issue;
        break;
      case 6:
        if (is(key, "expect")) {
          slot = expect;
        } else if (is(key, "number")) {
          slot = number;
        } else {
          return;
        }
        break;
      case 7:
        if (!is(key, "redCode")) return;
        slot = redCode;
        break;
      case 8:
        if (is(key, "openCode")) {
          slot = openCode;
        } else if (is(key, "openTime")) {
          slot = openTime;
        } else if (is(key, "drawTime")) {
          slot = drawTime;
        } else if (is(key, "drawCode")) {
          slot = drawCode;
        } else if (is(key, "drawDate")) {
          slot = drawDate;
        } else {
          return;
        }
        break;
      case 10:
        if (!is(key, "openNumber")) return;
        slot = openNumber;
        break;
      default:
        return;
    }
    values[slot] = value;
    present |= 1U << slot;
    if (value.is_string()) {
      texts[slot] = 快速::取(value.get_string());
      strings |= 1U << slot;
      // Bytes serve as the bound, since UTF-8 has at least one byte for each UTF-16 unit; the
      // extra one is the terminator. Number and time texts are not counted here because the loop
      // in fast_welfare_records adds fixed amounts for them.
      if (slot < kDigits) room += static_cast<qsizetype>(texts[slot].size()) + 1;
    } else if (slot < kDigits) {
      room += 25;  // a 64-bit integer's digits
    }
  }
  bool has(int slot) const { return (present >> slot) & 1U; }
  bool string(int slot) const { return (strings >> slot) & 1U; }
};

// Whether 值文本 of a string is empty once trimmed; the bytes decide unless
// only blanks and non-ASCII are there.
bool blank_text(std::string_view text) {
  // One visible ASCII character settles it. Non-ASCII text needs decoding because some of it is
  // blank too, such as the ideographic space U+3000.
  bool wide = false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      wide = true;
    } else if (c != ' ' && (c < '\t' || c > '\r')) {
      return false;
    }
  }
  return !wide ||
         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().isEmpty();
}

// Whether 值文本 of a value other than a string is empty once trimmed.
bool blank_value(快速::dom::element value) {
  switch (value.type()) {
    case 快速::dom::element_type::INT64:
    case 快速::dom::element_type::UINT64:
    case 快速::dom::element_type::DOUBLE:
    case 快速::dom::element_type::BOOL:
      return false;
    // Null, arrays and objects count as blank, so the search moves on to the next key.
    default:
      return true;
  }
}

// The first of the group's members (from `first` up to `end`) whose text is
// not empty once trimmed, as 首个非空成员 takes it; -1 for none.
int first_filled(const entry_members& members, int first, int end) {
  for (int slot = first; slot < end; ++slot) {
    if (!members.has(slot)) continue;
    if (members.string(slot) ? !blank_text(members.texts[slot])
                             : !blank_value(members.values[slot])) {
      return slot;
    }
  }
  return -1;
}

// 首个非空成员 of the issue keys, on the block.
QString issue_of(const entry_members& members, 记录文本块& block) {
  using namespace 快速;
  // A blank string passes the turn to the next key, as do null, arrays and objects; the first
  // number or non-blank string ends the search.
  for (int slot = entry_members::kIssue; slot < entry_members::kDigits; ++slot) {
    if (!members.has(slot)) continue;
    if (members.string(slot)) {
      if (QString text = block.text(members.texts[slot]); !text.isEmpty()) return text;
      continue;
    }
    const dom::element value = members.values[slot];
    switch (value.type()) {
      case dom::element_type::INT64:
      case dom::element_type::UINT64: {
        // Signed and unsigned integers are read apart, so values above the signed 64-bit range
        // keep their digits.
        return value.type() == dom::element_type::UINT64 ? block.number(取(value.get_uint64()))
                                                         : block.number(取(value.get_int64()));
      }
      case dom::element_type::DOUBLE:
      case dom::element_type::BOOL:
        return 值文本(value).trimmed();
      default:
        break;
    }
  }
  return {};
}

// digits_of of the first filled number member, on the block: the digits of
// a string are its ASCII digit bytes (no other byte of UTF-8 is one).
QString digits_text(const entry_members& members, 记录文本块& block, int count) {
  // The first filled member decides alone: if `red` holds just two digits the entry has no number,
  // even when `number` holds three. The full path behaves the same way.
  const int slot = first_filled(members, entry_members::kDigits, entry_members::kTime);
  if (slot < 0) return {};
  if (!members.string(slot)) return digits_of(快速::值文本(members.values[slot]), count);
  // The digits go straight into the block's free space, and a string comes of them when block.take
  // is called; running out of digits returns empty without taking.
  char16_t* const begin = block.next();
  char16_t* to = begin;
  int found = 0;
  for (const char c : members.texts[slot]) {
    if (c < '0' || c > '9') continue;
    // The comma goes before each digit but the first, so three digits take five units, as in
    // "1,2,3".
    if (found > 0) *to++ = u',';
    *to++ = static_cast<char16_t>(c);
    if (++found == count) return block.take(to);
  }
  return {};
}

// 规范开奖时间 of the first filled time member, written on the block from
// its bytes where they are plain; anything else is the text's to judge.
QString draw_time(const entry_members& members, 记录文本块& block) {
  const int slot = first_filled(members, entry_members::kTime, entry_members::键数);
  if (slot < 0) return {};
  const std::optional<std::string_view> text =
      members.string(slot) ? 快速::ASCII修剪(members.texts[slot]) : std::nullopt;
  if (text) {
    // Counts the leading ASCII bytes, the stretch in which byte positions and character positions
    // agree.
    const std::size_t ascii = static_cast<std::size_t>(
        std::find_if(text->begin(), text->end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
        text->begin());
    char16_t* const wide = block.next();
    const auto widen = [&](std::size_t n) {
      std::copy_n(text->begin(), n, wide);
      return QStringView(wide, static_cast<qsizetype>(n));
    };
    if (ascii >= 19) {
      // The cheap byte check on the day comes first, so text is widened for the clock check only
      // when the day already holds.
      if (plain_day_bytes(text->data()) && plain_date_time(widen(19))) {
        return block.take(wide + 19);
      }
    } else if (ascii >= 10 && plain_day_bytes(text->data()) && utf16_length(*text) < 19) {
      // The day alone is the answer only when the whole text is under nineteen units, as 规范开奖时间
      // would otherwise try a date and time first. "2024-05-07(二)" has thirteen units and gives
      // "2024-05-07".
      widen(10);
      return block.take(wide + 10);
    }
  }
  return 官方采集::规范开奖时间(快速::值文本(members.values[slot]).trimmed());
}

// Head and tail must match what payload_of writes for the tag in 响应转记录; changing the tag or a key
// there means changing it here.
constexpr std::u16string_view kPayloadHead = u"{\"响应记录\":";
constexpr std::u16string_view kPayloadTail = u",\"接口\":\"cwl_fc3d\"}";

// payload_of the entry, from its compact text, on the block.
QString payload_text(std::string_view entry, 记录文本块& block) {
  char16_t* to = std::copy(kPayloadHead.begin(), kPayloadHead.end(), block.next());
  // When the entry can't be decoded onto the block, nothing is taken from it and the payload is
  // built as a separate string.
  if (!记录文本::decode_utf8(entry, to)) {
    return QString::fromUtf16(kPayloadHead.data(), static_cast<qsizetype>(kPayloadHead.size())) +
           QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())) +
           QString::fromUtf16(kPayloadTail.data(), static_cast<qsizetype>(kPayloadTail.size()));
  }
  return block.take(std::copy(kPayloadTail.begin(), kPayloadTail.end(), to));
}

// 响应转记录 of the full parse's value for an answer it turns into records;
// 放弃 for everything else (a refusal, no usable entry, a repeated key, a
// record 校验 would refuse), which the full path then words. Each entry's
// record is read while its payload text is written.
std::vector<标准开奖记录> fast_welfare_records(快速::dom::element root, const QString& code,
                                               const QString& source, bool plain_strings) {
  using namespace 快速;
  const dom::object answer = 对象(root);
  // A missing state is accepted, and so is zero as an integer, a float or the text "0". A refusal
  // carries no message from here, since the full path reads the reply again and words it.
  if (const auto state = 成员(answer, "state")) {
    bool ok = false;
    switch (state->type()) {
      case dom::element_type::INT64:
        ok = 取(state->get_int64()) == 0;
        break;
      case dom::element_type::UINT64:
        ok = 取(state->get_uint64()) == 0;
        break;
      case dom::element_type::DOUBLE:
        ok = 取(state->get_double()) == 0.0;
        break;
      case dom::element_type::STRING:
        ok = 取(state->get_string()) == "0";
        break;
      default:
        break;
    }
    if (!ok) throw 放弃{};
  }
  const auto result = 成员(answer, "result");
  if (!result || !result->is_array()) throw 放弃{};
  // 校验 of every record asks these of the shared texts; the issue is
  // trimmed and not empty, the digits never empty, the state "正式".
  if (code.isEmpty() || source.trimmed().isEmpty()) throw 放弃{};
  const dom::array entries = 取(result->get_array());
  const auto count = static_cast<qsizetype>(entries.size());
  std::vector<标准开奖记录> records;
  records.reserve(entries.size());
  记录文本块 block;
  std::string text;
  qsizetype place = 0;
  for (dom::element item : entries) {
    // Counted before any skip, so count - place is the number of entries still to come whether or
    // not this one is used.
    ++place;
    if (!item.is_object()) continue;
    entry_members members;
    text.clear();
    {
      // One walk over the entry both writes its compact text and collects its members. The inner
      // scope ends the writer before text.size() is used below.
      紧凑写出 out(text, plain_strings);
      out.对象(对象(item),
               [&](std::string_view key, const dom::element& value) { members.take(key, value); });
    }
    // Has to come before the calls below, which write through block.next() without checking
    // bounds. The 8 is for three digits with commas and the 20 for a time of nineteen characters,
    // terminators included.
    block.reserve(members.room + 8 + 20 + static_cast<qsizetype>(kPayloadHead.size()) +
                      static_cast<qsizetype>(text.size() + kPayloadTail.size()) + 1,
                  count - place);
    QString issue = issue_of(members, block);
    // An entry without an issue or number is passed over, as in 响应转记录, so one bad entry does not
    // cost the whole page.
    if (issue.isEmpty()) continue;
    QString digits = digits_text(members, block, 3);
    if (digits.isEmpty()) continue;
    // Added after both required texts are known, so a skipped entry leaves no half-filled record
    // behind.
    标准开奖记录& record = records.emplace_back();
    record.开奖时间 = draw_time(members, block);
    record.来源载荷 = payload_text(text, block);
    // Must stay ahead of the next statement, which moves `issue` away.
    record.来源期号 = block.copy(issue);
    record.期号 = std::move(issue);
    record.开奖号码 = std::move(digits);
    record.彩种代码 = code;
    record.来源名称 = source;
  }
  // Left to the full path, which tells an empty list (空数据) from one whose entries were all
  // unusable (数据解析失败).
  if (records.empty()) throw 放弃{};
  return records;
}

}  // namespace

采集响应 福彩3D官方采集器::读取福彩3D页响应(int 页码, int 每页条数, const 取消令牌& 令牌) const {
  return official_get(welfare_request(m_config, 页码, 每页条数), QStringLiteral("福彩官方接口"),
                      令牌);
}

std::optional<std::vector<标准开奖记录>> 福彩3D官方采集器::快速转记录(
    const JSON正文& 正文, const QString& 彩种代码) const {
  // No value comes back when the body has no fast root or the reading gives up. Exceptions other
  // than 放弃 pass through to the caller.
  if (const 快速::dom::element* root = 正文.快速根()) {
    try {
      return fast_welfare_records(*root, 彩种代码.trimmed(), m_config.来源名称, 正文.无转义());
    } catch (const 快速::放弃&) {
    }
  }
  return std::nullopt;
}

std::vector<标准开奖记录> 福彩3D官方采集器::正文转记录(const JSON正文& 正文,
                                                       const QString& 彩种代码) const {
  if (std::optional<std::vector<标准开奖记录>> records = 快速转记录(正文, 彩种代码)) {
    return std::move(*records);
  }
  // The full value is asked for only after the fast reading declines, and the worded errors come
  // from this call.
  return 响应转记录(正文.值(), 彩种代码);
}

std::vector<标准开奖记录> 福彩3D官方采集器::响应转记录(const json& 响应,
                                                       const QString& 彩种代码) const {
  if (!响应.is_object()) {
    抛出(采集错误种类::返回格式错误, QStringLiteral("福彩官方接口返回内容不是对象"));
  }
  if (const auto state = 响应.find("state"); state != 响应.end()) {
    // The text must be exactly "0", so "00" is refused, as are null and false.
    const bool ok = (state->is_number_integer() && state->get<long long>() == 0) ||
                    (state->is_number_float() && state->get<double>() == 0.0) ||
                    (state->is_string() && state->get_ref<const std::string&>() == "0");
    if (!ok) {
      const QString message = 成员文本(响应, "message").trimmed();
      抛出(采集错误种类::来源返回失败,
           message.isEmpty() ? QStringLiteral("福彩官方接口未返回成功状态") : 脱敏文本(message));
    }
  }
  const auto result = 响应.find("result");
  if (result == 响应.end() || !result->is_array() || result->empty()) {
    抛出(采集错误种类::空数据, QStringLiteral("福彩官方接口没有返回开奖记录"));
  }
  const QString code = 彩种代码.trimmed();
  const json tag = "cwl_fc3d";
  std::vector<标准开奖记录> records;
  records.reserve(result->size());
  // An entry with code "2024120", red "1,2,3" and date "2024-05-07(二)" becomes issue 2024120,
  // digits 1,2,3 and time 2024-05-07. Entries that are not objects are skipped rather than treated
  // as errors.
  for (const json& entry : *result) {
    if (!entry.is_object()) {
      continue;
    }
    const QString issue = 首个非空成员(entry, {"code", "issue", "expect"});
    const QString digits = digits_of(
        首个非空成员(entry, {"red", "redCode", "number", "openCode", "openNumber", "drawCode"}), 3);
    if (issue.isEmpty() || digits.isEmpty()) {
      continue;
    }
    标准开奖记录 record(
        code, issue, digits,
        官方采集::规范开奖时间(首个非空成员(entry, {"date", "openTime", "drawTime", "drawDate"})),
        m_config.来源名称, issue);
    record.来源载荷 = payload_of(entry, tag);
    校验记录(record, QStringLiteral("福彩官方记录字段不完整："));
    records.push_back(std::move(record));
  }
  if (records.empty()) {
    抛出(采集错误种类::数据解析失败, QStringLiteral("福彩官方接口返回内容中没有可用开奖记录"));
  }
  return records;
}

// The count is ignored because the reply is read for one draw, the latest.
客户端采集读数 体彩官方采集器::collect(const QString& code, int) {
  const 采集响应 read = 读取体彩最新响应(code);
  return {响应转记录(read.响应, code), 配置().来源名称, read.请求地址};
}

客户端采集读数 福彩3D官方采集器::collect(const QString& code, int count) {
  // Keeps the body instead of calling official_get, so that 正文转记录 can try the fast reading. It
  // asks for page 1, and welfare_request limits `count` to 1..100.
  const 采集正文 read = official_get_body(welfare_request(m_config, 1, count),
                                          QStringLiteral("福彩官方接口"), 取消令牌::永不取消());
  return {正文转记录(read.正文, code), 配置().来源名称, read.请求地址};
}
