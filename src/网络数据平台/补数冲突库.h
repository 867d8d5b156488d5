#pragma once

#include "网络数据平台/backend_runtime_store.h"
#include "网络数据平台/数据库管理器.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// Gap checks with their backfill tasks, and the review of draw conflicts by
// a person; an adopted number goes through the manager's change log.
class 补数冲突库 {
 public:
  explicit 补数冲突库(数据库管理器 数据库) : m_db(std::move(数据库)) {}

  // ---- Gap checks and backfill tasks ----
  void 记录缺期检测(const QString& 彩种代码, const QString& 起始期号, const QString& 结束期号,
                    qint64 缺失数量, const QString& 严重等级 = QStringLiteral("提示")) const;
  QString 保存补数任务(const QString& 彩种代码, const QString& 起始期号, const QString& 结束期号,
                       qint64 缺失数量, qint64 优先级 = 50,
                       const QString& 来源说明 = QString()) const;
  std::optional<backend_runtime_store::数据行> 读取补数任务(qint64 任务编号) const;
  std::vector<backend_runtime_store::数据行> 读取待处理补数任务(qint64 限制条数 = 100) const;
  void 更新补数任务状态(qint64 任务编号, const QString& 任务状态,
                        const QString& 最近错误 = QString(),
                        std::optional<qint64> 剩余缺失数量 = std::nullopt,
                        bool 增加尝试次数 = false) const;
  backend_runtime_store::数据行 确认历史缺口任务(const QString& 彩种代码,
                                                 const QString& 确认说明 = QString(),
                                                 const QString& 操作人 = QString()) const;
  qint64 统计待补数数量(const QString& 彩种代码) const;

  // ---- Conflict review ----
  std::vector<backend_runtime_store::数据行> 读取待处理冲突记录(qint64 限制条数 = 100) const;
  std::optional<backend_runtime_store::数据行> 读取冲突记录(qint64 冲突编号) const;
  // The new status; an adopted number is logged as change "修正".
  QString 处理数据冲突(qint64 冲突编号, const QString& 处理方式,
                       const QString& 处理说明 = QString(),
                       const QString& 处理人 = QString()) const;
  qint64 统计待处理冲突数量(const QString& 彩种代码) const;

 private:
  数据库管理器 m_db;
};
