/*
 * Plays a bot HTTP API on a loopback port, over plain HTTP or TLS, from state that the caller sets
 * up: a token, chats, updates and limits. handle unpacks and logs a request, then either plays the
 * next queued scripted reply or asks answer for the regular one. Scripted replies can be late, cut
 * off half way or missing altogether. Server threads and the caller share the state under m_mutex,
 * and the destructor uses m_stopping with the wake condition to end a delayed reply early.
 */
#include "fakes/SafeW机器人仿真.h"

#include "fakes/test_certificates.h"
#include "fakes/回环服务器.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <thread>

namespace SafeW机器人仿真_cpp {

using json = nlohmann::ordered_json;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string refusal(int code, const std::string& description) {
  return json{{"ok", false}, {"error_code", code}, {"description", description}}.dump();
}

std::string success(json result) {
  return json{{"ok", true}, {"result", std::move(result)}}.dump();
}

// Gives the id in the text form used as the key of m_chats: a JSON number is dumped, so -100123
// and "-100123" find the same chat. JSON goes before the form, parts with a file name are passed
// over, and a request without an id gives an empty string.
std::string chat_id_of(const SafeW机器人仿真::收到的请求& request) {
  if (request.JSON && request.JSON->contains("chat_id")) {
    const json& id = (*request.JSON)["chat_id"];
    return id.is_string() ? id.get<std::string>() : id.dump();
  }
  for (const auto& part : request.表单) {
    if (part.名称 == "chat_id" && part.文件名.empty()) return part.内容;
  }
  return {};
}

// Turns the port from network to host byte order. An address that isn't IPv4 gives -1, which
// matches no real port.
int port_of(const sockaddr_storage& address) {
  return address.ss_family == AF_INET
             ? ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port)
             : -1;
}

// Hangs up the server side of the connection between the two ports, so the
// client reads no reply at all: the server's own socket is not handed to a
// handler, so it is found among the process's open sockets.
void hang_up(int local_port, int remote_port) {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder)) {
    const int fd = std::atoi(entry->d_name);
    // Entries such as . and .. become 0 through atoi, so this skips them together with the
    // standard streams. The folder's own descriptor is left alone as it is still being read.
    if (fd <= 2 || fd == dirfd(folder)) continue;
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t local_size = sizeof local;
    socklen_t peer_size = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_size) != 0) {
      continue;
    }
    // The direction matters when the client lives in the same process. With server port 40001 and
    // client port 50002, the server's end is local 40001 and peer 50002, while the client's own
    // socket has them swapped and is left open. shutdown ends the traffic but leaves the
    // descriptor for the server to close.
    if (port_of(local) == local_port && port_of(peer) == remote_port) shutdown(fd, SHUT_RDWR);
  }
  closedir(folder);
}

}  // namespace SafeW机器人仿真_cpp

struct SafeW机器人仿真::server_holder {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  std::condition_variable wake;
};

SafeW机器人仿真::SafeW机器人仿真(传输 mode)
    : m_server(std::make_unique<server_holder>()), m_mode(mode) {
  const 测试证书集& certs = 获取测试证书();
  switch (mode) {
    case 传输::HTTPS:
      // The byte arrays from toLocal8Bit are temporaries that last to the end of this statement,
      // so their pointers are valid only during the construction.
      m_server->server = std::make_unique<httplib::SSLServer>(
          certs.服务器证书.toLocal8Bit().constData(), certs.服务器私钥.toLocal8Bit().constData());
      break;
    case 传输::未知根证书:
      m_server->server =
          std::make_unique<httplib::SSLServer>(certs.未知根服务器证书.toLocal8Bit().constData(),
                                               certs.未知根服务器私钥.toLocal8Bit().constData());
      break;
    case 传输::明文HTTP:
      m_server->server = std::make_unique<httplib::Server>();
      break;
  }
  m_port = 启动回环服务器(
      *m_server->server, m_server->thread, "fake SafeW bot API",
      [this](const httplib::Request& req, httplib::Response& res) { handle(&req, &res); });
}

