/*
 * Carries one draw download from request to bookkeeping: it validates the request, asks the
 * source, cleans the answer, saves it by merging or by replacing the whole window, and records the
 * outcome. 下载开奖记录 wraps run and turns its exceptions into redacted errors, with record_failure
 * writing the failure down first; a cancelled run passes through without such a record. State of a
 * run travels in 运行上下文, so the service itself holds just the database and the source.
 */
#include "网络数据平台/开奖数据下载服务.h"

#include "common/json_file.h"
#include "common/敏感信息脱敏.h"
#include "日志模块/日志工具.h"
#include "日志模块/限频日志.h"
#include "网络数据平台/HTTP客户端.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/开奖同步审计库.h"
#include "网络数据平台/开奖数据来源读数.h"
#include "网络数据平台/数据库管理器.h"

#include <algorithm>

using json = nlohmann::ordered_json;
using namespace 开奖来源读数;

namespace {

const QString kNoSource = QStringLiteral("官方中央数据服务暂未启用，当前无法下载开奖数据");
const QString kKeepLocal = QStringLiteral("，本地旧数据保持不变");

[[noreturn]] void refuse(const QString& message) { throw 开奖数据下载错误(message); }

// A mapping item becomes a record of the requested lottery.
标准开奖记录 record_from_mapping(const json& item, const QString& lottery) {
  // The English key is consulted when the Chinese one gives blank text, not merely when it is
  // absent.
  auto field = [&](const char* chinese, const char* english = nullptr) {
    QString value = json_text(item, chinese).trimmed();
    if (value.isEmpty() && english != nullptr) {
      value = json_text(item, english).trimmed();
    }
    return value;
  };
  const QString issue = field("期号", "issue");
  QString source_name = field("来源名称");
  // Here presence decides, not content: a missing 来源期号 falls back to 期号, while one that is present
  // but blank stays blank. The payload below follows the same rule.
  QString source_issue =
      item.contains("来源期号") ? field("来源期号") : json_text(item, "期号").trimmed();
  QString status = field("数据状态");
  QString payload = item.contains("来源载荷") ? json_text(item, "来源载荷").trimmed()
                                              : QStringLiteral("中央 API 下载");
  return 标准开奖记录(lottery, issue, field("开奖号码", "numbers"), field("开奖时间", "open_time"),
                      source_name.isEmpty() ? QStringLiteral("中央数据服务") : source_name,
                      source_issue, field("格林期号"), field("区块编号"), field("原始哈希"),
                      status.isEmpty() ? QStringLiteral("正式") : status, payload);
}

struct 下载保存计数 {
  int 新增 = 0, 相同 = 0, 冲突 = 0, 修正 = 0, 跳过 = 0;
  // Conflicts count as handled rows, but skipped ones do not; state_of relies on this to tell a
  // takeover from a real save.
  int 已保存() const { return 新增 + 相同 + 冲突 + 修正; }
};

// For a window replacement the server's numbers win, so conflicts are reported as corrections: 3
// 冲突 and 2 修正 become 0 and 5.
下载保存计数 count_results(const std::vector<开奖保存结果>& outcomes, bool conflict_as_fixed) {
  const 保存结果计数 c = 统计保存结果(outcomes);
  return {c.新增, c.相同, conflict_as_fixed ? 0 : c.冲突, c.修正 + (conflict_as_fixed ? c.冲突 : 0),
          c.跳过};
}

QString collection_hint(const json& status) {
  if (!status.is_object() || status.empty()) {
    return {};
  }
  const QString state = json_text(status, "status").trimmed();
  const QString message = json_text(status, "message").trimmed();
  // A source name alone is not worth a hint; a state or a message has to be there.
  if (state.isEmpty() && message.isEmpty()) {
    return {};
  }
  QString hint = QStringLiteral("服务器采集");
  const QString source = json_text(status, "source").trimmed();
  if (!source.isEmpty()) {
    hint += QStringLiteral("（") + source + QStringLiteral("）");
  }
  if (!state.isEmpty()) {
    hint += QStringLiteral("：") + state;
  }
  if (!message.isEmpty()) {
    hint += QStringLiteral("，") + message;
  }
  return hint;
}

QString quality_hint(const json& status) {
  json diagnosis = json::object();
  if (status.is_object()) {
    if (auto it = status.find("data_quality"); it != status.end()) {
      // A data_quality that is not an object means the fields are looked up in the outer status
      // instead. Without the key the diagnosis stays empty and no hint results.
      diagnosis = it->is_object() ? *it : status;
    }
  }
  const QString state = json_text(diagnosis, "status").trimmed();
  const QString message = json_text(diagnosis, "message").trimmed();
  if ((state.isEmpty() && message.isEmpty()) ||
      json_text(diagnosis, "risk_level").trimmed() == QStringLiteral("normal")) {
    return {};
  }
  if (!message.isEmpty()) {
    return QStringLiteral("服务器数据质量：") + (state.isEmpty() ? QStringLiteral("异常") : state) +
           QStringLiteral("，") + message;
  }
  return QStringLiteral("服务器数据质量：") + state;
}

QString with_hints(QString message, const json& status, bool both) {
  QStringList hints;
  if (both) {
    hints << collection_hint(status);
  }
  hints << quality_hint(status);
  for (const QString& hint : hints) {
    if (!hint.isEmpty()) {
      message += QStringLiteral("；") + hint;
    }
  }
  return message;
}

}  // namespace

