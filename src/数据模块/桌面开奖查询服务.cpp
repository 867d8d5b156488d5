/*
 * Turns stored draw records into display rows and derived statistics, keeping recent results in
 * four caches. A typical call normalises its count, builds a key from the result kind, lottery
 * code and parameters, tries the cache, and on a miss reads the source, converts and stores.
 * Frequencies and trends take their rows from the latest-draws read, so a miss there may still be
 * served by cached rows. The adapter at the end fits the unified draw service to the source
 * interface, including windows that reach deeper than one read allows.
 */
#include "数据模块/桌面开奖查询服务.h"

#include "common/错误类型.h"
#include "数据模块/彩票开奖配置.h"
#include "日志模块/日志工具.h"
#include "日志模块/限频日志.h"
#include "网络数据平台/统一开奖数据服务.h"

#include <algorithm>

namespace {

日志器 查询服务日志() { return 获取日志器("数据模块.桌面开奖查询服务"); }

QString count_text(long long value) { return QString::number(value); }

void remove_lottery_entries(auto& cache, const QString& code) {
  for (const 查询缓存键& key : cache.keys()) {
    // Clearing by lottery relies on every key holding the code in second place. The comparison is
    // exact, so the code must be spelled as it was when the entry was stored.
    if (key.size() >= 2 && key[1] == code) {
      cache.remove(key);
    }
  }
}

}  // namespace

// Null or absent arguments are replaced by defaults, so the source and the statistics service are
// never null afterwards. Without a given source, construction opens the local database.
桌面开奖查询服务::桌面开奖查询服务(std::shared_ptr<const 开奖记录读取源> 开奖数据服务,
                                   std::optional<nlohmann::ordered_json> 彩种配置,
                                   std::shared_ptr<const 开奖统计服务> 统计服务,
                                   缓存时钟函数 缓存时钟)
    : m_数据缓存(8, 120, 缓存时钟),
      m_统计缓存(12, 300, 缓存时钟),
      m_频率缓存(12, 300, 缓存时钟),
      m_走势缓存(12, 300, 缓存时钟),
      m_source(开奖数据服务 ? std::move(开奖数据服务) : 创建本地开奖记录读取源()),
      m_configs(彩种配置 ? std::move(*彩种配置) : ::彩票配置()),
      m_stats(统计服务 ? std::move(统计服务) : std::make_shared<const 开奖统计服务>()) {}

// A record with a blank issue or no digits in its number yields no row. Digits 3, 0, 7 give the
// text "3 0 7", a sum of 10 and a span of 7.
std::optional<桌面开奖记录行> 桌面开奖查询服务::_转换标准记录(const 标准开奖记录& 记录) {
  const QString issue = 记录.期号.trimmed();
  const QString digits = 开奖统计服务::清理号码文本(记录.开奖号码);
  if (issue.isEmpty() || digits.isEmpty()) {
    return std::nullopt;
  }
  桌面开奖记录行 row;
  row.期号 = issue;
  QString spaced;
  spaced.reserve(digits.size() * 2);
  // Starting at the opposite ends of 0..9 lets the first digit set both bounds; there is at least
  // one digit here.
  int low = 9;
  int high = 0;
  for (QChar ch : digits) {
    const int value = ch.unicode() - u'0';
    if (!spaced.isEmpty()) {
      spaced.append(QLatin1Char(' '));
    }
    spaced.append(ch);
    row.和值 += value;
    low = std::min(low, value);
    high = std::max(high, value);
  }
  row.开奖号码 = spaced;
  row.开奖时间 = 记录.开奖时间;
  row.跨度 = high - low;
  return row;
}

// Unusable records are dropped, so the result can be shorter than the list read; order is kept.
std::vector<桌面开奖记录行> 桌面开奖查询服务::_转换标准记录列表(
    const std::vector<标准开奖记录>& 记录列表) {
  std::vector<桌面开奖记录行> rows;
  rows.reserve(记录列表.size());
  for (const 标准开奖记录& record : 记录列表) {
    if (auto row = _转换标准记录(record)) {
      rows.push_back(std::move(*row));
    }
  }
  return rows;
}