SafeW机器人仿真::~SafeW机器人仿真() {
  {
    // Set under the mutex so that a delayed reply can't miss it between testing the flag and going
    // to sleep; otherwise the join below could wait out the whole delay.
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_server->wake.notify_all();
  m_server->server->stop();
  if (m_server->thread.joinable()) m_server->thread.join();
}

QString SafeW机器人仿真::地址() const {
  const char* scheme = m_mode == 传输::明文HTTP ? "http" : "https";
  return QStringLiteral("%1://127.0.0.1:%2").arg(QString::fromLatin1(scheme)).arg(m_port);
}

QString SafeW机器人仿真::测试根证书路径() { return 获取测试证书().根证书; }

void SafeW机器人仿真::设置令牌段(const std::string& segment) {
  std::lock_guard lock(m_mutex);
  m_token_segment = segment;
}

void SafeW机器人仿真::添加会话(const std::string& chat_id, const std::string& title,
                               const std::string& type) {
  std::lock_guard lock(m_mutex);
  m_chats[chat_id] = {title, type};
}

void SafeW机器人仿真::移出机器人(const std::string& chat_id) {
  std::lock_guard lock(m_mutex);
  // The chat stays in m_chats. answer looks there first, so only a chat that was also added gets
  // the 403; an unknown one gets the 400.
  m_removed[chat_id] = true;
}

void SafeW机器人仿真::添加更新(nlohmann::ordered_json update) {
  std::lock_guard lock(m_mutex);
  m_updates.push_back(std::move(update));
}

void SafeW机器人仿真::设置频率限制(int retry_after_seconds) {
  std::lock_guard lock(m_mutex);
  m_retry_after = retry_after_seconds;
}

void SafeW机器人仿真::设置图片上限(std::size_t bytes) {
  std::lock_guard lock(m_mutex);
  m_photo_limit = bytes;
}

// Replies are used in the order queued, one per request, whatever method or token the request has.
void SafeW机器人仿真::排队应答(脚本应答 answer) {
  std::lock_guard lock(m_mutex);
  m_scripted.push_back(std::move(answer));
}

std::vector<SafeW机器人仿真::收到的请求> SafeW机器人仿真::请求记录() const {
  std::lock_guard lock(m_mutex);
  return m_log;
}

void SafeW机器人仿真::清空记录() {
  std::lock_guard lock(m_mutex);
  m_log.clear();
}

int SafeW机器人仿真::请求次数() const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_log.size());
}

// Called with the mutex held.
std::string SafeW机器人仿真::answer(const 收到的请求& request, int* status) {
  using namespace SafeW机器人仿真_cpp;
  *status = 200;
  if (request.方法 != "POST") {
    *status = 405;
    return refusal(405, "Method Not Allowed");
  }
  if (request.令牌段 != m_token_segment) {
    *status = 401;
    return refusal(401, "Unauthorized");
  }
  const std::string& method = request.接口方法;
  if (method == "getMe") {
    return success({{"id", 7000001},
                    {"is_bot", true},
                    {"first_name", "Velqua 计划"},
                    {"username", "velqua_plan_bot"}});
  }
  if (method == "getUpdates") {
    const json body = request.JSON.value_or(json::object());
    const long long offset = body.value("offset", 0LL);
    const long long limit = body.value("limit", 100LL);
    json result = json::array();
    // With updates 4, 5 and 6 added in that order, offset 5 and limit 1, 4 is skipped, 5 is
    // returned and the loop stops. Nothing is removed from m_updates, so the same call gives the
    // same result again.
    for (const json& update : m_updates) {
      if (static_cast<long long>(result.size()) >= limit) break;
      if (offset > 0 && update.value("update_id", 0LL) < offset) continue;
      result.push_back(update);
    }
    return success(std::move(result));
  }
  if (method != "sendMessage" && method != "sendPhoto") {
    *status = 404;
    return refusal(404, "Not Found: method not found");
  }
  if (m_retry_after > 0) {
    *status = 429;
    return json{{"ok", false},
                {"error_code", 429},
                {"description", "Too Many Requests: retry after " + std::to_string(m_retry_after)},
                {"parameters", {{"retry_after", m_retry_after}}}}
        .dump();
  }
  const std::string chat_id = chat_id_of(request);
  const auto chat = m_chats.find(chat_id);
  if (chat == m_chats.end()) {
    *status = 400;
    return refusal(400, "Bad Request: chat not found");
  }
  if (m_removed.count(chat_id) != 0) {
    *status = 403;
    return refusal(403, "Forbidden: bot was kicked from the supergroup chat");
  }
  json message = {
      {"message_id", ++m_next_message_id},
      {"chat", {{"id", chat_id}, {"title", chat->second.first}, {"type", chat->second.second}}},
      {"date", 1767240000}};
  if (method == "sendMessage") {
    message["text"] = request.JSON ? request.JSON->value("text", std::string()) : std::string();
    return success(std::move(message));
  }
  const auto photo = std::find_if(request.表单.begin(), request.表单.end(),
                                  [](const 表单部分& part) { return part.名称 == "photo"; });
  if (photo == request.表单.end() || photo->文件名.empty()) {
    *status = 400;
    return refusal(400, "Bad Request: there is no photo in the request");
  }
  if (photo->内容.size() > m_photo_limit) {
    *status = 400;
    return refusal(400, "Bad Request: PHOTO_TOO_LARGE");
  }
  message["photo"] = json::array({{{"file_id", "photo-" + std::to_string(m_next_message_id)},
                                   {"file_size", photo->内容.size()}}});
  for (const auto& part : request.表单) {
    if (part.名称 == "caption") message["caption"] = part.内容;
  }
  return success(std::move(message));
}

