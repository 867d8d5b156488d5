#pragma once

#include "数据模块/桌面开奖查询服务.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The main window's single door to the local draw database: it knows the
// current lottery and forwards every read to its query service, whose caches
// it shares. Belongs to the GUI thread; worker threads reach only 数据服务.
class DataManager {
 public:
  explicit DataManager(std::shared_ptr<桌面开奖查询服务> 数据服务 = nullptr);

  const QString& current_lottery() const { return m_current_lottery; }
  void set_current_lottery(QString code) { m_current_lottery = std::move(code); }
  const nlohmann::ordered_json& lottery_configs() const { return m_lottery_configs; }
  // Shared with worker threads, which never touch the manager itself.
  const std::shared_ptr<桌面开奖查询服务>& 数据服务() const { return m_service; }
  const std::optional<QDateTime>& last_update_time() const { return m_last_update_time; }
  void set_last_update_time(std::optional<QDateTime> time) { m_last_update_time = std::move(time); }

  const auto& data_cache() const { return m_service->数据缓存(); }
  const auto& stats_cache() const { return m_service->统计缓存(); }
  const auto& frequency_cache() const { return m_service->频率缓存(); }
  const auto& trend_cache() const { return m_service->走势缓存(); }

  开奖数据行列表 get_latest_data(const 宽松数值& limit = 50, bool use_cache = true);
  开奖数据行列表 _从开奖数据库读取最新数据(const 宽松数值& limit = 50) const;
  int _解析统计期数(const 宽松数值& periods = {}, int 默认期数 = 50) const;

  // Never throws: errors are logged and give 0.
  qint64 统计本地开奖记录数量(const std::optional<QString>& lottery_type = std::nullopt) const;
  // Never throws: errors are logged and give false. The file is replaced only
  // when the whole export was written.
  bool export_data(const QString& filename, const 宽松数值& limit = 500);
  QString clean_number_string(const QString& number_str) const;

  基础统计列表 calculate_statistics(std::span<const 桌面开奖记录行> data,
                                    bool use_cache = true) const;
  号码频率列表 get_number_frequency(const 宽松数值& periods = {}, bool use_cache = true) const;
  共享和值走势 get_sum_trend(const 宽松数值& periods = {}, bool use_cache = true) const;
  共享走势图数据 get_trend_data(const 宽松数值& periods = {}, bool use_cache = true) const;

  void 清理彩种缓存(const std::optional<QString>& lottery_type = std::nullopt);
  // Never throws: errors are logged and give 0.
  qint64 trim_local_draw_records(const std::optional<QString>& lottery_type = std::nullopt,
                                 qint64 keep_count = 10000);

 private:
  QString m_current_lottery;
  nlohmann::ordered_json m_lottery_configs;
  std::shared_ptr<桌面开奖查询服务> m_service;
  std::optional<QDateTime> m_last_update_time;
};

using 数据管理器 = DataManager;

// The export's text: UTF-8 with a byte-order mark, comma separated, CRLF
// line ends, header then one line per row.
QByteArray 生成开奖数据CSV(std::span<const 桌面开奖记录行> rows);
// The latest `limit` draws of one lottery as that CSV file; safe on a worker
// thread. Never throws: errors are logged and give false.
bool 导出开奖数据(const 桌面开奖查询服务& 数据服务, const QString& 彩种代码,
                  const QString& filename, const 宽松数值& limit = 500);
