#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// A loopback stand-in for a public draw source (official result APIs, the
// online-count API, the Hanoi pages, the statistics API): it answers the
// paths a test gives it, over TLS with the generated test CA (or plain http),
// on 127.0.0.1 only, and records every request. Unknown paths answer 404.
class 公开开奖来源仿真 {
 public:
  enum class 模式 { HTTPS, 明文HTTP };

  struct 应答 {
    int 状态码 = 200;
    std::string 正文;
    std::string 内容类型 = "application/json; charset=utf-8";
    int 延迟毫秒 = 0;
    std::vector<std::pair<std::string, std::string>> 响应头{};
  };

  struct 收到的请求 {
    std::string 方法;
    std::string 路径;
    std::string 原始目标;                                   // path and query as sent
    std::vector<std::pair<std::string, std::string>> 查询;  // decoded, in order
    std::map<std::string, std::string> 请求头;              // names lower-cased
    std::string 正文;

    std::string 查询值(const std::string& key) const;
  };

  using 处理函数 = std::function<应答(const 收到的请求&)>;

  explicit 公开开奖来源仿真(模式 mode = 模式::HTTPS);
  ~公开开奖来源仿真();
  公开开奖来源仿真(const 公开开奖来源仿真&) = delete;
  公开开奖来源仿真& operator=(const 公开开奖来源仿真&) = delete;

  // "https://127.0.0.1:<port>" (or http://).
  QString 地址() const;
  static QString 测试根证书路径();

  // Answers every request to the path (after any queued answers).
  void 设置处理(const std::string& path, 处理函数 handler);
  // Answers replayed first, in order, for that path.
  void 排队应答(const std::string& path, 应答 answer);

  static 应答 JSON应答(const nlohmann::ordered_json& body, int status = 200);
  static 应答 HTML应答(std::string html, const std::string& charset = "utf-8");
  static 应答 跳转应答(int status, const std::string& location);
  // Held until the fake stops: the request ends by the client's timeout.
  static 应答 挂起应答();

  std::vector<收到的请求> 请求记录() const;
  std::size_t 请求次数(const std::string& path) const;

 private:
  struct server_holder;
  void handle(const void* request, void* response);

  mutable std::mutex m_mutex;
  std::unique_ptr<server_holder> m_server;
  模式 m_mode;
  int m_port = 0;
  std::map<std::string, 处理函数> m_handlers;
  std::map<std::string, std::deque<应答>> m_queued;
  std::vector<收到的请求> m_seen;
};
