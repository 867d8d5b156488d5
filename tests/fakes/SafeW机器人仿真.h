#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A loopback fake of SafeW's Telegram-style Bot API, written from its wire
// format: POST <root>/<token segment>/<method> for getMe, getUpdates,
// sendMessage (JSON) and sendPhoto (multipart), answered with the
// {ok, result, description, error_code} envelope. It listens on 127.0.0.1
// only, over TLS with the generated test CA (or plain http), knows one token,
// its chats and updates, refuses like the real service (401, a missing chat,
// a bot removed from a group, 429 with retry_after, a photo too large),
// replays scripted answers first (or takes a message and hangs up without a
// reply) and records every request it received.
class SafeW机器人仿真 {
 public:
  enum class 传输 { HTTPS, 明文HTTP, 未知根证书 };

  struct 脚本应答 {
    int 状态码 = 200;
    std::string 正文;
    std::string 内容类型 = "application/json";
    int 延迟毫秒 = 0;
    bool 中途断开 = false;              // announces the whole body, sends half, closes
    bool 收下后断开 = false;            // takes the request whole, then closes without a reply
    std::function<void()> 收到时 = {};  // runs when the request has arrived, before any answer
  };

  struct 表单部分 {
    std::string 名称;
    std::string 文件名;
    std::string 内容类型;
    std::string 内容;
  };

  struct 收到的请求 {
    std::string 方法;                           // HTTP method
    std::string 原始目标;                       // the path as sent, still percent-encoded
    std::string 令牌段;                         // decoded
    std::string 接口方法;                       // getMe, sendMessage, ...
    std::map<std::string, std::string> 请求头;  // names lower-cased
    std::string 正文;                           // empty for multipart (see 表单)
    std::optional<nlohmann::ordered_json> JSON;
    std::vector<表单部分> 表单;
  };

  explicit SafeW机器人仿真(传输 mode = 传输::HTTPS);
  ~SafeW机器人仿真();
  SafeW机器人仿真(const SafeW机器人仿真&) = delete;
  SafeW机器人仿真& operator=(const SafeW机器人仿真&) = delete;

  // "https://127.0.0.1:<port>" (or http://), the API root a user would set.
  QString 地址() const;
  static QString 测试根证书路径();

  // The token segment the fake accepts ("bot" + token or the token alone).
  void 设置令牌段(const std::string& segment);
  void 添加会话(const std::string& chat_id, const std::string& title,
                const std::string& type = "supergroup");
  // The bot was removed from the group: sends there are forbidden.
  void 移出机器人(const std::string& chat_id);
  void 添加更新(nlohmann::ordered_json update);
  // Sends answer 429 with this retry_after until cleared (0).
  void 设置频率限制(int retry_after_seconds);
  // Photos above this size are refused as too large.
  void 设置图片上限(std::size_t bytes);
  // Answered before anything else, first in first out.
  void 排队应答(脚本应答 answer);

  std::vector<收到的请求> 请求记录() const;
  void 清空记录();
  int 请求次数() const;

 private:
  struct server_holder;
  void handle(const void* request, void* response);
  std::string answer(const 收到的请求& request, int* status);

  std::unique_ptr<server_holder> m_server;
  传输 m_mode;
  int m_port = 0;
  mutable std::mutex m_mutex;
  std::string m_token_segment = "bot123456:TEST-token";
  std::map<std::string, std::pair<std::string, std::string>> m_chats;  // id -> title, type
  std::map<std::string, bool> m_removed;
  std::vector<nlohmann::ordered_json> m_updates;
  int m_retry_after = 0;
  std::size_t m_photo_limit = 10 * 1024 * 1024;
  std::deque<脚本应答> m_scripted;
  std::vector<收到的请求> m_log;
  long long m_next_message_id = 100;
  bool m_stopping = false;
};
