#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A loopback fake of the central draw-data service, written from its wire
// format: "/api/v1/records/recent", "/records/range", "/records/incremental",
// "/state" and "/health" with the {success, message, code, data} envelope.
// It listens on 127.0.0.1 only, over TLS with a generated test CA (or plain
// http), serves records it holds with real paging and cursors, replays
// scripted answers first, and records every request it received.
class 中央数据服务仿真 {
 public:
  enum class 证书模式 { 正常, 错误主机, 未知根证书, 明文HTTP };

  struct 脚本应答 {
    int 状态码 = 200;
    std::string 正文;
    std::string 内容类型 = "application/json; charset=utf-8";
    bool 压缩 = false;
    int 延迟毫秒 = 0;
    bool 正文已压缩 = false;  // with 压缩: the body is sent as given, under the gzip header
    std::vector<std::pair<std::string, std::string>> 响应头{};
  };

  struct 收到的请求 {
    std::string 方法;
    std::string 路径;      // without "/api/v1"
    std::string 原始目标;  // path and query as sent
    std::map<std::string, std::string> 查询;
    std::map<std::string, std::string> 请求头;  // names lower-cased
    int 连接端口 = 0;                           // the client's port: one per connection
  };

  explicit 中央数据服务仿真(证书模式 mode = 证书模式::正常);
  ~中央数据服务仿真();
  中央数据服务仿真(const 中央数据服务仿真&) = delete;
  中央数据服务仿真& operator=(const 中央数据服务仿真&) = delete;

  // "https://127.0.0.1:<port>" (or http://).
  QString 地址() const;
  int 端口() const { return m_port; }
  // The PEM file of the CA that signed the server certificate.
  static QString 测试根证书路径();

  // Records, held oldest first per lottery; each gets the next change cursor.
  void 添加记录(const std::string& lottery, const std::string& issue, const std::string& numbers,
                const std::string& open_time = {},
                nlohmann::ordered_json extra = nlohmann::ordered_json::object());
  // n daily records with issues start, start+1, ... and digits from the issue.
  void 添加连续记录(const std::string& lottery, std::int64_t first_issue, int count);

  // Extra members merged into the data object of a path's generated answers.
  void 设置附加数据(const std::string& path, nlohmann::ordered_json data);
  void 设置API版本(const std::string& version) {
    std::lock_guard l(m_mutex);
    m_api_version = version;
  }
  // Generated answers are gzip-compressed when the client asks for it.
  void 设置压缩(bool on) {
    std::lock_guard l(m_mutex);
    m_gzip = on;
  }
  // Range pages leave next_issue out (the client continues after the last record).
  void 设置省略下一期号(bool on) {
    std::lock_guard l(m_mutex);
    m_omit_next_issue = on;
  }
  // Range answers claim has_more without records once paging starts.
  void 设置空页仍有更多(bool on) {
    std::lock_guard l(m_mutex);
    m_empty_page_has_more = on;
  }

  // Answers replayed first, in order, for that path ("/records/recent", ...).
  void 排队应答(const std::string& path, 脚本应答 answer);
  static 脚本应答 JSON应答(int status, const nlohmann::ordered_json& body, bool gzip = false);
  static 脚本应答 超时应答(int delay_ms);
  // Held until the fake stops: the request ends by the client's timeout or cancel.
  static 脚本应答 挂起应答();

  std::vector<收到的请求> 请求记录() const;
  std::size_t 请求次数(const std::string& path) const;
  void 清空请求记录();

 private:
  struct 记录项 {
    std::string issue;
    std::int64_t cursor;
    nlohmann::ordered_json object;
  };
  struct server_holder;

  void handle(const void* request, void* response);
  nlohmann::ordered_json generated(const std::string& path, const 收到的请求& seen, int& status);
  std::vector<记录项>& records_of(const std::string& lottery);

  mutable std::mutex m_mutex;
  std::unique_ptr<server_holder> m_server;
  证书模式 m_mode;
  int m_port = 0;
  std::map<std::string, std::vector<记录项>> m_records;
  std::map<std::string, nlohmann::ordered_json> m_extra;
  std::map<std::string, std::deque<脚本应答>> m_scripted;
  std::vector<收到的请求> m_seen;
  std::int64_t m_cursor = 0;
  std::string m_api_version = "v1";
  bool m_gzip = false;
  bool m_omit_next_issue = false;
  bool m_empty_page_has_more = false;
};

// A loopback TCP peer that accepts connections and drops them: with a reset
// (RST) or a plain close after reading the first bytes, so a client sees a
// reset connection or a TLS stream that ends unexpectedly.
class 中断连接服务器 {
 public:
  enum class 方式 { 重置, 关闭 };
  explicit 中断连接服务器(方式 how);
  ~中断连接服务器();
  中断连接服务器(const 中断连接服务器&) = delete;
  中断连接服务器& operator=(const 中断连接服务器&) = delete;

  QString 地址(const char* scheme = "https") const;
  int 连接次数() const;

 private:
  struct impl;
  std::unique_ptr<impl> m_impl;
};

using FakeCentralService = 中央数据服务仿真;
