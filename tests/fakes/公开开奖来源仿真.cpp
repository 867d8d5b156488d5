/*
 * Serves HTTP or HTTPS on loopback and turns each request into a logged record and a chosen
 * answer. The constructor starts the listening thread; from then on handle runs on the server's
 * threads while a test registers answers and reads the log, so the log, the queues and the
 * handlers share m_mutex. A path's answer comes from its queue first, then from its handler, then
 * from the 404 default. Delays are waited out with the mutex free, and destruction ends them
 * before it stops the server.
 */
#include "fakes/公开开奖来源仿真.h"

#include "fakes/test_certificates.h"
#include "fakes/回环延迟.h"
#include "fakes/回环服务器.h"

#include <httplib.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

struct 公开开奖来源仿真::server_holder {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  回环延迟 delay;
};

namespace {

std::vector<std::pair<std::string, std::string>> parse_query(const std::string& target) {
  std::vector<std::pair<std::string, std::string>> out;
  const auto mark = target.find('?');
  if (mark == std::string::npos) return out;
  std::string rest = target.substr(mark + 1);
  std::size_t start = 0;
  // The bound is inclusive because start equals rest.size() after a trailing '&'; that empty part
  // is skipped. For "a=1&b" start goes 0, 4, 6, and 6 is past the size 5, so the loop ends.
  while (start <= rest.size()) {
    std::size_t end = rest.find('&', start);
    if (end == std::string::npos) end = rest.size();
    const std::string part = rest.substr(start, end - start);
    if (!part.empty()) {
      // Only the first '=' splits, so "a=b=c" gives the value "b=c"; without '=' the whole part is
      // the key and the value is empty.
      const auto eq = part.find('=');
      const std::string key = part.substr(0, eq);
      const std::string value = eq == std::string::npos ? std::string() : part.substr(eq + 1);
      // Decoding comes after the split, so an encoded '&' or '=' stays inside its key or value.
      // The true turns '+' into a space.
      out.emplace_back(httplib::detail::decode_url(key, true),
                       httplib::detail::decode_url(value, true));
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

// Returns the first match of a repeated key. An absent key and an empty value both give an empty
// string.
std::string 公开开奖来源仿真::收到的请求::查询值(const std::string& key) const {
  for (const auto& [name, value] : 查询) {
    if (name == key) return value;
  }
  return {};
}

公开开奖来源仿真::公开开奖来源仿真(模式 mode)
    : m_server(std::make_unique<server_holder>()), m_mode(mode) {
  if (mode == 模式::HTTPS) {
    const 测试证书集& certs = 获取测试证书();
    m_server->server = std::make_unique<httplib::SSLServer>(
        certs.服务器证书.toLocal8Bit().constData(), certs.服务器私钥.toLocal8Bit().constData());
  } else {
    m_server->server = std::make_unique<httplib::Server>();
  }
  m_port = 启动回环服务器(
      *m_server->server, m_server->thread, "public source fake",
      [this](const httplib::Request& req, httplib::Response& res) { handle(&req, &res); });
}

公开开奖来源仿真::~公开开奖来源仿真() {
  // The delays end first: a worker still waiting in a held answer would keep the listening thread
  // from finishing, and the join would hang.
  m_server->delay.停止();
  m_server->server->stop();
  if (m_server->thread.joinable()) {
    m_server->thread.join();
  }
}

QString 公开开奖来源仿真::地址() const {
  const char* scheme = m_mode == 模式::明文HTTP ? "http" : "https";
  return QStringLiteral("%1://127.0.0.1:%2").arg(QString::fromLatin1(scheme)).arg(m_port);
}

QString 公开开奖来源仿真::测试根证书路径() { return 获取测试证书().根证书; }

void 公开开奖来源仿真::设置处理(const std::string& path, 处理函数 handler) {
  std::lock_guard lock(m_mutex);
  m_handlers[path] = std::move(handler);
}

void 公开开奖来源仿真::排队应答(const std::string& path, 应答 answer) {
  std::lock_guard lock(m_mutex);
  m_queued[path].push_back(std::move(answer));
}

公开开奖来源仿真::应答 公开开奖来源仿真::JSON应答(const nlohmann::ordered_json& body, int status) {
  return {status, body.dump()};
}

公开开奖来源仿真::应答 公开开奖来源仿真::HTML应答(std::string html, const std::string& charset) {
  return {200, std::move(html), "text/html; charset=" + charset};
}

公开开奖来源仿真::应答 公开开奖来源仿真::跳转应答(int status, const std::string& location) {
  应答 answer{status, "", "text/plain"};
  if (!location.empty()) answer.响应头.emplace_back("Location", location);
  return answer;
}

公开开奖来源仿真::应答 公开开奖来源仿真::挂起应答() {
  应答 answer = JSON应答(nlohmann::ordered_json::object());
  answer.延迟毫秒 = 回环延迟::直到停止;
  return answer;
}

std::vector<公开开奖来源仿真::收到的请求> 公开开奖来源仿真::请求记录() const {
  std::lock_guard lock(m_mutex);
  return m_seen;
}

std::size_t 公开开奖来源仿真::请求次数(const std::string& path) const {
  std::lock_guard lock(m_mutex);
  return static_cast<std::size_t>(std::count_if(
      m_seen.begin(), m_seen.end(), [&](const 收到的请求& seen) { return seen.路径 == path; }));
}

// The void pointers keep httplib's types out of the header.
void 公开开奖来源仿真::handle(const void* request, void* response) {
  const auto& req = *static_cast<const httplib::Request*>(request);
  auto& res = *static_cast<httplib::Response*>(response);
  收到的请求 seen;
  seen.方法 = req.method;
  seen.路径 = req.path;
  seen.原始目标 = req.target;
  seen.查询 = parse_query(req.target);
  seen.正文 = req.body;
  for (const auto& [name, value] : req.headers) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    seen.请求头[lower] = value;
  }
  应答 answer{404, R"({"message":"not found"})"};
  {
    std::lock_guard lock(m_mutex);
    // Logged before the answer is chosen, so a request counts even while its answer is held or
    // when its handler throws.
    m_seen.push_back(seen);
    if (auto queued = m_queued.find(req.path);
        queued != m_queued.end() && !queued->second.empty()) {
      answer = std::move(queued->second.front());
      queued->second.pop_front();
    } else if (auto handler = m_handlers.find(req.path); handler != m_handlers.end()) {
      // The handler runs from a copy and without the lock, so it may call the fake's own methods,
      // even replace itself, without a deadlock. Catching everything makes sure the mutex is
      // locked again before the guard releases it.
      const 处理函数 copy = handler->second;
      m_mutex.unlock();
      try {
        answer = copy(seen);
      } catch (...) {
        answer = {500, "handler failed", "text/plain"};
      }
      m_mutex.lock();
    }
  }
  if (answer.延迟毫秒 != 0) m_server->delay.等待(answer.延迟毫秒);
  res.status = answer.状态码;
  for (const auto& [name, value] : answer.响应头) {
    res.set_header(name, value);
  }
  res.set_content(answer.正文, answer.内容类型);
}
