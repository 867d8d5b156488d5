#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A loopback fake of the GraphQL betting platforms' wire: every call is a
// JSON POST {"operationName", "variables", "query"} to "/APIV2/GraphQL", the
// answer {"data": ...} or {"errors": [...]}. Each port is one platform (or
// one more line of it) on 127.0.0.1. Login hands out the fake's token; every
// other operation but Ping and the public game list needs it as the
// Authorization header, else it answers the platform's expired-session
// error. Faults per operation or per port: a non-JSON 200 page, the
// connection cut mid-answer, an "errors" list, an answer without "data", an
// HTTP status. Every request is logged with its operation and variables.
class GraphQL平台仿真 {
 public:
  enum class 故障 { 无, 非JSON页面, 断开, 缺少data, HTTP状态 };

  struct 收到的请求 {
    int 端口 = 0;  // index of the port
    std::string 方法;
    std::string 路径;
    std::map<std::string, std::string> 查询参数;
    std::map<std::string, std::string> 请求头;  // names lower-cased
    std::string 正文;
    std::string 操作名;
    nlohmann::ordered_json 变量;
    std::string 文档;
  };

  struct 应答 {
    int status = 200;
    nlohmann::ordered_json body;
  };
  using 处理器 = std::function<应答(const 收到的请求&)>;

  explicit GraphQL平台仿真(int 端口数 = 3);
  ~GraphQL平台仿真();
  GraphQL平台仿真(const GraphQL平台仿真&) = delete;
  GraphQL平台仿真& operator=(const GraphQL平台仿真&) = delete;

  int 端口数() const { return int(m_ports.size()); }
  // "http://127.0.0.1:<port>".
  QString 地址(int port) const;

  // The operation answers {"data": data}.
  void 设置数据(const std::string& operation, nlohmann::ordered_json data);
  // The operation answers {"errors": errors} (with a "data" of null).
  void 设置错误(const std::string& operation, nlohmann::ordered_json errors, int status = 200);
  void 设置处理器(const std::string& operation, 处理器 handler);
  void 设置故障(const std::string& operation, 故障 fault, int status = 0);
  // Every request to the port fails so (a broken line).
  void 设置端口故障(int port, 故障 fault, int status = 0);
  // The token Login hands out and the others require.
  void 设置令牌(const std::string& token);
  std::string 令牌() const;
  // From now on the token is refused with the expired-session code.
  void 令牌过期();

  std::vector<收到的请求> 请求记录() const;
  std::vector<收到的请求> 操作记录(const std::string& operation) const;
  std::size_t 操作次数(const std::string& operation) const;
  void 清空请求记录();

 private:
  struct 端口;
  struct 故障设置 {
    故障 kind = 故障::无;
    int status = 0;
  };
  void handle(int port, const void* request, void* response);
  应答 default_answer(const 收到的请求& seen) const;

  mutable std::mutex m_mutex;
  std::vector<std::unique_ptr<端口>> m_ports;
  std::map<std::string, 应答> m_answers;
  std::map<std::string, 处理器> m_handlers;
  std::map<std::string, 故障设置> m_faults;
  std::map<int, 故障设置> m_port_faults;
  std::string m_token = "gql-token-7f3a9c";
  bool m_token_expired = false;
  std::vector<收到的请求> m_seen;
};
