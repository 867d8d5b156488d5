/*
 * Turns a draw site's history pages into standard draw records, for games whose draws fall on
 * fixed minutes of the day. A game code picks a rule; read_pages fetches the latest page and then
 * earlier hours until enough draws are found, and a SAX-driven reader reduces each page to byte
 * strings. records_of is the one place where those strings become records: it derives the issue
 * from the draw time, drops repeats, sorts and cuts. The callers either pass the parsed draws
 * straight on or keep the HTML in a JSON response and parse it again later; both ways end in
 * records_of.
 */
#include "网络数据平台/采集来源/hanoi_vietlotto_collector.h"

#include "common/敏感信息脱敏.h"
#include "网络数据平台/采集来源/采集快速读取.h"

#include <QDateTime>

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <type_traits>
#include <unordered_set>

using json = nlohmann::ordered_json;
using namespace 采集公共;

// Interval times periods covers one day in both rows: 1 x 1440 and 5 x 288 minutes. The issue
// width fits the largest period, four digits for 1440 and three for 288. records_of relies on both
// when it numbers a draw.
const std::vector<HanoiLotteryRule>& hanoi_lottery_rules() {
  static const std::vector<HanoiLotteryRule> kRules{
      {QStringLiteral("hanoi_ffc"), QStringLiteral("/analy_ffc.php"), 1, 4, 1440,
       QStringLiteral("河内1分彩")},
      {QStringLiteral("hanoi_5fc"), QStringLiteral("/analy.php"), 5, 3, 288,
       QStringLiteral("河内5分彩")},
  };
  // The static list lives for the whole run and is const, so the references find_rule hands out
  // stay valid.
  return kRules;
}

namespace {

// Matches the trimmed code exactly, case included. An unknown code ends in a 配置缺失 error, so
// callers use the result without a check and call this before they fetch or parse.
const HanoiLotteryRule& find_rule(const QString& code) {
  const QString trimmed = code.trimmed();
  for (const HanoiLotteryRule& rule : hanoi_lottery_rules()) {
    if (rule.lottery_code == trimmed) {
      return rule;
    }
  }
  抛出(采集错误种类::配置缺失, QStringLiteral("尚未配置河内开奖网彩种规则：") + trimmed);
}

// Fixed ASCII tests that don't depend on the locale; the bytes of a multi-byte UTF-8 character
// match neither of them.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's bytes and must not outlive them.
std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// xmlStrcasecmp(name, lower) == 0 for a lower-case ASCII `lower`: libxml2
// folds ASCII letters only.
bool same_name(const xmlChar* name, std::string_view lower) {
  // A name shorter than `lower` ends the loop at its terminating zero, which differs from the
  // expected letter, so nothing past the end is read.
  for (const char c : lower) {
    const xmlChar n = *name++;
    if ((n >= 'A' && n <= 'Z' ? n + ('a' - 'A') : n) != static_cast<unsigned char>(c)) return false;
  }
  return *name == 0;
}

// The classes of a start tag that the page's rules look at, as bits.
constexpr unsigned kItem = 1, kTime = 2, kDate = 4, kBall = 8;

// libxml2 passes attributes as name and value pairs closed by a null name, and the whole array may
// be null. Class words are compared whole and with their case: "item big" gives kItem, while
// "items" or "Item" gives nothing.
unsigned classes_of(const xmlChar** attributes) {
  unsigned found = 0;
  for (const xmlChar** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
    // An attribute written without a value has a null value pointer, which must not reach the
    // string_view.
    if (!same_name(a[0], "class") || a[1] == nullptr) {
      continue;
    }
    std::string_view list(reinterpret_cast<const char*>(a[1]));
    while (!list.empty()) {
      while (!list.empty() && is_blank(list.front())) list.remove_prefix(1);
      std::size_t end = 0;
      while (end < list.size() && !is_blank(list[end])) ++end;
      const std::string_view name = list.substr(0, end);
      if (name == "item") {
        found |= kItem;
      } else if (name == "time") {
        found |= kTime;
      } else if (name == "date") {
        found |= kDate;
      } else if (name == "ball") {
        found |= kBall;
      }
      // When only blanks were left, the name is empty, matches no class, and the outer loop ends
      // here.
      list.remove_prefix(end);
    }
  }
  return found;
}

// "yyyy-MM-dd<blanks>HH:mm:ss" somewhere in the text; the first match.
std::string_view find_date_time(std::string_view text) {
  // Checks the bounds itself, so it may be asked about places beyond the end of the text.
  auto digits = [&](std::size_t at, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (at + i >= text.size() || !is_digit(text[at + i])) return false;
    }
    return true;
  };
  // The shortest match has 10 + 1 + 8 = 19 bytes, which also keeps the direct reads up to i + 10
  // in range.
  for (std::size_t i = 0; i + 19 <= text.size(); ++i) {
    if (!digits(i, 4) || text[i + 4] != '-' || !digits(i + 5, 2) || text[i + 7] != '-' ||
        !digits(i + 8, 2) || !is_blank(text[i + 10])) {
      continue;
    }
    // The run of blanks may be longer than one, so the clock's place is not fixed and its end is
    // checked anew.
    std::size_t j = i + 10;
    while (j < text.size() && is_blank(text[j])) ++j;
    if (digits(j, 2) && j + 8 <= text.size() && text[j + 2] == ':' && digits(j + 3, 2) &&
        text[j + 5] == ':' && digits(j + 6, 2)) {
      // The blanks stay in the result: with two of them between date and clock the view has 20
      // bytes. parse_open_time accepts that.
      return text.substr(i, j + 8 - i);
    }
  }
  return {};
}