// These texts are also stored in the audit and sync-state rows, so changing one makes new rows
// differ from those already written.
QString 运行状态文本(下载运行状态 state) {
  switch (state) {
    case 下载运行状态::成功:
      return QStringLiteral("成功");
    case 下载运行状态::部分成功:
      return QStringLiteral("部分成功");
    case 下载运行状态::失败:
      return QStringLiteral("失败");
    case 下载运行状态::无数据:
      return QStringLiteral("无数据");
    case 下载运行状态::已是最新:
      return QStringLiteral("已是最新");
    case 下载运行状态::平台源接管:
      return QStringLiteral("平台源接管");
  }
  return {};
}

json 转字典(const 开奖数据下载结果& r) {
  json mapping{
      {"彩种代码", r.彩种代码.toStdString()},
      {"下载模式", 下载模式文本(r.下载模式).toStdString()},
      {"运行状态", 运行状态文本(r.运行状态).toStdString()},
      {"请求条数", r.请求条数},
      {"返回条数", r.返回条数},
      {"新增条数", r.新增条数},
      {"相同条数", r.相同条数},
      {"冲突条数", r.冲突条数},
      {"修正条数", r.修正条数},
      {"无效条数", r.无效条数},
      {"最新本地期号", r.最新本地期号.toStdString()},
      {"最新服务器期号", r.最新服务器期号.toStdString()},
      {"最新游标", r.最新游标},
      {"是否还有更多", r.是否还有更多},
      {"说明", r.说明.toStdString()},
      {"服务器采集状态", r.服务器采集状态},
      {"是否完整窗口替换", r.是否完整窗口替换},
      {"替换写入条数", r.替换写入条数},
      {"替换删除条数", r.替换删除条数},
      {"跳过条数", r.跳过条数},
  };
  // The key is left out when there is no gap, so readers of the mapping must treat it as optional.
  if (r.最新窗口缺口期数 > 0) {
    mapping["最新窗口缺口期数"] = r.最新窗口缺口期数;
  }
  return mapping;
}

// Everything one run needs; the service itself stays stateless.
struct 开奖数据下载服务::运行上下文 {
  开奖数据下载请求 请求;  // validated, as the caller asked it
  开奖数据下载选项 选项;
  QString 开始时间;
  // Points to the caller's token, which has to outlive the run; the default is a token that is
  // never cancelled.
  const 取消令牌* cancel = &取消令牌::永不取消();
  QStringList 秘密;  // what the source would have to redact

  void check_cancel() const {
    if (cancel->已取消()) {
      throw 任务已取消();
    }
  }
};

