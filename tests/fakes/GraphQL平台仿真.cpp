/*
 * Answers each loopback request through one method, handle, whichever port it came in on. The
 * request is unpacked and logged, then the port's or the operation's fault is looked up, the token
 * is checked and an answer is chosen: a handler first, then a fixed answer, then a default one. A
 * fault found on the way replaces that answer at the end. Server threads and the caller share the
 * answers, faults, token and log, so those are read and written under m_mutex.
 */
#include "fakes/GraphQL平台仿真.h"

#include "fakes/回环服务器.h"

#include <httplib.h>

#include <algorithm>
#include <thread>

namespace GraphQL平台仿真_内部 {

using json = nlohmann::ordered_json;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Operations a visitor without a login may call.
bool is_public(const std::string& operation) {
  return operation == "Ping" || operation == "Login" || operation == "LotteryGamePageList";
}

json user() {
  return {{"id", 90017},
          {"user_account", "player01"},
          {"user_nickname", "玩家"},
          {"dual_mode", "ENUM1"}};
}

}  // namespace GraphQL平台仿真_内部

namespace gqf = GraphQL平台仿真_内部;

// Held by unique_ptr in m_ports, so the server and thread stay at one address when the vector
// grows.
struct GraphQL平台仿真::端口 {
  httplib::Server server;
  std::thread thread;
  int port = 0;
};

GraphQL平台仿真::GraphQL平台仿真(int 端口数) {
  for (int i = 0; i < 端口数; ++i) {
    auto port = std::make_unique<端口>();
    // The first servers already run while later ports are still being added; that works because
    // handle is given the index i by value and doesn't touch m_ports.
    port->port = 启动回环服务器(
        port->server, port->thread, "GraphQL平台仿真",
        [this, i](const httplib::Request& req, httplib::Response& res) { handle(i, &req, &res); });
    m_ports.push_back(std::move(port));
  }
}

GraphQL平台仿真::~GraphQL平台仿真() {
  for (auto& port : m_ports) {
    port->server.stop();
    if (port->thread.joinable()) {
      port->thread.join();
    }
  }
}

QString GraphQL平台仿真::地址(int port) const {
  return QStringLiteral("http://127.0.0.1:%1").arg(m_ports.at(std::size_t(port))->port);
}

// Shares one entry per operation with 设置错误, so the later call wins. A handler set for the same
// operation still goes first.
void GraphQL平台仿真::设置数据(const std::string& operation, nlohmann::ordered_json data) {
  std::lock_guard lock(m_mutex);
  m_answers[operation] = {200, {{"data", std::move(data)}}};
}

void GraphQL平台仿真::设置错误(const std::string& operation, nlohmann::ordered_json errors,
                               int status) {
  std::lock_guard lock(m_mutex);
  m_answers[operation] = {status, {{"data", nullptr}, {"errors", std::move(errors)}}};
}

void GraphQL平台仿真::设置处理器(const std::string& operation, 处理器 handler) {
  std::lock_guard lock(m_mutex);
  m_handlers[operation] = std::move(handler);
}

void GraphQL平台仿真::设置故障(const std::string& operation, 故障 fault, int status) {
  std::lock_guard lock(m_mutex);
  m_faults[operation] = {fault, status};
}

// A port entry hides the operation faults on that port, even an entry of 故障::无.
void GraphQL平台仿真::设置端口故障(int port, 故障 fault, int status) {
  std::lock_guard lock(m_mutex);
  m_port_faults[port] = {fault, status};
}

void GraphQL平台仿真::设置令牌(const std::string& token) {
  std::lock_guard lock(m_mutex);
  m_token = token;
  // Only a new call here ends the expired state; Login goes on handing out m_token without
  // clearing it.
  m_token_expired = false;
}

std::string GraphQL平台仿真::令牌() const {
  std::lock_guard lock(m_mutex);
  return m_token;
}

void GraphQL平台仿真::令牌过期() {
  std::lock_guard lock(m_mutex);
  m_token_expired = true;
}

std::vector<GraphQL平台仿真::收到的请求> GraphQL平台仿真::请求记录() const {
  std::lock_guard lock(m_mutex);
  return m_seen;
}

std::vector<GraphQL平台仿真::收到的请求> GraphQL平台仿真::操作记录(
    const std::string& operation) const {
  std::lock_guard lock(m_mutex);
  std::vector<收到的请求> out;
  for (const 收到的请求& seen : m_seen) {
    if (seen.操作名 == operation) {
      out.push_back(seen);
    }
  }
  return out;
}

std::size_t GraphQL平台仿真::操作次数(const std::string& operation) const {
  // 操作记录 takes the lock itself, and a std::mutex can't be locked twice by one thread, so none is
  // taken here.
  return 操作记录(operation).size();
}

