#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

// One draw as every source hands it to the draw database. Values are stored
// exactly as given: the record never trims or normalises them.
struct 标准开奖记录 {
  QString 彩种代码;
  QString 期号;
  QString 开奖号码;  // drawn digits in drawn order, comma separated
  QString 开奖时间;  // "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd", Beijing time; may be empty
  QString 来源名称;
  QString 来源期号;  // the issue exactly as the source gave it
  QString 格林期号;
  QString 区块编号;
  QString 原始哈希;
  QString 数据状态 = QStringLiteral("正式");  // "正式", "待确认" or "已修正"
  QString 来源载荷;                           // the raw source payload as JSON text

  // Provided, not defaulted: an empty record (readers append ten thousand)
  // runs only the fields' initialisers instead of first zero-filling the
  // whole object, a string-store instruction whose start-up cost showed.
  标准开奖记录() {}
  标准开奖记录(QString 彩种代码_, QString 期号_, QString 开奖号码_, QString 开奖时间_,
               QString 来源名称_, QString 来源期号_ = {}, QString 格林期号_ = {},
               QString 区块编号_ = {}, QString 原始哈希_ = {},
               QString 数据状态_ = QStringLiteral("正式"), QString 来源载荷_ = {});

  // The problems of this record, in check order; empty when it is valid.
  QStringList 校验() const;
  // The draw time (Beijing time); no value when empty or in neither form.
  std::optional<QDateTime> 开奖时间对象() const;

  bool operator==(const 标准开奖记录&) const = default;
};

// The eleven fields under their own names, in order.
nlohmann::ordered_json 转字典(const 标准开奖记录& record);

// "use_new" lets the server's numbers win over differing local ones;
// "record" only logs the conflict.
enum class 冲突处理策略 { 记录, 采用新数据 };
QString 冲突策略文本(冲突处理策略 policy);  // "record" / "use_new"
// Trimmed and lower-cased; "use_new" is 采用新数据, anything else 记录.
冲突处理策略 解析冲突策略(const QString& text);

using StandardDrawRecord = 标准开奖记录;