namespace {

// What the source answered, cleaned.
struct 抓取结果 {
  开奖数据下载请求 请求;  // the request the source got
  std::vector<标准开奖记录> 有效记录;
  int 返回条数 = 0;
  int 无效条数 = 0;
  bool 还有更多 = false;
};

// Splits the answer into usable records and a count of the rest: 10 items of which 2 fail give
// 返回条数 10, 无效条数 2 and 8 records. 还有更多 is left for the caller to fill in.
抓取结果 clean_items(const 开奖数据下载请求& request, const std::vector<来源开奖条目>& items) {
  抓取结果 fetched;
  fetched.请求 = request;
  fetched.返回条数 = static_cast<int>(items.size());
  for (const 来源开奖条目& item : items) {
    std::optional<标准开奖记录> record;
    if (const auto* standard = std::get_if<标准开奖记录>(&item)) {
      // A ready-made record of another lottery is left unset and so counted as invalid. A mapping
      // item, in contrast, is given the requested lottery.
      if (standard->彩种代码 == request.彩种代码) {
        record = *standard;
      }
    } else if (const auto& mapping = std::get<json>(item); mapping.is_object()) {
      record = record_from_mapping(mapping, request.彩种代码);
    }
    if (record && record->校验().isEmpty()) {
      fetched.有效记录.push_back(std::move(*record));
    } else {
      ++fetched.无效条数;
    }
  }
  return fetched;
}

// The checks of a full-window replace; the window comes back newest first and cut.
void verify_window(抓取结果& fetched, const 完整窗口替换要求& rule) {
  const 开奖数据下载请求& request = fetched.请求;
  std::vector<标准开奖记录>& valid = fetched.有效记录;
  if (request.下载模式 != 开奖下载模式::最近期数) {
    refuse(QStringLiteral("完整窗口替换只支持最近期数历史同步"));
  }
  if (fetched.无效条数 > 0) {
    refuse(QStringLiteral("服务器返回的历史开奖记录中有%1条无效数据").arg(fetched.无效条数) +
           kKeepLocal);
  }
  if (valid.empty()) {
    refuse(QStringLiteral("服务器没有返回可用历史开奖记录") + kKeepLocal);
  }
  QSet<QString> issues;
  for (const auto& record : valid) {
    if (record.彩种代码 != request.彩种代码) {
      refuse(QStringLiteral("服务器返回了其它彩种的开奖记录") + kKeepLocal);
    }
    // Duplicates are compared on trimmed issues, so two that differ just in surrounding blanks
    // also refuse the window.
    const QString issue = record.期号.trimmed();
    if (issues.contains(issue)) {
      refuse(QStringLiteral("服务器返回的历史开奖记录存在重复期号 %1").arg(issue) + kKeepLocal);
    }
    issues.insert(issue);
    if (const QStringList problems = record.校验(); !problems.isEmpty()) {
      refuse(QStringLiteral("服务器返回的历史开奖记录不完整：") +
             problems.join(QStringLiteral("；")));
    }
  }
  // Sorting comes before the cut so that the rows dropped beyond 期数 are the oldest ones.
  sort_newest_first(valid);
  if (static_cast<int>(valid.size()) > request.期数) {
    valid.resize(static_cast<std::size_t>(request.期数));
  }
  const int window = static_cast<int>(valid.size());
  // A positive 最少条数 lowers or raises the bar; otherwise the full 期数 is required. With 期数 100 and
  // 最少条数 80, a window of 90 passes here, but without 最少条数 it is refused.
  const qint64 minimum =
      std::max<qint64>(1, rule.最少条数 && *rule.最少条数 > 0 ? *rule.最少条数 : request.期数);
  if (window < minimum) {
    refuse(QStringLiteral("服务器本次只返回%1期有效历史开奖记录，未达到本地替换要求%2期")
               .arg(window)
               .arg(minimum) +
           kKeepLocal);
  }
  // A window above the minimum but short of the request is acceptable when the server has nothing
  // more. If it reports more, the same 90 of 100 is refused under this rule.
  if (rule.不足请求数时要求无更多 && window < request.期数 && fetched.还有更多) {
    refuse(QStringLiteral("服务器提示还有更多历史数据，本次窗口尚不完整") + kKeepLocal);
  }
}

// The order of the tests matters. Nothing returned is 无数据, and rows that were all skipped with
// none invalid are 平台源接管; both would otherwise end as 失败, because nothing was saved. For example 3
// skipped and 1 invalid is 失败, while 5 new and 1 invalid is 部分成功.
下载运行状态 state_of(const 下载保存计数& counts, const 抓取结果& fetched) {
  if (fetched.有效记录.empty() && fetched.无效条数 == 0) {
    return 下载运行状态::无数据;
  }
  if (counts.跳过 > 0 && counts.已保存() + fetched.无效条数 == 0) {
    return 下载运行状态::平台源接管;
  }
  if (counts.已保存() == 0) {
    return 下载运行状态::失败;
  }
  if (counts.冲突 > 0 || fetched.无效条数 > 0) {
    return 下载运行状态::部分成功;
  }
  return 下载运行状态::成功;
}

QString merge_message(const 开奖数据下载结果& result) {
  switch (result.运行状态) {
    case 下载运行状态::无数据:
      return QStringLiteral("服务器暂时没有返回新的开奖记录");
    case 下载运行状态::平台源接管:
      return QStringLiteral("当前彩种已由智能投注平台开奖源接管，本轮服务器数据跳过写入 %1 条")
          .arg(result.跳过条数);
    default:
      return QStringLiteral(
                 "新增 %1 条，相同 %2 条，修正 %3 条，冲突 %4 条，无效 %5 条，跳过 %6 条")
          .arg(result.新增条数)
          .arg(result.相同条数)
          .arg(result.修正条数)
          .arg(result.冲突条数)
          .arg(result.无效条数)
          .arg(result.跳过条数);
  }
}

QString window_message(const 开奖数据下载结果& result) {
  if (result.运行状态 == 下载运行状态::平台源接管) {
    return QStringLiteral("当前彩种已由智能投注平台开奖源接管，本轮服务器历史窗口跳过写入 %1 条")
        .arg(result.跳过条数);
  }
  // No writes and no deletions together with matching rows mean the replacement was not needed, so
  // the message reports a check instead.
  if (result.替换写入条数 == 0 && result.替换删除条数 == 0 && result.相同条数 > 0) {
    return QStringLiteral("服务器完整历史窗口与本地一致：已核对%1期，跳过重复替换")
        .arg(result.相同条数);
  }
  QString message = QStringLiteral("已用服务器完整历史窗口替换本地数据：写入%1期，清理旧记录%2期")
                        .arg(result.替换写入条数)
                        .arg(result.替换删除条数);
  if (result.相同条数 > 0) {
    message += QStringLiteral("，%1期与本地旧数据一致").arg(result.相同条数);
  }
  if (result.修正条数 > 0) {
    message += QStringLiteral("，其中%1期按服务器数据修正").arg(result.修正条数);
  }
  return message;
}

}  // namespace