// The history parser: SAX events of libxml2's HTML parser drive the item,
// class and depth rules; text between two tags is one text piece.
struct page_parser {
  // Tells flush_text where the next text belongs; none drops it.
  enum class field { none, time, issue, ball };

  std::vector<HanoiPageDraw> draws;
  // The parser may deliver one run of text in several calls, so it is gathered here until the next
  // tag. Without that, a ball's digits could be split and counted as two balls.
  std::string pending;
  bool in_draw = false;
  // 1 at the item's own tag, one more for each open element inside it; back at 0 the draw is
  // complete.
  int depth = 0;
  field open_field = field::none;
  // The depth of the element that opened the field. Closing a child of it leaves the field open.
  int field_depth = 0;
  int ball_area_depth = 0;  // 0: no ball area open
  std::string time_text, issue_text;
  std::string balls;  // joined by ","
  int ball_count = 0;

  // One space goes between pieces, so a date and a clock in separate tags still form "2024-01-02
  // 03:04:05" for find_date_time.
  static void append_joined(std::string& target, std::string_view piece) {
    if (!target.empty()) target += ' ';
    target.append(piece);
  }

  // Must run before a tag changes the state, since the gathered text belongs to the field that was
  // open until then.
  void flush_text() {
    if (pending.empty()) return;
    const std::string_view text = trim(pending);
    if (in_draw && !text.empty()) {
      switch (open_field) {
        case field::time:
          append_joined(time_text, text);
          break;
        case field::issue:
          append_joined(issue_text, text);
          break;
        case field::ball:
          // A piece counts as one ball when it is all digits, so "12" is a single ball and "1 2"
          // is dropped.
          if (std::all_of(text.begin(), text.end(), is_digit)) {
            if (ball_count++ > 0) balls += ',';
            balls.append(text);
          }
          break;
        case field::none:
          break;
      }
    }
    pending.clear();
  }

  // Outside a draw, tags without the item class are ignored. Inside one, every tag raises the
  // depth, even if it opens no field, because end lowers it for every closing tag.
  void start(const xmlChar* name, const xmlChar** attributes) {
    flush_text();
    const unsigned classes = classes_of(attributes);
    if (!in_draw) {
      // An item nested in an open draw doesn't come here; it counts as an ordinary child and
      // starts no second draw.
      if (classes & kItem) {
        in_draw = true;
        depth = 1;
        open_field = field::none;
        ball_area_depth = 0;
        time_text.clear();
        issue_text.clear();
        balls.clear();
        ball_count = 0;
      }
      return;
    }
    ++depth;
    // The first matching branch wins, so an element with both "time" and "date" is read as a time.
    if (classes & kTime) {
      open_field = field::time;
      field_depth = depth;
    } else if (classes & kDate) {
      open_field = field::issue;
      field_depth = depth;
    } else if (classes & kBall) {
      // The area itself collects no text. For a ball element at depth 2, each em inside it opens
      // the ball field at depth 3 or deeper, and the area stays open until depth 2 closes.
      ball_area_depth = depth;
    } else if (ball_area_depth > 0 && same_name(name, "em")) {
      open_field = field::ball;
      field_depth = depth;
    }
  }

