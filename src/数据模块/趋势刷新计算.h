#pragma once

#include "common/取消令牌.h"
#include "数据模块/VelquaAI运行缓存策略.h"
#include "数据模块/桌面开奖查询服务.h"
#include "数据模块/趋势刷新记录.h"

#include <QString>

#include <functional>
#include <memory>

// Ends a superseded trend computation; nothing of it is cached.
class TrendRefreshCancelled : public 任务已取消 {
 public:
  explicit TrendRefreshCancelled(QString message = QStringLiteral("趋势刷新任务已取消"))
      : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
  const char* what() const noexcept override { return m_utf8.constData(); }
  const QString& 消息() const { return m_message; }

 private:
  QString m_message;
  QByteArray m_utf8;
};

struct 趋势刷新回调 {
  std::function<void(const QString&)> 进度;
  // The rule-only recommendation while the back-test is still running.
  std::function<void(const 趋势刷新结果&)> 部分结果;
};

// Where the computation reads and caches; empty members take the local
// database and the process-wide run cache.
struct 趋势刷新环境 {
  std::shared_ptr<const 开奖记录读取源> 读取源;
  VelquaAI运行缓存器* 运行缓存 = nullptr;
};

// One snapshot to one result, on the calling thread, touching no widget.
// Throws TrendRefreshCancelled when `cancel` is requested; any other error
// is logged with the whole refresh context and thrown again.
趋势刷新结果 生成趋势刷新结果(long long 任务编号, const 趋势刷新快照& 快照,
                              const 取消令牌& cancel = 取消令牌::永不取消(),
                              const 趋势刷新回调& 回调 = {}, const 趋势刷新环境& 环境 = {});

// Forgets the finished result (new draws, saved AI settings, memory cleanup).
void 清空趋势刷新结果缓存();

// Seconds allowed to the back-test child: `VELQUA_AI_BACKTEST_PROCESS_TIMEOUT`,
// 8 when empty, missing, not a number or not above 0 (the last two warned).
double 读取回测进程超时秒();
