// The fast reading of a Duoqu answer: straight from the parsed body into
// records, each read while the answer's compact text is written.

#include "网络数据平台/采集来源/多趣统计采集器.h"

#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/记录文本块.h"
#include "网络数据平台/采集来源/多趣统计采集器_共用.h"
#include "网络数据平台/采集来源/采集快速读取.h"
#include "网络数据平台/默认彩种配置.h"

using namespace 采集公共;
using namespace 多趣读取;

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
  多余数字 extra_digits = 多余数字::拒绝;
  QString source;
};

// draw_record of the full path but for the payload, its texts on the block;
// 放弃 for what that path refuses or 校验 finds wanting.
void read_draw(const draw_members& members, const answer_rules& rules, 记录文本块& block,
               qsizetype records_to_come, std::string& digits, 标准开奖记录& record) {
  digits_of(members[draw_members::号码], digits);
  const auto found = static_cast<qsizetype>(digits.size());
  const qsizetype kept = found == 0 ? 0 : kept_digits(found, rules.extra_digits, rules.lottery);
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
  rules.extra_digits = 多余数字规则(rules.code);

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