  // Works by depth alone, without the tag's name, and so relies on the parser pairing its start
  // and end events.
  void end() {
    flush_text();
    if (!in_draw) return;
    // Compared before the depth is lowered, while it still is the depth of the closing element.
    // The closed ball area's 0 can't match, as the depth is at least 1 here.
    if (open_field != field::none && field_depth == depth) open_field = field::none;
    if (ball_area_depth == depth) ball_area_depth = 0;
    if (--depth > 0) return;
    in_draw = false;
    const std::string_view found = find_date_time(time_text);
    const std::string_view issue = trim(issue_text);
    // An item without a full time, without an issue or with any other number of balls is dropped
    // silently. The views are copied into strings here because the next item clears the texts they
    // point into.
    if (!found.empty() && !issue.empty() && ball_count == 5) {
      draws.push_back({std::string(issue), std::string(found), balls});
    }
  }
};

void on_start(void* context, const xmlChar* name, const xmlChar** attributes) {
  static_cast<page_parser*>(context)->start(name, attributes);
}
void on_end(void* context, const xmlChar*) { static_cast<page_parser*>(context)->end(); }
void on_text(void* context, const xmlChar* text, int length) {
  static_cast<page_parser*>(context)->pending.append(reinterpret_cast<const char*>(text),
                                                     static_cast<std::size_t>(length));
}
void ignore_message(void*, const char*, ...) {}

// How the page is handed to the push parser: in pieces of at most 1 MiB, the
// parse closed with the last piece, or (as pages were first read) by an empty
// piece after it; the open-ended pieces make the parser look ahead for each
// tag and text before it reads them.
enum class closing { with_last_piece, after_last_piece };

// Parses one UTF-8 page without building a tree: the callbacks fill the page_parser that is passed
// as the parser's user data. That object must therefore outlive the context, which is freed before
// the return.
std::vector<HanoiPageDraw> read_page(std::string_view html, closing close) {
  if (html.empty()) return {};
  // libxml2's global set-up is not safe to race from two collector threads.
  static const bool initialised = (xmlInitParser(), true);
  (void)initialised;
  page_parser parser;
  htmlSAXHandler sax{};
  sax.startElement = &on_start;
  sax.endElement = &on_end;
  sax.characters = &on_text;
  sax.cdataBlock = nullptr;
  sax.warning = &ignore_message;
  sax.error = &ignore_message;
  htmlParserCtxtPtr context =
      htmlCreatePushParserCtxt(&sax, &parser, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
  if (context == nullptr) return {};
  // The page arrives here as UTF-8, already decoded by its declared charset:
  // a <meta> charset must not make the parser decode it a second time.
  htmlCtxtUseOptions(context, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                  HTML_PARSE_NONET | HTML_PARSE_NOBLANKS | HTML_PARSE_IGNORE_ENC);
  // A page of 2.5 MiB goes in as 1, 1 and 0.5 MiB; the limit also keeps the piece size well within
  // the int that libxml2 takes.
  constexpr std::size_t kPiece = 1 << 20;
  for (std::size_t at = 0; at < html.size(); at += kPiece) {
    const std::size_t size = std::min(kPiece, html.size() - at);
    // Exactly one piece reaches the end of the page; with with_last_piece it carries the flag that
    // makes the parser finish and send the remaining events.
    const bool last = at + size == html.size();
    htmlParseChunk(context, html.data() + at, static_cast<int>(size),
                   last && close == closing::with_last_piece ? 1 : 0);
  }
  if (close == closing::after_last_piece) htmlParseChunk(context, nullptr, 0, 1);
  htmlFreeParserCtxt(context);
  // A member isn't moved by a plain return, so the move is spelled out to avoid copying the draws.
  return std::move(parser.draws);
}

// 数字日期文本(day) followed by the period zero-padded to `width`; written
// at once for the years 1 to 9999.
QString issue_text(const QDate& day, int period, int width) {
  // For 2024-01-02, period 7 and width 4 the text is "202401020007". Values the quick path can't
  // hold go through Qt instead: its buffer has 24 places, for 8 date digits and a period of at
  // most 12.
  int year = 0, month = 0, date = 0;
  day.getDate(&year, &month, &date);
  if (!day.isValid() || year < 1 || year > 9999 || period < 0 || width > 12) {
    return 数字日期文本(day) + QString::number(period).rightJustified(width, QLatin1Char('0'));
  }
  std::array<char16_t, 24> text{};
  std::size_t size = 0;
  // Writes the digits from right to left and pads with zeros, as the value has become 0 by the
  // time the leading places are filled.
  const auto put = [&](int value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10) {
      text[size + static_cast<std::size_t>(i)] = static_cast<char16_t>(u'0' + value % 10);
    }
    size += static_cast<std::size_t>(digits);
  };
  put(year, 4);
  put(month, 2);
  put(date, 2);
  int digits = 1;
  for (int rest = period / 10; rest > 0; rest /= 10) ++digits;
  // A period longer than the width keeps all its digits, as rightJustified does in the slow path.
  put(period, std::max(width, digits));
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(size));
}

