/*
 * Ties one query service to a current lottery code and writes draw rows out as CSV. Reads resolve
 * a loose count, then go to the shared service with that code, so they share its caches with other
 * holders of the service. Counting and trimming instead go straight to the service's read source.
 * The export is a free function over a const service, and the member version only supplies the
 * current lottery.
 */
#include "数据模块/数据管理器.h"

#include "数据模块/彩票开奖配置.h"
#include "日志模块/日志工具.h"

#include <QSaveFile>

#include <algorithm>

namespace {

日志器 logger() { return 获取日志器("数据模块.数据管理器"); }

// Quotes a field only when a comma, quote or line break would otherwise split it; a"b becomes
// "a""b".
QString csv_field(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
      !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
    return text;
  }
  QString quoted = text;
  // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
  // too.
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void append_line(QByteArray& out, const QStringList& fields) {
  QStringList escaped;
  for (const QString& field : fields) {
    escaped.append(csv_field(field));
  }
  out.append(escaped.join(QLatin1Char(',')).toUtf8());
  out.append("\r\n");
}

}  // namespace

QByteArray 生成开奖数据CSV(std::span<const 桌面开奖记录行> rows) {
  // The byte-order mark lets spreadsheet programs recognise the text as UTF-8, which the Chinese
  // headers need.
  QByteArray out("\xEF\xBB\xBF");
  append_line(out, {QStringLiteral("期号"), QStringLiteral("开奖号码"), QStringLiteral("开奖时间"),
                    QStringLiteral("和值"), QStringLiteral("跨度")});
  for (const 桌面开奖记录行& row : rows) {
    append_line(out, {row.期号, row.开奖号码, row.开奖时间, QString::number(row.和值),
                      QString::number(row.跨度)});
  }
  return out;
}

DataManager::DataManager(std::shared_ptr<桌面开奖查询服务> service)
    : m_current_lottery(默认彩种代码()), m_lottery_configs(彩票配置()) {
  // Without a given service, the null source makes the new one open the local database itself.
  m_service =
      service ? std::move(service) : std::make_shared<桌面开奖查询服务>(nullptr, m_lottery_configs);
  logger()->info("数据管理器已启用本地开奖数据库模式");
}

开奖数据行列表 DataManager::get_latest_data(const 宽松数值& limit, bool use_cache) {
  const int count = _解析统计期数(limit);
  开奖数据行列表 rows = m_service->读取最新数据(m_current_lottery, count, use_cache);
  if (rows->empty()) {
    logger()->warn("{} 本地开奖数据库暂无开奖记录", 获取彩种名称(m_current_lottery));
  }
  return rows;
}

开奖数据行列表 DataManager::_从开奖数据库读取最新数据(const 宽松数值& limit) const {
  return m_service->读取最新数据(m_current_lottery, limit, true);
}

int DataManager::_解析统计期数(const 宽松数值& periods, int 默认期数) const {
  return m_service->规范化期数(periods, 默认期数);
}

qint64 DataManager::统计本地开奖记录数量(const std::optional<QString>& lottery_type) const {
  // Only an absent argument means the current lottery; a blank code that was passed in is not
  // replaced and gives 0.
  const QString code = lottery_type.value_or(m_current_lottery).trimmed();
  if (code.isEmpty()) {
    return 0;
  }
  try {
    // A source without a database answers with no value, which becomes 0 here.
    return std::max<qint64>(0, m_service->开奖数据服务()->统计开奖记录数量(code).value_or(0));
  } catch (const std::exception& error) {
    logger()->warn("统计{}本地开奖记录数量失败：{}", code, error.what());
    return 0;
  }
}

bool DataManager::export_data(const QString& filename, const 宽松数值& limit) {
  return 导出开奖数据(*m_service, m_current_lottery, filename, limit);
}

bool 导出开奖数据(const 桌面开奖查询服务& 数据服务, const QString& 彩种代码,
                  const QString& filename, const 宽松数值& limit) {
  try {
    // Bypassing the cache makes the file hold what the source returns now. The fresh rows may
    // still be stored for later cached reads.
    const 开奖数据行列表 rows =
        数据服务.读取最新数据(彩种代码, 数据服务.规范化期数(limit, 50), false);
    // Leaving before the file is opened keeps an earlier export when there is nothing to write.
    if (rows->empty()) {
      logger()->warn("{} 本地开奖数据库暂无开奖记录", 获取彩种名称(彩种代码));
      return false;
    }
    // Written beside the target and moved over it only when complete, so a
    // failed export leaves an earlier file intact.
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly)) {
      throw 系统错误(file.errorString());
    }
    const QByteArray text = 生成开奖数据CSV(*rows);
    // A short write skips commit(), and a QSaveFile destroyed without a commit discards its
    // temporary file.
    if (file.write(text) != text.size() || !file.commit()) {
      throw 系统错误(file.errorString());
    }
    logger()->info("已导出{}条{}数据到：{}", rows->size(), 彩种代码, filename);
    return true;
  } catch (const std::exception& error) {
    logger()->error("导出数据失败：{}", error.what());
    return false;
  }
}

QString DataManager::clean_number_string(const QString& number_str) const {
  return m_service->清理号码文本(number_str);
}

基础统计列表 DataManager::calculate_statistics(std::span<const 桌面开奖记录行> data,
                                               bool use_cache) const {
  // The 50 matters only when `data` is empty and the service reads the latest draws instead;
  // otherwise the statistics cover the rows given.
  return m_service->计算基础统计(m_current_lottery, data, 50, use_cache);
}

号码频率列表 DataManager::get_number_frequency(const 宽松数值& periods, bool use_cache) const {
  return m_service->统计号码频率(m_current_lottery, _解析统计期数(periods), use_cache);
}

共享和值走势 DataManager::get_sum_trend(const 宽松数值& periods, bool use_cache) const {
  return m_service->计算和值走势(m_current_lottery, _解析统计期数(periods), use_cache);
}

共享走势图数据 DataManager::get_trend_data(const 宽松数值& periods, bool use_cache) const {
  return m_service->获取走势图数据(m_current_lottery, _解析统计期数(periods), use_cache);
}

void DataManager::清理彩种缓存(const std::optional<QString>& lottery_type) {
  const QString code = lottery_type.value_or(m_current_lottery);
  // An empty code reaches the service as "no lottery" and clears the entries of all lotteries.
  m_service->清理缓存(code);
}

qint64 DataManager::trim_local_draw_records(const std::optional<QString>& lottery_type,
                                            qint64 keep_count) {
  const QString code = lottery_type.value_or(m_current_lottery).trimmed();
  if (code.isEmpty()) {
    return 0;
  }
  try {
    // A keep_count of 0 or below is raised to 1, so a trim is never asked to keep nothing.
    const qint64 deleted =
        std::max<qint64>(0, m_service->开奖数据服务()
                                ->裁剪彩种开奖记录(code, std::max<qint64>(1, keep_count))
                                .value_or(0));
    // Cached lists could still show the deleted rows, so they are dropped, but only when something
    // was removed.
    if (deleted > 0) {
      清理彩种缓存(code);
    }
    return deleted;
  } catch (const std::exception& error) {
    logger()->warn("裁剪{}本地开奖记录失败：{}", code, error.what());
    return 0;
  }
}