// A null database is replaced by a default manager. A null source is accepted here and refused
// later by validate, so reading state and audit rows works without one.
开奖数据下载服务::开奖数据下载服务(std::shared_ptr<const 数据库管理器> database,
                                   std::shared_ptr<中央开奖数据来源> source)
    : m_database(database ? std::move(database) : std::make_shared<const 数据库管理器>()),
      m_source(std::move(source)) {}

开奖数据下载服务::运行上下文 开奖数据下载服务::validate(const 开奖数据下载请求& request,
                                                        const 开奖数据下载选项& options) const {
  运行上下文 context;
  开奖数据下载请求& r = context.请求;
  r.彩种代码 = request.彩种代码.trimmed();
  if (r.彩种代码.isEmpty()) {
    refuse(QStringLiteral("请选择要下载的彩种"));
  }
  // The lottery's configuration is read next, so the database has to be initialised first.
  m_database->确保数据库已初始化();
  if (!m_database->读取彩种配置(r.彩种代码)) {
    refuse(QStringLiteral("彩种 %1 尚未配置，不能下载开奖数据").arg(r.彩种代码));
  }
  r.下载模式 = request.下载模式;
  if (request.期数 <= 0) {
    refuse(QStringLiteral("下载期数必须大于 0"));
  }
  // An oversized request is cut to the limit without an error, and the audit row then shows the
  // cut number.
  r.期数 = std::min(request.期数, 最大单次下载条数);
  r.起始期号 = request.起始期号.trimmed();
  r.结束期号 = request.结束期号.trimmed();
  if (r.下载模式 == 开奖下载模式::期号范围) {
    if (r.起始期号.isEmpty() || r.结束期号.isEmpty()) {
      refuse(QStringLiteral("期号范围下载需要填写起始期号和结束期号"));
    }
    // Order is checked just for issues made of digits; other forms go to the source as they are.
    if (all_digits(r.起始期号) && all_digits(r.结束期号) &&
        compare_digit_strings(r.起始期号, r.结束期号) > 0) {
      refuse(QStringLiteral("起始期号不能大于结束期号"));
    }
  }
  r.起始游标 = std::max<qint64>(0, request.起始游标);
  if (!m_source) {
    refuse(kNoSource);
  }
  context.选项 = options;
  // Fetched before the run starts, so that an error from the first request can already be
  // redacted.
  context.秘密 = m_source->敏感信息();
  return context;
}