// The issue may hold any characters of the page and is decoded as UTF-8; time and balls were
// matched byte by byte as ASCII, so Latin-1 is enough for them.
std::vector<HanoiRawDrawRecord> raw_records_of(const std::vector<HanoiPageDraw>& draws) {
  std::vector<HanoiRawDrawRecord> out;
  out.reserve(draws.size());
  for (const HanoiPageDraw& draw : draws) {
    out.push_back(
        {QString::fromUtf8(draw.source_issue.data(),
                           static_cast<qsizetype>(draw.source_issue.size())),
         QString::fromLatin1(draw.open_time.data(), static_cast<qsizetype>(draw.open_time.size())),
         QString::fromLatin1(draw.digits.data(), static_cast<qsizetype>(draw.digits.size()))
             .split(QLatin1Char(','))});
  }
  return out;
}

// The fields of "ddd-dd-dd"-like text (widths given, ASCII digits, one
// separator) made into a value; a default value for any other text.
template <std::size_t N, typename Text, typename Make>
auto fixed_fields(Text text, char16_t separator, std::array<int, N> widths, Make make)
    -> decltype(make(std::array<int, N>{})) {
  std::array<int, N> values{};
  const auto unit = [&](std::size_t i) -> char16_t {
    if constexpr (std::is_same_v<Text, QStringView>) {
      return text[static_cast<qsizetype>(i)].unicode();
    } else {
      // Goes through unsigned char so that a byte above 127 doesn't become a negative number
      // first.
      return static_cast<unsigned char>(text[i]);
    }
  };
  std::size_t at = 0;
  const auto size = static_cast<std::size_t>(text.size());
  for (std::size_t field = 0; field < N; ++field) {
    // The separator is consumed here, before each field but the first.
    if (field > 0 && (at >= size || unit(at++) != separator)) return {};
    for (int i = 0; i < widths[field]; ++i, ++at) {
      if (at >= size) return {};
      const char16_t c = unit(at);
      if (c < u'0' || c > u'9') return {};
      // "2024" grows as 2, 20, 202, 2024.
      values[field] = values[field] * 10 + (c - u'0');
    }
  }
  // Left-over characters make the whole text a mismatch rather than being ignored.
  if (at != size) return {};
  return make(values);
}

// Accepts a ten-character date, one or more blanks and an eight-character clock; "2024-01-02
// 03:04:05.5" is refused because its clock has ten characters.
std::optional<QDateTime> parse_open_time(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.size() < 19) return std::nullopt;
  const QString day = trimmed.left(10);
  const QString clock = trimmed.mid(10).trimmed();
  if (!trimmed.at(10).isSpace() || clock.size() != 8) return std::nullopt;
  // Plain ASCII fields are read directly (Qt's format parse is slow); a
  // value they give no valid date or time for is left to Qt to judge.
  QDate date = fixed_fields<3>(QStringView(day), u'-', {4, 2, 2},
                               [](auto v) { return QDate(v[0], v[1], v[2]); });
  if (!date.isValid()) date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
  QTime time = fixed_fields<3>(QStringView(clock), u':', {2, 2, 2},
                               [](auto v) { return QTime(v[0], v[1], v[2]); });
  if (!time.isValid()) time = QTime::fromString(clock, QStringLiteral("HH:mm:ss"));
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  // The page's own clock, unchanged; UTC only keeps Qt from shifting it.
  return QDateTime(date, time, Qt::UTC);
}

