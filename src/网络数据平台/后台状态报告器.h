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

// The rows of the report, each with the columns its table shows or the
// overview reads.
struct 后台运行记录行 {
  QString 运行状态{};
  qint64 到期采集任务数 = 0;
  qint64 采集成功任务数 = 0;
  qint64 限流跳过任务数 = 0;
  qint64 执行补数任务数 = 0;
  qint64 补数完成任务数 = 0;
  QString 错误摘要{};
  QString 结束时间{};
};

struct 采集运行记录行 {
  QString 来源名称{};
  QString 彩种代码{};
  QString 运行状态{};
  qint64 成功条数 = 0;
  QString 错误类型{};
  QString 失败原因{};
  QString 结束时间{};
};

struct 采集错误统计行 {
  QString 错误类型{};
  qint64 数量 = 0;
};

struct 数据质量快照行 {
  QString 彩种代码{};
  QString 健康状态{};
  QString 最新期号{};
  QString 最新开奖时间{};
  qint64 待补数数量 = 0;
  qint64 待处理冲突数量 = 0;
  QString 风险说明{};
};

struct 采集限流记录行 {
  QString 来源名称{};
  QString 彩种代码{};
  QString 最后请求时间{};
  qint64 最小间隔秒 = 0;
  QString 更新时间{};
};

struct 待补数任务行 {
  QString 彩种代码{};
  QString 起始期号{};
  QString 结束期号{};
  QString 任务状态{};
  qint64 剩余缺失数量 = 0;
  QString 最近错误{};
};

struct 待处理冲突行 {
  QString 彩种代码{};
  QString 期号{};
  QString 原号码{};
  QString 新号码{};
  QString 新来源{};
  QString 来源名称{};  // shown when 新来源 is empty
  QString 创建时间{};
};

struct 服务锁记录行 {
  QString 锁名称{};
  QString 持有者{};
  QString 过期时间{};
};

struct 后台状态报告 {
  后台状态总览 总览;
  std::vector<后台运行记录行> 后台运行记录;
  std::vector<采集运行记录行> 采集运行记录;
  std::vector<采集错误统计行> 采集错误统计;
  std::vector<数据质量快照行> 数据质量快照;
  std::vector<采集限流记录行> 采集限流记录;
  std::vector<待补数任务行> 待补数任务;
  std::vector<待处理冲突行> 待处理冲突;
  std::vector<服务锁记录行> 服务锁记录;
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