开奖数据行列表 桌面开奖查询服务::读取最新数据(const QString& 彩种代码, const 宽松数值& 限制条数,
                                              bool 使用缓存) const {
  const int count = 规范化期数(限制条数);
  // Results for more than 1000 draws are neither looked up nor stored, which keeps long lists from
  // staying in memory.
  const bool cacheable = count <= 最大内存缓存期数;
  const 查询缓存键 key{QStringLiteral("最新数据"), 彩种代码, count_text(count)};
  if (使用缓存 && cacheable) {
    if (auto cached = m_数据缓存.get(key)) {
      return *cached;
    }
  }
  auto rows = std::make_shared<const std::vector<桌面开奖记录行>>(
      _转换标准记录列表(m_source->读取最新开奖记录(彩种代码, count)));
  // Empty results are not stored, so the first draw of a lottery shows on the next read. Rows read
  // with the cache bypassed are stored too and refresh the entry.
  if (!rows->empty() && cacheable) {
    m_数据缓存.put(key, rows);
  }
  if (rows->empty()) {
    // Asked every second while a lottery waits for its first draw.
    static 限频日志 limiter;
    limiter.警告(查询服务日志(), "{} 本地开奖数据库暂无开奖记录", 获取彩种名称(彩种代码));
  }
  return rows;
}

开奖数据行列表 桌面开奖查询服务::读取趋势历史数据(const QString& 彩种代码, const 宽松数值& 历史上限,
                                                  const 宽松数值& 退期期数, bool 使用缓存) const {
  const auto limit = 历史上限.整数();
  // A missing, zero or negative limit means the largest single read, 10000.
  const long long count = limit && *limit > 0 ? *limit : 开奖记录读取源::最大单次查询条数;
  const long long offset = 规范化退期期数(退期期数);
  const long long window_size = std::min<long long>(count, 开奖记录读取源::最大单次查询条数);
  // The skipped draws count toward the limit as well: a window of 900 rolled back by 200 spans
  // 1100 and is not cached.
  const bool cacheable = window_size + offset <= 最大内存缓存期数;
  // The offset belongs in the key; without it a rolled-back window could be handed out as the
  // current one.
  const 查询缓存键 key{QStringLiteral("趋势历史"), 彩种代码, count_text(count), count_text(offset)};
  if (使用缓存 && cacheable) {
    if (auto cached = m_数据缓存.get(key)) {
      return *cached;
    }
  }
  const std::vector<桌面开奖记录行> rows = _转换标准记录列表(m_source->读取退期窗口开奖记录(
      彩种代码, static_cast<int>(window_size), static_cast<int>(offset)));
  // The source has already skipped the rolled-back draws, so the slice starts at 0; using the
  // offset again would skip them twice.
  const std::span<const 桌面开奖记录行> window = 截取窗口(rows, 0, window_size);
  auto result = std::make_shared<const std::vector<桌面开奖记录行>>(window.begin(), window.end());
  if (!result->empty() && cacheable) {
    m_数据缓存.put(key, result);
  }
  return result;
}

// Reads the source directly on each call, so a new draw is not hidden by a cached list.
std::optional<QString> 桌面开奖查询服务::读取最新期号(const QString& 彩种代码) const {
  const std::vector<桌面开奖记录行> rows =
      _转换标准记录列表(m_source->读取最新开奖记录(彩种代码, 1));
  if (rows.empty() || rows.front().期号.isEmpty()) {
    return std::nullopt;
  }
  return rows.front().期号;
}

QStringList 桌面开奖查询服务::读取最新期号列表(const QString& 彩种代码,
                                               const 宽松数值& 限制条数) const {
  QStringList issues;
  for (const 桌面开奖记录行& row : *读取最新数据(彩种代码, 限制条数, false)) {
    issues.append(row.期号);
  }
  return issues;
}

