#pragma once

#include "common/错误类型.h"
#include "网络数据平台/数据模型.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

class 数据库管理器;

// Takes standard draw records from a central draw-data source and writes them
// into the local draw database. Every run that passes validation and has a
// source leaves one download audit row and one upsert of the lottery's sync
// state, whatever its outcome. The service speaks no network protocol.

inline const QString 下载模式_最近期数 = QStringLiteral("最近期数");
inline const QString 下载模式_期号范围 = QStringLiteral("期号范围");
inline const QString 下载模式_增量同步 = QStringLiteral("增量同步");
inline const QString 下载模式_服务器最新检测 = QStringLiteral("服务器最新检测");
inline const QStringList 支持下载模式 = {下载模式_最近期数, 下载模式_期号范围, 下载模式_增量同步,
                                         下载模式_服务器最新检测};
inline constexpr int 最大单次下载条数 = 10000;

struct 开奖数据下载请求 {
  QString 彩种代码;
  QString 下载模式 = 下载模式_最近期数;
  int 期数 = 500;
  QString 起始期号{};
  QString 结束期号{};
  qint64 起始游标 = 0;

  bool operator==(const 开奖数据下载请求&) const = default;
};

struct 开奖数据下载结果 {
  QString 彩种代码;
  QString 下载模式;
  QString 运行状态;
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
  nlohmann::ordered_json 服务器采集状态 = nlohmann::ordered_json::object();
  bool 是否完整窗口替换 = false;
  int 替换写入条数 = 0;
  int 替换删除条数 = 0;
  int 跳过条数 = 0;

  bool operator==(const 开奖数据下载结果&) const = default;
};

// Every field under its own name, in order; the collection status nested.
nlohmann::ordered_json 转字典(const 开奖数据下载结果& result);

// What a source may hand back: a standard record, or a mapping with the
// record's fields under Chinese or English keys. Anything else is invalid.
using 来源开奖条目 = std::variant<标准开奖记录, nlohmann::ordered_json>;

// The source contract. The first three operations are required; the others
// read what the source remembers of its last answers, and a source that does
// not offer one returns no value (a failure inside one counts the same).
class 中央开奖数据来源 {
 public:
  virtual ~中央开奖数据来源() = default;

  virtual std::vector<来源开奖条目> 下载开奖记录(const 开奖数据下载请求& request) = 0;
  virtual QString 读取服务器最新期号(const QString& lottery) = 0;
  virtual qint64 读取服务器最新游标() = 0;

  virtual std::optional<QString> 读取服务器当前最新期号(const QString&) { return std::nullopt; }
  virtual std::optional<qint64> 读取本次下载游标() { return std::nullopt; }
  virtual std::optional<bool> 本次是否还有更多() { return std::nullopt; }
  virtual std::optional<nlohmann::ordered_json> 读取最近按需采集结果() { return std::nullopt; }
  virtual std::optional<nlohmann::ordered_json> 读取最近开奖时间状态() { return std::nullopt; }
  virtual std::optional<nlohmann::ordered_json> 读取最近数据质量诊断() { return std::nullopt; }
  virtual std::optional<nlohmann::ordered_json> 读取最近服务器记录诊断() { return std::nullopt; }
};

// Raised with a Chinese sentence for the user.
class 开奖数据下载错误 : public 无效值错误 {
 public:
  using 无效值错误::无效值错误;
};

class 开奖数据下载服务 {
 public:
  // Without a manager the default draw database is opened; the schema is
  // always brought up to date. Without a source every download is refused.
  explicit 开奖数据下载服务(std::shared_ptr<const 数据库管理器> database = nullptr,
                            std::shared_ptr<中央开奖数据来源> source = nullptr);

  开奖数据下载结果 下载开奖记录(
      const QString& 彩种代码, const QString& 下载模式 = 下载模式_最近期数, qint64 期数 = 500,
      const QString& 起始期号 = {}, const QString& 结束期号 = {}, qint64 起始游标 = 0,
      const QString& conflict_policy = QStringLiteral("record"),
      bool replace_complete_window = false,
      std::optional<qint64> replace_complete_window_min_count = std::nullopt,
      bool replace_require_no_more_when_below_requested = true);

  std::vector<nlohmann::ordered_json> 读取同步状态(const QString& 彩种代码 = {}) const;
  std::vector<nlohmann::ordered_json> 读取最近下载记录(int 限制条数 = 20) const;

  bool 是否有数据来源() const { return m_source != nullptr; }
  中央开奖数据来源* 数据来源() const { return m_source.get(); }
  const 数据库管理器& 数据库() const { return *m_database; }

 private:
  struct 运行上下文;
  开奖数据下载结果 run(运行上下文& context);

  std::shared_ptr<const 数据库管理器> m_database;
  std::shared_ptr<中央开奖数据来源> m_source;
};

using LotteryDownloadService = 开奖数据下载服务;
using LotteryDownloadRequest = 开奖数据下载请求;
using LotteryDownloadResult = 开奖数据下载结果;
using CentralLotteryDataSource = 中央开奖数据来源;
