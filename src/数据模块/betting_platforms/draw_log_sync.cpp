/*
 * Stores a platform's draw snapshot in the local draw database and reports what became of the
 * draws. Records are normalised and checked first, then those that pass go to the database in one
 * call, whose counts fill the result and its message. A missing lottery code or a batch with no
 * usable record returns before anything is saved.
 */
#include "数据模块/betting_platforms/draw_log_sync.h"

#include "网络数据平台/draw_source_runtime_policy.h"
#include "网络数据平台/数据库管理器.h"
#include "网络数据平台/默认彩种配置.h"

#include <optional>

namespace draw_log_sync {

// The number as the store keeps it: its digits joined by ",".
QString digits_joined(const QString& number) {
  // "35019" and "3,5,0,1,9" both come out as 3,5,0,1,9, so the way a platform separates digits
  // makes no difference to the stored number.
  QStringList digits;
  for (QChar c : number) {
    if (c >= u'0' && c <= u'9') {
      digits << QString(c);
    }
  }
  return digits.join(QLatin1Char(','));
}

QString message_of(const PlatformDrawLogSyncResult& r) {
  // A batch with nothing but invalid records does not land here, because its invalid count is not
  // zero.
  if (r.added_count == 0 && r.same_count == 0 && r.conflict_count == 0 && r.fixed_count == 0 &&
      r.skipped_count == 0 && r.invalid_count == 0) {
    return r.source_name + QStringLiteral("暂无新开奖记录。");
  }
  QString text = QStringLiteral("%1入库：新增%2条，相同%3条")
                     .arg(r.source_name)
                     .arg(r.added_count)
                     .arg(r.same_count);
  // New and identical draws are stated even at 0, these four just when they occur: 2 new, 1 same
  // and 1 conflict end in "新增2条，相同1条，冲突1条".
  const std::pair<const char*, int> optional_counts[] = {
      {"冲突", r.conflict_count},
      {"修正", r.fixed_count},
      {"跳过", r.skipped_count},
      {"无效", r.invalid_count},
  };
  for (const auto& [word, count] : optional_counts) {
    if (count != 0) {
      text += QStringLiteral("，%1%2条").arg(QString::fromUtf8(word)).arg(count);
    }
  }
  return text;
}

}  // namespace draw_log_sync

QString platform_draw_source_name(const QString& platform_display_name,
                                  const QString& platform_id) {
  QString label = platform_display_name.trimmed();
  if (label.isEmpty()) label = platform_id.trimmed();
  if (label.isEmpty()) label = QStringLiteral("真实平台");
  // The suffix test avoids doubling the word 平台 for names that already end in it.
  return label + (label.endsWith(QStringLiteral("平台")) ? QStringLiteral("开奖")
                                                         : QStringLiteral("平台开奖"));
}

PlatformDrawLogSyncResult sync_platform_draw_logs_to_local_database(
    const PlatformDrawLogSnapshot& snapshot, const DrawLogSyncRequest& request) {
  PlatformDrawLogSyncResult result;
  const QString lottery_code = request.lottery_code.trimmed();
  if (lottery_code.isEmpty()) {
    result.message = QStringLiteral("缺少Velqua彩种代码，平台开奖未入库。");
    return result;
  }
  // Counts the records as received, so it equals valid plus invalid once the loop below is
  // through.
  result.total_count = int(snapshot.records.size());
  result.source_name =
      platform_draw_source_name(request.platform_display_name, snapshot.platform_id);
  平台来源载荷参数 payload_fields;
  payload_fields.platform_id = snapshot.platform_id;
  payload_fields.platform_name = request.platform_display_name;
  payload_fields.line_id = request.line_id;
  payload_fields.game_id = snapshot.game_id;
  payload_fields.game_name = snapshot.game_name;
  payload_fields.endpoint = snapshot.source_endpoint.isEmpty() ? QStringLiteral("/game/open_logs")
                                                               : snapshot.source_endpoint;
  // Built once, since its fields come from the snapshot and the request and are the same for the
  // whole batch.
  const QString source_payload = build_platform_draw_source_payload(payload_fields);
  // A draw of another digit count is another game's or a broken one: never
  // stored as the lottery's official draw.
  const std::optional<正式彩种配置项> lottery = 获取正式彩种配置(lottery_code);

  std::vector<标准开奖记录> kept;
  for (const PlatformDrawLogRecord& record : snapshot.records) {
    const QString issue = record.issue_no.trimmed();
    const QString number = draw_log_sync::digits_joined(record.draw_number.trimmed());
    // Digits are one more than commas: "3,5,0,1,9" has four commas and five digits. Empty text
    // needs its own case, or it would count as one digit.
    const qsizetype digit_count = number.isEmpty() ? 0 : number.count(QLatin1Char(',')) + 1;
    // For a lottery without a configuration the digit count goes unchecked, and issue and number
    // merely have to be present.
    if (issue.isEmpty() || number.isEmpty() || (lottery && digit_count != lottery->号码位数)) {
      ++result.invalid_count;
      continue;
    }
    标准开奖记录 draw(lottery_code, issue, number, record.draw_time_text.trimmed(),
                      result.source_name, issue);
    draw.数据状态 = QStringLiteral("正式");
    draw.来源载荷 = source_payload;
    // Checked after status and payload are set, so the record is judged in the form in which it
    // will be stored.
    if (!draw.校验().isEmpty()) {
      ++result.invalid_count;
      continue;
    }
    // Text order agrees with number order for issues written in digits of equal length.
    if (result.latest_issue.isEmpty() || issue > result.latest_issue) {
      result.latest_issue = issue;
    }
    kept.push_back(std::move(draw));
  }
  result.valid_count = int(kept.size());
  if (kept.empty()) {
    result.message = QStringLiteral("平台开奖日志暂未识别到可入库记录。");
    return result;
  }

  // Declared outside the branch so that a database created here lives until the function returns;
  // `database` points into it.
  std::optional<数据库管理器> own_database;
  const 数据库管理器* database = request.database;
  if (database == nullptr) {
    database = &own_database.emplace();
  }
  database->确保数据库已初始化();
  const 保存结果计数 counts =
      统计保存结果(database->批量保存平台开奖记录(kept, false, 冲突处理策略::记录));
  result.added_count = counts.新增;
  result.same_count = counts.相同;
  result.conflict_count = counts.冲突;
  result.fixed_count = counts.修正;
  result.skipped_count = counts.跳过;
  result.message = draw_log_sync::message_of(result);
  return result;
}
