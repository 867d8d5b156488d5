/*
 * Gives collection tests a scripted draw collector. The factory's collectors all refer back to one
 * script object, which records the count of each call and supplies the answer. That object must
 * outlive the factory and its collectors, since they hold only a pointer or reference to it.
 */
#pragma once

#include "网络数据平台/client_draw_collectors.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// A collector whose answer the test sets; it counts its calls and may be
// called from the fast lane's race threads.
struct 脚本采集 {
  std::function<客户端采集读数(const QString&, int)> 读取;
  std::atomic<int> 调用次数{0};

  std::vector<int> 条数() const {
    std::lock_guard lock(m_mutex);
    return m_counts;
  }

  ClientCollectorFactory 工厂() {
    return [this](const QString&) -> std::unique_ptr<ClientDrawCollector> {
      return std::make_unique<采集器>(*this);
    };
  }

 private:
  class 采集器 : public ClientDrawCollector {
   public:
    explicit 采集器(脚本采集& owner) : m_owner(owner) {}
    客户端采集读数 collect(const QString& code, int count) override {
      ++m_owner.调用次数;
      {
        std::lock_guard lock(m_owner.m_mutex);
        m_owner.m_counts.push_back(count);
      }
      // Called after the lock is released, so a slow answer does not block other threads; the
      // function itself must therefore tolerate parallel calls.
      return m_owner.读取(code, count);
    }

   private:
    脚本采集& m_owner;
  };

  mutable std::mutex m_mutex;
  std::vector<int> m_counts;
};

inline 客户端采集读数 读数(std::vector<标准开奖记录> records,
                           const QString& source = QStringLiteral("测试公开源")) {
  return {std::move(records), source, QStringLiteral("https://127.0.0.1/latest")};
}
