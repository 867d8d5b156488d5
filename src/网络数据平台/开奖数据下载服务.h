#pragma once

#include "common/取消令牌.h"
#include "网络数据平台/sync_audit_store.h"
#include "网络数据平台/开奖数据来源.h"
#include "网络数据平台/开奖时间状态.h"
#include "网络数据平台/数据模型.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class 数据库管理器;

// Takes standard draw records from a central draw-data source and writes them
// into the local draw database. Every run that passes validation and has a
// source leaves one download audit row and one upsert of the lottery's sync
// state, whatever its outcome. The service speaks no network protocol.

// A run's outcome, as stored in the audit row and the sync state.
enum class 下载运行状态 { 成功, 部分成功, 失败, 无数据, 已是最新, 平台源接管 };
QString 运行状态文本(下载运行状态 state);

inline constexpr int 最大单次下载条数 = 10000;

// The full-window replace: the local records are replaced by a verified
// window of the newest draws ("最近期数" only).
struct 完整窗口替换要求 {
  std::optional<qint64> 最少条数;  // none or <= 0: the requested count
  bool 不足请求数时要求无更多 = true;

  bool operator==(const 完整窗口替换要求&) const = default;
};

// How to store what was fetched.
struct 开奖数据下载选项 {
  冲突处理策略 冲突策略 = 冲突处理策略::记录;
  std::optional<完整窗口替换要求> 完整窗口替换;  // none: merge save

  bool operator==(const 开奖数据下载选项&) const = default;
};

struct 开奖数据下载结果 {
  QString 彩种代码;
  开奖下载模式 下载模式 = 开奖下载模式::最近期数;
  下载运行状态 运行状态 = 下载运行状态::无数据;
  int 请求条数 = 0;
  int 返回条数 = 0;
  int 新增条数 = 0;
  int 相同条数 = 0;
  int 冲突条数 = 0;
  int 修正条数 = 0;
  int 无效条数 = 0;
  QString 最新本地期号;
  QString 最新服务器期号;
  qint64 最新游标 = 0;
  bool 是否还有更多 = false;
  QString 说明;
  // The central service's collection status mapping, kept whole for the
  // result mapping, and what the sync reads of it, read when it arrives.
  nlohmann::ordered_json 服务器采集状态 = nlohmann::ordered_json::object();
  开奖快车道::服务器采集摘要 服务器采集;
  bool 是否完整窗口替换 = false;
  int 替换写入条数 = 0;
  int 替换删除条数 = 0;
  int 跳过条数 = 0;
  // Latest detection only: how many issues the server was ahead beyond the
  // capped window fetched, so that the older ones are still missing locally
  // (the history channel fills them). Mapped only when above 0.
  int 最新窗口缺口期数 = 0;

  bool operator==(const 开奖数据下载结果&) const = default;
};

// Every field under its own name, in order; the collection status nested.
nlohmann::ordered_json 转字典(const 开奖数据下载结果& result);

class 开奖数据下载服务 {
 public:
  // Cheap: opens nothing. The schema must have been made (数据库管理器::
  // 确保数据库已初始化, at start-up off the GUI thread); the first run makes
  // it when it was not. Without a manager the default draw database is used.
  // Without a source every download is refused.
  explicit 开奖数据下载服务(std::shared_ptr<const 数据库管理器> database = nullptr,
                            std::shared_ptr<中央开奖数据来源> source = nullptr);

  // One run: validate, fetch, save, bookkeeping. Refusals and failures raise
  // 开奖数据下载错误 (or the source's error) with a redacted Chinese message;
  // a cancelled run raises 任务已取消 and stores nothing half-written.
  开奖数据下载结果 下载开奖记录(const 开奖数据下载请求& request,
                                const 开奖数据下载选项& options = {},
                                const 取消令牌& cancel = 取消令牌::永不取消()) const;

  // Of every lottery when the code is empty.
  std::vector<本地同步状态记录> 读取同步状态(const QString& 彩种代码 = {}) const;
  std::vector<开奖数据下载记录项> 读取最近下载记录(int 限制条数 = 20) const;

  bool 是否有数据来源() const { return m_source != nullptr; }
  中央开奖数据来源* 数据来源() const { return m_source.get(); }
  const 数据库管理器& 数据库() const { return *m_database; }

 private:
  struct 运行上下文;
  运行上下文 validate(const 开奖数据下载请求& request, const 开奖数据下载选项& options) const;
  开奖数据下载结果 run(运行上下文& context) const;
  void record_failure(const 运行上下文& context, const QString& message) const;

  std::shared_ptr<const 数据库管理器> m_database;
  std::shared_ptr<中央开奖数据来源> m_source;
};

using LotteryDownloadService = 开奖数据下载服务;
using LotteryDownloadRequest = 开奖数据下载请求;
using LotteryDownloadResult = 开奖数据下载结果;
using CentralLotteryDataSource = 中央开奖数据来源;