开奖数据下载结果 开奖数据下载服务::下载开奖记录(const 开奖数据下载请求& request,
                                                const 开奖数据下载选项& options,
                                                const 取消令牌& cancel) const {
  // Stands outside the try, so a refused request reaches the caller directly and leaves no failure
  // row or changed sync state.
  运行上下文 context = validate(request, options);
  context.cancel = &cancel;
  context.开始时间 = 数据库管理器::_当前时间文本();
  取消标志绑定 bound(*m_source, cancel);
  try {
    return run(context);
  } catch (const 任务已取消&) {
    throw;  // nothing half-written; the caller asked to stop
  } catch (const 网络请求错误& error) {
    // A network error counts as a cancellation when both its category and the caller's token say
    // so. A cancelled request without a cancelled token is recorded as an ordinary failure.
    if (error.类别() == 网络故障类别::已取消 && cancel.已取消()) {
      throw 任务已取消();
    }
    const QString message = 脱敏文本(QString::fromUtf8(error.what()).trimmed(), context.秘密);
    record_failure(context, message);
    // Whether the error can be retried survives as the category 临时 or 持久, since the caller no
    // longer sees the network error itself.
    throw 开奖数据下载错误(message.isEmpty() ? QStringLiteral("未知错误") : message,
                           error.可重试() ? 下载故障类别::临时 : 下载故障类别::持久);
  } catch (const 开奖数据下载错误& error) {
    // Once the token is set, an error is taken as a result of stopping and is neither logged nor
    // recorded as a failure.
    if (cancel.已取消()) {
      throw 任务已取消();
    }
    const QString raw = error.消息().trimmed();
    const QString message = 脱敏文本(raw, context.秘密);
    record_failure(context, message);
    // The original exception goes on when redaction changed nothing. Otherwise a new one replaces
    // it, so the secret does not travel on in its text, and the category is carried over.
    if (message != raw) {
      throw 开奖数据下载错误(message, error.故障类别());
    }
    throw;
  } catch (const std::exception& error) {
    if (cancel.已取消()) {
      throw 任务已取消();
    }
    const QString raw = QString::fromUtf8(error.what()).trimmed();
    const QString message = 脱敏文本(raw, context.秘密);
    record_failure(context, message);
    if (message != raw) {
      // An exception that needed redaction loses its own type here and arrives as 开奖数据下载错误.
      throw 开奖数据下载错误(message);
    }
    throw;
  }
}

