#include "网络数据平台/后台状态报告器.h"

#include "common/utf8.h"
#include "common/时钟工具.h"

#include <algorithm>

namespace {

using 数据行 = backend_runtime_store::数据行;

QString 行字段文本(const 数据行& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) {
    return {};
  }
  return it->is_string() ? utf8::to_qstring(it->get_ref<const std::string&>())
                         : utf8::to_qstring(it->dump());
}

qint64 count_of(const 数据行& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end()) {
    return 0;
  }
  if (it->is_number_integer()) {
    return it->get<qint64>();
  }
  if (it->is_number()) {
    return static_cast<qint64>(it->get<double>());
  }
  return it->is_string() ? utf8::to_qstring(it->get_ref<const std::string&>()).toLongLong() : 0;
}

bool failed_round(const QString& status) {
  return status == QStringLiteral("失败") || status == QStringLiteral("部分失败");
}

QString lock_state(const 后台状态报告::行列表& locks, const QString& now) {
  if (locks.empty()) {
    return QStringLiteral("未持锁");
  }
  const QString expiry = 行字段文本(locks.front(), "过期时间");
  if (!时钟::解析本地时间(expiry)) {
    return QStringLiteral("锁时间异常");
  }
  return expiry >= now ? QStringLiteral("运行中") : QStringLiteral("锁已过期");
}

}  // namespace

后台状态总览 汇总后台状态(const 后台状态报告& r, const QString& now) {
  后台状态总览 overview;
  const 数据行* latest = r.后台运行记录.empty() ? nullptr : &r.后台运行记录.front();
  overview.启用彩种数量 = static_cast<qint64>(r.数据质量快照.size());
  for (const auto& snapshot : r.数据质量快照) {
    if (行字段文本(snapshot, "健康状态") != QStringLiteral("正常")) {
      ++overview.异常彩种数量;
    }
    overview.待补数任务数 += count_of(snapshot, "待补数数量");
    overview.待处理冲突数 += count_of(snapshot, "待处理冲突数量");
  }
  if (r.数据质量快照.empty()) {
    overview.待补数任务数 = static_cast<qint64>(r.待补数任务.size());
    overview.待处理冲突数 = static_cast<qint64>(r.待处理冲突.size());
  }
  for (const auto& run : r.后台运行记录) {
    if (failed_round(行字段文本(run, "运行状态"))) {
      ++overview.最近失败轮数;
    }
    overview.最近限流跳过数 += count_of(run, "限流跳过任务数");
  }
  overview.最近后台运行数量 = static_cast<qint64>(r.后台运行记录.size());
  overview.最近采集错误类型数 = static_cast<qint64>(r.采集错误统计.size());
  overview.最近后台运行状态 = latest ? 行字段文本(*latest, "运行状态") : QStringLiteral("未运行");
  if (latest) {
    overview.最近后台结束时间 = 行字段文本(*latest, "结束时间");
    overview.最近后台错误摘要 = 行字段文本(*latest, "错误摘要");
  }
  overview.服务锁状态 = lock_state(r.服务锁记录, now);
  if (!latest) {
    overview.服务状态 = QStringLiteral("未运行");
  } else if (failed_round(overview.最近后台运行状态) || overview.异常彩种数量 > 0 ||
             overview.最近采集错误类型数 > 0) {
    overview.服务状态 = QStringLiteral("需要关注");
  } else {
    overview.服务状态 = QStringLiteral("正常");
  }
  return overview;
}

后台状态报告器::后台状态报告器(std::shared_ptr<const 数据库管理器> 数据库)
    : m_database(std::move(数据库)) {}

后台状态报告 后台状态报告器::生成报告(qint64 最近轮数, qint64 最近采集条数, qint64 待办条数) const {
  // Made on first use, off the GUI thread: the default manager reads settings.
  const std::shared_ptr<const 数据库管理器> database =
      m_database ? m_database : std::make_shared<const 数据库管理器>();
  database->确保数据库已初始化();
  后台状态报告 report;
  report.后台运行记录 = database->读取最近后台服务运行记录(最近轮数);
  report.采集运行记录 = database->读取最近采集运行记录(最近采集条数);
  report.采集错误统计 = database->统计最近采集错误类型(std::max<qint64>(1, 最近采集条数));
  report.数据质量快照 = database->读取数据质量快照();
  report.采集限流记录 = database->读取采集限流记录();
  report.待补数任务 = database->读取待处理补数任务(待办条数);
  report.待处理冲突 = database->读取待处理冲突记录(待办条数);
  report.服务锁记录 = database->读取后台服务锁(后台服务锁名称);
  report.总览 = 汇总后台状态(report, 时钟::本地时间文本());
  return report;
}
