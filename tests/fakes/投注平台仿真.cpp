/*
 * Runs one loopback HTTP server per line and answers each request from settings the lines share.
 * The test's thread changes those settings and reads the log under m_mutex, while handle, on the
 * servers' threads, logs the request, copies what applies to it under the same lock and builds the
 * answer after releasing it. The answer passes through the handler, the delays, the path's fault
 * and the line's mode in that order, and a later stage can replace what an earlier one chose.
 * Destruction ends the delays before it stops and joins the servers one by one.
 */
#include "fakes/投注平台仿真.h"

#include "fakes/回环服务器.h"

#include <httplib.h>

#include <algorithm>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace 投注平台仿真_内部 {

// A port nothing listens on: bound once to learn a free one, then closed.
int closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname then writes the pick back into address.
  address.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace 投注平台仿真_内部

// Held by pointer in m_lines, because its thread keeps a reference to the server, which must not
// move. The mode and delay_ms are read and written under m_mutex once the line runs.
struct 投注平台仿真::线路 {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  int dead_port = 0;
  线路模式 mode = 线路模式::正常;
  int delay_ms = 0;
};

投注平台仿真::投注平台仿真(int 线路数) {
  for (int i = 0; i < 线路数; ++i) {
    auto line = std::make_unique<线路>();
    line->dead_port = 投注平台仿真_内部::closed_port();
    // A platform's web server keeps a connection for many requests (nginx:
    // 1000); the library's own default closes it after five.
    line->server.set_keep_alive_max_count(100);
    // The captured i is also the line's index in m_lines, since lines are pushed in the order they
    // start.
    line->port = 启动回环服务器(
        line->server, line->thread, "投注平台仿真",
        [this, i](const httplib::Request& req, httplib::Response& res) { handle(i, &req, &res); });
    m_lines.push_back(std::move(line));
  }
}

投注平台仿真::~投注平台仿真() {
  // Wakes the answers still waiting on any line, so that no join below has to sit out a delay.
  m_delay.停止();
  for (auto& line : m_lines) {
    line->server.stop();
    if (line->thread.joinable()) {
      line->thread.join();
    }
  }
}