// The same for a time as the page reader found it ("yyyy-MM-dd", blanks,
// "HH:mm:ss"): read in place, and through the text form only where a field
// names no valid date or time.
std::optional<QDateTime> parse_open_time(std::string_view found) {
  // The length test comes first so that the byte at place 10 exists.
  if (found.size() >= 19 && is_blank(found[10])) {
    const QDate date = fixed_fields<3>(found.substr(0, 10), u'-', {4, 2, 2},
                                       [](auto v) { return QDate(v[0], v[1], v[2]); });
    const QTime time = fixed_fields<3>(trim(found.substr(10)), u':', {2, 2, 2},
                                       [](auto v) { return QTime(v[0], v[1], v[2]); });
    if (date.isValid() && time.isValid()) return QDateTime(date, time, Qt::UTC);
  }
  return parse_open_time(QString::fromLatin1(found.data(), static_cast<qsizetype>(found.size())));
}

}  // namespace

std::vector<HanoiRawDrawRecord> parse_hanoi_history_page(std::string_view html) {
  return raw_records_of(read_page(html, closing::with_last_piece));
}

std::vector<HanoiRawDrawRecord> parse_hanoi_history_page_closed_after(std::string_view html) {
  return raw_records_of(read_page(html, closing::after_last_piece));
}

// Looks the rule up just for its failure on an unknown code; the name is the same for all games of
// this source.
QString HanoiVietlottoCollector::get_source_name(const QString& lottery_code) const {
  find_rule(lottery_code);
  return m_config.source_name;
}

// Joins base and path with exactly one slash. For 2024-01-02 03:00 the query is
// "?day=2&month=1&year=2024&hour=3", with no zero padding.
QString HanoiVietlottoCollector::page_url(const HanoiLotteryRule& rule,
                                          const std::optional<QDateTime>& hour) const {
  QString base = m_config.base_url.trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  QString path = rule.page_path;
  while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
  QString url = base + QLatin1Char('/') + path;
  if (hour) {
    const QDate d = hour->date();
    url += QStringLiteral("?day=%1&month=%2&year=%3&hour=%4")
               .arg(d.day())
               .arg(d.month())
               .arg(d.year())
               .arg(hour->time().hour());
  }
  return url;
}

// A cancellation passes through unchanged so that the caller can tell it from a failed fetch;
// everything else leaves as a collection error.
std::string HanoiVietlottoCollector::fetch_page(const QString& url, const 取消令牌& token) const {
  try {
    HTTP请求 request = 浏览器GET(url, m_config.request_timeout_seconds,
                                 "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8",
                                 "zh-CN,zh;q=0.9,vi;q=0.8", m_config.base_url);
    return 采集公共::按声明字符集解码(发送并检查状态(request, token)).toStdString();
  } catch (const 任务已取消&) {
    throw;
  } catch (...) {
    throw 转换为采集异常(std::current_exception());
  }
}

// The pages read, each with the draws found on it, in reading order.
struct HanoiVietlottoCollector::read_pages_result {
  // Stays empty unless the HTML is asked for.
  json pages = json::array();
  std::vector<std::vector<HanoiPageDraw>> draws;
  QString first_url;
};

HanoiVietlottoCollector::read_pages_result HanoiVietlottoCollector::read_pages(
    const HanoiLotteryRule& rule, int count, bool keep_html, const 取消令牌& token) const {
  // `target` limits how many pages are read, not how many draws are returned: a whole page is kept
  // even when it overshoots, and records_of makes the cut.
  const int target = 限制条数(count, 1, 300);
  read_pages_result out;
  out.first_url = page_url(rule);
  要求安全地址(out.first_url, QStringLiteral("河内开奖网"));

  std::set<QString> fetched;
  // The returned reference points into out.draws and may dangle after the next call, so callers
  // take what they need at once.
  auto add_page = [&](const QString& url) -> const std::vector<HanoiPageDraw>& {
    std::string html = fetch_page(url, token);
    // Parsed before the HTML is moved into the JSON, which leaves the string without its content.
    out.draws.push_back(read_page(html, closing::with_last_piece));
    fetched.insert(url);
    if (keep_html) out.pages.push_back(json{{"url", url.toStdString()}, {"html", std::move(html)}});
    return out.draws.back();
  };

  std::size_t parsed = add_page(out.first_url).size();
  std::optional<QDateTime> next_hour;
  for (const HanoiPageDraw& draw : out.draws.front()) {
    // A time that can't be read is passed over here; records_of fails on it later.
    const auto time = parse_open_time(draw.open_time);
    if (time && (!next_hour || *time > *next_hour)) next_hour = time;
  }
  // Cuts the newest time to its hour and steps back one: 14:35 gives 13:00, and 00:20 gives 23:00
  // of the day before. UTC has no clock changes, so each step of 3600 seconds is one hour on the
  // page's clock.
  if (next_hour) {
    next_hour =
        QDateTime(next_hour->date(), QTime(next_hour->time().hour(), 0), Qt::UTC).addSecs(-3600);
  }
  // Stops once enough draws are found or after 24 hours, and doesn't start when the first page had
  // no readable time. An hour without draws uses a step too, so a long gap can't keep it running.
  for (int steps = 0; parsed < static_cast<std::size_t>(target) && next_hour && steps < 24;
       ++steps) {
    const QString url = page_url(rule, next_hour);
    if (!fetched.contains(url)) {
      parsed += add_page(url).size();
    }
    next_hour = next_hour->addSecs(-3600);
  }
  return out;
}

