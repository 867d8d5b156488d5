/*
 * Ranks draw records from newest to oldest and gathers what a source remembers of the server:
 * latest issue, cursor and collection status. Sorting and picking the newest share one comparison
 * key, so both agree on the order. The reads lean on optional operations of the source, where a
 * missing value or an exception moves on to the next fallback. As these answers belong to the
 * source's last requests, read them after the download whose records they describe.
 */
#include "网络数据平台/开奖数据来源读数.h"

#include "common/json_file.h"
#include "网络数据平台/数据库管理器.h"

#include <algorithm>
#include <optional>

using json = nlohmann::ordered_json;

namespace 开奖来源读数 {

// Only ASCII 0 to 9 count, so full-width digits fail, and so does an empty text.
bool all_digits(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int compare_digit_strings(QStringView a, QStringView b) {
  auto strip = [](QStringView& s) {
    qsizetype i = 0;
    // The last digit is kept, so "000" becomes "0". With the zeros gone a longer string is the
    // larger number: "0012" against "9" compares two digits with one and gives 1, with no integer
    // to overflow.
    while (i + 1 < s.size() && s[i] == u'0') {
      ++i;
    }
    s = s.mid(i);
  };
  strip(a);
  strip(b);
  if (a.size() != b.size()) {
    return a.size() < b.size() ? -1 : 1;
  }
  const int c = a.compare(b);
  return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

// "2024-001" gives "2024001"; a text without digits gives "0", so it still compares as a number.
QString digits_of(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c >= u'0' && c <= u'9') {
      out += c;
    }
  }
  return out.isEmpty() ? QStringLiteral("0") : out;
}

namespace 开奖数据来源读数_文件 {

// What is_newer compares of a record, its issue's digits read once.
struct newness {
  // time and issue point into the record, which must stay alive and unmoved while the key is in
  // use.
  explicit newness(const 标准开奖记录& record)
      : time(&record.开奖时间), issue(&record.期号), number(digits_of(record.期号)) {}
  const QString* time;
  const QString* issue;
  QString number;
};

// Times are compared as text, which follows the clock only where they share one zero-padded
// format.
bool newer(const newness& a, const newness& b) {
  const bool at = !a.time->isEmpty(), bt = !b.time->isEmpty();
  if (at != bt) {
    return at;
  }
  if (*a.time != *b.time) {
    return *a.time > *b.time;
  }
  if (const int c = compare_digit_strings(a.number, b.number); c != 0) {
    return c > 0;
  }
  return *a.issue > *b.issue;
}

}  // namespace 开奖数据来源读数_文件

using 开奖数据来源读数_文件::newer;
using 开奖数据来源读数_文件::newness;

bool is_newer(const 标准开奖记录& a, const 标准开奖记录& b) {
  return newer(newness(a), newness(b));
}

void sort_newest_first(std::vector<标准开奖记录>& records) {
  std::vector<std::pair<newness, std::size_t>> order;
  order.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) order.emplace_back(newness(records[i]), i);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return newer(a.first, b.first); });
  std::vector<标准开奖记录> sorted;
  sorted.reserve(records.size());
  // Records are moved only after the sort, because the keys point at their strings; from here on
  // only the indexes are read.
  for (const auto& entry : order) sorted.push_back(std::move(records[entry.second]));
  records = std::move(sorted);
}

const 标准开奖记录* newest_of(const std::vector<标准开奖记录>& records) {
  const 标准开奖记录* best = nullptr;
  std::optional<newness> best_key;  // the best one's issue digits read once
  for (const auto& record : records) {
    newness key(record);
    // Only a strictly newer record takes over, so the first of equals wins. The result points into
    // the vector and is null for an empty one.
    if (best == nullptr || newer(key, *best_key)) {
      best = &record;
      best_key = std::move(key);
    }
  }
  return best;
}

QString json_text(const json& object, const char* key) {
  if (!object.is_object()) {
    return {};
  }
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    return {};
  }
  // A value that is not a string comes back as its JSON text: 5 gives "5" and true gives "true".
  return it->is_string() ? QString::fromStdString(it->get<std::string>())
                         : QString::fromStdString(it->dump());
}

std::optional<json> non_empty(std::optional<json> value) {
  if (!value || !value->is_object() || value->empty()) {
    return std::nullopt;
  }
  return value;
}

QString 来源读数::local_latest() const {
  const auto row = m_db.读取最新开奖记录(m_lottery);
  return row ? row->期号.trimmed() : QString();
}

std::optional<qint64> 来源读数::server_cursor() const {
  try {
    return std::max<qint64>(0, m_source.读取服务器最新游标());
  } catch (...) {
    return std::nullopt;
  }
}