void GraphQL平台仿真::清空请求记录() {
  std::lock_guard lock(m_mutex);
  m_seen.clear();
}

// Runs with m_mutex held by handle, so it reads m_token directly; 令牌() would lock again.
GraphQL平台仿真::应答 GraphQL平台仿真::default_answer(const 收到的请求& seen) const {
  using gqf::json;
  const std::string& op = seen.操作名;
  if (op == "Ping") {
    return {200, {{"data", {{"Ping", "pong"}}}}};
  }
  if (op == "Login") {
    return {200,
            {{"data",
              {{"info", {{"user_id", 90017}, {"token", m_token}, {"user_info", gqf::user()}}}}}}};
  }
  if (op == "SessionSnapshot") {
    return {200, {{"data", {{"User", gqf::user()}}}}};
  }
  if (op == "AccountSnapshot") {
    json account = gqf::user();
    account["user_balance"] = "1,280.50";
    return {200, {{"data", {{"User", account}}}}};
  }
  return {200, {{"data", json::object()}}};
}

void GraphQL平台仿真::handle(int port, const void* raw_request, void* raw_response) {
  using gqf::json;
  const auto& req = *static_cast<const httplib::Request*>(raw_request);
  auto& res = *static_cast<httplib::Response*>(raw_response);
  收到的请求 seen;
  seen.端口 = port;
  seen.方法 = req.method;
  seen.路径 = req.path;
  seen.正文 = req.body;
  for (const auto& [name, value] : req.params) {
    seen.查询参数[name] = value;
  }
  for (const auto& [name, value] : req.headers) {
    seen.请求头[gqf::lower(name)] = value;
  }
  // With exceptions off, a bad body gives a discarded value that isn't an object, so the operation
  // name stays empty. Such a request is still logged, and without the token it is refused like any
  // operation that isn't public.
  const json body = json::parse(req.body, nullptr, false);
  if (body.is_object()) {
    if (const auto it = body.find("operationName"); it != body.end() && it->is_string()) {
      seen.操作名 = it->get<std::string>();
    }
    if (const auto it = body.find("variables"); it != body.end()) {
      seen.变量 = *it;
    }
    if (const auto it = body.find("query"); it != body.end() && it->is_string()) {
      seen.文档 = it->get<std::string>();
    }
  }
  应答 answer;
  处理器 handler;
  故障设置 fault;
  {
    std::lock_guard lock(m_mutex);
    m_seen.push_back(seen);
    // Checked before the faults, so a wrong path or method gets a 404 even on a port set to fail.
    if (req.method != "POST" || req.path != "/APIV2/GraphQL") {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    if (const auto it = m_port_faults.find(port); it != m_port_faults.end()) {
      fault = it->second;
    } else if (const auto it2 = m_faults.find(seen.操作名); it2 != m_faults.end()) {
      fault = it2->second;
    }
    const auto authorization = seen.请求头.find("authorization");
    // The header must equal the token exactly; a prefix such as Bearer would make it differ.
    const bool token_ok =
        authorization != seen.请求头.end() && authorization->second == m_token && !m_token_expired;
    if (!gqf::is_public(seen.操作名) && !token_ok) {
      answer = {
          200,
          {{"data", nullptr},
           {"errors", json::array({{{"message", "token expired"}, {"error_code", "10004"}}})}}};
    } else if (const auto it = m_handlers.find(seen.操作名); it != m_handlers.end()) {
      handler = it->second;
    } else if (const auto it2 = m_answers.find(seen.操作名); it2 != m_answers.end()) {
      answer = it2->second;
    } else {
      answer = default_answer(seen);
    }
  }
  // Called after the lock is released, so a handler may itself use the setters and the log without
  // a deadlock.
  if (handler) {
    answer = handler(seen);
  }
  // The handler has already run by now, so its side effects happen even when a fault replaces its
  // answer.
  switch (fault.kind) {
    case 故障::非JSON页面:
      res.status = 200;
      res.set_content("<!DOCTYPE html><html><body>访问受限</body></html>", "text/html");
      return;
    case 故障::断开:
      // Headers go out, then the connection ends before the promised body.
      res.status = 200;
      res.set_content_provider(1000, "application/json",
                               [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      return;
    case 故障::缺少data:
      res.status = 200;
      res.set_content(R"({"extensions":{"trace":"x"}})", "application/json");
      return;
    case 故障::HTTP状态:
      res.status = fault.status;
      res.set_content(R"({"message":"bad gateway"})", "application/json");
      return;
    case 故障::无:
      break;
  }
  res.status = answer.status;
  res.set_content(answer.body.dump(), "application/json");
}
