#pragma once

#include <QString>

#include "fakes/回环延迟.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A loopback fake of the REST betting platforms' wire: JSON POST to paths
// under each line's API address, answers {code, msg, data}. Every line is a
// server of its own on 127.0.0.1; a line can be slow (answers after a delay),
// dead (its port refuses connections), or answer with a server error, a
// non-JSON body, an oversized body or a redirect. One path can fail on its
// own (the connection cut mid-answer, an answer past the client's time-out,
// an HTML page with 200), answer differently per line, or be answered by a
// handler that reads the request (paging, a login that checks its answer).
// Every request that reached any line is logged; a gzip body is logged
// inflated, its wire size in the content-length header.
class 投注平台仿真 {
 public:
  // 断线 acts at once on a running line (不通 only on addresses read after
  // it is set): every answer is cut off after its headers.
  enum class 线路模式 { 正常, 缓慢, 不通, 服务错误, 非JSON, 超大正文, 重定向, 断线 };
  enum class 路径故障 { 无, 断开, 超时, HTML页面 };

  struct 收到的请求 {
    int 线路 = 0;
    std::string 方法;
    std::string 路径;
    std::map<std::string, std::string> 请求头;  // names lower-cased
    std::string 正文;
    int 连接端口 = 0;  // the client's port: one per connection
  };

  explicit 投注平台仿真(int 线路数);
  ~投注平台仿真();
  投注平台仿真(const 投注平台仿真&) = delete;
  投注平台仿真& operator=(const 投注平台仿真&) = delete;

  int 线路数() const { return int(m_lines.size()); }
  // "http://127.0.0.1:<port>" of the line.
  QString 地址(int line) const;
  void 设置线路模式(int line, 线路模式 mode, int delay_ms = 0);
  // The body a path answers with on every line (200 unless given).
  void 设置应答(const std::string& path, nlohmann::ordered_json body, int status = 200);
  // Headers added to every answer of the path (Set-Cookie may repeat).
  void 设置响应头(const std::string& path,
                  std::vector<std::pair<std::string, std::string>> headers);

  struct 应答 {
    int status = 200;
    nlohmann::ordered_json body;
    std::vector<std::pair<std::string, std::string>> headers;
  };
  using 处理器 = std::function<应答(const 收到的请求&)>;

  // A line's own answer for a path, before the common one.
  void 设置线路应答(int line, const std::string& path, nlohmann::ordered_json body,
                    int status = 200);
  // The path is answered by the handler (on every line).
  void 设置处理器(const std::string& path, 处理器 handler);
  // `delay_ms` is how long a 超时 answer waits.
  void 设置路径故障(const std::string& path, 路径故障 fault, int delay_ms = 0);

  std::vector<收到的请求> 请求记录() const;
  std::size_t 请求次数(const std::string& path) const;
  void 清空请求记录();

 private:
  struct 线路;
  struct 故障 {
    路径故障 kind = 路径故障::无;
    int delay_ms = 0;
  };
  void handle(int line, const void* request, void* response);

  mutable std::mutex m_mutex;
  回环延迟 m_delay;
  std::vector<std::unique_ptr<线路>> m_lines;
  std::map<std::string, 应答> m_answers;
  std::map<std::pair<int, std::string>, 应答> m_line_answers;
  std::map<std::string, 处理器> m_handlers;
  std::map<std::string, 故障> m_faults;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> m_headers;
  std::vector<收到的请求> m_seen;
};
