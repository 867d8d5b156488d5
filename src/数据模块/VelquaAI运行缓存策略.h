#pragma once

#include "common/取消令牌.h"
#include "数据模块/VelquaAI后台任务队列.h"
#include "数据模块/VelquaAI推荐模型.h"
#include "数据模块/缓存工具.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Identity of one back-test: the data window, the play and everything that
// changes its figures. Equal keys share one memory entry and one file.
struct VelquaAI回测缓存键 {
  QString 彩种代码;
  QString 玩法标识;
  QString 权重版本;
  QString 最新期号 = QStringLiteral("--");
  long long 历史期数 = 0;
  long long 退期期数 = 0;
  std::vector<int> 观察期数组 = {1, 3, 5};
  nlohmann::ordered_json 数据签名 = nlohmann::ordered_json::array();

  bool operator==(const VelquaAI回测缓存键&) const = default;
  nlohmann::ordered_json 转字典() const;
  // The memory-cache key: the eight fields in order.
  std::string 转元组() const;
};

struct VelquaAI候选报告缓存键 {
  QString 彩种代码;
  QString 玩法标识;
  QString 权重版本;
  QString 最新期号 = QStringLiteral("--");
  long long 历史期数 = 0;
  int 观察期数 = 1;
  nlohmann::ordered_json 数据签名 = nlohmann::ordered_json::array();

  bool operator==(const VelquaAI候选报告缓存键&) const = default;
  nlohmann::ordered_json 转字典() const;
};

// SHA-256 of the mapping written on one line with sorted keys, plus ".json".
QString 缓存文件名(const nlohmann::ordered_json& key_mapping);

using VelquaAI共享回测结果 = std::shared_ptr<const VelquaAI历史回测结果>;

// Back-test results on disk, one file per key, kept `expiry` seconds.
class VelquaAI磁盘缓存器 {
 public:
  explicit VelquaAI磁盘缓存器(QString folder = {}, double expiry_seconds = 604800);
  const QString& 缓存目录() const { return m_folder; }
  double 过期秒() const { return m_expiry; }

  std::optional<VelquaAI历史回测结果> 读取历史回测结果(const VelquaAI回测缓存键& key) const;
  // False when the file could not be written (logged).
  bool 写入历史回测结果(const VelquaAI回测缓存键& key, const VelquaAI历史回测结果& result) const;
  bool 是否存在历史回测缓存(const VelquaAI回测缓存键& key) const;
  void 清理() const;

 private:
  QString m_folder;
  double m_expiry;
};

// Candidate weight reports on disk; no memory level, no lock (one writer).
class VelquaAI候选报告磁盘缓存器 {
 public:
  explicit VelquaAI候选报告磁盘缓存器(QString folder = {}, double expiry_seconds = 1209600);
  const QString& 缓存目录() const { return m_folder; }
  double 过期秒() const { return m_expiry; }

  // The stored report plus "_缓存创建时间" and "_缓存键".
  std::optional<nlohmann::ordered_json> 读取候选报告(const VelquaAI候选报告缓存键& key) const;
  bool 写入候选报告(const VelquaAI候选报告缓存键& key, const nlohmann::ordered_json& report) const;
  // Newest first, at least one entry when any report is stored.
  std::vector<nlohmann::ordered_json> 读取候选报告摘要列表(int 最大数量 = 20) const;
  void 清理() const;

 private:
  QString m_folder;
  double m_expiry;
};

struct VelquaAI运行缓存配置 {
  int 缓存容量 = 128;
  double 缓存过期秒 = 43200;
  bool 启用磁盘缓存 = true;
  QString 磁盘缓存目录;  // empty: "ai_backtest_cache" in the runtime cache folder
  double 磁盘缓存过期秒 = 604800;
  QString 候选报告缓存目录;  // empty: "ai_candidate_report_cache" there
  double 候选报告缓存过期秒 = 1209600;
};

// Back-test results in memory (shared, never copied) over the disk, and the
// candidate reports on disk. Safe from any thread.
class VelquaAI运行缓存器 {
 public:
  explicit VelquaAI运行缓存器(const VelquaAI运行缓存配置& config = {});

