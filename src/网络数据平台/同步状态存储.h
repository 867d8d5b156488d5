#pragma once

#include "网络数据平台/lottery_record_store.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

class 数据库管理器;

// The client-side bookkeeping reads and writes of the draw database that the
// download service needs: the newest stored draw, the change cursor, the
// per-lottery sync state and the download audit. Each call is one
// transaction on its own connection of the given manager.
namespace 同步状态存储 {

// Newest first: draws with a time, later times, larger issue numbers
// (dashes removed), larger issue texts, later rows.
std::optional<已存开奖记录> 读取最新开奖记录(const 数据库管理器& db, const QString& 彩种代码);
qint64 读取最新数据变更游标(const 数据库管理器& db);
qint64 统计开奖记录数量(const 数据库管理器& db, const QString& 彩种代码);

// Upsert of the lottery's row; 更新时间 becomes now.
void 保存本地同步状态(const 数据库管理器& db, const QString& 彩种代码, const QString& 最新本地期号,
                      const QString& 最新服务器期号, qint64 最新游标, qint64 本地记录数,
                      const QString& 最近同步状态, const QString& 最近同步说明,
                      const QString& 最近同步时间);
std::optional<nlohmann::ordered_json> 读取本地同步状态(const 数据库管理器& db,
                                                       const QString& 彩种代码);
// Every row, newest update first, then by lottery code.
std::vector<nlohmann::ordered_json> 读取全部本地同步状态(const 数据库管理器& db);

// Appends one audit row; an empty start or end time becomes now.
void 记录开奖数据下载(const 数据库管理器& db, const QString& 彩种代码, const QString& 下载模式,
                      const QString& 起始期号, const QString& 结束期号, qint64 请求条数,
                      qint64 新增条数, qint64 相同条数, qint64 冲突条数, qint64 无效条数,
                      const QString& 运行状态, const QString& 错误信息 = {},
                      const QString& 开始时间 = {}, const QString& 结束时间 = {});
// The newest audit rows by end time, then id, both descending.
std::vector<nlohmann::ordered_json> 读取最近开奖数据下载记录(const 数据库管理器& db,
                                                             int 限制条数 = 20);

}  // namespace 同步状态存储
