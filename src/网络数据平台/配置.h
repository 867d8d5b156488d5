#pragma once

#include <QMap>
#include <QString>

// Configuration of the draw-data platform: where its data lives and how long
// each kind of record is kept.

// Data retention; the two mappings are keyed by frequency type
// ("低频", "高频", "极速", "未知").
struct 数据保留策略 {
  int 原始采集保留天数 = 14;
  int 采集运行保留天数 = 30;
  int 服务器访问日志保留天数 = 30;
  int 服务器备份默认保留份数 = 3;
  int 数据冲突保留天数 = 365;
  QMap<QString, int> 标准开奖热库保留天数 = {{QStringLiteral("低频"), 3650},
                                             {QStringLiteral("高频"), 365},
                                             {QStringLiteral("极速"), 90},
                                             {QStringLiteral("未知"), 365}};
  QMap<QString, int> 用户本地默认保留期数 = {{QStringLiteral("低频"), 5000},
                                             {QStringLiteral("高频"), 20000},
                                             {QStringLiteral("极速"), 30000},
                                             {QStringLiteral("未知"), 10000}};
  qint64 服务器高频彩最大开奖记录数 = 300000;
  bool 服务器低频彩永久保留 = true;
  bool 标准开奖清理前必须归档 = true;

  bool operator==(const 数据保留策略&) const = default;
};

struct 数据平台配置 {
  QString 根目录;
  QString 运行数据目录;
  QString 开发数据库路径;  // the draw database the desktop program uses
  数据保留策略 保留策略;
  bool 是否写入默认彩种 = true;  // initialisation seeds the lottery table
};

// A retention policy with every default.
数据保留策略 默认保留策略();
// A configuration with every default; the paths are resolved at the call,
// from the runtime paths (and so from their environment overrides).
数据平台配置 默认数据平台配置();

using DataPlatformConfig = 数据平台配置;
inline 数据平台配置 DefaultDataPlatformConfig() { return 默认数据平台配置(); }