QString 投注平台仿真::地址(int line) const {
  std::lock_guard lock(m_mutex);
  // An index out of range, a negative one included, throws std::out_of_range.
  const 线路& l = *m_lines.at(std::size_t(line));
  const int port = l.mode == 线路模式::不通 ? l.dead_port : l.port;
  return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

void 投注平台仿真::设置线路模式(int line, 线路模式 mode, int delay_ms) {
  std::lock_guard lock(m_mutex);
  m_lines.at(std::size_t(line))->mode = mode;
  m_lines.at(std::size_t(line))->delay_ms = delay_ms;
}

void 投注平台仿真::设置应答(const std::string& path, nlohmann::ordered_json body, int status) {
  std::lock_guard lock(m_mutex);
  // Replaces the path's earlier body and status; headers from 设置响应头 are stored apart and stay.
  m_answers[path] = {status, std::move(body), {}};
}

void 投注平台仿真::设置响应头(const std::string& path,
                              std::vector<std::pair<std::string, std::string>> headers) {
  std::lock_guard lock(m_mutex);
  m_headers[path] = std::move(headers);
}

void 投注平台仿真::设置线路应答(int line, const std::string& path, nlohmann::ordered_json body,
                                int status) {
  std::lock_guard lock(m_mutex);
  m_line_answers[{line, path}] = {status, std::move(body), {}};
}

void 投注平台仿真::设置处理器(const std::string& path, 处理器 handler) {
  std::lock_guard lock(m_mutex);
  m_handlers[path] = std::move(handler);
}

void 投注平台仿真::设置路径故障(const std::string& path, 路径故障 fault, int delay_ms) {
  std::lock_guard lock(m_mutex);
  m_faults[path] = {fault, delay_ms};
}

std::vector<投注平台仿真::收到的请求> 投注平台仿真::请求记录() const {
  std::lock_guard lock(m_mutex);
  return m_seen;
}

std::size_t 投注平台仿真::请求次数(const std::string& path) const {
  std::lock_guard lock(m_mutex);
  return std::size_t(std::count_if(m_seen.begin(), m_seen.end(),
                                   [&](const 收到的请求& r) { return r.路径 == path; }));
}

void 投注平台仿真::清空请求记录() {
  std::lock_guard lock(m_mutex);
  m_seen.clear();
}

void 投注平台仿真::handle(int line, const void* raw_request, void* raw_response) {
  const auto& req = *static_cast<const httplib::Request*>(raw_request);
  auto& res = *static_cast<httplib::Response*>(raw_response);
  收到的请求 seen;
  seen.线路 = line;
  seen.方法 = req.method;
  seen.路径 = req.path;
  seen.正文 = req.body;
  seen.连接端口 = req.remote_port;
  for (const auto& [name, value] : req.headers) {
    seen.请求头[投注平台仿真_内部::lower(name)] = value;
  }
  线路模式 mode;
  int delay = 0;
  // A path with no setting still answers 200 with code 0 and an empty data object, not 404.
  应答 answer{200, {{"code", 0}, {"msg", ""}, {"data", nlohmann::ordered_json::object()}}, {}};
  std::vector<std::pair<std::string, std::string>> headers;
  std::string redirect_to;
  处理器 handler;
  故障 fault;
  {
    // One lock covers the log entry and all the copies, so an answer is built from settings of a
    // single moment, and a handler or a delay never blocks the test's own calls.
    std::lock_guard lock(m_mutex);
    m_seen.push_back(seen);
    mode = m_lines[std::size_t(line)]->mode;
    delay = m_lines[std::size_t(line)]->delay_ms;
    if (const auto it = m_line_answers.find({line, req.path}); it != m_line_answers.end()) {
      answer = it->second;
    } else if (const auto it2 = m_answers.find(req.path); it2 != m_answers.end()) {
      answer = it2->second;
    }
    // Looked up apart from the stored answers: a handler wins over both the line's and the common
    // one.
    if (const auto it = m_handlers.find(req.path); it != m_handlers.end()) {
      handler = it->second;
    }
    if (const auto it = m_faults.find(req.path); it != m_faults.end()) {
      fault = it->second;
    }
    if (const auto it = m_headers.find(req.path); it != m_headers.end()) {
      headers = it->second;
    }
    redirect_to = "http://127.0.0.1:" +
                  std::to_string(m_lines[std::size_t((line + 1) % m_lines.size())]->port) +
                  req.path;
  }
  // The handler runs even when a fault or a mode replaces its answer below, so its side effects
  // happen although the client sees a failure.
  if (handler) {
    answer = handler(seen);
  }
  // This wait adds to a 超时 fault's own: 200 ms here and 300 ms there make 500 ms.
  if (mode == 线路模式::缓慢) {
    m_delay.等待(delay);
  }
  if (mode == 线路模式::断线) {
    fault.kind = 路径故障::断开;
  }
  // Path faults come before line modes: a cut or an HTML page returns here, even on a line set to
  // 服务错误. 超时 only waits, then goes on to the mode and the answer.
  switch (fault.kind) {
    case 路径故障::超时:
      m_delay.等待(fault.delay_ms);
      break;
    case 路径故障::断开:
      // Headers go out, then the connection ends before the promised body.
      res.status = 200;
      res.set_content_provider(1000, "application/json",
                               [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      return;
    case 路径故障::HTML页面:
      res.status = 200;
      res.set_content("<!DOCTYPE html><html><body>维护中</body></html>", "text/html");
      return;
    case 路径故障::无:
      break;
  }
  // Added before the mode is applied, so the error, oversized and redirect answers carry these
  // headers too.
  for (const auto& [name, value] : answer.headers) {
    res.headers.emplace(name, value);
  }
  for (const auto& [name, value] : headers) {
    res.headers.emplace(name, value);  // repeated names stay repeated
  }
  switch (mode) {
    case 线路模式::服务错误:
      res.status = 502;
      res.set_content(R"({"code":502,"msg":"bad gateway"})", "application/json");
      return;
    case 线路模式::非JSON:
      res.status = 200;
      res.set_content(std::string("<html>") + std::string(600, 'x') + "</html>", "text/html");
      return;
    case 线路模式::超大正文:
      res.status = 200;
      // Leading spaces are valid JSON whitespace, so this body of 5,242,882 bytes still parses as
      // {}; only a size limit rejects it.
      res.set_content(std::string(5 * 1024 * 1024, ' ') + "{}", "application/json");
      return;
    case 线路模式::重定向:
      res.status = 302;
      res.set_header("Location", redirect_to);
      return;
    // 不通 also ends here: a client holding an address read earlier still gets the normal answer.
    default:
      break;
  }
  res.status = answer.status;
  res.set_content(answer.body.dump(), "application/json; charset=utf-8");
}