基础统计列表 桌面开奖查询服务::计算基础统计(const QString& 彩种代码,
                                            std::span<const 桌面开奖记录行> 数据列表,
                                            const 宽松数值& 期数, bool 使用缓存) const {
  // Declared outside the branch because 数据列表 may become a view into this list, which must live
  // until the computation is done.
  开奖数据行列表 read;
  if (数据列表.empty()) {
    read = 读取最新数据(彩种代码, 期数, 使用缓存);
    数据列表 = *read;
  }
  if (数据列表.empty()) {
    return std::make_shared<const std::vector<基础统计记录>>();
  }
  // Rows are identified by their number and their first and last issue, not by content. This
  // relies on lists that agree in these holding the same draws.
  const 查询缓存键 key{QStringLiteral("基础统计"), 彩种代码,
                       count_text(static_cast<long long>(数据列表.size())), 数据列表.front().期号,
                       数据列表.back().期号};
  if (使用缓存) {
    if (auto cached = m_统计缓存.get(key)) {
      return *cached;
    }
  }
  auto result = std::make_shared<const std::vector<基础统计记录>>(m_stats->计算基础统计(数据列表));
  if (!result->empty()) {
    m_统计缓存.put(key, result);
  }
  return result;
}

号码频率列表 桌面开奖查询服务::统计号码频率(const QString& 彩种代码, const 宽松数值& 期数,
                                            bool 使用缓存) const {
  const int count = 规范化期数(期数);
  const 查询缓存键 key{QStringLiteral("号码频率"), 彩种代码, count_text(count)};
  if (使用缓存) {
    if (auto cached = m_频率缓存.get(key)) {
      return *cached;
    }
  }
  // The list returned by the read lives until the end of this full expression, so a view of its
  // rows stays valid during the count.
  const 号码频率列表 result =
      m_stats->统计号码频率(行视图(读取最新数据(彩种代码, count, 使用缓存)));
  m_频率缓存.put(key, result);
  return result;
}

共享和值走势 桌面开奖查询服务::计算和值走势(const QString& 彩种代码, const 宽松数值& 期数,
                                            bool 使用缓存) const {
  // The kind string and the list type belong together. Another trend needs its own kind, because
  // an entry of a different type under the same key counts as a miss and gets overwritten.
  return 走势结果<和值走势列表>(
      QStringLiteral("和值走势"), 彩种代码, 期数, 使用缓存,
      [this](std::span<const 桌面开奖记录行> rows) { return m_stats->计算和值走势(rows); });
}

共享走势图数据 桌面开奖查询服务::获取走势图数据(const QString& 彩种代码, const 宽松数值& 期数,
                                                bool 使用缓存) const {
  return 走势结果<走势图数据列表>(
      QStringLiteral("走势图数据"), 彩种代码, 期数, 使用缓存,
      [this](std::span<const 桌面开奖记录行> rows) { return m_stats->获取走势图数据(rows); });
}

void 桌面开奖查询服务::清理缓存(const std::optional<QString>& 彩种代码) const {
  // An empty code means the same as none: everything is cleared.
  if (!彩种代码 || 彩种代码->isEmpty()) {
    m_数据缓存.clear();
    m_统计缓存.clear();
    m_频率缓存.clear();
    m_走势缓存.clear();
    return;
  }
  remove_lottery_entries(m_数据缓存, *彩种代码);
  remove_lottery_entries(m_统计缓存, *彩种代码);
  remove_lottery_entries(m_频率缓存, *彩种代码);
  remove_lottery_entries(m_走势缓存, *彩种代码);
}

int 桌面开奖查询服务::清理过期缓存() const {
  return m_数据缓存.prune_expired() + m_统计缓存.prune_expired() + m_频率缓存.prune_expired() +
         m_走势缓存.prune_expired();
}

int 桌面开奖查询服务::规范化期数(const 宽松数值& 期数, std::optional<int> 默认期数,
                                 std::optional<int> 最大期数) const {
  // The class name is spelled out because the parameter 默认期数 hides the constant of that name.
  return 开奖统计服务::规范化期数(期数, 默认期数.value_or(桌面开奖查询服务::默认期数), 最大期数);
}

