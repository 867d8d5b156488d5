/*
 * Serves draw records from a map in memory and notes how it was asked for them. Test code fills it
 * through 设置 or 生成; both read methods then raise their own counter, store the requested limit and
 * leave the lookup to take. These methods are const, so the counters, the stored arguments and the
 * map are mutable, with one mutex around the map. Setting 失败 makes counting and trimming throw,
 * while the two reads go on working.
 */
#pragma once

#include "数据模块/桌面开奖查询服务.h"

#include "common/错误类型.h"

#include <QMap>

#include <atomic>
#include <mutex>

// An in-memory draw source that counts its reads, for the query service and
// DataManager tests. Records are stored newest first per lottery.
class 假开奖记录读取源 : public 开奖记录读取源 {
 public:
  void 设置(const QString& code, std::vector<标准开奖记录> records) {
    std::lock_guard lock(m_mutex);
    m_records[code] = std::move(records);
  }

  // `count` records with digits of the form "d,d,d,d,d", newest issue first.
  void 生成(const QString& code, int count, int digits = 5) {
    std::vector<标准开奖记录> records;
    for (int i = 0; i < count; ++i) {
      QStringList parts;
      for (int d = 0; d < digits; ++d) {
        parts.append(QString::number((i + d) % 10));
      }
      标准开奖记录 record;
      record.彩种代码 = code;
      // With count 3 the issues run 20240101003, 20240101002, 20240101001, so index 0 is the
      // newest.
      record.期号 = QString::number(20240101000LL + count - i);
      record.开奖号码 = parts.join(QLatin1Char(','));
      record.开奖时间 = QStringLiteral("2024-01-01 00:00:00");
      records.push_back(record);
    }
    设置(code, std::move(records));
  }

  std::vector<标准开奖记录> 读取最新开奖记录(const QString& code, int limit) const override {
    ++最新读取次数;
    最近限制条数 = limit;
    return take(code, limit);
  }

  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString& code, int limit) const override {
    ++窗口读取次数;
    最近限制条数 = limit;
    return take(code, limit);
  }

  std::optional<qint64> 统计开奖记录数量(const QString& code) const override {
    if (失败) {
      throw 系统错误(QStringLiteral("数据库已锁定"));
    }
    std::lock_guard lock(m_mutex);
    return m_records.value(code).size();
  }

  std::optional<qint64> 裁剪彩种开奖记录(const QString& code, qint64 keep) const override {
    if (失败) {
      throw 系统错误(QStringLiteral("数据库已锁定"));
    }
    std::lock_guard lock(m_mutex);
    auto& records = m_records[code];
    // A keep above the stored size deletes nothing. The resize cuts from the back, where the
    // oldest records sit: keeping 3 of 5 deletes 2.
    const qint64 deleted = std::max<qint64>(0, static_cast<qint64>(records.size()) - keep);
    records.resize(records.size() - static_cast<std::size_t>(deleted));
    最近保留期数 = keep;
    return deleted;
  }

  mutable std::atomic<int> 最新读取次数 = 0;
  mutable std::atomic<int> 窗口读取次数 = 0;
  mutable std::atomic<int> 最近限制条数 = 0;
  mutable std::atomic<qint64> 最近保留期数 = 0;
  bool 失败 = false;

 private:
  // A blank code throws, while an unknown one gives an empty list. Cutting the copy at the back
  // leaves the newest records and the stored list whole.
  std::vector<标准开奖记录> take(const QString& code, int limit) const {
    if (code.trimmed().isEmpty()) {
      throw 无效值错误(QStringLiteral("彩种代码不能为空"));
    }
    std::lock_guard lock(m_mutex);
    std::vector<标准开奖记录> records = m_records.value(code);
    if (static_cast<int>(records.size()) > limit) {
      records.resize(static_cast<std::size_t>(limit));
    }
    return records;
  }

  mutable std::mutex m_mutex;
  mutable QMap<QString, std::vector<标准开奖记录>> m_records;
};
