#pragma once

#include "网络数据平台/backend_runtime_store.h"
#include "网络数据平台/数据库管理器.h"

#include <QMetaType>
#include <QString>

#include <memory>
#include <vector>

// The overall judgement of the backend collection service.
struct 后台状态总览 {
  QString 服务状态;          // "未运行", "需要关注", "正常"
  QString 服务锁状态;        // "未持锁", "运行中", "锁已过期", "锁时间异常"
  QString 最近后台运行状态;  // the latest round's status, "未运行" without one
  QString 最近后台结束时间;
  QString 最近后台错误摘要;
  qint64 最近后台运行数量 = 0;
  qint64 最近失败轮数 = 0;
  qint64 最近限流跳过数 = 0;
  qint64 启用彩种数量 = 0;
  qint64 异常彩种数量 = 0;
  qint64 待补数任务数 = 0;
  qint64 待处理冲突数 = 0;
  qint64 最近采集错误类型数 = 0;

  bool operator==(const 后台状态总览&) const = default;
};

struct 后台状态报告 {
  using 行列表 = std::vector<backend_runtime_store::数据行>;
  后台状态总览 总览;
  行列表 后台运行记录;
  行列表 采集运行记录;
  行列表 采集错误统计;
  行列表 数据质量快照;
  行列表 采集限流记录;
  行列表 待补数任务;
  行列表 待处理冲突;
  行列表 服务锁记录;
};
Q_DECLARE_METATYPE(后台状态报告)

// Gathers the backend's recent rounds, collection runs, error kinds, rate
// limits, quality snapshots and open work into one report. Reads only; keeps
// nothing between reports. Construction does no I/O.
class 后台状态报告器 {
 public:
  static inline const QString 后台服务锁名称 = QStringLiteral("网络数据平台后台服务");

  explicit 后台状态报告器(std::shared_ptr<const 数据库管理器> 数据库 = nullptr);
  virtual ~后台状态报告器() = default;

  virtual 后台状态报告 生成报告(qint64 最近轮数 = 5, qint64 最近采集条数 = 20,
                                qint64 待办条数 = 10) const;

 private:
  std::shared_ptr<const 数据库管理器> m_database;
};

// The overview over already-read rows; `now` is the local time text.
后台状态总览 汇总后台状态(const 后台状态报告& 报告, const QString& now);
