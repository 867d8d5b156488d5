/*
 * Answers the questions the draw sync shares: how often a lottery draws, whether the stored sample
 * is enough, whether a failure was temporary, and what the local store holds after a download. The
 * functions keep no state; the frequency lookup feeds the high-frequency test, which in turn helps
 * decide whether stored draws are trimmed. The bookkeeping step takes the query service as an
 * argument, so a task thread can run it without touching the window.
 */
#include "界面模块/主窗口/开奖同步窗口.h"

#include "数据模块/彩票开奖配置.h"
#include "数据模块/数据管理器.h"
#include "日志模块/日志工具.h"
#include "界面模块/主窗口/主窗口上下文.h"
#include "网络数据平台/HTTP客户端.h"
#include "网络数据平台/draw_source_runtime_policy.h"
#include "网络数据平台/issue_sequence.h"

#include <QPointer>
#include <QTimer>

#include <cmath>
#include <exception>

开奖同步延时器 默认开奖同步延时器(QObject* 接收者) {
  // The guarded pointer covers the time until the timer is made; from then on the receiver is the
  // timer's context, so Qt drops the action if it is destroyed first.
  QPointer<QObject> receiver(接收者);
  return [receiver](int ms, std::function<void()> action) {
    if (receiver) {
      QTimer::singleShot(std::max(0, ms), receiver.data(), std::move(action));
    }
  };
}

namespace 开奖同步 {

namespace 开奖同步窗口_文件 {

日志器 同步日志() { return 获取日志器("主窗口.开奖同步"); }

}  // namespace 开奖同步窗口_文件

int 读取彩种开奖频率秒(const QString& 彩种代码) {
  const QString code = 彩种代码.trimmed();
  if (code.isEmpty()) {
    return 0;
  }
  if (const auto* entry = 查找彩票配置(code); entry && entry->开奖频率秒 > 0) {
    return entry->开奖频率秒;
  }
  if (const auto rule = issue_sequence::get_daily_period_issue_rule(code);
      rule && rule->periods_per_day > 0) {
    // 288 periods a day give 86400 / 288 = 300 s, which still counts as high-frequency.
    return std::max(1, static_cast<int>(std::lround(86400.0 / rule->periods_per_day)));
  }
  if (const auto minutes = issue_sequence::get_minute_issue_interval(code); minutes) {
    return std::max(1, *minutes * 60);
  }
  return 0;
}

bool 是否高频彩(const QString& 彩种代码) {
  const int frequency = 读取彩种开奖频率秒(彩种代码);
  return frequency > 0 && frequency <= 300;
}

bool 本地样本已满足(const QString& 彩种代码, qint64 本地数量, int 目标期数) {
  if (彩种是否允许少于目标历史(彩种代码)) {
    return 本地数量 > 0;
  }
  return 本地数量 >= std::max(1, 目标期数);
}

同步任务失败 读取同步任务失败(const std::exception_ptr& 错误, const QString& 默认文本) {
  // Starts as not temporary, so a null pointer or an exception of another type leads to no retry.
  同步任务失败 failure{后台任务::失败文本(错误, 默认文本), false};
  try {
    if (错误) {
      std::rethrow_exception(错误);
    }
  } catch (const 开奖数据下载错误& error) {
    failure.临时 = error.故障类别() == 下载故障类别::临时;
  } catch (const 网络请求错误& error) {
    failure.临时 = error.可重试();
  } catch (...) {
  }
  return failure;
}

bool 平台源已接管(const QString& 彩种代码) {
  try {
    return get_draw_source_override(彩种代码).has_value();
  } catch (...) {
    return false;
  }
}

std::shared_ptr<桌面开奖查询服务> 查询服务(const DrawSyncWindow& 窗口) {
  const std::shared_ptr<DataManager> manager = 窗口.数据管理器();
  return manager ? manager->数据服务() : nullptr;
}

本地窗口 整理本地窗口(const 桌面开奖查询服务& 查询服务, const QString& 彩种代码, int 保留期数,
                      bool 裁剪) {
  本地窗口 window;
  const QString code = 彩种代码.trimmed();
  if (code.isEmpty()) {
    return window;
  }
  const auto& source = 查询服务.开奖数据服务();
  if (裁剪 && source && 是否高频彩(code) && !彩种是否允许少于目标历史(code)) {
    try {
      window.裁剪条数 =
          std::max<qint64>(0, source->裁剪彩种开奖记录(code, std::max(1, 保留期数)).value_or(0));
    } catch (const std::exception& error) {
      开奖同步窗口_文件::同步日志()->warn("裁剪{}本地开奖记录失败：{}", code, error.what());
    }
    if (window.裁剪条数 > 0) {
      // The cache may still hold rows that were just deleted.
      查询服务.清理缓存(code);
      开奖同步窗口_文件::同步日志()->info("{}本地开奖历史已裁剪，只保留最近{}期，删除{}期", code,
                                          保留期数, window.裁剪条数);
    }
  }
  try {
    // Count and newest row are read in separate try blocks: a failed count leaves 0 while the
    // newest draw can still be filled in.
    window.本地数量 = source ? std::max<qint64>(0, source->统计开奖记录数量(code).value_or(0)) : 0;
  } catch (const std::exception& error) {
    开奖同步窗口_文件::同步日志()->warn("统计{}本地开奖记录数量失败：{}", code, error.what());
  }
  try {
    const 开奖数据行列表 rows = 查询服务.读取最新数据(code, 1, false);
    if (rows && !rows->empty()) {
      window.最新开奖 = rows->front();
    }
  } catch (const std::exception& error) {
    开奖同步窗口_文件::同步日志()->debug("读取{}本地最新期号失败：{}", code, error.what());
  }
  return window;
}

}  // namespace 开奖同步
