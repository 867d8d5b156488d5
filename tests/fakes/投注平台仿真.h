#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A loopback fake of the REST betting platforms' wire: JSON POST to paths
// under each line's API address, answers {code, msg, data}. Every line is a
// server of its own on 127.0.0.1; a line can be slow (answers after a delay),
// dead (its port refuses connections), or answer with a server error, a
// non-JSON body, an oversized body or a redirect. Every request that reached
// any line is logged.
class 投注平台仿真 {
 public:
  enum class 线路模式 { 正常, 缓慢, 不通, 服务错误, 非JSON, 超大正文, 重定向 };

  struct 收到的请求 {
    int 线路 = 0;
    std::string 方法;
    std::string 路径;
    std::map<std::string, std::string> 请求头;  // names lower-cased
    std::string 正文;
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

  std::vector<收到的请求> 请求记录() const;
  std::size_t 请求次数(const std::string& path) const;
  void 清空请求记录();

 private:
  struct 线路;
  struct 应答 {
    int status = 200;
    nlohmann::ordered_json body;
  };
  void handle(int line, const void* request, void* response);
  void sleep_unless_stopping(int ms);

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<std::unique_ptr<线路>> m_lines;
  std::map<std::string, 应答> m_answers;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> m_headers;
  std::vector<收到的请求> m_seen;
  bool m_stopping = false;
};