int 桌面开奖查询服务::规范化退期期数(const 宽松数值& 退期期数) const {
  return 开奖统计服务::规范化退期期数(退期期数);
}

QString 桌面开奖查询服务::清理号码文本(const QString& 文本) const {
  return 开奖统计服务::清理号码文本(文本);
}

QString 桌面开奖查询服务::获取彩种名称(const QString& 彩种代码) const {
  // The leading :: picks the free function; without it this method would call itself without end.
  return ::获取彩种名称(彩种代码);
}

int 桌面开奖查询服务::获取彩种位数(const QString& 彩种代码) const {
  return ::获取彩种号码位数(彩种代码);
}

namespace {

// The unified draw data service over the local database; making it creates
// or upgrades the database file. Counting and trimming go to its manager.
class 统一服务读取源 final : public 开奖记录读取源 {
 public:
  std::vector<标准开奖记录> 读取最新开奖记录(const QString& 彩种代码, int 限制条数) const override {
    return as_records(m_service.读取最新开奖记录(彩种代码, 限制条数));
  }

  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString& 彩种代码,
                                                 int 限制条数) const override {
    return as_records(m_service.读取历史窗口开奖记录(彩种代码, 限制条数));
  }

  std::vector<标准开奖记录> 读取退期窗口开奖记录(const QString& 彩种代码, int 限制条数,
                                                 int 退期期数) const override {
    // While the window plus the skipped draws fit into one read, the base version reads both and
    // drops the newest.
    if (退期期数 <= 0 || 限制条数 + 退期期数 <= 最大单次查询条数) {
      return 开奖记录读取源::读取退期窗口开奖记录(彩种代码, 限制条数, 退期期数);
    }
    // One read is capped at 10000 rows: find the newest kept issue first,
    // then read the window that ends there.
    const auto newest =
        m_service.读取历史窗口开奖记录(彩种代码, std::min(退期期数 + 1, 最大单次查询条数));
    // For 10000 draws rolled back by 200, 201 rows are read and newest[200] is the first one kept.
    // If too few draws exist, or the roll-back is 10000 or more, that index is out of reach and
    // the window is empty.
    if (static_cast<int>(newest.size()) <= 退期期数) return {};
    return as_records(
        m_service.读取历史窗口开奖记录(彩种代码, 限制条数, newest[退期期数].期号, true));
  }

  std::optional<qint64> 统计开奖记录数量(const QString& 彩种代码) const override {
    return m_service.数据库().统计开奖记录数量(彩种代码);
  }

  std::optional<qint64> 裁剪彩种开奖记录(const QString& 彩种代码, qint64 保留期数) const override {
    return m_service.数据库().裁剪彩种开奖记录(彩种代码, 保留期数);
  }

 private:
  // Only these four fields are carried over; a conversion that needs another stored field must
  // have it copied here as well.
  static std::vector<标准开奖记录> as_records(const 开奖记录映射列表& rows) {
    std::vector<标准开奖记录> records;
    records.reserve(rows.size());
    for (const 已存开奖记录& row : rows) {
      标准开奖记录 record;
      record.彩种代码 = row.彩种代码;
      record.期号 = row.期号;
      record.开奖号码 = row.开奖号码;
      record.开奖时间 = row.开奖时间;
      records.push_back(std::move(record));
    }
    return records;
  }

  统一开奖数据服务 m_service;
};
// The window arithmetic uses the interface's limit while the service has its own. If the two
// drifted apart, a capped read could come back short and a window that exists would look empty.
static_assert(统一开奖数据服务::最大单次查询条数 == 开奖记录读取源::最大单次查询条数);

}  // namespace

// Each call builds a separate source with its own service, so callers share one by sharing the
// pointer.
std::shared_ptr<const 开奖记录读取源> 创建本地开奖记录读取源() {
  return std::make_shared<const 统一服务读取源>();
}
