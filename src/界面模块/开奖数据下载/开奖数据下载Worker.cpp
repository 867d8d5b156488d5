#include "界面模块/开奖数据下载/开奖数据下载Worker.h"

#include "网络数据平台/中央数据HTTP来源.h"

LotteryDownloadWorker::LotteryDownloadWorker(开奖数据下载任务参数 参数,
                                             std::shared_ptr<开奖数据下载服务> 下载服务,
                                             开奖数据下载服务工厂 下载服务工厂, QObject* parent)
    : QObject(parent),
      m_params(std::move(参数)),
      m_service(std::move(下载服务)),
      m_factory(std::move(下载服务工厂)) {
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

void 开奖数据下载Worker::run() {
  if (m_stop.load()) {
    return;
  }
  try {
    Q_EMIT jin_du_bian_hua(5, QStringLiteral("正在准备开奖记录同步任务..."));
    std::shared_ptr<开奖数据下载服务> service = m_service;
    if (!service && m_factory) {
      service = m_factory();
    }
    if (!service) {
      service = m_params.请求.下载模式 == 开奖下载模式::服务器最新检测
                    ? 创建服务器最新检测开奖数据下载服务()
                    : 创建默认开奖数据下载服务();
    }
    if (m_stop.load()) {
      return;
    }
    Q_EMIT jin_du_bian_hua(18, QStringLiteral("正在连接中央数据服务..."));
    Q_EMIT jin_du_bian_hua(35, QStringLiteral("正在") + mode_description() + QStringLiteral("..."));
    开奖数据下载任务结果 finished{service->下载开奖记录(m_params.请求, m_params.选项),
                                  m_params.任务来源};
    if (m_stop.load()) {
      return;  // the draws are stored; the caller asked to hear nothing more
    }
    Q_EMIT jin_du_bian_hua(88, QStringLiteral("开奖记录已写入本地数据库，正在整理同步状态..."));
    Q_EMIT jin_du_bian_hua(100, QStringLiteral("开奖记录同步完成"));
    Q_EMIT xia_zai_wan_cheng(finished);
  } catch (const std::exception& error) {
    if (m_stop.load()) {
      return;
    }
    const QString message = QString::fromUtf8(error.what()).trimmed();
    Q_EMIT xia_zai_shi_bai(message.isEmpty() ? QStringLiteral("开奖记录同步失败") : message);
  } catch (...) {
    if (!m_stop.load()) {
      Q_EMIT xia_zai_shi_bai(QStringLiteral("开奖记录同步失败"));
    }
  }
}