// Called from inside the catch handlers. Its own bookkeeping errors are caught and logged, so that
// the download's error still reaches the caller.
void 开奖数据下载服务::record_failure(const 运行上下文& context, const QString& error_text) const {
  const QString message = error_text.isEmpty() ? QStringLiteral("未知错误") : error_text;
  const 开奖数据下载请求& r = context.请求;
  // An outage fails every round of every lottery: one line an interval,
  // with the count of the repeats left out. The audit row is still written.
  static 限频日志 limiter;
  limiter.警告(获取日志器("网络数据平台.开奖数据下载服务"), "开奖数据下载失败：{}", message);
  try {
    const QString end = 数据库管理器::_当前时间文本();
    // The audit row and the sync state below are separate transactions, so the audit row remains
    // even if the state cannot be saved.
    开奖同步审计库(*m_database)
        .记录开奖数据下载({.彩种代码 = r.彩种代码,
                           .下载模式 = 下载模式文本(r.下载模式),
                           .起始期号 = r.起始期号,
                           .结束期号 = r.结束期号,
                           .请求条数 = r.期数,
                           .运行状态 = 运行状态文本(下载运行状态::失败),
                           .错误信息 = message,
                           .开始时间 = context.开始时间,
                           .结束时间 = end});
    const auto latest = m_database->读取最新开奖记录(r.彩种代码);
    // The stored cursor and server issue stay: a failed run knows neither.
    开奖同步审计库(*m_database)
        .保存本地同步状态({.彩种代码 = r.彩种代码,
                           .最新本地期号 = latest ? latest->期号 : QString(),
                           .本地记录数 = m_database->统计开奖记录数量(r.彩种代码),
                           .最近同步状态 = 运行状态文本(下载运行状态::失败),
                           .最近同步说明 = QStringLiteral("下载失败：") + message,
                           .最近同步时间 = end});
  } catch (const std::exception& bookkeeping) {
    获取日志器("网络数据平台.开奖数据下载服务")
        ->warn("下载失败记录未能写入：{}",
               脱敏文本(QString::fromUtf8(bookkeeping.what()), context.秘密));
  }
}

