#pragma once

#include "网络数据平台/history_file_reader.h"
#include "网络数据平台/lottery_record_queries.h"
#include "网络数据平台/数据库管理器.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// Stored draw rows as the draw database reads them.
using 开奖记录映射列表 = std::vector<已存开奖记录>;

// A count or cursor as callers hold it: any integer, a double, or text from a request
// or a setting; default-constructed means "not given". The service judges it.
class 整数参数 {
 public:
  整数参数() = default;
  template <std::integral T>
  requires(!std::same_as<T, bool>) 整数参数(T value) {
    if constexpr (std::is_unsigned_v<T>) {
      m_value = QVariant::fromValue(static_cast<qulonglong>(value));
    } else {
      m_value = QVariant::fromValue(static_cast<qlonglong>(value));
    }
  }
  整数参数(double value) : m_value(value) {}
  整数参数(const QString& text) : m_value(text) {}
  整数参数(const char* text) : m_value(QString::fromUtf8(text)) {}
  整数参数(const QVariant& value) : m_value(value) {}

  bool 已给出() const { return m_value.isValid() && !m_value.isNull(); }
  const QVariant& 值() const { return m_value; }

 private:
  QVariant m_value;
};

struct 增量开奖记录结果 {
  std::int64_t 起始游标 = 0;
  std::int64_t 下一游标 = 0;
  bool 是否还有更多 = false;
  std::vector<开奖变更记录> 记录列表;  // in cursor order
};

struct 历史文件导入结果 {
  QString 彩种代码;
  QString 文件名称;
  QString 来源名称;
  QString 运行状态;  // "成功", "部分成功" or "失败"
  std::int64_t 总行数 = 0;
  std::int64_t 新增条数 = 0;
  std::int64_t 相同条数 = 0;
  std::int64_t 冲突条数 = 0;
  std::int64_t 无效条数 = 0;
  QStringList 问题列表;
  bool operator==(const 历史文件导入结果&) const = default;
};

struct 历史底仓替换结果 {
  QString 彩种代码;
  QString 文件名称;
  QString 来源名称;
  QString 运行状态;
  std::int64_t 总行数 = 0;
  std::int64_t 原有条数 = 0;
  std::int64_t 删除条数 = 0;
  std::int64_t 写入条数 = 0;
  std::int64_t 裁剪条数 = 0;
  std::int64_t 重复条数 = 0;
  std::int64_t 无效条数 = 0;
  QStringList 问题列表;
  bool operator==(const 历史底仓替换结果&) const = default;
};

// The one gateway for reading standard draws back out of the local draw database,
// with every query validated and bounded, plus the offline history-file work:
// import, dry-run preview, replacing a lottery's whole history base and writing an
// import template. Holds nothing but its database manager (a connection per call),
// so one instance may serve the GUI thread and workers alike.
//
// Validation failures throw 无效值错误 with a complete Chinese sentence and write
// nothing; database errors pass through unchanged. Counts are 整数参数 so text from
// settings or requests is judged here: a whole number (or its text), else an error.
class 统一开奖数据服务 {
 public:
  static constexpr std::int64_t 默认限制条数 = 500;
  static constexpr std::int64_t 最大单次查询条数 = 10000;
  static constexpr int 最大问题明细条数 = history_file::最大问题明细条数;
  static inline const QStringList 支持文件后缀 = {QStringLiteral(".csv"), QStringLiteral(".tsv"),
                                                  QStringLiteral(".txt")};
  static inline const QStringList& 期号字段名称 = history_file::期号字段名称;
  static inline const QStringList& 号码字段名称 = history_file::号码字段名称;
  static inline const QStringList& 时间字段名称 = history_file::时间字段名称;

  // Without a manager a default one is made. Opens nothing: the schema is made
  // on the first operation when start-up has not made it yet.
  explicit 统一开奖数据服务(std::shared_ptr<const 数据库管理器> 数据库 = nullptr);

  const 数据库管理器& 数据库() const { return *m_database; }

  开奖记录映射列表 读取最新开奖记录(const QString& 彩种代码,
                                    const 整数参数& 限制条数 = 默认限制条数) const;
  QString 读取最新期号(const QString& 彩种代码) const;
  开奖记录映射列表 读取期号范围开奖记录(const QString& 彩种代码, const QString& 起始期号,
                                        const QString& 结束期号, const 整数参数& 限制条数 = {},
                                        const QString& 起始后期号 = QString()) const;
  开奖记录映射列表 读取历史窗口开奖记录(const QString& 彩种代码,
                                        const 整数参数& 限制条数 = 最大单次查询条数,
                                        const QString& 截止期号 = QString(),
                                        bool 包含截止期号 = true) const;
  增量开奖记录结果 读取增量开奖记录(const 整数参数& 起始游标 = 0,
                                    const 整数参数& 限制条数 = 默认限制条数,
                                    const QString& 彩种代码 = QString()) const;
  std::int64_t 读取最新数据变更游标() const;

  历史文件导入结果 导入历史文件(const QString& 文件路径, const QString& 彩种代码,
                                const QString& 来源名称 = QStringLiteral("历史文件导入"),
                                const 整数参数& 号码位数 = {}) const;
  历史文件导入结果 预览历史文件(const QString& 文件路径, const QString& 彩种代码,
                                const QString& 来源名称 = QStringLiteral("历史文件导入"),
                                const 整数参数& 号码位数 = {}) const;
  历史底仓替换结果 替换历史底仓(const QString& 文件路径, const QString& 彩种代码,
                                const QString& 来源名称 = QStringLiteral("手动历史底仓"),
                                const 整数参数& 号码位数 = {}, const 整数参数& 保留期数 = {}) const;
  // Never overwrites: an existing file is an error.
  QString 生成历史文件模板(const QString& 文件路径) const;

 private:
  struct PreparedFile;
  PreparedFile prepare(const QString& path, const QString& code, const QString& source,
                       const 整数参数& digit_count) const;

  // The manager, its schema made first (once per process and path).
  const 数据库管理器& db() const;

  std::shared_ptr<const 数据库管理器> m_database;
};

using UnifiedLotteryDataService = 统一开奖数据服务;
using IncrementalLotteryRecordsResult = 增量开奖记录结果;
using HistoricalFileImportResult = 历史文件导入结果;
using HistoricalBaseReplacementResult = 历史底仓替换结果;