void SafeW机器人仿真::handle(const void* request_ptr, void* response_ptr) {
  using namespace SafeW机器人仿真_cpp;
  const auto& req = *static_cast<const httplib::Request*>(request_ptr);
  auto& res = *static_cast<httplib::Response*>(response_ptr);
  收到的请求 request;
  request.方法 = req.method;
  request.原始目标 = req.target;
  for (const auto& [name, value] : req.headers) request.请求头[lower(name)] = value;
  const std::string path = req.path;  // decoded by the server
  const std::size_t last = path.rfind('/');
  // For /bot123/getMe the last slash is at 7 and the one before at 0, so the method is getMe and
  // the token segment bot123. A path with its only slash at 0 leaves both empty, and the test also
  // keeps last - 1 from wrapping round.
  if (last != std::string::npos && last > 0) {
    request.接口方法 = path.substr(last + 1);
    const std::size_t before = path.rfind('/', last - 1);
    request.令牌段 = path.substr(before == std::string::npos ? 0 : before + 1,
                                 last - (before == std::string::npos ? 0 : before + 1));
  }
  request.正文 = req.body;
  if (req.is_multipart_form_data()) {
    for (const auto& [name, part] : req.files) {
      request.表单.push_back({part.name, part.filename, part.content_type, part.content});
    }
  } else if (!req.body.empty()) {
    json parsed = json::parse(req.body, nullptr, false);
    if (!parsed.is_discarded()) request.JSON = std::move(parsed);
  }

  // A unique_lock, since the timed wait below has to release the mutex while it sleeps, letting
  // other requests and calls through.
  std::unique_lock lock(m_mutex);
  m_log.push_back(request);
  if (!m_scripted.empty()) {
    脚本应答 scripted = std::move(m_scripted.front());
    m_scripted.pop_front();
    // Runs with the mutex held, so it must not call methods of the fake that lock it.
    if (scripted.收到时) scripted.收到时();
    if (scripted.收下后断开) {
      hang_up(req.local_port, req.remote_port);
      res.status = 200;
      return;
    }
    if (scripted.延迟毫秒 > 0) {
      m_server->wake.wait_for(lock, std::chrono::milliseconds(scripted.延迟毫秒),
                              [this] { return m_stopping; });
    }
    res.status = scripted.状态码;
    if (scripted.中途断开) {
      // Shared with the provider because that runs after this method has returned. The full length
      // is announced but only half is sent: of 10 bytes the client gets 5 and then the connection
      // ends.
      auto body = std::make_shared<std::string>(scripted.正文);
      res.set_content_provider(body->size(), scripted.内容类型,
                               [body](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset > 0) return false;
                                 sink.write(body->data(), body->size() / 2);
                                 return false;
                               });
    } else {
      res.set_content(scripted.正文, scripted.内容类型);
    }
    return;
  }
  int status = 200;
  const std::string body = answer(request, &status);
  res.status = status;
  res.set_content(body, "application/json");
}
