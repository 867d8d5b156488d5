/*
 * Runs one draw download and reports its outcome. 执行 does the work on the calling thread and
 * throws on a stop or an error; run wraps it and turns the same outcomes into signals. Both depend
 * on m_stop, which request_stop sets and 执行 forwards to the caller's token.
 */
#include "界面模块/开奖数据下载/开奖数据下载Worker.h"

#include "网络数据平台/中央数据HTTP来源.h"

namespace {

void 检查停止(const 取消令牌& token) {
  if (token.已取消()) {
    throw 任务已取消();
  }
}

}  // namespace

LotteryDownloadWorker::LotteryDownloadWorker(开奖数据下载任务参数 参数,
                                             std::shared_ptr<开奖数据下载服务> 下载服务,
                                             开奖数据下载服务工厂 下载服务工厂, QObject* parent)
    : QObject(parent),
      m_params(std::move(参数)),
      m_service(std::move(下载服务)),
      m_factory(std::move(下载服务工厂)) {
  // A queued connection copies the result between threads, and Qt needs the type registered at run
  // time for that.
  qRegisterMetaType<开奖数据下载任务结果>();
}

QString 开奖数据下载Worker::mode_description() const {
  const 开奖数据下载请求& request = m_params.请求;
  switch (request.下载模式) {
    case 开奖下载模式::期号范围:
      return QStringLiteral("同步 ") + request.起始期号 + QStringLiteral(" 至 ") +
             request.结束期号 + QStringLiteral(" 的开奖记录");
    case 开奖下载模式::增量同步:
      return QStringLiteral("从游标 %1 增量同步开奖记录").arg(request.起始游标);
    case 开奖下载模式::服务器最新检测:
      return QStringLiteral("检测服务器是否有新期开奖");
    case 开奖下载模式::最近期数:
      break;
  }
  return QStringLiteral("同步最近 %1 期开奖记录").arg(request.期数);
}

开奖数据下载任务结果 开奖数据下载Worker::执行(const 取消令牌& token, const 进度函数& progress) {
  // request_stop stops the run the caller's token stops.
  const auto forward = m_stop.在取消时([token] { token.请求取消(); });
  检查停止(token);
  progress(5, QStringLiteral("正在准备开奖记录同步任务..."));
  // A service handed in wins over the factory, and the factory over the defaults; a factory that
  // returns null also falls through to the default for the mode.
  std::shared_ptr<开奖数据下载服务> service = m_service;
  if (!service && m_factory) {
    service = m_factory();
  }
  if (!service) {
    service = m_params.请求.下载模式 == 开奖下载模式::服务器最新检测
                  ? 创建服务器最新检测开奖数据下载服务()
                  : 创建默认开奖数据下载服务();
  }
  检查停止(token);
  progress(18, QStringLiteral("正在连接中央数据服务..."));
  progress(35, QStringLiteral("正在") + mode_description() + QStringLiteral("..."));
  开奖数据下载任务结果 finished{service->下载开奖记录(m_params.请求, m_params.选项, token),
                                m_params.任务来源};
  // The draws are stored; a caller that asked to stop hears nothing more.
  检查停止(token);
  progress(88, QStringLiteral("开奖记录已写入本地数据库，正在整理同步状态..."));
  progress(100, QStringLiteral("开奖记录同步完成"));
  return finished;
}

void 开奖数据下载Worker::run() {
  QString failure;
  try {
    // m_stop serves as the token here, so one request_stop both cancels the run and silences its
    // progress.
    const 开奖数据下载任务结果 result = 执行(m_stop, [this](int percent, const QString& text) {
      if (!m_stop.已取消()) {
        Q_EMIT jin_du_bian_hua(percent, text);
      }
    });
    Q_EMIT xia_zai_wan_cheng(result);
    return;
  } catch (const 任务已取消&) {
    return;
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what()).trimmed();
  } catch (...) {
  }
  // An exception outside std::exception, or one with blank text, leaves failure empty and gets the
  // fixed message.
  if (!m_stop.已取消()) {
    Q_EMIT xia_zai_shi_bai(failure.isEmpty() ? QStringLiteral("开奖记录同步失败") : failure);
  }
}
