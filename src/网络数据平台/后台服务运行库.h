#pragma once

#include "网络数据平台/backend_runtime_store.h"
#include "网络数据平台/数据库管理器.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// A backend service's rows on the draw database: its lease locks, round
// records and per-source rate limits, and the age-based cleanup of
// short-lived rows (retention days of the manager's configuration).
class 后台服务运行库 {
 public:
  explicit 后台服务运行库(数据库管理器 数据库) : m_db(std::move(数据库)) {}

  // ---- Backend service ----
  bool 尝试获取后台服务锁(const QString& 锁名称, const QString& 持有者, int 有效秒数 = 120) const;
  bool 续期后台服务锁(const QString& 锁名称, const QString& 持有者, int 有效秒数 = 120) const;
  void 释放后台服务锁(const QString& 锁名称, const QString& 持有者) const;
  std::vector<backend_runtime_store::数据行> 读取后台服务锁(
      const QString& 锁名称 = QString()) const;
  void 记录后台服务运行(const backend_runtime_store::后台服务运行记录项& 运行) const;
  std::vector<backend_runtime_store::数据行> 读取最近后台服务运行记录(qint64 限制条数 = 20) const;
  backend_runtime_store::限流判断 尝试通过采集限流(const QString& 来源名称, const QString& 彩种代码,
                                                   qint64 最小间隔秒) const;
  std::vector<backend_runtime_store::数据行> 读取采集限流记录() const;

  // ---- Expiry cleanup (retention days of the configuration) ----
  backend_runtime_store::清理结果 清理过期临时记录() const;
  // Each batch its own transaction, so live collection runs between them.
  backend_runtime_store::清理结果 分批清理过期临时记录(qint64 每批上限 = 20000,
                                                       qint64 最大批次数 = 0) const;

 private:
  struct 清理截止时间;
  清理截止时间 _清理截止时间() const;

  数据库管理器 m_db;
};