// Tries the current-issue read (with a mode only), then for 最近期数 the newest record, then the
// latest-issue read, then the newest record in hand. An exception escapes only if the latest-issue
// read failed and there is no record to fall back on.
QString 来源读数::latest_server_issue(const std::vector<标准开奖记录>& records,
                                      std::optional<开奖下载模式> mode) const {
  std::exception_ptr failure;
  if (mode) {
    try {
      if (auto issue = m_source.读取服务器当前最新期号(m_lottery);
          issue && !issue->trimmed().isEmpty()) {
        return issue->trimmed();
      }
    } catch (...) {
      failure = std::current_exception();
    }
  }
  const 标准开奖记录* newest = newest_of(records);
  if (mode == 开奖下载模式::最近期数 && newest != nullptr) {
    return newest->期号;
  }
  try {
    return m_source.读取服务器最新期号(m_lottery).trimmed();
  } catch (...) {
    failure = std::current_exception();
  }
  if (newest != nullptr) {
    return newest->期号;
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
  return QString();
}

std::optional<qint64> 来源读数::run_cursor(const 开奖数据下载请求& request) const {
  if (auto cursor = optional_call([&] { return m_source.读取本次下载游标(); })) {
    return std::max<qint64>(0, *cursor);
  }
  // The start is handed back unchanged: the server's latest cursor could jump over changes this
  // batch did not deliver.
  if (request.下载模式 == 开奖下载模式::增量同步) {
    return request.起始游标;
  }
  return server_cursor();
}

json 来源读数::collection_status() const {
  中央开奖数据来源& source = m_source;
  const auto quality = non_empty(optional_call([&] { return source.读取最近数据质量诊断(); }));
  const auto schedule = non_empty(optional_call([&] { return source.读取最近开奖时间状态(); }));
  // The on-demand result wins; quality and schedule are only nested in it, so its own status and
  // message stay.
  if (auto on_demand = non_empty(optional_call([&] { return source.读取最近按需采集结果(); }))) {
    json status = *on_demand;
    if (quality) {
      status["data_quality"] = *quality;
    }
    if (schedule) {
      status["draw_schedule"] = *schedule;
    }
    return status;
  }
  if (quality) {
    json status = json::object();
    const QString state = json_text(*quality, "status").trimmed();
    const QString message = json_text(*quality, "message").trimmed();
    // Anything but the exact word normal, a missing risk_level included, is reported as a risk; a
    // state "A" with message "B" then reads "A：B".
    if (json_text(*quality, "risk_level").trimmed() == QStringLiteral("normal")) {
      status["status"] = (state.isEmpty() ? QStringLiteral("正常") : state).toStdString();
      status["message"] =
          (message.isEmpty() ? QStringLiteral("服务器数据质量正常") : message).toStdString();
    } else {
      const QString risk = state.isEmpty() ? QStringLiteral("数据质量异常") : state;
      status["status"] = "服务器数据风险";
      status["message"] =
          (message.isEmpty() ? risk : risk + QStringLiteral("：") + message).toStdString();
    }
    status["data_quality"] = *quality;
    if (schedule) {
      status["draw_schedule"] = *schedule;
    }
    return status;
  }
  if (schedule) {
    const QString state = json_text(*schedule, "status").trimmed();
    return json{
        {"status", (state.isEmpty() ? QStringLiteral("开奖时间状态") : state).toStdString()},
        {"message",
         (state.isEmpty() ? QStringLiteral("服务器已返回开奖时间状态") : state).toStdString()},
        {"draw_schedule", *schedule}};
  }
  if (auto summary = non_empty(optional_call([&] { return source.读取最近服务器记录诊断(); }))) {
    const QString record_issue = json_text(*summary, "record_issue").trimmed();
    const QString issue = record_issue.isEmpty()
                              ? json_text(*summary, "server_latest_issue").trimmed()
                              : record_issue;
    const QString source_name = json_text(*summary, "record_source_name").trimmed();
    const bool from_history = source_name.toLower().contains(QStringLiteral("history"));
    const bool has_time = !json_text(*summary, "record_open_time").trimmed().isEmpty();
    // A record with an open time that is not from history gives no cause for a diagnosis.
    if (!from_history && has_time) {
      return json::object();
    }
    const auto count_it = summary->find("record_count");
    const qint64 count = count_it != summary->end() ? json_file::integer(*count_it).value_or(0) : 0;
    const QString shown = issue.isEmpty() ? QStringLiteral("未知期号") : issue;
    QString explanation;
    // A missing or unreadable count became 0 above, so with a known issue this case comes before
    // the history one.
    if (count <= 0 && !issue.isEmpty()) {
      explanation =
          QStringLiteral(
              "服务器状态接口显示最新期号 %1，但最近记录接口没有返回开奖记录，请检查服务器数据库")
              .arg(issue);
    } else if (from_history) {
      explanation = QStringLiteral("最近服务器记录 ") + shown +
                    QStringLiteral(" 来自历史底库，实时采集可能没有写入服务器数据库");
    } else {
      explanation = QStringLiteral("最近服务器记录 ") + shown +
                    QStringLiteral(" 缺少开奖时间，建议检查服务器采集服务");
    }
    const auto quality_it = summary->find("data_quality");
    return json{
        {"status", "疑似采集未入库"},
        {"source", source_name.toStdString()},
        {"message", (QStringLiteral("服务器未返回采集诊断；") + explanation).toStdString()},
        {"lottery_code", json_text(*summary, "lottery_code").toStdString()},
        {"issue", issue.toStdString()},
        {"data_quality",
         quality_it != summary->end() && quality_it->is_object() ? *quality_it : json::object()}};
  }
  return json::object();
}

取消标志绑定::取消标志绑定(中央开奖数据来源& source, const 取消令牌& cancel) : m_source(source) {
  m_source.设置取消标志(cancel.标志());
}

// Clearing the pointer keeps the source from reading a token that may be gone after the run.
取消标志绑定::~取消标志绑定() { m_source.设置取消标志(nullptr); }

}  // namespace 开奖来源读数