采集响应 HanoiVietlottoCollector::read_latest_draw_response(const QString& lottery_code, int count,
                                                            const 取消令牌& token) const {
  // Keeps the HTML so that response_to_records can work from the response alone.
  const HanoiLotteryRule& rule = find_rule(lottery_code);
  read_pages_result read = read_pages(rule, count, true, token);
  json pages = std::move(read.pages);
  const QString first_url = read.first_url;
  json response{{"source_name", m_config.source_name.toStdString()},
                {"lottery_code", rule.lottery_code.toStdString()},
                {"pages", std::move(pages)}};
  return {std::move(response), 脱敏文本(first_url)};
}

// A value that isn't an object is a format error, while missing or empty pages count as no data.
// Entries without an HTML string are skipped; if none remains, records_of reports the empty
// result.
std::vector<标准开奖记录> HanoiVietlottoCollector::response_to_records(const QString& lottery_code,
                                                                       const json& response,
                                                                       int count) const {
  const HanoiLotteryRule& rule = find_rule(lottery_code);
  if (!response.is_object()) {
    抛出(采集错误种类::返回格式错误, QStringLiteral("河内开奖网返回内容不是可识别的响应对象"));
  }
  const auto pages = response.find("pages");
  if (pages == response.end() || !pages->is_array() || pages->empty()) {
    抛出(采集错误种类::空数据, QStringLiteral("河内开奖网没有返回开奖页面"));
  }
  std::vector<std::vector<HanoiPageDraw>> draws;
  for (const json& page : *pages) {
    if (!page.is_object()) continue;
    const auto html = page.find("html");
    if (html == page.end() || !html->is_string()) continue;
    draws.push_back(read_page(html->get_ref<const std::string&>(), closing::with_last_piece));
  }
  return records_of(rule, std::move(draws), count);
}

