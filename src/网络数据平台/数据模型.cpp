/*
 * Implements the draw record's checks, the reading of its draw time, its JSON form and the text
 * form of the conflict policy. Trimming is done on copies for the comparison, so the record's own
 * fields stay as they were given.
 */
#include "网络数据平台/数据模型.h"

#include "common/utf8.h"
#include "common/时钟工具.h"

#include <QTimeZone>

标准开奖记录::标准开奖记录(QString 彩种代码_, QString 期号_, QString 开奖号码_, QString 开奖时间_,
                           QString 来源名称_, QString 来源期号_, QString 格林期号_,
                           QString 区块编号_, QString 原始哈希_, QString 数据状态_,
                           QString 来源载荷_)
    : 彩种代码(std::move(彩种代码_)),
      期号(std::move(期号_)),
      开奖号码(std::move(开奖号码_)),
      开奖时间(std::move(开奖时间_)),
      来源名称(std::move(来源名称_)),
      来源期号(std::move(来源期号_)),
      格林期号(std::move(格林期号_)),
      区块编号(std::move(区块编号_)),
      原始哈希(std::move(原始哈希_)),
      数据状态(std::move(数据状态_)),
      来源载荷(std::move(来源载荷_)) {}

// All checks run even after one has failed, so a single call reports every problem found. The draw
// time is not among them.
QStringList 标准开奖记录::校验() const {
  QStringList problems;
  if (彩种代码.trimmed().isEmpty()) {
    problems << QStringLiteral("彩种代码不能为空");
  }
  if (期号.trimmed().isEmpty()) {
    problems << QStringLiteral("期号不能为空");
  }
  if (开奖号码.trimmed().isEmpty()) {
    problems << QStringLiteral("开奖号码不能为空");
  }
  if (来源名称.trimmed().isEmpty()) {
    problems << QStringLiteral("来源名称不能为空");
  }
  // Compared untrimmed, unlike the fields above, so "正式" with a trailing space is reported.
  if (数据状态 != QStringLiteral("正式") && 数据状态 != QStringLiteral("待确认") &&
      数据状态 != QStringLiteral("已修正")) {
    problems << QStringLiteral("数据状态不合法：") + 数据状态;
  }
  return problems;
}

std::optional<QDateTime> 标准开奖记录::开奖时间对象() const {
  if (开奖时间.isEmpty()) {
    return std::nullopt;
  }
  if (auto full = 时钟::解析北京时间(开奖时间)) {
    return full;
  }
  const QDate day = QDate::fromString(开奖时间, QStringLiteral("yyyy-MM-dd"));
  if (!day.isValid()) {
    return std::nullopt;
  }
  // A date alone counts as midnight: "2026-06-01" gives 2026-06-01 00:00:00. The offset is fixed,
  // so the machine's own time zone has no influence.
  return QDateTime(day, QTime(0, 0), QTimeZone(时钟::北京时区偏移秒));
}

// ordered_json keeps insertion order, so the order of this list is the order of the output.
nlohmann::ordered_json 转字典(const 标准开奖记录& r) {
  using utf8::from_qstring;
  return nlohmann::ordered_json{
      {"彩种代码", from_qstring(r.彩种代码)}, {"期号", from_qstring(r.期号)},
      {"开奖号码", from_qstring(r.开奖号码)}, {"开奖时间", from_qstring(r.开奖时间)},
      {"来源名称", from_qstring(r.来源名称)}, {"来源期号", from_qstring(r.来源期号)},
      {"格林期号", from_qstring(r.格林期号)}, {"区块编号", from_qstring(r.区块编号)},
      {"原始哈希", from_qstring(r.原始哈希)}, {"数据状态", from_qstring(r.数据状态)},
      {"来源载荷", from_qstring(r.来源载荷)},
  };
}

QString 冲突策略文本(冲突处理策略 policy) {
  return policy == 冲突处理策略::采用新数据 ? QStringLiteral("use_new") : QStringLiteral("record");
}

// Falling back to 记录 keeps a mistyped setting from replacing local numbers.
冲突处理策略 解析冲突策略(const QString& text) {
  return text.trimmed().toLower() == QStringLiteral("use_new") ? 冲突处理策略::采用新数据
                                                               : 冲突处理策略::记录;
}
