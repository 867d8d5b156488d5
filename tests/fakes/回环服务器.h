#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

// Starts a loopback fake: every GET and POST goes to `handler`, the server is
// bound to 127.0.0.1 on a free port and listens on `thread`. Returns the port
// once the server runs.
inline int 启动回环服务器(httplib::Server& server, std::thread& thread, const std::string& name,
                          const httplib::Server::Handler& handler) {
  if (!server.is_valid()) {
    throw std::runtime_error(name + ": invalid server set-up");
  }
  // Answers leave at once: without it Nagle's algorithm holds a response's
  // second segment until the client's delayed ACK, some 40 ms per request.
  server.set_tcp_nodelay(true);
  server.Get(".*", handler);
  server.Post(".*", handler);
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    throw std::runtime_error(name + ": cannot bind 127.0.0.1");
  }
  // A stop() before the server runs does nothing, and the join after it
  // would never return: the port is handed out once the server runs (or
  // its listening has already ended).
  auto ended = std::make_shared<std::atomic<bool>>(false);
  thread = std::thread([&server, ended] {
    server.listen_after_bind();
    *ended = true;
  });
  while (!server.is_running() && !*ended) {
    std::this_thread::yield();
  }
  return port;
}
