/*
 * Serves canned and generated JSON over a local httplib server and, separately, runs a raw TCP
 * peer that breaks its connections. A request reaches handle on a server thread, is recorded, and
 * takes the oldest scripted answer for its path or else one that generated builds from the stored
 * records. The test thread seeds records and reads the request log meanwhile, so m_mutex guards
 * that shared state. One cursor counter covers all lotteries and orders changes, while issues
 * order the records within a lottery.
 */
#include "fakes/fake_central_service.h"

#include "fakes/test_certificates.h"
#include "fakes/回环延迟.h"
#include "fakes/回环服务器.h"

#include <httplib.h>
#include <zlib.h>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <stdexcept>
#include <thread>

using json = nlohmann::ordered_json;

namespace {

constexpr const char* kPrefix = "/api/v1";

// Compresses in a single deflate call. That works because the buffer holds at least deflateBound
// bytes, so Z_FINISH can complete without a loop; total_out then trims the unused tail.
std::string gzip(const std::string& text) {
  z_stream stream{};
  // Window bits 15 plus 16 make zlib write a gzip header and trailer instead of the zlib ones,
  // which is what the Content-Encoding header in handle announces.
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

bool all_digits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Issues compare as numbers when both are digits, else as text.
int compare_issue(const std::string& a, const std::string& b) {
  // Text order would put "10" before "9"; as numbers 9 < 10 gives -1. An empty string is not all
  // digits, so it falls to the text comparison and sorts before any issue.
  if (all_digits(a) && all_digits(b)) {
    const long long x = std::stoll(a), y = std::stoll(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// Empty, non-numeric and out-of-range text gives the fallback, so a bad query parameter never
// throws out of handle. Leading digits are enough: "12abc" reads as 12.
long long to_int(const std::string& text, long long fallback) {
  try {
    return text.empty() ? fallback : std::stoll(text);
  } catch (...) {
    return fallback;
  }
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

// Members are destroyed in reverse order, so the thread object goes before the server it runs. It
// must be joined by then, which the destructor of the fake does.
struct 中央数据服务仿真::server_holder {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  回环延迟 delay;
};

中央数据服务仿真::中央数据服务仿真(证书模式 mode)
    : m_server(std::make_unique<server_holder>()), m_mode(mode) {
  const 测试证书集& certs = 获取测试证书();
  switch (mode) {
    case 证书模式::正常:
      m_server->server = std::make_unique<httplib::SSLServer>(
          certs.服务器证书.toLocal8Bit().constData(), certs.服务器私钥.toLocal8Bit().constData());
      break;
    case 证书模式::错误主机:
      m_server->server =
          std::make_unique<httplib::SSLServer>(certs.错误主机证书.toLocal8Bit().constData(),
                                               certs.错误主机私钥.toLocal8Bit().constData());
      break;
    case 证书模式::未知根证书:
      m_server->server =
          std::make_unique<httplib::SSLServer>(certs.未知根服务器证书.toLocal8Bit().constData(),
                                               certs.未知根服务器私钥.toLocal8Bit().constData());
      break;
    case 证书模式::明文HTTP:
      m_server->server = std::make_unique<httplib::Server>();
      break;
  }
  // Started last, since the handler captures this and may run on another thread as soon as the
  // server listens. The object must therefore stay at its address, and copying is deleted.
  m_port = 启动回环服务器(
      *m_server->server, m_server->thread, "fake central service",
      [this](const httplib::Request& req, httplib::Response& res) { handle(&req, &res); });
}

中央数据服务仿真::~中央数据服务仿真() {
  // Delays end first: a handler still held by 挂起应答 would keep the server thread from finishing,
  // and join would block.
  m_server->delay.停止();
  m_server->server->stop();
  if (m_server->thread.joinable()) {
    m_server->thread.join();
  }
}

QString 中央数据服务仿真::地址() const {
  const char* scheme = m_mode == 证书模式::明文HTTP ? "http" : "https";
  return QStringLiteral("%1://127.0.0.1:%2").arg(QString::fromLatin1(scheme)).arg(m_port);
}

QString 中央数据服务仿真::测试根证书路径() { return 获取测试证书().根证书; }

// Creates an empty list for an unknown lottery, so callers need no lookup check. It takes no lock
// itself; both callers already hold m_mutex.
std::vector<中央数据服务仿真::记录项>& 中央数据服务仿真::records_of(const std::string& lottery) {
  return m_records[lottery];
}

// Inserts or replaces one record while keeping the list sorted by issue. With issues 1, 2, 3 at
// cursors 1, 2, 3, adding issue 2 again gives it cursor 4 but keeps its place; an incremental read
// from cursor 3 then returns just that record.
void 中央数据服务仿真::添加记录(const std::string& lottery, const std::string& issue,
                                const std::string& numbers, const std::string& open_time,
                                json extra) {
  std::lock_guard lock(m_mutex);
  json object = {{"lottery_code", lottery},
                 {"issue", issue},
                 {"numbers", numbers},
                 {"open_time", open_time},
                 {"source_name", "中央采集"}};
  // Members in extra replace the standard ones of the same name. Sorting and range filters use the
  // separate issue field of the item, so they don't follow such a change.
  object.update(extra);
  auto& list = records_of(lottery);
  记录项 item{issue, ++m_cursor, std::move(object)};
  // The usual case, a newer issue, appends; seeding 10000 draws stays linear.
  if (list.empty() || compare_issue(list.back().issue, issue) < 0) {
    list.push_back(std::move(item));
    return;
  }
  // Same issue again: a correction, which moves it to a new cursor.
  std::erase_if(list, [&](const 记录项& existing) { return existing.issue == issue; });
  const auto at = std::upper_bound(list.begin(), list.end(), issue,
                                   [](const std::string& key, const 记录项& entry) {
                                     return compare_issue(key, entry.issue) < 0;
                                   });
  list.insert(at, std::move(item));
}

// Fills a lottery with repeatable data: the digits depend on the issue alone and the times on the
// position, one minute apart. Issue 1 gives "0,9,7,5,6". The lock is taken inside 添加记录 for each
// record; holding it here as well would deadlock, as the mutex is not recursive.
void 中央数据服务仿真::添加连续记录(const std::string& lottery, std::int64_t first_issue,
                                    int count) {
  const std::time_t base = 1767196800;  // 2026-01-01 00:00:00 in UTC+8 shown as UTC below
  for (int i = 0; i < count; ++i) {
    const std::int64_t issue = first_issue + i;
    const std::uint64_t mixed = static_cast<std::uint64_t>(issue) * 2654435761ULL;
    std::string numbers;
    for (int d = 0; d < 5; ++d) {
      if (d > 0) {
        numbers += ',';
      }
      // Each digit reads the product from a different bit offset, 3, 8, 13, 18 and 23, so
      // neighbouring digits differ although they share one source.
      numbers += static_cast<char>('0' + (mixed >> (d * 5 + 3)) % 10);
    }
    const std::time_t when = base + static_cast<std::time_t>(i) * 60;
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    添加记录(lottery, std::to_string(issue), numbers, text);
  }
}

void 中央数据服务仿真::设置附加数据(const std::string& path, json data) {
  std::lock_guard lock(m_mutex);
  m_extra[path] = std::move(data);
}

void 中央数据服务仿真::排队应答(const std::string& path, 脚本应答 answer) {
  std::lock_guard lock(m_mutex);
  m_scripted[path].push_back(std::move(answer));
}

// The compressed flag is obeyed as it stands: handle does not look at Accept-Encoding for a
// scripted answer.
中央数据服务仿真::脚本应答 中央数据服务仿真::JSON应答(int status, const json& body,
                                                      bool compressed) {
  脚本应答 answer;
  answer.状态码 = status;
  answer.正文 = body.dump();
  answer.压缩 = compressed;
  return answer;
}

// A client that outwaits the delay gets a normal 200 success with empty data, so the test's client
// timeout must be shorter for the request to fail.
中央数据服务仿真::脚本应答 中央数据服务仿真::超时应答(int delay_ms) {
  脚本应答 answer = JSON应答(200, json{{"success", true}, {"data", json::object()}});
  answer.延迟毫秒 = delay_ms;
  return answer;
}

中央数据服务仿真::脚本应答 中央数据服务仿真::挂起应答() { return 超时应答(回环延迟::直到停止); }

// Returns a copy made under the lock, so a test can walk it while server threads go on recording.
std::vector<中央数据服务仿真::收到的请求> 中央数据服务仿真::请求记录() const {
  std::lock_guard lock(m_mutex);
  return m_seen;
}

std::size_t 中央数据服务仿真::请求次数(const std::string& path) const {
  std::lock_guard lock(m_mutex);
  return static_cast<std::size_t>(std::count_if(
      m_seen.begin(), m_seen.end(), [&](const 收到的请求& r) { return r.路径 == path; }));
}

void 中央数据服务仿真::清空请求记录() {
  std::lock_guard lock(m_mutex);
  m_seen.clear();
}

// The header names no httplib types, so the pointers arrive as void; the lambda in the constructor
// passes exactly a Request and a Response.
void 中央数据服务仿真::handle(const void* raw_request, void* raw_response) {
  const auto& req = *static_cast<const httplib::Request*>(raw_request);
  auto& res = *static_cast<httplib::Response*>(raw_response);
  收到的请求 seen;
  seen.方法 = req.method;
  seen.原始目标 = req.target;
  seen.连接端口 = req.remote_port;
  // "/api/v1/state" becomes "/state", the form used as key for scripts, extra data and request
  // counts. A path without the prefix is kept whole.
  seen.路径 = req.path.rfind(kPrefix, 0) == 0
                  ? req.path.substr(std::char_traits<char>::length(kPrefix))
                  : req.path;
  for (const auto& [key, value] : req.params) {
    // emplace keeps the first value of a repeated parameter, while the header loop below
    // overwrites and keeps the last.
    seen.查询.emplace(key, value);
  }
  for (const auto& [key, value] : req.headers) {
    seen.请求头[lower(key)] = value;
  }
  const bool wants_gzip =
      lower(req.get_header_value("Accept-Encoding")).find("gzip") != std::string::npos;

  脚本应答 answer;
  bool scripted = false;
  bool compress = false;
  {
    // Recording and choosing the answer share one lock, so two parallel requests can't take the
    // same scripted answer. The request is logged before any delay, which lets a test see one that
    // is still hanging.
    std::lock_guard lock(m_mutex);
    m_seen.push_back(seen);
    auto it = m_scripted.find(seen.路径);
    if (it != m_scripted.end() && !it->second.empty()) {
      answer = std::move(it->second.front());
      it->second.pop_front();
      scripted = true;
    } else {
      int status = 200;
      // Runs with m_mutex held, so generated and its helpers must not lock it again.
      const json body = generated(seen.路径, seen, status);
      answer.状态码 = status;
      answer.正文 = body.dump();
      compress = m_gzip && wants_gzip;
    }
  }
  // The wait is outside the lock; otherwise one slow answer would stall the other requests and the
  // test's own calls.
  if (answer.延迟毫秒 != 0) {
    m_server->delay.等待(answer.延迟毫秒);
  }
  if (scripted) {
    compress = answer.压缩;
  }
  res.status = answer.状态码;
  for (const auto& [name, value] : answer.响应头) {
    res.set_header(name.c_str(), value.c_str());
  }
  // The provider below runs after handle has returned, so its lambda shares ownership of the body
  // to keep the bytes alive.
  auto body = std::make_shared<std::string>(answer.正文);
  if (compress) {
    res.set_header("Content-Encoding", "gzip");
    if (!(scripted && answer.正文已压缩)) {
      *body = gzip(*body);
    }
  }
  if (body->empty()) {
    res.set_content("", answer.内容类型.c_str());
    return;
  }
  // A sized provider is sent as it is: the library compresses plain bodies on its own.
  res.set_content_provider(body->size(), answer.内容类型,
                           [body](size_t offset, size_t length, httplib::DataSink& sink) {
                             return sink.write(body->data() + offset, length);
                           });
}

// Builds the answer for one path from the stored records. The caller presets status to 200, and
// only the unknown path at the end changes it.
json 中央数据服务仿真::generated(const std::string& path, const 收到的请求& seen, int& status) {
  auto param = [&](const char* key) {
    auto it = seen.查询.find(key);
    return it == seen.查询.end() ? std::string() : it->second;
  };
  auto envelope = [](json data) {
    return json{{"success", true}, {"message", "ok"}, {"code", "OK"}, {"data", std::move(data)}};
  };
  // Extra members are merged last and win over generated ones, so a test can force a value such as
  // has_more for a path.
  auto merged = [&](json data) {
    if (auto it = m_extra.find(path); it != m_extra.end()) {
      data.update(it->second);
    }
    return data;
  };
  const std::string lottery = param("lottery_code");
  const auto& list = records_of(lottery);
  const std::string latest = list.empty() ? std::string() : list.back().issue;

  if (path == "/health") {
    json data = json::object();
    if (!m_api_version.empty()) {
      data["api_version"] = m_api_version;
    }
    return envelope(merged(std::move(data)));
  }
  if (path == "/records/recent") {
    // A missing, unreadable, zero or negative limit counts as 1.
    const long long limit = std::max(1LL, to_int(param("limit"), 1));
    json records = json::array();
    // Walks backwards, so the newest issue comes first, unlike the range answer, which runs from
    // oldest to newest.
    for (auto it = list.rbegin();
         it != list.rend() && static_cast<long long>(records.size()) < limit; ++it) {
      records.push_back(it->object);
    }
    return envelope(merged({{"lottery_code", lottery},
                            {"records", std::move(records)},
                            {"server_latest_issue", latest},
                            {"server_latest_cursor", m_cursor},
                            {"collect_requested", param("collect") == "1"}}));
  }
  if (path == "/records/range") {
    const std::string start = param("start_issue"), end = param("end_issue"),
                      after = param("after_issue");
    const long long limit = std::max(1LL, to_int(param("limit"), 1));
    std::vector<const 记录项*> matching;
    for (const auto& item : list) {
      // Start and end are inclusive, after_issue is exclusive. A missing start sets no lower
      // bound, but a missing end matches nothing, since every non-empty issue compares above an
      // empty one.
      if (compare_issue(item.issue, start) >= 0 && compare_issue(item.issue, end) <= 0 &&
          (after.empty() || compare_issue(item.issue, after) > 0)) {
        matching.push_back(&item);
      }
    }
    if (m_empty_page_has_more && !after.empty()) {
      matching.clear();
    }
    json records = json::array();
    for (std::size_t i = 0; i < matching.size() && static_cast<long long>(i) < limit; ++i) {
      records.push_back(matching[i]->object);
    }
    // The count is taken before the limit cuts the page. With issues 1 to 5 and limit 2, the first
    // page holds 1 and 2 and 5 > 2 gives true; after_issue=4 leaves one match and gives false.
    const bool more = m_empty_page_has_more || static_cast<long long>(matching.size()) > limit;
    json data = {{"lottery_code", lottery},
                 {"records", records},
                 {"has_more", more},
                 {"server_latest_issue", latest},
                 {"server_latest_cursor", m_cursor}};
    // next_issue is the last issue on this page, not the one after it, which fits the exclusive
    // after_issue. records was copied into data above because it is still read here.
    if (!m_omit_next_issue && !records.empty()) {
      data["next_issue"] = records.back()["issue"];
    }
    return envelope(merged(std::move(data)));
  }
  if (path == "/records/incremental") {
    const long long cursor = to_int(param("cursor"), 0);
    const long long limit = std::max(1LL, to_int(param("limit"), 1));
    std::vector<const 记录项*> changed;
    for (const auto& item : list) {
      if (item.cursor > cursor) {
        changed.push_back(&item);
      }
    }
    // The list is in issue order, but paging goes by cursor. Cutting an unsorted page could move
    // next_cursor past changes that were never sent.
    std::sort(changed.begin(), changed.end(),
              [](auto* a, auto* b) { return a->cursor < b->cursor; });
    json records = json::array();
    // With nothing new, the client gets its own cursor back and can ask again from there.
    long long next = cursor;
    for (std::size_t i = 0; i < changed.size() && static_cast<long long>(i) < limit; ++i) {
      records.push_back(changed[i]->object);
      next = changed[i]->cursor;
    }
    return envelope(merged({{"lottery_code", lottery},
                            {"records", std::move(records)},
                            {"next_cursor", next},
                            {"has_more", static_cast<long long>(changed.size()) > limit},
                            {"server_latest_issue", latest},
                            {"server_latest_cursor", m_cursor}}));
  }
  if (path == "/state") {
    return envelope(merged({{"lottery_code", lottery},
                            {"server_latest_issue", latest},
                            {"server_latest_cursor", m_cursor},
                            {"collect_requested", param("collect") == "1"}}));
  }
  status = 404;
  return json{{"success", false}, {"message", "接口不存在"}, {"code", "NOT_FOUND"}};
}

// ---------------------------------------------------------------------------

struct 中断连接服务器::impl {
  方式 how;
  int listener = -1;
  int port = 0;
  std::atomic<bool> stop{false};
  std::atomic<int> connections{0};
  std::thread thread;

  // Handles one connection at a time until stop is set. The 50 ms poll bounds how long an idle
  // loop takes to notice stop; a silent client can hold it for up to 2 seconds.
  void serve() {
    while (!stop.load()) {
      pollfd fd{listener, POLLIN, 0};
      if (::poll(&fd, 1, 50) <= 0) {
        continue;
      }
      const int peer = ::accept(listener, nullptr, nullptr);
      if (peer < 0) {
        continue;
      }
      // Counted before any bytes are read, so a client that connects and sends nothing counts too.
      ++connections;
      pollfd in{peer, POLLIN, 0};
      // Takes the client's first bytes before dropping it. Closing a socket with unread data can
      // send a reset, which would blur the difference between the two modes.
      if (::poll(&in, 1, 2000) > 0) {
        char buffer[4096];
        (void)::recv(peer, buffer, sizeof buffer, 0);
      }
      if (how == 方式::重置) {
        // Linger on with a zero timeout makes close send RST instead of the normal FIN.
        linger hard{1, 0};
        ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
      } else {
        ::shutdown(peer, SHUT_RDWR);
      }
      ::close(peer);
    }
  }
};

中断连接服务器::中断连接服务器(方式 how) : m_impl(std::make_unique<impl>()) {
  m_impl->how = how;
  m_impl->listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  if (m_impl->listener < 0 ||
      ::bind(m_impl->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_impl->listener, 16) != 0) {
    throw std::runtime_error("broken peer: cannot listen on 127.0.0.1");
  }
  socklen_t length = sizeof address;
  ::getsockname(m_impl->listener, reinterpret_cast<sockaddr*>(&address), &length);
  m_impl->port = ntohs(address.sin_port);
  // The socket already listens here, so a client can connect as soon as the constructor returns.
  m_impl->thread = std::thread([this] { m_impl->serve(); });
}

中断连接服务器::~中断连接服务器() {
  // The listener is closed only after the join, because serve polls it until it sees stop.
  m_impl->stop = true;
  m_impl->thread.join();
  ::close(m_impl->listener);
}

// The scheme only shapes the URL; the peer speaks neither TLS nor HTTP.
QString 中断连接服务器::地址(const char* scheme) const {
  return QStringLiteral("%1://127.0.0.1:%2").arg(QString::fromLatin1(scheme)).arg(m_impl->port);
}

int 中断连接服务器::连接次数() const { return m_impl->connections.load(); }