开奖数据下载结果 开奖数据下载服务::run(运行上下文& c) const {
  中央开奖数据来源& source = *m_source;
  const 数据库管理器& db = *m_database;
  const QString& lottery = c.请求.彩种代码;
  const 来源读数 reading(source, db, lottery);
  const 开奖同步审计库 audits(db);

  // Bookkeeping: one audit row and the sync state, with the newest local
  // issue read in its transaction. A run that carries a cursor stores it;
  // one that carries none keeps the stored cursor and issue.
  auto finish = [&](开奖数据下载结果 result, std::optional<qint64> cursor) {
    // A failed run must not move the cursor even if it has one, or the draws it did not save would
    // be passed over next time.
    const bool advances = cursor.has_value() && result.运行状态 != 下载运行状态::失败;
    result.最新游标 = advances ? *cursor : 0;
    // Redacted before it is stored, because the message may contain text the server sent.
    result.说明 = 脱敏文本(result.说明, c.秘密);
    const QString end = 数据库管理器::_当前时间文本();
    const auto booked =
        audits.记录开奖数据下载与同步状态({.彩种代码 = lottery,
                                           .下载模式 = 下载模式文本(c.请求.下载模式),
                                           .起始期号 = c.请求.起始期号,
                                           .结束期号 = c.请求.结束期号,
                                           .请求条数 = c.请求.期数,
                                           .新增条数 = result.新增条数,
                                           .相同条数 = result.相同条数,
                                           .冲突条数 = result.冲突条数,
                                           .无效条数 = result.无效条数,
                                           .运行状态 = 运行状态文本(result.运行状态),
                                           .开始时间 = c.开始时间,
                                           .结束时间 = end},
                                          {.彩种代码 = lottery,
                                           .最新服务器期号 = result.最新服务器期号,
                                           .最新游标 = result.最新游标,
                                           .最近同步状态 = 运行状态文本(result.运行状态),
                                           .最近同步说明 = result.说明,
                                           .最近同步时间 = end},
                                          advances);
    result.最新本地期号 = booked.最新本地期号;
    if (const auto& stored = booked.原状态) {
      // Puts the stored cursor in place of the 0 set above, so the caller sees where the lottery
      // stands. On a first run there is no stored row and 0 remains.
      if (!advances) result.最新游标 = stored->最新游标;
      if (result.最新服务器期号.isEmpty()) result.最新服务器期号 = stored->最新服务器期号;
    }
    return result;
  };

  开奖数据下载请求 request = c.请求;
  qint64 uncovered = 0;  // issues the server is ahead beyond this window

  // Compares the newest issues first and downloads just when they differ. The request sent is then
  // a copy turned into 最近期数, while c.请求 keeps the caller's mode for the audit row.
  if (c.请求.下载模式 == 开奖下载模式::服务器最新检测) {
    const QString local = reading.local_latest();
    const QString server = reading.latest_server_issue({}, std::nullopt);
    const std::optional<qint64> cursor = reading.server_cursor();
    const json status = reading.collection_status();
    const 开奖快车道::服务器采集摘要 summary = 开奖快车道::读取服务器采集摘要(status);
    // Ends the check without a download, yet still books the run and stores the server cursor if
    // there is one.
    auto unchanged = [&](下载运行状态 state, const QString& message) {
      开奖数据下载结果 result;
      result.彩种代码 = lottery;
      result.下载模式 = c.请求.下载模式;
      result.运行状态 = state;
      result.最新服务器期号 = server;
      result.说明 = with_hints(message, status, true);
      result.服务器采集状态 = status;
      result.服务器采集 = summary;
      return finish(std::move(result), cursor);
    };
    if (server.isEmpty()) {
      return unchanged(下载运行状态::无数据, QStringLiteral("服务器暂无开奖数据"));
    }
    if (server == local) {
      return unchanged(下载运行状态::已是最新, QStringLiteral("服务器暂无新开奖"));
    }
    const int base = std::max(1, c.请求.期数);
    // A request for one issue stays at one and a larger one asks for at least five: 1 gives 1, 3
    // gives 5, 20 gives 20.
    int suggested = base == 1 ? 1 : std::max(base, 5);
    qint64 gap = 0;
    const auto server_parsed = issue_sequence::parse_daily_period_issue(lottery, server);
    const auto local_parsed = issue_sequence::parse_daily_period_issue(lottery, local);
    if (server_parsed && local_parsed) {
      // Ordinals are subtracted rather than the issue texts, as a period number that restarts each
      // day would make the plain difference wrong across midnight.
      gap = server_parsed->ordinal() - local_parsed->ordinal();
    } else if (all_digits(server) && all_digits(local) && server.size() <= 18 &&
               local.size() <= 18) {
      gap = server.toLongLong() - local.toLongLong();
    }
    if (gap > 0) {
      // Widens the window to cover the gap, up to 120. With 期数 1, a gap of 7 asks for 7 issues,
      // and a gap of 300 asks for 120 and leaves 180 uncovered, as long as 最大单次下载条数 allows 120.
      suggested = std::max<qint64>(suggested, std::min<qint64>(gap, 120));
    }
    request.下载模式 = 开奖下载模式::最近期数;
    request.期数 = std::clamp(suggested, 1, 最大单次下载条数);
    uncovered = std::max<qint64>(0, gap - request.期数);
  }

  // Fetch and clean.
  c.check_cancel();
  抓取结果 fetched = clean_items(request, source.下载开奖记录(request));
  // Asked after the download because the answer concerns that call. No answer counts as no more
  // data.
  fetched.还有更多 = optional_call([&] { return source.本次是否还有更多(); }).value_or(false);
  // The last check before saving, so a stop during the download leaves the stored draws untouched.
  c.check_cancel();

  开奖数据下载结果 result;
  result.彩种代码 = lottery;
  result.下载模式 = c.请求.下载模式;
  result.请求条数 = request.期数;
  result.返回条数 = fetched.返回条数;
  result.无效条数 = fetched.无效条数;
  result.是否还有更多 = fetched.还有更多;
  // Held at a bound that fits an int before the cast, since issue numbers can lie far apart.
  result.最新窗口缺口期数 = static_cast<int>(std::min<qint64>(uncovered, 1'000'000'000));

  // Save.
  下载保存计数 counts;
  // Under a platform takeover a window may not replace the platform's
  // draws: it only fills the issues the platform has not delivered.
  const bool taken_over = get_draw_source_override(lottery).has_value();
  if (c.选项.完整窗口替换 && !taken_over) {
    // Sorts and cuts 有效记录 in place, so the window size must be taken after it.
    verify_window(fetched, *c.选项.完整窗口替换);
    const int window = static_cast<int>(fetched.有效记录.size());
    // A window the store holds already, or one a takeover skips whole, is not replaced.
    const auto saved = db.试存后替换彩种开奖记录(
        lottery, fetched.有效记录,
        [&](const std::vector<开奖保存结果>& outcomes) {
          // The counts of the trial save are kept through the reference, because the result is
          // built from them after the call. Conflicts become corrections here.
          counts = count_results(outcomes, true);
          // False when the whole window was skipped or already matches, so with 100 rows, 99
          // matching and 1 corrected still lead to a replacement.
          return counts.跳过 != window && counts.相同 != window;
        },
        *c.cancel);
    if (const auto& replaced = saved.替换) {
      if (replaced->已跳过()) {
        // The replacement itself was skipped, so the counts of the trial no longer hold and the
        // whole window is reported as skipped.
        counts = 下载保存计数{.跳过 = window};
      } else {
        result.替换写入条数 = static_cast<int>(replaced->写入数量);
        result.替换删除条数 = static_cast<int>(replaced->删除数量);
      }
    }
    // Set even when the window already matched and nothing was replaced; it selects
    // window_message, which has a wording for that case.
    result.是否完整窗口替换 = true;
  } else {
    const bool use_new = c.选项.冲突策略 == 冲突处理策略::采用新数据;
    // Also taken when a full window was asked for during a takeover, so verify_window's rules do
    // not apply then. Conflicts stay conflicts and make the run 部分成功.
    counts = count_results(
        db.批量保存中心开奖记录(fetched.有效记录, use_new, c.选项.冲突策略, *c.cancel), false);
  }
  result.新增条数 = counts.新增;
  result.相同条数 = counts.相同;
  result.冲突条数 = counts.冲突;
  result.修正条数 = counts.修正;
  result.跳过条数 = counts.跳过;
  result.运行状态 = state_of(counts, fetched);

  // What the server said, then the message.
  result.最新服务器期号 = reading.latest_server_issue(fetched.有效记录, request.下载模式);
  result.服务器采集状态 = reading.collection_status();
  result.服务器采集 = 开奖快车道::读取服务器采集摘要(result.服务器采集状态);
  result.说明 = result.是否完整窗口替换 ? window_message(result) : merge_message(result);
  result.说明 =
      with_hints(result.说明, result.服务器采集状态, result.运行状态 == 下载运行状态::无数据);
  return finish(std::move(result), reading.run_cursor(request));
}

std::vector<本地同步状态记录> 开奖数据下载服务::读取同步状态(const QString& 彩种代码) const {
  m_database->确保数据库已初始化();
  const QString code = 彩种代码.trimmed();
  // A code of blanks counts as empty and returns the state of all lotteries.
  if (code.isEmpty()) {
    return 开奖同步审计库(*m_database).读取本地同步状态();
  }
  return 开奖同步审计库(*m_database).读取本地同步状态(code);
}

std::vector<开奖数据下载记录项> 开奖数据下载服务::读取最近下载记录(int 限制条数) const {
  m_database->确保数据库已初始化();
  return 开奖同步审计库(*m_database).读取最近开奖数据下载记录(限制条数);
}