std::vector<标准开奖记录> HanoiVietlottoCollector::records_of(
    const HanoiLotteryRule& rule, std::vector<std::vector<HanoiPageDraw>> pages, int count) const {
  // Pages hold far more draws than are kept: the payloads are written only
  // for the draws that survive the newest-first cut.
  struct 样本 {
    标准开奖记录 record;
    // Points into `pages`, which is held by value and left unchanged until the return, so the
    // pointer stays good through the sort.
    const HanoiPageDraw* draw;
    std::int64_t second;  // orders as the record's "yyyy-MM-dd HH:mm:ss" text
  };
  std::vector<样本> samples;
  // (day, period) names an issue text one to one.
  std::unordered_set<std::int64_t> seen;
  for (const std::vector<HanoiPageDraw>& page : pages) {
    for (const HanoiPageDraw& draw : page) {
      const auto time = parse_open_time(draw.open_time);
      // One unreadable time fails the whole call instead of dropping that draw.
      if (!time) {
        抛出(采集错误种类::数据解析失败,
             QStringLiteral("河内开奖时间格式异常：") +
                 脱敏文本(QString::fromLatin1(draw.open_time.data(),
                                              static_cast<qsizetype>(draw.open_time.size()))
                              .trimmed()));
      }
      const QDate date = time->date();
      const QTime clock = time->time();
      const QString shown = 标准时间文本(*time);
      const int minute = clock.hour() * 60 + clock.minute();
      // Seconds are not looked at. For the 5-minute game 12:05 is minute 725 and passes; 12:07 is
      // 727, leaves 2 and fails the call.
      if (minute % rule.interval_minutes != 0) {
        抛出(采集错误种类::数据解析失败, rule.display_name + QStringLiteral(" 开奖时间不在 ") +
                                             QString::number(rule.interval_minutes) +
                                             QStringLiteral(" 分钟开奖点：") + shown);
      }
      // Midnight closes the day before: 2024-01-02 00:00 in the 5-minute game is period 288 of
      // 2024-01-01, while 14:35 is 875 / 5 = period 175 of its own day.
      const QDate day = minute == 0 ? date.addDays(-1) : date;
      const int period = minute == 0 ? rule.periods_per_day : minute / rule.interval_minutes;
      // Periods stay below 10000, so two different pairs can't share a key. The first draw met
      // wins, which favours the page read first.
      if (!seen.insert(day.toJulianDay() * 10000 + period).second) continue;
      const QString issue = issue_text(day, period, rule.issue_width);
      标准开奖记录 record(
          rule.lottery_code, issue,
          QString::fromLatin1(draw.digits.data(), static_cast<qsizetype>(draw.digits.size())),
          shown, m_config.source_name,
          QString::fromUtf8(draw.source_issue.data(),
                            static_cast<qsizetype>(draw.source_issue.size())));
      校验记录(record, QStringLiteral("河内开奖记录字段不完整："));
      // Uses the calendar date, not the issue's day, so a midnight draw sorts by the time it
      // shows.
      samples.push_back({std::move(record), &draw,
                         date.toJulianDay() * 86400 + clock.msecsSinceStartOfDay() / 1000});
    }
  }
  if (samples.empty()) {
    抛出(采集错误种类::空数据, QStringLiteral("河内开奖网页面中没有可解析的开奖记录"));
  }
  // Newest first, sorted by place rather than moving the samples around.
  std::vector<std::size_t> order(samples.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorts places by time, then by issue, both falling.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    const 样本& a = samples[x];
    const 样本& b = samples[y];
    return a.second != b.second ? a.second > b.second : a.record.期号 > b.record.期号;
  });
  // Cutting before the payload loop means that the JSON below is written for kept draws alone.
  order.resize(std::min<std::size_t>(order.size(), 限制条数(count, 1, 300)));
  const std::string page_path = rule.page_path.toStdString();
  std::vector<标准开奖记录> records;
  records.reserve(order.size());
  // One buffer for all records, so its memory is reused from draw to draw.
  std::string payload;
  for (const std::size_t place : order) {
    样本& sample = samples[place];
    const HanoiPageDraw& draw = *sample.draw;
    payload.assign(R"({"source_issue":)");
    快速::写紧凑字符串(payload, sample.record.来源期号.toStdString());
    payload += R"(,"open_time":)";
    快速::写紧凑字符串(payload, draw.open_time);
    payload += R"(,"digits":[)";
    // The balls are ASCII digits joined by ",".
    std::string_view balls = draw.digits;
    for (bool first = true; !balls.empty(); first = false) {
      // The last ball has no comma after it; the two min calls then take the rest of the text and
      // leave an empty view, which ends the loop.
      const std::size_t comma = std::min(balls.find(','), balls.size());
      if (!first) payload += ',';
      快速::写紧凑字符串(payload, balls.substr(0, comma));
      balls.remove_prefix(std::min(comma + 1, balls.size()));
    }
    payload += R"(],"page":)";
    快速::写紧凑字符串(payload, page_path);
    payload += '}';
    sample.record.来源载荷 = QString::fromStdString(payload);
    records.push_back(std::move(sample.record));
  }
  return records;
}

std::vector<标准开奖记录> HanoiVietlottoCollector::read_latest_draws(const QString& lottery_code,
                                                                     int count,
                                                                     const 取消令牌& token) const {
  const HanoiLotteryRule& rule = find_rule(lottery_code);
  // The draws are taken from a temporary result and so are moved, not copied, into records_of.
  return records_of(rule, read_pages(rule, count, false, token).draws, count);
}

客户端采集读数 HanoiVietlottoCollector::collect(const QString& lottery_code, int count) {
  const HanoiLotteryRule& rule = find_rule(lottery_code);
  // Runs with a token that is never cancelled, since this call has no way to receive one.
  read_pages_result read = read_pages(rule, count, false, 取消令牌::永不取消());
  // Just the draws are moved out of `read`; its first address is still whole when it is used after
  // that.
  return {records_of(rule, std::move(read.draws), count), get_source_name(lottery_code),
          脱敏文本(read.first_url)};
}
