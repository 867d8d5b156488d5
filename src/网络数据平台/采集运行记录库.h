#pragma once

#include "网络数据平台/backend_runtime_store.h"
#include "网络数据平台/数据库管理器.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// What a collecting platform records about its own work: every collection
// run and raw capture, the latest-success and failure-streak reads built on
// them, and one data-quality snapshot per lottery.
class 采集运行记录库 {
 public:
  explicit 采集运行记录库(数据库管理器 数据库) : m_db(std::move(数据库)) {}

  // ---- Collection runs and raw captures ----
  void 记录原始采集(const QString& 来源名称, const QString& 彩种代码, const QString& 请求地址,
                    const QString& 原始内容, bool 是否解析成功,
                    const QString& 错误原因 = QString()) const;
  struct 采集运行参数 {
    qint64 新增条数 = 0;
    qint64 相同条数 = 0;
    qint64 冲突条数 = 0;
    QString 使用线路{};
    QString 失败原因{};
    QString 开始时间{};  // empty: now
    QString 结束时间{};  // empty: now
    QString 错误类型{};
    qint64 建议等待秒 = 0;
  };
  void 记录采集运行(const QString& 来源名称, const QString& 彩种代码, const QString& 运行状态,
                    qint64 成功条数, const 采集运行参数& 参数) const;
  void 记录采集运行(const QString& 来源名称, const QString& 彩种代码, const QString& 运行状态,
                    qint64 成功条数) const {
    记录采集运行(来源名称, 彩种代码, 运行状态, 成功条数, 采集运行参数{});
  }
  // The latest "成功" run's end time, or empty.
  QString 读取最近采集时间(const QString& 来源名称, const QString& 彩种代码) const;
  // The lottery's latest "成功" run of any source; an empty object when none.
  backend_runtime_store::数据行 读取彩种最近成功采集记录(const QString& 彩种代码) const;
  // "失败" runs at the head of the latest 检查条数 runs, newest first.
  qint64 统计连续失败次数(const QString& 来源名称, const QString& 彩种代码,
                          qint64 检查条数 = 20) const;
  // Over every source: a backup source's success ends the streak.
  qint64 统计彩种连续失败次数(const QString& 彩种代码, qint64 检查条数 = 20) const;
  std::vector<backend_runtime_store::数据行> 读取最近采集运行记录(qint64 限制条数 = 20) const;
  std::vector<backend_runtime_store::数据行> 统计最近采集错误类型(qint64 限制条数 = 200) const;

  // ---- Data quality ----
  struct 数据质量快照项 {
    QString 彩种代码{};
    QString 最新期号{};
    QString 最新开奖时间{};
    QString 最近采集时间{};
    qint64 连续失败次数 = 0;
    qint64 待补数数量 = 0;
    qint64 待处理冲突数量 = 0;
    QString 健康状态{};
    QString 风险说明{};
  };
  void 保存数据质量快照(const 数据质量快照项& 快照) const;
  std::vector<backend_runtime_store::数据行> 读取数据质量快照() const;

 private:
  数据库管理器 m_db;
};
