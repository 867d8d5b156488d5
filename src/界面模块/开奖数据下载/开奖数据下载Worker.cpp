#include "界面模块/开奖数据下载/开奖数据下载Worker.h"

#include "网络数据平台/中央数据HTTP来源.h"

#include <QJsonDocument>

QVariantMap 下载结果转映射(const 开奖数据下载结果& result, const QString& 任务来源) {
  const std::string text = 转字典(result).dump();
  QVariantMap payload =
      QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())))
          .toVariant()
          .toMap();
  payload.insert(QStringLiteral("任务来源"), 任务来源);
  return payload;
}

LotteryDownloadWorker::LotteryDownloadWorker(开奖数据下载任务参数 参数,
                                             std::shared_ptr<开奖数据下载服务> 下载服务,
                                             开奖数据下载服务工厂 下载服务工厂, QObject* parent)
    : QObject(parent),
      m_params(std::move(参数)),
      m_service(std::move(下载服务)),
      m_factory(std::move(下载服务工厂)) {}

QString 开奖数据下载Worker::mode_description() const {
  const QString& mode = m_params.下载模式;
  if (mode == 下载模式_期号范围) {
    return QStringLiteral("同步 ") + m_params.起始期号 + QStringLiteral(" 至 ") +
           m_params.结束期号 + QStringLiteral(" 的开奖记录");
  }
  if (mode == 下载模式_增量同步) {
    return QStringLiteral("从游标 %1 增量同步开奖记录").arg(m_params.起始游标);
  }
  if (mode == 下载模式_服务器最新检测) {
    return QStringLiteral("检测服务器是否有新期开奖");
  }
  return QStringLiteral("同步最近 %1 期开奖记录").arg(m_params.期数);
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
      service = m_params.下载模式 == 下载模式_服务器最新检测 ? 创建服务器最新检测开奖数据下载服务()
                                                             : 创建默认开奖数据下载服务();
    }
    if (m_stop.load()) {
      return;
    }
    Q_EMIT jin_du_bian_hua(18, QStringLiteral("正在连接中央数据服务..."));
    Q_EMIT jin_du_bian_hua(35, QStringLiteral("正在") + mode_description() + QStringLiteral("..."));
    const std::optional<qint64> minimum =
        m_params.replace_complete_window_min_count > 0
            ? std::optional<qint64>(m_params.replace_complete_window_min_count)
            : std::nullopt;
    const 开奖数据下载结果 result = service->下载开奖记录(
        m_params.彩种代码, m_params.下载模式, m_params.期数, m_params.起始期号, m_params.结束期号,
        m_params.起始游标, m_params.conflict_policy, m_params.replace_complete_window, minimum,
        m_params.replace_require_no_more_when_below_requested);
    if (m_stop.load()) {
      return;  // the draws are stored; the caller asked to hear nothing more
    }
    Q_EMIT jin_du_bian_hua(88, QStringLiteral("开奖记录已写入本地数据库，正在整理同步状态..."));
    const QVariantMap payload = 下载结果转映射(result, m_params.任务来源);
    Q_EMIT jin_du_bian_hua(100, QStringLiteral("开奖记录同步完成"));
    Q_EMIT xia_zai_wan_cheng(payload);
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
