#include "界面模块/开奖数据下载/开奖数据下载Worker.h"

#include "网络数据平台/中央数据HTTP来源.h"

namespace {

void 检查停止(const 取消令牌& token, const 取消令牌& stop) {
  if (token.已取消() || stop.已取消()) {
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

开奖数据下载任务结果 开奖数据下载Worker::执行(const 取消令牌& token, const 进度函数& progress) {
  // request_stop and the caller's token both stop the transfer.
  const auto forward = m_stop.在取消时([token] { token.请求取消(); });
  检查停止(token, m_stop);
  progress(5, QStringLiteral("正在准备开奖记录同步任务..."));
  std::shared_ptr<开奖数据下载服务> service = m_service;
  if (!service && m_factory) {
    service = m_factory();
  }
  if (!service) {
    service = m_params.下载模式 == 下载模式_服务器最新检测 ? 创建服务器最新检测开奖数据下载服务()
                                                           : 创建默认开奖数据下载服务();
  }
  检查停止(token, m_stop);
  progress(18, QStringLiteral("正在连接中央数据服务..."));
  progress(35, QStringLiteral("正在") + mode_description() + QStringLiteral("..."));
  const std::optional<qint64> minimum =
      m_params.replace_complete_window_min_count > 0
          ? std::optional<qint64>(m_params.replace_complete_window_min_count)
          : std::nullopt;
  // The HTTP source polls the token's flag from libcurl's progress callback.
  auto* http = dynamic_cast<中央数据HTTP来源*>(service->数据来源());
  if (http != nullptr) {
    http->设置取消标志(token.标志());
  }
  const std::unique_ptr<中央数据HTTP来源, void (*)(中央数据HTTP来源*)> unset(
      http, [](中央数据HTTP来源* source) {
        if (source != nullptr) {
          source->设置取消标志(nullptr);
        }
      });
  开奖数据下载任务结果 out{
      service->下载开奖记录(m_params.彩种代码, m_params.下载模式, m_params.期数, m_params.起始期号,
                            m_params.结束期号, m_params.起始游标, m_params.conflict_policy,
                            m_params.replace_complete_window, minimum,
                            m_params.replace_require_no_more_when_below_requested),
      m_params.任务来源};
  // The draws are stored; a caller that asked to stop hears nothing more.
  检查停止(token, m_stop);
  progress(88, QStringLiteral("开奖记录已写入本地数据库，正在整理同步状态..."));
  progress(100, QStringLiteral("开奖记录同步完成"));
  return out;
}

void 开奖数据下载Worker::run() {
  QString failure;
  try {
    开奖数据下载任务结果 result = 执行(m_stop, [this](int percent, const QString& text) {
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
  if (!m_stop.已取消()) {
    Q_EMIT xia_zai_shi_bai(failure.isEmpty() ? QStringLiteral("开奖记录同步失败") : failure);
  }
}