  static VelquaAI回测缓存键 生成历史回测缓存键(
      const QString& 彩种代码, const QString& 玩法标识, const QString& 权重版本,
      const QString& 最新期号, long long 历史期数, long long 退期期数 = 0,
      const std::vector<int>& 观察期数组 = {1, 3, 5},
      const std::optional<nlohmann::ordered_json>& 数据签名 = std::nullopt);
  static VelquaAI候选报告缓存键 生成候选报告缓存键(
      const QString& 彩种代码, const QString& 玩法标识, const QString& 权重版本,
      const QString& 最新期号, long long 历史期数, int 观察期数 = 1,
      const std::optional<nlohmann::ordered_json>& 数据签名 = std::nullopt);

  VelquaAI共享回测结果 读取历史回测结果(const VelquaAI回测缓存键& key);
  void 写入历史回测结果(const VelquaAI回测缓存键& key, VelquaAI共享回测结果 result);
  bool 是否存在历史回测缓存(const VelquaAI回测缓存键& key);

  std::optional<nlohmann::ordered_json> 读取候选报告(const VelquaAI候选报告缓存键& key) const;
  void 写入候选报告(const VelquaAI候选报告缓存键& key, const nlohmann::ordered_json& report) const;
  std::vector<nlohmann::ordered_json> 读取候选报告缓存摘要列表(int 最大数量 = 20) const;

  void 清理();

  // What new draws call for; no state is kept between decisions.
  const VelquaAI实时策略配置& 策略配置() const { return m_policy; }
  VelquaAI新开奖处理决策 评估新开奖处理策略(long long 新增期数,
                                            const VelquaAI新开奖处理条件& 条件 = {}) const;
  // One task per flag of the decision, in the fixed type order, all sharing
  // one payload: "新增期数" and then the extra members.
  std::vector<VelquaAI后台任务> 根据决策加入后台任务(const VelquaAI新开奖处理决策& 决策,
                                                     const QString& 彩种代码,
                                                     const QString& 玩法标识,
                                                     const QString& 最新期号,
                                                     const VelquaAI后台任务载荷& 附加载荷 = {});
  VelquaAI后台任务队列& 后台任务队列() { return m_queue; }
  const VelquaAI后台任务队列& 后台任务队列() const { return m_queue; }

  // The newest `最大记录数` results, in memory only.
  void 记录后台任务执行结果(const VelquaAI后台任务执行结果& 结果, int 最大记录数 = 50);
  std::vector<VelquaAI后台任务执行记录> 读取后台任务执行记录列表() const;
  void 清理后台任务执行记录();

  // The running task, shared between the executor and the background window.
  // 登记 replaces any earlier one and returns the id its updates use; an
  // update or end with an older id (a stopped task still winding down) is
  // ignored. `停止` is fired by 请求取消运行中后台任务, the user's request.
  quint64 登记运行中后台任务(VelquaAI运行中后台任务 任务, 取消令牌 停止);
  void 更新运行中后台任务进度(quint64 id, int 已完成, int 总数, const QString& 说明);
  void 结束运行中后台任务(quint64 id);
  std::optional<VelquaAI运行中后台任务> 读取运行中后台任务() const;
  // Fires the running task's stop; false when no task runs.
  bool 请求取消运行中后台任务();

  const VelquaAI磁盘缓存器* 磁盘缓存器() const { return m_disk ? &*m_disk : nullptr; }
  const VelquaAI候选报告磁盘缓存器* 候选报告缓存器() const {
    return m_reports ? &*m_reports : nullptr;
  }

 private:
  LRUCache<std::string, VelquaAI共享回测结果> m_memory;
  std::optional<VelquaAI磁盘缓存器> m_disk;
  std::optional<VelquaAI候选报告磁盘缓存器> m_reports;
  VelquaAI实时策略配置 m_policy;
  VelquaAI后台任务队列 m_queue;
  std::vector<VelquaAI后台任务执行记录> m_records;
  mutable std::recursive_mutex m_mutex;
  // Its own lock, held only to copy the record: the window reads it on the
  // interface thread while the cache's lock may be held over a disk read.
  struct 运行中登记 {
    VelquaAI运行中后台任务 任务;
    取消令牌 停止;
    quint64 id = 0;
  };
  std::optional<运行中登记> m_running;
  quint64 m_running_id = 0;
  mutable std::mutex m_running_mutex;
};

// The process-wide instance; its folders are resolved on the first call.
VelquaAI运行缓存器& 获取全局VelquaAI运行缓存器();
