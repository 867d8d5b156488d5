#pragma once

#include "数据模块/开奖统计服务.h"
#include "数据模块/缓存工具.h"
#include "网络数据平台/数据模型.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

// The reads the desktop needs of the unified draw data service: standard
// records newest first, plus the two database operations DataManager
// forwards. A source without a database answers the latter with no value.
class 开奖记录读取源 {
 public:
  static constexpr int 最大单次查询条数 = 10000;

  virtual ~开奖记录读取源() = default;
  virtual std::vector<标准开奖记录> 读取最新开奖记录(const QString& 彩种代码,
                                                     int 限制条数) const = 0;
  virtual std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString& 彩种代码,
                                                         int 限制条数) const = 0;
  // The `限制条数` records that follow the newest `退期期数`, newest first,
  // so a roll-back shifts the window instead of shrinking it.
  virtual std::vector<标准开奖记录> 读取退期窗口开奖记录(const QString& 彩种代码, int 限制条数,
                                                         int 退期期数) const {
    auto records = 读取历史窗口开奖记录(彩种代码, 限制条数 + 退期期数);
    records.erase(records.begin(),
                  records.begin() + std::min<std::size_t>(records.size(), 退期期数));
    return records;
  }
  virtual std::optional<qint64> 统计开奖记录数量(const QString& /*彩种代码*/) const {
    return std::nullopt;
  }
  virtual std::optional<qint64> 裁剪彩种开奖记录(const QString& /*彩种代码*/,
                                                 qint64 /*保留期数*/) const {
    return std::nullopt;
  }
};

// The unified draw data service over the local database (creates or
// upgrades it on construction).
std::shared_ptr<const 开奖记录读取源> 创建本地开奖记录读取源();

// Cache keys: the kind of result, the lottery code as given, then the
// operation's own parts.
using 查询缓存键 = QStringList;
struct 查询缓存键哈希 {
  std::size_t operator()(const 查询缓存键& key) const noexcept { return qHash(key); }
};

using 基础统计列表 = std::shared_ptr<const std::vector<基础统计记录>>;
using 共享和值走势 = std::shared_ptr<const 和值走势列表>;
using 共享走势图数据 = std::shared_ptr<const 走势图数据列表>;
using 走势缓存值 = std::variant<共享和值走势, 共享走势图数据>;

// Pages read draws only through this service: standard records become draw
// rows, and recent results stay in four small caches. Lists handed out may
// be the cached lists themselves; they are immutable. One instance may be
// reached from several threads: the caches lock themselves.
class 桌面开奖查询服务 {
 public:
  static constexpr int 默认期数 = 50;
  static constexpr int 最大内存缓存期数 = 1000;

  explicit 桌面开奖查询服务(std::shared_ptr<const 开奖记录读取源> 开奖数据服务 = nullptr,
                            std::optional<nlohmann::ordered_json> 彩种配置 = std::nullopt,
                            std::shared_ptr<const 开奖统计服务> 统计服务 = nullptr,
                            缓存时钟函数 缓存时钟 = {});

  const std::shared_ptr<const 开奖记录读取源>& 开奖数据服务() const { return m_source; }
  const nlohmann::ordered_json& 彩种配置() const { return m_configs; }
  const std::shared_ptr<const 开奖统计服务>& 统计服务() const { return m_stats; }

  // The caches, for inspection; the service alone fills and clears them.
  const auto& 数据缓存() const { return m_数据缓存; }
  const auto& 统计缓存() const { return m_统计缓存; }
  const auto& 频率缓存() const { return m_频率缓存; }
  const auto& 走势缓存() const { return m_走势缓存; }

  // Newest first, at most 10000 rows; never null.
  开奖数据行列表 读取最新数据(const QString& 彩种代码, const 宽松数值& 限制条数 = 默认期数,
                              bool 使用缓存 = true) const;
  // The history window, skipping the newest `退期期数` draws for replay.
  开奖数据行列表 读取趋势历史数据(const QString& 彩种代码, const 宽松数值& 历史上限 = 10000,
                                  const 宽松数值& 退期期数 = 0, bool 使用缓存 = true) const;
  QStringList 读取最新期号列表(const QString& 彩种代码, const 宽松数值& 限制条数 = 默认期数) const;

  // Over the given rows when there are any, else over the latest draws.
  基础统计列表 计算基础统计(const QString& 彩种代码, std::span<const 桌面开奖记录行> 数据列表 = {},
                            const 宽松数值& 期数 = 默认期数, bool 使用缓存 = true) const;
  号码频率列表 统计号码频率(const QString& 彩种代码, const 宽松数值& 期数 = {},
                            bool 使用缓存 = true) const;
  共享和值走势 计算和值走势(const QString& 彩种代码, const 宽松数值& 期数 = {},
                            bool 使用缓存 = true) const;
  // Oldest first.
  共享走势图数据 获取走势图数据(const QString& 彩种代码, const 宽松数值& 期数 = {},
                                bool 使用缓存 = true) const;

  // All four caches, or one lottery's entries in them.
  void 清理缓存(const std::optional<QString>& 彩种代码 = std::nullopt) const;
  int 清理过期缓存() const;

  int 规范化期数(const 宽松数值& 期数, std::optional<int> 默认期数 = std::nullopt,
                 std::optional<int> 最大期数 = std::nullopt) const;
  int 规范化退期期数(const 宽松数值& 退期期数) const;
  QString 清理号码文本(const QString& 文本) const;

  QString 获取彩种名称(const QString& 彩种代码) const;
  int 获取彩种位数(const QString& 彩种代码) const;

  static std::vector<桌面开奖记录行> _转换标准记录列表(const std::vector<标准开奖记录>& 记录列表);
  static std::optional<桌面开奖记录行> _转换标准记录(const 标准开奖记录& 记录);

 private:
  // Internally locked, so const reads may fill them.
  mutable LRUCache<查询缓存键, 开奖数据行列表, 查询缓存键哈希> m_数据缓存;
  mutable LRUCache<查询缓存键, 基础统计列表, 查询缓存键哈希> m_统计缓存;
  mutable LRUCache<查询缓存键, 号码频率列表, 查询缓存键哈希> m_频率缓存;
  mutable LRUCache<查询缓存键, 走势缓存值, 查询缓存键哈希> m_走势缓存;

  std::shared_ptr<const 开奖记录读取源> m_source;
  nlohmann::ordered_json m_configs;
  std::shared_ptr<const 开奖统计服务> m_stats;

  // Both trend results share 走势缓存 under their own key kinds.
  template <typename List, typename Compute>
  std::shared_ptr<const List> 走势结果(const QString& kind, const QString& code,
                                       const 宽松数值& count_value, bool use_cache,
                                       Compute compute) const {
    const int count = 规范化期数(count_value);
    const 查询缓存键 key{kind, code, QString::number(count)};
    if (use_cache) {
      if (auto cached = m_走势缓存.get(key)) {
        if (const auto* value = std::get_if<std::shared_ptr<const List>>(&*cached)) {
          return *value;
        }
      }
    }
    auto result =
        std::make_shared<const List>(compute(行视图(读取最新数据(code, count, use_cache))));
    if (!result->empty()) {
      m_走势缓存.put(key, result);
    }
    return result;
  }
};
